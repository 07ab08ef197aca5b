// Look-alikes settled by the neural classifier and the character counts.
#include "libs/glyphon/Kernel/classify/NeuralSettling.h"

#include "libs/glyphon/Kernel/classify/CharacterCounts.h"
#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"
#include "libs/glyphon/Kernel/classify/CharacterInk.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"
#include "libs/glyphon/Kernel/features/CharImage.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

constexpr int kBig5 = 0;

// How many readings of a Traditional character's candidates the neural
// classifier weighs, the first code among them. A rare look-alike read
// first often has the right ideograph five or six ideographs behind it
// (鮪 鯖 綺 縮 縞 統); weighing them costs the features once and a distance
// each.
constexpr int kTraditionalReach = 7;

// A candidate is weighed against a Traditional character's first code only
// when the words hold it this many times as often: the T classifier reads
// a frequent ideograph and its frequent look-alike (入 and 人, 問 and 間, 日
// and 曰) better than the neural classifier, while its rare look-alikes (鮪
// for 統, 敦 for 數, 筧 for 算) stand in a tenth as many words or fewer.
constexpr int64_t kClearlyMoreFrequent = 10;

// How far the T classifier may have put a rarer candidate the words name
// behind a Traditional character's first code, in hundredths of the first
// code's distance, for the neural classifier to weigh the two: a look-alike
// it read nearly as near (裹 for 裏, a few hundredths behind). Farther
// candidates make words beside nearly any character, and weighing them all
// would cost the neural features of most ideographs of a page.
constexpr int64_t kNamedCloseness = 125;

bool big5Ideograph(int code) { return code >= BIG5_FIRST_COUNTED && code <= BIG5_LAST_COUNTED; }

// How near a lone character's box must come to the line's cells (their
// middle width and height), in hundredths, to be taken for a cell: as tall
// with most of the width (니 as N, 어 as q, 일 as 9; 了 as 7), or as wide with
// most of the height (로 as z; 之 as 2, 工 as i). Latin capitals and digits
// of a CJK face stand about three quarters of a cell high and narrower
// than one.
constexpr int kTallHeightShare = 90;
constexpr int kTallWidthShare = 60;
constexpr int kWideWidthShare = 95;
constexpr int kWideHeightShare = 75;
// Two letters or digits side by side are an ideograph's halves only when
// together they are no wider than about one cell: Latin pairs set beside
// ideographs (A4, 12, ok) stand a cell and a quarter wide or more, when
// they are as tall as the cells at all.
constexpr int kPairWidthShare = 115;
constexpr int kPercent = 100;

bool blankRecord(const OCR_CHAR* c) { return c->Code[0] == OCR_CODE_BLANK; }

// A single-byte code (kept negated) of a Latin letter or a digit.
bool latinLetterOrDigit(int code)
{
    const int ascii = -code;
    return (ascii >= '0' && ascii <= '9') || (ascii >= 'A' && ascii <= 'Z') || (ascii >= 'a' && ascii <= 'z');
}

// A single-byte code of the marks an ideograph's half is read as beside
// its other half read as a letter or digit (扌 as + or *: 打 as +7; 彳 as {:
// 行 as {T; 卩 or 阝 as -: 即 as B-, 那 as 9-).
bool halfMark(int code) { return code == -'+' || code == -'*' || code == -'{' || code == -'-'; }

// A box's measures: the share of its height (from the top and from the
// bottom) in which a bar from edge to edge is looked for, how many pixels
// the bar may stop short of either edge, and the share of the height about
// the middle whose every row must cross exactly two strokes. Under the
// smallest height a box's corners are a pixel or two and prove nothing.
constexpr int kBarQuarter = 4;
constexpr int kCornerSlack = 1;
constexpr int kMiddleThird = 3;
constexpr int kSmallestBox = 10;

// The runs of black pixels of row y, with the first run's start and the last
// one's end.
struct RowRuns {
    int count = 0, first = -1, last = -1;
};
RowRuns rowRuns(const glyphon::classify::InkImage& image, int y)
{
    RowRuns r;
    for (int x = 0; x < image.width(); ++x) {
        if (!image.at(x, y))
            continue;
        if (!image.at(x - 1, y)) {
            ++r.count;
            if (r.first < 0)
                r.first = x;
        }
        r.last = x;
    }
    return r;
}

