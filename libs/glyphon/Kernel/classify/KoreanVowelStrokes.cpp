// Korean vowels told apart by their short strokes.
#include "libs/glyphon/Kernel/classify/KoreanVowelStrokes.h"

#include "libs/glyphon/Kernel/classify/KoreanJamo.h"
#include "libs/glyphon/Kernel/classify/KoreanNeural.h"
#include "libs/glyphon/Kernel/classify/CharacterInk.h"
#include "libs/glyphon/Kernel/features/CharImage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using glyphon::classify::decodeAtPageSize;
using glyphon::classify::InkImage;

enum : int { kA = 313, kEo = 317, kO = 321, kYo = 325, kEu = 331, kI = 333 };

// Layouts of the component table whose vowel stands beside the initial:
// without a final (가) and with one under both (각).
constexpr int kBesideLayout = 1;
constexpr int kBesideOverFinalLayout = 4;
// ... and those whose vowel stands under it: without a final (고) and with
// one under the vowel (공).
constexpr int kUnderLayout = 2;
constexpr int kUnderOverFinalLayout = 5;

// A syllable image lower than this many pixels is left alone: the stem and
// its stroke are no longer apart.
constexpr int kSmallestHeight = 12;

// The short stroke of ㅏ or ㅓ reaches this share of the syllable's height
// or more from its stem, and no more than the longest share: on the faces the
// Korean measures are chosen on, at 300 and 200 dpi, ㅏ's right stroke came
// to 0.10 to 0.2 of the height and ㅓ's left one to 0.13 to 0.3, while ㅣ
// showed none (a pixel or two of serif: under 0.04) or, on its left, the
// bar of ㄴ or ㅈ's foot running into the stem (0.46 and more).
constexpr double kShortestStroke = 0.08;
constexpr double kLongestStroke = 0.36;

struct Measure {
    int right = 0;     // the stroke right of the stem, in columns
    int left = 0;      // the stroke left of the stem, in columns
    int height = 0;    // the image's height
};

// The stroke beside the stem on one side: columns from `start` stepping by
// `step` that hold a short black run inside rows a..b, the run's middle
// staying on the row it started on (a horizontal stroke, not the slanting
// leg of ㅈ or ㅅ reaching the stem). A stroke whose end does not stand
// free is no vowel's: the bar of ㄴ or ㅌ touching the stem of ㅣ (니, 팅)
// ends in the consonant's own stem or turns up into it; kJoined then.
constexpr int kJoined = -1;
// How far (rows) a stroke's middle may wander from column to column, and how
// many rows either side of it the column past its end must leave white.
constexpr double kDrift = 1.5;
constexpr double kFreeEnd = 2;

int strokeBeside(const InkImage& image, int start, int step, int a, int b, int thickest)
{
    int length = 0;
    double row = -1;
    for (int x = start; x >= 0 && x < image.width(); x += step) {
        double best = -1;
        for (int y = a; y <= b;) {
            if (!image.at(x, y)) {
                ++y;
                continue;
            }
            int top = y, bottom = y;
            while (top > 0 && image.at(x, top - 1))
                --top;
            while (bottom + 1 < image.height() && image.at(x, bottom + 1))
                ++bottom;
            y = bottom + 1;
            const double middle = 0.5 * (top + bottom);
            if (bottom - top + 1 > thickest)
                continue;
            if (row < 0 || std::abs(middle - row) < std::abs(best - row))
                best = middle;
        }
        if (best < 0 || (row >= 0 && std::abs(best - row) > kDrift)) {
            // The stroke's end stands free: a corner that turns (the
            // rounded foot of ㄴ) or a stroke it runs into leaves ink there.
            if (row >= 0)
                for (int y = static_cast<int>(row - kFreeEnd); y <= static_cast<int>(row + kFreeEnd + 1); ++y)
                    if (image.at(x, y))
                        return kJoined;
            break;
        }
        if (row < 0)
            row = best;
        ++length;
    }
    return length;
}

