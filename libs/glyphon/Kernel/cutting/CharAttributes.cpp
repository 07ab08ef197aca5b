// The attribute stage: typical sizes of a line and the size thresholds
// derived from them, then every character judged ideograph, Latin
// character, punctuation or dash, with the judgement written into the walls
// on both sides. Also the height-class check of single-byte readings and the
// merge test of the wall stages.
#include "libs/glyphon/Kernel/cutting/Cutting.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <cstdlib>
#include <vector>

using glyphon::cutting::addWall;

// State of the line being judged. decide_attribute_of_char sets it afresh for each line in the
// order direction, sizes, thresholds, and the judging passes then read it, so two lines cannot be
// judged at the same time. A direction of 0 is a horizontal line, 1 a vertical one.
int32_t cch_dir_flag = 0;
// Typical character size across the line; cch_char_width is the size along it. Both equal 1 when
// no size could be measured.
int32_t cch_china_size = 0;
int32_t cch_char_width = 0;
int32_t cch_capital_size = 0;
// Largest gap that still counts as inside one character. It starts as a share of the size and is
// replaced by the average gap between neighbouring ideographs once such a pair turns up.
int32_t cch_bnk = 0;
int32_t cch_china_bnk = 0;
int32_t cch_len_S = 0, cch_wid_S = 0, cch_coma = 0, cch_dat_L = 0, cch_dat_S = 0, cch_width_L = 0, cch_width_S = 0,
        cch_neigh = 0, cch_line_size = 0;

namespace {

// A glyph at least this share (in tenths) of the line's ideograph size, both
// across and along the line, is an ideograph: Latin capitals stand about 0.8
// of an ideograph high beside it, and the letters as wide (W, M, m) are lower
// still, so no Latin letter is that large in both directions.
constexpr int kIdeographShareTenths = 9;

bool ideographSized(const OCR_CHAR* c)
{
    // Multiplying by ten keeps the test in whole numbers: for a size of 40 a side of 36 passes
    // (360 against 360) and 35 does not.
    return 10 * c->nHeight >= kIdeographShareTenths * cch_china_size &&
           10 * c->nWidth >= kIdeographShareTenths * cch_char_width;
}

// The lower-case letters with an ascender or a descender stand taller than
// they are wide in every face (about 0.7 as wide as high); a glyph wider than
// tall that the Latin reader takes for one of them is a flat ideograph or a
// Hangul syllable (포, 工) beside a piece not yet judged, not that letter.
constexpr std::string_view kTallLowercase = "bdfghjklpqy";

// Measures the box from coord, not from nWidth and nHeight, which are exchanged while a vertical
// line is judged. A square glyph does not count as flat.
bool tallLetterOnAFlatGlyph(const OCR_CHAR* c)
{
    const int k = -c->Code[0];
    // Single-byte codes are stored negated, so a double-byte reading gives a negative k and drops
    // out before the cast to char.
    const bool tallLetter = k > 0 && k < 128 && kTallLowercase.find(static_cast<char>(k)) != std::string_view::npos;
    const int across = c->coord.right - c->coord.left + 1, along = c->coord.bottom - c->coord.top + 1;
    return tallLetter && across > along;
}

// Codes left at 0 include letters whose two cases share a shape, such as 79 and 111, and digits
// that resemble a small letter, such as 50 and 122. For those check_reject picks the reading from
// the measured height.
constexpr std::array<int32_t, 128> makeHeightTable()
{
    std::array<int32_t, 128> t{};
    for (int c : {34, 37, 39, 42, 43, 44, 45, 46, 94, 95, 96, 97, 101, 109, 110, 114, 126})
        t[c] = 1;
    for (int c : {33, 35, 36, 38, 40, 41, 47, 49, 51, 52, 54, 55, 56, 57, 60, 62, 63, 65, 66, 80, 81, 82, 84, 89, 91,
                  92, 93, 98, 100, 102, 103, 104, 105, 107, 108, 112, 113, 121, 123, 124, 125})
        t[c] = 2;
    for (int c = 68; c <= 78; ++c)
        t[c] = 2;
    return t;
}

// The two sentinels of the line being judged.
OCR_CHAR* startSentinel = nullptr;
OCR_CHAR* endSentinel = nullptr;

int truncated(double v) { return static_cast<int>(v); }

bool horizontalLine() { return cch_dir_flag == 0; }
int startOf(const OCR_CHAR* c) { return horizontalLine() ? c->coord.left : c->coord.top; }
int endOf(const OCR_CHAR* c) { return horizontalLine() ? c->coord.right : c->coord.bottom; }

// cMark is signed, so it is converted first; a mark value above 127 would otherwise compare as a
// negative number.
bool read(const OCR_CHAR* c) { return static_cast<uint8_t>(c->cMark) == CCH_MARK_READ; }

// Copies the neighbour's box so that the coordinates across the line are usable; the caller then
// moves the box along the line. Returns null when the pool gives no record.
OCR_CHAR* sentinel(const OCR_CHAR& beside)
{
    OCR_CHAR* s = char_alloc();
    if (OCR_ALLOC_FAILED(s))
        return nullptr;
    s->nWidth = cch_char_width;
    s->nHeight = cch_china_size;
    // Type -1 matches neither the undecided type 0 nor the ideograph type 1, so a sentinel never
    // sets off the Latin test of its neighbour or enters the gap average.
    s->nType = -1;
    s->cMark = static_cast<int8_t>(CCH_MARK_READ);
    s->cWall = cch_wsp_create_wall;
    s->coord = beside.coord;
    return s;
}

// The symbol recogniser's reading of a copy of x (x itself keeps its
// candidates): the single-byte code it found.
int symbolReading(const OCR_CHAR* x)
{
    OCR_CHAR copy = *x;
    copy.lpNext = nullptr;
    recognize_symbol_character(cch_bin_img, &copy);
    // A double-byte reading comes back as a negative number here; check_reject negates it once
    // more when storing, which restores the code.
    return -copy.Code[0];
}

bool inSet(int k, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), k) != set.end(); }

