#include "libs/glyphon/latin/driver/RecognitionDriver.h"

#include "libs/glyphon/latin/driver/ArchedEs.h"
#include "libs/glyphon/latin/driver/ArchedStems.h"
#include "libs/glyphon/latin/driver/ArmTips.h"
#include "libs/glyphon/latin/driver/BarlessEs.h"
#include "libs/glyphon/latin/driver/BareStems.h"
#include "libs/glyphon/latin/driver/BarlessCapitals.h"
#include "libs/glyphon/latin/driver/BarredRs.h"
#include "libs/glyphon/latin/driver/BrokenLetters.h"
#include "libs/glyphon/latin/driver/BowlOnStem.h"
#include "libs/glyphon/latin/driver/CrossedBowls.h"
#include "libs/glyphon/latin/driver/HookOverBowl.h"
#include "libs/glyphon/latin/driver/HooklessAs.h"
#include "libs/glyphon/latin/driver/JoinedAscenders.h"
#include "libs/glyphon/latin/driver/JoinedLetters.h"
#include "libs/glyphon/latin/driver/LineHeights.h"
#include "libs/glyphon/latin/driver/LostBars.h"
#include "libs/glyphon/latin/driver/MergedEs.h"
#include "libs/glyphon/latin/driver/MiddleSpecks.h"
#include "libs/glyphon/latin/driver/OpenBowls.h"
#include "libs/glyphon/latin/driver/PartedEs.h"
#include "libs/glyphon/latin/driver/PartedLetters.h"
#include "libs/glyphon/latin/driver/PartedMs.h"
#include "libs/glyphon/latin/driver/RejectedSpecks.h"
#include "libs/glyphon/latin/driver/ScanGapCuts.h"
#include "libs/glyphon/latin/driver/ShortStems.h"
#include "libs/glyphon/latin/driver/SpinedEsses.h"
#include "libs/glyphon/latin/driver/SplitDs.h"
#include "libs/glyphon/latin/driver/SplitHs.h"
#include "libs/glyphon/latin/driver/TailedDots.h"
#include "libs/glyphon/latin/driver/TrailingStops.h"
#include "libs/glyphon/latin/driver/WornEsses.h"
#include "libs/glyphon/latin/driver/WornFsAndCs.h"
#include "libs/glyphon/latin/driver/WornLetters.h"
#include "libs/glyphon/latin/driver/WornPieces.h"
#include "libs/glyphon/latin/driver/WornRounds.h"
#include "libs/glyphon/latin/driver/WornVees.h"
#include "libs/glyphon/latin/driver/WornWords.h"

#include "libs/glyphon/latin/engine/CharTypes.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/HLineRemoval.h"
#include "libs/glyphon/latin/engine/PendingServices.h"
#include "libs/glyphon/latin/fre/Fre.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/post/LinePost.h"

#include <algorithm>
#include <vector>

namespace {

// The structural recogniser's and post-processing's services, as those parts
// offer them: the driver does without any that is absent.
const ocn::OfferedServices& upper() { return ocn::offeredServices(); }

int (*RecognShowPercent)(int, int, int) = nullptr;
int TotalLine4CallBack = 0, CurrentLine4CallBack = 0;

void report(int current, int total, int stage)
{
    if (RecognShowPercent)
        RecognShowPercent(current, total, stage);
}

bool contains(const OCN_RECT& a, const OCN_RECT& b)
{
    return a.left <= b.left && a.top <= b.top && a.right >= b.right && a.bottom >= b.bottom;
}

// A character whose box holds three or more others of the line (a frame or
// a box around words) is not read.
bool envelops(OCN_LINE* line, OCN_CHAR* c)
{
    if (upper().isHorzEnvelopChar)
        return upper().isHorzEnvelopChar(line, c) == 1;
    int inside = 0;
    for (const OCN_CHAR* o = line->char_list; o; o = o->next)
        inside += o != c && contains(c->box, o->box);
    return inside >= 3;
}

int16_t widthOf(const OCN_RECT& r) { return static_cast<int16_t>(r.right - r.left + 1); }
int16_t heightOf(const OCN_RECT& r) { return static_cast<int16_t>(r.bottom - r.top + 1); }

// The character's image at mode m; false (nothing to free) when it cannot
// be made or is a pixel or less across.
bool imageOf(OCN_IMAGE* page, OCN_CHAR_IMAGE& img, OCN_CHAR* c, OCN_CHAR* prev, int m)
{
    img = OCN_CHAR_IMAGE{};
    if (GetRecogCharData(page, &img, c, prev, m) == 0) {
        DUVAD_free(img.pixels);
        img.pixels = nullptr;
        return false;
    }
    if (img.width <= 1 || img.height <= 1) {
        DUVAD_free(img.pixels);
        img.pixels = nullptr;
        return false;
    }
    return true;
}

struct LineFlow {
    OCN_IMAGE* page;
    OCN_LINE* line;
    int16_t metrics_[3];
    int M;
    int a = 0, b = 0;
    ocn::MeasuredHeights measured;