bool measure(OCR_PAGE_IMAGE* page, const OCR_CHAR* ch, Measure& m)
{
    const auto im = decodeAtPageSize(page, ch);
    if (!im)
        return false;
    const InkImage image(*im);
    const int w = image.width(), h = image.height();
    if (h < kSmallestHeight || w < kSmallestHeight / 2)
        return false;
    int stemX = -1, stemLength = 0, stemTop = 0;
    for (int x = w / 2; x < w; ++x) {
        int from = 0;
        const int run = image.longestRun(x, from);
        if (run > stemLength) {
            stemLength = run;
            stemX = x;
            stemTop = from;
        }
    }
    if (stemX < 0)
        return false;
    // The stem's columns: its neighbours that run nearly as long.
    const auto stemColumn = [&](int x) {
        int from = 0;
        return x >= 0 && x < w && 10 * image.longestRun(x, from) >= 7 * stemLength;
    };
    int x0 = stemX, x1 = stemX;
    while (stemColumn(x0 - 1))
        --x0;
    while (stemColumn(x1 + 1))
        ++x1;
    const int thickness = x1 - x0 + 1;
    const int a = stemTop + stemLength / 4, b = stemTop + stemLength - 1 - stemLength / 4;
    const int thickest = std::max(2 * thickness + 1, stemLength / 4);
    m.height = h;
    m.right = strokeBeside(image, x1 + 1, 1, a, b, thickest);
    m.left = strokeBeside(image, x0 - 1, -1, a, b, thickest);
    return true;
}

// The stems standing on the bar of a vowel under the initial (ㅗ one, ㅛ
// two): the widest black run of the image's rows is taken for the bar, and
// the rows just above it are crossed over the bar's middle. Answers, for each
// of the `rows` rows above the bar, nearest first, the middles of the runs
// crossed as shares of the bar's length from its left end; an empty list
// when no bar is found.
using Crossings = std::vector<std::vector<double>>;

Crossings stemsOnBar(OCR_PAGE_IMAGE* page, const OCR_CHAR* ch, size_t rows)
{
    Crossings crossings;
    const auto im = decodeAtPageSize(page, ch);
    if (!im)
        return crossings;
    const InkImage image(*im);
    const int w = image.width(), h = image.height();
    if (h < kSmallestHeight || w < kSmallestHeight)
        return crossings;
    int barRow = -1, barFrom = 0, barLength = 0;
    for (int y = h / 4; y < h; ++y) {
        int run = 0;
        for (int x = 0; x <= w; ++x) {
            if (x < w && image.at(x, y)) {
                ++run;
                continue;
            }
            if (run > barLength) {
                barLength = run;
                barRow = y;
                barFrom = x - run;
            }
            run = 0;
        }
    }
    if (barRow < 0 || 2 * barLength < w)
        return crossings;
    // The bar's top row.
    int top = barRow;
    const int middle = barFrom + barLength / 2;
    while (top > 0 && image.at(middle, top - 1) && image.at(barFrom + 1, top - 1))
        --top;
    const int from = barFrom + barLength / 8, to = barFrom + barLength - 1 - barLength / 8;
    for (int y = top - 1; y >= top - static_cast<int>(rows) && y >= 0; --y) {
        std::vector<double> runs;
        for (int x = from; x <= to; ++x)
            if (image.at(x, y) && !image.at(x - 1, y)) {
                int end = x;
                while (end + 1 <= to && image.at(end + 1, y))
                    ++end;
                runs.push_back((0.5 * (x + end) - barFrom) / barLength);
            }
        crossings.push_back(std::move(runs));
    }
    return crossings;
}

// The rows just over the bar that show its stems: on the faces the Korean
// measures are chosen on, ㅗ crossed one stem in both (all 472 syllables),
// ㅛ a pair in both (105 of 111; no bar found in the others), and ㅡ none in both where a consonant over it leaves a
// gap (ㅅ's two legs stand a row or more higher: 스). ㅛ's two stems stand
// either side of the bar's middle, about as far from it: the end of a
// consonant reaching down beside ㅗ's middle stem (the foot of ㄹ in a serif
// face: 로) is a second crossing but not a pair.
constexpr size_t kRowsOverBar = 2;
constexpr double kStemFromMiddle = 0.08;
constexpr double kStemsOffCentre = 0.12;