// Narrow glyphs read as '!', '1', ':', ';', 'I' or 'l' that are really a
// dash or a symbol, and ')', '/', 'J' that are symbols on short lines.
// Answers whether one of the rules covered k.
bool thinAndSymbolRules(OCR_CHAR* x, int& k, int thin, int vertical, int measured, int wx, int hy)
{
    if (inSet(k, {33, 49, 58, 59, 73, 108})) {
        if (thin == 0 && measured == 1) {
            // Width to height in tenths: 20 by 10 pixels gives 20 and becomes code 45, 10 by 10
            // gives 10 and goes to the symbol recogniser, and 5 by 10 gives 5 and keeps its
            // reading.
            const int r = (wx * 10) / hy;
            if (r >= 16) {
                k = 45;
            } else if (r >= 7) {
                k = symbolReading(x);
                x->nType = 2;
            }
        }
        // Covered means that k belongs to the group, even if it was left unchanged. With thin set
        // to 1, as in cch_pri_rectangle_judge, this answer is the sole effect.
        return true;
    }
    if (inSet(k, {41, 47, 74})) {
        if (thin == 0 && measured == 1 && vertical == 0) {
            k = symbolReading(x);
            x->nType = 2;
        }
        return true;
    }
    return false;
}

} // namespace

// Height class of single-byte codes: 1 short, 2 tall, 0 not decided.
static constexpr std::array<int32_t, 128> hight_table = makeHeightTable();

// After this call nHeight is the size across the line and nWidth the size along it, whatever the
// direction, while coord stays in image axes. The exchange is its own inverse, so each call needs
// a second one to restore the line.
int swap_height_and_width_of_char(OCR_LINE* line)
{
    if (line->nDirection != OCR_DIR_HORIZONTAL)
        for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext)
            std::swap(c->nWidth, c->nHeight);
    return 1;
}