    LineFlow(OCN_IMAGE* p, OCN_LINE* l)
        : page(p), line(l), metrics_{}, M(ocn::lineImageMode(l)), measured(ocn::measuredHeights(l))
    {
    }

    // The line's metrics as they stand now: the line-height adjustment
    // moves them with every character read, so a line whose baseline drifts
    // across the page is met where each character stands.
    const int16_t* metrics()
    {
        metrics_[0] = line->x_height;
        metrics_[1] = line->cap_height;
        metrics_[2] = line->baseline;
        return metrics_;
    }

    int modeOf(const OCN_CHAR* c) const
    {
        const int t = typeOf(c);
        if (M == 2 && ((t & 0xFF) == 0 || (t & 0xFF) == 1 || t == 6))
            return 1;
        return M;
    }
    int typeOf(const OCN_CHAR* c) const
    {
        return FRE_char_type(line->x_height, line->cap_height, line->baseline, c->box.top - topAt(c),
                             heightOf(c->box));
    }
    // The line's top row in the page image where the character stands. The
    // line's heights and baseline are measured on the levelled boxes, so a
    // character's offset from the line's top is taken there too: on a tilted
    // page the page box of a long line is taller than the line by the drift
    // of its ends, and a full stop at its low end would sit far below the
    // baseline. The recognisers cut the character's pixels from its page
    // box, so the row is handed to them in the page frame.
    uint16_t topAt(const OCN_CHAR* c) const { return ocn::lineTopAt(line, c); }
    static uint16_t codeOf(const OCN_CHAR* c) { return c ? c->codes[0] : 0; }

