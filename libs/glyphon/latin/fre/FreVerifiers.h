// The recognisers the dispatch tables call: the letter verifiers, the
// verifiers of digits and symbols, and the discriminators of the earlier
// classifier. Each takes the character state and answers exactly 1 when it
// accepts, after writing its result through FRE_write_result.
#pragma once

#include "libs/glyphon/latin/fre/FreState.h"

#include <cstddef>

#ifdef __cplusplus
extern "C" {
#endif

// From here down to FRE_right_arrow every declaration takes one state pointer and returns int, so
// a single function pointer type fits them all. The compiler therefore cannot notice two table
// entries that were swapped. Compare the answer with 1 when calling: acceptance is that exact
// value, and a plain non-zero test would also let other answers through.
int FRE_2char_rr(FRE_CHAR_STATE* state);
int FRE_3char_ffi(FRE_CHAR_STATE* state);
// The order of the letters is part of the name: FRE_2char_tr and FRE_2char_rt are two functions,
// as are FRE_2char_ru and FRE_2char_ur. A mix-up still compiles and links.
int FRE_2char_tr(FRE_CHAR_STATE* state);
int FRE_2char_rt(FRE_CHAR_STATE* state);
int FRE_2char_fr(FRE_CHAR_STATE* state);
int FRE_2char_ru(FRE_CHAR_STATE* state);
int FRE_2char_fl(FRE_CHAR_STATE* state);
int FRE_2char_ft(FRE_CHAR_STATE* state);
int FRE_2char_fu(FRE_CHAR_STATE* state);
int FRE_2char_fi(FRE_CHAR_STATE* state);
int FRE_2char_ur(FRE_CHAR_STATE* state);
int FRE_2char_rm(FRE_CHAR_STATE* state);
int FRE_2char_ff(FRE_CHAR_STATE* state);
int FRE_2char_Wi(FRE_CHAR_STATE* state);
// With C linkage the symbol carries no parameter types. Names must therefore be unique across the
// library, overloading is not possible, and a definition whose parameters differ from the line
// here can still link if it does not include this header.
int FRE_latin_capital_A(FRE_CHAR_STATE* state);
int FRE_latin_capital_B(FRE_CHAR_STATE* state);
int FRE_latin_capital_D(FRE_CHAR_STATE* state);
int FRE_latin_capital_E(FRE_CHAR_STATE* state);
int FRE_latin_capital_F(FRE_CHAR_STATE* state);
int FRE_latin_capital_G(FRE_CHAR_STATE* state);
int FRE_latin_capital_H(FRE_CHAR_STATE* state);
int FRE_latin_capital_J(FRE_CHAR_STATE* state);
int FRE_latin_capital_L(FRE_CHAR_STATE* state);
int FRE_latin_capital_M(FRE_CHAR_STATE* state);
int FRE_latin_capital_N(FRE_CHAR_STATE* state);
int FRE_latin_capital_Q(FRE_CHAR_STATE* state);
int FRE_latin_capital_R(FRE_CHAR_STATE* state);
int FRE_latin_capital_T(FRE_CHAR_STATE* state);
int FRE_latin_small_A(FRE_CHAR_STATE* state);
int FRE_latin_small_B(FRE_CHAR_STATE* state);
int FRE_latin_small_D(FRE_CHAR_STATE* state);
int FRE_latin_small_E(FRE_CHAR_STATE* state);
int FRE_latin_small_F(FRE_CHAR_STATE* state);
int FRE_latin_small_G(FRE_CHAR_STATE* state);
int FRE_latin_small_H(FRE_CHAR_STATE* state);
int FRE_latin_small_I(FRE_CHAR_STATE* state);
int FRE_latin_small_J(FRE_CHAR_STATE* state);
int FRE_latin_small_M(FRE_CHAR_STATE* state);
int FRE_latin_small_N(FRE_CHAR_STATE* state);
int FRE_latin_small_Q(FRE_CHAR_STATE* state);
int FRE_latin_small_R(FRE_CHAR_STATE* state);
int FRE_latin_small_T(FRE_CHAR_STATE* state);
// The ten names from FRE_latin_C to FRE_latin_Z carry neither "capital" nor "small" and have no
// twin of that form in this header, so the name alone does not tell a caller which case was
// accepted.
int FRE_latin_C(FRE_CHAR_STATE* state);
int FRE_latin_K(FRE_CHAR_STATE* state);
int FRE_latin_P(FRE_CHAR_STATE* state);
int FRE_latin_S(FRE_CHAR_STATE* state);
int FRE_latin_U(FRE_CHAR_STATE* state);
int FRE_latin_V(FRE_CHAR_STATE* state);
int FRE_latin_W(FRE_CHAR_STATE* state);
int FRE_latin_X(FRE_CHAR_STATE* state);
int FRE_latin_Y(FRE_CHAR_STATE* state);
int FRE_latin_Z(FRE_CHAR_STATE* state);
// The names with 1 and 0 are found here; the FRE_digit_ list below starts at 2 and has no entry
// for either.
int FRE_latin_lI1(FRE_CHAR_STATE* state);
int FRE_latin_O0(FRE_CHAR_STATE* state);
int FRE_digit_2(FRE_CHAR_STATE* state);
int FRE_digit_3(FRE_CHAR_STATE* state);
int FRE_digit_4(FRE_CHAR_STATE* state);
int FRE_digit_5(FRE_CHAR_STATE* state);
int FRE_digit_6(FRE_CHAR_STATE* state);
int FRE_digit_7(FRE_CHAR_STATE* state);
int FRE_digit_8(FRE_CHAR_STATE* state);
int FRE_digit_9(FRE_CHAR_STATE* state);
// Several symbols and digits have a second, shorter name further down: FRE_plus_sign and FRE_plus,
// FRE_percent_sign and FRE_percent, FRE_pound_sign and FRE_pound, FRE_digit_4 and FRE_4. These are
// separate functions with the same signature, so check which of the two a table or caller means
// before changing either.
int FRE_plus_sign(FRE_CHAR_STATE* state);
int FRE_ampersand(FRE_CHAR_STATE* state);
int FRE_percent_sign(FRE_CHAR_STATE* state);
int FRE_number_sign(FRE_CHAR_STATE* state);
int FRE_asterisk(FRE_CHAR_STATE* state);
int FRE_left_parenthesis(FRE_CHAR_STATE* state);
int FRE_right_parenthesis(FRE_CHAR_STATE* state);
int FRE_equals_sign(FRE_CHAR_STATE* state);
int FRE_less_than_sign(FRE_CHAR_STATE* state);
int FRE_greater_than_sign(FRE_CHAR_STATE* state);
int FRE_exclamation_mark(FRE_CHAR_STATE* state);
int FRE_question_mark(FRE_CHAR_STATE* state);
int FRE_left_curly_bracket(FRE_CHAR_STATE* state);
int FRE_right_curly_bracket(FRE_CHAR_STATE* state);
int FRE_commercial_at(FRE_CHAR_STATE* state);
int FRE_dollar_sign(FRE_CHAR_STATE* state);
int FRE_horizon_line(FRE_CHAR_STATE* state);
int FRE_circumflex_accent(FRE_CHAR_STATE* state);
int FRE_colon(FRE_CHAR_STATE* state);
int FRE_semi_colon(FRE_CHAR_STATE* state);
int FRE_left_square_bracket(FRE_CHAR_STATE* state);
int FRE_right_square_bracket(FRE_CHAR_STATE* state);
int FRE_tilde(FRE_CHAR_STATE* state);
int FRE_currency_sign(FRE_CHAR_STATE* state);
int FRE_inverted_question_mark(FRE_CHAR_STATE* state);
int FRE_cent_sign(FRE_CHAR_STATE* state);
int FRE_pound_sign(FRE_CHAR_STATE* state);
int FRE_lp_double_angle_quotation_mark(FRE_CHAR_STATE* state);
int FRE_rp_double_angle_quotation_mark(FRE_CHAR_STATE* state);
int FRE_euro_sign(FRE_CHAR_STATE* state);
// The euro tests of the earlier key switch, by key, and their dispatcher.
int FRE_EURO_SIGN_2700_1700(FRE_CHAR_STATE* state);
int FRE_EURO_SIGN_2600(FRE_CHAR_STATE* state);
int FRE_EURO_SIGN_2711(FRE_CHAR_STATE* state);
int FRE_EURO_SIGN_2610(FRE_CHAR_STATE* state);
int FRE_old_EURO_SIGN(FRE_CHAR_STATE* state);
int FRE_apostrophe(FRE_CHAR_STATE* state);
int FRE_comma(FRE_CHAR_STATE* state);
int FRE_full_stop(FRE_CHAR_STATE* state);
int FRE_quotation_mark(FRE_CHAR_STATE* state);
int FRE_solidus(FRE_CHAR_STATE* state);
int FRE_reverse_solidus(FRE_CHAR_STATE* state);
int FRE_flrt(FRE_CHAR_STATE* state);
// Square brackets, parentheses and the exclamation mark of a plain stroke.
// The exclamation mark leaves the neck row it finds in wing_row.
int FRE_bracket(FRE_CHAR_STATE* state);
int FRE_parenthese(FRE_CHAR_STATE* state);
int FRE_exclamation(FRE_CHAR_STATE* state);
// The digits 4 and 5 of strokes with a side hook.
int FRE_4(FRE_CHAR_STATE* state);
int FRE_5(FRE_CHAR_STATE* state);
int FRE_UVY(FRE_CHAR_STATE* state);
int FRE_mn(FRE_CHAR_STATE* state);
int FRE_w(FRE_CHAR_STATE* state);
int FRE_HMNWnu(FRE_CHAR_STATE* state);
int FRE_MWm(FRE_CHAR_STATE* state);
int FRE_a(FRE_CHAR_STATE* state);
int FRE_ad(FRE_CHAR_STATE* state);
int FRE_Dp9(FRE_CHAR_STATE* state);
int FRE_AR(FRE_CHAR_STATE* state);
int FRE_B8(FRE_CHAR_STATE* state);
int FRE_H(FRE_CHAR_STATE* state);
int FRE_xX(FRE_CHAR_STATE* state);
int FRE_g(FRE_CHAR_STATE* state);
int FRE_percent(FRE_CHAR_STATE* state);
int FRE_dlprsign(FRE_CHAR_STATE* state);
int FRE_oD(FRE_CHAR_STATE* state);
int FRE_bk(FRE_CHAR_STATE* state);
// This one shares the FRE_2char_ prefix with the group at the top of the header but is declared
// here, so a search by prefix should cover the whole list.
int FRE_2char_to(FRE_CHAR_STATE* state);
int FRE_pound(FRE_CHAR_STATE* state);
// Names made of a bare number are spread through this group. FRE_2600 here and FRE_EURO_SIGN_2600
// above share the number but are different functions.
int FRE_1600(FRE_CHAR_STATE* state);
// Not to be confused with FRE_2char_ur above, which has the same letters and signature.
int FRE_ur(FRE_CHAR_STATE* state);
int FRE_hk(FRE_CHAR_STATE* state);
int FRE_nu(FRE_CHAR_STATE* state);
int FRE_ep(FRE_CHAR_STATE* state);
int FRE_1700(FRE_CHAR_STATE* state);
int FRE_6(FRE_CHAR_STATE* state);
int FRE_k(FRE_CHAR_STATE* state);
int FRE_1800(FRE_CHAR_STATE* state);
int FRE_fi(FRE_CHAR_STATE* state);
int FRE_1900(FRE_CHAR_STATE* state);
int FRE_star(FRE_CHAR_STATE* state);
int FRE_OQa1(FRE_CHAR_STATE* state);
int FRE_qQ(FRE_CHAR_STATE* state);
int FRE_2200(FRE_CHAR_STATE* state);
int FRE_2218g(FRE_CHAR_STATE* state);
int FRE_plus(FRE_CHAR_STATE* state);
int FRE_O(FRE_CHAR_STATE* state);
int FRE_e(FRE_CHAR_STATE* state);
int FRE_us_dollar(FRE_CHAR_STATE* state);
int FRE_atsign(FRE_CHAR_STATE* state);
int FRE_2600(FRE_CHAR_STATE* state);
int FRE_eQ(FRE_CHAR_STATE* state);
int FRE_4q9g(FRE_CHAR_STATE* state);
int FRE_CG(FRE_CHAR_STATE* state);
int FRE_2702G(FRE_CHAR_STATE* state);
int FRE_yY(FRE_CHAR_STATE* state);
int FRE_3213x(FRE_CHAR_STATE* state);
int FRE_zr(FRE_CHAR_STATE* state);
int FRE_zZ(FRE_CHAR_STATE* state);
int FRE_3(FRE_CHAR_STATE* state);
int FRE_bs(FRE_CHAR_STATE* state);
int FRE_andsign(FRE_CHAR_STATE* state);
int FRE_6100(FRE_CHAR_STATE* state);
int FRE_v(FRE_CHAR_STATE* state);
int FRE_6600(FRE_CHAR_STATE* state);
int FRE_6700(FRE_CHAR_STATE* state);
int FRE_7700(FRE_CHAR_STATE* state);
int FRE_7600(FRE_CHAR_STATE* state);
// Small recognisers the discriminators ask, and members of their groups that
// no key reaches.
int FRE_d(FRE_CHAR_STATE* state);
int FRE_c(FRE_CHAR_STATE* state);
// Three similar names exist: FRE_capital_G, FRE_latin_capital_G and FRE_CG. They are separate
// symbols, so replacing one by another changes behaviour without any compiler message.
int FRE_capital_G(FRE_CHAR_STATE* state);
int FRE_m(FRE_CHAR_STATE* state);
int FRE_P(FRE_CHAR_STATE* state);
int FRE_n(FRE_CHAR_STATE* state);
int FRE_rt(FRE_CHAR_STATE* state);
int FRE_akaf(FRE_CHAR_STATE* state);
// Verifiers of broken characters and arrow heads the discriminators hand shapes to.
int FRE_broken_o(FRE_CHAR_STATE* state);
int FRE_broken_e(FRE_CHAR_STATE* state);
int FRE_broken_g(FRE_CHAR_STATE* state);
int FRE_broken_a(FRE_CHAR_STATE* state);
int FRE_broken_p(FRE_CHAR_STATE* state);
int FRE_broken_q(FRE_CHAR_STATE* state);
int FRE_broken_8(FRE_CHAR_STATE* state);
int FRE_broken_9(FRE_CHAR_STATE* state);
int FRE_broken_capital_B(FRE_CHAR_STATE* state);
int FRE_broken_capital_D(FRE_CHAR_STATE* state);
int FRE_left_arrow(FRE_CHAR_STATE* state);
int FRE_right_arrow(FRE_CHAR_STATE* state);
// The three numbers come before the state, so this function and the next cannot be stored under
// the pointer type of the one-argument recognisers. All three share the type int32_t, and
// arguments passed in the wrong order go unnoticed.
int FRE_kern_char_recog(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* state);
int FRE_hzn_broken_char_recog(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* state);
// Here the state comes first and the key last, the reverse of the two lines above. The key is an
// int16_t, so a wider argument is narrowed silently at the call.
int FRE_broken_char_recog(FRE_CHAR_STATE* state, int16_t key);

// Names of the recognisers that are stand-ins answering 0 until they are built.
extern const char* const fre_pending_recognisers[];
extern const size_t fre_pending_recogniser_count;

#ifdef __cplusplus
}
#endif