// Estimates the typical character size across a line of extent T. A first pass averages the
// roughly square glyphs, a second one builds a smoothed histogram of heights around that average,
// and the larger of its peak and the mean wins. The answer 1 means that nothing could be measured.
// Expects sizes already exchanged for vertical lines.
int cch_analysis(int T, OCR_CHAR* first)
{
    const int limit = truncated(T * 2.5);
    long sum = 0;
    int n = 0;
    int least = 0, greatest = 0;
    for (const OCR_CHAR* c = first; c; c = c->lpNext) {
        // A glyph without width gets a ratio that fails the squareness test, which also avoids the
        // division by zero.
        const float q = c->nWidth < 1 ? 10.0f : static_cast<float>(c->nHeight) / static_cast<float>(c->nWidth);
        if (c->nHeight > cch_Min_Pixel && c->nHeight <= limit && q > 0.65f && q < 1.3f) {
            least = n == 0 ? c->nHeight : std::min(least, c->nHeight);
            greatest = n == 0 ? c->nHeight : std::max(greatest, c->nHeight);
            sum += c->nHeight;
            ++n;
        }
    }
    if (n == 0)
        return 1;
    const float m = static_cast<float>(sum) / static_cast<float>(n);
    const int lo = truncated(m * 0.8);
    const int hi = truncated(2.0 * m);
    // Margin of bins at both ends, never below 3 for positive sizes. With all heights at 40 the
    // average is 40 and hi is 80, so span is 6, len is 24 and off is -34, which puts height 40 in
    // bin 6.
    const int span = (greatest + hi) / 40 + 3;
    const int len = 2 * ((greatest - least) + 2 * span);
    const int off = span - least;
    std::vector<int32_t> histogram(static_cast<size_t>(len), 0);
    // The second pass selects by other limits than the first, and the spreading below reaches far
    // from a glyph's own height, so bins outside the histogram must be dropped.
    auto at = [&](long index) -> int32_t* {
        return index >= 0 && index < len ? &histogram[static_cast<size_t>(index)] : nullptr;
    };
    long sum2 = 0;
    int n2 = 0, least2 = 0, greatest2 = 0;
    for (const OCR_CHAR* c = first; c; c = c->lpNext) {
        const int h = c->nHeight, w = c->nWidth;
        if (!(lo < w && w < hi && lo < h && h < hi) || w == 0)
            continue;
        const float q = static_cast<float>(h) / static_cast<float>(w);
        if (!(q > 0.65f && q < 1.35f))
            continue;
        sum2 += h;
        least2 = n2 == 0 ? h : std::min(least2, h);
        greatest2 = n2 == 0 ? h : std::max(greatest2, h);
        ++n2;
        if (int32_t* p = at(static_cast<long>(h) + off))
            *p = h + w;
        // Larger glyphs spread wider and weigh more: one of 40 by 40 adds 20 to each of the 22
        // bins on either side, as far as they exist.
        const long k = static_cast<long>(h) * w / 70;
        const int v = (h + w) >> 2;
        for (long j = 1; j <= k; ++j) {
            if (int32_t* p = at(h + j + off))
                *p += v;
            if (int32_t* p = at(h - j + off))
                *p += v;
        }
    }
    if (n2 == 0)
        return truncated(m);
    // Keeps the five-bin window inside the histogram, since it reads two bins on each side of i.
    const int from = std::max(least2 + off, 2);
    const int to = std::min(greatest2 + off, len - 3);
    int best = -1;
    long bestSum = -1;
    for (int i = from; i <= to; ++i) {
        long s = 0;
        for (int j = i - 2; j <= i + 2; ++j)
            s += histogram[static_cast<size_t>(j)];
        // The strict comparison lets the smaller height win a tie.
        if (s > bestSum) {
            bestSum = s;
            best = i;
        }
    }
    int size = static_cast<int>(sum2 / n2);
    if (best >= 0)
        size = std::max(size, best - off);
    return size > cch_Min_Pixel ? size : 1;
}

