/*
 * Puts the rectangles of a recognised block tree into their final frame, and in
 * AdjustDocumentLayout runs the closing steps in a fixed order: rebuild, undo the enlargement,
 * insert spaces, level. Blocks, sub-blocks, lines and characters hang from linked lists, and each
 * record carries a box and a deskew_box in 16-bit coordinates with right and bottom inclusive.
 * AdjustCoord and scaleCoordBy walk the tree through forEachRecord, which also resets the scale
 * fields, so a scale must be read before the walk. CircleBlocks measures the remaining slope with
 * analysis_angle, asks decide_circle whether it matters, and rebuilds the deskewed boxes from the
 * characters up.
 */
#include "libs/glyphon/latin/engine/CharTypes.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/LayoutAdjust.h"
#include "libs/glyphon/latin/engine/PendingServices.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The largest 16-bit value marks a rectangle nothing was joined to: the first SetCoord replaces
// it, since min with a real position gives that position.
constexpr int16_t kEmpty = 32767;
// The cosine of one degree: below it the deskewed rectangles are turned.
constexpr double kOneDegreeCosine = 0.9998477;

int16_t to16(double v)
{
    // Truncated toward zero and stored in 16 bits; the clamp only keeps a
    // wild value from being undefined in the conversion.
    return static_cast<int16_t>(static_cast<int>(std::clamp(v, -1.0e9, 1.0e9)));
}

// Every rectangle of the tree under each block of the chain, block first.
template <typename F>
void forEachRecord(OCN_BLOCK* blocks, F&& f)
{
    for (OCN_BLOCK* b = blocks; b; b = b->next) {
        f(b->box, b->deskew_box);
        // Characters have no scale reset here; blocks, sub-blocks and lines do, so that a later
        // walk does not divide them again.
        b->scale = 1;
        for (OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next) {
            f(s->box, s->deskew_box);
            s->scale = 1;
            for (OCN_LINE* l = s->line_list; l; l = l->next) {
                f(l->box, l->deskew_box);
                l->scale = 1;
                for (OCN_CHAR* c = l->char_list; c; c = c->next)
                    f(c->box, c->deskew_box);
            }
        }
    }
}

bool emptyRect(const OCN_RECT& r) { return r.left == kEmpty && r.top == kEmpty; }

} // namespace

