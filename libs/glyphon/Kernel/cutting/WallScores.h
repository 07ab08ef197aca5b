// The wall scores of character cutting. Every character carries in `wall`
// (OCR_CHAR::cWall) the signed 8-bit score of the boundary before it: a
// positive sum keeps the cut, a negative sum argues for one character. Each
// stage reads the scores by name, so their values live here only.
#pragma once

#include <cstdint>

inline constexpr int8_t cch_wsm_little = -1;
inline constexpr int8_t cch_wsm_some = -2;
inline constexpr int8_t cch_wsm_many = -4;
inline constexpr int8_t cch_wsm_huge = -8;
inline constexpr int8_t cch_ws_zero = 0;
inline constexpr int8_t cch_wsp_little = 1;
inline constexpr int8_t cch_wsp_some = 2;
inline constexpr int8_t cch_wsp_many = 4;
inline constexpr int8_t cch_wsp_huge = 8;
inline constexpr int8_t cch_wsp_create_wall = 16;  // a certain wall; 4 x 16 is the upper clamp
inline constexpr int8_t cch_wsm_remove_wall = -16; // a certain non-wall; 4 x -16 the lower clamp
inline constexpr int8_t cch_wsp_pitch_ok = 8;
inline constexpr int8_t cch_wsm_mrg_small = -4;
inline constexpr int8_t cch_wsm_mrg_size_ok = -8;
inline constexpr int8_t cch_wsp_mrg_big = 4;
inline constexpr int8_t cch_wsp_mrg_too_big = 8;
inline constexpr int8_t cch_wsm_comma = -4;
inline constexpr int8_t cch_wsm_english = -4;
inline constexpr int8_t cch_wsp_line = 10;
inline constexpr int8_t cch_wsp_chinese = 10;
inline constexpr int8_t cch_wsp_radical = 4;
inline constexpr int8_t cch_wsm_radical = -8;
inline constexpr int8_t cch_wsm_negative = -3;
inline constexpr int8_t cch_wsm_maybenot = -1;
inline constexpr int8_t cch_wsp_floating = 0;
inline constexpr int8_t cch_wsp_maybe = 5;
inline constexpr int8_t cch_wsp_positive = 10;

namespace glyphon::cutting {

// The one place where a score is added to a wall (or to a score on its way
// to one). The sum stops at -128 and 127: a wrapping byte would turn a
// strong wall of 128 into -128, a certain merge.
inline void addWall(int8_t& wall, int score)
{
    const int sum = static_cast<int>(wall) + score;
    wall = static_cast<int8_t>(sum > 127 ? 127 : sum < -128 ? -128 : sum);
}

} // namespace glyphon::cutting