// Trusts the given averages when both exceed the limit and the line's height is 71 to 119 percent
// of presentHigh; otherwise it measures the line itself. Returns 1 when that measurement fails,
// leaving both sizes at 1. An unset presentHigh counts as 100 percent.
int cch_cal_size(OCR_LINE* line, const AVG_PARA* avg, int presentHigh)
{
    const bool horizontal = line->nDirection == OCR_DIR_HORIZONTAL;
    const int r = presentHigh < 1 ? 100 : line->nPresentHigh * 100 / presentHigh;
    if (avg->avg_width > cch_Accept_High && avg->avg_height > cch_Accept_High && r > 70 && r < 120) {
        cch_china_size = horizontal ? avg->avg_height : avg->avg_width;
        cch_char_width = horizontal ? avg->avg_width : avg->avg_height;
        return 0;
    }
    const int T = horizontal ? line->coord.bottom - line->coord.top + 1 : line->coord.right - line->coord.left + 1;
    const int S = cch_analysis(T, line->lpChar);
    cch_china_size = cch_char_width = S;
    return S == 1 ? 1 : 0;
}

// Turns the two sizes into pixel limits, rounding down. On a horizontal line with both sizes 40,
// capitals start above 26 pixels, a joined character must stay below 48, and the first gap limit
// is 5.
void cch_cal_para(int vertical)
{
    const double c = cch_china_size;
    const double w = cch_char_width;
    cch_capital_size = truncated(c * 0.65);
    cch_wid_S = truncated(0.7 * w);
    cch_dat_L = truncated(0.5 * w);
    cch_dat_S = truncated(0.1 * c);
    cch_width_L = truncated(1.2 * w);
    cch_neigh = truncated(0.95 * c);
    cch_line_size = truncated(0.25 * c);
    if (vertical == 0) {
        cch_len_S = truncated(0.8 * c);
        cch_coma = truncated(0.3 * c);
        cch_width_S = truncated(0.65 * c);
        cch_bnk = truncated(0.13 * c);
    } else {
        cch_len_S = truncated(0.75 * c);
        cch_coma = truncated(20 * c);
        cch_width_S = truncated(0.5 * w);
        cch_bnk = truncated(0.1 * c);
    }
}

// Puts a sentinel before the first and after the last character, half a character width away, so
// the judging loops find a neighbour on both sides. An empty line gets none and still answers 1.
int new_start_end_node_of_char(OCR_LINE* line)
{
    startSentinel = endSentinel = nullptr;
    OCR_CHAR* f = line->lpChar;
    if (!f)
        return 1;
    OCR_CHAR* l = f;
    while (l->lpNext)
        l = l->lpNext;
    OCR_CHAR* s = sentinel(*f);
    if (!s)
        return -1;
    OCR_CHAR* e = sentinel(*l);
    if (!e) {
        // Nothing has been linked yet, so releasing the first sentinel leaves the line as it was.
        char_free(s);
        return -1;
    }
    const int w = cch_char_width;
    const int half = w >> 1;
    if (line->nDirection == OCR_DIR_HORIZONTAL) {
        // Clamped at the image edge: with a width of 40 and a first character at 10, both edges of
        // the start sentinel become 0.
        s->coord.right = std::max(f->coord.left - half, 0);
        s->coord.left = std::max(s->coord.right - w, 0);
        e->coord.left = l->coord.right + half;
        e->coord.right = e->coord.left + w;
    } else {
        s->coord.bottom = std::max(f->coord.top - half, 0);
        s->coord.top = std::max(s->coord.bottom - w, 0);
        e->coord.top = l->coord.bottom + half;
        e->coord.bottom = e->coord.top + w;
    }
    addWall(f->cWall, cch_wsp_create_wall);
    s->lpNext = f;
    line->lpChar = s;
    l->lpNext = e;
    startSentinel = s;
    endSentinel = e;
    return 1;
}

// Does nothing for a sentinel that was not placed. Each one is unlinked before it is released, and
// the end sentinel is found by walking because the list has no backward links.
int del_start_end_node_of_char(OCR_LINE* line)
{
    if (startSentinel && line->lpChar == startSentinel) {
        line->lpChar = startSentinel->lpNext;
        startSentinel->lpNext = nullptr;
        char_free(startSentinel);
    }
    if (endSentinel) {
        for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext)
            if (c->lpNext == endSentinel) {
                c->lpNext = nullptr;
                char_free(endSentinel);
                break;
            }
    }
    startSentinel = endSentinel = nullptr;
    return 1;
}

