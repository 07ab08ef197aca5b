// Splitting phrases where the script changes, before fonts are indexed: each
// phrase then holds characters of one script (and, for formatted output, one
// kind of emphasis), so that one font can be chosen for it.
#include "libs/qxexport/Codepages.h"
#include "libs/qxexport/Lists.h"
#include "libs/qxexport/qxExport.h"

#include <cstring>

using namespace qxexport;

namespace {

// The bounds are inclusive: 256 and 383 pass, 255 and 384 do not.
bool latinExtended(uint32_t code) { return code >= 256 && code <= 383; }


// Characters take the phrase's font and size where they have none, and the
// phrase takes theirs where it has none.
void harmonise(EM_Phrase* first) {
  for (EM_Phrase* p = first; p; p = p->Next) {
    for (EM_Char* c = p->FirstChar; c; c = c->Next) {
      if (c->Data < 128) {
        c->CharSet = 0;
      } else if (c->Data > 256) {
        if (c->CharSet != 0) {
          // The first non-zero set found above code 256 becomes the phrase's, and characters after
          // it with no set inherit it. This is a single pass, so characters before it keep 0.
          if (p->CharSet == 0) p->CharSet = c->CharSet;
        } else {
          c->CharSet = p->CharSet;
        }
      }
      if (p->FontName[0] != 0) {
        if (c->FontName[0] == 0) std::memcpy(c->FontName, p->FontName, sizeof c->FontName);
      } else {
        std::memcpy(p->FontName, c->FontName, sizeof p->FontName);
      }
      // The copies above move whole arrays, so both names are terminated again here before the
      // next character reads them.
      c->FontName[sizeof c->FontName - 1] = 0;
      p->FontName[sizeof p->FontName - 1] = 0;
      if (p->FontSize != 0) {
        if (c->FontSize == 0) c->FontSize = p->FontSize;
      } else {
        p->FontSize = c->FontSize;
      }
    }
  }
}

// Runs before a character is compared, because startsNewPhrase reads the sets this assigns. Code
// 345 with set 936 becomes 1250; with a set of 255 or less it stays as it is.
void tagCjkCharacter(EM_Char* c) {
  if (c->Data < 128) c->CharSet = 0;
  else if (latinExtended(c->Data) && c->CharSet > 255) c->CharSet = 1250;
}

bool startsNewPhrase(const EM_Char* prev, const EM_Char* cur, bool cjk, int32_t mode) {
  // In either mode, 'A' next to code 0x4E2D splits here, whichever comes first.
  if (cjk && ((prev->Data < 128) != (cur->Data < 128))) return true;
  if (mode == 0) {
    if (cur->CharSet > 255 && latinExtended(cur->Data) && !latinExtended(prev->Data))
      return prev->CharSet != 1250;
    // Leaving a Latin run: 345 with set 1250 followed by 0x4E2D with set 936 splits, while a
    // following character already in set 1250 stays.
    if (prev->CharSet < 256 || !latinExtended(prev->Data)) return false;
    return !(latinExtended(cur->Data) || cur->CharSet == 1250);
  }
  // Other style bits do not split: 0x10 to 0x11 stays together, 0x10 to 0x50 splits.
  if (mode == 1) return (cur->FontStyle & 0x50) != (prev->FontStyle & 0x50);
  return false;
}

// A phrase's set follows its first character.
void settleCharSet(EM_Phrase* p, bool cjk) {
  const EM_Char* c = p->FirstChar;
  if (!c) return;
  if (cjk && c->Data < 128) p->CharSet = 0;
  else if (c->Data >= 257 && c->Data <= 383 && c->CharSet > 255) p->CharSet = 1250;
}

// The new phrase takes the part of the current box from the character on.
void splitBox(EM_Phrase* cur, EM_Phrase* next, const EM_Char* at, uint32_t dir) {
  if (isHorizontal(dir)) {
    const uint64_t right = uint64_t(cur->LocalX) + cur->Width;
    // Clamping into the current box keeps both unsigned widths from wrapping. With LocalX 100,
    // Width 50 and a character at 130, the new phrase gets 20 and the current one keeps 30.
    const uint64_t x = at->LocalX < cur->LocalX ? cur->LocalX : (at->LocalX > right ? right : at->LocalX);
    next->LocalY = cur->LocalY;
    next->Height = cur->Height;
    next->LocalX = at->LocalX;
    next->Width = static_cast<uint32_t>(right - x);
    cur->Width = static_cast<uint32_t>(x - cur->LocalX);
  } else if (isVertical(dir)) {
    const uint64_t bottom = uint64_t(cur->LocalY) + cur->Height;
    const uint64_t y = at->LocalY < cur->LocalY ? cur->LocalY : (at->LocalY > bottom ? bottom : at->LocalY);
    next->LocalX = cur->LocalX;
    next->Width = cur->Width;
    next->LocalY = at->LocalY;
    next->Height = static_cast<uint32_t>(bottom - y);
    cur->Height = static_cast<uint32_t>(y - cur->LocalY);
  }
}

}  // namespace

extern "C" int32_t EM_SplitBeforeIndexFont1(EM_Phrase* first, uint32_t dir, int32_t mode) {
  qxexport::listsEdited();
  if (!first) return EM_OK;
  harmonise(first);

  // Read after harmonise, which may have just filled it in. The first phrase's set decides for the
  // whole list, both the early return and the CJK handling.
  const int32_t lead = first->CharSet;
  if (lead == 1250 || lead == 1251 || lead >= 1253 || lead == 161 || lead == 162) return EM_OK;
  const bool cjk = isCjkCharSet(lead);

  for (EM_Phrase* phrase = first; phrase; phrase = phrase->Next) {
    EM_Char* rest = phrase->FirstChar;
    if (!rest) continue;
    EM_Phrase* current = phrase;
    EM_Char* prev = rest;
    rest = rest->Next;
    // Characters are detached one at a time and linked back when they stay, so at a split the
    // current phrase already ends at prev.
    prev->Next = nullptr;
    if (cjk) tagCjkCharacter(prev);

    while (rest) {
      EM_Char* cur = rest;
      rest = rest->Next;
      cur->Next = nullptr;
      if (cjk) tagCjkCharacter(cur);
      if (!startsNewPhrase(prev, cur, cjk, mode)) {
        prev->Next = cur;
        prev = cur;
        continue;
      }
      EM_Phrase* added = EM_NewPhrase();
      if (!added) {
        // Keep every character: the rest stays in the current phrase.
        prev->Next = cur;
        // Both links were cut above; without restoring them the tail would be lost. Splits made
        // earlier remain.
        cur->Next = rest;
        settleCharSet(current, cjk);
        return EM_ERR_NO_MEMORY;
      }
      added->FirstChar = cur;
      added->CharSet = cur->CharSet;
      added->FontStyle = cur->FontStyle;
      std::memcpy(added->FontName, current->FontName, sizeof added->FontName);
      added->FontSize = current->FontSize;
      added->FontColor = current->FontColor;
      added->IndentT = current->IndentT;
      // Must precede the -1 written to the current phrase below: the new phrase inherits the real
      // right indent, and the -1 marks a line that runs on into the next phrase.
      added->IndentR = current->IndentR;
      added->IndentL = -1;
      added->Reserve._1 = current->Reserve._1;
      added->Reserve._2 = current->Reserve._2;
      current->IndentR = -1;
      splitBox(current, added, cur, dir);
      insertAfter(current, added);
      settleCharSet(current, cjk);
      current = added;
      prev = cur;
    }
    // Settles the last piece, or the whole phrase if nothing split.
    settleCharSet(current, cjk);
  }
  return EM_OK;
}
