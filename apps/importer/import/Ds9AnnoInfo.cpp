/*
 * Turns the raw values of one old annotation into the fields the viewer database takes. Each
 * setter converts its input and stores it at once, so the setters stand alone except that the font
 * takes its size from AnnoSize as it is at that moment. Text is tried as UTF-8 first and only then
 * read in the 8-bit script chosen by a process-wide flag. Points are appended, never replaced.
 */
#include "apps/importer/import/Ds9AnnoInfo.h"

#include <iconv.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace importer {

namespace {

constexpr double kComponentMax = 65535.0;
// Read when a text is converted, so it must be set before convertAnnoStrData; texts already
// converted do not change.
bool gJapaneseScript = false;

VtColor colourOf(const RGBColor16& c) {
  return VtColor{c.red / kComponentMax, c.green / kComponentMax, c.blue / kComponentMax, 1.0};
}

bool validUtf8(std::span<const std::uint8_t> bytes) {
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    const std::uint8_t b = bytes[i];
    std::size_t extra = 0;
    if (b < 0x80) extra = 0;
    else if (b >= 0xC2 && b <= 0xDF) extra = 1;
    else if ((b & 0xF0) == 0xE0) extra = 2;
    else if (b >= 0xF0 && b <= 0xF4) extra = 3;
    else return false;
    // i is below n here, so the subtraction cannot wrap. A text ending in E3 81 fails: two more
    // bytes are due and one is left.
    if (extra > n - 1 - i) return false;
    for (std::size_t k = 1; k <= extra; ++k)
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

std::string convertFrom(const char* encoding, std::span<const std::uint8_t> bytes) {
  iconv_t cd = ::iconv_open("UTF-8", encoding);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // A replaced byte grows from one to three, which four per input byte leaves room for.
  std::string out(bytes.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
  std::size_t inLeft = bytes.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  // iconv moves both pointers past what it converted before it stopped, so after a bad byte, or a
  // character cut off at the end, the loop writes the mark, skips one byte and resumes there.
  while (inLeft > 0) {
    if (::iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL) break;
    // A byte the script does not know stands as U+FFFD.
    if (outLeft < 3) break;
    std::memcpy(to, "\xEF\xBF\xBD", 3);
    to += 3;
    outLeft -= 3;
    ++in;
    --inLeft;
  }
  ::iconv_close(cd);
  out.resize(static_cast<std::size_t>(to - out.data()));
  return out;
}

// Rounded as the old program did: plus one half, cut toward zero to 16 bits.
std::int32_t roundHalf(std::int16_t v) { return static_cast<std::int16_t>(static_cast<std::int32_t>(v + 0.5)); }

}  // namespace

std::string FontFamilyForNumber(std::int16_t number) {
  static const std::map<std::int16_t, const char*> kFamilies = {
      {0, "Sans"},       {1, "Sans"},       {2, "Serif"},      {3, "Sans"},      {4, "Monospace"},
      {14, "Noto Sans CJK JP"}, {16, "Serif"}, {20, "Serif"},  {21, "Sans"},     {22, "Monospace"},
      {23, "Symbol"},    {1024, "Noto Sans CJK JP"},
  };
  const auto it = kFamilies.find(number);
  return it == kFamilies.end() ? kDefaultFontFamily : it->second;
}

void SetOldTextScriptJapanese(bool japanese) { gJapaneseScript = japanese; }

void Ds9AnnoInfo::setAnnoFrame(const QDRect32& r) {
  const double width = std::abs(static_cast<double>(r.right) - r.left);
  // Taken in double, since the difference of two 32-bit edges may not fit in 32 bits.
  const double height = std::abs(static_cast<double>(r.bottom) - r.top);
  AnnoFrame = VtRect{static_cast<double>(static_cast<float>(r.left)),
                     static_cast<double>(static_cast<float>(r.top - height)), width, height};
}

void Ds9AnnoInfo::setAnnoColor(const RGBColor16& c) { AnnoColor = colourOf(c); }
void Ds9AnnoInfo::setTextColor(const RGBColor16& c) { TextColor = colourOf(c); }

void Ds9AnnoInfo::setTextFont(std::int16_t number) {
  // Read as unsigned, so only 0 falls back to kSystemFontSize.
  const auto size = static_cast<std::uint16_t>(AnnoSize);
  TextFont = VtFont{FontFamilyForNumber(number), size > 0 ? static_cast<double>(size) : kSystemFontSize};
}

void Ds9AnnoInfo::setAnnoLineData(const QDRect32& r) {
  // Stored without a flip, unlike the points of convertAnnoLineData.
  AnnoLineData.push_back(VtPoint{static_cast<float>(r.left), static_cast<float>(r.top)});
  AnnoLineData.push_back(VtPoint{static_cast<float>(r.right), static_cast<float>(r.bottom)});
}

void Ds9AnnoInfo::convertAnnoLineData(std::span<const std::uint8_t> block, std::uint32_t height) {
  const std::size_t points = block.size() / 4;
  for (std::size_t i = 0; i < points; ++i) {
    std::int16_t pair[2];
    // Copied out because the block need not be aligned for 16-bit reads; the bytes are taken in
    // the machine's own order.
    std::memcpy(pair, block.data() + i * 4, sizeof pair);
    // The cut toward zero moves negatives up by one: -3 becomes -2.5, then -2, while 3 stays 3.
    const std::int32_t v = roundHalf(pair[0]);
    const std::int32_t h = roundHalf(pair[1]);
    // With height 800, the pair (100, 50) becomes x 50, y 700. The 64-bit step lets a point beyond
    // the height go negative instead of wrapping.
    AnnoLineData.push_back(VtPoint{static_cast<float>(h), static_cast<float>(static_cast<std::int64_t>(height) - v)});
  }
}

void Ds9AnnoInfo::convertAnnoStrData(std::span<const std::uint8_t> block) {
  // An empty block passes as UTF-8 and so clears the text.
  if (validUtf8(block)) {
    AnnoStrData.assign(reinterpret_cast<const char*>(block.data()), block.size());
    return;
  }
  std::string text = convertFrom(gJapaneseScript ? "SHIFT_JIS" : "MACINTOSH", block);
  // When the conversion yields nothing, as when iconv lacks the encoding, the earlier text stays.
  if (!text.empty() || block.empty()) AnnoStrData = text;
}

}  // namespace importer
