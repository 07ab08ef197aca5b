// Sorting a block's components into small pieces, character-size components,
// large components, pictures and rule lines, with the block's dominant size;
// vertical rules are looked for a second time as the horizontal rules of a
// quarter-turned copy of the page.
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/layout/LayoutUtil.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace ocn_param;

// Shape figures of one component, taken from its deskewed box. runsPerRow is near 1 for a solid
// stroke and rises as rows break into separate pieces; density is the share of the box that holds
// ink. A box without height or area gets 0.0 instead of a division by zero.
struct Measures {
    int w, h;
    float runsPerRow, density;
};

Measures measure(const OCN_CPNT* c)
{
    int w = ocn::width(c->deskew_box);
    int h = ocn::height(c->deskew_box);
    float area = static_cast<float>(w) * static_cast<float>(h);
    return {w, h, h > 0 ? static_cast<float>(c->runs) / static_cast<float>(h) : 0.0f,
            area > 0 ? static_cast<float>(c->pixels) / area : 0.0f};
}

// Pixels of the component per unit of its page box, (right - left) x (bottom - top);
// a box one pixel thin has no such area and counts as dense.
bool sparseOnBox(const OCN_CPNT* c, float below)
{
    int w = c->box.right - c->box.left;
    int h = c->box.bottom - c->box.top;
    if (w <= 0 || h <= 0)
        return false;
    return static_cast<float>(c->pixels) / (static_cast<float>(w) * static_cast<float>(h)) < below;
}

// A thin upright bar as tall as a letter or two may be a letter of a text
// line (l, I, 1, |), a stem narrow enough to pass for a rule: thinner than a
// third of the rule bound and over ten times as tall as wide, which a 4-pixel
// "l" of a 12-13 pt sans face at 300 dpi is. It stays with the characters
// when it stands beside a character-size component on its own baseline.
constexpr int kLetterBarMaxSizes = 2;      // a letter bar is at most this many character sizes tall
constexpr int kLetterNeighbourGapSizes = 1; // a neighbour within this many character sizes across
constexpr int kBaselineSlackDivisor = 3;   // bottoms agree within a third of the character size

// With a character size of 30, the neighbour may lie up to 30 pixels away across, its bottom may
// differ from the bar's by 10, and it may be at most 60 tall.
bool sharesALineWith(const OCN_CPNT* bar, const OCN_CPNT* n, int charSize)
{
    const OCN_CPNT_RECT& b = bar->deskew_box;
    const OCN_CPNT_RECT& o = n->deskew_box;
    // The larger difference is the horizontal distance between the boxes. When they overlap
    // across, neither difference is positive, so the gap test passes.
    const int gap = std::max(o.left - b.right, b.left - o.right);
    if (gap > kLetterNeighbourGapSizes * charSize || o.top > b.bottom || o.bottom < b.top)
        return false;
    // The neighbour ends on the bar's baseline or descends past it (g, p, y).
    const bool sameBaseline = std::abs(o.bottom - b.bottom) <= charSize / kBaselineSlackDivisor;
    const bool descends = o.top <= b.bottom && o.bottom > b.bottom;
    // Of letter size itself, not a long rule or a picture.
    return (sameBaseline || descends) && ocn::height(o) <= kLetterBarMaxSizes * charSize;
}

