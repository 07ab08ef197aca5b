// Small builders for export documents in tests.
#pragma once

#include "libs/qxexport/qxExport.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace qxexport::test {

struct DocDeleter {
  void operator()(EM_Document* d) const { EM_DeleteDoc(d); }
};
using DocPtr = std::unique_ptr<EM_Document, DocDeleter>;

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
