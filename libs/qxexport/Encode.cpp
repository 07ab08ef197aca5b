// Character codes: encoding phrases for the writers, widening half-width
// letters, and character runs as byte and UTF-16 strings.
#include "libs/qxexport/Codepages.h"
#include "libs/qxexport/Lists.h"
#include "libs/qxexport/qxExport.h"

using namespace qxexport;

namespace {

bool inRange(uint32_t v, uint32_t lo, uint32_t hi) { return v >= lo && v <= hi; }

}  // namespace

extern "C" {

void EM_SwitchCodeHint(int32_t charSet, int32_t* encoding) {
  if (encoding) *encoding = textEncodingOf(charSet);
}

uint32_t EM_UCS_UTF8(uint32_t ucs) {
  if (ucs < 0x80) return ucs;
  if (ucs < 0x800) return 0xC080 | ((ucs << 2) & 0x1F00) | (ucs & 0x3F);
  // Surrogates and values past U+10FFFF have no UTF-8 form: two blanks.
  if (!isScalarValue(ucs)) return 0x2020;
  if (ucs < 0x10000)
    return 0xE08080 | ((ucs << 4) & 0x0F0000) | ((ucs << 2) & 0x3F00) | (ucs & 0x3F);
  return 0xF0808080u | ((ucs << 6) & 0x07000000) | ((ucs << 4) & 0x3F0000) | ((ucs << 2) & 0x3F00) |
         (ucs & 0x3F);
}

int32_t EM_Encode1(EM_Phrase* phrase, int32_t target) {
  if (!phrase || !phrase->FirstChar) return EM_OK;
  // Target 0 keeps every phrase in its own character set; only the Unicode
  // targets convert.
  if (target != 255 && target != 256) return EM_OK;
  const int32_t cs = phrase->CharSet;
  if (cs > 255 && target == 256) return EM_OK;  // already Unicode values

  for (EM_Char* c = phrase->FirstChar; c; c = c->Next) {
    uint32_t ucs = 0;
    if (cs < 255) ucs = unicodeFromNative(c->Data, cs);  // Western codes are Windows-1252
    else if (cs == 255) ucs = unicodeFromPackedUtf8(c->Data);
    else ucs = isScalarValue(c->Data) ? c->Data : 0;
    // A code that cannot be converted becomes 0: never an invalid sequence.
    c->Data = target == 255 ? (ucs ? EM_UCS_UTF8(ucs) : 0) : ucs;
  }
  phrase->CharSet = target == 256 ? codePageOf(cs) : target;
  return EM_OK;
}

int32_t EM_Encode(EM_Layout* page, int32_t target) {
  if (!page) return EM_OK;
  int32_t status = EM_OK;
  forEachPhraseList(page, [&](EM_Phrase*& first, uint32_t) {
    for (EM_Phrase* p = first; p; p = p->Next) {
      const int32_t r = EM_Encode1(p, target);
      if (r != EM_OK && status == EM_OK) status = r;
    }
  });
  return status;
}

uint32_t EM_HalfWidthChar2Full(uint32_t code, int32_t cs) {
  if (code > 254) return code;
  const bool digit = inRange(code, '0', '9');
  const bool upper = inRange(code, 'A', 'Z');
  const bool lower = inRange(code, 'a', 'z');
  if (!digit && !upper && !lower) return code;
  switch (cs) {
    case 255:
      return EM_UCS_UTF8(code + 0xFEE0);
    case 128:
      return code + (lower ? 0x8220 : 0x821F);
    case 129:
    case 134:
      return code + 0xA380;
    case 136:
      return code + (digit ? 0xA27F : upper ? 0xA28E : 0xA288);
    case 256:
    case 932:
    case 936:
    case 949:
    case 950:
      return code + 0xFEE0;
    default:
      return code;
  }
}

// The buffer must hold limit + 4 bytes: a character that starts below the
// limit is written whole, then the terminator.
int32_t EM_CharListToString(EM_Char* first, char* buffer, int32_t limit, int32_t* width,
                            int32_t* height) {
  if (width) *width = 0;
  if (height) *height = 0;
  if (!first || !buffer) return 0;
  int32_t n = 0;
  int64_t start = 0;
  int64_t right = 0;
  uint32_t tallest = 0;
  for (EM_Char* c = first; c && n < limit; c = c->Next) {
    if (c->Data == 10 || c->Data == 0xFF0D) {
      buffer[n++] = ' ';
    } else {
      for (char byte : codeBytes(c->Data)) buffer[n++] = byte;
    }
    if (n > 0) right = int64_t(c->LocalX) + c->Width;
    else start = c->LocalX;
    if (c->Height > tallest) tallest = c->Height;
  }
  if (height) *height = static_cast<int32_t>(tallest);
  if (n == 0) {
    buffer[0] = 0;
    return 1;
  }
  if (width) *width = static_cast<int32_t>(right - start);
  if (buffer[n - 1] != 0) buffer[n++] = 0;
  return n;
}

// Values above U+FFFF take two units (a surrogate pair). The buffer must hold
// limit + 1 units.
int32_t EM_CharListToStringW(EM_Char* first, uint16_t* buffer, int32_t limit, int32_t* width,
                             int32_t* height) {
  if (width) *width = 0;
  if (height) *height = 0;
  if (!first || !buffer) return 0;
  int32_t n = 0;
  int64_t right = 0;
  uint32_t tallest = 0;
  for (EM_Char* c = first; c && n < limit; c = c->Next) {
    const uint32_t code = c->Data == 10 ? 0x20 : c->Data;
    if (code > 0xFFFF && isScalarValue(code)) {
      if (n + 2 > limit) break;
      const uint32_t v = code - 0x10000;
      buffer[n++] = static_cast<uint16_t>(0xD800 | (v >> 10));
      buffer[n++] = static_cast<uint16_t>(0xDC00 | (v & 0x3FF));
    } else {
      buffer[n++] = static_cast<uint16_t>(code & 0xFFFF);
    }
    right = int64_t(c->LocalX) + c->Width;
    if (c->Height > tallest) tallest = c->Height;
  }
  if (width) *width = static_cast<int32_t>(right);
  if (height) *height = static_cast<int32_t>(tallest);
  if (n == 0 || buffer[n - 1] != 0) buffer[n++] = 0;
  return n;
}

int32_t EM_IndexCodepage(void) {
  // One code page is registered and nothing adds more.
  return EM_ERR_NO_CODEPAGE;
}

int32_t EM_ToUCS(void) { return EM_OK; }
int32_t EM_UCSTo(void) { return EM_OK; }

int32_t EM_SplitBeforeIndexFont(EM_Layout* page, int32_t mode) {
  if (!page) return EM_OK;
  int32_t status = EM_OK;
  forEachPhraseList(page, [&](EM_Phrase*& first, uint32_t dir) {
    status = EM_SplitBeforeIndexFont1(first, dir, mode);
  });
  return status;
}

}  // extern "C"