// The vertical rules of the list: thin upright components (ocn_cpnt_check_line)
// except the letter bars of a text line.
OCN_CPNT* takeVerticalRules(OCN_CPNT* head, int bound, int charSize)
{
    std::vector<const OCN_CPNT*> bars;
    for (const OCN_CPNT* c = head->next; c; c = c->next)
        if (ocn_cpnt_check_line(c, bound, 'v') == 1)
            bars.push_back(c);
    if (bars.empty())
        return nullptr;
    // Sorted by address, not by position, so that isBar can use a binary search; the order of the
    // component list is not touched.
    std::vector<const OCN_CPNT*> sortedBars = bars;
    std::sort(sortedBars.begin(), sortedBars.end());
    auto isBar = [&](const OCN_CPNT* c) { return std::binary_search(sortedBars.begin(), sortedBars.end(), c); };
    std::vector<const OCN_CPNT*> letters;
    for (const OCN_CPNT* bar : bars) {
        // Without a character size nothing can be judged a letter, so the bar stays a rule; the
        // same holds for a bar taller than two character sizes.
        if (charSize <= 0 || ocn::height(bar->deskew_box) > kLetterBarMaxSizes * charSize)
            continue;
        // Other bars do not count as neighbours. Two rules standing side by side would otherwise
        // vouch for each other and both be kept as letters.
        for (const OCN_CPNT* n = head->next; n; n = n->next)
            if (n != bar && !isBar(n) && sharesALineWith(bar, n, charSize)) {
                letters.push_back(bar);
                break;
            }
    }
    std::sort(letters.begin(), letters.end());
    // Taking starts after the letters are settled, because the neighbour search above has to see
    // the complete list.
    return ocn::takeFrom(head, [&](const OCN_CPNT* c) {
        return isBar(c) && !std::binary_search(letters.begin(), letters.end(), c);
    });
}

} // namespace

// Compares right - left and bottom - top with the limit, so with small_max 3 a component covering
// columns 10 to 13, four pixels, still counts as small. Both directions must fit.
OCN_CPNT* ocn_cpnt_splite_small(OCN_CPNT* head, const int16_t* param)
{
    if (!param)
        return nullptr;
    int m = param[small_max];
    return ocn::takeFrom(head, [m](const OCN_CPNT* c) {
        return c->deskew_box.bottom <= c->deskew_box.top + m && c->deskew_box.right <= c->deskew_box.left + m;
    });
}

// Finds the dominant component size with a histogram in which each component votes with its size,
// so a few large letters weigh as much as many small marks. The result goes into param, where the
// later sorting steps read it. On failure it returns -2 and leaves param as it was.
int ocn_analysis_cpnt(OCN_CPNT* head, int16_t* param)
{
    if (!head || !param)
        return -2;
    int cap = param[size_cap];
    ocn::Counters<int64_t> h(cap);
    if (cap > 0 && !h.ok())
        return -2;
    h.clear();
    for (OCN_CPNT* c = head->next; c; c = c->next) {
        int size = std::max(ocn::width(c->deskew_box), ocn::height(c->deskew_box));
        // The votes below reach from size - 2 to size + 2. These limits keep both ends inside the
        // table: size 2 touches bin 0, and size cap - 3 touches bin cap - 1.
        if (size <= 1 || size > cap - 3)
            continue;
        // Neighbouring bins share the vote so that sizes differing by a pixel support one peak.
        // Three components of size 30 and one of 31 give bins 30 and 31 the same 121, and bin 29
        // gets 105.
        h[size - 1] += size;
        h[size] += size;
        h[size + 1] += size;
        h[size - 2] += size / 2;
        h[size + 2] += size / 2;
    }
    int best = -1;
    int64_t value = 0;
    // Runs from large to small with a strict comparison, so a tie goes to the larger size; in the
    // example above 31 wins over 30. Peaks above size_max are passed over.
    for (int i = cap - 1; i >= 0; --i)
        if (h[i] != 0 && i <= param[size_max] && h[i] > value) {
            value = h[i];
            best = i;
        }
    // With no votes best is still -1 and counts as 0, leaving just the padding as the character
    // size.
    int size = param[size_pad] + std::max(best, 0);
    param[char_size] = static_cast<int16_t>(size);
    param[char_third] = param[char_third2] = static_cast<int16_t>(size / 3);
    return 0;
}

