// The accent-mark mask's setters and testers: one bit per mark above a
// letter body.
#include "libs/glyphon/latin/fre/FreToolkit.h"

namespace {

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

} // extern "C"
