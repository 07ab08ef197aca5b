/*
 * Builds a deep copy of a document from the top down, with one function for each level of the
 * tree. Each level copies its record bit by bit, clears the child pointers it owns, then refills
 * them through copyList. When memory runs out, each level deletes its own partial record and
 * returns null, so the failure climbs to copyDocument with nothing left behind.
 */
#include "libs/qxexport/DocumentCopy.h"

#include <cstdlib>
#include <cstring>

namespace qxexport {

namespace {

// Apart from Next, pointers in the result still lead into the source. A caller must clear those it
// owns before the record can reach an EM_Delete function, or the source's children would be freed.
template <typename T>
T* duplicate(const T* from) {
  T* to = static_cast<T*>(std::malloc(sizeof(T)));
  if (to) {
    std::memcpy(static_cast<void*>(to), from, sizeof(T));
    to->Next = nullptr;
  }
  return to;
}

// Copies a list with `copyOne(from)` giving each new record (its own links
// already copied, Next cleared); false when memory ran out, with what was
// copied so far linked into `head`, so the caller's delete frees it.
template <typename T, typename Fn>
bool copyList(const T* from, T*& head, Fn&& copyOne) {
  head = nullptr;
  // The slot is the link to fill next, first the head and then each Next, so order is kept without
  // a special first case.
  T** slot = &head;
  for (; from; from = from->Next) {
    T* to = copyOne(from);
    if (!to) return false;
    *slot = to;
    slot = &to->Next;
  }
  return true;
}

EM_Phrase* copyPhrase(const EM_Phrase* from) {
  EM_Phrase* to = duplicate(from);
  if (!to) return nullptr;
  to->FirstChar = nullptr;
  if (!copyList(from->FirstChar, to->FirstChar, [](const EM_Char* c) { return duplicate(c); })) {
    EM_DeletePhrase(to);
    return nullptr;
  }
  return to;
}

bool copyPhrases(const EM_Phrase* from, EM_Phrase*& head) {
  if (copyList(from, head, copyPhrase)) return true;
  // The partial list is freed here and head cleared, so the caller's delete of its cell or block
  // finds no phrases. Next is read before its record goes away.
  for (EM_Phrase* p = head; p;) {
    EM_Phrase* next = p->Next;
    EM_DeletePhrase(p);
    p = next;
  }
  head = nullptr;
  return false;
}

EM_Cell* copyCell(const EM_Cell* from) {
  EM_Cell* to = duplicate(from);
  if (!to) return nullptr;
  to->FirstPhrase = nullptr;
  if (!copyPhrases(from->FirstPhrase, to->FirstPhrase)) {
    EM_DeleteCell(to);
    return nullptr;
  }
  return to;
}

EM_BlockItem* copyBlock(const EM_BlockItem* from) {
  EM_BlockItem* to = duplicate(from);
  if (!to) return nullptr;
  bool ok = true;
  // Type decides which member is valid, so only that one's pointers may be reset.
  switch (from->Type) {
    case EM_BLOCK_TEXT:
      to->Text.FirstPhrase = nullptr;
      ok = copyPhrases(from->Text.FirstPhrase, to->Text.FirstPhrase);
      break;
    case EM_BLOCK_TABLE:
      to->Table.FirstCell = nullptr;
      ok = copyList(from->Table.FirstCell, to->Table.FirstCell, copyCell);
      break;
    case EM_BLOCK_IMAGE:
      to->Image.OwnMem = 0;  // the caller's block keeps its data
      break;
    default:
      break;
  }
  if (!ok) {
    EM_DeleteBlock(to);
    return nullptr;
  }
  return to;
}

EM_Layout* copyPage(const EM_Layout* from) {
  EM_Layout* to = duplicate(from);
  if (!to) return nullptr;
  // All three lists are cleared before the first copy. If the fonts fail, && skips the rest, and
  // EM_DeletePage must then find null there, not the source's colours and blocks.
  to->FirstBlock = nullptr;
  to->FontT = nullptr;
  to->ColorT = nullptr;
  const bool ok = copyList(from->FontT, to->FontT, [](const EM_FontItem* f) { return duplicate(f); }) &&
                  copyList(from->ColorT, to->ColorT, [](const EM_ColorItem* c) { return duplicate(c); }) &&
                  copyList(from->FirstBlock, to->FirstBlock, copyBlock);
  if (!ok) {
    EM_DeletePage(to);
    return nullptr;
  }
  return to;
}

}  // namespace

DocumentPtr copyDocument(const EM_Document* doc) {
  if (!doc) return nullptr;
  DocumentPtr to(static_cast<EM_Document*>(std::malloc(sizeof(EM_Document))));
  if (!to) return nullptr;
  std::memcpy(static_cast<void*>(to.get()), doc, sizeof(EM_Document));
  // Must come before any return, since the deleter of `to` would otherwise free the caller's
  // pages.
  to->FirstPage = nullptr;
  EM_Layout** slot = &to->FirstPage;
  for (const EM_Layout* p = doc->FirstPage; p; p = p->Next) {
    EM_Layout* page = copyPage(p);
    // Returning destroys `to`, and with it the pages linked so far.
    if (!page) return nullptr;
    *slot = page;
    slot = &page->Next;
  }
  return to;
}

}  // namespace qxexport