// Returns 1 for a rule and 0 otherwise; a direction other than 'h' is tested as vertical. With a
// bound of 60, a horizontal piece 130 by 19 passes: its ratio is 6.8 and 19 is under 20. At 130 by
// 20 it fails, being too thick for the first test and too short for the second.
int ocn_cpnt_check_line(const OCN_CPNT* cpnt, int bound, char direction)
{
    if (!cpnt)
        return 0;
    Measures m = measure(cpnt);
    float ratio;
    int length, thickness;
    if (direction == 'h') {
        // A flat piece averaging more than ten runs per row is broken ink and not a solid rule,
        // however long it is.
        if (m.runsPerRow > 10.0f)
            return 0;
        ratio = static_cast<float>(m.w) / static_cast<float>(m.h);
        length = m.w;
        thickness = m.h;
    } else {
        ratio = static_cast<float>(m.h) / static_cast<float>(m.w);
        length = m.h;
        thickness = m.w;
    }
    // A short vertical piece needs the stricter ratio, since upright letter strokes come close to
    // the looser one.
    float needed = direction == 'v' && m.h < 2 * bound ? 10.0f : 5.5f;
    // Written as a negated comparison so that a ratio of 0/0, which is not a number, is rejected
    // as well.
    if (!(ratio > needed) || length <= bound)
        return 0;
    if (thickness < bound / 3)
        return 1;
    // A thicker piece can still be a rule, but must then be over ten times as long as thick and
    // longer than ten bounds.
    return ratio > 10.0f && length > 10 * bound && thickness < bound ? 1 : 0;
}

OCN_CPNT* Find_LineCpnt(OCN_CPNT* head, int bound, char direction)
{
    return ocn::takeFrom(head, [&](const OCN_CPNT* c) { return ocn_cpnt_check_line(c, bound, direction) == 1; });
}

// Returns -1 for a picture or picture-like line and 0 for anything that stays among the
// characters. The tests run from size alone to size combined with density, shape and the kind bits
// set during extraction.
int ocn_cpnt_check_image(const OCN_CPNT* cpnt, int char_size)
{
    if (!cpnt)
        return 0;
    Measures m = measure(cpnt);
    const int S = char_size;
    float aspect = static_cast<float>(std::max(m.w, m.h)) / static_cast<float>(std::max(std::min(m.w, m.h), 1));
    bool wide = m.w > 5 * S;
    bool tall = m.h > 5 * S;
    bool mid = m.density >= 0.2f && m.density <= 0.8f;
    bool elongatedOrMid = aspect > 3.5f || mid;
    if (wide && tall)
        return -1;
    if (m.w > 2 * S && m.h > 2 * S && m.density > 0.9f)
        return -1;
    // A compact shape with one long side is a picture when its ink is unusually thin or unusually
    // solid; a density between 0.2 and 0.8 is left to the tests below.
    if (aspect <= 3.5f && !mid && (wide || tall))
        return -1;
    if (elongatedOrMid && wide && m.runsPerRow < 1.2f && (cpnt->kind & 1))
        return -1;
    if (elongatedOrMid && tall && (cpnt->kind & 2))
        return -1;
    if (m.w < 3 && (cpnt->kind & 2))
        return -1;
    if (m.h <= 2 && (cpnt->kind & 1))
        return -1;
    return 0;
}

OCN_CPNT* Find_ImageCpnt(OCN_CPNT* head, int char_size)
{
    return ocn::takeFrom(head, [&](const OCN_CPNT* c) { return ocn_cpnt_check_image(c, char_size) == -1; });
}

// pictures points at the first picture itself, while head is a list head whose components begin at
// next. Components touching a dense picture's box are dropped as parts of it; a sparse picture,
// such as a frame, leaves its contents in the list.
int ExtractImageCpnt(OCN_CPNT* pictures, OCN_CPNT* head, int bound)
{
    const int T = bound;
    for (OCN_CPNT* p = pictures; p; p = p->next) {
        Measures m = measure(p);
        bool dense = (m.density > 0.8f && m.w > T && m.h > T) || (m.density > 0.6f && m.w > 5 * T && m.h > 5 * T);
        if (dense)
            ocn::dropFrom(head, [&](const OCN_CPNT* c) { return ocn::intersects(c->deskew_box, p->deskew_box); });
    }
    return 1;
}

