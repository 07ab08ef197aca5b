// Noise lines in text: a "text" line lying over a picture whose characters
// are mostly unknown, doubtful or punctuation, or whose sizes disagree too
// much, or a short line surrounded only by picture lines, goes back into
// the picture it came from.
#include "libs/glyphon/latin/fre/PictureText.h"
#include "libs/glyphon/latin/engine/PendingServices.h"

#include "libs/glyphon/latin/engine/CharTypes.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

namespace {

// Two tests decide which text lines are noise, and moveNoise applies either one by relinking the
// line into a picture sub-block. Control enters at FilterImgNoise_From_TextLine, which runs the
// character test over the whole block list and then the neighbourhood test. Both work in place on
// the caller's linked lists, so the second pass sees the lists as the first left them. A line that
// overlaps no picture sub-block stays where it is, whatever the tests would say of it.
constexpr uint8_t kText = 1, kPicture = 4, kUndefined = 0;
constexpr int kTallerBlock = 50; // blocks this many times taller than the sub-block
constexpr int kFewLines = 3;

// Starts inverted so that the first add sets both ends. An empty range gives min() 0 and hi 0,
// which the ratio checks read as "no such characters".
struct Range {
    int lo = INT_MAX, hi = 0;
    void add(int v) { lo = std::min(lo, v), hi = std::max(hi, v); }
    int min() const { return lo == INT_MAX ? 0 : lo; }
};

// Doubt is tied to exact pairs of code and shape_key, so the same letter with another key is not
// doubtful. Characters caught here are also kept out of the per-class size ranges.
bool lowConfidence(const OCN_CHAR* c)
{
    const uint16_t k = c->codes[0];
    return (k == 'i' && c->shape_key == 1100) || (k == 'l' && (c->shape_key == 0 || c->shape_key == 1100)) ||
           (k == 'J' && c->shape_key == 6100);
}

bool hasSure(const OCN_LINE* l)
{
    int a = 0, p = 0, s = 0;
    Detect_Line_Info(l, &a, &p, &s);
    return s > 0;
}

bool strictlyIn(int v, int lo, int hi) { return v > lo && v < hi; }

// One vertical and one horizontal edge of the line must fall strictly inside the picture. With a
// picture spanning 100 to 300, a line edge at 100 does not count and one at 101 does.
bool overlaps(const OCN_RECT& l, const OCN_RECT& p)
{
    return (strictlyIn(l.left, p.left, p.right) || strictlyIn(l.right, p.left, p.right)) &&
           (strictlyIn(l.top, p.top, p.bottom) || strictlyIn(l.bottom, p.top, p.bottom));
}

// ratio a / b above limit, only when b is present
bool above(int a, int b, double limit) { return b > 0 && static_cast<double>(a) / b > limit; }

int countChars(const OCN_LINE* l)
{
    int n = 0;
    for (const OCN_CHAR* c = l->char_list; c; c = c->next)
        ++n;
    return n;
}

// The sub-block's heights are copied from its first line, so they must be renewed whenever the
// head of the list changes. An emptied list gives zeros.
void renewFirstLineStatistics(OCN_SUBBLOCK* s)
{
    const OCN_LINE* first = s->line_list;
    s->char_height = first ? first->char_height : 0;
    s->line_height = first ? first->cap_height : 0;
}

// Moves the lines of the chosen text sub-blocks that the test calls noise
// into the first picture sub-block they overlap; emptied sub-blocks go.
template <class Chosen, class Noise>
void moveNoise(OCN_BLOCK* blocks, Chosen chosen, Noise noise)
{
    for (OCN_BLOCK* b = blocks; b; b = b->next) {
        OCN_SUBBLOCK* sprev = nullptr;
        for (OCN_SUBBLOCK* S = b->sblk_list; S;) {
            // The successor is saved first because S may be freed before the loop advances.
            OCN_SUBBLOCK* snext = S->next;
            if (S->type != kText || !S->line_list || !chosen(b, S)) {
                sprev = S;
                S = snext;
                continue;
            }
            OCN_LINE* prev = nullptr;
            for (OCN_LINE* L = S->line_list; L;) {
                OCN_LINE* next = L->next;
                // The search covers the pictures of all blocks, not just b, and the first hit in
                // list order wins. Since P is a picture and S is text, the two are never the same
                // list, and a moved line is not tested again in this pass.
                OCN_SUBBLOCK* P = nullptr;
                for (OCN_BLOCK* pb = blocks; pb && !P; pb = pb->next)
                    for (OCN_SUBBLOCK* q = pb->sblk_list; q && !P; q = q->next)
                        if (q->type == kPicture && overlaps(L->box, q->box))
                            P = q;
                if (!P || !noise(S, L)) {
                    prev = L;
                    L = next;
                    continue;
                }
                const int n = countChars(L);
                (prev ? prev->next : S->line_list) = next;
                // L must be cut from its old successors before it is appended, or the rest of the
                // text list would follow it into the picture.
                L->next = nullptr;
                OCN_LINE** tail = &P->line_list;
                while (*tail)
                    tail = &(*tail)->next;
                *tail = L;
                // Both text counters stop at zero, so a stored count lower than the real list
                // length cannot wrap around.
                S->line_count = static_cast<uint16_t>(S->line_count > 0 ? S->line_count - 1 : 0);
                S->char_count = static_cast<uint16_t>(std::max(0, S->char_count - n));
                ++P->line_count;
                P->char_count = static_cast<uint16_t>(P->char_count + n);
                if (!prev)
                    renewFirstLineStatistics(S);
                L = next;
            }
            if (!S->line_list) {
                (sprev ? sprev->next : b->sblk_list) = snext;
                // S is unlinked and its next pointer cleared before it is freed, so the call is
                // given a single sub-block and not the rest of the chain. sprev stays put, as it
                // now precedes snext.
                S->next = nullptr;
                ocn_subblock_free(S);
            } else {
                sprev = S;
            }
            S = snext;
        }
    }
}

} // namespace