    // Line-height adjustment of every character from c up to (not
    // including) stop but the last; the last one.
    OCN_CHAR* adjustAllButLast(OCN_CHAR* c, OCN_CHAR* stop)
    {
        OCN_CHAR* last = c;
        for (OCN_CHAR* k = c; k && k != stop; k = k->next) {
            if (k->next && k->next != stop)
                ocn::adjustLineHeights(line, k, &a, &b, measured);
            last = k;
        }
        return last;
    }
};

bool oneOf(uint16_t code, const char* set)
{
    for (const char* p = set; *p; ++p)
        if (code == static_cast<unsigned char>(*p))
            return true;
    return false;
}

// Removes the characters a cut inserted after c (up to stop).
void undoCut(OCN_CHAR* c, OCN_CHAR* stop)
{
    for (OCN_CHAR* k = c->next; k && k != stop;) {
        OCN_CHAR* next = k->next;
        k->next = nullptr;
        ocn_char_free(k);
        k = next;
    }
    c->next = stop;
}

// Template try of pass 2 (step 5). Answers true when the character is
// finished, false when it goes on to cut recognition.
bool templateTry(LineFlow& f, OCN_CHAR_IMAGE& img, OCN_CHAR* c, OCN_CHAR* prev, OCN_CHAR* saved, int avgW, int avgH)
{
    uint16_t r = 0;
    if (!upper().PECR_Recog_Char || upper().PECR_Recog_Char(&img, c, &r) != 1 || ocn::templateRefused(r)) {
        c->codes[0] = 0;
        return false;
    }
    // A template f, h or H may be two touching letters: a cut that finds
    // exactly the expected pair is kept.
    auto cutGives = [&](auto expected) {
        const OCN_CHAR before = *c;
        if (FRE_Cut_recog(&img, c, LineFlow::codeOf(prev), f.metrics(), f.topAt(c)) == 1) {
            if (expected())
                return true;
            // The character is as it was before the cut: its codes and its
            // box (the cut leaves the first piece's box on it).
            undoCut(c, saved);
            *c = before;
            c->next = saved;
        }
        return false;
    };
    auto after = [&](const OCN_CHAR* k) { return k ? k->next : nullptr; };
    if (r == 'f' && cutGives([&] { return c->codes[0] == 'i' && c->next && c->next != saved &&
                                          c->next->codes[0] == 'f' && after(c->next) == saved; }))
        return true;
    if (r == 'h' && cutGives([&] { return (c->codes[0] == 'r' || c->codes[0] == 'l') && c->next &&
                                          c->next != saved && c->next->codes[0] == 'i' && after(c->next) == saved; }))
        return true;
    if (r == 'H' && cutGives([&] { return c->codes[0] == 'r' && c->next && c->next != saved &&
                                          c->next->codes[0] == 'f' && after(c->next) == saved; }))
        return true;
    c->codes[0] = ocn::templateVerdict(r, heightOf(c->box), widthOf(c->box), avgW, avgH);
    return c->codes[0] != 0;
}

// Chevrons of double angle quotes stand no higher than this share of the
// line's x-height (about the height of small letters at low resolutions).
constexpr int kChevronNum = 6, kChevronDen = 5;
// The least x-height taken: this share of the line's character height.
constexpr int kSmallShareNum = 2, kSmallShareDen = 3;
// A chevron is narrow: at most this share of its height wide (an angle
// bracket or a c is about as wide as high).
constexpr int kChevronWidthNum = 3, kChevronWidthDen = 4;
constexpr uint16_t kLeftAngleQuotes = 0xAB, kRightAngleQuotes = 0xBB;
// A chevron read from its pixels has at least these rows and columns; its
// point stands this far (or this share of its width) from its arm ends,
// whose ink is at most this share of its width across.
constexpr int kChevronRows = 5, kChevronColumns = 3;
constexpr int kChevronReach = 2, kChevronReachShare = 3;
constexpr int kArmEndNum = 2, kArmEndDen = 3;

OCN_RECT unionOf(const OCN_RECT& a, const OCN_RECT& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// What a chevron alone is read as: a reject, an angle bracket, a c, a
// quote mark or a comma, or a blank; at a few pixels high a full stop, a
// middle dot, an opening bracket, an exclamation or question mark too (the
// chevron's own pixels decide).
constexpr uint16_t kMiddleDot = 0xB7;
bool chevronReading(uint16_t v)
{
    return v == 0 || v == '<' || v == '>' || v == 'c' || v == '\'' || v == '`' || v == ',' || v == '"' || v == ' ' ||
           v == '.' || v == kMiddleDot || v == '(' || v == '!' || v == '?';
}

// Two characters side by side that may be the two chevrons of double angle
// quotes: each read as a chevron alone is, narrow, about one size, on one
// band of rows, at most a chevron's width apart, and not taller than small
// letters.
bool chevrons(const OCN_LINE* line, const OCN_CHAR* a, const OCN_CHAR* b)
{
    if (!chevronReading(a->codes[0]) || !chevronReading(b->codes[0]))
        return false;
    const int ha = heightOf(a->deskew_box), hb = heightOf(b->deskew_box);
    const int wa = widthOf(a->deskew_box), wb = widthOf(b->deskew_box);
    const int h = std::max(ha, hb), slack = std::max(2, h / 4);
    const int gap = b->deskew_box.left - a->deskew_box.right - 1;
    // (the x-height measured on a line of few small letters can be far too
    // low, or none: two thirds of the line's character height is the least)
    const int xh = std::max<int>(line->x_height, line->char_height * kSmallShareNum / kSmallShareDen);
    return xh > 0 && std::abs(ha - hb) <= slack &&
           std::abs(a->deskew_box.top - b->deskew_box.top) <= slack && gap <= std::min(wa, wb) &&
           2 * gap >= -std::min(wa, wb) && std::abs(wa - wb) <= std::max(2, std::max(wa, wb) / 3) &&
           h * kChevronDen < xh * kChevronNum && wa * kChevronWidthDen <= ha * kChevronWidthNum &&
           wb * kChevronWidthDen <= hb * kChevronWidthNum;
}

// The largest 8-connected piece of ink of a character image, as a mask.
std::vector<char> largestPiece(const OCN_CHAR_IMAGE& img)
{
    const int W = img.width, H = img.height;
    std::vector<int> piece(static_cast<size_t>(W) * H, -1);
    auto ink = [&](int r, int c) { return img.pixels[static_cast<size_t>(r) * img.row_bytes + c] != 0; };
    int largest = -1, largestSize = 0, pieces = 0;
    for (int start = 0; start < W * H; ++start) {
        if (piece[static_cast<size_t>(start)] >= 0 || !ink(start / W, start % W))
            continue;
        std::vector<int> todo{start};
        piece[static_cast<size_t>(start)] = pieces;
        int size = 0;
        while (!todo.empty()) {
            const int at = todo.back();
            todo.pop_back();
            ++size;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int r = at / W + dr, c = at % W + dc;
                    if (r < 0 || r >= H || c < 0 || c >= W || piece[static_cast<size_t>(r) * W + c] >= 0 || !ink(r, c))
                        continue;
                    piece[static_cast<size_t>(r) * W + c] = pieces;
                    todo.push_back(r * W + c);
                }
        }
        if (size > largestSize) {
            largestSize = size;
            largest = pieces;
        }
        ++pieces;
    }
    std::vector<char> mask(piece.size(), 0);
    for (size_t k = 0; k < piece.size(); ++k)
        mask[k] = largest >= 0 && piece[k] == largest;
    return mask;
}

// Which way a chevron in a character image points: -1 to the left (the
// left quotes' chevron), +1 to the right, 0 for no chevron. The chevron is
// the image's largest piece of ink (specks of noise and the tip of a
// neighbour in its box are left out). Its rows' ink edges make a V: at the
// middle rows the ink reaches the pointing side and stays off the other,
// and its top and bottom rows are narrow arm ends at the other side (the
// top of a c is wide).
int chevronPoint(const OCN_CHAR_IMAGE& img)
{
    if (img.bits != 8 || !img.pixels || img.width <= 0 || img.height <= 0)
        return 0;
    const std::vector<char> mask = largestPiece(img);
    // each row's leftmost and rightmost ink, from the piece's first row to its last
    std::vector<int> L, R;
    for (int r = 0; r < img.height; ++r) {
        int l = -1, rr = -1;
        for (int c = 0; c < img.width; ++c)
            if (mask[static_cast<size_t>(r) * img.width + c]) {
                l = l < 0 ? c : l;
                rr = c;
            }
        if (l >= 0 || !L.empty()) {
            L.push_back(l);
            R.push_back(rr);
        }
    }
    while (!L.empty() && L.back() < 0) {
        L.pop_back();
        R.pop_back();
    }
    const int h = static_cast<int>(L.size());
    if (h < kChevronRows || std::find(L.begin(), L.end(), -1) != L.end())
        return 0;
    const int left = *std::min_element(L.begin(), L.end()), right = *std::max_element(R.begin(), R.end());
    const int w = right - left + 1;
    if (w < kChevronColumns)
        return 0;
    int midL = w, midR = -1;
    for (int r = h / 3; r < h - h / 3; ++r) {
        midL = std::min(midL, L[static_cast<size_t>(r)] - left);
        midR = std::max(midR, R[static_cast<size_t>(r)] - left);
    }
    const int tl = L.front() - left, tr = R.front() - left, bl = L.back() - left, br = R.back() - left;
    const int reach = std::max(kChevronReach, w / kChevronReachShare);
    if ((tr - tl + 1) * kArmEndDen > w * kArmEndNum || (br - bl + 1) * kArmEndDen > w * kArmEndNum)
        return 0;
    if (midL == 0 && tl >= reach && bl >= reach && tr >= w - 2 && br >= w - 2 && midR < w - 1)
        return -1;
    if (midR == w - 1 && tr <= w - 1 - reach && br <= w - 1 - reach && tl <= 1 && bl <= 1 && midL > 0)
        return 1;
    return 0;
}

// Which way the chevron a character holds points (chevronPoint), read from
// its own image at the page's size.
int chevronOf(OCN_IMAGE* page, const OCN_CHAR* c, OCN_CHAR* before)
{
    OCN_CHAR alone = *c;
    alone.next = nullptr;
    OCN_CHAR_IMAGE img;
    if (!imageOf(page, img, &alone, before, 1))
        return 0;
    const int point = chevronPoint(img);
    DUVAD_free(img.pixels);
    return point;
}

// A serif foot that scan noise broke off its letter (the right half of a
// 1's foot, a nick through its thin join) is a component of its own, so a
// character of its own: a flat piece a few rows high whose bottom is the
// letter's, touching its side. Read alone it was a hyphen, and the letter
// without it another (a 1 became "3-"); no mark stands so at the baseline
// against a letter (a hyphen stands at mid-height, a full stop is as high as
// wide, a low line is wider than a letter's half).
constexpr int kFootGap = 1;      // columns at most between the piece and its letter
constexpr int kFootRowsDen = 10; // at most this share of the letter's height high
constexpr int kFootFlatness = 2; // at least this many times as wide as high
constexpr int kFootWidthDen = 2; // at most this share of the letter's width wide
// rows between the piece's bottom and the letter's: one, or this share of
// the letter's height (the page's tilt lowers a foot's far end)
constexpr int kFootBottomSlack = 1, kFootBottomSlackDen = 16;

bool footOf(const OCN_CHAR* piece, const OCN_CHAR* letter, int gap)
{
    const OCN_RECT& p = piece->deskew_box;
    const OCN_RECT& l = letter->deskew_box;
    const int hp = heightOf(p), wp = widthOf(p), hl = heightOf(l), wl = widthOf(l);
    return gap >= 0 && gap <= kFootGap && hp * kFootRowsDen <= hl && hp * kFootFlatness <= wp &&
        wp * kFootWidthDen <= wl &&
        std::abs(p.bottom - l.bottom) <= std::max(kFootBottomSlack, hl / kFootBottomSlackDen);
}

// Puts `from`'s components and box into `into` and frees `from` (`before`:
// the character before `from`, or null).
void joinInto(OCN_LINE* line, OCN_CHAR* into, OCN_CHAR* from, OCN_CHAR* before)
{
    into->box = unionOf(into->box, from->box);
    into->deskew_box = unionOf(into->deskew_box, from->deskew_box);
    if (OCN_CPNT* last = into->cpnt_list) {
        while (last->next)
            last = last->next;
        last->next = last->link = from->cpnt_list;
    } else {
        into->cpnt_list = from->cpnt_list;
    }
    from->cpnt_list = nullptr;
    if (before)
        before->next = from->next;
    else
        line->char_list = from->next;
    from->next = nullptr;
    ocn_char_free(from);
    --line->char_count;
}

// Joins every broken-off serif foot to the letter it touches.
void joinBrokenFeet(OCN_LINE* line)
{
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c;) {
        OCN_CHAR* next = c->next;
        const int gapBefore = before ? c->deskew_box.left - before->deskew_box.right - 1 : -1;
        const int gapAfter = next ? next->deskew_box.left - c->deskew_box.right - 1 : -1;
        // (a piece squeezed between two letters is left: the feet of two
        // letters side by side, "ll", may join through it; the other
        // neighbour stands at least the piece's width off)
        const int wide = widthOf(c->deskew_box);
        const bool toBefore = before && footOf(c, before, gapBefore) && (!next || gapAfter >= wide);
        const bool toNext = !toBefore && next && footOf(c, next, gapAfter) && (!before || gapBefore >= wide);
        if (toBefore) {
            joinInto(line, before, c, before);
            c = next;
            continue;
        }
        if (toNext) // the piece's record takes the letter's components
            joinInto(line, c, next, c);
        before = c;
        c = c->next;
    }
}

} // namespace