// Moves out components too large for ordinary characters. Tall narrow ones go at once; for the
// others, few runs per row are the sign of one big shape rather than joined letters. With a bound
// of 45 and 3.0 runs per row, a low piece 60 wide stays, but one 100 wide goes.
OCN_CPNT* ocn_cpnt_splite_large(OCN_CPNT* head, int bound)
{
    const int L = bound;
    return ocn::takeFrom(head, [&](const OCN_CPNT* c) {
        Measures m = measure(c);
        if (m.h > L && m.w <= L)
            return true;
        if (m.h > L && m.w > L)
            return (m.w > 2 * L && m.h > 2 * L) || m.runsPerRow < 4.0f;
        if (m.w > L)
            return m.w < 2 * L ? m.runsPerRow < 2.75f : m.runsPerRow < 3.85f;
        return false;
    });
}

// Gives the copy a pixel buffer of its own, which the caller must free. The copy is written after
// the allocation has succeeded, so on failure it keeps its former contents.
int duplicate_image_data(const OCN_IMAGE* image, OCN_IMAGE* copy)
{
    if (!image || !copy || !image->pixels)
        return 0;
    int bytes = image->row_bytes * image->height;
    auto* pixels = static_cast<uint8_t*>(DUVAD_malloc(bytes));
    if (!pixels)
        return 0;
    std::memcpy(pixels, image->pixels, static_cast<size_t>(bytes));
    *copy = *image;
    copy->pixels = pixels;
    return 1;
}

// Turns a strip a quarter anticlockwise: pixel (x, y) lands in row 8 * bytes - 1 - x, column y.
// For one byte and eight rows, the pixel at x 0, y 3 becomes bit 0x10 of row 7. The number of rows
// must be a multiple of 8, because a turned row has rows / 8 bytes.
void ocn_l90(const uint8_t* strip, int rows, int bytes, uint8_t* turned)
{
    const int turnedBytes = rows / 8;
    const int turnedRows = 8 * bytes;
    std::memset(turned, 0, static_cast<size_t>(turnedRows) * static_cast<size_t>(turnedBytes));
    for (int y = 0; y < rows; ++y) {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (y % 8));
        const uint8_t* row = strip + static_cast<size_t>(y) * bytes;
        for (int xb = 0; xb < bytes; ++xb) {
            uint8_t v = row[xb];
            // Stops as soon as no set bits remain, so blank bytes cost nothing; this relies on the
            // buffer having been cleared first.
            for (int i = 0; v; ++i, v = static_cast<uint8_t>(v << 1))
                if (v & 0x80)
                    turned[static_cast<size_t>(turnedRows - 1 - (xb * 8 + i)) * turnedBytes + y / 8] |= bit;
        }
    }
}

// Replaces the image's buffer with the turned one and swaps its sides. If an allocation fails, it
// returns 0 with the image unchanged, since the old buffer is freed last.
int ocn_Rotate90(OCN_IMAGE* image)
{
    if (!image || !image->pixels)
        return 0;
    const int W = image->width;
    const int H = image->height;
    const int oldRowBytes = image->row_bytes;
    // Turned rows are padded to whole 32-bit words: a height of 100 gives rows of 16 bytes.
    const int newRowBytes = ((H + 31) / 32) * 4;
    uint8_t* out = nullptr;
    if (W > 0 && H > 0) {
        // Vertical strips of whole bytes, right to left, each turning into at
        // most 32 KB; the rows of a strip run on past the image (set bits) to
        // fill whole turned rows.
        const int columns = ((W + 7) / 8) * 8;
        const int stripRows = newRowBytes * 8;
        const int stripWidth = std::max(8, (32768 / newRowBytes) / 8 * 8);
        out = static_cast<uint8_t*>(DUVAD_malloc(columns * newRowBytes));
        auto* strip = static_cast<uint8_t*>(DUVAD_malloc(stripRows * (stripWidth / 8)));
        auto* turned = static_cast<uint8_t*>(DUVAD_malloc(stripWidth * newRowBytes));
        if (!out || !strip || !turned) {
            DUVAD_free(out);
            DUVAD_free(strip);
            DUVAD_free(turned);
            return 0;
        }
        int outRow = 0;
        // The rightmost columns become the top rows, so walking from right to left fills the
        // output from top to bottom.
        for (int right = columns; right > 0; right -= stripWidth) {
            const int left = std::max(0, right - stripWidth);
            const int bytes = (right - left) / 8;
            for (int y = 0; y < stripRows; ++y)
                for (int b = 0; b < bytes; ++b) {
                    const int byte = left / 8 + b;
                    uint8_t v = 0xFF;
                    if (y < H)
                        v = byte < oldRowBytes ? image->pixels[static_cast<size_t>(y) * oldRowBytes + byte] : 0;
                    strip[y * bytes + b] = v;
                }
            ocn_l90(strip, stripRows, bytes, turned);
            std::memcpy(out + static_cast<size_t>(outRow) * newRowBytes, turned,
                        static_cast<size_t>(right - left) * newRowBytes);
            outRow += right - left;
        }
        // The leading rows come from the columns past the old width: drop them.
        std::memmove(out, out + static_cast<size_t>(columns - W) * newRowBytes, static_cast<size_t>(W) * newRowBytes);
        DUVAD_free(strip);
        DUVAD_free(turned);
    }
    DUVAD_free(image->pixels);
    image->pixels = out;
    image->width = static_cast<uint16_t>(H);
    image->height = static_cast<uint16_t>(W);
    image->row_bytes = static_cast<uint16_t>(newRowBytes);
    return 1;
}

