// Rectangle arithmetic and the rotation of a component into the working frame.
#include "libs/glyphon/Kernel/RecordUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Truncation toward zero that never leaves the int range (a degenerate
// rotation can give an infinite or undefined quotient).
int truncToInt(float v)
{
    // This test must come first: every comparison with NaN is false, so NaN would slip past both
    // limits and reach the cast, which is undefined for it.
    if (std::isnan(v))
        return 0;
    // 2147483520 is the largest float below 2^31; the next one up no longer fits an int.
    if (v >= 2147483520.0f)
        return 2147483520;
    if (v <= -2147483520.0f)
        return -2147483520;
    return static_cast<int>(v);
}

// Sides are plain edge differences, without the +1 of an inclusive width, so a box one pixel wide
// has area 0. The first factor is widened so that the product cannot overflow an int.
long long area(const OCR_COORDINATE& r)
{
    return static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
}

} // namespace

int ResetCoordinate(OCR_COORDINATE* r)
{
    if (r) {
        r->left = r->top = OCR_COORD_EMPTY_MIN;
        r->right = r->bottom = OCR_COORD_EMPTY_MAX;
    }
    return 1;
}

int OCR_CopyRect(OCR_COORDINATE* target, const OCR_COORDINATE* source)
{
    if (!target || !source)
        return 0;
    *target = *source;
    return 1;
}

int OCR_IntersectRect(OCR_COORDINATE* out, const OCR_COORDINATE* a, const OCR_COORDINATE* b)
{
    if (!out || !a || !b)
        return 0;
    // Built in a local, so out may be the same rectangle as a or b.
    OCR_COORDINATE r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                     std::min(a->bottom, b->bottom)};
    if (r.left < r.right && r.top < r.bottom) {
        *out = r;
        return 1;
    }
    *out = OCR_COORDINATE{0, 0, 0, 0};
    return 0;
}

int RectangleOverlap(const OCR_COORDINATE* a, const OCR_COORDINATE* b)
{
    if (!a || !b)
        return 0;
    return std::max(a->left, b->left) < std::min(a->right, b->right) &&
           std::max(a->top, b->top) < std::min(a->bottom, b->bottom);
}

int InsideRectangle(const OCR_COORDINATE* a, const OCR_COORDINATE* b)
{
    if (!a || !b)
        return 0;
    // Shared edges count as inside, so equal rectangles lie within each other.
    return a->left >= b->left && a->top >= b->top && a->right <= b->right && a->bottom <= b->bottom;
}

void find_rectangle_boundary(OCR_COORDINATE* target, const OCR_COORDINATE* r)
{
    if (!target || !r)
        return;
    // Only ever grows the target, so the target must hold a valid or freshly reset rectangle
    // beforehand.
    target->left = std::min(target->left, r->left);
    target->top = std::min(target->top, r->top);
    target->right = std::max(target->right, r->right);
    target->bottom = std::max(target->bottom, r->bottom);
}

int update_rectangle(OCR_COORDINATE* target, const OCR_COORDINATE* r)
{
    if (!target || !r)
        return 0;
    find_rectangle_boundary(target, r);
    return 1;
}

