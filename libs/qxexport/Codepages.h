// Character sets of the export records and conversion of their codes.
//
// A `CharSet` below 255 tags native codes of a Windows code page (a two-byte
// code is the number lead * 256 + trail); 255 tags packed UTF-8 (the bytes of
// the sequence, most significant first); 256 and above tag Unicode values.
#pragma once

#include <cstdint>
#include <string>

struct EM_Char;

namespace qxexport {

// The host text-encoding number of a character set or code page (the
// numbering EM_SwitchCodeHint reports), -1 for Unicode without a script, -2
// when there is none.
int32_t textEncodingOf(int32_t charSet);

// The iconv name of the code page whose codes a native `CharSet` (below 255)
// holds, or nullptr when the set has none.
const char* iconvNameOf(int32_t charSet);

// The Windows code page a character set belongs to (0 -> 1252, 128 -> 932, ...),
// 256 when there is none. Unicode sets (932, 1250, ...) map to themselves.
int32_t codePageOf(int32_t charSet);

bool isCjkCharSet(int32_t charSet);

// Bytes of a code, most significant non-zero byte first (at most four).
std::string codeBytes(uint32_t code);

// The Unicode value of a native code of `charSet`, or 0 when it cannot be
// converted. ASCII codes pass unchanged through every set.
uint32_t unicodeFromNative(uint32_t code, int32_t charSet);

// The Unicode value of a packed UTF-8 code, or 0 when the bytes are not one
// valid UTF-8 sequence.
uint32_t unicodeFromPackedUtf8(uint32_t packed);

// The Unicode value of a character code whatever its set: native, packed
// UTF-8 (255) or Unicode (256 and above). 0 when it cannot be converted.
uint32_t toUnicode(uint32_t code, int32_t charSet);

// True for a Unicode scalar value (not a surrogate, at most U+10FFFF).
bool isScalarValue(uint32_t ucs);

// Appends the UTF-8 bytes of `ucs`; values that are not scalar values append
// U+FFFD, so the result is always valid UTF-8.
void appendUtf8(std::string& out, uint32_t ucs);

// Decodes `bytes` from the code page of `charSet` (255: UTF-8) into Unicode
// values; undecodable bytes become U+FFFD.
std::u32string decode(const std::string& bytes, int32_t charSet);

}  // namespace qxexport

struct EM_Document;

namespace qxexport {

// The native character set (0, 238, 161, 162, 128, 134, 129 or 136) a file
// in one code page is written in for `doc`: the one whose code page is home
// to the most characters beyond ASCII; 0 (Windows-1252) when there are none.
int32_t fileCharSet(const EM_Document* doc);

// The native character set a code-page file of `doc` is read in: that of
// the language most of its text is in (each line counted for the page of
// its own set when that page holds all of it, else for the first page that
// does); 0 (Windows-1252) when no line needs more than ASCII.
int32_t languageCharSet(const EM_Document* doc);

// The native code of a Unicode value in the code page of a native set, 0
// when the page lacks it.
uint32_t nativeCodeOf(uint32_t ucs, int32_t charSet);

// What a code-page file writes for a character its page lacks.
constexpr uint32_t kStandIn = '?';

// The Windows code page number of such a native set (0 -> 1252, 128 -> 932).
int32_t windowsCodePageOf(int32_t charSet);

// Converts every phrase of `doc` to native codes of `charSet`, whatever set
// each was in; a character that set cannot hold becomes `replacement`.
void encodeDocumentTo(EM_Document* doc, int32_t charSet, uint32_t replacement);

// Encodes a document for a file: 255 UTF-8 and 256 UTF-16 as EM_Encode
// does; any other value means one code page for the whole file, chosen by
// languageCharSet, with a stand-in for what it cannot hold.
int32_t encodeForFile(EM_Document* doc, int32_t target);

}  // namespace qxexport