namespace ocn {

int lineAverage(int16_t sum, int16_t n)
{
    if (n <= 0 || sum <= 30)
        return 0;
    const int avg = sum / n;
    return avg >= 3 && avg <= 50 ? avg : 0;
}

bool templateWidthFits(int imageWidth, int avgW, int m) { return imageWidth < 1.11 * avgW * m; }

bool templateRefused(uint16_t r) { return oneOf(r, "MnuL") || r <= 32; }

uint16_t templateVerdict(uint16_t r, int height, int width, int avgW, int avgH)
{
    if (templateRefused(r))
        return 0;
    if (ishigh(r)) {
        if (iscasec(r) && !isposc(r))
            return static_cast<uint16_t>(unitowlower(r));
        if ((avgW > 0 && height > 1.7 * avgW) || (avgH > 0 && height >= avgH - 2.0))
            return r;
        return 0;
    }
    if ((r == 'm' || r == 'w') && !(width > 1.4 * avgW))
        return 0;
    return r;
}

uint16_t lineTopAt(const OCN_LINE* line, const OCN_CHAR* c)
{
    const int top = c->box.top - (c->deskew_box.top - line->deskew_box.top);
    // A row above the image (a character touching the top edge) is not
    // handed on: the recognisers take the row as unsigned.
    return static_cast<uint16_t>(std::max(top, 0));
}

int lineImageMode(const OCN_LINE* line)
{
    return line->char_width <= 14 && line->x_height <= 15 && line->char_count > 3 ? 2 : 1;
}

} // namespace ocn

