// The Greek classifier's table: for each shape key the verifiers to call,
// in order, until one accepts. Greek letter verifiers mix with the digit,
// sign and stroke verifiers and the capital E of the Latin family; the
// failed key -2 has a list, and a key without one answers 0 at once (a
// Greek character never falls back to a Latin classifier).
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/greek/GreekVerifiers.h"

#include <algorithm>
#include <array>

namespace {

using Step = fre::Recogniser;

// Key -2 gets two verifiers and then the retry. Order decides the answer, because the search stops
// at the first acceptance: a state that both U verifiers would accept is taken by the dialytika
// tonos one. overlapRetry stands without the onState wrapper because it takes the three line
// metrics as well as the state.
constexpr Step kList0[] = {fre::onState<FRE_greek_capital_U_dialytika_tonos>, fre::onState<FRE_greek_capital_U>, fre::overlapRetry};
// For key -1 the accented capitals come ahead of the plain ones: FRE_greek_capital_omega_tonos
// before FRE_greek_capital_omega, and FRE_greek_capital_E_tonos before FRE_greek_capital_E.
// Swapping such a pair would let the plain verifier answer first for a state that both accept. The
// retry closes the list, so it runs after all the verifiers have declined.
constexpr Step kList1[] = {fre::onState<FRE_greek_capital_A_tonos>, fre::onState<FRE_greek_capital_O_tonos>, fre::onState<FRE_greek_capital_Y_tonos>, fre::onState<FRE_greek_capital_U_dialytika_tonos>, fre::onState<FRE_greek_capital_omega_tonos>, fre::onState<FRE_greek_capital_omega>, fre::onState<FRE_greek_capital_U_acute>, fre::onState<FRE_greek_capital_H_tonos>, fre::onState<FRE_greek_capital_E_tonos>, fre::onState<FRE_greek_capital_E>, fre::onState<FRE_greek_capital_I_tonos>, fre::onState<FRE_greek_capital_Z>, fre::onState<FRE_greek_capital_N>, fre::onState<FRE_greek_capital_M>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_O>, fre::onState<FRE_greek_small_mu>, fre::onState<FRE_greek_small_omega>, fre::onState<FRE_greek_P>, fre::onState<FRE_greek_capital_sigma>, fre::onState<FRE_greek_small_end_sigma>, fre::onState<FRE_greek_pi>, fre::onState<FRE_greek_small_tau>, fre::onState<FRE_percent_sign>, fre::onState<FRE_lp_double_angle_quotation_mark>, fre::onState<FRE_rp_double_angle_quotation_mark>, fre::overlapRetry};
// Key 0 leads mostly with accented and dotted characters, and FRE_greek_O is the last verifier
// before the retry. The equals, colon and semicolon verifiers are named in no other list, so
// dropping one here takes it out of the table. This is also the last of the three lists that end
// in overlapRetry, so m0, m1 and m2 matter just for keys -2, -1 and 0.
constexpr Step kList2[] = {fre::onState<FRE_greek_capital_Xi>, fre::onState<FRE_greek_I_diaeresis>, fre::onState<FRE_greek_small_I>, fre::onState<FRE_greek_small_omega_acute>, fre::onState<FRE_greek_capital_U_dialytika_tonos>, fre::onState<FRE_greek_small_A_acute>, fre::onState<FRE_greek_small_O_acute>, fre::onState<FRE_greek_capital_U_diaeresis>, fre::onState<FRE_greek_capital_U_acute>, fre::onState<FRE_greek_Y_diaeresis>, fre::onState<FRE_greek_small_eta_acute>, fre::onState<FRE_greek_small_I_dialytika_tonos>, fre::onState<FRE_greek_small_epsilon_acute>, fre::onState<FRE_equals_sign>, fre::onState<FRE_exclamation_mark>, fre::onState<FRE_colon>, fre::onState<FRE_semi_colon>, fre::onState<FRE_question_mark>, fre::onState<FRE_greek_O>, fre::overlapRetry};
// The longest list, with 44 steps: a state under key 1100 that nothing accepts costs 44 calls
// before the classifier answers 0. The square and curly brackets and both solidus verifiers are
// named here alone, so no other key reaches them through this table. New steps placed near the
// front take precedence over all those behind them.
constexpr Step kList3[] = {fre::onState<FRE_greek_capital_Z>, fre::onState<FRE_greek_small_tau>, fre::onState<FRE_greek_capital_T>, fre::onState<FRE_digit_7>, fre::onState<FRE_greek_small_sigma>, fre::onState<FRE_greek_small_gamma>, fre::onState<FRE_greek_capital_gamma>, fre::onState<FRE_greek_small_delta>, fre::onState<FRE_greek_small_end_sigma>, fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_psi>, fre::onState<FRE_greek_capital_O_tonos>, fre::onState<FRE_greek_small_V>, fre::onState<FRE_greek_pi>, fre::onState<FRE_greek_capital_sigma>, fre::onState<FRE_greek_X>, fre::onState<FRE_greek_capital_A_tonos>, fre::onState<FRE_greek_capital_phi>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_greater_than_sign>, fre::onState<FRE_left_parenthesis>, fre::onState<FRE_right_parenthesis>, fre::onState<FRE_left_square_bracket>, fre::onState<FRE_right_square_bracket>, fre::onState<FRE_left_curly_bracket>, fre::onState<FRE_right_curly_bracket>, fre::onState<FRE_exclamation_mark>, fre::onState<FRE_plus_sign>, fre::onState<FRE_horizon_line>, fre::onState<FRE_circumflex_accent>, fre::onState<FRE_full_stop>, fre::onState<FRE_solidus>, fre::onState<FRE_reverse_solidus>, fre::onState<FRE_greek_lI1>, fre::onState<FRE_greek_capital_I_tonos>, fre::onState<FRE_greek_capital_lamda>, fre::onState<FRE_greek_small_lamda>, fre::onState<FRE_greek_capital_I_tonos>, fre::onState<FRE_greek_small_I>, fre::onState<FRE_comma>, fre::onState<FRE_tilde>, fre::onState<FRE_asterisk>, fre::onState<FRE_greek_small_epsilon>};
// Here FRE_greek_capital_U is asked before FRE_greek_small_gamma, FRE_greek_small_V and
// FRE_greek_Y. Other keys rank the same letters differently, so the order belongs to the key and
// should not be copied from one list to another: kList34 starts with V and kList94 with Y.
constexpr Step kList4[] = {fre::onState<FRE_greek_capital_U>, fre::onState<FRE_greek_small_gamma>, fre::onState<FRE_greek_small_V>, fre::onState<FRE_greek_Y>, fre::onState<FRE_greek_small_mu>, fre::onState<FRE_greek_capital_Y_tonos>, fre::onState<FRE_greek_psi>, fre::onState<FRE_greek_small_omega>, fre::onState<FRE_greek_O>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_capital_U_diaeresis>};
constexpr Step kList5[] = {fre::onState<FRE_greek_pi>, fre::onState<FRE_greek_capital_omega>, fre::onState<FRE_greek_K>, fre::onState<FRE_greek_small_lamda>, fre::onState<FRE_greek_capital_lamda>, fre::onState<FRE_greek_small_eta>, fre::onState<FRE_greek_small_eta_acute>, fre::onState<FRE_greek_capital_B_sharp>, fre::onState<FRE_greek_capital_A>, fre::onState<FRE_greek_O>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_asterisk>, fre::onState<FRE_circumflex_accent>, fre::onState<FRE_greek_capital_omega_tonos>};
// One verifier, shared by more than thirty keys from 1103 to 7310. A step added here would change
// all of them at once; to extend a single key, give it a list of its own and repoint its table
// row.
constexpr Step kList6[] = {fre::onState<FRE_greek_small_A>};
// Keys 1104, 1304, 1604, 6304 and 6604 share this list. If FRE_greek_psi declines, the answer for
// them is 0, as nothing else is tried.
constexpr Step kList7[] = {fre::onState<FRE_greek_psi>};
// Serves both 1105 and 1106, so the two keys cannot be tuned apart without splitting the list. X
// is asked before K here, as it is in kList21 and kList42.
constexpr Step kList8[] = {fre::onState<FRE_greek_X>, fre::onState<FRE_greek_K>, fre::onState<FRE_greek_capital_H>, fre::onState<FRE_greek_capital_M>, fre::onState<FRE_greek_capital_N>, fre::onState<FRE_greek_capital_H_tonos>, fre::onState<FRE_greek_capital_omega_tonos>, fre::onState<FRE_greek_small_omega>, fre::onState<FRE_greek_small_omega>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_tilde>};
constexpr Step kList9[] = {fre::onState<FRE_greek_capital_M>, fre::onState<FRE_greek_K>};
// Key 1109 has this order to itself, while 1110 and 1111 share kList11. The two lists name many of
// the same verifiers but start differently: FRE_greek_capital_omega is first here and last there,
// so a state that it and FRE_greek_small_A both accept gets a different answer depending on the
// key.
constexpr Step kList10[] = {fre::onState<FRE_greek_capital_omega>, fre::onState<FRE_greek_small_sigma>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_O>, fre::onState<FRE_greek_capital_delta>, fre::onState<FRE_greek_capital_theta>, fre::onState<FRE_greek_capital_B_sharp>, fre::onState<FRE_digit_4>, fre::onState<FRE_greek_pi>, fre::onState<FRE_greek_capital_omega_tonos>, fre::onState<FRE_greek_capital_O_tonos>, fre::onState<FRE_greek_capital_B>, fre::onState<FRE_greek_small_O_acute>, fre::onState<FRE_currency_sign>};
constexpr Step kList11[] = {fre::onState<FRE_greek_P>, fre::onState<FRE_digit_6>, fre::onState<FRE_greek_capital_delta>, fre::onState<FRE_greek_small_delta>, fre::onState<FRE_digit_4>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_capital_B_sharp>, fre::onState<FRE_digit_9>, fre::onState<FRE_digit_4>, fre::onState<FRE_greek_capital_phi>, fre::onState<FRE_greek_capital_theta>, fre::onState<FRE_greek_capital_A>, fre::onState<FRE_greek_O>, fre::onState<FRE_greek_small_A_acute>, fre::onState<FRE_greek_small_O_acute>, fre::onState<FRE_greek_capital_A_tonos>, fre::onState<FRE_greek_capital_omega_tonos>, fre::onState<FRE_greek_capital_omega>};
// FRE_greek_capital_phi has priority over FRE_greek_small_phi for keys 1112, 1312 and 2312.
// kList46 is the same pair with FRE_digit_9 behind it, for 1612 and 2112.
constexpr Step kList12[] = {fre::onState<FRE_greek_capital_phi>, fre::onState<FRE_greek_small_phi>};
// FRE_greek_capital_B goes before FRE_digit_8. Every list that holds both keeps this order, so a
// state that both would accept is answered as the letter; a new list with the pair should follow
// suit unless the digit is meant to win.
constexpr Step kList13[] = {fre::onState<FRE_greek_capital_A>, fre::onState<FRE_greek_capital_B>, fre::onState<FRE_digit_8>, fre::onState<FRE_greek_capital_H>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_capital_omega>, fre::onState<FRE_currency_sign>, fre::onState<FRE_greek_capital_A_tonos>, fre::onState<FRE_greek_capital_omega_tonos>};
// The theta verifiers lead and FRE_greek_small_A comes last, so the small A gets its turn after
// seven others have declined. kList75, for key 2314, has the opposite ranking: small A first, then
// FRE_greek_small_theta.
constexpr Step kList14[] = {fre::onState<FRE_greek_small_theta>, fre::onState<FRE_greek_capital_theta>, fre::onState<FRE_greek_capital_B>, fre::onState<FRE_digit_8>, fre::onState<FRE_greek_capital_B_sharp>, fre::onState<FRE_digit_9>, fre::onState<FRE_greek_capital_H>, fre::onState<FRE_greek_small_A>};
constexpr Step kList15[] = {fre::onState<FRE_greek_capital_M>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_number_sign>};
// Shared by 1117 and 1118. It differs from kList15 for key 1115 in asking FRE_greek_psi first and
// in not trying FRE_number_sign at all.
constexpr Step kList16[] = {fre::onState<FRE_greek_psi>, fre::onState<FRE_greek_capital_M>, fre::onState<FRE_greek_small_A>};
// Key 1131 mixes letters and one digit, and leaves its three tonos verifiers to the end, so they
// are reached after the eight plain ones have declined. Key -1 does the reverse and opens with
// accented capitals.
constexpr Step kList17[] = {fre::onState<FRE_greek_small_gamma>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_psi>, fre::onState<FRE_greek_small_phi>, fre::onState<FRE_greek_capital_B>, fre::onState<FRE_digit_8>, fre::onState<FRE_greek_capital_H>, fre::onState<FRE_greek_P>, fre::onState<FRE_greek_capital_omega_tonos>, fre::onState<FRE_greek_capital_O_tonos>, fre::onState<FRE_greek_capital_A_tonos>};
// FRE_left_parenthesis is asked before FRE_less_than_sign under key 1200. kList66, used by 2200,
// has the two the other way round, so the same doubtful state can be a parenthesis under one key
// and a less-than sign under the other.
constexpr Step kList18[] = {fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_small_zeta>, fre::onState<FRE_greek_small_end_sigma>, fre::onState<FRE_greek_X>, fre::onState<FRE_greek_small_I>, fre::onState<FRE_left_parenthesis>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_greek_lI1>};
constexpr Step kList19[] = {fre::onState<FRE_greek_capital_U>, fre::onState<FRE_greek_Y>, fre::onState<FRE_greek_small_V>, fre::onState<FRE_greek_small_A>};
// K before X for keys 1202 and 1702. kList21 holds the same two verifiers as X before K for 1205,
// 1206 and 6206. With a state that both accept, key 1202 gives K and key 1205 gives X, which is
// why the two lists must not be merged.
constexpr Step kList20[] = {fre::onState<FRE_greek_K>, fre::onState<FRE_greek_X>};
constexpr Step kList21[] = {fre::onState<FRE_greek_X>, fre::onState<FRE_greek_K>};
// Shared by the five keys 1213, 1313, 1513, 1613 and 2113. FRE_greek_small_A is last, so it
// answers just when both capitals have declined.
constexpr Step kList22[] = {fre::onState<FRE_greek_capital_A>, fre::onState<FRE_greek_capital_H>, fre::onState<FRE_greek_small_A>};
// Key 1214 asks FRE_ampersand before FRE_greek_small_A. kList84 is the same pair reversed for 2618
// and 4614, so the two are not interchangeable.
constexpr Step kList23[] = {fre::onState<FRE_ampersand>, fre::onState<FRE_greek_small_A>};
constexpr Step kList24[] = {fre::onState<FRE_greek_capital_H>};
// The small phi is tried first, and the three punctuation marks get what it declines. Key 2300 has
// no letter at all: kList68 replaces the first two steps with FRE_plus_sign.
constexpr Step kList25[] = {fre::onState<FRE_greek_small_phi>, fre::onState<FRE_right_parenthesis>, fre::onState<FRE_full_stop>, fre::onState<FRE_asterisk>};
constexpr Step kList26[] = {fre::onState<FRE_greek_capital_U>, fre::onState<FRE_greek_small_V>, fre::onState<FRE_greek_Y>, fre::onState<FRE_greek_psi>, fre::onState<FRE_greek_small_omega>, fre::onState<FRE_greek_O>, fre::onState<FRE_greek_P>, fre::onState<FRE_greek_small_A>};
constexpr Step kList27[] = {fre::onState<FRE_greek_capital_omega>, fre::onState<FRE_greek_O>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_pi>};
// Keys 1305 and 1306 share this list. The quotation mark stands after three letters, while
// kList100 makes the same verifier the whole list for key 3306.
constexpr Step kList28[] = {fre::onState<FRE_greek_capital_H>, fre::onState<FRE_greek_capital_N>, fre::onState<FRE_greek_small_omega>, fre::onState<FRE_rp_double_angle_quotation_mark>, fre::onState<FRE_greek_capital_omega_tonos>};
constexpr Step kList29[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_O>, fre::onState<FRE_greek_small_O_acute>, fre::onState<FRE_greek_P>, fre::onState<FRE_greek_capital_omega>, fre::onState<FRE_greek_capital_theta>, fre::onState<FRE_greek_capital_O_tonos>, fre::onState<FRE_greek_small_phi>};
// FRE_digit_6 has priority over FRE_greek_small_delta for key 1310. Key 1610 uses kList44, where
// the small delta is asked first and the digit second.
constexpr Step kList30[] = {fre::onState<FRE_digit_6>, fre::onState<FRE_greek_O>, fre::onState<FRE_greek_small_delta>, fre::onState<FRE_greek_small_O_acute>};
// FRE_greek_capital_omega is asked before its tonos form here, the reverse of the order for key
// -1. Adding a step between them is harmless to that ranking, but moving the last step up changes
// which of the two wins.
constexpr Step kList31[] = {fre::onState<FRE_greek_capital_B_sharp>, fre::onState<FRE_greek_P>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_digit_9>, fre::onState<FRE_greek_O>, fre::onState<FRE_greek_capital_omega>, fre::onState<FRE_greek_capital_omega_tonos>};
// Capital B has priority over FRE_digit_8 as elsewhere, but here FRE_greek_small_theta stands
// between them. A state that theta and the digit both accept is therefore answered as theta under
// key 1314.
constexpr Step kList32[] = {fre::onState<FRE_greek_capital_B_sharp>, fre::onState<FRE_greek_capital_B>, fre::onState<FRE_greek_small_theta>, fre::onState<FRE_digit_8>, fre::onState<FRE_greek_P>, fre::onState<FRE_digit_9>, fre::onState<FRE_greek_small_A>};
constexpr Step kList33[] = {fre::onState<FRE_greek_capital_theta>, fre::onState<FRE_greek_small_phi>, fre::onState<FRE_greek_P>, fre::onState<FRE_greek_capital_O_tonos>};
// FRE_greek_small_V is first and FRE_greek_Y last, the reverse of the order in kList79 for key
// 2601, where Y is asked first and V third. kList101, for key 4101, is this list without the final
// Y.
constexpr Step kList34[] = {fre::onState<FRE_greek_small_V>, fre::onState<FRE_greek_capital_U>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_Y>};
constexpr Step kList35[] = {fre::onState<FRE_greek_capital_H>, fre::onState<FRE_greek_capital_N>};
constexpr Step kList36[] = {fre::onState<FRE_greek_capital_B>};
// Shared by 1514, 2114 and 2514. kList97 has the same four verifiers with the last two swapped, so
// FRE_digit_9 beats FRE_greek_small_A here and loses to it under 3114, 4214, 4314 and 4514.
constexpr Step kList37[] = {fre::onState<FRE_greek_capital_B>, fre::onState<FRE_digit_8>, fre::onState<FRE_digit_9>, fre::onState<FRE_greek_small_A>};
constexpr Step kList38[] = {fre::onState<FRE_number_sign>};
// Key 1600 has a mixed list of 23 steps. FRE_greek_capital_E and its tonos form are near the end
// with FRE_greek_P between them, so both are reached after twenty other verifiers have declined.
constexpr Step kList39[] = {fre::onState<FRE_greek_small_tau>, fre::onState<FRE_greek_capital_sigma>, fre::onState<FRE_greek_capital_T>, fre::onState<FRE_greek_capital_gamma>, fre::onState<FRE_greek_small_epsilon>, fre::onState<FRE_greek_small_epsilon_acute>, fre::onState<FRE_digit_6>, fre::onState<FRE_greek_capital_Z>, fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_small_mu>, fre::onState<FRE_greek_small_end_sigma>, fre::onState<FRE_greek_K>, fre::onState<FRE_greek_small_I>, fre::onState<FRE_plus_sign>, fre::onState<FRE_pound_sign>, fre::onState<FRE_apostrophe>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_greater_than_sign>, fre::onState<FRE_greek_lI1>, fre::onState<FRE_greek_small_V>, fre::onState<FRE_greek_capital_E>, fre::onState<FRE_greek_P>, fre::onState<FRE_greek_capital_E_tonos>};
constexpr Step kList40[] = {fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_small_mu>, fre::onState<FRE_greek_P>, fre::onState<FRE_greek_capital_U>, fre::onState<FRE_digit_4>};
// The capital omega is first and FRE_greek_small_lamda last. kList129 for key 6602 moves the lamda
// up to second place, ahead of pi and K, so a state that lamda and K both accept is K here and
// lamda there.
constexpr Step kList41[] = {fre::onState<FRE_greek_capital_omega>, fre::onState<FRE_greek_K>, fre::onState<FRE_greek_pi>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_digit_6>, fre::onState<FRE_greek_small_lamda>};
// Extends the X before K order of kList21 with a capital H, a small A and an accented omega. Keys
// 1605 and 1606 share it.
constexpr Step kList42[] = {fre::onState<FRE_greek_X>, fre::onState<FRE_greek_K>, fre::onState<FRE_greek_capital_H>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_capital_omega_tonos>};
constexpr Step kList43[] = {fre::onState<FRE_greek_capital_B_sharp>};
constexpr Step kList44[] = {fre::onState<FRE_greek_small_delta>, fre::onState<FRE_digit_6>, fre::onState<FRE_greek_small_A_acute>, fre::onState<FRE_greek_K>};
// The three steps after the capital are those that kList31 also puts there up to the small A; from
// there the two part, with FRE_greek_capital_E here and FRE_digit_9 there.
constexpr Step kList45[] = {fre::onState<FRE_greek_capital_B_sharp>, fre::onState<FRE_greek_P>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_capital_E>, fre::onState<FRE_greek_capital_A_tonos>};
constexpr Step kList46[] = {fre::onState<FRE_greek_capital_phi>, fre::onState<FRE_greek_small_phi>, fre::onState<FRE_digit_9>};
// Plain capital B, then FRE_greek_capital_B_sharp, then FRE_digit_8. kList32 starts with the sharp
// form instead, so keys 1314 and 1614 can answer a state that both forms accept differently.
constexpr Step kList47[] = {fre::onState<FRE_greek_capital_B>, fre::onState<FRE_greek_capital_B_sharp>, fre::onState<FRE_digit_8>, fre::onState<FRE_greek_K>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_ampersand>};
// Begins with the pair of kList84 and adds an accented omega for key 1618. A change to the small A
// and ampersand order in one does not carry over to the other, since each list is written out in
// full.
constexpr Step kList48[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_ampersand>, fre::onState<FRE_greek_capital_omega_tonos>};
constexpr Step kList49[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_small_phi>, fre::onState<FRE_greek_capital_H>, fre::onState<FRE_greek_P>};
// FRE_euro_sign is asked first for key 1700, as it is for 2600 and 2711. Key 2700 asks three
// letters before it, and keys 2610 and 2611 ask eight verifiers before it.
constexpr Step kList50[] = {fre::onState<FRE_euro_sign>, fre::onState<FRE_greek_small_epsilon>, fre::onState<FRE_greek_small_epsilon_acute>, fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_capital_E>, fre::onState<FRE_greek_small_tau>, fre::onState<FRE_greek_small_end_sigma>, fre::onState<FRE_greek_capital_sigma>, fre::onState<FRE_plus_sign>, fre::onState<FRE_ampersand>, fre::onState<FRE_pound_sign>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_greater_than_sign>, fre::onState<FRE_greek_capital_E_tonos>};
constexpr Step kList51[] = {fre::onState<FRE_greek_small_mu>};
// K alone for 1705, 1706, 1713 and 4602. The key by itself does not decide the character: the
// verifier still has to accept, or the answer is 0.
constexpr Step kList52[] = {fre::onState<FRE_greek_K>};
constexpr Step kList53[] = {fre::onState<FRE_greek_P>, fre::onState<FRE_greek_capital_E>, fre::onState<FRE_digit_6>, fre::onState<FRE_ampersand>};
// FRE_ampersand is the single candidate for 1714, 1718, 3217, 4610 and 4818, so an edit here
// reaches five rows that lie far apart in the table.
constexpr Step kList54[] = {fre::onState<FRE_ampersand>};
constexpr Step kList55[] = {fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_small_epsilon>, fre::onState<FRE_greek_small_epsilon_acute>, fre::onState<FRE_greek_capital_E>, fre::onState<FRE_greek_small_tau>, fre::onState<FRE_pound_sign>, fre::onState<FRE_greek_capital_E_tonos>};
constexpr Step kList56[] = {fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_small_mu>};
constexpr Step kList57[] = {fre::onState<FRE_greek_P>};
// Plain forms come before accented ones for key 1900: E, epsilon, epsilon acute, then E tonos.
// Under key -1 the accented E is asked before the plain one.
constexpr Step kList58[] = {fre::onState<FRE_greek_capital_E>, fre::onState<FRE_greek_small_epsilon>, fre::onState<FRE_greek_small_epsilon_acute>, fre::onState<FRE_greek_capital_E_tonos>};
constexpr Step kList59[] = {fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_small_end_sigma>, fre::onState<FRE_greek_lI1>, fre::onState<FRE_full_stop>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_left_parenthesis>};
// FRE_greek_Y leads and FRE_digit_4 sits in the middle for 2101 and 2104. The matching pair 2301
// and 2304 uses kList69, which has neither of these two and starts from the capital U.
constexpr Step kList60[] = {fre::onState<FRE_greek_Y>, fre::onState<FRE_greek_capital_U>, fre::onState<FRE_greek_psi>, fre::onState<FRE_digit_4>, fre::onState<FRE_greek_small_omega>, fre::onState<FRE_greek_O>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_capital_U_diaeresis>};
constexpr Step kList61[] = {fre::onState<FRE_asterisk>, fre::onState<FRE_quotation_mark>};
constexpr Step kList62[] = {fre::onState<FRE_greek_small_omega>, fre::onState<FRE_lp_double_angle_quotation_mark>};
// Keys 2109 and 2111 share this list, while 2110, which lies between them, has kList64.
// Neighbouring keys need not share a list, so each row must be looked up rather than inferred.
constexpr Step kList63[] = {fre::onState<FRE_greek_small_sigma>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_O>, fre::onState<FRE_digit_9>, fre::onState<FRE_greek_small_phi>, fre::onState<FRE_digit_4>};
constexpr Step kList64[] = {fre::onState<FRE_greek_small_sigma>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_O>, fre::onState<FRE_greek_small_delta>, fre::onState<FRE_digit_4>, fre::onState<FRE_greek_small_A_acute>, fre::onState<FRE_greek_small_O_acute>, fre::onState<FRE_digit_6>};
constexpr Step kList65[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_small_phi>, fre::onState<FRE_greek_capital_H>};
constexpr Step kList66[] = {fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_small_zeta>, fre::onState<FRE_greek_small_end_sigma>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_left_parenthesis>};
constexpr Step kList67[] = {fre::onState<FRE_lp_double_angle_quotation_mark>};
constexpr Step kList68[] = {fre::onState<FRE_plus_sign>, fre::onState<FRE_full_stop>, fre::onState<FRE_asterisk>};
constexpr Step kList69[] = {fre::onState<FRE_greek_capital_U>, fre::onState<FRE_greek_psi>, fre::onState<FRE_greek_small_omega>, fre::onState<FRE_greek_O>, fre::onState<FRE_greek_small_A>};
// The letter is asked before the two marks. kList61 has the same marks without the letter, so a
// state that FRE_greek_O would accept can be answered that way under 2302 but not under 2102.
constexpr Step kList70[] = {fre::onState<FRE_greek_O>, fre::onState<FRE_asterisk>, fre::onState<FRE_quotation_mark>};
constexpr Step kList71[] = {fre::onState<FRE_greek_small_omega>, fre::onState<FRE_quotation_mark>};
constexpr Step kList72[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_O>, fre::onState<FRE_greek_small_O_acute>, fre::onState<FRE_greek_capital_theta>, fre::onState<FRE_greek_small_sigma>, fre::onState<FRE_commercial_at>};
// FRE_greek_small_delta is last and FRE_digit_6 third for key 2310, so the digit beats the delta
// here too, as it does for key 1310.
constexpr Step kList73[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_small_O_acute>, fre::onState<FRE_digit_6>, fre::onState<FRE_greek_O>, fre::onState<FRE_greek_small_delta>};
constexpr Step kList74[] = {fre::onState<FRE_greek_capital_phi>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_O>, fre::onState<FRE_greek_P>, fre::onState<FRE_digit_9>, fre::onState<FRE_commercial_at>};
constexpr Step kList75[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_small_theta>};
constexpr Step kList76[] = {fre::onState<FRE_greek_small_phi>};
constexpr Step kList77[] = {fre::onState<FRE_greek_small_sigma>};
// Eleven candidates for key 2600, opening with the euro sign. The less-than and cent signs come
// before both digits, and the two epsilons and FRE_greek_lI1 are left for last.
constexpr Step kList78[] = {fre::onState<FRE_euro_sign>, fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_small_zeta>, fre::onState<FRE_greek_small_end_sigma>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_cent_sign>, fre::onState<FRE_digit_6>, fre::onState<FRE_digit_4>, fre::onState<FRE_greek_small_epsilon>, fre::onState<FRE_greek_small_epsilon_acute>, fre::onState<FRE_greek_lI1>};
constexpr Step kList79[] = {fre::onState<FRE_greek_Y>, fre::onState<FRE_greek_capital_U>, fre::onState<FRE_greek_small_V>, fre::onState<FRE_digit_6>, fre::onState<FRE_greek_small_A>};
constexpr Step kList80[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_asterisk>};
// Shared by 2610 and 2611. Letters and one digit come first; the euro, ampersand and commercial at
// signs are reached after eight verifiers have declined. Moving a sign forward would let it take
// states that a letter now answers.
constexpr Step kList81[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_small_A_acute>, fre::onState<FRE_digit_6>, fre::onState<FRE_greek_small_sigma>, fre::onState<FRE_greek_small_delta>, fre::onState<FRE_greek_capital_B_sharp>, fre::onState<FRE_greek_O>, fre::onState<FRE_greek_P>, fre::onState<FRE_euro_sign>, fre::onState<FRE_ampersand>, fre::onState<FRE_commercial_at>};
constexpr Step kList82[] = {fre::onState<FRE_greek_capital_phi>, fre::onState<FRE_commercial_at>};
// The steps of kList84 with FRE_digit_6 between them, so under key 2614 the digit can take a state
// before the ampersand is asked.
constexpr Step kList83[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_digit_6>, fre::onState<FRE_ampersand>};
constexpr Step kList84[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_ampersand>};
constexpr Step kList85[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_small_phi>};
// The last step is the Latin E verifier, named in no other list. It stands behind
// FRE_greek_small_epsilon and eight more, so it answers for key 2700 after all the others have
// declined.
constexpr Step kList86[] = {fre::onState<FRE_greek_small_epsilon>, fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_small_end_sigma>, fre::onState<FRE_euro_sign>, fre::onState<FRE_digit_6>, fre::onState<FRE_cent_sign>, fre::onState<FRE_pound_sign>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_greek_small_epsilon_acute>, fre::onState<FRE_latin_capital_E>};
constexpr Step kList87[] = {fre::onState<FRE_digit_6>, fre::onState<FRE_ampersand>, fre::onState<FRE_pound_sign>};
constexpr Step kList88[] = {fre::onState<FRE_euro_sign>, fre::onState<FRE_commercial_at>, fre::onState<FRE_cent_sign>};
constexpr Step kList89[] = {fre::onState<FRE_digit_6>};
constexpr Step kList90[] = {fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_small_epsilon>, fre::onState<FRE_greek_small_epsilon_acute>};
constexpr Step kList91[] = {fre::onState<FRE_commercial_at>};
constexpr Step kList92[] = {fre::onState<FRE_greek_small_epsilon_acute>};
// Keys 3100, 3600 and 3700 share these eight steps. The closing parenthesis and greater-than sign
// come last, in the same order in which kList99 has them as its whole content for key 3300.
constexpr Step kList93[] = {fre::onState<FRE_greek_capital_Z>, fre::onState<FRE_greek_capital_sigma>, fre::onState<FRE_greek_small_gamma>, fre::onState<FRE_greek_X>, fre::onState<FRE_greek_small_I>, fre::onState<FRE_greek_lI1>, fre::onState<FRE_right_parenthesis>, fre::onState<FRE_greater_than_sign>};
constexpr Step kList94[] = {fre::onState<FRE_greek_Y>, fre::onState<FRE_greek_small_gamma>, fre::onState<FRE_greek_capital_U>};
constexpr Step kList95[] = {fre::onState<FRE_greek_X>, fre::onState<FRE_greek_small_lamda>};
// X alone, for eight keys between 3106 and 7706. Rows of several different leading digits point
// here, so a step added for one of them would also be tried for the other seven.
constexpr Step kList96[] = {fre::onState<FRE_greek_X>};
constexpr Step kList97[] = {fre::onState<FRE_greek_capital_B>, fre::onState<FRE_digit_8>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_digit_9>};
constexpr Step kList98[] = {fre::onState<FRE_greek_X>, fre::onState<FRE_greek_capital_Z>, fre::onState<FRE_greek_small_I>};
constexpr Step kList99[] = {fre::onState<FRE_right_parenthesis>, fre::onState<FRE_greater_than_sign>};
constexpr Step kList100[] = {fre::onState<FRE_rp_double_angle_quotation_mark>};
constexpr Step kList101[] = {fre::onState<FRE_greek_small_V>, fre::onState<FRE_greek_capital_U>, fre::onState<FRE_greek_small_A>};
// FRE_digit_8 appears here without the capital B, so the small A is its one rival for keys 4110
// and 4114.
constexpr Step kList102[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_digit_8>};
constexpr Step kList103[] = {fre::onState<FRE_digit_9>};
constexpr Step kList104[] = {fre::onState<FRE_greek_small_V>};
constexpr Step kList105[] = {fre::onState<FRE_greek_small_epsilon>, fre::onState<FRE_greek_small_tau>};
constexpr Step kList106[] = {fre::onState<FRE_greek_small_epsilon>};
constexpr Step kList107[] = {fre::onState<FRE_quotation_mark>};
// Key 6100 tries 29 verifiers. FRE_latin_lI1 is named in this list alone and stands well behind
// FRE_greek_lI1, so the Greek verifier answers first where both would accept. The two accented
// capitals at the end are the last resort before 0.
constexpr Step kList108[] = {fre::onState<FRE_greek_small_tau>, fre::onState<FRE_greek_small_zeta>, fre::onState<FRE_greek_small_gamma>, fre::onState<FRE_greek_small_xi>, fre::onState<FRE_digit_2>, fre::onState<FRE_greek_capital_Z>, fre::onState<FRE_greek_capital_T>, fre::onState<FRE_digit_7>, fre::onState<FRE_greek_small_end_sigma>, fre::onState<FRE_digit_4>, fre::onState<FRE_greek_small_eta>, fre::onState<FRE_greek_small_eta_acute>, fre::onState<FRE_digit_5>, fre::onState<FRE_digit_3>, fre::onState<FRE_greek_X>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_small_omega_acute>, fre::onState<FRE_greek_lI1>, fre::onState<FRE_greek_capital_I_tonos>, fre::onState<FRE_greek_small_I>, fre::onState<FRE_plus_sign>, fre::onState<FRE_question_mark>, fre::onState<FRE_apostrophe>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_greater_than_sign>, fre::onState<FRE_latin_lI1>, fre::onState<FRE_comma>, fre::onState<FRE_greek_capital_A_tonos>, fre::onState<FRE_greek_capital_U_dialytika_tonos>};
// Psi leads for key 6101, whereas key 1101 has it in seventh place after U, gamma, V, Y, mu and
// the accented Y. The accented Y is last here.
constexpr Step kList109[] = {fre::onState<FRE_greek_psi>, fre::onState<FRE_greek_small_gamma>, fre::onState<FRE_greek_Y>, fre::onState<FRE_greek_capital_U>, fre::onState<FRE_greek_small_V>, fre::onState<FRE_digit_4>, fre::onState<FRE_greek_capital_Y_tonos>};
constexpr Step kList110[] = {fre::onState<FRE_greek_capital_omega>, fre::onState<FRE_greek_small_eta>, fre::onState<FRE_greek_small_eta_acute>, fre::onState<FRE_greek_pi>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_small_lamda>};
constexpr Step kList111[] = {fre::onState<FRE_greek_pi>, fre::onState<FRE_greek_psi>};
constexpr Step kList112[] = {fre::onState<FRE_greek_capital_H>, fre::onState<FRE_greek_capital_N>, fre::onState<FRE_greek_capital_M>, fre::onState<FRE_greek_K>, fre::onState<FRE_greek_capital_H_tonos>};
constexpr Step kList113[] = {fre::onState<FRE_greek_capital_M>};
// Small A is first and FRE_percent_sign last for 6110 and 6111. Besides kList1, this is the one
// list that tries the percent sign.
constexpr Step kList114[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_capital_A_tonos>, fre::onState<FRE_digit_9>, fre::onState<FRE_digit_4>, fre::onState<FRE_digit_3>, fre::onState<FRE_greek_capital_Y_tonos>, fre::onState<FRE_greek_capital_omega_tonos>, fre::onState<FRE_percent_sign>};
constexpr Step kList115[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_capital_A_tonos>};
constexpr Step kList116[] = {fre::onState<FRE_greek_capital_H>, fre::onState<FRE_greek_capital_A_tonos>};
constexpr Step kList117[] = {fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_small_zeta>, fre::onState<FRE_digit_3>, fre::onState<FRE_greek_small_end_sigma>, fre::onState<FRE_greek_small_I>, fre::onState<FRE_greek_small_tau>, fre::onState<FRE_less_than_sign>};
constexpr Step kList118[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_digit_3>};
// kList144 for key 7300 is a subset of this one in the same order: greater-than, 3, 9 and small
// eta, without 2, the plus sign and the question mark.
constexpr Step kList119[] = {fre::onState<FRE_greater_than_sign>, fre::onState<FRE_digit_2>, fre::onState<FRE_plus_sign>, fre::onState<FRE_digit_3>, fre::onState<FRE_digit_9>, fre::onState<FRE_greek_small_eta>, fre::onState<FRE_question_mark>};
constexpr Step kList120[] = {fre::onState<FRE_greek_capital_U>, fre::onState<FRE_greek_small_V>, fre::onState<FRE_digit_9>};
constexpr Step kList121[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_P>, fre::onState<FRE_digit_9>, fre::onState<FRE_digit_3>, fre::onState<FRE_greek_capital_O_tonos>};
// The dollar sign alone for 6318 and 6614. Keys 6610, 6611 and 6618 try it too, but after
// FRE_greek_small_A, so there a letter can answer first.
constexpr Step kList122[] = {fre::onState<FRE_dollar_sign>};
constexpr Step kList123[] = {fre::onState<FRE_greek_capital_omega_tonos>};
constexpr Step kList124[] = {fre::onState<FRE_digit_3>};
constexpr Step kList125[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_digit_3>, fre::onState<FRE_digit_4>};
constexpr Step kList126[] = {fre::onState<FRE_greek_capital_B>, fre::onState<FRE_digit_8>};
// Twenty candidates for key 6600. The small letters open the list, with xi, zeta and end sigma in
// the order kList18 and kList66 also use, and the accented E closes it.
constexpr Step kList127[] = {fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_small_zeta>, fre::onState<FRE_greek_small_end_sigma>, fre::onState<FRE_greek_small_tau>, fre::onState<FRE_greek_capital_T>, fre::onState<FRE_greek_capital_Z>, fre::onState<FRE_digit_2>, fre::onState<FRE_digit_5>, fre::onState<FRE_greek_psi>, fre::onState<FRE_greek_X>, fre::onState<FRE_greek_K>, fre::onState<FRE_greek_Y>, fre::onState<FRE_greek_small_I>, fre::onState<FRE_dollar_sign>, fre::onState<FRE_digit_4>, fre::onState<FRE_plus_sign>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_greater_than_sign>, fre::onState<FRE_greek_lI1>, fre::onState<FRE_greek_capital_E_tonos>};
constexpr Step kList128[] = {fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_small_mu>, fre::onState<FRE_digit_4>, fre::onState<FRE_tilde>, fre::onState<FRE_greek_capital_Y_tonos>};
constexpr Step kList129[] = {fre::onState<FRE_greek_capital_omega>, fre::onState<FRE_greek_small_lamda>, fre::onState<FRE_greek_pi>, fre::onState<FRE_greek_K>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_asterisk>, fre::onState<FRE_greek_capital_omega_tonos>};
constexpr Step kList130[] = {fre::onState<FRE_greek_X>, fre::onState<FRE_greek_K>, fre::onState<FRE_greek_P>, fre::onState<FRE_greek_capital_omega_tonos>};
constexpr Step kList131[] = {fre::onState<FRE_greek_O>};
// kList133 and kList134 are cut from this list: 6613 keeps the first two steps, 6618 the small A
// and the dollar sign. All three start with the small A, so it has priority under each of these
// keys.
constexpr Step kList132[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_capital_omega>, fre::onState<FRE_digit_4>, fre::onState<FRE_greek_P>, fre::onState<FRE_dollar_sign>, fre::onState<FRE_greek_capital_omega_tonos>};
constexpr Step kList133[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_greek_capital_omega>};
constexpr Step kList134[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_dollar_sign>};
constexpr Step kList135[] = {fre::onState<FRE_greek_capital_H>, fre::onState<FRE_greek_capital_omega_tonos>};
// kList137 for key 6800 keeps three of these steps, tau, xi and the accented E, in the same order.
// Key 6700 puts three more verifiers between tau and xi, which can take a state before xi sees it.
constexpr Step kList136[] = {fre::onState<FRE_greek_small_tau>, fre::onState<FRE_digit_2>, fre::onState<FRE_greek_small_end_sigma>, fre::onState<FRE_digit_5>, fre::onState<FRE_greek_small_xi>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_plus_sign>, fre::onState<FRE_greek_capital_E_tonos>};
constexpr Step kList137[] = {fre::onState<FRE_greek_small_tau>, fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_capital_E_tonos>};
constexpr Step kList138[] = {fre::onState<FRE_greek_capital_E>, fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_capital_E_tonos>};
constexpr Step kList139[] = {fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_small_end_sigma>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_digit_5>, fre::onState<FRE_digit_3>, fre::onState<FRE_greek_small_eta>, fre::onState<FRE_greek_small_eta_acute>, fre::onState<FRE_greek_small_I>, fre::onState<FRE_apostrophe>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_greater_than_sign>, fre::onState<FRE_greek_lI1>, fre::onState<FRE_comma>};
constexpr Step kList140[] = {fre::onState<FRE_greek_Y>, fre::onState<FRE_greek_small_eta>, fre::onState<FRE_digit_4>};
constexpr Step kList141[] = {fre::onState<FRE_greek_pi>, fre::onState<FRE_greek_capital_A>, fre::onState<FRE_greek_small_A>};
// The small A, then 9, then 4, for 7110 and 7111. kList145 for key 7311 stops after the 9, so
// FRE_digit_4 is not tried there.
constexpr Step kList142[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_digit_9>, fre::onState<FRE_digit_4>};
constexpr Step kList143[] = {fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_small_zeta>, fre::onState<FRE_digit_3>, fre::onState<FRE_less_than_sign>};
constexpr Step kList144[] = {fre::onState<FRE_greater_than_sign>, fre::onState<FRE_digit_3>, fre::onState<FRE_digit_9>, fre::onState<FRE_greek_small_eta>};
constexpr Step kList145[] = {fre::onState<FRE_greek_small_A>, fre::onState<FRE_digit_9>};
// FRE_digit_3 is asked before FRE_digit_9 for 7500, 8300 and 8500. kList152 for key 8100 adds
// FRE_greek_lI1 behind the same pair.
constexpr Step kList146[] = {fre::onState<FRE_digit_3>, fre::onState<FRE_digit_9>};
constexpr Step kList147[] = {fre::onState<FRE_greek_small_zeta>, fre::onState<FRE_greek_small_end_sigma>, fre::onState<FRE_greek_capital_Z>, fre::onState<FRE_greek_small_xi>, fre::onState<FRE_digit_5>, fre::onState<FRE_greek_psi>, fre::onState<FRE_greek_small_A>, fre::onState<FRE_plus_sign>, fre::onState<FRE_greek_small_I>};
constexpr Step kList148[] = {fre::onState<FRE_greek_small_xi>};
constexpr Step kList149[] = {fre::onState<FRE_greek_pi>};
constexpr Step kList150[] = {fre::onState<FRE_greek_X>, fre::onState<FRE_greek_capital_omega_tonos>};
constexpr Step kList151[] = {fre::onState<FRE_greek_small_xi>, fre::onState<FRE_greek_small_end_sigma>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_digit_5>, fre::onState<FRE_greater_than_sign>, fre::onState<FRE_plus_sign>};
constexpr Step kList152[] = {fre::onState<FRE_digit_3>, fre::onState<FRE_digit_9>, fre::onState<FRE_greek_lI1>};
// The last list, with one verifier for key 8600, the highest key in the table. Another list after
// it also means raising the literal in greekListCount.
constexpr Step kList153[] = {fre::onState<FRE_greek_small_zeta>};

// One row of the table: a shape key and the steps to try for it. Several rows may point at the
// same list, as 1105 and 1106 do with kList8.
struct Entry {
    int16_t key;
    // A view, not a copy: it holds the address and length of one of the arrays above. Those arrays
    // live as long as the program, so the view stays valid and can be handed out by value. A row
    // must not point at a temporary or local array.
    std::span<const Step> list;
};

// Rows must stay in rising key order, because greekList searches by halves. The 260 has to match
// the number of rows: one row too many does not compile, and one too few leaves a final row filled
// with key 0, which after 8600 fails the order check below.
constexpr std::array<Entry, 260> kTable = {{
    {-2, kList0},
    {-1, kList1},
    {0, kList2},
    {1100, kList3},
    {1101, kList4},
    {1102, kList5},
    {1103, kList6},
    {1104, kList7},
    {1105, kList8},
    {1106, kList8},
    {1107, kList9},
    {1109, kList10},
    {1110, kList11},
    {1111, kList11},
    {1112, kList12},
    {1113, kList13},
    {1114, kList14},
    {1115, kList15},
    {1116, kList6},
    {1117, kList16},
    {1118, kList16},
    {1131, kList17},
    {1200, kList18},
    {1201, kList19},
    {1202, kList20},
    {1205, kList21},
    {1206, kList21},
    {1211, kList6},
    {1213, kList22},
    {1214, kList23},
    {1215, kList6},
    {1218, kList6},
    {1231, kList24},
    {1300, kList25},
    {1301, kList26},
    {1302, kList27},
    {1303, kList6},
    {1304, kList7},
    {1305, kList28},
    {1306, kList28},
    {1309, kList29},
    {1310, kList30},
    {1311, kList31},
    {1312, kList12},
    {1313, kList22},
    {1314, kList32},
    {1318, kList33},
    {1331, kList33},
    {1501, kList34},
    {1502, kList6},
    {1503, kList6},
    {1506, kList35},
    {1509, kList36},
    {1513, kList22},
    {1514, kList37},
    {1515, kList38},
    {1600, kList39},
    {1601, kList40},
    {1602, kList41},
    {1603, kList6},
    {1604, kList7},
    {1605, kList42},
    {1606, kList42},
    {1609, kList43},
    {1610, kList44},
    {1611, kList45},
    {1612, kList46},
    {1613, kList22},
    {1614, kList47},
    {1615, kList6},
    {1616, kList6},
    {1618, kList48},
    {1631, kList49},
    {1700, kList50},
    {1701, kList51},
    {1702, kList20},
    {1705, kList52},
    {1706, kList52},
    {1710, kList53},
    {1711, kList53},
    {1713, kList52},
    {1714, kList54},
    {1718, kList54},
    {1800, kList55},
    {1801, kList56},
    {1811, kList57},
    {1900, kList58},
    {2100, kList59},
    {2101, kList60},
    {2102, kList61},
    {2103, kList6},
    {2104, kList60},
    {2106, kList62},
    {2109, kList63},
    {2110, kList64},
    {2111, kList63},
    {2112, kList46},
    {2113, kList22},
    {2114, kList37},
    {2115, kList6},
    {2116, kList6},
    {2131, kList65},
    {2200, kList66},
    {2206, kList67},
    {2209, kList6},
    {2214, kList6},
    {2215, kList6},
    {2216, kList6},
    {2300, kList68},
    {2301, kList69},
    {2302, kList70},
    {2304, kList69},
    {2305, kList71},
    {2306, kList71},
    {2309, kList72},
    {2310, kList73},
    {2311, kList74},
    {2312, kList12},
    {2314, kList75},
    {2318, kList76},
    {2331, kList76},
    {2510, kList77},
    {2514, kList37},
    {2600, kList78},
    {2601, kList79},
    {2602, kList80},
    {2609, kList77},
    {2610, kList81},
    {2611, kList81},
    {2612, kList82},
    {2613, kList6},
    {2614, kList83},
    {2615, kList6},
    {2616, kList6},
    {2618, kList84},
    {2631, kList85},
    {2700, kList86},
    {2710, kList87},
    {2711, kList88},
    {2714, kList89},
    {2800, kList90},
    {2811, kList91},
    {2900, kList92},
    {3100, kList93},
    {3101, kList94},
    {3102, kList95},
    {3106, kList96},
    {3114, kList97},
    {3200, kList98},
    {3202, kList96},
    {3206, kList96},
    {3213, kList96},
    {3217, kList54},
    {3300, kList99},
    {3306, kList100},
    {3600, kList93},
    {3602, kList96},
    {3606, kList96},
    {3700, kList93},
    {4101, kList101},
    {4103, kList6},
    {4110, kList102},
    {4114, kList102},
    {4115, kList6},
    {4118, kList6},
    {4214, kList97},
    {4300, kList103},
    {4301, kList104},
    {4314, kList97},
    {4500, kList103},
    {4502, kList6},
    {4514, kList97},
    {4518, kList6},
    {4600, kList105},
    {4602, kList52},
    {4610, kList54},
    {4614, kList84},
    {4700, kList106},
    {4701, kList107},
    {4818, kList54},
    {4900, kList106},
    {6100, kList108},
    {6101, kList109},
    {6102, kList110},
    {6103, kList6},
    {6104, kList111},
    {6105, kList112},
    {6106, kList112},
    {6107, kList113},
    {6109, kList6},
    {6110, kList114},
    {6111, kList114},
    {6113, kList115},
    {6114, kList6},
    {6115, kList6},
    {6116, kList6},
    {6131, kList116},
    {6200, kList117},
    {6206, kList21},
    {6211, kList118},
    {6300, kList119},
    {6301, kList120},
    {6304, kList7},
    {6310, kList121},
    {6311, kList121},
    {6313, kList6},
    {6318, kList122},
    {6331, kList123},
    {6500, kList124},
    {6511, kList125},
    {6513, kList6},
    {6514, kList126},
    {6600, kList127},
    {6601, kList128},
    {6602, kList129},
    {6603, kList80},
    {6604, kList7},
    {6605, kList130},
    {6606, kList130},
    {6609, kList131},
    {6610, kList132},
    {6611, kList132},
    {6613, kList133},
    {6614, kList122},
    {6615, kList6},
    {6616, kList6},
    {6618, kList134},
    {6631, kList135},
    {6700, kList136},
    {6701, kList51},
    {6706, kList96},
    {6711, kList57},
    {6800, kList137},
    {6801, kList51},
    {6900, kList138},
    {7100, kList139},
    {7101, kList140},
    {7102, kList141},
    {7110, kList142},
    {7111, kList142},
    {7113, kList6},
    {7116, kList6},
    {7200, kList143},
    {7300, kList144},
    {7310, kList6},
    {7311, kList145},
    {7500, kList146},
    {7600, kList147},
    {7601, kList148},
    {7602, kList149},
    {7605, kList150},
    {7606, kList150},
    {7700, kList151},
    {7706, kList96},
    {7800, kList148},
    {7900, kList148},
    {8100, kList152},
    {8300, kList146},
    {8500, kList146},
    {8600, kList153},
}};

// Stops the build when a row is out of place, for instance 1107 put after 1109. The comparison is
// strict, so two neighbouring rows with the same key still pass; the search would then find the
// first and the second would have no effect, so keep keys unique by hand.
static_assert(std::is_sorted(kTable.begin(), kTable.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; }));

} // namespace