// Joins pieces whose deskewed boxes come within gap of each other in both directions. With a gap
// of 5, a piece ending at column 103 takes in one starting at 108 but not one starting at 109.
int merge_linelist(OCN_CPNT* head, char /*direction*/, int gap)
{
    if (!head)
        return 1;
    constexpr uint16_t kAbsorbed = 2;
    for (OCN_CPNT* a = head->next; a; a = a->next) {
        if (a->kind == kAbsorbed)
            continue;
        for (OCN_CPNT* b = head->next; b; b = b->next) {
            if (b == a || b->kind == kAbsorbed)
                continue;
            const OCN_CPNT_RECT& A = a->deskew_box;
            const OCN_CPNT_RECT& B = b->deskew_box;
            if (B.right + gap >= A.left && B.left <= A.right + gap && B.bottom + gap >= A.top &&
                B.top <= A.bottom + gap) {
                // The box of a grows during the scan, so later pieces are compared with the joined
                // extent. Both boxes are widened; the pixel and run counts of a stay as they were.
                for (auto member : {&OCN_CPNT::deskew_box, &OCN_CPNT::box}) {
                    OCN_CPNT_RECT& x = a->*member;
                    const OCN_CPNT_RECT& y = b->*member;
                    x = {std::min(x.left, y.left), std::max(x.right, y.right), std::min(x.top, y.top),
                         std::max(x.bottom, y.bottom)};
                }
                b->kind = kAbsorbed;
            }
        }
    }
    ocn::dropFrom(head, [](const OCN_CPNT* c) { return c->kind == kAbsorbed; });
    return 1;
}

// Removes faint remains lying on a rule. The density condition matters, because a character
// touching the rule also meets its box and has to stay.
int free_cpnt_within_line_list(OCN_CPNT* head, OCN_CPNT* line_head)
{
    if (!head || !line_head)
        return 1;
    for (OCN_CPNT* line = line_head->next; line; line = line->next)
        ocn::dropFrom(head, [&](const OCN_CPNT* c) {
            return ocn::intersects(c->deskew_box, line->deskew_box) && sparseOnBox(c, 0.15f);
        });
    return 1;
}

