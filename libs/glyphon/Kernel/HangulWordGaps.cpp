#include "libs/glyphon/Kernel/HangulWordGaps.h"

#include <algorithm>

namespace glyphon::kernel {

namespace {

// A character at least this share of the line's median ink width is a
// syllable (or a hanja) standing on a full advance; a narrower one (a full
// stop, a comma, a Latin letter) is measured by its ink.
constexpr double kSyllableShareOfMedianWidth = 0.6;
// The line's syllable advance is taken low in the distances between
// neighbouring syllables' centres, below the word gaps that widen some.
constexpr int kAdvancePercentile = 30;
// Fewer syllables beside each other give no advance to trust: the page's
// pitch stands for it where it fits the line's syllables (an advance is a
// little wider than a syllable's ink, never half as wide again).
constexpr size_t kLeastSyllablePairs = 4;
constexpr double kLeastAdvanceOfWidth = 0.9, kMostAdvanceOfWidth = 1.6;
// Beyond the advance, a word gap leaves about a third of it free; the two
// syllables of one word stand within a tenth of it, either way.
constexpr double kWordGapShareOfAdvance = 0.14;
// Beside a narrow character the ink gap is measured: within a word (a
// comma after its syllable, the letters of a Latin word) it stays below a
// quarter of the advance, a word gap with the bearings beside it is over a
// third. A syllable's ink need not be centred on its advance (서 leans
// left), so no advance is put about it there.
constexpr double kInkWordGapShareOfAdvance = 0.28;

bool counted(const OCR_CHAR* previous, const OCR_CHAR* current)
{
    return previous->nType != OCR_CHAR_TYPE_BLANK && current->nType != OCR_CHAR_TYPE_BLANK && current->lpCpnt;
}

int width(const OCR_CHAR* c) { return c->coord.right - c->coord.left + 1; }
int twiceCentre(const OCR_CHAR* c) { return c->coord.left + c->coord.right; }

} // namespace

std::vector<bool> hangulWordGaps(const OCR_LINE& line, int pagePitch)
{
    std::vector<const OCR_CHAR*> chars;
    for (const OCR_CHAR* c = line.lpChar; c; c = c->lpNext)
        chars.push_back(c);
    std::vector<int> widths;
    for (const OCR_CHAR* c : chars)
        if (c->nType != OCR_CHAR_TYPE_BLANK)
            widths.push_back(width(c));
    if (widths.empty())
        return {};
    std::nth_element(widths.begin(), widths.begin() + static_cast<long>(widths.size() / 2), widths.end());
    const int medianWidth = widths[widths.size() / 2];
    const double syllableWidth = kSyllableShareOfMedianWidth * medianWidth;
    const auto syllable = [&](const OCR_CHAR* c) { return width(c) >= syllableWidth; };

    // Twice the centre distances, to stay in whole pixels.
    std::vector<int> distances;
    for (size_t i = 1; i < chars.size(); ++i)
        if (counted(chars[i - 1], chars[i]) && syllable(chars[i - 1]) && syllable(chars[i]))
            distances.push_back(twiceCentre(chars[i]) - twiceCentre(chars[i - 1]));
    int twiceAdvance = 0;
    if (distances.size() >= kLeastSyllablePairs) {
        const auto at = distances.begin() + static_cast<long>(distances.size() * kAdvancePercentile / 100);
        std::nth_element(distances.begin(), at, distances.end());
        twiceAdvance = *at;
    } else if (pagePitch >= kLeastAdvanceOfWidth * medianWidth && pagePitch <= kMostAdvanceOfWidth * medianWidth) {
        twiceAdvance = 2 * pagePitch;
    }
    if (twiceAdvance <= 0)
        return {};

    std::vector<bool> gaps(chars.size(), false);
    for (size_t i = 1; i < chars.size(); ++i) {
        const OCR_CHAR* a = chars[i - 1];
        const OCR_CHAR* b = chars[i];
        if (!counted(a, b))
            continue;
        if (syllable(a) && syllable(b))
            gaps[i] = twiceCentre(b) - twiceCentre(a) - twiceAdvance > kWordGapShareOfAdvance * twiceAdvance;
        else
            gaps[i] = 2 * (b->coord.left - a->coord.right - 1) > kInkWordGapShareOfAdvance * twiceAdvance;
    }
    return gaps;
}

} // namespace glyphon::kernel