// Answers 1 when x together with its successor comes closer to the typical width than the given
// width alone, or when the two overlap, provided the joined span stays below cch_width_L. With a
// typical width of 40, a piece of 18 and a joint span of 38 are off by 22 and 2, so the pieces
// belong together.
int cch_check_distance(OCR_CHAR* x, int width, int position)
{
    const OCR_CHAR* y = x ? x->lpNext : nullptr;
    if (!y)
        return 0;
    const int dw = std::abs(cch_char_width - width);
    const int span = endOf(y) - position;
    const int ds = std::abs(span - cch_char_width);
    const bool overlap = startOf(y) < endOf(x);
    return (ds < dw || overlap) && span < cch_width_L ? 1 : 0;
}

// Overwrites the first candidate even when the reading fails. Without an installed reader the
// result is code 64, which check_reject turns down.
int cch_check_English(OCR_CHAR* x, int mode, int vertical)
{
    const auto english = recog_engines()->recognize_english_character;
    const int r = english ? english(cch_bin_img, x, mode, vertical == 1 ? 1 : 0) : 64;
    x->Code[0] = -r;
    x->nCandidate = 1;
    return -r;
}

// Compares a single-byte reading with the glyph's height class and picks between look-alikes by
// height. Returns 1 for a reading to be refused, 0 for one accepted and possibly corrected. It
// measures from coord, so it works the same while nWidth and nHeight are exchanged.
int check_reject(OCR_CHAR* x, int thin, int vertical, int capital)
{
    int k = -x->Code[0];
    if (k < 0 || k > 127 || k == 64)
        return 1;
    const int wx = std::max(x->coord.right - x->coord.left + 1, 1);
    const int hy = std::max(x->coord.bottom - x->coord.top + 1, 1);
    const int measured = (vertical == 0 ? hy : wx) > capital ? 2 : 1;
    // Taken before the thin and symbol rules may change k, so the comparison below concerns the
    // original reading.
    const int expected = hight_table[static_cast<size_t>(k)];
    const bool covered = thinAndSymbolRules(x, k, thin, vertical, measured, wx, hy);
    if (expected != 0 && expected != measured) {
        // A covered code keeps its reading or its replacement although the answer is still 1;
        // other mismatches become the reject code 64.
        if (!covered)
            k = 64;
        x->Code[0] = -k;
        return 1;
    }
    const bool tall = measured == 2;
    // Codes without a fixed height class: a short 50 becomes 122 and a short 53 becomes 115, while
    // a tall 111 becomes 48.
    switch (k) {
    case 48: case 79: case 111: k = tall ? 48 : 111; break;
    case 50: k = tall ? 50 : 122; break;
    case 53: k = tall ? 53 : 115; break;
    case 67: case 99: k = tall ? 67 : 99; break;
    case 83: case 115: k = tall ? 83 : 115; break;
    case 85: case 117: k = tall ? 85 : 117; break;
    case 86: case 118: k = tall ? 86 : 118; break;
    case 87: case 119: k = tall ? 87 : 119; break;
    case 88: case 120: k = tall ? 88 : 120; break;
    case 89: k = tall ? 89 : 118; break;
    case 90: case 122: k = tall ? 90 : 122; break;
    default: break;
    }
    x->Code[0] = -k;
    return 0;
}