// Fills the block's rule lists, horizontal rules first, and can then add vertical rules found on a
// turned copy. It returns 0 when the copy or the turn fails; the lists from the first search are
// already in place by then.
int DecideLineCpntOfBlock(OCN_IMAGE* image, OCN_BLOCK* block, OCN_CPNT* head, int turn)
{
    if (!block || !head)
        return 1;
    const int16_t* param = block->param;
    block->hline_list = Find_LineCpnt(head, 2 * param[char_size], 'h');
    block->vline_list = takeVerticalRules(head, 3 * param[char_third2], param[char_size]);
    // The second search is costly and is made just when the first one found rules in both
    // directions.
    if (!turn || !block->hline_list || !block->vline_list || !image)
        return 1;

    OCN_IMAGE turned{};
    if (!duplicate_image_data(image, &turned))
        return 0;
    if (!ocn_Rotate90(&turned)) {
        DUVAD_free(turned.pixels);
        return 0;
    }
    // The turned page gets its own parameters, so that analysing it does not overwrite the block's
    // character size.
    int16_t turnedParam[OCN_PARAM_COUNT];
    std::copy(param, param + OCN_PARAM_COUNT, turnedParam);
    OCN_CPNT turnedHead{};
    if (InitialBlockParam(&turned.x_dpi, turned.width, turned.height, turnedParam) == 1) {
        OCN_RECT whole = {0, 0, static_cast<int16_t>(std::min<int>(turned.width - 1, 32767)),
                          static_cast<int16_t>(std::min<int>(turned.height - 1, 32767))};
        if (ObtainComponentList(&turned, &whole, turnedParam, &turnedHead, 1) == 1) {
            ocn_analysis_cpnt(&turnedHead, turnedParam);
            OCN_CPNT* found = Find_LineCpnt(&turnedHead, 2 * turnedParam[char_size], 'h');
            const int W = image->width;
            for (OCN_CPNT* c = found; c; c = c->next)
                for (auto member : {&OCN_CPNT::deskew_box, &OCN_CPNT::box}) {
                    // Undoes the turn: a turned row r was column W - 1 - r, and a turned column
                    // was a row. With W 1000, rows 899 to 903 and columns 50 to 700 become columns
                    // 96 to 100 and rows 50 to 700. The copy is needed because the source is
                    // overwritten.
                    OCN_CPNT_RECT t = c->*member;
                    c->*member = {static_cast<int16_t>(W - 1 - t.bottom), static_cast<int16_t>(W - 1 - t.top),
                                  t.left, t.right};
                }
            // vline_list is known to be non-empty here, so there is a last element to append to.
            // An empty result just ends the list again.
            OCN_CPNT* tail = ocn::lastOf(block->vline_list);
            tail->next = tail->link = found;
            ocn::freeCpntList(turnedHead.next);
        }
    }
    // The list functions expect a head in front of the first element. The list is read back from
    // it afterwards, because its first element may have changed.
    OCN_CPNT vHead{};
    vHead.next = vHead.link = block->vline_list;
    merge_linelist(&vHead, 'v', 5);
    free_cpnt_within_line_list(head, &vHead);
    block->vline_list = vHead.next;
    DUVAD_free(turned.pixels);
    return 1;
}

// The order matters. Specks leave first so that they do not vote on the character size; that size
// then sets the bounds of the later steps. Rules go before pictures, whose tests would also claim
// long thin pieces. What remains under head are the character-size components.
void ocn::sortComponents(OCN_IMAGE* image, OCN_BLOCK* block, OCN_CPNT* head, int turn)
{
    int16_t* param = block->param;
    block->small_list = ocn_cpnt_splite_small(head, param);
    ocn_analysis_cpnt(head, param);
    DecideLineCpntOfBlock(image, block, head, turn);
    const int S = param[char_size];
    block->image_list = Find_ImageCpnt(head, S);
    ExtractImageCpnt(block->image_list, head, 3 * S);
    block->large_list = ocn_cpnt_splite_large(head, (3 * S) / 2);
}

// Returns 1 on success, also for an empty rectangle, and a negative value when the extraction or
// the head's allocation fails; in that case cpnt_list is not written.
int ObtainCharList(OCN_IMAGE* image, OCN_BLOCK* block)
{
    if (!block)
        return -1;
    OCN_CPNT* head = ocn_cpnt_alloc();
    if (!head)
        return -1;
    int r = ObtainComponentList(image, &block->box, block->param, head, 1);
    if (r < 0) {
        ocn_cpnt_free(head);
        return r;
    }
    ocn::sortComponents(image, block, head, 1);
    block->cpnt_list = head->next;
    // The components now belong to the block, so the head is detached from them before it is
    // freed.
    head->next = head->link = nullptr;
    ocn_cpnt_free(head);
    return 1;
}
