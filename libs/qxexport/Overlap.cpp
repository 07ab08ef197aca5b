// Block overlap resolution: before a page becomes one grid table, no two of
// its blocks may cover the same spot. Tables and pictures drop the smaller
// of two, text on a table goes, text on a picture is cut around it, and two
// text blocks lose their shorter colliding lines or are broken into lines.
#include "libs/qxexport/Lists.h"
#include "libs/qxexport/qxExport.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qxexport;

namespace {

bool hasCharacters(const EM_Phrase* first) {
  for (const EM_Phrase* p = first; p; p = p->Next)
    if (p->FirstChar) return true;
  return false;
}

void empty(EM_BlockItem* b) {
  b->Width = 0;
  b->Height = 0;
}

bool overlap(const EM_BlockItem* a, const EM_BlockItem* b) {
  return EM_isRectOverlap(int32_t(a->LocalX), int32_t(a->LocalY), int32_t(a->Width), int32_t(a->Height),
                          int32_t(b->LocalX), int32_t(b->LocalY), int32_t(b->Width), int32_t(b->Height)) != 0;
}

bool phraseOverlaps(const EM_Phrase* p, const EM_BlockItem* b) {
  return EM_isRectOverlap(int32_t(p->LocalX), int32_t(p->LocalY), int32_t(p->Width), int32_t(p->Height),
                          int32_t(b->LocalX), int32_t(b->LocalY), int32_t(b->Width), int32_t(b->Height)) != 0;
}

EM_BlockItem* newTextLike(const EM_BlockItem* model) {
  EM_BlockItem* b = EM_NewBlock(EM_BLOCK_TEXT);
  if (!b) return nullptr;
  b->Text.FontAdjust = model->Text.FontAdjust;
  b->Text.TextDir = model->Text.TextDir;
  return b;
}

// Fits a phrase's horizontal extent to the characters it kept.
void fitPhraseToChars(EM_Phrase* p) {
  if (!p->FirstChar) return;
  int64_t left = INT64_MAX, right = INT64_MIN;
  for (const EM_Char* c = p->FirstChar; c; c = c->Next) {
    left = std::min<int64_t>(left, c->LocalX);
    right = std::max<int64_t>(right, int64_t(c->LocalX) + c->Width);
  }
  p->LocalX = static_cast<uint32_t>(left);
  p->Width = static_cast<uint32_t>(std::max<int64_t>(right - left, 1));
}

bool isKind(const EM_BlockItem* b, uint32_t kind) { return b->Type == kind; }

}  // namespace

extern "C" {

int32_t EM_isRectOverlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2, int32_t w2,
                         int32_t h2) {
  const int64_t left = std::max<int64_t>(x1, x2);
  const int64_t right = std::min<int64_t>(int64_t(x1) + w1, int64_t(x2) + w2);
  const int64_t top = std::max<int64_t>(y1, y2);
  const int64_t bottom = std::min<int64_t>(int64_t(y1) + h1, int64_t(y2) + h2);
  return left < right && top < bottom ? 1 : 0;
}

int32_t EM_isEmtyBlock(EM_BlockItem* b) {
  if (!b || b->Width == 0 || b->Height == 0) return 1;
  switch (b->Type) {
    case EM_BLOCK_TEXT:
      return hasCharacters(b->Text.FirstPhrase) ? 0 : 1;
    case EM_BLOCK_TABLE:
      for (const EM_Cell* c = b->Table.FirstCell; c; c = c->Next)
        if (hasCharacters(c->FirstPhrase)) return 0;
      return 1;
    case EM_BLOCK_IMAGE:
      return b->Image.Data && static_cast<const char*>(b->Image.Data)[0] != 0 ? 0 : 1;
    default:
      return 1;
  }
}

uint16_t EM_LineGetCharCount(EM_Phrase* p) {
  return p ? static_cast<uint16_t>(countOf(p->FirstChar)) : 0;
}

int32_t EM_FixTextCoordByPhrase(EM_BlockItem* b) {
  if (!b || b->Type != EM_BLOCK_TEXT || !b->Text.FirstPhrase) return 0;
  int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  for (const EM_Phrase* p = b->Text.FirstPhrase; p; p = p->Next) {
    left = std::min<int64_t>(left, p->LocalX);
    top = std::min<int64_t>(top, p->LocalY);
    right = std::max<int64_t>(right, int64_t(p->LocalX) + p->Width);
    bottom = std::max<int64_t>(bottom, int64_t(p->LocalY) + p->Height);
  }
  b->LocalX = static_cast<uint32_t>(left);
  b->LocalY = static_cast<uint32_t>(top);
  b->Width = static_cast<uint32_t>(right - left);
  b->Height = static_cast<uint32_t>(bottom - top);
  return 1;
}