// Judges the characters between the sentinels in two passes. The first sets nType: 0 undecided or
// Latin, 1 ideograph, 2 punctuation, 3 dash. The second turns the types into wall strengths. Needs
// the thresholds and sentinels in place and the sizes exchanged for vertical lines.
void cch_pri_rectangle_judge(OCR_CHAR* start)
{
    if (!start || !start->lpNext || start->lpNext == endSentinel)
        return;
    const bool horizontal = horizontalLine();
    const int c = cch_china_size;
    OCR_CHAR* first = start->lpNext;
    // A height 60 percent down the character, used to tell low flat marks from middle ones. It
    // moves on with each neighbouring pair of ideographs, so it follows a slanted line.
    int level = truncated(0.4 * first->coord.top + 0.6 * first->coord.bottom);
    cch_china_bnk = 0;
    int pairs = 0;
    int gp = 0;
    OCR_CHAR* prev = start;
    for (OCR_CHAR* cur = first; cur && cur != endSentinel && cur->lpNext; prev = cur, cur = cur->lpNext) {
        OCR_CHAR* next = cur->lpNext;
        if (!read(cur)) {
            const int W = cur->nWidth, H = cur->nHeight;
            const int gn = startOf(next) - endOf(cur);
            const int room = startOf(next) - endOf(prev);
            // More than four times as long as high. On a vertical line the room between the
            // neighbours must also reach a full character, since the flat shape may be a stroke of
            // one.
            if (4 * H < W && (horizontal || room >= cch_china_size)) {
                cur->nType = 3;
                cur->Code[0] = !horizontal ? -23 : cur->coord.top > level || W > cch_width_S ? -7 : -45;
            } else {
                cur->nType = 0;
                gp = startOf(cur) - endOf(prev);
                if (H > cch_dat_L && W > cch_dat_L && (H > cch_len_S || W > cch_wid_S)) {
                    bool judged = false;
                    // A narrow glyph that fits together with a neighbour counts as judged but
                    // keeps type 0: it is probably a part of a character, and calling it an
                    // ideograph would raise full walls around the part.
                    if (W < cch_char_width) {
                        judged = (cch_check_distance(prev, W, startOf(prev)) == 1 &&
                                  (gp < cch_bnk || prev->nWidth < truncated(0.3 * c))) ||
                                 cch_check_distance(cur, W, startOf(cur)) == 1 || startOf(next) < endOf(cur);
                    }
                    // The Latin test of a glyph beside an undecided one: an
                    // ideograph next to a narrow piece must still reach the
                    // ideograph reader, or it comes out as a letter.
                    if (!judged && prev->nType == 0 && horizontal && !ideographSized(cur) &&
                        ((cur->coord.left + cur->coord.right - prev->coord.left - prev->coord.right) >> 1) <
                            cch_neigh) {
                        const int r = cch_check_English(cur, 1, cch_dir_flag);
                        // Inside a Latin word (the piece before read as a
                        // letter) a wide cell may be two letters cut as one.
                        if (r != OCR_CODE_REJECT && check_reject(cur, 1, cch_dir_flag, cch_capital_size) == 0 &&
                            (read(prev) || !tallLetterOnAFlatGlyph(cur))) {
                            // Negative distances record how the code was reached: -1 accepted here
                            // or in cch_aux_rectangle_judge, -2 not read again in the second pass,
                            // -3 read again without agreement, -4 confirmed by an earlier
                            // candidate.
                            cur->Distance[0] = -1;
                            cur->nType = 0;
                            cur->cMark = static_cast<int8_t>(CCH_MARK_READ);
                            addWall(cur->cWall, cch_wsp_positive >> 1);
                            judged = true;
                        }
                    }
                    // A failed Latin test ends here too, so the glyph becomes an ideograph with
                    // the refused reading still in its first candidate.
                    if (!judged)
                        cur->nType = 1;
                } else if (H < cch_dat_S || W < cch_dat_S || H > cch_dat_L || W > cch_dat_L) {
                    if (H < cch_line_size && W > truncated(0.45 * c) && (horizontal || room >= c)) {
                        cur->nType = 3;
                        cur->Code[0] = (horizontal && cur->coord.top > level) || W > cch_width_S ? -7 : -45;
                    }
                } else if (gn > cch_coma) {
                    const bool closeToPrev =
                        cch_check_distance(prev, prev->nWidth, startOf(prev)) == 1 && gp < cch_bnk;
                    const bool cramped = room < (horizontal ? c : cch_char_width);
                    if (!closeToPrev && !cramped)
                        cur->nType = 2;
                } else if (cch_language == CCH_JIS) {
                    cur->nType = 2;
                }
            }
        }
        if (prev->nType == 1 && cur->nType == 1) {
            cch_china_bnk += gp;
            ++pairs;
            // Later glyphs are compared with the gaps seen so far: gaps of 4 and 7 give a limit of
            // 5.
            cch_bnk = cch_china_bnk / pairs;
            level = truncated(0.4 * cur->coord.top + 0.6 * cur->coord.bottom);
        }
    }

    // Second pass: the judgement goes into the walls before and after.
    for (OCR_CHAR* cur = first; cur && cur != endSentinel; cur = cur->lpNext) {
        // Characters already read had their wall set when they were accepted.
        if (read(cur))
            continue;
        OCR_CHAR* next = cur->lpNext;
        int s = 0;
        switch (cur->nType) {
        case 1:
            // An ideograph wider than nine tenths of the typical width gets the full wall; a
            // narrower one may still be a part, so it gets the mean of the ideograph and Latin
            // values.
            s = cur->nWidth > (cch_char_width * 9) / 10 ? cch_wsp_chinese : (cch_wsp_chinese + cch_wsm_english) >> 1;
            break;
        case 0:
            s = cch_wsm_english;
            if (cur->Code[0] == 0 || cur->Code[0] == OCR_CODE_REJECT) {
                const int c1 = cur->Code[1], c2 = cur->Code[2];
                cur->Distance[0] = -2;
                int r = OCR_CODE_REJECT;
                // Reads again only if both further candidates are single-byte codes above 32, and
                // keeps the result only if it equals one of them. A lone new reading is turned
                // into a reject.
                if (c1 < -32 && c2 < -32) {
                    r = cch_check_English(cur, 1, cch_dir_flag);
                    cur->Distance[0] = -3;
                }
                if (r != OCR_CODE_REJECT) {
                    if (r == c1 || r == c2) {
                        addWall(cur->cWall, cch_wsp_positive >> 1);
                        if (next)
                            addWall(next->cWall, cch_wsp_positive >> 1);
                        cur->Distance[0] = -4;
                    } else {
                        r = OCR_CODE_REJECT;
                    }
                }
                cur->Code[0] = r;
                cur->nCandidate = 1;
            }
            break;
        case 2: s = cch_wsm_comma; break;
        case 3: s = horizontal ? cch_wsp_line : cch_wsm_english; break;
        default: continue;
        }
        // cWall is the wall in front of a character, so the wall behind it is held by its
        // successor. Each inner wall thus receives the judgement from both sides.
        addWall(cur->cWall, s);
        if (next)
            addWall(next->cWall, s);
    }
}