extern "C" {

int RegisterRecognPercentCallbackFunc(int (*callback)(int, int, int))
{
    RecognShowPercent = callback;
    return 1;
}

int MultiEngineRecogLineFlow(OCN_IMAGE* image, OCN_LINE* line, OCN_LINE* prevLine)
{
    if (!image || !line)
        return 1;
    joinBrokenFeet(line);
    LineFlow f(image, line);
    const int T = prevLine ? std::max<int>(prevLine->box.bottom, line->box.top) : 0;

    // Pass 1: the structural recogniser.
    int16_t sumW = 0, nW = 0, sumH = 0, nH = 0;
    OCN_CHAR* prev = nullptr;
    for (OCN_CHAR* c = line->char_list; c;) {
        if (envelops(line, c)) {
            c = c->next;
            continue;
        }
        const int m = f.modeOf(c);
        OCN_CHAR_IMAGE img;
        if (!imageOf(image, img, c, prev, m)) {
            c = c->next;
            continue;
        }
        OCN_CHAR* saved = c->next;
        uint8_t A = 0, B = 0;
        if (img.width > 2 * line->char_height && img.width > 2 * img.height && line->kind != 5)
            find_h_line(img.pixels, img.height, img.width, img.row_bytes, &A, &B, 32);
        if (A || B) {
            c->attr = static_cast<uint16_t>(c->attr | (B ? 0x1000 : 0) | (A ? 0x0001 : 0));
            FRE_RecogMultiChar(&img, c, LineFlow::codeOf(prev), f.metrics(), f.topAt(c), m);
            f.adjustAllButLast(c, saved);
        } else if (FRE_RecogChar(&img, c, LineFlow::codeOf(prev), f.metrics(), f.topAt(c), 1) == 1 &&
                   !oneOf(c->codes[0], "li1rtI") && c->codes[0] > '/') {
            ocn::adjustLineHeights(line, c, &f.a, &f.b, f.measured);
            sumW = static_cast<int16_t>(sumW + widthOf(c->box));
            ++nW;
            if (ishigh(c->codes[0]) && (!iscasec(c->codes[0]) || isposc(c->codes[0]))) {
                sumH = static_cast<int16_t>(sumH + heightOf(c->box));
                ++nH;
            }
        }
        DUVAD_free(img.pixels);
        for (prev = c; prev->next && prev->next != saved; prev = prev->next) {
        }
        c = saved;
    }
    const int avgW = ocn::lineAverage(sumW, nW), avgH = ocn::lineAverage(sumH, nH);

    // Pass 2: templates for what pass 1 left, then cut recognition.
    f.a = f.b = 0;
    prev = nullptr;
    for (OCN_CHAR* c = line->char_list; c;) {
        if (c->codes[0] != 0 || envelops(line, c)) {
            prev = c;
            c = c->next;
            continue;
        }
        const int t = f.typeOf(c);
        const int m = f.modeOf(c);
        const int third = line->char_height / 3;
        if (!(c->attr & 0x1000) && t != 0 && t != 1 && c->box.top - T > third) {
            const bool above = prev && c->box.left <= prev->box.right && c->box.right >= prev->box.left;
            if (!above || c->box.top - third > prev->box.bottom) {
                c->box.top = static_cast<int16_t>(c->box.top - third);
                c->deskew_box.top = static_cast<int16_t>(c->deskew_box.top - third);
            }
        }
        OCN_CHAR_IMAGE img;
        if (!imageOf(image, img, c, prev, m)) {
            prev = c;
            c = c->next;
            continue;
        }
        OCN_CHAR* saved = c->next;
        bool finished = false;
        if (ocn::templateWidthFits(img.width, avgW, m) && c->lang_mask == OCN_LANG_ENGLISH)
            finished = templateTry(f, img, c, prev, saved, avgW, avgH);
        if (!finished)
            FRE_RecogChar(&img, c, LineFlow::codeOf(prev), f.metrics(), f.topAt(c), 8);
        DUVAD_free(img.pixels);
        prev = f.adjustAllButLast(c, saved);
        c = saved;
    }

    // Pass 3: double angle quotes. Their two chevrons are two components,
    // so two characters, each read alone as a mark, a letter or a reject;
    // read together by the structural recogniser they are « or ».
    prev = nullptr;
    for (OCN_CHAR* c = line->char_list; c && c->next; prev = c, c = c->next) {
        OCN_CHAR* d = c->next;
        if (!chevrons(line, c, d))
            continue;
        OCN_CHAR both = *c;
        both.next = nullptr;
        both.overlap = 0;
        both.box = unionOf(c->box, d->box);
        both.deskew_box = unionOf(c->deskew_box, d->deskew_box);
        OCN_CHAR_IMAGE img;
        if (!imageOf(image, img, &both, nullptr, f.modeOf(&both)))
            continue;
        FRE_RecogChar(&img, &both, LineFlow::codeOf(prev), f.metrics(), f.topAt(&both), 1);
        DUVAD_free(img.pixels);
        for (OCN_CHAR* k = both.next; k;) {
            OCN_CHAR* next = k->next;
            k->next = nullptr;
            ocn_char_free(k);
            k = next;
        }
        both.next = nullptr;
        if (both.codes[0] != kLeftAngleQuotes && both.codes[0] != kRightAngleQuotes) {
            // Chevrons of a few pixels the recogniser refuses together are
            // read from their pixels at the page's size, each alone.
            const int a = chevronOf(image, c, prev), b = chevronOf(image, d, c);
            if (a == 0 || a != b)
                continue;
            std::fill(both.codes, both.codes + OCN_CODE_COUNT, 0);
            both.codes[0] = a < 0 ? kLeftAngleQuotes : kRightAngleQuotes;
        }
        std::copy(both.codes, both.codes + OCN_CODE_COUNT, c->codes);
        c->box = both.box;
        c->deskew_box = both.deskew_box;
        c->char_type = both.char_type;
        c->confidence = both.confidence;
        if (OCN_CPNT* last = c->cpnt_list) {
            while (last->next)
                last = last->next;
            last->next = last->link = d->cpnt_list;
        } else {
            c->cpnt_list = d->cpnt_list;
        }
        d->cpnt_list = nullptr;
        c->next = d->next;
        d->next = nullptr;
        ocn_char_free(d);
        --line->char_count;
    }

    // (the parts the passes below cut a worn line's characters into, read
    // once for all of them)
    const ocn::RememberedParts parts;
    // (the joins and round mends of the words the word re-reading asks of
    // again, found once by the passes that join them)
    const ocn::RememberedWordJoins wordJoins;
    const ocn::RememberedRoundMends roundMends;
    // Pass 4: letters the scan broke into pieces, read together.
    ocn::joinBrokenLetters(image, line);
    // Pass 4b: the letters a worn enlargement left in pieces, read together.
    ocn::joinWornPieces(image, line);
    // Pass 4c: the e's a worn enlargement merged the arcs of with the letters before.
    ocn::cutMergedEs(image, line);
    // Pass 5: the e's a worn copy took the bars of, read as c's.
    ocn::readLostBars(image, line);
    // Pass 5b: the e's a worn copy broke the lower curves of, read as p's.
    ocn::readTaillessEs(image, line);
    // Pass 5c: the a's a worn copy left a hook over a bowl of, read as
    // other letters.
    ocn::readHookedBowls(image, line);
    // Pass 5d: the e's a worn copy broke the lower curves of, read as r's.
    ocn::readBarredRs(image, line);
    // Pass 6: the d's read as their stems alone.
    ocn::readBowlsOnStems(image, line);
    // Pass 7: the t's read as their stems alone.
    ocn::readShortStems(line);
    // Pass 7b: the f's read as t's, their hooks worn away.
    ocn::readTallStems(line);
    ocn::readWornFsAndCs(image, line); // Pass 7c: the worn f's and c's, and old-style t's, read as r's.
    // Pass 8: the letters of a worn enlargement, by the templates of worn small type.
    ocn::readWornLetters(image, line);
    // Pass 8a: the s's of a worn enlargement, their arches worn away.
    ocn::readWornEsses(image, line);
    // Pass 8b: the e's of a worn enlargement, their bars and lower curves worn away.
    ocn::readBarlessEs(image, line);
    // Pass 8c: the a's of a worn enlargement, their hooks worn away, read as d's, J's or 3's.
    ocn::readHooklessAs(image, line);
    // Pass 8d: the f's of a worn enlargement, their hooks and bars worn away, read as t's.
    ocn::readBareFStems(image, line);
    // Pass 8e: the pieces the first join left apart, joined where only that makes a word.
    ocn::joinWornPiecesOfWords(image, line);
    // Pass 8f: the a's of a worn enlargement, their hooks parted from their bowls, read as u's.
    ocn::readHookedUs(image, line);
    // Pass 8g: the b's of a worn enlargement, their bowls opened at the foot, read as h's.
    ocn::readOpenBowls(image, line);
    // Pass 8h: the o's of a worn enlargement, their counters filled by the darkening, read as >'s.
    ocn::readFilledOs(image, line);
    // Pass 8i: the tips of y's and w's right arms a worn enlargement parted, read as apostrophes.
    ocn::joinArmTips(line);
    // Pass 8j: the v's and w's of a worn enlargement whose right arms the wear took whole, read as backslashes.
    ocn::readArmlessVees(line);
    // Pass 8k: the v's, w's and y's of a worn enlargement read from their left parts alone, widened to whole ones.
    ocn::widenPartedVees(line);
    // Pass 8l: the t's of a worn enlargement, their bars worn away, read as L's.
    ocn::readBarlessTs(line);
    // Pass 8m: the whole e's a worn enlargement merged with the letters before, where only that makes a word.
    ocn::cutMergedEsOfWords(image, line);
    // Pass 8n: the h's a worn enlargement parted from their arches, the arch merged with the e after it.
    ocn::joinStemsToArchedEs(image, line);
    // Pass 8o: a t and an h a worn enlargement joined, read as an m.
    ocn::cutJoinedAscenders(image, line);
    // Pass 8p: the letters a worn enlargement joined, cut where its scan parts them, where only that makes a word.
    ocn::cutAtScanGaps(image, line);
    // Pass 8q: the round letters a worn enlargement parted into halves, each read with its neighbour, read whole
    // again where only that makes a word.
    ocn::joinRoundHalves(image, line);
    // Pass 8r: the t's of a worn enlargement, their bars worn away and their feet run into their stems, read as
    // parentheses.
    ocn::readCurvedTs(image, line);
    // Pass 8s: the T's and F's of a worn enlargement, their bars worn away, read as I's or l's standing apart from
    // the rest of their words.
    ocn::joinBarlessCapitals(line);
    // Pass 9: two letters the wear made touch, read as one, cut again.
    ocn::cutJoinedLetters(image, line);
    // Pass 9a: the t's of old-style faces read as r's, among the letters the cut parted.
    ocn::readHookedTs(image, line);
    // Pass 9b: the y's and w's a worn copy left as v's.
    ocn::readWornVees(image, line);
    // Pass 9c: the d's a worn copy parted into a c and an i.
    ocn::readSplitDs(line);
    // Pass 9d: the h's a worn copy left, read as R's or A's.
    ocn::readArchedStems(image, line);
    // Pass 9e: the e's a worn copy parted at the top of the bowl, read as c's.
    ocn::readPartedEs(image, line);
    // Pass 9f: the stops a worn copy set close after a word's last letter.
    ocn::readTrailingStops(image, line);
    // Pass 9g: the s's a worn copy left as g's or 9's, standing on the baseline.
    ocn::readSpinedEsses(image, line);
    // Pass 9h: the h's a worn copy parted into a stem and a leg.
    ocn::readSplitHs(image, line);
    // Pass 9i: the e's a worn enlargement left only the left arcs of, read as l's, where only that makes a word.
    ocn::readArcsAsEs(line);
    // Pass 9j: the e's a worn enlargement closed the bowls of, read as o's or c's, where that makes a word.
    ocn::readCrossedBowlsAsEs(image, line);
    // Pass 9k: the m's a worn copy parted at a shoulder, read as an n and a stem, where only that makes a word.
    ocn::joinPartedMs(image, line);
    // Pass 10: the commas and semicolons a worn copy thinned the tails of,
    // read as periods and colons.
    ocn::readTailedDots(line);
    // Pass 11: the specks a rough copy left among the letters, unread.
    ocn::dropRejectedSpecks(line);
    // Pass 11b: the specks halfway up a word space, read as middle dots.
    ocn::dropMiddleSpecks(line);
    // Pass 12: the a's, o's and w's a worn copy parted or blotted, read as other marks.
    ocn::readPartedLetters(image, line);
    // Pass 12b: the words of a worn enlargement, or of a worn page read again at its own scale, that hold
    // several faults, read again as the nearest spelling the dictionary knows.
    ocn::rereadWornWords(image, line);
    return 1;
}

int PerformLineOCR(OCN_IMAGE* image, OCN_LINE* line, OCN_LINE* prev)
{
    if (!image || !line)
        return 0;
    // The line is cut anew from its box.
    OCN_CHAR* chars = line->char_list;
    line->char_list = nullptr;
    while (chars) {
        OCN_CHAR* next = chars->next;
        chars->next = nullptr;
        ocn_char_free(chars);
        chars = next;
    }
    linePreProcessing(image, line);
    DecideCharImageProcessMode(line);
    LineHeightAnalysis(line);
    return MultiEngineRecogLineFlow(image, line, prev);
}

int PerformRecogLine(int mode, OCN_IMAGE* image, OCN_LINE* line, OCN_LINE* prev, uint16_t* a, uint16_t* b,
                     uint16_t* c)
{
    if (!line)
        return 1;
    if (mode == 1) {
        DecideCharImageProcessMode(line);
        LineHeightAnalysis(line);
        MultiEngineRecogLineFlow(image, line, prev);
    } else {
        PerformLineOCR(image, line, prev);
    }
    SPC_analyse_line(line);
    int16_t s = a ? static_cast<int16_t>(*a) : 0, t = b ? static_cast<int16_t>(*b) : 0,
            m = c ? static_cast<int16_t>(*c) : 0;
    FRE_Line_PostProc(line, &s, &t, &m);
    if (a)
        *a = static_cast<uint16_t>(s);
    if (b)
        *b = static_cast<uint16_t>(t);
    if (c)
        *c = static_cast<uint16_t>(m);
    if (line->lang_mask == OCN_LANG_ENGLISH && image) {
        if (upper().PECR_Post_Recog_Line)
            upper().PECR_Post_Recog_Line(image, line);
        if (upper().PECR_Post_Combine_Char)
            upper().PECR_Post_Combine_Char(image, line);
    }
    FRE_adjust_CharSusp(line);
    if (upper().FRE_line_attribute_detect)
        upper().FRE_line_attribute_detect(line);
    for (OCN_CHAR* ch = line->char_list; ch; ch = ch->next)
        ch->confidence = static_cast<int16_t>(
            ComputeConfidence(static_cast<uint16_t>(ch->confidence), static_cast<uint16_t>(ch->pass)));
    return 1;
}

int PerformRecogSblk(int mode, OCN_IMAGE* image, OCN_SUBBLOCK* sblk)
{
    if (!sblk)
        return 1;
    uint16_t a = 0, b = 0, c = 0;
    OCN_LINE* prev = nullptr;
    for (OCN_LINE* l = sblk->line_list; l; l = l->next) {
        if (sblk->type != 4 || l->kind == 5)
            PerformRecogLine(mode, image, l, prev, &a, &b, &c);
        report(++CurrentLine4CallBack, TotalLine4CallBack, 0);
        prev = l;
    }
    FRE_Subblock_PostProc(sblk, image);
    return 1;
}

int PerformRecog(int mode, OCN_IMAGE* image, OCN_BLOCK* blocks)
{
    TotalLine4CallBack = 0;
    CurrentLine4CallBack = 0;
    for (OCN_BLOCK* b = blocks; b; b = b->next)
        for (OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next)
            TotalLine4CallBack += s->line_count;
    report(0, 0, 21);
    for (OCN_BLOCK* b = blocks; b; b = b->next) {
        for (OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next)
            PerformRecogSblk(mode, image, s);
        AdjustSuspsChar(b);
    }
    if (upper().FilterImgNoise_From_TextLine)
        upper().FilterImgNoise_From_TextLine(blocks);
    if (upper().PeelTextLine_From_ImgUndefSblk)
        upper().PeelTextLine_From_ImgUndefSblk(blocks);
    if (upper().FRE_block_attribute_detect)
        upper().FRE_block_attribute_detect(blocks);
    report(100, 100, 0);
    return 1;
}

} // extern "C"

namespace {

// The engine's core reaches the driver, and the word spaces of
// post-processing, through the table the parts above it offer them in.
[[maybe_unused]] const bool offeredToEngine = [] {
    ocn::OfferedServices& services = ocn::offeredServices();
    services.PerformRecog = PerformRecog;
    services.PerformRecogLine = PerformRecogLine;
    services.RegisterRecognPercentCallbackFunc = RegisterRecognPercentCallbackFunc;
    services.BLK_insert_space = BLK_insert_space;
    return true;
}();

} // namespace
