// Display text of an Exif record: one "label = value" line per listed tag.
#include "libs/zelcore/QxExif.h"
#include "libs/zelcore/QxStatus.h"
#include "libs/zelcore/exif/ExifTags.h"
#include "libs/zelcore/exif/StringList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace zel::exif;

namespace {

// Tags whose values are never shown, not even as a line.
bool neverShown(uint32_t tag) {
  // The cases are decimal: 37500 is 0x927C, the maker note, and 41995 is 0xA40B. The test runs
  // before the table lookup, so these tags stay hidden even when their flags are set.
  switch (tag) {
    case 37500: case 37510: case 34665: case 34853: case 40965: case 50341:
    case 34856: case 41995: case 41730: case 41495: case 41484: case 34855:
      return true;
    default:
      return false;
  }
}

// The magnitude as whole part, point and four decimals, both truncated, in
// single precision. A zero denominator reads "0/0".
std::string magnitudeText(float value) {
  // Expects a value of zero or more; signedRationalText strips the sign first. For 2/3 the whole
  // part is 0 and the scaled fraction about 6666.67, so the text is "0.6666", not "0.6667".
  const double whole = std::floor(double{value});
  const float fraction = value - static_cast<float>(whole);
  auto decimals = static_cast<int>(fraction * 10000.0f);
  // A fraction just below 1 can round up to 10000 in the single-precision product, which would
  // print five decimals.
  if (decimals > 9999) decimals = 9999;
  char text[64];
  std::snprintf(text, sizeof text, "%.0f.%04d", whole, decimals);
  return text;
}

std::string rationalText(const QX_EXIF_RATIONAL& r) {
  if (r.denominator == 0) return "0/0";
  return magnitudeText(static_cast<float>(r.numerator) / static_cast<float>(r.denominator));
}

std::string signedRationalText(const QX_EXIF_SRATIONAL& r) {
  if (r.denominator == 0) return "0/0";
  const float value = static_cast<float>(r.numerator) / static_cast<float>(r.denominator);
  // Floor rounds towards minus infinity, so -0.5 passed directly would split into -1 and 0.5.
  // Negating first gives "-0.5000".
  return value < 0 ? "-" + magnitudeText(-value) : magnitudeText(value);
}

// A counted string of the record, never read past its field's `capacity`.
std::string counted(const unsigned char* s, std::size_t capacity) {
  // The first byte is the length and the characters follow it. A length byte larger than the field
  // is cut to the capacity.
  return std::string(reinterpret_cast<const char*>(s + 1), std::min<std::size_t>(s[0], capacity));
}

std::string word(uint16_t value, std::initializer_list<std::pair<uint16_t, const char*>> words, const char* other) {
  for (const auto& [v, w] : words)
    if (v == value) return w;
  return other;
}

std::string components(const uint8_t* bytes) {
  static const char* const names[] = {"", "Y", "Cb", "Cr", "R", "G", "B"};
  std::string text;
  // Codes outside 1 to 6 add nothing, so the bytes 1, 2, 3, 0 read "YCbCr".
  for (int i = 0; i < 4; ++i)
    if (bytes[i] >= 1 && bytes[i] <= 6) text += names[bytes[i]];
  return text;
}

std::string valueText(const QX_EXIF_INFO* info, const TagInfo& t) {
  // Tags that need their own wording are settled here by number; the rest fall through to the
  // switch on form, where Contrast, for example, prints as a plain number.
  switch (t.tag) {
    case 0x8824: case 0x9290: case 0x9291: case 0x9292: case 0xA20B:
      // An empty value does not suppress the line: the caller has already written the label and "
      // = ".
      return {};
    case 0x9000:
      return std::string(reinterpret_cast<const char*>(info->ExifVersion + 1), 4);
    case 0x9003:
    case 0x9004:
      // One capacity serves both date fields, so DateTimeOriginal and DateTimeDigitized must keep
      // the same size.
      return counted(&fieldOf<unsigned char>(info, t), sizeof info->DateTimeOriginal - 1);
    case 0x9101:
      return components(info->ComponentsConfiguration);
    case 0x9207:
      return word(info->MeteringMode,
                  {{1, "Average"}, {2, "CenterWeightedAverage"}, {3, "Spot"}, {4, "MultiSpot"}, {5, "Pattern"},
                   {6, "Partial"}},
                  "Unknown");
    case 0x9214: {
      std::string text;
      // The stored count may exceed the four slots, so both limits apply. A count of 2 with 10 and
      // 20 reads "10,20".
      for (uint16_t i = 0; i < info->SubjectArea.count && i < 4; ++i) {
        if (i) text += ',';
        text += std::to_string(info->SubjectArea.values[i]);
      }
      return text;
    }
    case 0xA000:
      // Compares the four characters after the length byte, which is not consulted because it is
      // left at 0.
      return std::memcmp(info->FlashpixVersion + 1, "0100", 4) == 0 ? "Flashpix Format Version 1.0" : "Unknown";
    case 0xA001:
      return word(info->ColorSpace, {{1, "RGB"}, {65535, "uncalibrated"}}, "unknown");
    case 0xA004:
      return counted(info->RelatedSoundFile, sizeof info->RelatedSoundFile - 1);
    case 0xA210:
      return word(info->FocalPlaneResolutionUnit, {{2, "inch"}}, "UNKNOWN");
    case 0xA214:
      return std::to_string(info->SubjectLocation[0]) + "," + std::to_string(info->SubjectLocation[1]);
    case 0xA300:
      return word(info->FileSource, {{3, "DSC"}}, "UNKNOWN");
    case 0xA301:
      return word(info->SceneType, {{1, "A directly photographed image"}}, "UNKNOWN");
    case 0xA402:
      return word(info->ExposureMode, {{0, "Auto exposure"}, {1, "Manual exposure"}, {2, "Auto bracket"}}, "unknown");
    case 0xA403:
      return word(info->WhiteBalance, {{0, "Auto white balance"}, {1, "Manual white balance"}}, "unknown");
    case 0xA406:
      return word(info->SceneCaptureType, {{0, "Standard"}, {1, "Landscape"}, {2, "Portrait"}, {3, "Night scene"}},
                  "unknown");
    case 0xA407:
      return word(info->GainControl,
                  {{0, "None"}, {1, "Low gain up"}, {2, "High gain up"}, {3, "Low gain down"}, {4, "High gain down"}},
                  "unknown");
    case 0xA40C:
      return word(info->SubjectDistanceRange, {{1, "Macro"}, {2, "Close view"}, {3, "Distant view"}}, "unknown");
    case 0xA420:
      return counted(info->ImageUniqueID, sizeof info->ImageUniqueID - 1);
    default:
      break;
  }
  switch (t.form) {
    case Form::Rational:
      return rationalText(fieldOf<QX_EXIF_RATIONAL>(info, t));
    case Form::SRational:
      return signedRationalText(fieldOf<QX_EXIF_SRATIONAL>(info, t));
    case Form::Short:
      return std::to_string(fieldOf<uint16_t>(info, t));
    case Form::Dimension:
      return std::to_string(fieldOf<uint32_t>(info, t));
    default:
      return {};  // the record holds no text for it (InteroperabilityIFD)
  }
}

}  // namespace