// Fallback for lines without a measurable size: glyphs narrower than three fifths of their height
// go to the Latin reader, 11 by 20 pixels for example but not 12 by 20. Runs after the sizes are
// restored, so nWidth is the true width.
void cch_aux_rectangle_judge(OCR_LINE* line, int vertical)
{
    for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
        if (5 * c->nWidth >= 3 * c->nHeight)
            continue;
        if (cch_check_English(c, 1, vertical) != OCR_CODE_REJECT) {
            c->Distance[0] = -1;
            c->nType = 0;
            c->cMark = static_cast<int8_t>(CCH_MARK_READ);
            addWall(c->cWall, cch_wsp_positive >> 1);
        }
    }
}

// Runs the whole stage for one line: exchange the sizes, measure, derive the limits, add the
// sentinels, judge, then undo the sentinels and the exchange. Returns -1 if a sentinel cannot be
// allocated, otherwise 1, also for missing input.
int decide_attribute_of_char(OCR_LINE* line, const AVG_PARA* avg, int presentHigh)
{
    if (!line || OCR_ALLOC_FAILED(line) || !avg)
        return 1;
    cch_dir_flag = line->nDirection == OCR_DIR_HORIZONTAL ? 0 : 1;
    swap_height_and_width_of_char(line);
    cch_cal_size(line, avg, presentHigh);
    cch_cal_para(cch_dir_flag);
    if (new_start_end_node_of_char(line) == -1) {
        // The early exit has to restore the sizes as well, or a vertical line would stay
        // exchanged.
        swap_height_and_width_of_char(line);
        return -1;
    }
    cch_pri_rectangle_judge(line->lpChar);
    del_start_end_node_of_char(line);
    swap_height_and_width_of_char(line);
    if (cch_char_width == 1 && cch_china_size == 1)
        cch_aux_rectangle_judge(line, cch_dir_flag);
    return 1;
}

