#include "libs/glyphon/latin/driver/BrokenLetters.h"

#include "libs/glyphon/latin/driver/InkBox.h"
#include "libs/glyphon/latin/driver/PieceRuns.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/engine/CharTypes.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace {

// Two pieces of a letter, or three (the halves of an o and a speck of its
// thin top between them).
constexpr size_t kMostPieces = ocn::kMostRunPieces;
// A piece stands between the x-line and the baseline, give or take this
// share of the x-height (at least kBandSlackLeast rows).
constexpr int kBandSlackDen = 5, kBandSlackLeast = 2;
// Each outer piece is at least this share of the x-height high: half an o
// is as high as the o, a full stop or a hyphen beside a letter is far lower.
constexpr int kPieceHeightNum = 1, kPieceHeightDen = 2;
// The joined box is at most this share of the x-height wide (a w or an m
// of a serif face is about one and a half).
constexpr int kUnionWidthNum = 8, kUnionWidthDen = 5;
// Pieces stand at most this share of the x-height apart: the halves of an
// o whose top and bottom are gone still reach round towards each other,
// two letters side by side stand further apart.
constexpr int kPieceGapNum = 1, kPieceGapDen = 8, kPieceGapLeast = 2;
// A joined reading other than an m or a w is at most this share of the
// x-height wide (an o of a wide face is about as wide as high).
constexpr int kNarrowLetterNum = 5, kNarrowLetterDen = 4;
// Lines whose x-height is lower than this are left: their pieces are too
// few pixels to tell a broken letter from two marks.
constexpr int kLeastXHeight = 8;

// A space the spacing put between words is never a piece of a letter.
constexpr uint16_t kBlank = ' ';

int widthOf(const OCN_RECT& r) { return r.right - r.left + 1; }
int heightOf(const OCN_RECT& r) { return r.bottom - r.top + 1; }

