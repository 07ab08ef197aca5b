// The accent-mark mask's setters and testers, one bit per mark above a
// letter body, and the detection driver that narrows the marks a language
// allows to those whose detector accepts the ink above the body.
#include "libs/glyphon/latin/fre/FreToolkit.h"

namespace {

// Switches single bits of a 16-bit mark mask and runs a detection pass that uses the mask as both
// its candidate list and its result. The exported setters all go through one helper, which returns
// 1 even when the mask pointer is null and nothing is written. The driver measures the upper ink
// once, then tries the candidates from the lowest bit up, handing every detector the same mask,
// ambiguity word and hit counter. Rejected candidates lose their bit, and the counter decides the
// outcome if no detector settles it first.
int set(uint16_t* mask, int on, uint16_t bit)
{
    if (mask)
        *mask = static_cast<uint16_t>(on ? (*mask | bit) : (*mask & ~bit));
    return 1;
}

} // namespace

extern "C" {

int FRE_set_upline_grave(uint16_t* m, int on) { return set(m, on, FRE_UPLINE_GRAVE); }
int FRE_set_upline_acute(uint16_t* m, int on) { return set(m, on, FRE_UPLINE_ACUTE); }
int FRE_set_upline_circumflex(uint16_t* m, int on) { return set(m, on, FRE_UPLINE_CIRCUMFLEX); }
int FRE_set_upline_double_acute(uint16_t* m, int on) { return set(m, on, FRE_UPLINE_DOUBLE_ACUTE); }
int FRE_set_upline_tilde(uint16_t* m, int on) { return set(m, on, FRE_UPLINE_TILDE); }
int FRE_set_upline_ring_above(uint16_t* m, int on) { return set(m, on, FRE_UPLINE_RING_ABOVE); }
int FRE_set_upline_ring_above_acute(uint16_t* m, int on) { return set(m, on, FRE_UPLINE_RING_ABOVE_ACUTE); }
int FRE_set_upline_caron(uint16_t* m, int on) { return set(m, on, FRE_UPLINE_CARON); }
int FRE_set_upline_breve(uint16_t* m, int on) { return set(m, on, FRE_UPLINE_BREVE); }
int FRE_set_upline_dot(uint16_t* m, int on) { return set(m, on, FRE_UPLINE_DOT); }
int FRE_set_upline_diaeresis(uint16_t* m, int on) { return set(m, on, FRE_UPLINE_DIAERESIS); }
// The testers return the masked bit itself, so a set mark gives a nonzero value that need not be
// 1; test for nonzero, not for equality with 1.
int FRE_is_upline_grave(uint16_t m) { return m & FRE_UPLINE_GRAVE; }
int FRE_is_upline_acute(uint16_t m) { return m & FRE_UPLINE_ACUTE; }
int FRE_is_upline_circumflex(uint16_t m) { return m & FRE_UPLINE_CIRCUMFLEX; }
int FRE_is_upline_double_acute(uint16_t m) { return m & FRE_UPLINE_DOUBLE_ACUTE; }
int FRE_is_upline_tilde(uint16_t m) { return m & FRE_UPLINE_TILDE; }
int FRE_is_upline_ring_above(uint16_t m) { return m & FRE_UPLINE_RING_ABOVE; }
int FRE_is_upline_ring_above_acute(uint16_t m) { return m & FRE_UPLINE_RING_ABOVE_ACUTE; }
int FRE_is_upline_caron(uint16_t m) { return m & FRE_UPLINE_CARON; }
int FRE_is_upline_breve(uint16_t m) { return m & FRE_UPLINE_BREVE; }
int FRE_is_upline_dot(uint16_t m) { return m & FRE_UPLINE_DOT; }
int FRE_is_upline_diaeresis(uint16_t m) { return m & FRE_UPLINE_DIAERESIS; }

// more_marks is kept as the caller's 32-bit word: 0 when one mark is left,
// 1 when several are.
int FRE_upline_shape_detect(FRE_CHAR_STATE* s, uint16_t* mask, uint32_t* ambiguous)
{
    if (!s || !mask || !ambiguous || !s->black_parts || !s->blank_bands)
        return 0;
    uint16_t found = 0;
    // The count is tested before the first part is read. Returning here leaves both the mask and
    // the caller's ambiguity word untouched.
    if (s->black_parts->count < 1 || s->black_parts->parts[0].bottom_row <= 0 || s->blank_bands[0] <= 0)
        return 0;
    int16_t left = 0, right = 0;
    // The span is measured once, from row 0 to the row before the second blank_bands entry, and
    // serves the grave, acute, circumflex and caron detectors.
    FRE_upper_line_detect(s, 0, s->blank_bands[1] - 1, &left, &right);
    int32_t more = static_cast<int32_t>(*ambiguous);
    // Captures by reference, so it stores whatever value the detectors or the final count last
    // left in more.
    auto answer = [&](int r) {
        *ambiguous = static_cast<uint32_t>(more);
        return r;
    };
    for (int i = 0; i < 11; ++i) {
        const uint16_t bit = static_cast<uint16_t>(1u << i);
        // The mask is read afresh on each pass, so a bit cleared earlier in the loop is skipped.
        if (!(*mask & bit))
            continue;
        int got = 0;
        switch (bit) {
        case FRE_UPLINE_GRAVE: got = FRE_upline_grave_detect(s, &more, mask, left, right, &found); break;
        case FRE_UPLINE_ACUTE: got = FRE_upline_acute_detect(s, &more, mask, left, right, &found); break;
        case FRE_UPLINE_CIRCUMFLEX: got = FRE_upline_circumflex_detect(s, &more, mask, left, right, &found); break;
        case FRE_UPLINE_DOUBLE_ACUTE: got = FRE_upline_double_acute_detect(s, &more, mask, &found); break;
        case FRE_UPLINE_TILDE: got = FRE_upline_tilde_detect(s, &more, mask, &found); break;
        case FRE_UPLINE_RING_ABOVE: got = FRE_upline_ring_above_detect(s, &more, mask, &found); break;
        case FRE_UPLINE_RING_ABOVE_ACUTE: got = FRE_upline_ring_above_acute_detect(s, &more, mask, &found); break;
        case FRE_UPLINE_CARON: got = FRE_upline_caron_detect(s, &more, mask, left, right, &found); break;
        case FRE_UPLINE_BREVE: got = FRE_upline_breve_detect(s, &more, mask, &found); break;
        case FRE_UPLINE_DOT: got = FRE_upline_dot_detect(s, &more, mask, &found); break;
        default: got = FRE_upline_diaeresis_detect(s, &more, mask, &found); break;
        }
        // An acceptance with more at zero ends the search at once, leaving higher bits untested.
        if (got == 1 && more == 0)
            return answer(1);
        // Only the rejected bit goes: with 0x0005, refusing bit 0 leaves 0x0004.
        if (got != 1)
            set(mask, 0, bit);
    }
    if (found == 1) {
        more = 0;
        return answer(1);
    }
    if (found >= 2) {
        more = 1;
        return answer(1);
    }
    return answer(0);
}

} // extern "C"
