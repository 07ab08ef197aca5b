// The Greek letter verifiers and the detectors of the marks above a letter
// (tonos, dialytika, both). Every verifier takes the character state and
// answers 1 after writing its code, second candidates and flag, or 0 leaving
// the result fields as they were.
#pragma once

#include "libs/glyphon/latin/fre/FreState.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// ---- the mark mask: tonos 1, dialytika 2, dialytika with tonos 4 ----
enum { FRE_GREEK_TONOS = 1, FRE_GREEK_DIALYTIKA = 2, FRE_GREEK_DIALYTIKA_TONOS = 4 };

int FRE_greek_upline_shape_detect(FRE_CHAR_STATE* state, uint16_t* mask);
int FRE_greek_upline_dialytika_tonos_detect(FRE_CHAR_STATE* state, uint16_t* mask);
int FRE_greek_upline_dialytika_detect(FRE_CHAR_STATE* state, uint16_t* mask);
int FRE_greek_upline_tonos_detect(FRE_CHAR_STATE* state, uint16_t* mask);
int FRE_set_greek_upline_tonos(uint16_t* mask, int on);
int FRE_set_greek_upline_dialytika(uint16_t* mask, int on);
int FRE_set_greek_upline_dialytika_tonos(uint16_t* mask, int on);
int FRE_is_greek_upline_tonos(uint16_t mask);
int FRE_is_greek_upline_dialytika(uint16_t mask);
int FRE_is_greek_upline_dialytika_tonos(uint16_t mask);

// ---- capitals with tonos and dialytika ----
int FRE_greek_capital_A_tonos(FRE_CHAR_STATE* state);
int FRE_greek_capital_E_tonos(FRE_CHAR_STATE* state);
int FRE_greek_capital_H_tonos(FRE_CHAR_STATE* state);
int FRE_greek_capital_I_tonos(FRE_CHAR_STATE* state);
int FRE_greek_capital_O_tonos(FRE_CHAR_STATE* state);
int FRE_greek_capital_Y_tonos(FRE_CHAR_STATE* state);
int FRE_greek_capital_omega_tonos(FRE_CHAR_STATE* state);
int FRE_greek_Y_diaeresis(FRE_CHAR_STATE* state);

// ---- small letters with tonos and dialytika (some names say capital) ----
int FRE_greek_small_I_dialytika_tonos(FRE_CHAR_STATE* state);
int FRE_greek_small_A_acute(FRE_CHAR_STATE* state);
int FRE_greek_small_epsilon_acute(FRE_CHAR_STATE* state);
int FRE_greek_small_eta_acute(FRE_CHAR_STATE* state);
int FRE_greek_small_I(FRE_CHAR_STATE* state);
int FRE_greek_capital_U_dialytika_tonos(FRE_CHAR_STATE* state);
int FRE_greek_I_diaeresis(FRE_CHAR_STATE* state);
int FRE_greek_capital_U_diaeresis(FRE_CHAR_STATE* state);
int FRE_greek_small_O_acute(FRE_CHAR_STATE* state);
int FRE_greek_capital_U_acute(FRE_CHAR_STATE* state);
int FRE_greek_small_omega_acute(FRE_CHAR_STATE* state);

// ---- small letters with loops (B_sharp writes small beta) ----
int FRE_greek_small_theta(FRE_CHAR_STATE* state);
int FRE_greek_small_sigma(FRE_CHAR_STATE* state);
int FRE_greek_small_delta(FRE_CHAR_STATE* state);
int FRE_greek_capital_B_sharp(FRE_CHAR_STATE* state);
int FRE_greek_small_phi(FRE_CHAR_STATE* state);

// ---- the rest of the alphabet ----
int FRE_greek_capital_A(FRE_CHAR_STATE* state);
int FRE_greek_capital_B(FRE_CHAR_STATE* state);
int FRE_greek_capital_E(FRE_CHAR_STATE* state);
int FRE_greek_capital_Z(FRE_CHAR_STATE* state);
int FRE_greek_capital_H(FRE_CHAR_STATE* state);
int FRE_greek_lI1(FRE_CHAR_STATE* state);
int FRE_greek_K(FRE_CHAR_STATE* state);
int FRE_greek_capital_M(FRE_CHAR_STATE* state);
int FRE_greek_capital_N(FRE_CHAR_STATE* state);
int FRE_greek_small_V(FRE_CHAR_STATE* state);
int FRE_greek_O(FRE_CHAR_STATE* state);
int FRE_greek_P(FRE_CHAR_STATE* state);
int FRE_greek_capital_T(FRE_CHAR_STATE* state);
int FRE_greek_X(FRE_CHAR_STATE* state);
int FRE_greek_small_A(FRE_CHAR_STATE* state);
int FRE_greek_Y(FRE_CHAR_STATE* state);
int FRE_greek_capital_U(FRE_CHAR_STATE* state);
int FRE_greek_small_tau(FRE_CHAR_STATE* state);
int FRE_greek_capital_gamma(FRE_CHAR_STATE* state);
int FRE_greek_capital_delta(FRE_CHAR_STATE* state);
int FRE_greek_capital_lamda(FRE_CHAR_STATE* state);
int FRE_greek_small_lamda(FRE_CHAR_STATE* state);
int FRE_greek_small_eta(FRE_CHAR_STATE* state);
int FRE_greek_capital_theta(FRE_CHAR_STATE* state);
int FRE_greek_small_mu(FRE_CHAR_STATE* state);
int FRE_greek_small_xi(FRE_CHAR_STATE* state);
int FRE_greek_pi(FRE_CHAR_STATE* state);
int FRE_greek_capital_sigma(FRE_CHAR_STATE* state);
int FRE_greek_small_end_sigma(FRE_CHAR_STATE* state);
int FRE_greek_capital_phi(FRE_CHAR_STATE* state);
int FRE_greek_small_epsilon(FRE_CHAR_STATE* state);
int FRE_greek_small_gamma(FRE_CHAR_STATE* state);
int FRE_greek_psi(FRE_CHAR_STATE* state);
int FRE_greek_small_zeta(FRE_CHAR_STATE* state);
int FRE_greek_capital_omega(FRE_CHAR_STATE* state);
int FRE_greek_small_omega(FRE_CHAR_STATE* state);
int FRE_greek_capital_Xi(FRE_CHAR_STATE* state);

// Names of the Greek verifiers that are stand-ins answering 0 until built.
extern const char* const fre_greek_pending_verifiers[];
extern const size_t fre_greek_pending_verifier_count;

#ifdef __cplusplus
}
#endif
