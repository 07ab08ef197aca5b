#include "libs/glyphon/latin/driver/WornVees.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/driver/PieceRuns.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

namespace {

constexpr uint16_t kV = 'v', kW = 'w', kY = 'y', kBlank = ' ';
// Lines whose x-height is lower than this are left: a tail or a join of a
// few pixels is not told from a speck there.
constexpr int kLeastXHeight = 8;
// A v stands on the baseline when its foot is at most this share of the
// x-height (at least kFootSlackLeast rows) off it: a v's point reaches a
// row or two below the round letters' feet.
constexpr int kFootSlackDen = 6, kFootSlackLeast = 2;

// The tail of a y: the ink under the v's box, in the columns from a quarter
// of the x-height left of the v to a little right of its middle (the tail
// hangs from the point down to the left), down to three quarters of the
// x-height below the baseline (a serif face's descender is about three
// fifths of it; the next line's capitals stand far lower).
constexpr int kTailLeftDen = 4, kTailRightDen = 8;
constexpr int kTailDepthNum = 3, kTailDepthDen = 4;
// The tail starts at most this share of the x-height under the v's foot
// (the wear parts it from the point by a row or three) and reaches at least
// this share of it below the baseline; a speck or the dot of a mark is
// shallower.
constexpr int kTailGapDen = 4, kTailReachDen = 4;
// It holds at least this share of the x-height in pixels (a worn tail of
// small type some twenty and more, a speck one or two).
constexpr int kTailInkNum = 2, kTailInkDen = 3;

// Two v's are one w when they stand at most this many pixels apart (the
// wear split the w where its thin strokes meet, so its halves touch or
// overlap) and together are at most this share of the x-height wide (a
// serif w about one and a half, two v's side by side two and more), and no
// wider than this share over the middle width of the line's own w's.
constexpr int kTwinGap = 1;
constexpr int kTwinWidthNum = 17, kTwinWidthDen = 10;
constexpr int kOwnWNum = 11, kOwnWDen = 10;
// Each half is at least this share of the x-height high.
constexpr int kHalfHeightNum = 3, kHalfHeightDen = 4;

// A w the wear broke where its thin strokes meet is read as a backslash
// (its first thick stroke) and a piece or two after it (an r, a mark, an
// unread shard), or a stem before it: such a run of at most
// kMostBrokenPieces characters, each within the small letters' band (give
// or take this share of the x-height, at least kBandSlackLeast rows), is a
// w when together they are at least this share of the x-height wide (a
// serif w about one and a half; a backslash and a narrow letter after it
// less) and at most kTwinWidthNum / kTwinWidthDen of it.
constexpr uint16_t kBackslash = '\\';
constexpr size_t kMostBrokenPieces = 3;
constexpr int kBandSlackDen = 5, kBandSlackLeast = 2;
constexpr int kBrokenWidthNum = 11, kBrokenWidthDen = 10;

// The character image at the page's own size.
constexpr int kPageSizeMode = 1;

int widthOf(const OCN_RECT& r) { return r.right - r.left + 1; }
int heightOf(const OCN_RECT& r) { return r.bottom - r.top + 1; }

// The page row of the line's baseline (the feet of its small letters) where
// character c stands.
int baselineRow(const OCN_LINE* line, const OCN_CHAR* c) { return ocn::lineTopAt(line, c) + line->baseline - 1; }

bool onBaseline(const OCN_LINE* line, const OCN_CHAR* c)
{
    const int slack = std::max(kFootSlackLeast, line->x_height / kFootSlackDen);
    return std::abs(c->box.bottom - baselineRow(line, c)) <= slack;
}

using ocn::knownWord;

// The word's codes, character `at` read as `code` and, when `drop` is one
// of them, that character left out.
std::vector<uint16_t> codesOf(const std::vector<OCN_CHAR*>& word, const OCN_CHAR* at, uint16_t code,
                              const OCN_CHAR* drop = nullptr)
{
    std::vector<uint16_t> codes;
    for (const OCN_CHAR* k : word)
        if (k != drop)
            codes.push_back(k == at ? code : k->codes[0]);
    return codes;
}

// Whether the dictionary lets the mend stand: not where it knows the word
// as read and not as mended.
bool mendStands(const std::vector<uint16_t>& read, const std::vector<uint16_t>& mended)
{
    return !knownWord(read) || knownWord(mended);
}

// Whether the ink under v (read from the page, other characters' boxes
// left out) is the tail of a y; `tail` is then the box of its ink.
bool tailUnder(OCN_IMAGE* page, OCN_LINE* line, const OCN_CHAR* before, const OCN_CHAR* v, OCN_RECT& tail)
{
    const int xh = line->x_height;
    const int base = baselineRow(line, v);
    OCN_RECT window{};
    window.left = static_cast<int16_t>(std::max(0, v->box.left - xh / kTailLeftDen));
    window.right = static_cast<int16_t>((v->box.left + v->box.right) / 2 + xh / kTailRightDen);
    window.top = static_cast<int16_t>(v->box.bottom + 1);
    window.bottom = static_cast<int16_t>(std::min<int>(page->height - 1, base + xh * kTailDepthNum / kTailDepthDen));
    // the neighbours' own ink is theirs: the window stops at their boxes
    // where they reach down into it
    auto reachesDown = [&](const OCN_CHAR* k) { return k && k->box.bottom >= window.top; };
    if (reachesDown(before) && before->box.right >= window.left)
        window.left = static_cast<int16_t>(before->box.right + 1);
    if (reachesDown(v->next) && v->next->box.left <= window.right)
        window.right = static_cast<int16_t>(v->next->box.left - 1);
    if (window.left > window.right || window.top > window.bottom || window.right >= page->width)
        return false;
    OCN_CHAR record{};
    record.box = record.deskew_box = window;
    OCN_CHAR_IMAGE img{};
    const bool made = GetRecogCharData(page, &img, &record, nullptr, kPageSizeMode) != 0 && img.bits == 8 &&
        img.width > 0 && img.height > 0;
    bool tailed = false;
    if (made) {
        // record.box is now the box of the window's ink
        int ink = 0;
        long topSum = 0, topCount = 0, footSum = 0, footCount = 0;
        const int quarter = std::max(1, img.height / 4);
        for (int r = 0; r < img.height; ++r)
            for (int c = 0; c < img.width; ++c) {
                if (!img.pixels[static_cast<size_t>(r) * img.row_bytes + c])
                    continue;
                ++ink;
                if (r < quarter) {
                    topSum += c;
                    ++topCount;
                }
                if (r >= img.height - quarter) {
                    footSum += c;
                    ++footCount;
                }
            }
        const bool near = (record.box.top - v->box.bottom) * kTailGapDen <= xh;
        const bool deep = (record.box.bottom - base) * kTailReachDen >= xh;
        const bool enough = ink * kTailInkDen >= xh * kTailInkNum;
        const bool leans = topCount > 0 && footCount > 0 && footSum * topCount < topSum * footCount;
        tailed = near && deep && enough && leans;
        tail = record.box;
    }
    DUVAD_free(img.pixels);
    return tailed;
}

void readTailedVees(OCN_IMAGE* page, OCN_LINE* line)
{
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c; before = c, c = c->next) {
        OCN_RECT tail{};
        if (c->codes[0] != kV || !onBaseline(line, c) || !tailUnder(page, line, before, c, tail))
            continue;
        const std::vector<OCN_CHAR*> word = ocn::wordOf(line, c);
        if (!mendStands(codesOf(word, c, kV), codesOf(word, c, kY)))
            continue;
        // y first, the v after it, the other readings kept behind them; the
        // y's box takes in its tail, so that what measures the line's
        // letters after this sees a letter with a descender (a y's box
        // without one is read back as a v).
        ocn::readFirstAs(c, kY);
        const int down = tail.bottom - c->box.bottom, left = std::max(0, c->box.left - tail.left);
        c->box.bottom = tail.bottom;
        c->box.left = static_cast<int16_t>(c->box.left - left);
        c->deskew_box.bottom = static_cast<int16_t>(c->deskew_box.bottom + down);
        c->deskew_box.left = static_cast<int16_t>(c->deskew_box.left - left);
    }
}