// Measures the size without touching the shared sizes or limits, and leaves nWidth and nHeight as
// they were.
int get_present_high_by_cch_analysis(OCR_LINE* line)
{
    const int T = line->nDirection == OCR_DIR_HORIZONTAL ? line->coord.bottom - line->coord.top + 1
                                                          : line->coord.right - line->coord.left + 1;
    swap_height_and_width_of_char(line);
    const int S = cch_analysis(T, line->lpChar);
    swap_height_and_width_of_char(line);
    return S;
}

// Answers whether cur may join prev: the wall between them must be at most a, and the walls around
// the pair must reach a limit t. prev is required, while a null next drops the right-hand test.
int should_be_merge(const OCR_CHAR* prev, const OCR_CHAR* cur, const OCR_CHAR* next, int8_t a, int8_t b, int8_t c,
                    int8_t d)
{
    if (cur->cWall > a)
        return 0;
    int t = d;
    // The limit runs linearly from d at wall c to b at wall a. With a 10, b 30, c 0 and d 10, a
    // wall of 5 asks for outer walls of 20. Equal a and c would divide by zero, so d then applies.
    if (cur->cWall >= c && c != a)
        t = static_cast<int8_t>(((cur->cWall - a) * (d - b)) / (c - a)) + b;
    if (!next)
        return t <= prev->cWall ? 1 : 0;
    return t <= prev->cWall && t <= next->cWall ? 1 : 0;
}

// Passes the judged type on to the data type attribute for the characters strictly between start
// and end. Types outside 0 to 4 leave it unchanged.
void cch_adjust_rect(OCR_CHAR* start, OCR_CHAR* end)
{
    for (OCR_CHAR* c = start ? start->lpNext : nullptr; c && c != end; c = c->lpNext) {
        if (c->nType == 1)
            set_attribute(OCR_ATTR_DATA_TYPE, c->attri, 119);
        else if (c->nType == 0 || c->nType == 2 || c->nType == 3 || c->nType == 4)
            set_attribute(OCR_ATTR_DATA_TYPE, c->attri, 7);
    }
}

// Releases nothing: it puts candidate 9 back in first place for the characters marked as read,
// including start but not end.
void cch_free_all_rect(OCR_CHAR* start, OCR_CHAR* end)
{
    for (OCR_CHAR* c = start; c && c != end; c = c->lpNext)
        if (read(c))
            c->Code[0] = c->Code[9];
}

// Releases everything behind the given character, which itself stays and becomes the end of the
// list.
void cch_free_line(OCR_CHAR* after)
{
    if (!after)
        return;
    OCR_CHAR* c = after->lpNext;
    after->lpNext = nullptr;
    while (c) {
        OCR_CHAR* next = c->lpNext;
        c->lpNext = nullptr;
        char_free(c);
        c = next;
    }
}

// Releases the characters strictly between the two and links them together. to must come later in
// the same list, or be null to release the rest.
void cch_free_char(OCR_CHAR* from, OCR_CHAR* to)
{
    if (!from)
        return;
    OCR_CHAR* c = from->lpNext;
    while (c && c != to) {
        OCR_CHAR* next = c->lpNext;
        c->lpNext = nullptr;
        c->lpCpnt = nullptr; // its components belong to the caller
        char_free(c);
        c = next;
    }
    from->lpNext = to;
}

int cch_check_eng_line(OCR_LINE* /*line*/) { return 0; }