extern "C" {

void AddCoord(OCN_RECT* r, int dx, int dy)
{
    r->left = static_cast<int16_t>(r->left + dx);
    r->right = static_cast<int16_t>(r->right + dx);
    r->top = static_cast<int16_t>(r->top + dy);
    r->bottom = static_cast<int16_t>(r->bottom + dy);
}

void resizeCoord(OCN_RECT* box, OCN_RECT* deskew_box, int scale)
{
    // Only enlargements are undone: a scale below 2 (a negative one would
    // mirror every coordinate) leaves the rectangles as they are.
    if (scale < 2)
        return;
    for (OCN_RECT* r : {box, deskew_box}) {
        r->left = static_cast<int16_t>(r->left / scale);
        r->top = static_cast<int16_t>(r->top / scale);
        r->right = static_cast<int16_t>(r->right / scale);
        r->bottom = static_cast<int16_t>(r->bottom / scale);
    }
}

// Left and top start at the top of the range and right and bottom at 0, ready for SetCoord to
// widen.
void InitCoord(OCN_RECT* r) { *r = {kEmpty, kEmpty, 0, 0}; }

// Grows r to the union of both rectangles; r must come from InitCoord or already hold a rectangle.
void SetCoord(OCN_RECT* r, const OCN_RECT* o)
{
    r->left = std::min(r->left, o->left);
    r->top = std::min(r->top, o->top);
    r->right = std::max(r->right, o->right);
    r->bottom = std::max(r->bottom, o->bottom);
}

void CircleCoord(OCN_RECT* r, double s, double c)
{
    if (s == 0.0 || c == 1.0)
        return;
    // All four values are copied first, because each result mixes an x with a y and left is
    // overwritten before top is worked out.
    const double L = r->left, T = r->top, R = r->right, B = r->bottom;
    r->left = to16(c * L - s * T + 0.5);
    r->top = to16(s * L + c * T + 0.5);
    r->right = to16(c * R - s * B + 0.5);
    r->bottom = to16(s * R + c * B + 0.5);
}

int AdjustCoord(OCN_BLOCK* blocks, int scale)
{
    if (!blocks)
        return 0;
    // Starting from 0 means that only negative positions cause a shift: a least left of -12 and a
    // least top of 5 give dx = 12 and dy = 0.
    int left = 0, top = 0;
    for (const OCN_BLOCK* b = blocks; b; b = b->next) {
        left = std::min<int>(left, b->deskew_box.left);
        top = std::min<int>(top, b->deskew_box.top);
    }
    const int dx = -left, dy = -top;
    forEachRecord(blocks, [&](OCN_RECT& box, OCN_RECT& deskew) {
        // The shift is in enlarged pixels, so it comes before the division. With dx = 12 and scale
        // 2, a left of 9 becomes 21 and then 10.
        AddCoord(&deskew, dx, dy);
        resizeCoord(&box, &deskew, scale);
    });
    return 1;
}

int ExpandCoord(OCN_BLOCK* blocks, int factor)
{
    // A factor of 1 is refused here, leaving even the scale fields alone, whereas ExpandCoordBy
    // accepts it and resets them.
    if (!blocks || factor < 2)
        return 0;
    return ExpandCoordBy(blocks, factor, factor);
}

namespace {

// Every rectangle and size of the tree from a page scaled by 1 / across x
// 1 / down back to the page's own pixels.
void scaleCoordBy(OCN_BLOCK* blocks, double across, double down)
{
    // A reduced pixel stands for [v * factor, (v + 1) * factor) of the page
    // (an enlarged one, below 1, for a part of a page pixel): a rectangle's
    // first pixel is the first it covers, its last the last.
    // (A factor such as 4/3 is not exact: products that should be whole
    // are rounded to them first.)
    constexpr double kWhole = 1e-6;
    auto expand = [across, down](OCN_RECT& r) {
        // The empty mark must not be scaled: 32767 doubled wraps to -2 in 16 bits and would pass
        // for a real position.
        if (emptyRect(r))
            return;
        r.left = to16(std::floor(r.left * across + kWhole));
        r.top = to16(std::floor(r.top * down + kWhole));
        // Adding 1 makes the inclusive last pixel an exclusive end, and the final -1 turns it
        // back. At factor 2, pixels 3 to 5 become 6 to 11; at 0.5, pixels 7 to 10 become 3 to 5.
        r.right = to16(std::ceil((r.right + 1) * across - kWhole) - 1);
        r.bottom = to16(std::ceil((r.bottom + 1) * down - kWhole) - 1);
    };
    forEachRecord(blocks, [&](OCN_RECT& box, OCN_RECT& deskew) {
        expand(box);
        expand(deskew);
    });
    // The sizes measured on the reduced page, so that they stay in the same
    // pixels as the rectangles.
    auto grow = [](int16_t& v, double factor) { v = to16(static_cast<double>(v) * factor); };
    for (OCN_BLOCK* b = blocks; b; b = b->next)
        for (OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next) {
            // Vertical measures follow down and horizontal ones across. They are lengths, not
            // pixel spans, so they are multiplied and truncated: 15 at 1.5 becomes 22.
            grow(s->char_height, down);
            grow(s->line_height, down);
            for (OCN_LINE* l = s->line_list; l; l = l->next) {
                for (int16_t* v : {&l->x_height, &l->cap_height, &l->baseline, &l->char_height})
                    grow(*v, down);
                for (int16_t* v : {&l->char_width, &l->space_gap, &l->pitch})
                    grow(*v, across);
            }
        }
}

} // namespace

int ExpandCoordBy(OCN_BLOCK* blocks, double across, double down)
{
    // Written as negated comparisons so that a NaN factor, which compares false, is refused too.
    if (!blocks || !(across >= 1.0) || !(down >= 1.0))
        return 0;
    scaleCoordBy(blocks, across, down);
    return 1;
}

int ReduceCoordBy(OCN_BLOCK* blocks, double across, double down)
{
    if (!blocks || !(across > 0.0 && across <= 1.0) || !(down > 0.0 && down <= 1.0))
        return 0;
    scaleCoordBy(blocks, across, down);
    return 1;
}

// Each line that qualifies gives a slope from its first and last suitable characters. A line
// rising to the right has a positive sine, because y grows downward, and CircleCoord with that
// sine then lowers its right end.
void analysis_angle(const OCN_BLOCK* blocks, double* s1, double* c1, double* s2, double* c2)
{
    double S1 = 0.0, C1 = 0.0, S2 = 0.0, C2 = 0.0;
    int n = 0;
    for (const OCN_BLOCK* b = blocks; b; b = b->next)
        for (const OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next) {
            if (s->type == 4)
                continue;
            for (const OCN_LINE* l = s->line_list; l; l = l->next) {
                if (l->char_count <= 5 || l->box.right - l->box.left <= 100)
                    continue;
                const OCN_CHAR *first = nullptr, *last = nullptr;
                for (const OCN_CHAR* c = l->char_list; c; c = c->next)
                    if (isabovebaseline(c->codes[0])) {
                        first = first ? first : c;
                        last = c;
                    }
                // If a single character qualifies, first and last are the same and dx is 1, so the
                // width test below drops the line.
                if (!first)
                    continue;
                const int d = (first->box.bottom + first->box.top) - (last->box.bottom + last->box.top);
                if (std::abs(d) / 2 > l->char_height)
                    continue;
                const auto dy = static_cast<int16_t>(first->box.bottom - last->box.bottom + 1);
                const auto dx = static_cast<int16_t>(last->box.left - first->box.left + 1);
                if (dx <= 99 || dy == 0)
                    continue;
                const double x = dx, y = dy;
                S1 += (dy < 1 ? -1.0 : 1.0) * std::sqrt(y * y / (x * x + y * y));
                C1 += std::sqrt(x * x / (x * x + y * y));
                const int dx2 = last->deskew_box.left - first->deskew_box.left + 1;
                const int dy2 = first->deskew_box.bottom - last->deskew_box.bottom + 1;
                if (dx2 == 0 || dy2 == 0)
                    continue;
                const double x2 = dx2, y2 = dy2;
                S2 += (dy2 > 0 ? 1.0 : -1.0) * std::sqrt(y2 * y2 / (x2 * x2 + y2 * y2));
                C2 += (dx2 < 1 ? -1.0 : 1.0) * std::sqrt(x2 * x2 / (x2 * x2 + y2 * y2));
                ++n;
            }
        }
    if (n > 0) {
        S1 /= n;
        C1 /= n;
        S2 /= n;
        C2 /= n;
    } else {
        // With no line to measure, the result is the identity turn, for which decide_circle
        // answers 0.
        S1 = 0.0;
        C1 = 1.0;
        S2 = 0.0;
        C2 = 1.0;
    }
    *s1 = S1;
    *c1 = C1;
    *s2 = S2;
    *c2 = C2;
}

// Below one degree the far corner's drift decides, so a wide block is turned sooner. With s =
// 0.01, c = 0.99995 and height 50, a width of 1000 moves the corner 9 pixels down and gives 1; a
// width of 200 moves it 1 and gives 0.
int decide_circle(int width, int height, double s, double c)
{
    if (c <= kOneDegreeCosine)
        return 1;
    const double W = width, H = height;
    const int dx = to16(W - (c * W - s * H)), dy = to16(H - (s * W + c * H));
    return std::abs(dx) > 3 || std::abs(dy) > 3 ? 1 : 0;
}

int CircleBlocks(OCN_BLOCK* blocks)
{
    if (!blocks)
        return 1;
    double s1, c1, s2, c2;
    analysis_angle(blocks, &s1, &c1, &s2, &c2);
    // The first block's size decides for the whole chain, and one mean turn is applied to all of
    // it.
    const OCN_RECT& first = blocks->box;
    if (decide_circle(first.right - first.left + 1, first.bottom - first.top + 1, s2, c2)) {
        for (OCN_BLOCK* b = blocks; b; b = b->next) {
            if (!b->sblk_list)
                continue;
            OCN_RECT B;
            InitCoord(&B);
            for (OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next) {
                if (!s->line_list)
                    continue;
                OCN_RECT S;
                InitCoord(&S);
                for (OCN_LINE* l = s->line_list; l; l = l->next) {
                    if (!l->char_list)
                        continue;
                    // The old line box is dropped and rebuilt from the turned characters;
                    // sub-block and block boxes follow as unions of the level below.
                    InitCoord(&l->deskew_box);
                    for (OCN_CHAR* c = l->char_list; c; c = c->next) {
                        CircleCoord(&c->deskew_box, s2, c2);
                        SetCoord(&l->deskew_box, &c->deskew_box);
                    }
                    SetCoord(&S, &l->deskew_box);
                }
                // A sub-block whose lines hold no characters keeps its deskewed box, which still
                // counts towards the block's.
                if (!emptyRect(S))
                    s->deskew_box = S;
                SetCoord(&B, &s->deskew_box);
            }
            if (!emptyRect(B))
                b->deskew_box = B;
        }
    }
    // Turning can push positions below zero, so they are shifted back; scale 1 makes resizeCoord
    // divide nothing.
    AdjustCoord(blocks, 1);
    return 1;
}

int Insert_space(OCN_BLOCK* blocks, int dpi)
{
    if (!blocks)
        return 0;
    for (OCN_BLOCK* b = blocks; b; b = b->next)
        ocn::insertBlockSpaces(b, dpi);
    return 1;
}

int AdjustDocumentLayout(OCN_BLOCK* block)
{
    if (!block)
        return 0;
    // Without the spelling service there are no lexicon steps, but the
    // geometry and the word spaces are still put right.
    const bool spelling = ocn::openSpelling(ocn::dictPath().c_str(), block->lang_mask);
    Reconstructblock(block, 0);
    // The scale is passed by value, so the walk resetting block->scale does not disturb it. The
    // steps below then work on the reduced coordinates.
    AdjustCoord(block, block->scale);
    Insert_space(block, 300);
    CircleBlocks(block);
    if (spelling)
        ocn::closeSpelling();
    return spelling ? 1 : -2;
}

} // extern "C"