int BeExistRelationship(const OCR_COORDINATE* a, const OCR_COORDINATE* b, int relation, int* measure)
{
    if (measure)
        *measure = 32767;
    if (!a || !b)
        return 0;
    // These tests include touching edges, unlike the overlap tests, which need a common inside.
    const bool rowsMeet = a->top <= b->bottom && b->top <= a->bottom;
    const bool columnsMeet = a->left <= b->right && b->left <= a->right;
    int m = 0;
    bool holds = false;
    // Exactly one relation is tested per call; a combination of flags matches no case and ends in
    // the default branch.
    switch (relation) {
    case OCR_REL_RIGHT_OF:
        holds = rowsMeet && a->left >= b->right;
        m = a->left - b->right;
        break;
    case OCR_REL_LEFT_OF:
        holds = rowsMeet && b->left >= a->right;
        m = b->left - a->right;
        break;
    case OCR_REL_ABOVE:
        holds = columnsMeet && b->top >= a->bottom;
        m = b->top - a->bottom;
        break;
    case OCR_REL_BELOW:
        holds = columnsMeet && a->top >= b->bottom;
        m = a->top - b->bottom;
        break;
    case OCR_REL_MOSTLY_OVERLAP: {
        OCR_COORDINATE in;
        if (OCR_IntersectRect(&in, a, b)) {
            // The shared area must reach 90% of the smaller box. With {0,0,10,10} and {0,1,20,20}
            // it is 10 * 9 = 90 against 100, which just holds.
            long long smaller = std::min(area(*a), area(*b));
            holds = area(in) * 100 >= smaller * 90;
        }
        m = 0;
        break;
    }
    case OCR_REL_EQUAL:
        holds = a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
        m = 0;
        break;
    // Plain overlap, measured as the shared percentage of the box around both: {0,0,10,10} and
    // {5,0,15,10} share 50 of 150, giving 33.
    default: {
        OCR_COORDINATE in;
        if (OCR_IntersectRect(&in, a, b)) {
            OCR_COORDINATE all = *a;
            find_rectangle_boundary(&all, b);
            long long total = area(all);
            holds = true;
            m = total > 0 ? static_cast<int>(area(in) * 100 / total) : 0;
        }
        break;
    }
    }
    // A relation that fails leaves the measure at 32767, so a search for the smallest distance
    // passes over it.
    if (holds && measure)
        *measure = m;
    return holds ? 1 : 0;
}

int get_sin_cos_parameter(float* angle, float* cosv, float* sinv, float* cosAbs, float* sinAbs, float* denominator)
{
    if (!angle)
        return 0;
    *angle = -*angle;
    // The caller's angle has already been negated in place, so a second call with the same
    // variable turns the rotation back.
    const float a = *angle;
    const float ca = std::cos(std::fabs(a));
    const float sa = std::sin(std::fabs(a));
    if (cosv)
        *cosv = std::cos(a);
    if (sinv)
        *sinv = std::sin(a);
    if (cosAbs)
        *cosAbs = ca;
    if (sinAbs)
        *sinAbs = sa;
    // Equals -cos(2a), which vanishes at 45 degrees; rotate_single_component divides by it.
    if (denominator)
        *denominator = sa * sa - ca * ca;
    return 0;
}

int rotate_single_component(seg_component* c, float cosv, float sinv, float cosAbs, float sinAbs, float denominator)
{
    if (!c)
        return 0;
    const int w = c->ox2 - c->ox1 + 1;
    const int h = c->oy2 - c->oy1 + 1;
    int W = w;
    int H = h;
    // At 45 degrees the upright box is not determined (denominator 0): keep
    // the page rectangle's sides.
    if (denominator != 0.0f) {
        // Solves w = W*cos + H*sin and h = W*sin + H*cos for the upright sides W and H. At angle 0
        // the denominator is -1 and W is simply w.
        const float fw = (sinAbs * static_cast<float>(h) - cosAbs * static_cast<float>(w)) / denominator;
        const float fh = (sinAbs * static_cast<float>(w) - cosAbs * static_cast<float>(h)) / denominator;
        if (std::isfinite(fw) && std::isfinite(fh)) {
            W = truncToInt(fw);
            H = truncToInt(fh);
        }
    }
    // The solved sides turn negative when the box does not suit the angle; the absolute value
    // keeps x1 <= x2 and y1 <= y2.
    const int hw = std::abs(W / 2);
    const int hh = std::abs(H / 2);
    const int cx = (c->ox1 + c->ox2) / 2;
    const int cy = (c->oy1 + c->oy2) / 2;
    // Only the centre is rotated, about the page origin, and the half sides are laid around it.
    // Unrotated, ox 0..10 gives w = 11, hw = 5, cx = 5 and again 0..10.
    const int X = truncToInt(static_cast<float>(cx) * cosv - static_cast<float>(cy) * sinv);
    const int Y = truncToInt(static_cast<float>(cy) * cosv + static_cast<float>(cx) * sinv);
    c->x1 = X - hw;
    c->x2 = X + hw;
    c->y1 = Y - hh;
    c->y2 = Y + hh;
    return 0;
}