OCN_RECT unionOf(const OCN_RECT& a, const OCN_RECT& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

struct Band {
    int xline, baseline, xheight, slack;
};

// The rows of the line's small letters where character c stands, as offsets
// from the line's top there.
Band bandOf(const OCN_LINE* line)
{
    const int slack = std::max(kBandSlackLeast, line->x_height / kBandSlackDen);
    return {line->baseline - line->x_height, line->baseline, line->x_height, slack};
}

int topOffset(const OCN_LINE* line, const OCN_CHAR* c) { return c->box.top - ocn::lineTopAt(line, c); }

// A comma or a semicolon reaches below the baseline: a piece read as one,
// or as a colon (a semicolon is read as one often), is a piece of a letter
// only where it stays within this many rows of the baseline.
constexpr int kCommaReach = 1;
constexpr uint16_t kComma = ',', kSemicolon = ';', kColon = ':';

bool inBand(const OCN_LINE* line, const Band& b, const OCN_CHAR* c)
{
    const int top = topOffset(line, c), bottom = top + heightOf(c->box);
    const bool comma = c->codes[0] == kComma || c->codes[0] == kSemicolon || c->codes[0] == kColon;
    return top >= b.xline - b.slack && bottom <= b.baseline + (comma ? kCommaReach : b.slack);
}

bool highEnough(const Band& b, const OCN_CHAR* c)
{
    return heightOf(c->deskew_box) * kPieceHeightDen >= b.xheight * kPieceHeightNum;
}

// An upright stroke is read as a stem letter: beside a small letter it is
// an i or an l as often as a piece of an m or a u, so it does not show on
// its own that the pieces are one letter.
constexpr char16_t kStems[] = u"iIl1|j";

bool stemReading(uint16_t code)
{
    return std::find(std::begin(kStems), std::end(kStems) - 1, static_cast<char16_t>(code)) != std::end(kStems) - 1;
}

// The thin arm of a v or a w that a worn copy keeps only near its top: a
// narrow piece hanging from the x-line that ends at least this share of the
// x-height above the baseline, and is at most this share of it wide.
constexpr int kArmClearDen = 4, kArmWidthDen = 3;
// What is left of the arm stands at most this share of the x-height apart
// from the stroke before it: the arm's lost foot met that stroke's.
constexpr int kArmGapDen = 4;
constexpr uint16_t kV = 'v', kW = 'w';

bool hangingArm(const OCN_LINE* line, const Band& b, const OCN_CHAR* c)
{
    if (!c->cpnt_list)
        return false;
    const int top = topOffset(line, c), bottom = top + heightOf(c->box);
    return top <= b.xline + b.slack && (b.baseline - bottom) * kArmClearDen >= b.xheight &&
           widthOf(c->deskew_box) * kArmWidthDen <= b.xheight;
}

// Whether the run of pieces may be one small letter: every piece in the
// small letters' band, the outer ones high enough, each close to the next,
// the whole no wider than a small letter, and one piece at least read as
// neither a small letter nor a stem, or stems alone (no two stems of the
// small letters' height stand so close but in a letter: dotless, an i is
// the stem of an n or a u).
bool mayBeOneLetter(const OCN_LINE* line, const Band& b, std::span<OCN_CHAR* const> run, bool& armed)
{
    bool misread = false, stems = true;
    OCN_RECT box = run.front()->deskew_box;
    armed = run.size() > 1 && hangingArm(line, b, run.back()) && highEnough(b, run.front());
    for (size_t k = 0; k < run.size(); ++k) {
        const OCN_CHAR* c = run[k];
        const bool arm = armed && k + 1 == run.size();
        if ((c->codes[0] == kBlank && !arm) || !inBand(line, b, c))
            return false;
        if ((k == 0 || k + 1 == run.size()) && !highEnough(b, c) && !arm)
            return false;
        const int gap = k > 0 ? c->deskew_box.left - run[k - 1]->deskew_box.right - 1 : 0;
        const int widest = arm ? b.xheight / kArmGapDen : b.xheight * kPieceGapNum / kPieceGapDen;
        if (gap > std::max(kPieceGapLeast, widest))
            return false;
        // (an arm the recogniser read as nothing is a misread piece too)
        misread = misread || c->codes[0] == kBlank ||
                  (!ocn::smallLetterReading(c->codes[0]) && !stemReading(c->codes[0]));
        stems = stems && stemReading(c->codes[0]);
        box = unionOf(box, c->deskew_box);
    }
    return (misread || stems) && widthOf(box) * kUnionWidthDen <= b.xheight * kUnionWidthNum;
}

// The joined reading is kept only when it is a small letter (not a capital
// of the same shape: those are read by their height elsewhere) as wide as
// that letter may be.
bool smallLetterTaken(uint16_t code, int width, int xHeight)
{
    if (!ocn::smallLetterReading(code) || code < 'a' || unitowlower(code) != code)
        return false;
    return code == 'm' || code == 'w' || width * kNarrowLetterDen <= xHeight * kNarrowLetterNum;
}

using Pieces = ocn::InkPieces;

Pieces piecesOf(const OCN_CHAR_IMAGE& img)
{
    const size_t bytes = img.pixels && img.width > 0 && img.height > 0 && img.row_bytes >= img.width
                             ? static_cast<size_t>(img.row_bytes) * img.height
                             : 0;
    return ocn::inkPiecesOf(std::span<const uint8_t>(img.pixels, bytes), img.width, img.height, img.row_bytes);
}

// Inks a stroke `thick` pixels across from (r0, c0) to (r1, c1).
void drawStroke(OCN_CHAR_IMAGE& img, int r0, int c0, int r1, int c1, int thick)
{
    const int steps = std::max({std::abs(r1 - r0), std::abs(c1 - c0), 1});
    for (int k = 0; k <= steps; ++k) {
        const int r = r0 + (r1 - r0) * k / steps, c = c0 + (c1 - c0) * k / steps;
        for (int dr = 0; dr < thick; ++dr)
            for (int dc = 0; dc < thick; ++dc) {
                const int y = std::clamp(r + dr - thick / 2, 0, img.height - 1);
                const int x = std::clamp(c + dc - thick / 2, 0, img.width - 1);
                img.pixels[static_cast<size_t>(y) * img.row_bytes + x] = 1;
            }
    }
}

// Bridges the image's two largest pieces of ink where they come closest in
// its upper half and in its lower half, when they come within `reach`
// pixels there: the thin top and bottom of a round letter the scan lost.
// False when there is nothing to bridge.
bool bridgePieces(OCN_CHAR_IMAGE& img, int reach, int thick)
{
    const Pieces p = piecesOf(img);
    if (p.size.size() < 2)
        return false;
    std::vector<int> order(p.size.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = static_cast<int>(k);
    std::partial_sort(order.begin(), order.begin() + 2, order.end(),
                      [&](int a, int b) { return p.size[static_cast<size_t>(a)] > p.size[static_cast<size_t>(b)]; });
    const int A = order[0], B = order[1];
    const int W = img.width, H = img.height;
    bool bridged = false;
    for (const auto& [first, last] : {std::pair{0, H / 2 - 1}, std::pair{H / 2, H - 1}}) {
        // Only the outline of each piece in the half: a pixel all of whose
        // neighbours are of its piece and half has a neighbour nearer to
        // any pixel of the other piece, so it is in no closest pair.
        const auto inside = [&, first = first, last = last](int r, int c, int id) {
            if (r == first || r == last || c == 0 || c == W - 1)
                return false;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    if (p.of[static_cast<size_t>(r + dr) * W + c + dc] != id)
                        return false;
            return true;
        };
        std::vector<std::pair<int, int>> a, b;
        for (int r = first; r <= last; ++r)
            for (int c = 0; c < W; ++c) {
                const int id = p.of[static_cast<size_t>(r) * W + c];
                if ((id == A || id == B) && !inside(r, c, id))
                    (id == A ? a : b).emplace_back(r, c);
            }
        if (const auto pair = ocn::closestPixels(a, b, reach)) {
            const auto& [from, to] = *pair;
            drawStroke(img, from.first, from.second, to.first, to.second, thick);
            bridged = true;
        }
    }
    return bridged;
}

// The first stroke of a v or a w leans: the ink of its bottom quarter
// stands right of its top quarter's by at least this share of its height
// (an r's or an n's stem stands upright, the arm of an r leans it left).
constexpr int kLeanDen = 5, kLeanRowsDen = 4;
// A piece of ink is a stroke of the letter when it holds at least this
// share of the largest piece's ink.
constexpr int kStrokeShareDen = 4;

bool redrawArm(OCN_CHAR_IMAGE& img, int thick, bool twoVees)
{
    if (img.width <= 0 || img.height <= 0)
        return false;
    const Pieces p = piecesOf(img);
    if (p.size.size() < 2)
        return false;
    const int W = img.width, H = img.height;
    const int largest = *std::max_element(p.size.begin(), p.size.end());
    auto firstFound = [&](bool fromRight, int least) {
        for (int k = 0; k < W; ++k) {
            const int c = fromRight ? W - 1 - k : k;
            for (int r = 0; r < H; ++r)
                if (const int id = p.of[static_cast<size_t>(r) * W + c];
                    id >= 0 && p.size[static_cast<size_t>(id)] >= least)
                    return id;
        }
        return -1;
    };
    // (a speck of a serif beside the first stroke is no stroke)
    const int arm = firstFound(true, 1), left = firstFound(false, largest / kStrokeShareDen);
    std::pair<int, int> from{-1, -1}, to{-1, -1}, leftFoot{-1, -1}, middleTop{H, -1};
    int leftTop = H, leftBottom = -1;
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            const int id = p.of[static_cast<size_t>(r) * W + c];
            if (id < 0)
                continue;
            if (id == arm)
                from = {r, c};
            else if (r >= to.first)
                to = {r, c};
            if (id == left && r >= leftFoot.first)
                leftFoot = {r, c};
            if (id == left) {
                leftTop = std::min(leftTop, r);
                leftBottom = r;
            }
            if (id != left && id != arm && r < middleTop.first)
                middleTop = {r, c};
        }
    if (from.first < 0 || to.first <= from.first || left < 0)
        return false;
    // the mean column of the first stroke's ink in its top and bottom quarters
    const int quarter = std::max(1, (leftBottom - leftTop + 1) / kLeanRowsDen);
    long sums[2] = {0, 0}, counts[2] = {0, 0};
    for (int r = leftTop; r <= leftBottom; ++r)
        for (int c = 0; c < W; ++c)
            if (p.of[static_cast<size_t>(r) * W + c] == left && (r < leftTop + quarter || r > leftBottom - quarter)) {
                const int k = r < leftTop + quarter ? 0 : 1;
                sums[k] += c;
                ++counts[k];
            }
    if (counts[0] == 0 || counts[1] == 0 ||
        (sums[1] * counts[0] - sums[0] * counts[1]) * kLeanDen < (leftBottom - leftTop + 1) * counts[0] * counts[1])
        return false;
    drawStroke(img, from.first, from.second, to.first, to.second, thick);
    // a w's first thin stroke rises from the first stroke's foot to the top
    // of its second thick one
    if (twoVees && left != arm && middleTop.second > leftFoot.second && middleTop.first < leftFoot.first)
        drawStroke(img, leftFoot.first, leftFoot.second, middleTop.first, middleTop.second, thick);
    return true;
}

// The gaps a bridge closes are at most this share of the x-height, and its
// stroke is this share of the x-height across (the hairline of a serif
// face's o), at least one pixel.
constexpr int kBridgeReachDen = 3, kBridgeThickDen = 10;

// The run read as one character into `joined` (box, codes, type,
// confidence): first as the page has it, then, when that is no small
// letter, with the gaps between its pieces bridged (a run ending in the top
// of a v's or a w's thin arm: with the arm drawn again). False when its
// image cannot be made or no small letter is read.
bool readTogether(OCN_IMAGE* page, OCN_LINE* line, std::span<OCN_CHAR* const> run, OCN_CHAR* before, bool armed,
                  OCN_CHAR& joined)
{
    ocn::ChainedComponents chain(run);
    joined = *run.front();
    joined.cpnt_list = chain.head();
    joined.next = run.back()->next;
    joined.overlap = 0;
    for (const OCN_CHAR* c : run) {
        joined.box = unionOf(joined.box, c->box);
        joined.deskew_box = unionOf(joined.deskew_box, c->deskew_box);
        joined.overlap = joined.overlap || c->overlap;
    }
    const int type =
        FRE_char_type(line->x_height, line->cap_height, line->baseline, topOffset(line, &joined), heightOf(joined.box));
    int mode = ocn::lineImageMode(line);
    if (mode == 2 && ((type & 0xFF) == 0 || (type & 0xFF) == 1 || type == 6))
        mode = 1;
    OCN_CHAR_IMAGE img{};
    const bool made = GetRecogCharData(page, &img, &joined, before, mode) != 0 && img.width > 1 && img.height > 1;
    joined.next = nullptr;
    joined.cpnt_list = nullptr;
    if (!made) {
        DUVAD_free(img.pixels);
        return false;
    }
    const size_t bytes = static_cast<size_t>(img.row_bytes) * img.height;
    const std::vector<uint8_t> pixels(img.pixels, img.pixels + bytes);
    const OCN_CHAR record = joined;
    const int16_t metrics[3] = {line->x_height, line->cap_height, line->baseline};
    // One reading of the image as it stands in `img`: true when it is one
    // small letter (the recogniser cut nothing off it).
    auto readAs = [&] {
        joined = record;
        std::fill(std::begin(joined.codes), std::end(joined.codes), 0);
        FRE_RecogChar(&img, &joined, before ? before->codes[0] : 0, metrics, ocn::lineTopAt(line, &joined), 1);
        const bool one = joined.next == nullptr;
        OCN_ResetCharList(&joined.next);
        joined.next = nullptr;
        joined.cpnt_list = nullptr;
        return one && smallLetterTaken(joined.codes[0], widthOf(joined.deskew_box), line->x_height);
    };
    // (a reading that is one of the pieces' own only drops the others)
    auto ownOfAPiece = [&] {
        return std::any_of(run.begin(), run.end(), [&](const OCN_CHAR* c) { return c->codes[0] == joined.codes[0]; });
    };
    // A run ending in an arm too short to be a letter's half is one letter
    // only as a v or a w; it is read once more with the arm drawn again.
    auto vOrW = [&] { return joined.codes[0] == kV || joined.codes[0] == kW; };
    const bool shortArm = armed && !highEnough(bandOf(line), run.back());
    bool read = readAs() && !ownOfAPiece() && (!shortArm || vOrW());
    if (!read && armed) {
        std::copy(pixels.begin(), pixels.end(), img.pixels);
        const int thick = std::max(1, line->x_height * mode / kBridgeThickDen);
        read = redrawArm(img, thick, run.size() == kMostPieces) && readAs() && !ownOfAPiece() && vOrW();
    }
    if (!read && !shortArm) {
        std::copy(pixels.begin(), pixels.end(), img.pixels);
        const int reach = std::max(1, line->x_height * mode / kBridgeReachDen);
        const int thick = std::max(1, line->x_height * mode / kBridgeThickDen);
        read = bridgePieces(img, reach, thick) && readAs() && !ownOfAPiece();
    }
    DUVAD_free(img.pixels);
    return read;
}

} // namespace