namespace fre {

// Finds the steps for a key by binary search and returns a view of them, which the caller does not
// own or free. An empty view means that the key has no row; FRE_greek_classify then makes no
// calls.
std::span<const Recogniser> greekList(int16_t key)
{
    // Finds the first row whose key is not below the one asked for, in about eight or nine
    // comparisons for 260 rows. This is the nearest row and not yet a match: asking for 1108 lands
    // on 1109, and asking for -3 lands on -2.
    const auto it = std::lower_bound(kTable.begin(), kTable.end(), key, [](const Entry& e, int16_t k) { return e.key < k; });
    // The end test must come first, since a key above 8600 yields the end position, which must not
    // be read. The equality test then rejects near misses: 1108 found the row 1109, so the result
    // is an empty view.
    return it != kTable.end() && it->key == key ? it->list : std::span<const Recogniser>{};
}

// Counts rows, not lists: 260 keys share fewer lists because many rows point at the same one. The
// value follows the array size by itself.
size_t greekKeyCount() { return kTable.size(); }
// Counts kList0 to kList153, which makes 154. This is a literal that nothing ties to the arrays,
// so it must be changed by hand whenever a list is added or removed.
size_t greekListCount() { return 154; }

} // namespace fre

extern "C" {

// The line metrics go only to the overlap retry; every verifier is called
// with the state alone, and the first that accepts with a result ends the
// search.
int FRE_greek_classify(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* s)
{
    // Must stay ahead of the loop, which reads shape_key through this pointer. A null state gets
    // the same 0 as a character that no verifier accepts, so the caller cannot tell the two apart.
    if (!s)
        return 0;
    // The key is read once, when the loop starts, so a later change to shape_key during the walk
    // does not switch lists. Each step goes through callRecogniser, and the lambda adds the three
    // metrics and works on the pointer it is handed. The result must be exactly 1 to stop; with 0
    // or another value the next step is tried.
    for (fre::Recogniser r : fre::greekList(s->shape_key))
        if (fre::callRecogniser(s, [&](FRE_CHAR_STATE* st) { return r(m0, m1, m2, st); }) == 1)
            return 1;
    // Reached when the key has no list or when every step in it has declined. Key 1108 gets here
    // with no calls, key 1103 after one.
    return 0;
}

} // extern "C"