// On success the caller receives a malloc block. The text carries no terminating zero, so `length`
// is what tells its end; on an error neither output is written.
QX_API int16_t qxGetExifInfoStr(QX_EXIF_INFO* info, int16_t listID, uint32_t* tags, uint16_t count,
                                           char** text, int32_t* length) {
  if (!info || (!tags && count) || !text || !length) return QX_FILE_ERR_NULL_ARG;
  const StringList labels(listID);
  std::string out;
  for (uint16_t i = 0; i < count; ++i) {
    const uint32_t tag = tags[i];
    if (neverShown(tag)) continue;
    const TagInfo* t = findTag(tag);
    // Unknown tags and tags whose presence flag is clear produce no line at all.
    if (!t || t->tag == 0xA005 || !flagOf(info, *t)) continue;
    // Labels go by position in `tags`, not by tag number: the tag at index 0 takes string 1. A
    // repeated tag reuses the label of its first occurrence, and the search must end because
    // tags[i] itself matches.
    uint16_t first = 0;
    while (tags[first] != tag) ++first;
    out += labels.at(first + 1);
    out += " = ";
    out += valueText(info, *t);
    if (i + 1 < count) out += '\r';
  }
  // Keeps both the padded allocation size and the 32-bit length within range.
  if (out.size() > INT32_MAX - 128) return QX_FMT_ERR_NO_MEMORY;
  auto* block = static_cast<char*>(std::malloc(out.size() + 128));
  if (!block) return QX_FMT_ERR_NO_MEMORY;
  std::memcpy(block, out.data(), out.size());
  *text = block;
  *length = static_cast<int32_t>(out.size());
  return QX_OK;
}