namespace ocn {

bool smallLetterReading(uint16_t code)
{
    // the small letters, the capitals that look like them, and the accented
    // forms a small letter may be read as
    constexpr char16_t kSmall[] = u"acemnorstuvwxzCOSUVWXZ";
    if (std::find(std::begin(kSmall), std::end(kSmall) - 1, static_cast<char16_t>(code)) != std::end(kSmall) - 1)
        return true;
    constexpr uint16_t kLatinOneLetters = 0xC0, kLatinOneEnd = 0x17F;
    return code >= kLatinOneLetters && code <= kLatinOneEnd && code != 0xD7 && code != 0xF7;
}

InkPieces inkPiecesOf(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    InkPieces p;
    if (!holdsImage(pixels, width, height, rowBytes))
        return p;
    const size_t W = static_cast<size_t>(width), H = static_cast<size_t>(height);
    p.of.assign(W * H, -1);
    // Each row's runs of ink, labelled row by row: a run takes the label of
    // every run of the row above it touches (a column apart at most, for the
    // diagonal neighbours), the labels of one piece joined as one; then each
    // piece is numbered where its first run comes, row by row, which is where
    // its first pixel comes.
    struct Run {
        int row, first, last, label;
    };
    std::vector<Run> runs;
    std::vector<int> parent;
    const auto root = [&](int l) {
        while (parent[static_cast<size_t>(l)] != l)
            l = parent[static_cast<size_t>(l)] = parent[static_cast<size_t>(parent[static_cast<size_t>(l)])];
        return l;
    };
    size_t above = 0, aboveEnd = 0;
    for (int r = 0; r < height; ++r) {
        const uint8_t* row = pixels.data() + static_cast<size_t>(r) * rowBytes;
        const size_t rowStart = runs.size();
        for (int c = 0; c < width;) {
            if (!row[c]) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < width && row[c])
                ++c;
            const int last = c - 1;
            int label = -1;
            // (the runs above that end left of this one's reach touch none of
            // the runs after it either)
            while (above < aboveEnd && runs[above].last < first - 1)
                ++above;
            for (size_t k = above; k < aboveEnd && runs[k].first <= last + 1; ++k) {
                const int l = root(runs[k].label);
                if (label >= 0 && l != label) {
                    // (the later label joins the earlier: both are roots)
                    parent[static_cast<size_t>(std::max(l, label))] = std::min(l, label);
                    label = std::min(l, label);
                } else if (label < 0) {
                    label = l;
                }
            }
            if (label < 0) {
                label = static_cast<int>(parent.size());
                parent.push_back(label);
            }
            runs.push_back({r, first, last, label});
        }
        above = rowStart;
        aboveEnd = runs.size();
    }
    std::vector<int> number(parent.size(), -1);
    for (const Run& run : runs) {
        int& id = number[static_cast<size_t>(root(run.label))];
        if (id < 0) {
            id = static_cast<int>(p.size.size());
            p.size.push_back(0);
        }
        p.size[static_cast<size_t>(id)] += run.last - run.first + 1;
        std::fill_n(p.of.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(run.row) * W + run.first),
                    run.last - run.first + 1, id);
    }
    return p;
}

