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
  const double whole = measure(text);
  if (width >= whole) return text;
  const std::vector<std::string> pieces = graphemes(text);
  const long length = static_cast<long>(pieces.size());
  const long start = mode == DsTruncateTail ? length - 1 : mode == DsTruncateHead ? 0 : length / 2;
  // Step j (from 1) replaces j pieces by "..." from position n(j): the gap
  // grows one piece a step, in the middle mode alternately to the right and
  // to the left.
  const auto at = [&](long j) {
    if (mode == DsTruncateTail) return start - (j - 1);
    if (mode == DsTruncateHead) return start;
    return start - j / 2;
  };
  // The steps run out before step j is tried: no room left in front of the
  // gap, or the gap would pass the end after it.
  const auto outOfSteps = [&](long j) {
    if (mode != DsTruncateHead && at(j) < 2) return true;
    return (j + 1) + at(j + 1) > length;
  };
  // The last step that may be tried.
  long last = 0;
  while (last < length && !outOfSteps(last + 1)) ++last;
  if (last == 0) return std::string(kEllipsis);
  const auto candidate = [&](long j) {
    return replaced(pieces, static_cast<std::size_t>(at(j)), static_cast<std::size_t>(j));
  };
  // A measurer answering NaN never "fits".
  const auto fits = [&](long j) { return measure(candidate(j)) <= width; };
  // Each step draws one piece less, so the first step that fits is found by
  // halving instead of measuring every step (a name of thousands of
  // characters is cut in a few measures).
  long lo = 1, hi = last;
  if (!fits(hi)) return std::string(kEllipsis);
  while (lo < hi) {
    const long mid = lo + (hi - lo) / 2;
    if (fits(mid)) hi = mid;
    else lo = mid + 1;
  }
  return candidate(lo);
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
