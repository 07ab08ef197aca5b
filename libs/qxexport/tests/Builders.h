// Small builders for export documents in tests.
#pragma once

#include "libs/qxexport/qxExport.h"

#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace qxexport::test {

struct DocDeleter {
  void operator()(EM_Document* d) const { EM_DeleteDoc(d); }
};
using DocPtr = std::unique_ptr<EM_Document, DocDeleter>;

// The code points of a UTF-8 text.
inline std::u32string codePoints(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

// The code of one character as a phrase of `charSet` holds it: native bytes
// of the set's code page `page` (an iconv name; sets below 255), packed UTF-8
// (255) or the Unicode value (above 255).
inline uint32_t codeIn(char32_t cp, int32_t charSet, const char* page) {
  if (cp < 0x80 || charSet > 255) return cp;
  if (charSet == 255) {
    std::string enc;
    if (cp < 0x800) enc = {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
    else enc = {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
    uint32_t packed = 0;
    for (unsigned char b : enc) packed = packed * 256 + b;
    return packed;
  }
  iconv_t cd = iconv_open(page, "UTF-32LE");
  char in[4] = {char(cp & 0xFF), char((cp >> 8) & 0xFF), char((cp >> 16) & 0xFF), 0};
  char out[8];
  char* src = in;
  char* dst = out;
  size_t srcLeft = 4, dstLeft = 8;
  iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  uint32_t code = 0;
  for (char* p = out; p < dst; ++p) code = code * 256 + static_cast<unsigned char>(*p);
  return code;
}

// A document of one empty page of `width` × `height`.
inline DocPtr newDoc(EM_Layout** pageOut, uint32_t width = 1000, uint32_t height = 1000) {
  DocPtr doc(EM_NewDoc());
  EM_Layout* page = EM_NewPage();
  page->Width = width;
  page->Height = height;
  EM_AddPageToDoc(doc.get(), page);
  *pageOut = page;
  return doc;
}

// Repeatable numbers below n for documents drawn at random; now and then,
// where n is 300 or more, a size or position at the edge of its type.
class OddNumbers {
 public:
  explicit OddNumbers(uint32_t seed) : seed_(seed) {}
  uint32_t operator()(uint32_t n) {
    seed_ = seed_ * 1103515245u + 12345u;
    if (n >= 300 && (seed_ >> 4) % 23 == 0) return 0xFFFFFFF0u + ((seed_ >> 9) & 7);
    if (n >= 300 && (seed_ >> 4) % 29 == 0) return 65530u + ((seed_ >> 9) & 7);
    return (seed_ >> 8) % n;
  }

 private:
  uint32_t seed_;
};

inline EM_Char* addChar(EM_Phrase* p, uint32_t code, int32_t charSet, uint32_t x = 0, uint32_t y = 0,
                        uint32_t w = 10, uint32_t h = 20) {
  EM_Char* c = EM_NewChar();
  c->Data = code;
  c->CharSet = charSet;
  c->LocalX = x;
  c->LocalY = y;
  c->Width = w;
  c->Height = h;
  EM_AddCharToPhrase(p, c);
  return c;
}

// A separate line (indents 0, as the engine sets them) of `codes` at (x, y):
// characters `cw` wide and 20 high.
inline EM_Phrase* codeLine(const std::vector<uint32_t>& codes, uint32_t x, uint32_t y, int32_t charSet = 0,
                           uint32_t cw = 10) {
  EM_Phrase* p = EM_NewPhrase();
  p->CharSet = charSet;
  p->LocalX = x;
  p->LocalY = y;
  p->Height = 20;
  p->IndentT = p->IndentL = p->IndentR = 0;
  uint32_t cx = x;
  for (uint32_t code : codes) {
    addChar(p, code, charSet, cx, y, cw, 20);
    cx += cw;
  }
  p->Width = cx - x;
  return p;
}

// The same line of the bytes of `text`.
inline EM_Phrase* textLine(const std::string& text, uint32_t x, uint32_t y, int32_t charSet = 0,
                           uint32_t cw = 10) {
  std::vector<uint32_t> codes;
  for (unsigned char ch : text) codes.push_back(ch);
  return codeLine(codes, x, y, charSet, cw);
}

// A phrase of `codes`, one character every 10 pixels from x.
inline EM_Phrase* makePhrase(std::initializer_list<uint32_t> codes, int32_t charSet, uint32_t x = 0,
                             uint32_t y = 0) {
  EM_Phrase* p = EM_NewPhrase();
  p->CharSet = charSet;
  p->LocalX = x;
  p->LocalY = y;
  p->Width = static_cast<uint32_t>(codes.size()) * 10;
  p->Height = 20;
  uint32_t cx = x;
  for (uint32_t code : codes) {
    addChar(p, code, charSet, cx, y);
    cx += 10;
  }
  return p;
}

inline void setName(char (&field)[64], const char* name) {
  std::memset(field, 0, sizeof field);
  std::strncpy(field, name, sizeof field - 1);
}

inline std::vector<EM_Phrase*> phrases(EM_Phrase* first) {
  std::vector<EM_Phrase*> out;
  for (EM_Phrase* p = first; p; p = p->Next) out.push_back(p);
  return out;
}

inline std::vector<uint32_t> codes(const EM_Phrase* p) {
  std::vector<uint32_t> out;
  for (const EM_Char* c = p->FirstChar; c; c = c->Next) out.push_back(c->Data);
  return out;
}

// A document of one page with one text block holding `phrase`.
inline DocPtr docWithPhrase(EM_Phrase* phrase, EM_Layout** pageOut = nullptr,
                            EM_BlockItem** blockOut = nullptr) {
  DocPtr doc(EM_NewDoc());
  EM_Layout* page = EM_NewPage();
  page->Width = 1000;
  page->Height = 1000;
  EM_BlockItem* block = EM_NewBlock(EM_BLOCK_TEXT);
  block->Width = 500;
  block->Height = 100;
  EM_AddPhraseToText(block, phrase);
  EM_AddBlockToPage(page, block);
  EM_AddPageToDoc(doc.get(), page);
  if (pageOut) *pageOut = page;
  if (blockOut) *blockOut = block;
  return doc;
}

}  // namespace qxexport::test