std::optional<std::pair<std::pair<int, int>, std::pair<int, int>>>
closestPixels(std::span<const std::pair<int, int>> from, std::span<const std::pair<int, int>> to, int reach)
{
    // The pixels of `to` stand in order of rows: a pixel of `from` looks only
    // at the rows of `to` nearer than the closest pair so far, and in each
    // such row only at its columns nearer than that; a pair it passes over
    // is no closer than the closest so far, so that the first of equally
    // close pairs is the one taken, as in a look at every pair.
    std::vector<size_t> rowStarts; // where each row of `to` starts, and its end
    std::vector<int> rows;
    for (size_t k = 0; k < to.size(); ++k)
        if (k == 0 || to[k].first != to[k - 1].first) {
            rowStarts.push_back(k);
            rows.push_back(to[k].first);
        }
    rowStarts.push_back(to.size());
    long best = static_cast<long>(reach) * reach + 1;
    std::pair<int, int> a{}, b{};
    // The least s with s * s at least n: a row or a column s or more away
    // from a pixel holds no pixel nearer than sqrt(n).
    const auto within = [](long n) {
        long s = static_cast<long>(std::sqrt(static_cast<double>(n)));
        while (s * s < n)
            ++s;
        while (s > 0 && (s - 1) * (s - 1) >= n)
            --s;
        return s;
    };
    for (const auto& u : from) {
        // (the first row nearer than the closest so far)
        const long firstRow = u.first - within(best) + 1;
        for (size_t q = static_cast<size_t>(std::lower_bound(rows.begin(), rows.end(), firstRow) - rows.begin());
             q < rows.size(); ++q) {
            const long dr = rows[q] - u.first, rowPart = dr * dr;
            if (rowPart >= best) {
                if (dr > 0)
                    break;
                continue;
            }
            const auto rowBegin = to.begin() + static_cast<std::ptrdiff_t>(rowStarts[q]);
            const auto rowEnd = to.begin() + static_cast<std::ptrdiff_t>(rowStarts[q + 1]);
            // the row's first column nearer than the closest so far
            auto v = std::lower_bound(rowBegin, rowEnd, u.second - within(best - rowPart) + 1,
                                      [](const std::pair<int, int>& p, long c) { return p.second < c; });
            for (; v != rowEnd; ++v) {
                const long dc = v->second - u.second, d = rowPart + dc * dc;
                if (d < best) {
                    best = d;
                    a = u;
                    b = *v;
                } else if (dc > 0) {
                    break;
                }
            }
        }
    }
    if (best > static_cast<long>(reach) * reach)
        return std::nullopt;
    return std::pair{a, b};
}

