// The accent-mark mask's setters and testers: one bit per mark above a
// letter body.
#include "libs/glyphon/latin/fre/FreToolkit.h"

namespace {

enum : uint16_t {
    kGrave = 0x1,
    kAcute = 0x2,
    kCircumflex = 0x4,
    kDoubleAcute = 0x8,
    kTilde = 0x10,
    kRingAbove = 0x20,
    kRingAboveAcute = 0x40,
    kCaron = 0x80,
    kBreve = 0x100,
    kDot = 0x200,
    kDiaeresis = 0x400,
};

int set(uint16_t* mask, int on, uint16_t bit)
{
    if (mask)
        *mask = static_cast<uint16_t>(on ? (*mask | bit) : (*mask & ~bit));
    return 1;
}

} // namespace

extern "C" {

int FRE_set_upline_grave(uint16_t* m, int on) { return set(m, on, kGrave); }
int FRE_set_upline_acute(uint16_t* m, int on) { return set(m, on, kAcute); }
int FRE_set_upline_circumflex(uint16_t* m, int on) { return set(m, on, kCircumflex); }
int FRE_set_upline_double_acute(uint16_t* m, int on) { return set(m, on, kDoubleAcute); }
int FRE_set_upline_tilde(uint16_t* m, int on) { return set(m, on, kTilde); }
int FRE_set_upline_ring_above(uint16_t* m, int on) { return set(m, on, kRingAbove); }
int FRE_set_upline_ring_above_acute(uint16_t* m, int on) { return set(m, on, kRingAboveAcute); }
int FRE_set_upline_caron(uint16_t* m, int on) { return set(m, on, kCaron); }
int FRE_set_upline_breve(uint16_t* m, int on) { return set(m, on, kBreve); }
int FRE_set_upline_dot(uint16_t* m, int on) { return set(m, on, kDot); }
int FRE_set_upline_diaeresis(uint16_t* m, int on) { return set(m, on, kDiaeresis); }
int FRE_is_upline_grave(uint16_t m) { return m & kGrave; }
int FRE_is_upline_acute(uint16_t m) { return m & kAcute; }
int FRE_is_upline_circumflex(uint16_t m) { return m & kCircumflex; }
int FRE_is_upline_double_acute(uint16_t m) { return m & kDoubleAcute; }
int FRE_is_upline_tilde(uint16_t m) { return m & kTilde; }
int FRE_is_upline_ring_above(uint16_t m) { return m & kRingAbove; }
int FRE_is_upline_ring_above_acute(uint16_t m) { return m & kRingAboveAcute; }
int FRE_is_upline_caron(uint16_t m) { return m & kCaron; }
int FRE_is_upline_breve(uint16_t m) { return m & kBreve; }
int FRE_is_upline_dot(uint16_t m) { return m & kDot; }
int FRE_is_upline_diaeresis(uint16_t m) { return m & kDiaeresis; }

} // extern "C"