extern "C" {

// Returns 1 for noise and 0 to keep the line. Two conditions must both hold: the sizes or
// positions look suspicious, and the unknown, doubtful and punctuation counts pass half of the
// characters. Null lines, lines under two characters and lines with a sure character are kept.
int Filter_noise_with_charInfo(const OCN_LINE* L)
{
    if (!L)
        return 0;
    const int count = countChars(L);
    if (count < 2 || hasSure(L))
        return 0;
    // The chain below puts a character in at most one of these four counts, so sums of them never
    // count it twice. Ordinary letters fall in none.
    int unknown = 0, low = 0, digits = 0, marks = 0;
    Range tall, shortH, wide, narrow, height, width;
    bool mark = false;
    for (const OCN_CHAR* c = L->char_list; c; c = c->next) {
        const uint16_t k = c->codes[0];
        const int h = c->box.bottom - c->box.top + 1, w = c->box.right - c->box.left;
        const bool ascii = k < 128;
        const bool isLow = lowConfidence(c);
        if (k == 0)
            ++unknown;
        else if (isLow)
            ++low;
        else if (ascii && std::isdigit(k))
            ++digits;
        else if (k == ',' || k == '$' || k == '%' || k == '.' || k == ':')
            ++marks;
        // Codes are limited to ASCII here because the ctype functions need a value that fits an
        // unsigned char.
        if (!isLow && ascii) {
            const bool cap = std::isupper(k), smallL = std::islower(k), digit = std::isdigit(k);
            if (cap || digit || (smallL && ishigh(k)))
                tall.add(h);
            if (smallL && isshort(k))
                shortH.add(h);
            if ((cap && k != 'I' && k != 'W' && k != 'M') || k == 'w' || k == 'm')
                wide.add(w);
            // smallL is tested before strchr, which would otherwise find a zero code at the
            // string's terminator.
            if ((smallL && !std::strchr("ijlrtwmf", k)) || (digit && k != '1'))
                narrow.add(w);
        }
        // An unknown character can raise the maximum but not lower the minimum, so a large
        // unrecognised blob counts as a size clash while a tiny speck does not.
        if (!ispunc(k)) {
            height.hi = std::max(height.hi, h);
            width.hi = std::max(width.hi, w);
            if (k != 0) {
                height.lo = std::min(height.lo, h);
                width.lo = std::min(width.lo, w);
            }
        }
        // a character wholly below the baseline (rows from the line's top)
        if (L->baseline <= c->deskew_box.top - L->deskew_box.top)
            mark = true;
    }
    // A number-like line: with 9 characters, 6 digits, 2 marks and 1 doubtful one add up to 9, 6
    // exceeds 9 / 3, and 2 marks are allowed.
    const bool numeric = digits + marks + low == count && digits > count / 3 && marks <= 2;
    // The first check uses integer division and needs both height and width to clash: 59 / 10
    // gives 5 and fails, 60 / 10 gives 6 and passes. The minimums are tested first to avoid
    // dividing by zero. The other checks compare like classes of character, and a class with no
    // members drops out through above().
    const bool suspicious = (height.min() > 0 && width.min() > 0 && height.hi / height.min() > 5 &&
                             width.hi / width.min() > 5) ||
                            above(shortH.hi, tall.min(), 2.5) || above(tall.hi, tall.min(), 2.0) ||
                            above(shortH.hi, shortH.min(), 2.0) || above(tall.hi, shortH.hi, 3.5) ||
                            above(narrow.hi, wide.min(), 2.5) || above(wide.hi, wide.min(), 2.0) ||
                            above(narrow.hi, narrow.min(), 2.0) || above(wide.hi, narrow.hi, 3.5) || mark;
    if (!suspicious)
        return 0;
    int a = 0, p = 0, s = 0;
    Detect_Line_Info(L, &a, &p, &s);
    // Rounded down and compared with a strict "greater than", so 2 characters need 2 hits and 5
    // need 3.
    const int half = count / 2;
    if (unknown > half || p > half)
        return 1;
    if (p && unknown && p + unknown > half)
        return 1;
    if (low && unknown && low + unknown > half)
        return 1;
    if (numeric)
        return low && p && unknown && low + p + unknown > half ? 1 : 0;
    if (!low || !p)
        return 0;
    if (low + p > half)
        return 1;
    // For 8 characters, half is 4: low 2, p 2 and unknown 1 fail every pairwise sum but reach 5
    // together, so the line is noise.
    return unknown && low + p + unknown > half ? 1 : 0;
}

// Returns 1 when at least three lines from other sub-blocks lie near L and every one of them
// belongs to a picture or undefined sub-block. A single nearby line of another type keeps L.
int Filter_noise_with_aroundln(const OCN_BLOCK* blocks, const OCN_SUBBLOCK* S, const OCN_LINE* L)
{
    if (!L || !L->char_list || hasSure(L))
        return 0;
    const int w = L->box.right - L->box.left, h = L->box.bottom - L->box.top;
    int n = 0, m = 0;
    for (const OCN_BLOCK* b = blocks; b; b = b->next)
        for (const OCN_SUBBLOCK* q = b->sblk_list; q; q = q->next) {
            if (q == S)
                continue;
            for (const OCN_LINE* T = q->line_list; T; T = T->next) {
                // The window reaches two line widths to each side and five line heights up and
                // down. A line from 100 to 140 is 40 wide, so a neighbour needs a left or right
                // edge strictly between 20 and 220.
                const bool across = strictlyIn(T->box.left, L->box.left - 2 * w, L->box.right + 2 * w) ||
                                    strictlyIn(T->box.right, L->box.left - 2 * w, L->box.right + 2 * w);
                const bool along = strictlyIn(T->box.top, L->box.top - 5 * h, L->box.bottom + 5 * h) ||
                                   strictlyIn(T->box.bottom, L->box.top - 5 * h, L->box.bottom + 5 * h);
                if (!across || !along)
                    continue;
                ++n;
                if (q->type == kPicture || q->type == kUndefined)
                    ++m;
            }
        }
    return n >= 3 && m == n ? 1 : 0;
}

void Delete_noise_with_charInfo(OCN_BLOCK* blocks)
{
    moveNoise(blocks, [](const OCN_BLOCK*, const OCN_SUBBLOCK*) { return true; },
              [](const OCN_SUBBLOCK*, const OCN_LINE* L) { return Filter_noise_with_charInfo(L) == 1; });
}

void Delete_noise_with_aroundln(OCN_BLOCK* blocks)
{
    moveNoise(
        blocks,
        [](const OCN_BLOCK* b, const OCN_SUBBLOCK* S) {
            // Lines are counted from the list, once per sub-block before any of its lines move.
            // With a sub-block 20 high, the block must be more than 1000 high.
            int lines = 0;
            for (const OCN_LINE* l = S->line_list; l; l = l->next)
                ++lines;
            const int bh = b->box.bottom - b->box.top, sh = S->box.bottom - S->box.top;
            return lines < kFewLines && bh > kTallerBlock * sh;
        },
        [blocks](const OCN_SUBBLOCK* S, const OCN_LINE* L) { return Filter_noise_with_aroundln(blocks, S, L) == 1; });
}

// The order matters: lines moved by the first pass count as picture neighbours in the second,
// which can tip a nearby line into noise. The result is 1 even for an empty list or when nothing
// moved.
int FilterImgNoise_From_TextLine(OCN_BLOCK* blocks)
{
    Delete_noise_with_charInfo(blocks);
    Delete_noise_with_aroundln(blocks);
    return 1;
}

} // extern "C"

namespace {

// The Latin engine's driver reaches this part's services through the table
// the engine's upper parts offer them in.
[[maybe_unused]] const bool offeredToDriver = [] {
    // Filling the table from a namespace-scope initializer registers the function during static
    // initialization, with no explicit call; the bool exists just to trigger it.
    ocn::OfferedServices& services = ocn::offeredServices();
    services.FilterImgNoise_From_TextLine = FilterImgNoise_From_TextLine;
    return true;
}();

} // namespace