bool stemPair(const std::vector<double>& runs)
{
    return runs.size() == 2 && runs[0] < 0.5 - kStemFromMiddle && runs[1] > 0.5 + kStemFromMiddle &&
           std::abs(runs[0] + runs[1] - 1.0) <= kStemsOffCentre;
}

const uint16_t* componentsOf(int code)
{
    if (code < KSC_FIRST_SYLLABLE || code > KSC_LAST_SYLLABLE || Load_KSC_component_table() != 1)
        return nullptr;
    return KSC_COMPONENT_TBL[code - KSC_FIRST_SYLLABLE];
}

bool sideVowel(int v) { return v == kA || v == kEo || v == kI; }

} // namespace

extern "C" {

int ksc_measure_side_vowel(OCR_PAGE_IMAGE* page, const OCR_CHAR* ch)
{
    if (!page || !ch)
        return 0;
    Measure m;
    if (!measure(page, ch, m))
        return 0;
    const auto stroke = [&](int columns) {
        return columns >= kShortestStroke * m.height && columns <= kLongestStroke * m.height;
    };
    const auto none = [&](int columns) { return columns != kJoined && columns < kShortestStroke * m.height; };
    if (stroke(m.right) && none(m.left))
        return kA;
    if (stroke(m.left) && none(m.right))
        return kEo;
    if (none(m.left) && none(m.right))
        return kI;
    return 0;
}

int ksc_measure_vowel_under(OCR_PAGE_IMAGE* page, const OCR_CHAR* ch)
{
    if (!page || !ch)
        return 0;
    const Crossings c = stemsOnBar(page, ch, kRowsOverBar);
    if (c.size() < kRowsOverBar)
        return 0;
    if (stemPair(c[0]) && stemPair(c[1]))
        return kYo;
    if (c[0].size() == 1 && c[1].size() == 1)
        return kO;
    if (c[0].empty() && c[1].empty())
        return kEu;
    return 0;
}

int settle_korean_vowel_strokes(OCR_PAGE_IMAGE* page, OCR_CHAR* ch)
{
    if (!page || !ch)
        return -2;
    const uint16_t* row = componentsOf(ch->Code[0]);
    if (!row)
        return 0;
    int shown = 0;
    if ((row[1] == kBesideLayout || row[1] == kBesideOverFinalLayout) && sideVowel(row[3])) {
        shown = ksc_measure_side_vowel(page, ch);
        if (shown == kI)
            shown = 0;
    } else if ((row[1] == kUnderLayout || row[1] == kUnderOverFinalLayout) && row[3] == kO) {
        shown = ksc_measure_vowel_under(page, ch);
        if (shown != kYo)
            shown = 0;
    }
    if (!shown || shown == row[3])
        return 0;
    const int count = std::clamp(ch->nCandidate, 0, int{OCR_MAX_CANDIDATES});
    for (int slot = 1; slot < count; ++slot) {
        const uint16_t* other = componentsOf(ch->Code[slot]);
        if (other && other[2] == row[2] && other[4] == row[4] && other[3] == shown) {
            ksc_move_candidate_first(ch, slot);
            return 1;
        }
    }
    // The syllable shown is not among the candidates: it takes the last
    // place (the list grows by one where it can) and goes first.
    int shownCode = 0;
    for (int r = 0; r < KSC_SYLLABLES && !shownCode; ++r)
        if (KSC_COMPONENT_TBL[r][2] == row[2] && KSC_COMPONENT_TBL[r][3] == shown && KSC_COMPONENT_TBL[r][4] == row[4])
            shownCode = KSC_COMPONENT_TBL[r][0];
    if (!shownCode)
        return 0;
    const int last = std::min(count, OCR_MAX_CANDIDATES - 1);
    ch->Code[last] = shownCode;
    ch->Distance[last] = ch->Distance[0];
    ch->nCandidate = last + 1;
    ksc_move_candidate_first(ch, last);
    return 1;
}

} // extern "C"