int32_t EM_TextRemoveZeroLine(EM_BlockItem* b) {
  qxexport::listsEdited();
  if (!b || b->Type != EM_BLOCK_TEXT) return 0;
  for (EM_Phrase** slot = &b->Text.FirstPhrase; *slot;) {
    EM_Phrase* p = *slot;
    if (p->Width == 0 || p->Height == 0) {
      *slot = p->Next;
      p->Next = nullptr;
      EM_DeletePhrase(p);
    } else {
      slot = &p->Next;
    }
  }
  EM_FixTextCoordByPhrase(b);
  return 0;
}

int32_t EM_SplitText(EM_Layout* page, EM_BlockItem* b) {
  qxexport::listsEdited();
  if (!page || !b || b->Type != EM_BLOCK_TEXT) return 0;
  while (EM_Phrase* p = b->Text.FirstPhrase) {
    EM_BlockItem* nb = newTextLike(b);
    if (!nb) return 0;  // the phrases not yet moved stay
    b->Text.FirstPhrase = p->Next;
    p->Next = nullptr;
    nb->Text.FirstPhrase = p;
    nb->LocalX = p->LocalX;
    nb->LocalY = p->LocalY;
    nb->Width = p->Width;
    nb->Height = p->Height;
    appendTo(page->FirstBlock, nb);
  }
  empty(b);
  return 0;
}

int32_t EM_FixTextOverImage(EM_BlockItem* text, EM_BlockItem* image) {
  qxexport::listsEdited();
  if (!text || !image || text->Type != EM_BLOCK_TEXT || image->Type != EM_BLOCK_IMAGE) return 0;
  const int64_t imgX = image->LocalX, imgY = image->LocalY;
  const int64_t imgR = imgX + image->Width, imgB = imgY + image->Height;

  // 1. Lines wholly above the picture stay in the block.
  EM_Phrase* all = text->Text.FirstPhrase;
  text->Text.FirstPhrase = nullptr;
  std::vector<EM_Phrase*> rest;
  bool kept = false;
  for (EM_Phrase* p = all; p;) {
    EM_Phrase* next = p->Next;
    p->Next = nullptr;
    if (int64_t(p->LocalY) + p->Height < imgY) {
      appendTo(text->Text.FirstPhrase, p);
      kept = true;
    } else {
      rest.push_back(p);
    }
    p = next;
  }

  auto putBack = [&](EM_BlockItem* into) {
    for (EM_Phrase* p : rest) appendTo(into->Text.FirstPhrase, p);
    rest.clear();
    EM_FixTextCoordByPhrase(into);
  };

  // 2. The target of the lines below.
  EM_BlockItem* target = text;
  if (kept) {
    EM_FixTextCoordByPhrase(text);
    if (rest.empty()) return 1;
    EM_BlockItem* nb = newTextLike(text);
    if (!nb) {
      putBack(text);
      return EM_ERR_NO_MEMORY;
    }
    insertAfter(text, nb);
    target = nb;
  }

  // 3. Lines beside the picture lose the characters over it.
  bool received = false;
  std::vector<EM_Phrase*> stillRest;
  for (EM_Phrase* p : rest) {
    const int64_t top = p->LocalY, bottom = top + p->Height;
    if (!(top < imgB && imgY < bottom)) {
      stillRest.push_back(p);
      continue;
    }
    bool left = false, right = false;
    for (EM_Char** slot = &p->FirstChar; *slot;) {
      EM_Char* c = *slot;
      const int64_t cx = c->LocalX, cr = cx + c->Width;
      if (cr >= imgX && cx <= imgR) {
        *slot = c->Next;
        EM_DeleteChar(c);
        continue;
      }
      if (cr < imgX) left = true;
      else right = true;
      slot = &c->Next;
    }
    if (left != right) {
      fitPhraseToChars(p);
      appendTo(target->Text.FirstPhrase, p);
      received = true;
    } else {
      EM_DeletePhrase(p);
    }
  }
  rest = std::move(stillRest);

  // 4. The lines below the picture get a block of their own.
  if (received) {
    EM_FixTextCoordByPhrase(target);
    if (rest.empty()) return 2;
    EM_BlockItem* nb = newTextLike(text);
    if (!nb) {
      putBack(target);
      return EM_ERR_NO_MEMORY;
    }
    insertAfter(target, nb);
    target = nb;
  } else if (rest.empty()) {
    target->LocalX = 0;
    target->LocalY = 0;
    if (!target->Text.FirstPhrase) empty(target);
    return 3;
  }

  // 5.
  putBack(target);
  return 3;
}

