// Phrase and page clean-up before writing: line fragments combined, gaps
// filled with blanks, phrases split where the style changes, empty codes
// replaced, pages given one size or stacked into one, records outside the
// page dropped and text blocks widened.
#include "libs/qxexport/Lists.h"
#include "libs/qxexport/qxExport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace qxexport;

namespace {

// No gap between two characters is filled with more blanks than this; a
// wider gap is a broken box, not spacing.
constexpr int64_t kMostBlanksPerGap = 1024;

// The longest run a phrase keeps before the rest is forced into the next
// phrase.
constexpr int kSplitCount = 1023;
// How far past kSplitCount a run may go while waiting for a blank or a word start: the count is at
// least 1023 for a cut between words and 1087 for a cut inside one.
constexpr int kLongestWord = 64;

bool isBlank(const EM_Char* c) { return c && c->Data == 32; }

// Links a blank in after `before`, starting where that character ends, with font and cross
// position taken from `style`. Passing each new blank as the next `before` lays a run end to end.
// On failed allocation it returns null and leaves the list unchanged.
EM_Char* newBlankAfter(EM_Char* before, const EM_Char* style, bool horizontal, uint32_t unit) {
  EM_Char* blank = EM_NewChar();
  if (!blank) return nullptr;
  blank->Data = 32;
  blank->CharSet = 0;
  std::memcpy(blank->FontName, style->FontName, sizeof blank->FontName);
  blank->FontSize = style->FontSize;
  blank->FontStyle = style->FontStyle;
  blank->FontColor = style->FontColor;
  if (horizontal) {
    blank->LocalX = before->LocalX + before->Width;
    blank->LocalY = style->LocalY;
    blank->Height = style->Height;
    blank->Width = unit;
  } else {
    blank->LocalY = before->LocalY + before->Height;
    blank->LocalX = style->LocalX;
    blank->Width = style->Width;
    blank->Height = unit;
  }
  insertAfter(before, blank);
  return blank;
}

// The phrase's box, set and font from its characters.
void fitToCharacters(EM_Phrase* p) {
  EM_Char* first = p->FirstChar;
  if (!first) return;
  uint32_t x = UINT32_MAX, y = UINT32_MAX;
  // The far edges are summed in 64 bits so that position plus size cannot wrap.
  uint64_t right = 0, bottom = 0;
  for (EM_Char* c = first; c; c = c->Next) {
    x = std::min(x, c->LocalX);
    y = std::min(y, c->LocalY);
    right = std::max<uint64_t>(right, uint64_t(c->LocalX) + c->Width);
    bottom = std::max<uint64_t>(bottom, uint64_t(c->LocalY) + c->Height);
  }
  auto extent = [](uint64_t far, uint32_t near) {
    const int64_t v = static_cast<int64_t>(far) - near;
    // An extent outside 1 to 65535 becomes 1, so the phrase never gets a zero or huge size.
    return (v <= 0 || v > 65535) ? 1u : static_cast<uint32_t>(v);
  };
  p->LocalX = x;
  p->LocalY = y;
  p->Width = extent(right, x);
  p->Height = extent(bottom, y);
  // ASCII letters carry set 0 whatever their phrase: the phrase's set is
  // that of its first letter beyond ASCII.
  const EM_Char* tagged = first;
  for (const EM_Char* c = first; c; c = c->Next) {
    if (c->Data >= 128) {
      tagged = c;
      break;
    }
  }
  p->CharSet = tagged->CharSet;
  // A first character without a font name leaves the phrase's own name in place.
  if (first->FontName[0]) std::memcpy(p->FontName, first->FontName, sizeof p->FontName);
  p->FontSize = first->FontSize;
  p->FontStyle = first->FontStyle;
  p->FontColor = first->FontColor;
}

bool sameColor(const EM_Color& a, const EM_Color& b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

bool farApart(uint32_t a, uint32_t b, int64_t d) { return std::llabs(int64_t(a) - int64_t(b)) > d; }

// Whether two neighbouring characters differ enough in measured size to
// belong to different phrases: sizes within 4 : 3 of each other stay together.
bool differ(uint32_t sa, uint32_t sb) {
  // Multiplying in 64 bits avoids both division and overflow. Sizes 12 and 16 stay together (48
  // against 48); 12 and 17 differ (51 against 48).
  const uint64_t big = std::max(sa, sb), small = std::min(sa, sb);
  return big * 3 > small * 4;
}

// The size of the word that starts at `first` and goes on in `rest`: its
// tallest letter's (capitals and lower-case letters of one word measure
// differently).
uint32_t wordSize(EM_Char* first, EM_Char* rest) {
  // Zero means that no word starts here; EM_SplitPhrase1 does not compare such a size.
  if (!first || isBlank(first)) return 0;
  uint32_t size = EM_CharSizeToFontSize(first);
  for (EM_Char* c = rest; c && !isBlank(c); c = c->Next) size = std::max(size, EM_CharSizeToFontSize(c));
  return size;
}

// Moves the given phrase and its successors to the end of the list, so pass the list's head.
void shiftPhraseY(EM_Phrase* p, uint32_t dy) {
  for (; p; p = p->Next) {
    p->LocalY += dy;
    for (EM_Char* c = p->FirstChar; c; c = c->Next) c->LocalY += dy;
  }
}

bool hasInk(const EM_Phrase* p) {
  for (const EM_Char* c = p->FirstChar; c; c = c->Next)
    if (c->Data != 32) return true;
  return false;
}

// Unlinks and frees every phrase of the list that does not fit the box.
void dropBadPhrases(EM_Phrase*& first, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  for (EM_Phrase* p = first; p;) {
    // Read before p may be freed.
    EM_Phrase* next = p->Next;
    // A phrase of blanks alone, or with no characters, is dropped whatever its box.
    const bool keep = p->LocalX <= x + w && p->LocalY <= y + h && p->Width >= 2 && p->Width <= w &&
                      p->Height >= 2 && p->Height <= h && hasInk(p);
    if (!keep) {
      unlinkFrom(first, p);
      EM_DeletePhrase(p);
    }
    p = next;
  }
}

}  // namespace

extern "C" {

// Each phrase a absorbs phrases that start at or beyond its end and whose centre line is close to
// its own. The box of a grows with each one taken, so later candidates are tested against the
// enlarged box. The head is passed by address because the first phrase may itself be absorbed and
// unlinked.
void EM_CombinePhraseInLine1(EM_Phrase** firstField, uint32_t direction) {
  qxexport::listsEdited();
  // Returning on an empty list also keeps count above zero for the divisions below.
  if (!firstField || !*firstField) return;
  EM_Phrase*& head = *firstField;
  const bool horizontal = direction == 0 || direction == 2;
  uint64_t count = 0, sumH = 0, sumW = 0;
  for (EM_Phrase* p = head; p; p = p->Next) {
    ++count;
    sumH += p->Height;
    sumW += p->Width;
  }
  // The mean is an integer division: heights 20 and 25 give 22, and a limit of 17.6 between centre
  // lines.
  const float limitH = 0.8f * static_cast<float>(sumH / count);
  const float limitW = 0.8f * static_cast<float>(sumW / count);

  for (EM_Phrase* a = head; a; a = a->Next) {
    // EM_SplitPhrase1 sets IndentR to -1 on a phrase that continues in the next one; such a phrase
    // does not start absorbing others, so the split is kept.
    if (a->IndentR == -1) continue;
    for (EM_Phrase* b = head; b;) {
      EM_Phrase* next = b->Next;
      if (b == a) {
        b = next;
        continue;
      }
      bool qualifies;
      if (horizontal) {
        const int64_t ca = int64_t(a->Height >> 1) + a->LocalY, cb = int64_t(b->Height >> 1) + b->LocalY;
        qualifies = uint64_t(a->LocalX) + a->Width <= b->LocalX && static_cast<float>(std::llabs(ca - cb)) <= limitH;
      } else {
        const int64_t ca = int64_t(a->Width >> 1) + a->LocalX, cb = int64_t(b->Width >> 1) + b->LocalX;
        qualifies = uint64_t(a->LocalY) + a->Height <= b->LocalY && static_cast<float>(std::llabs(ca - cb)) <= limitW;
      }
      if (qualifies) {
        if (horizontal) {
          // The bottom edge is needed before LocalY moves. With a at 10, height 20, and b at 5,
          // height 22, the bottom is 30, the top becomes 5 and the height 25.
          const uint64_t bottom = std::max(uint64_t(a->LocalY) + a->Height, uint64_t(b->LocalY) + b->Height);
          a->LocalY = std::min(a->LocalY, b->LocalY);
          a->Height = static_cast<uint32_t>(bottom - a->LocalY);
          a->Width = b->LocalX + b->Width - a->LocalX;
        } else {
          const uint64_t right = std::max(uint64_t(a->LocalX) + a->Width, uint64_t(b->LocalX) + b->Width);
          a->LocalX = std::min(a->LocalX, b->LocalX);
          a->Width = static_cast<uint32_t>(right - a->LocalX);
          a->Height = b->LocalY + b->Height - a->LocalY;
        }
        // The joined phrase now ends where b ended, so it takes b's right indent.
        a->IndentR = b->IndentR;
        appendTo(a->FirstChar, b->FirstChar);
        // The characters belong to a from here on; b lets go of them before it is deleted.
        b->FirstChar = nullptr;
        unlinkFrom(head, b);
        EM_DeletePhrase(b);
      }
      b = next;
    }
  }
}

void EM_CombinePhraseInLine(EM_Layout* page) {
  forEachPhraseList(page, [](EM_Phrase*& first, uint32_t dir) { EM_CombinePhraseInLine1(&first, dir); });
}

// Works in two passes. The first strips leading blanks and moves the phrase's start to its first
// remaining character; the second puts blanks into wide gaps between characters. Characters must
// already be in reading order, as a gap is measured between list neighbours.
void EM_FillSpace1(EM_Phrase* first, uint32_t direction) {
  qxexport::listsEdited();
  const bool horizontal = direction == 0 || direction == 2;
  const bool vertical = direction == 1 || direction == 3 || direction == 4;
  for (EM_Phrase* p = first; p; p = p->Next) {
    // An IndentL of -1 marks a piece split off by EM_SplitPhrase1. Its leading blanks are part of
    // the running text and stay.
    if (p->IndentL == -1) continue;
    while (isBlank(p->FirstChar)) {
      EM_Char* blank = p->FirstChar;
      p->FirstChar = blank->Next;
      EM_DeleteChar(blank);
    }
    if (!p->FirstChar) continue;
    if (horizontal) {
      // The indent absorbs the shift: a phrase at 100 whose first character is at 130 moves to 130
      // and its IndentL grows by 30.
      const int64_t d = int64_t(p->FirstChar->LocalX) - p->LocalX;
      if (d != 0) {
        p->LocalX = static_cast<uint32_t>(p->LocalX + d);
        p->IndentL = static_cast<int32_t>(p->IndentL + d);
      }
    } else if (vertical) {
      const int64_t d = int64_t(p->FirstChar->LocalY) - p->LocalY;
      if (d != 0) {
        p->LocalY = static_cast<uint32_t>(p->LocalY + d);
        p->IndentL = static_cast<int32_t>(p->IndentL + d);
      }
    }
  }
  if (!horizontal && !vertical) return;

  for (EM_Phrase* p = first; p; p = p->Next) {
    uint64_t sum = 0, count = 0;
    for (EM_Char* c = p->FirstChar; c; c = c->Next) {
      sum += horizontal ? c->Width : c->Height;
      ++count;
    }
    if (!count) continue;
    const uint64_t mean = sum / count;
    // With a mean size of 0 or 1 the boxes give no useful measure of a gap.
    if (mean <= 1) continue;
    const float unit = 1.5f * static_cast<float>(mean);
    const auto blankSize = static_cast<uint32_t>(unit);
    for (EM_Char* c = p->FirstChar; c && c->Next;) {
      EM_Char* n = c->Next;
      // Signed 64-bit arithmetic lets overlapping boxes give a negative gap, which is never
      // filled.
      const int64_t gap = horizontal ? int64_t(n->LocalX) - (int64_t(c->LocalX) + c->Width)
                                     : int64_t(n->LocalY) - (int64_t(c->LocalY) + c->Height);
      if (static_cast<float>(gap) > unit) {
        // With a mean size of 10 the unit is 15, so a gap of 40 gets two blanks, each 15 wide; the
        // remainder stays open.
        const int64_t blanks = std::min(kMostBlanksPerGap, static_cast<int64_t>(static_cast<float>(gap) / unit));
        EM_Char* before = c;
        for (int64_t k = 0; k < blanks; ++k) {
          EM_Char* blank = newBlankAfter(before, c, horizontal, blankSize);
          if (!blank) break;
          before = blank;
        }
      }
      // Goes on from the old neighbour, stepping over the blanks just inserted so that they are
      // not measured themselves.
      c = n;
    }
  }
}

void EM_FillSpace(EM_Layout* page) {
  forEachPhraseList(page, [](EM_Phrase*& first, uint32_t dir) { EM_FillSpace1(first, dir); });
}

// Cuts the phrase down to its first character, then hands the others out one by one, each to the
// current phrase or to a new one linked after it. A split follows from a long run, a run of
// blanks, a change of style, set or colour, a jump in position, or a change of size between words.
int32_t EM_SplitePhrase1(EM_Phrase* phrase) {
  qxexport::listsEdited();
  if (!phrase || !phrase->FirstChar) return EM_OK;
  // The distance between neighbouring starts that counts as a jump: a phrase 200 by 20 allows 40.
  const int64_t d = 2 * int64_t(std::min(phrase->Width, phrase->Height));
  EM_Char* pending = phrase->FirstChar->Next;
  phrase->FirstChar->Next = nullptr;
  EM_Phrase* current = phrase;
  EM_Char* tail = phrase->FirstChar;  // last character placed
  // Each piece is remembered, the original included, so that its box can be fitted once its
  // characters are complete.
  std::vector<EM_Phrase*> made{phrase};
  int counter = 0;
  bool blankRun = false;
  int32_t status = EM_OK;
  uint32_t lastWordSize = wordSize(phrase->FirstChar, pending);
  // The set of the current phrase's letters beyond ASCII; -1 before the first.
  int32_t runSet = phrase->FirstChar->Data >= 128 ? phrase->FirstChar->CharSet : -1;

  while (pending) {
    EM_Char* cur = pending;
    pending = cur->Next;
    // Cutting the link keeps the phrase under construction properly ended whether or not cur
    // starts a new one.
    cur->Next = nullptr;
    const EM_Char* prev = tail;
    bool startNew = false;
    const bool wordStart = !isBlank(cur) && isBlank(prev);
    // ASCII reads the same in every set: only a letter of another set starts
    // a phrase, so "Za" and "żółć" stay one word.
    const bool setChange = cur->Data >= 128 && runSet >= 0 && cur->CharSet != runSet;
    // Long runs are cut between words; a run with no word end in sight is
    // cut anyway.
    if (counter >= kSplitCount && (wordStart || isBlank(cur) || counter >= kSplitCount + kLongestWord)) {
      startNew = true;
      counter = 0;
    } else if (isBlank(cur) && !isBlank(prev) && !blankRun) {
      // One blank stays with the word before it, while two or more form a phrase of their own. In
      // "ab  cd" the first blank starts a phrase and c starts another, giving "ab", the blanks,
      // and "cd".
      if (pending) {
        blankRun = true;
        if (isBlank(pending)) startNew = true;
        else blankRun = false;
      }
    } else if (blankRun) {
      if (!isBlank(cur)) {
        blankRun = false;
        startNew = true;
      }
    } else if (setChange || cur->FontStyle != prev->FontStyle ||
               !sameColor(cur->FontColor, prev->FontColor) ||
               std::strncmp(cur->FontName, prev->FontName, sizeof cur->FontName) != 0 ||
               farApart(cur->LocalX, prev->LocalX, d) || farApart(cur->LocalY, prev->LocalY, d)) {
      startNew = true;
    } else if (wordStart) {
      // A word keeps one size: a size change starts a phrase only between
      // words, judged by each word's tallest letter.
      const uint32_t size = wordSize(cur, pending);
      startNew = lastWordSize != 0 && size != 0 && differ(lastWordSize, size);
    }
    // Updated only after the comparison above, which needs the size of the previous word.
    if (!isBlank(cur) && (wordStart || lastWordSize == 0)) lastWordSize = wordSize(cur, pending);
    // A new phrase has no letter beyond ASCII yet; cur may supply its set further down.
    if (startNew) runSet = -1;

    if (startNew) {
      EM_Phrase* next = EM_NewPhrase();
      if (!next) {
        // Without memory the rest stays in the current phrase.
        tail->Next = cur;
        // pending was cut off from cur at the top of the loop; joining it again keeps the
        // remaining characters in the list.
        cur->Next = pending;
        status = EM_ERR_NO_MEMORY;
        break;
      }
      next->FirstChar = cur;
      next->FontStyle = cur->FontStyle;
      next->CharSet = cur->CharSet;
      next->IndentT = current->IndentT;
      // Copied before current's IndentR is overwritten, so the original right indent travels to
      // the last piece while the first keeps the left one.
      next->IndentR = current->IndentR;
      next->Reserve = current->Reserve;
      // The pair of -1 values marks the seam: IndentL on the piece that continues, IndentR on the
      // one before it. EM_FillSpace1 and EM_CombinePhraseInLine1 test for them.
      next->IndentL = -1;
      current->IndentR = -1;
      insertAfter(current, next);
      current = next;
      made.push_back(next);
    } else {
      tail->Next = cur;
    }
    if (cur->Data >= 128 && runSet < 0) {
      runSet = cur->CharSet;
      current->CharSet = cur->CharSet;
    }
    tail = cur;
    ++counter;
  }
  // Also runs after a failed allocation, so the pieces already made get correct boxes.
  for (EM_Phrase* p : made) fitToCharacters(p);
  return status;
}

int32_t EM_SplitePhrase(EM_Layout* page) {
  int32_t status = EM_OK;
  forEachPhraseList(page, [&](EM_Phrase*& first, uint32_t) {
    for (EM_Phrase* p = first; p;) {
      // Taken before the split, so the pieces inserted after p are not split again.
      EM_Phrase* next = p->Next;
      status = EM_SplitePhrase1(p);
      p = next;
    }
  });
  return status;
}

void EM_AdjustChar(EM_Layout* page) {
  qxexport::listsEdited();
  forEachPhraseList(page, [](EM_Phrase*& first, uint32_t) {
    // Code 126 is the ASCII tilde; the character's box and font are left alone.
    for (EM_Phrase* p = first; p; p = p->Next)
      for (EM_Char* c = p->FirstChar; c; c = c->Next)
        if (c->Data == 0) c->Data = 126;
  });
}

// Width and height are maximised separately, so pages of 600 by 800 and 700 by 500 both become 700
// by 800. The contents are not moved.
void EM_GetLargestPage(EM_Document* doc) {
  if (!doc) return;
  uint32_t w = 0, h = 0;
  for (EM_Layout* p = doc->FirstPage; p; p = p->Next) {
    w = std::max(w, p->Width);
    h = std::max(h, p->Height);
  }
  for (EM_Layout* p = doc->FirstPage; p; p = p->Next) {
    p->Width = w;
    p->Height = h;
  }
}

// Stacks the pages downwards in slots as high as the tallest one and moves their blocks to the
// first page. With heights 500 and 800 the second page's contents go down by 800 and the result is
// 1600 high. A document with fewer than two pages is left as it is.
void EM_CombinPageFromDoc(EM_Document* doc) {
  qxexport::listsEdited();
  if (!doc || !doc->FirstPage || !doc->FirstPage->Next) return;
  EM_Layout* first = doc->FirstPage;
  uint32_t w = 0, h = 0, n = 0;
  for (EM_Layout* p = first; p; p = p->Next) {
    w = std::max(w, p->Width);
    h = std::max(h, p->Height);
    ++n;
  }
  first->Width = w;
  first->Height = n * h;
  doc->Width = first->Width;
  doc->Height = first->Height;
  doc->PageNum = 1;
  uint32_t k = 1;
  for (EM_Layout* page = first->Next; page; ++k) {
    EM_Layout* next = page->Next;
    const uint32_t dy = k * h;
    for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next) {
      b->LocalY += dy;
      // Phrases, characters and line ends hold page positions of their own, so they must move
      // along with their block.
      if (b->Type == EM_BLOCK_TEXT) {
        shiftPhraseY(b->Text.FirstPhrase, dy);
      } else if (b->Type == EM_BLOCK_TABLE) {
        for (EM_Cell* c = b->Table.FirstCell; c; c = c->Next) shiftPhraseY(c->FirstPhrase, dy);
      } else if (b->Type == EM_BLOCK_LINE) {
        b->Line.Start.Y += dy;
        b->Line.End.Y += dy;
      }
    }
    appendTo(first->FirstBlock, page->FirstBlock);
    // The blocks now belong to the first page, and the emptied page is also unlinked from its
    // successor before it is deleted.
    page->FirstBlock = nullptr;
    page->Next = nullptr;
    EM_DeletePage(page);
    page = next;
  }
  first->Next = nullptr;
}

int32_t EM_DropBadNode(EM_Layout* page) {
  qxexport::listsEdited();
  if (!page) return EM_OK;
  const uint32_t pw = page->Width, ph = page->Height;
  for (EM_BlockItem* b = page->FirstBlock; b;) {
    EM_BlockItem* next = b->Next;
    // The block's own box is judged first; phrases are looked at only in blocks that pass.
    bool keep = b->LocalX <= pw && b->LocalY <= ph && b->Width > 1 && b->Width <= pw && b->Height > 1 &&
                b->Height <= ph;
    if (keep && b->Type == EM_BLOCK_TEXT) {
      dropBadPhrases(b->Text.FirstPhrase, b->LocalX, b->LocalY, b->Width, b->Height);
      // A text block that lost its last phrase goes too.
      keep = b->Text.FirstPhrase != nullptr;
    } else if (keep && b->Type == EM_BLOCK_TABLE) {
      for (EM_Cell* c = b->Table.FirstCell; c; c = c->Next)
        dropBadPhrases(c->FirstPhrase, b->LocalX, b->LocalY, b->Width, b->Height);
      // A table stays as long as it has a cell, even if its cells were emptied.
      keep = b->Table.FirstCell != nullptr;
    }
    if (!keep) {
      unlinkFrom(page->FirstBlock, b);
      EM_DeleteBlock(b);
    }
    b = next;
  }
  return EM_OK;
}

// Returns how far the block can grow along its text direction before it meets a neighbour. Blocks
// other than text are measured horizontally.
int32_t EM_PermitExpandWidth(EM_Layout* page, EM_BlockItem* block) {
  if (!page || !block) return 0;
  const int64_t right = int64_t(block->LocalX) + block->Width;
  const int64_t bottom = int64_t(block->LocalY) + block->Height;
  int64_t room = int64_t(page->Width) - block->Width - block->LocalX - 1;
  if (room < 0) {
    // A block reaching past the page widens the page instead: at 90 with width 20 on a page of
    // 100, the room is -11 and the page becomes 111 wide.
    page->Width = static_cast<uint32_t>(right + 1);
    return 0;
  }
  const uint32_t dir = block->Type == EM_BLOCK_TEXT ? block->Text.TextDir : 0;
  const bool horizontal = dir == 0 || dir == 2;
  const bool vertical = dir == 1 || dir == 3 || dir == 4;
  if (!horizontal && !vertical) return static_cast<int32_t>(std::min<int64_t>(room, INT32_MAX));
  for (EM_BlockItem* o = page->FirstBlock; o; o = o->Next) {
    if (o == block) continue;
    if (horizontal) {
      const bool overlaps = int64_t(o->LocalY) < bottom && int64_t(o->LocalY) + o->Height > block->LocalY;
      // Only a neighbour that shares part of the block's height and starts at or after its right
      // edge limits the room. With the right edge at 300 on a page of 600, the room is 299; a
      // neighbour at 340 cuts it to 40.
      if (overlaps && o->LocalX >= right) room = std::min<int64_t>(room, o->LocalX - right);
    } else {
      const bool overlaps = int64_t(o->LocalX) < right && int64_t(o->LocalX) + o->Width > block->LocalX;
      if (overlaps && o->LocalY >= bottom) room = std::min<int64_t>(room, o->LocalY - bottom);
    }
  }
  return static_cast<int32_t>(std::clamp<int64_t>(room, 0, INT32_MAX));
}

void EM_ExpandBlockWidth(EM_Layout* page) {
  qxexport::listsEdited();
  if (!page) return;
  const float r = (page->flag & EM_FLAG_FRAME_LAYOUT) ? 0.06f : 0.08f;
  // The page grows first, so the room of each block is measured against the new width.
  page->Width = static_cast<uint32_t>(static_cast<float>(page->Width) * (1 + r));
  // Blocks grow in list order, and a later block finds its earlier neighbours already widened.
  for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next) {
    if (b->Type != EM_BLOCK_TEXT) continue;
    const uint32_t dir = b->Text.TextDir;
    uint32_t* extent = nullptr;
    if (dir == 0 || dir == 2) extent = &b->Width;
    else if (dir == 1 || dir == 3 || dir == 4) extent = &b->Height;
    if (!extent) continue;
    const int32_t room = EM_PermitExpandWidth(page, b);
    const float wanted = r * static_cast<float>(*extent);
    // Full growth needs enough room, otherwise the block takes what there is. At 8 percent an
    // extent of 500 wants 40: room 60 gives 540, room 25 gives 525.
    if (static_cast<float>(room) >= wanted) {
      *extent = wanted <= 1 ? *extent + 2 : static_cast<uint32_t>(static_cast<float>(*extent) * (1 + r));
    } else if (room > 0) {
      *extent += static_cast<uint32_t>(room);
    }
  }
}

}  // extern "C"
