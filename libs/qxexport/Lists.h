// Walking and editing the singly linked lists of the export records (every
// record links to the next through its `Next` field).
#pragma once

#include "libs/qxexport/qxExport.h"

#include <cstddef>

namespace qxexport {

template <typename T>
T* lastOf(T* head) {
  while (head && head->Next) head = head->Next;
  return head;
}

template <typename T>
std::size_t countOf(const T* head) {
  std::size_t n = 0;
  for (; head; head = head->Next) ++n;
  return n;
}

// Appends `item` at the end of the list that starts at `head`.
template <typename T>
void appendTo(T*& head, T* item) {
  T** slot = &head;
  while (*slot) slot = &(*slot)->Next;
  *slot = item;
}

// Puts `item` right after `at`.
template <typename T>
void insertAfter(T* at, T* item) {
  item->Next = at->Next;
  at->Next = item;
}

// Takes `item` out of the list (moving the head when it was first); its own
// `Next` is cleared. False when it is not in the list.
template <typename T>
bool unlinkFrom(T*& head, T* item) {
  for (T** slot = &head; *slot; slot = &(*slot)->Next) {
    if (*slot == item) {
      *slot = item->Next;
      item->Next = nullptr;
      return true;
    }
  }
  return false;
}

// Calls fn(firstPhrase, direction) for each phrase list of the page: every
// text block's (with its TextDir) and every table cell's (with the cell's
// TextDir), in order. `firstPhrase` is passed by reference so that fn may
// change the list head. Image and line blocks are skipped.
template <typename Fn>
void forEachPhraseList(EM_Layout* page, Fn&& fn) {
  if (!page) return;
  for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next) {
    if (b->Type == EM_BLOCK_TEXT) {
      fn(b->Text.FirstPhrase, b->Text.TextDir);
    } else if (b->Type == EM_BLOCK_TABLE) {
      for (EM_Cell* c = b->Table.FirstCell; c; c = c->Next) fn(c->FirstPhrase, c->TextDir);
    }
  }
}

// Adding characters and cells appends after the record added last instead
// of walking the list (building a document stays linear). That shortcut is
// dropped whenever records are deleted or a library step may relink them:
// each such step calls listsEdited() first.
void listsEdited();

inline bool isHorizontal(uint32_t direction) { return direction == 0 || direction == 2; }
inline bool isVertical(uint32_t direction) { return direction == 1 || direction == 3 || direction == 4; }

}  // namespace qxexport
