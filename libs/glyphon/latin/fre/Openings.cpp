// Openings of the outline toward the four corners (the prone values) and
// their share in the wing search of the secondary pass.
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <cstdlib>

namespace {

const FRE_REGION* firstOfKind(const FRE_REGION_LIST* l, int kind)
{
    for (int i = 0; i < l->count; ++i)
        if (l->regions[i].kind == kind)
            return &l->regions[i];
    return nullptr;
}

const FRE_REGION* lastOfKind(const FRE_REGION_LIST* l, int kind)
{
    for (int i = l->count - 1; i >= 0; --i)
        if (l->regions[i].kind == kind)
            return &l->regions[i];
    return nullptr;
}

// The first step of a jump list going the given way (+1 outward, -1 inward)
// whose row passes the test and that is no blip; its row, or 0.
template <typename Test>
int stepRow(FRE_CHAR_STATE* s, int16_t* jumps, int sign, Test test)
{
    for (int i = 1; i <= jumps[0] && i <= 8; ++i) {
        const int row = jumps[i];
        if ((row > 0 ? 1 : -1) != sign || !test(std::abs(row)))
            continue;
        if (noise_detect(s, jumps, i))
            continue;
        return std::abs(row);
    }
    return 0;
}

} // namespace

extern "C" {

int noise_detect(FRE_CHAR_STATE* s, const int16_t* jumps, int i)
{
    const int n = jumps[0];
    if (i < 1 || i > n || i > 8)
        return 0;
    const int unit = s->width_ladder[1];
    auto pair = [&](int j) {
        if (j < 1 || j > n || j > 8)
            return false;
        const bool opposite = (jumps[i] > 0) != (jumps[j] > 0);
        return opposite && jumps[8 + i] == unit && jumps[8 + j] == unit &&
               std::abs(std::abs(jumps[i]) - std::abs(jumps[j])) <= 1;
    };
    return pair(i - 1) || pair(i + 1) ? 1 : 0;
}

int16_t eight_prone(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    if (const FRE_REGION* b = firstOfKind(s->left_bays, 6); b && b->last_row <= hl[11])
        return b->last_row;
    if (const int r = stepRow(s, s->left_jumps, -1, [&](int row) { return row <= hl[6]; }))
        return static_cast<int16_t>(r);
    return s->left_profile[1] > s->left_profile[0] + s->width_ladder[2] ? 1 : 0;
}

int16_t six_prone(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    if (const FRE_REGION* b = lastOfKind(s->left_bays, 8); b && b->first_row > hl[14])
        return b->first_row;
    if (const int r = stepRow(s, s->left_jumps, 1, [&](int row) { return row > hl[15]; }))
        return static_cast<int16_t>(r);
    return s->left_profile[3] > s->left_profile[4] + s->width_ladder[2] ? 1 : 0;
}

int16_t two_prone(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    if (const FRE_REGION* b = firstOfKind(s->right_bays, 4); b && b->last_row <= hl[11])
        return b->last_row;
    if (const int r = stepRow(s, s->right_jumps, -1, [&](int row) { return row <= hl[7]; }))
        return static_cast<int16_t>(r);
    return s->right_profile[0] > s->right_profile[1] + s->width_ladder[2] ? 1 : 0;
}

int16_t four_prone(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    if (const FRE_REGION* b = lastOfKind(s->right_bays, 2); b && b->first_row > hl[14])
        return b->first_row;
    if (const int r = stepRow(s, s->right_jumps, 1, [&](int row) { return row > hl[15]; }))
        return static_cast<int16_t>(r);
    return s->right_profile[4] > s->right_profile[3] + s->width_ladder[2] ? s->right_profile[9] : 0;
}

void corner(FRE_CHAR_STATE* s)
{
    s->prone_8 = eight_prone(s);
    s->prone_6 = six_prone(s);
    s->prone_2 = two_prone(s);
    s->prone_4 = four_prone(s);
    int16_t top = 0, row = 0;
    wing_detect(s, &top, &row);
    if (s->wing_row == 0)
        s->wing_row2 = top;
    if (s->wing_row2 == 0 && s->wing_row == 0)
        return;
    if (s->wing_row2 != 0 && top < 2) {
        s->wing_row2 = 0;
        if (s->wing_row == 0)
            return;
    }
    if (s->prone_8 != 0 && top <= s->prone_8)
        s->prone_8 = 0;
    if (s->prone_2 != 0 && top <= s->prone_2)
        s->prone_2 = 0;
}

} // extern "C"
