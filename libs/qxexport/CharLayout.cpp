// Laying out characters that have codes but no positions: each phrase is
// broken into lines that fit its box, every line becomes a phrase, and the
// characters get boxes word by word so that the words fill the line.
#include "libs/qxexport/Lists.h"
#include "libs/qxexport/Normalise.h"
#include "libs/qxexport/qxExport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

using namespace qxexport;

namespace {

bool isLineBreak(const EM_Char* c) { return c && c->Data == 10; }

// Walks up to `count` characters on from `from`, stopping at a line break;
// `walked` is how many were passed. Null when the text ends first.
EM_Char* walkAhead(EM_Char* from, int64_t count, int64_t& walked) {
  EM_Char* p = from;
  walked = 0;
  while (walked < count && p && !isLineBreak(p)) {
    p = p->Next;
    ++walked;
  }
  return p;
}

bool isWordBreak(const EM_Char* c) {
  const uint32_t d = c->Data;
  return d == ',' || d == ' ' || d == '.' || d == '?' || d == '!';
}

bool breaksAnywhere(int32_t charSet) {
  return charSet == 128 || charSet == 129 || charSet == 134 || charSet == 136;
}

// The extent along the line of the characters from `from` through `through`
// (the list is cut after `through` while it is measured).
int64_t extentAlong(EM_Char* from, EM_Char* through, uint32_t direction) {
  if (!from) return 0;
  EM_Char* after = nullptr;
  if (through) {
    after = through->Next;
    through->Next = nullptr;
  }
  int32_t out[4];
  EM_CalculateCharListSize(from, direction, &out[0], &out[1], &out[2], &out[3]);
  if (through) through->Next = after;
  return int64_t(out[3]) - out[2];
}

// The character `steps` places after `from` (or the last one there is).
EM_Char* advance(EM_Char* from, int64_t steps) {
  while (from && from->Next && steps-- > 0) from = from->Next;
  return from;
}

// Removes `victim` (the character after `before`, or the phrase's first
// character when `before` is null) and releases it.
void removeAfter(EM_Phrase* phrase, EM_Char* before, EM_Char* victim) {
  if (before) before->Next = victim->Next;
  else phrase->FirstChar = victim->Next;
  EM_DeleteChar(victim);
}

uint32_t toSize(int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX)); }

}  // namespace