int32_t EM_FixTextOverText(EM_Layout* page, EM_BlockItem* a, EM_BlockItem* b) {
  qxexport::listsEdited();
  if (!page || !a || !b || a->Type != EM_BLOCK_TEXT || b->Type != EM_BLOCK_TEXT) return 0;
  for (EM_Phrase* p = a->Text.FirstPhrase; p; p = p->Next) {
    for (EM_Phrase* q = b->Text.FirstPhrase; q; q = q->Next) {
      if (!p->Width || !p->Height || !q->Width || !q->Height) continue;
      if (!EM_isRectOverlap(int32_t(p->LocalX), int32_t(p->LocalY), int32_t(p->Width), int32_t(p->Height),
                            int32_t(q->LocalX), int32_t(q->LocalY), int32_t(q->Width), int32_t(q->Height)))
        continue;
      EM_Phrase* loser = EM_LineGetCharCount(p) < EM_LineGetCharCount(q) ? p : q;
      loser->Width = 0;
      loser->Height = 0;
    }
  }
  EM_TextRemoveZeroLine(a);
  EM_TextRemoveZeroLine(b);
  if (!overlap(a, b)) return 0;

  int inA = 0;
  for (const EM_Phrase* p = a->Text.FirstPhrase; p; p = p->Next)
    if (phraseOverlaps(p, b)) ++inA;
  if (inA == 0) {
    EM_SplitText(page, a);
    return 0;
  }
  int inB = 0;
  for (const EM_Phrase* q = b->Text.FirstPhrase; q; q = q->Next)
    if (q->Width && q->Height && phraseOverlaps(q, a)) ++inB;
  if (inB) EM_SplitText(page, a);
  EM_SplitText(page, b);
  return 0;
}

int32_t EM_CheckBlockOverlap(EM_Layout* page) {
  qxexport::listsEdited();
  if (!page) return 0;
  int32_t failures = 0, lineOverlaps = 0;
  // Splitting appends blocks; each split moves phrases into smaller blocks,
  // so the walk ends, but a hostile page is still cut off at a generous cap.
  size_t visits = 0;
  const size_t cap = 64 * (countOf(page->FirstBlock) + 16) + (size_t(1) << 16);
  for (EM_BlockItem* a = page->FirstBlock; a && visits < cap; a = a->Next, ++visits) {
    for (EM_BlockItem* b = a->Next; b; b = b->Next) {
      if (EM_isEmtyBlock(a)) break;
      if (EM_isEmtyBlock(b) || !overlap(a, b)) continue;
      const bool aTable = isKind(a, EM_BLOCK_TABLE), bTable = isKind(b, EM_BLOCK_TABLE);
      const bool aImage = isKind(a, EM_BLOCK_IMAGE), bImage = isKind(b, EM_BLOCK_IMAGE);
      const bool aText = isKind(a, EM_BLOCK_TEXT), bText = isKind(b, EM_BLOCK_TEXT);
      if ((aTable && bTable) || (aImage && bImage)) {
        empty(a->Height < b->Height ? a : b);
      } else if ((aTable && bImage) || (aImage && bTable)) {
        EM_BlockItem* table = aTable ? a : b;
        EM_BlockItem* image = aTable ? b : a;
        empty(image->Height < table->Height ? image : table);
      } else if ((aTable && bText) || (aText && bTable)) {
        empty(aText ? a : b);
      } else if (aText && bText) {
        EM_FixTextOverText(page, a, b);
      } else if ((aText && bImage) || (aImage && bText)) {
        EM_BlockItem* text = aText ? a : b;
        EM_BlockItem* image = aText ? b : a;
        EM_FixTextOverImage(text, image);
        for (const EM_Phrase* p = text->Text.FirstPhrase; p; p = p->Next)
          if (phraseOverlaps(p, image)) ++lineOverlaps;
      }
      if (overlap(a, b)) {
        ++failures;
        std::fprintf(stderr,
                     "--block overlap fail [%d,%d,%d,%d]+[%d,%d,%d,%d]--blockOverlap=%d,lineOverlap=%d,type=%d,%d\n",
                     int(a->LocalX), int(a->LocalY), int(a->LocalX + a->Width), int(a->LocalY + a->Height),
                     int(b->LocalX), int(b->LocalY), int(b->LocalX + b->Width), int(b->LocalY + b->Height), failures,
                     lineOverlaps, int(a->Type), int(b->Type));
      }
    }
  }
  return failures;
}

}  // extern "C"