// Whether the character's binarised image is a closed box with square
// corners: one row in its top and one in its bottom quarter that is a
// single bar from its left edge to its right one, and every row of its
// middle third crossing two strokes.
bool squareBox(OCR_PAGE_IMAGE* page, const OCR_CHAR* c)
{
    const auto im = glyphon::classify::decodeAtPageSize(page, c);
    if (!im)
        return false;
    const glyphon::classify::InkImage image(*im);
    const int w = image.width(), h = image.height();
    if (h < kSmallestBox || w < kSmallestBox / 2)
        return false;
    const auto bar = [&](int y) {
        const RowRuns r = rowRuns(image, y);
        return r.count == 1 && r.first <= kCornerSlack && r.last >= w - 1 - kCornerSlack;
    };
    const int quarter = std::max(1, h / kBarQuarter);
    bool top = false, bottom = false;
    for (int y = 0; y < quarter; ++y) {
        top = top || bar(y);
        bottom = bottom || bar(h - 1 - y);
    }
    if (!top || !bottom)
        return false;
    for (int y = h / kMiddleThird; y < h - h / kMiddleThird; ++y)
        if (rowRuns(image, y).count != 2)
            return false;
    return true;
}

// The middle of the values (0 when there are none).
int middleOf(std::vector<int>& values)
{
    if (values.empty())
        return 0;
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

int classOf(int code)
{
    for (int c = 0; recog_Cname && c < Loaded_class; ++c)
        if (recog_Cname[c] == code)
            return c;
    return -1;
}

} // namespace

namespace glyphon::classify {

int settleAmongCandidates(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, const int* slots, int n, int codePage)
{
    if (n < 2)
        return 0;
    OCR_CHAR copy = *ch;
    if (!startChineseCharacter(page, &copy, false))
        return 0;
    fin_NN_cal_feat(&char_image, recog_image, hPriNeuralDBS);
    int best = -1;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < n; ++i) {
        const int code = ch->Code[slots[i]];
        const int c = classOf(code);
        if (c < 0)
            continue;
        const int d = weighed_distance_by_counts(codePage, code, get_distance_of_NN(c, hPriNeuralDBS));
        if (d < bestDistance) {
            bestDistance = d;
            best = slots[i];
        }
    }
    if (best <= 0)
        return 0;
    move_candidate_first(ch, best);
    return 1;
}

int settleTraditional(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, const std::function<bool(int code)>& named)
{
    if (!page || !ch)
        return -2;
    if (ch->nType != RECOG_TYPE_CHINESE || !big5Ideograph(ch->Code[0]) || be_neural_engine_launched(1) == 0)
        return 0;
    const int count = std::clamp(ch->nCandidate, 0, int{OCR_MAX_CANDIDATES});
    int slots[kTraditionalReach] = {0};
    int codes[kTraditionalReach] = {ch->Code[0]};
    int n = 1;
    const int64_t firstCount = std::max<int64_t>(character_count(kBig5, ch->Code[0]), 1);
    const auto weigh = [&](int k) {
        slots[n] = k;
        codes[n++] = ch->Code[k];
    };
    const auto unweighed = [&](int k) {
        return big5Ideograph(ch->Code[k]) && std::find(codes, codes + n, ch->Code[k]) == codes + n;
    };
    for (int k = 1; k < count && n < kTraditionalReach; ++k)
        if (unweighed(k) && character_count(kBig5, ch->Code[k]) >= kClearlyMoreFrequent * firstCount)
            weigh(k);
    // A rarer look-alike the words name beside the neighbours, where the T
    // classifier left it close to the first code; the weighing by counts
    // still favours the first.
    const int64_t closeEnough = static_cast<int64_t>(ch->Distance[0]) * kNamedCloseness / kPercent;
    for (int k = 1; named && ch->Distance[0] >= 0 && k < std::min(count, kTraditionalReach) && n < kTraditionalReach;
         ++k)
        if (unweighed(k) && ch->Distance[k] <= closeEnough && character_count(kBig5, ch->Code[k]) < firstCount &&
            named(ch->Code[k]))
            weigh(k);
    return settleAmongCandidates(page, ch, slots, n, kBig5);
}

bool lineCells(OCR_LINE* line, bool (*cell)(int code), LineCells& out)
{
    std::vector<int> widths, heights;
    try {
        for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
            if (blankRecord(c))
                continue;
            out.chars.push_back(c);
            if (cell(c->Code[0])) {
                widths.push_back(c->nWidth);
                heights.push_back(c->nHeight);
            }
        }
    } catch (const std::bad_alloc&) {
        return false; // the line keeps its reading
    }
    out.width = middleOf(widths);
    out.height = middleOf(heights);
    return out.width > 0 && out.height > 0;
}