extern "C" {

int32_t EM_CalculateRowAndColNumber(EM_Phrase* phrase, int32_t* lines, int32_t* lineCount, uint32_t direction) {
  int32_t dummy = 0;
  if (!lineCount) lineCount = &dummy;
  *lineCount = 0;
  if (!phrase || !lines) return EM_OK;
  const bool horizontal = isHorizontal(direction);
  if (!horizontal && !isVertical(direction)) return EM_OK;
  const int64_t L = horizontal ? phrase->Width : phrase->Height;
  const int64_t F = phrase->FontSize;
  if (F == 0) return EM_OK;
  const int last = kLineTableSize - 1;

  int i = 0;
  EM_Char* before = nullptr;  // the character before cur, null at the phrase's start
  EM_Char* cur = phrase->FirstChar;
  for (;;) {
    if (!cur) {
      *lineCount = i;
      return EM_OK;
    }
    if (lines[i] == 0) lines[i] = i == 0 ? static_cast<int32_t>(L / F) : lines[i - 1];
    // Leading line breaks make empty lines.
    while (isLineBreak(cur) && i < last) {
      EM_Char* next = cur->Next;
      const int32_t guess = lines[i];
      removeAfter(phrase, before, cur);
      cur = next;
      lines[i] = 0;
      lines[i + 1] = guess;
      ++i;
    }
    if (!cur) {
      *lineCount = i;
      return EM_OK;
    }
    if (i == last) {
      // The table is full: everything left is its last line.
      lines[i] = static_cast<int32_t>(countOf(cur));
      *lineCount = i + 1;
      return EM_OK;
    }

    // Find how many characters fit. A guess that is known to fit and one
    // that is known not to bound the search, so it always settles.
    int64_t guess = std::max<int32_t>(lines[i], 0);
    int64_t fits = -1, tooLong = INT64_MAX;
    EM_Char* runEnd = nullptr;
    bool byBreak = false;
    for (;;) {
      // Walk `guess` characters from cur.
      int64_t walked = 0;
      byBreak = false;
      EM_Char* p = walkAhead(cur, guess, walked);
      if (!p) {
        // The rest of the text fits the guess: it is the last line.
        lines[i] = static_cast<int32_t>(walked);
        *lineCount = i + 1;
        return EM_OK;
      }
      byBreak = isLineBreak(p);
      runEnd = p;
      const int64_t x = extentAlong(cur, runEnd, direction);
      const bool outside = (static_cast<uint64_t>(x) <= static_cast<uint64_t>(L - F) || x > L);
      // A run that ends at a line break stays the same however far the
      // guess grows: when it fits it is the line.
      if (!outside || (byBreak && x <= L)) break;
      if (x > L) {
        tooLong = std::min(tooLong, guess);
        const int64_t over = x - L;
        guess -= F < over ? static_cast<int64_t>(std::trunc(double(over) / double(F) + 0.999999)) : 1;
      } else {
        fits = std::max(fits, guess);
        const int64_t under = L - x;
        guess += F < under ? static_cast<int64_t>(std::trunc(double(under) / double(F) + 0.999999)) : 1;
      }
      if (guess >= tooLong) guess = tooLong - 1;
      if (guess <= fits) guess = fits + 1;
      if (guess < 0) guess = 0;
      if (guess <= fits || guess >= tooLong) {
        // No untried guess lies between one that fits and one that does
        // not: take the longest that fits.
        guess = std::max<int64_t>(fits, 0);
        p = walkAhead(cur, guess, walked);
        if (!p) {
          lines[i] = static_cast<int32_t>(walked);
          *lineCount = i + 1;
          return EM_OK;
        }
        byBreak = isLineBreak(p);
        runEnd = p;
        break;
      }
    }

    // Accept the line; break after the last blank or punctuation that fits.
    EM_Char* breakAt = nullptr;
    if (!breaksAnywhere(phrase->CharSet)) {
      for (EM_Char* q = cur;; q = q->Next) {
        if (isWordBreak(q) || isLineBreak(q)) breakAt = q;
        if (q == runEnd) break;
      }
    }
    EM_Char* lineLast = cur;
    int64_t walked = 0;
    if (cur != runEnd) {
      for (EM_Char* q = cur->Next; q;) {
        if (isLineBreak(q)) {
          removeAfter(phrase, lineLast, q);
          break;
        }
        ++walked;
        lineLast = q;
        if (q == breakAt || q == runEnd) break;
        q = q->Next;
      }
    }
    // The line that ends the text counts its characters.
    lines[i] = static_cast<int32_t>(lineLast->Next ? walked : walked + 1);

    before = lineLast;
    cur = lineLast->Next;
    if (isLineBreak(cur) && i + 2 <= last) {
      EM_Char* next = cur->Next;
      removeAfter(phrase, before, cur);
      cur = next;
      lines[i + 1] = 0;
      lines[i + 2] = lines[i];
      i += 2;
    } else {
      i += 1;
    }
  }
}

EM_Char* EM_GiveCoordinate2Chars(EM_Char* first, uint32_t direction, int32_t count) {
  qxexport::listsEdited();
  if (!first) return nullptr;
  const uint32_t x = first->LocalX, y = first->LocalY, w = first->Width, h = first->Height;
  EM_Char* lastPlaced = first;
  int32_t j = 0;
  for (EM_Char* c = first; c && j < count; c = c->Next, ++j) {
    if (isHorizontal(direction)) {
      c->LocalX = x + static_cast<uint32_t>(j) * w;
      c->LocalY = y;
    } else if (isVertical(direction)) {
      c->LocalX = x;
      c->LocalY = y + static_cast<uint32_t>(j) * h;
    }
    c->Width = w;
    c->Height = h;
    lastPlaced = c;
  }
  if (count <= 0 || j < count) return first;
  return lastPlaced;
}

EM_Char* EM_GiveCoordinateByWord(EM_Char* first, uint32_t direction, int32_t lastIndex, int32_t length) {
  qxexport::listsEdited();
  if (!first) return nullptr;
  const bool horizontal = isHorizontal(direction);
  EM_Char* cut = advance(first, std::max(lastIndex, 0));
  EM_Char* rest = cut->Next;
  cut->Next = nullptr;

  const double entrySize = horizontal ? first->Width : first->Height;
  double remaining = length;
  int64_t pos = 0;
  for (EM_Char* word = first; word && pos <= lastIndex;) {
    int64_t k = 0;
    EM_Char* q = word;
    EM_Char* beforeBreak = nullptr;
    while (q && !isWordBreak(q)) {
      beforeBreak = q;
      q = q->Next;
      ++k;
    }
    EM_Char* after = q ? q->Next : nullptr;
    const double a = k > 0 ? static_cast<double>(std::max<int64_t>(extentAlong(word, beforeBreak, direction), 0)) : 0;
    const double r = after ? static_cast<double>(std::max<int64_t>(extentAlong(after, nullptr, direction), 0)) : 0;
    const double w = k > 0 ? a * double(k + 1) / double(k) : entrySize;
    double s = w + r > 0 ? std::trunc(static_cast<float>(w + (remaining - r - w) * w / (w + r))) : w;
    if (!std::isfinite(s) || s < 1) s = 1;
    s = std::min(s, 1e9);
    const auto share = static_cast<uint32_t>(s);
    if (horizontal) word->Width = share / static_cast<uint32_t>(k + 1);
    else word->Height = share / static_cast<uint32_t>(k + 1);
    EM_GiveCoordinate2Chars(word, direction, static_cast<int32_t>(k + 1));
    if (after) {
      if (horizontal) {
        after->LocalX = word->LocalX + share;
        after->LocalY = word->LocalY;
      } else {
        after->LocalY = word->LocalY + share;
        after->LocalX = word->LocalX;
      }
      after->Width = word->Width;
      after->Height = word->Height;
    }
    remaining -= s;
    pos += k + 1;
    word = after;
  }
  return rest;
}

int32_t EM_InputCoordinate(EM_Phrase* phrase, uint32_t alignment, uint32_t direction, int32_t options) {
  qxexport::listsEdited();
  if (!phrase || !phrase->FirstChar || phrase->FontSize == 0) return EM_ERR_MISSING;
  const bool horizontal = isHorizontal(direction);
  const int64_t X = phrase->LocalX, Y = phrase->LocalY, W = phrase->Width, H = phrase->Height;
  const int32_t charSet = phrase->CharSet;
  char fontName[sizeof phrase->FontName];
  std::memcpy(fontName, phrase->FontName, sizeof fontName);
  const uint32_t fontStyle = phrase->FontStyle, fontSize = phrase->FontSize;
  const EM_Color fontColor = phrase->FontColor;
  EM_Phrase* successor = phrase->Next;

  std::array<int32_t, kLineTableSize> lines{};
  int32_t n = 0;
  EM_CalculateRowAndColNumber(phrase, lines.data(), &n, direction);
  if (n <= 0) return EM_ERR_MISSING;
  const int32_t last = lines[static_cast<size_t>(n - 1)];
  const bool even = options & 1;

  int32_t status = EM_OK;
  EM_Char* chars = phrase->FirstChar;
  phrase->FirstChar = nullptr;
  EM_Phrase* previous = nullptr;
  for (int32_t i = 0; i < n && chars; ++i) {
    const int32_t entry = lines[static_cast<size_t>(i)];
    if (entry == 0) continue;
    EM_Phrase* line = previous ? EM_NewPhrase() : phrase;
    if (!line) {
      status = EM_ERR_NO_MEMORY;
      continue;
    }
    const int64_t pitch = even ? (horizontal ? H : W) / n : fontSize;
    if (horizontal) {
      line->LocalX = toSize(X);
      line->Width = toSize(W);
      line->Height = toSize(pitch);
      line->LocalY = toSize(Y + pitch * i);
    } else {
      line->LocalY = toSize(Y);
      line->Height = toSize(H);
      line->Width = toSize(pitch);
      line->LocalX = toSize(X + W - pitch * (i + 1));
    }
    line->FontColor = fontColor;
    line->CharSet = charSet;
    line->FontStyle = fontStyle;
    line->FontSize = fontSize;
    std::memcpy(line->FontName, fontName, sizeof fontName);
    line->IndentT = line->IndentL = line->IndentR = 0;

    EM_Char* head = chars;
    head->LocalX = line->LocalX;
    head->LocalY = line->LocalY;
    const int64_t along = horizontal ? W : H;
    if (i == n - 1 && last != 0) {
      int64_t ext = std::min(extentAlong(head, nullptr, direction), along);
      if (ext <= 0) ext = along;  // nothing drawn: the line takes the box
      uint32_t& lineStart = horizontal ? line->LocalX : line->LocalY;
      uint32_t& lineLength = horizontal ? line->Width : line->Height;
      uint32_t& headStart = horizontal ? head->LocalX : head->LocalY;
      if (horizontal) head->Height = toSize(pitch);
      else head->Width = toSize(pitch);
      uint32_t& headSize = horizontal ? head->Width : head->Height;
      headSize = toSize(ext / last);
      const int64_t oldStart = lineStart;
      switch (alignment) {
        case 0:
          lineLength = toSize(ext);
          line->IndentR = static_cast<int32_t>(along - ext);
          break;
        case 1: {
          const int64_t start = oldStart + (along - ext) / 2;
          headStart = lineStart = toSize(start);
          line->IndentL = static_cast<int32_t>(start - oldStart);
          line->IndentR = static_cast<int32_t>(oldStart + along - start - ext);
          lineLength = toSize(ext);
          break;
        }
        case 2:
          headStart = lineStart = toSize(oldStart + lineLength - ext);
          line->IndentL = static_cast<int32_t>(along - ext);
          lineLength = toSize(ext);
          break;
        case 3:
          ext = along;
          headSize = toSize(along / last);
          break;
        default:
          break;
      }
      chars = EM_GiveCoordinateByWord(head, direction, last, static_cast<int32_t>(ext));
    } else {
      if (horizontal) {
        head->Width = toSize(W / entry);
        head->Height = toSize(pitch);
      } else {
        head->Width = toSize(pitch);
        head->Height = toSize(H / entry);
      }
      int64_t ext = extentAlong(head, advance(head, entry), direction);
      if (ext > 0) {
        if (horizontal) {
          head->Width = toSize(ext / entry);
          line->Width = toSize(ext);
        } else {
          head->Height = toSize(ext / entry);
          line->Height = toSize(ext);
        }
      } else {
        ext = 0;
      }
      chars = EM_GiveCoordinateByWord(head, direction, entry, static_cast<int32_t>(ext));
    }
    line->FirstChar = head;
    if (previous) insertAfter(previous, line);
    previous = line;
  }
  // Characters no line took (a line passed over for want of memory) stay
  // with the last line rather than being lost.
  EM_Phrase* lastLine = previous ? previous : phrase;
  if (chars) appendTo(lastLine->FirstChar, chars);
  lastLine->Next = successor;
  return status;
}

}  // extern "C"
