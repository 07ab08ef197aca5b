// Small builders for export documents in tests.
#pragma once

#include "libs/qxexport/qxExport.h"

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