bool redrawLostArm(std::span<uint8_t> pixels, int width, int height, int rowBytes, int thick, bool twoVees)
{
    if (!holdsImage(pixels, width, height, rowBytes))
        return false;
    OCN_CHAR_IMAGE img{};
    img.pixels = pixels.data();
    img.bits = 8;
    img.row_bytes = static_cast<int16_t>(rowBytes);
    img.width = static_cast<int16_t>(width);
    img.height = static_cast<int16_t>(height);
    return redrawArm(img, std::max(1, thick), twoVees);
}

void joinBrokenLetters(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || line->x_height < kLeastXHeight)
        return;
    const Band band = bandOf(line);
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c; before = c, c = c->next) {
        std::array<OCN_CHAR*, kMostPieces> pieces{c};
        size_t n = 1;
        for (OCN_CHAR* k = c->next; k && n < kMostPieces; k = k->next)
            pieces[n++] = k;
        for (size_t size = 2; size <= n; ++size) {
            const std::span<OCN_CHAR* const> run(pieces.data(), size);
            bool armed = false;
            if (!mayBeOneLetter(line, band, run, armed))
                continue;
            OCN_CHAR joined{};
            const bool take = readTogether(page, line, run, before, armed, joined);
            if (take) {
                ocn::joinRun(line, run, joined);
                break;
            }
        }
    }
}

} // namespace ocn
