#include "libs/texttruncation/DsTextTruncation.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>
#include <vector>

namespace {

constexpr std::string_view kEllipsis = "...";

// The text split into grapheme clusters (each a UTF-8 piece). Without the
// break iterator (never expected) each code point is its own piece.
std::vector<std::string> graphemes(const std::string& text) {
  const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
  std::vector<std::string> pieces;
  // Made once per thread: cells are shortened on every redraw.
  thread_local std::unique_ptr<icu::BreakIterator> it = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    return U_FAILURE(status) ? nullptr : std::move(made);
  }();
  auto piece = [&](int32_t from, int32_t to) {
    std::string s;
    u.tempSubStringBetween(from, to).toUTF8String(s);
    pieces.push_back(std::move(s));
  };
  if (!it) {
    for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) piece(i, u.moveIndex32(i, 1));
    return pieces;
  }
  it->setText(u);
  int32_t start = it->first();
  for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) piece(start, end);
  return pieces;
}

// The text with `count` pieces from `from` replaced by "...".
std::string replaced(const std::vector<std::string>& pieces, std::size_t from, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i == from) out += kEllipsis;
    if (i < from || i >= from + count) out += pieces[i];
  }
  if (from >= pieces.size()) out += kEllipsis;
  return out;
}

}  // namespace

std::string DsTruncateText(const std::string& text, const DsTextMeasurer& measure, double width, int mode) {
  double measured = measure(text);
  if (width >= measured) return text;
  const std::vector<std::string> pieces = graphemes(text);
  const long length = static_cast<long>(pieces.size());
  long n = mode == DsTruncateTail ? length - 1 : mode == DsTruncateHead ? 0 : length / 2;
  long k = 1;
  std::string candidate = text;
  // A measurer answering NaN never "fits": the count bound below still ends the loop.
  while (!(measured <= width)) {
    if (mode != DsTruncateHead && n < 2) return std::string(kEllipsis);
    candidate = replaced(pieces, static_cast<std::size_t>(n), static_cast<std::size_t>(k));
    measured = measure(candidate);
    ++k;
    if (mode == DsTruncateTail) --n;
    else if (mode != DsTruncateHead && k % 2 == 0) --n;
    if (k + n > length) return std::string(kEllipsis);
  }
  return candidate;
}

std::string DsTStringByTruncatingStringWithAttributesForWidth(const std::string& text, const DsTextMeasurer& measure,
                                                              double width, int mode) {
  return DsTruncateText(text, measure, width, mode);
}

std::string cellStringByTruncatingStringWithAttributesForWidth(const std::string& text, const DsTextMeasurer& measure,
                                                               double width, int mode) {
  return DsTruncateText(text, measure, width, mode);
}

std::string stringByTruncatingStringWithAttributesForWidth(const std::string& text, const DsTextMeasurer& measure,
                                                           double width, int mode) {
  return DsTruncateText(text, measure, width, mode);
}

std::string stringByTruncatingString(const std::string& text, double rectX, double visibleWidth,
                                     const DsTextMeasurer& measure, int truncateMode) {
  return DsTruncateText(text, [&](std::string_view t) { return rectX + measure(t); }, visibleWidth, truncateMode);
}