void joinTwinVees(OCN_LINE* line)
{
    const int xh = line->x_height;
    std::vector<int> ownWs;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next)
        if (c->codes[0] == kW && onBaseline(line, c))
            ownWs.push_back(widthOf(c->box));
    const int ownW = ownWs.empty() ? 0 : ocn::middleOf(ownWs);
    for (OCN_CHAR* c = line->char_list; c && c->next; c = c->next) {
        OCN_CHAR* d = c->next;
        if (c->codes[0] != kV || d->codes[0] != kV || !onBaseline(line, c) || !onBaseline(line, d))
            continue;
        if (d->box.left - c->box.right - 1 > kTwinGap || heightOf(c->box) * kHalfHeightDen < xh * kHalfHeightNum ||
            heightOf(d->box) * kHalfHeightDen < xh * kHalfHeightNum)
            continue;
        OCN_RECT box = c->box;
        box.left = std::min(c->box.left, d->box.left);
        box.top = std::min(c->box.top, d->box.top);
        box.right = std::max(c->box.right, d->box.right);
        box.bottom = std::max(c->box.bottom, d->box.bottom);
        const int width = widthOf(box);
        if (width * kTwinWidthDen > xh * kTwinWidthNum || (ownW > 0 && width * kOwnWDen > ownW * kOwnWNum))
            continue;
        const std::vector<OCN_CHAR*> word = ocn::wordOf(line, c);
        if (!mendStands(codesOf(word, c, kV), codesOf(word, c, kW, d)))
            continue;
        OCN_CHAR joined = *c;
        joined.box = box;
        joined.deskew_box.left = std::min(c->deskew_box.left, d->deskew_box.left);
        joined.deskew_box.top = std::min(c->deskew_box.top, d->deskew_box.top);
        joined.deskew_box.right = std::max(c->deskew_box.right, d->deskew_box.right);
        joined.deskew_box.bottom = std::max(c->deskew_box.bottom, d->deskew_box.bottom);
        joined.overlap = c->overlap || d->overlap;
        std::fill(std::begin(joined.codes), std::end(joined.codes), uint16_t{0});
        joined.codes[0] = kW;
        joined.codes[1] = kV;
        const std::array<OCN_CHAR*, 2> run{c, d};
        ocn::joinRun(line, run, joined);
    }
}