int settleCellsReadAsLatin(OCR_PAGE_IMAGE* page, OCR_LINE* line, const CellScript& script)
{
    if (be_neural_engine_launched(1) == 0)
        return 0;
    LineCells l;
    if (!lineCells(line, script.cell, l))
        return 0;
    const std::vector<OCR_CHAR*>& chars = l.chars;
    const auto atLeast = [](int value, int of, int share) { return value * kPercent >= of * share; };
    // Reads the box again as a CJK character, settled; true when that
    // reading is a cell (in `copy`).
    const auto readAsCell = [&](OCR_CHAR& copy) {
        copy.nType = RECOG_TYPE_CHINESE;
        copy.recog_method = 0;
        recognize_one_character(page, &copy, 0);
        if (copy.nCandidate < 1 || !script.reread(copy.Code[0]))
            return false;
        script.settle(page, &copy);
        return script.cell(copy.Code[0]);
    };
    // Two records side by side read as one cell when together they are as
    // large as one: c takes both halves' box, components and that reading.
    const auto joinHalves = [&](OCR_CHAR* c, OCR_CHAR* n) {
        OCR_CHAR copy = *c;
        copy.ori_coord = {std::min(c->ori_coord.left, n->ori_coord.left), std::min(c->ori_coord.top, n->ori_coord.top),
                          std::max(c->ori_coord.right, n->ori_coord.right),
                          std::max(c->ori_coord.bottom, n->ori_coord.bottom)};
        copy.coord = {std::min(c->coord.left, n->coord.left), std::min(c->coord.top, n->coord.top),
                      std::max(c->coord.right, n->coord.right), std::max(c->coord.bottom, n->coord.bottom)};
        copy.nWidth = copy.coord.right - copy.coord.left + 1;
        copy.nHeight = copy.coord.bottom - copy.coord.top + 1;
        const bool cell = atLeast(copy.nHeight, l.height, kTallHeightShare) &&
                          atLeast(copy.nWidth, l.width, kTallWidthShare) &&
                          copy.nWidth * kPercent <= l.width * kPairWidthShare;
        if (!cell || !readAsCell(copy))
            return false;
        script.join(c); // c now holds both halves' box and components
        std::copy(std::begin(copy.Code), std::end(copy.Code), std::begin(c->Code));
        std::copy(std::begin(copy.Distance), std::end(copy.Distance), std::begin(c->Distance));
        c->nCandidate = copy.nCandidate;
        c->nType = copy.nType;
        c->recog_method = copy.recog_method;
        return true;
    };
    // Where halves are tried, the marks a half is read as stand in a run too.
    const auto inRun = [&](int code) { return latinLetterOrDigit(code) || (script.join && halfMark(code)); };
    int changed = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (!inRun(chars[i]->Code[0]))
            continue;
        std::size_t end = i + 1; // the run of letters, digits and marks is i..end-1
        while (end < chars.size() && inRun(chars[end]->Code[0]))
            ++end;
        const std::size_t run = end - i;
        OCR_CHAR* c = chars[i];
        i = end - 1;
        if (run == 1) {
            const bool tall =
                atLeast(c->nHeight, l.height, kTallHeightShare) && atLeast(c->nWidth, l.width, kTallWidthShare);
            const bool wide =
                atLeast(c->nWidth, l.width, kWideWidthShare) && atLeast(c->nHeight, l.height, kWideHeightShare);
            OCR_CHAR copy = *c;
            if ((tall || wide || (script.boxes && squareBox(page, c))) && readAsCell(copy)) {
                *c = copy;
                ++changed;
                continue;
            }
            // A mark beside a narrow cell reading: the cell's other half (言
            // and + of 計), tried as the pair of halves below.
            if (!script.join || !halfMark(c->Code[0]))
                continue;
            OCR_CHAR* before = i > 0 ? chars[i - 1] : nullptr;
            OCR_CHAR* after = i + 1 < chars.size() ? chars[i + 1] : nullptr;
            if (before && before->lpNext == c && script.cell(before->Code[0]) && joinHalves(before, c)) {
                ++changed;
            } else if (after && c->lpNext == after && script.cell(after->Code[0]) && joinHalves(c, after)) {
                ++i; // the record after went into c
                ++changed;
            }
            continue;
        }
        OCR_CHAR* n = chars[i];
        if (run == 2 && script.join && c->lpNext == n && joinHalves(c, n))
            ++changed;
    }
    return changed;
}

} // namespace glyphon::classify

extern "C" void move_candidate_first(OCR_CHAR* ch, int slot)
{
    if (!ch || slot <= 0 || slot >= OCR_MAX_CANDIDATES)
        return;
    const int code = ch->Code[slot];
    const int32_t distance = ch->Distance[slot];
    std::copy_backward(ch->Code, ch->Code + slot, ch->Code + slot + 1);
    std::copy_backward(ch->Distance, ch->Distance + slot, ch->Distance + slot + 1);
    ch->Code[0] = code;
    ch->Distance[0] = distance;
}

extern "C" int settle_traditional_by_neural_engine(OCR_PAGE_IMAGE* page, OCR_CHAR* ch)
{
    return glyphon::classify::settleTraditional(page, ch, {});
}

extern "C" int settle_traditional_read_as_latin(OCR_PAGE_IMAGE* page, OCR_LINE* line, void (*join)(OCR_CHAR* first))
{
    if (!page || !line)
        return -2;
    return glyphon::classify::settleCellsReadAsLatin(
        page, line, {big5Ideograph, big5Ideograph, settle_traditional_by_neural_engine, join, true});
}