// Whether the run of characters may be one w: each within the small
// letters' band, together as wide as a w.
bool fillsAW(const OCN_LINE* line, std::span<OCN_CHAR* const> run)
{
    const int xh = line->x_height, slack = std::max(kBandSlackLeast, xh / kBandSlackDen);
    for (const OCN_CHAR* k : run) {
        const int base = baselineRow(line, k);
        if (k->codes[0] == kBlank || k->box.top < base - xh + 1 - slack || k->box.bottom > base + slack)
            return false;
    }
    const int width = run.back()->box.right - run.front()->box.left + 1;
    return width * kBrokenWidthDen >= xh * kBrokenWidthNum && width * kTwinWidthDen <= xh * kTwinWidthNum;
}

void readBrokenWs(OCN_LINE* line)
{
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (c->codes[0] != kBackslash)
            continue;
        const std::vector<OCN_CHAR*> word = ocn::wordOf(line, c);
        std::vector<uint16_t> read;
        for (const OCN_CHAR* k : word)
            read.push_back(k->codes[0]);
        if (word.empty() || knownWord(read))
            continue;
        const auto at = static_cast<size_t>(std::find(word.begin(), word.end(), c) - word.begin());
        // the backslash and what follows it first, then with the stem
        // before it
        struct Span {
            size_t before, after;
        };
        for (const Span span : {Span{0, 1}, Span{0, 2}, Span{1, 1}, Span{1, 0}}) {
            if (span.before > at || at + span.after >= word.size() || span.before + 1 + span.after > kMostBrokenPieces)
                continue;
            const std::span<OCN_CHAR* const> run(word.data() + (at - span.before), span.before + 1 + span.after);
            if (!fillsAW(line, run))
                continue;
            std::vector<uint16_t> mended(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(at - span.before));
            mended.push_back(kW);
            mended.insert(mended.end(), read.begin() + static_cast<std::ptrdiff_t>(at + span.after + 1), read.end());
            if (!knownWord(mended))
                continue;
            OCN_CHAR joined = *run.front();
            for (const OCN_CHAR* k : run) {
                joined.box.left = std::min(joined.box.left, k->box.left);
                joined.box.top = std::min(joined.box.top, k->box.top);
                joined.box.right = std::max(joined.box.right, k->box.right);
                joined.box.bottom = std::max(joined.box.bottom, k->box.bottom);
                joined.deskew_box.left = std::min(joined.deskew_box.left, k->deskew_box.left);
                joined.deskew_box.top = std::min(joined.deskew_box.top, k->deskew_box.top);
                joined.deskew_box.right = std::max(joined.deskew_box.right, k->deskew_box.right);
                joined.deskew_box.bottom = std::max(joined.deskew_box.bottom, k->deskew_box.bottom);
                joined.overlap = joined.overlap || k->overlap;
            }
            std::fill(std::begin(joined.codes), std::end(joined.codes), uint16_t{0});
            joined.codes[0] = kW;
            c = run.front();
            ocn::joinRun(line, run, joined);
            break;
        }
    }
}

} // namespace

namespace ocn {

void readWornVees(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !page->pixels || !line || line->x_height < kLeastXHeight)
        return;
    joinTwinVees(line);
    readBrokenWs(line);
    readTailedVees(page, line);
}

} // namespace ocn
