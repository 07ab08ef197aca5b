// The new Latin classifier's table: for each shape key the verifiers to call,
// in order. Keys without a list (the failed key -2 among them) call nothing.
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>
#include <vector>

namespace {

using Step = fre::Recogniser;

// Key -1. The single-letter verifiers are called before the pair and triple ones.
// fre::overlapRetry stands last and is passed without onState, since it already has the step's
// type; a new verifier belongs before it, so that the retry stays the last resort.
constexpr Step kList0[] = {fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_Z>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_E>, fre::onState<FRE_latin_capital_E>, fre::onState<FRE_latin_capital_G>, fre::onState<FRE_latin_capital_N>, fre::onState<FRE_latin_O0>, fre::onState<FRE_latin_small_F>, fre::onState<FRE_latin_S>, fre::onState<FRE_2char_fi>, fre::onState<FRE_3char_ffi>, fre::onState<FRE_2char_Wi>, fre::onState<FRE_percent_sign>, fre::onState<FRE_lp_double_angle_quotation_mark>, fre::onState<FRE_rp_double_angle_quotation_mark>, fre::onState<FRE_digit_2>, fre::overlapRetry};
// Key 0, the other list that ends in fre::overlapRetry. The equals sign, colon and semicolon
// verifiers stand in no other list, so without this entry no key would reach them.
constexpr Step kList1[] = {fre::onState<FRE_latin_small_J>, fre::onState<FRE_latin_small_I>, fre::onState<FRE_equals_sign>, fre::onState<FRE_exclamation_mark>, fre::onState<FRE_digit_2>, fre::onState<FRE_colon>, fre::onState<FRE_semi_colon>, fre::onState<FRE_question_mark>, fre::overlapRetry};
// Key 1100, the longest list with 32 steps. Square and curly brackets, both slashes and the
// horizontal line are reached through this key alone. FRE_latin_lI1 comes after the letters and
// brackets, so these get the shape before it.
constexpr Step kList2[] = {fre::onState<FRE_latin_capital_J>, fre::onState<FRE_latin_small_I>, fre::onState<FRE_latin_small_J>, fre::onState<FRE_latin_small_R>, fre::onState<FRE_latin_small_T>, fre::onState<FRE_latin_small_F>, fre::onState<FRE_latin_Z>, fre::onState<FRE_latin_S>, fre::onState<FRE_latin_capital_T>, fre::onState<FRE_digit_7>, fre::onState<FRE_latin_X>, fre::onState<FRE_latin_small_D>, fre::onState<FRE_latin_C>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_greater_than_sign>, fre::onState<FRE_left_parenthesis>, fre::onState<FRE_right_parenthesis>, fre::onState<FRE_left_square_bracket>, fre::onState<FRE_right_square_bracket>, fre::onState<FRE_left_curly_bracket>, fre::onState<FRE_right_curly_bracket>, fre::onState<FRE_exclamation_mark>, fre::onState<FRE_plus_sign>, fre::onState<FRE_horizon_line>, fre::onState<FRE_circumflex_accent>, fre::onState<FRE_full_stop>, fre::onState<FRE_solidus>, fre::onState<FRE_reverse_solidus>, fre::onState<FRE_latin_lI1>, fre::onState<FRE_comma>, fre::onState<FRE_tilde>, fre::onState<FRE_asterisk>};
// Key 1101. The pair ur is called ahead of the single letters, so none of them gets a joined pair
// before it.
constexpr Step kList3[] = {fre::onState<FRE_2char_ur>, fre::onState<FRE_latin_O0>, fre::onState<FRE_latin_V>, fre::onState<FRE_latin_U>, fre::onState<FRE_latin_Y>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_R>, fre::onState<FRE_latin_capital_M>};
// Key 1102. Three pair verifiers lead, the letters follow, and the asterisk and circumflex come
// after them.
constexpr Step kList4[] = {fre::onState<FRE_2char_fl>, fre::onState<FRE_2char_rt>, fre::onState<FRE_2char_rr>, fre::onState<FRE_latin_capital_A>, fre::onState<FRE_latin_capital_R>, fre::onState<FRE_latin_small_N>, fre::onState<FRE_latin_small_H>, fre::onState<FRE_latin_small_M>, fre::onState<FRE_latin_O0>, fre::onState<FRE_latin_small_D>, fre::onState<FRE_latin_capital_D>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_asterisk>, fre::onState<FRE_circumflex_accent>};
// Key 1103. The triple ffi is called last here, after four single letters, while kList56, kList65
// and kList76 call it first.
constexpr Step kList5[] = {fre::onState<FRE_latin_small_M>, fre::onState<FRE_latin_capital_A>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_capital_R>, fre::onState<FRE_3char_ffi>};
// Shared by keys 1104 and 6104, so a change reaches both. Keys 1604 and 6604 use kList54, which
// keeps ur and leaves W out.
constexpr Step kList6[] = {fre::onState<FRE_2char_ur>, fre::onState<FRE_latin_W>};
// Key 1105. Of the two m verifiers the small one is called first; kList146 is the one list that
// turns this round.
constexpr Step kList7[] = {fre::onState<FRE_2char_ru>, fre::onState<FRE_latin_small_N>, fre::onState<FRE_latin_U>, fre::onState<FRE_latin_W>, fre::onState<FRE_latin_small_M>, fre::onState<FRE_latin_capital_M>, fre::onState<FRE_latin_capital_N>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_tilde>};
// Key 1106. The pairs ff, rr and ft come before X, K and the capitals; the tilde is called when
// those are done.
constexpr Step kList8[] = {fre::onState<FRE_2char_ff>, fre::onState<FRE_2char_rr>, fre::onState<FRE_2char_ft>, fre::onState<FRE_latin_X>, fre::onState<FRE_latin_K>, fre::onState<FRE_latin_capital_H>, fre::onState<FRE_latin_capital_N>, fre::onState<FRE_latin_small_M>, fre::onState<FRE_latin_capital_M>, fre::onState<FRE_latin_W>, fre::onState<FRE_latin_small_N>, fre::onState<FRE_latin_U>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_capital_R>, fre::onState<FRE_tilde>};
// Shared by keys 1107 and 1108. kList57 calls the same four pairs in the same order but then only
// small m, and kList170 also drops rr.
constexpr Step kList9[] = {fre::onState<FRE_2char_rm>, fre::onState<FRE_2char_ur>, fre::onState<FRE_2char_ru>, fre::onState<FRE_2char_rr>, fre::onState<FRE_latin_W>, fre::onState<FRE_latin_small_M>, fre::onState<FRE_latin_capital_M>};
// Key 1109. The currency sign is the last step here and in kList14, the two lists that hold it, so
// the letters and digits go first.
constexpr Step kList10[] = {fre::onState<FRE_2char_fl>, fre::onState<FRE_latin_capital_D>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_O0>, fre::onState<FRE_latin_capital_Q>, fre::onState<FRE_latin_capital_B>, fre::onState<FRE_digit_4>, fre::onState<FRE_latin_small_N>, fre::onState<FRE_currency_sign>};
// Key 1110. Small a is called before small d, the 6 and the 4, and no pair verifier takes part.
constexpr Step kList11[] = {fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_D>, fre::onState<FRE_digit_6>, fre::onState<FRE_digit_4>, fre::onState<FRE_latin_small_H>, fre::onState<FRE_latin_capital_A>, fre::onState<FRE_latin_S>, fre::onState<FRE_latin_small_N>, fre::onState<FRE_latin_small_B>, fre::onState<FRE_latin_small_E>};
// Key 1111. FRE_latin_O0 comes first; capital Q is called well before small q, with the 9 and the
// 4 between them.
constexpr Step kList12[] = {fre::onState<FRE_latin_O0>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_capital_A>, fre::onState<FRE_latin_P>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_capital_Q>, fre::onState<FRE_digit_9>, fre::onState<FRE_digit_4>, fre::onState<FRE_latin_small_Q>};
// One verifier for keys 1112, 1307, 1317 and 6112: an addition for one of them would also run for
// the other three.
constexpr Step kList13[] = {fre::onState<FRE_latin_small_M>};
// Key 1113. Capital B is called directly before the 8, an order kept in each list that holds both;
// a new list with the two should follow it.
constexpr Step kList14[] = {fre::onState<FRE_2char_ft>, fre::onState<FRE_latin_capital_A>, fre::onState<FRE_latin_capital_R>, fre::onState<FRE_latin_small_D>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_capital_H>, fre::onState<FRE_latin_capital_B>, fre::onState<FRE_digit_8>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_currency_sign>};
// Key 1114. After B and the 8 come small g and capital Q; kList41 and kList48 start with the same
// three verifiers but have no Q.
constexpr Step kList15[] = {fre::onState<FRE_latin_capital_B>, fre::onState<FRE_digit_8>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_capital_Q>, fre::onState<FRE_latin_S>, fre::onState<FRE_latin_small_E>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_digit_9>, fre::onState<FRE_latin_capital_H>};
// Key 1115. The number sign is called after the letters; key 1515 has it alone in kList49.
constexpr Step kList16[] = {fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_W>, fre::onState<FRE_latin_small_M>, fre::onState<FRE_latin_capital_M>, fre::onState<FRE_number_sign>};
// Key 1116. kList153 holds the same three verifiers for key 6116 but calls small d before small m,
// so the two cannot be merged without changing an order.
constexpr Step kList17[] = {fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_M>, fre::onState<FRE_latin_small_D>};
// Shared by keys 1117, 1118 and 1119. The pairs rm and ru are called first, the triple ffi last.
constexpr Step kList18[] = {fre::onState<FRE_2char_rm>, fre::onState<FRE_2char_ru>, fre::onState<FRE_latin_W>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_M>, fre::onState<FRE_latin_capital_M>, fre::onState<FRE_3char_ffi>};
// Key 1131. P is called before B and the 8, unlike kList41, where it comes last.
constexpr Step kList19[] = {fre::onState<FRE_latin_P>, fre::onState<FRE_latin_capital_B>, fre::onState<FRE_digit_8>, fre::onState<FRE_latin_capital_H>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_N>};
// Key 1200. FRE_latin_lI1 is the second step here, right after small i, whereas kList2 calls it
// near its end.
constexpr Step kList20[] = {fre::onState<FRE_latin_small_I>, fre::onState<FRE_latin_lI1>, fre::onState<FRE_latin_small_T>, fre::onState<FRE_latin_small_R>, fre::onState<FRE_latin_C>, fre::onState<FRE_left_parenthesis>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_latin_Z>, fre::onState<FRE_latin_X>, fre::onState<FRE_latin_small_F>};
// Key 1201. kList43 has the same five verifiers for key 1501 in another order: there U goes before
// Y and small r before small a.
constexpr Step kList21[] = {fre::onState<FRE_latin_V>, fre::onState<FRE_latin_Y>, fre::onState<FRE_latin_U>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_R>};
// Key 1202. The pair rr goes before X; the keys that need X alone use kList122.
constexpr Step kList22[] = {fre::onState<FRE_2char_rr>, fre::onState<FRE_latin_X>};
constexpr Step kList23[] = {fre::onState<FRE_latin_K>};
// Key 1206. X is called before K, as in kList8.
constexpr Step kList24[] = {fre::onState<FRE_latin_X>, fre::onState<FRE_latin_K>, fre::onState<FRE_latin_small_G>};
// Shared by keys 1211, 2613, 4118 and 7310. Small a goes before small g; kList29 is the same pair
// turned round, so pick between them by the order wanted.
constexpr Step kList25[] = {fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_G>};
// Key 1213. kList40 and kList91 hold the same five verifiers in other orders: they call both
// capitals before small a.
constexpr Step kList26[] = {fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_capital_A>, fre::onState<FRE_latin_capital_R>, fre::onState<FRE_latin_capital_H>, fre::onState<FRE_latin_small_G>};
// Key 1214 is also an 8 whose right side scan noise bent: the 8 is tried once
// the letters refuse it.
constexpr Step kList27[] = {fre::onState<FRE_ampersand>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_digit_8>};
// Fourteen keys lead here, from 1215 to 7116. To add a verifier for one of them, give that key a
// list of its own rather than extend this one.
constexpr Step kList28[] = {fre::onState<FRE_latin_small_A>};
// Keys 1218 and 2214. Small g is called first, the reverse of kList25.
constexpr Step kList29[] = {fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_A>};
// Key 1231. kList177 calls small g ahead of capital H, the other way round from here.
constexpr Step kList30[] = {fre::onState<FRE_latin_capital_H>, fre::onState<FRE_latin_small_G>};
// Key 1300. Capital J goes before small j, and the full stop and the asterisk come after the
// letters and the parenthesis.
constexpr Step kList31[] = {fre::onState<FRE_latin_capital_J>, fre::onState<FRE_latin_small_J>, fre::onState<FRE_latin_small_F>, fre::onState<FRE_right_parenthesis>, fre::onState<FRE_full_stop>, fre::onState<FRE_asterisk>};
// Key 1301. V, U and Y come in this order ahead of the closed shapes O0, small a, D, P and 9.
constexpr Step kList32[] = {fre::onState<FRE_latin_V>, fre::onState<FRE_latin_U>, fre::onState<FRE_latin_Y>, fre::onState<FRE_latin_O0>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_capital_D>, fre::onState<FRE_latin_P>, fre::onState<FRE_digit_9>};
// Key 1302. kList44 is this list without O0 and capital D, in the same order.
constexpr Step kList33[] = {fre::onState<FRE_latin_small_N>, fre::onState<FRE_latin_small_H>, fre::onState<FRE_latin_O0>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_capital_D>};
// Keys 1303 and 6615. Small a is called before small m, as in kList17.
constexpr Step kList34[] = {fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_M>};
// Six keys share this single verifier: 1304, 2304, 6304, 6305, 6306 and 6308.
constexpr Step kList35[] = {fre::onState<FRE_latin_W>};
// Key 1306. The right double angle quotation mark is tried after four letters; key 3306 reaches it
// directly through kList127.
constexpr Step kList36[] = {fre::onState<FRE_latin_small_N>, fre::onState<FRE_latin_capital_H>, fre::onState<FRE_latin_capital_N>, fre::onState<FRE_latin_capital_R>, fre::onState<FRE_rp_double_angle_quotation_mark>};
// Key 1309. Capital D is called before O0, which puts it ahead of the rounder shape. kList88 has
// no D and calls Q before small a.
constexpr Step kList37[] = {fre::onState<FRE_latin_capital_D>, fre::onState<FRE_latin_O0>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_capital_Q>};
// Key 1310. The 6 goes before small b here; kList59 and kList73 differ from each other on that
// order.
constexpr Step kList38[] = {fre::onState<FRE_digit_6>, fre::onState<FRE_latin_small_B>, fre::onState<FRE_latin_O0>, fre::onState<FRE_latin_small_H>};
// Key 1311. P, small g and the 9 are called before D and O0, so the latter two come up only late.
constexpr Step kList39[] = {fre::onState<FRE_latin_P>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_digit_9>, fre::onState<FRE_latin_capital_D>, fre::onState<FRE_latin_O0>, fre::onState<FRE_latin_small_A>};
// Key 1313. Differs from kList91 just in its last two steps: small g is called before capital H
// here.
constexpr Step kList40[] = {fre::onState<FRE_latin_capital_A>, fre::onState<FRE_latin_capital_R>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_capital_H>};
// Key 1314. kList48 is this list without small e and P, the remaining order being the same.
constexpr Step kList41[] = {fre::onState<FRE_latin_capital_B>, fre::onState<FRE_digit_8>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_S>, fre::onState<FRE_latin_small_E>, fre::onState<FRE_digit_9>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_P>};
constexpr Step kList42[] = {fre::onState<FRE_latin_P>};
// Key 1501. Small r is called before small a; kList21 has them the other way round.
constexpr Step kList43[] = {fre::onState<FRE_latin_V>, fre::onState<FRE_latin_U>, fre::onState<FRE_latin_Y>, fre::onState<FRE_latin_small_R>, fre::onState<FRE_latin_small_A>};
// Keys 1502 and 1503. Small n is called before small h, as in kList33 and kList52.
constexpr Step kList44[] = {fre::onState<FRE_latin_small_N>, fre::onState<FRE_latin_small_H>, fre::onState<FRE_latin_small_A>};
constexpr Step kList45[] = {fre::onState<FRE_latin_capital_H>, fre::onState<FRE_latin_capital_N>, fre::onState<FRE_latin_capital_R>};
constexpr Step kList46[] = {fre::onState<FRE_latin_capital_B>};
// Key 1513. These are the first four steps of kList26, which goes on to small g.
constexpr Step kList47[] = {fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_capital_A>, fre::onState<FRE_latin_capital_R>, fre::onState<FRE_latin_capital_H>};
// Key 1514. The 9 is called before small a here, but after it in kList15.
constexpr Step kList48[] = {fre::onState<FRE_latin_capital_B>, fre::onState<FRE_digit_8>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_S>, fre::onState<FRE_digit_9>, fre::onState<FRE_latin_small_A>};
constexpr Step kList49[] = {fre::onState<FRE_number_sign>};
// Key 1600, with 22 steps. Capital L is reached through this list alone. S comes first and
// FRE_latin_lI1 last, so a plain stroke is considered only after the letters and marks.
constexpr Step kList50[] = {fre::onState<FRE_latin_S>, fre::onState<FRE_latin_capital_L>, fre::onState<FRE_latin_capital_E>, fre::onState<FRE_latin_capital_F>, fre::onState<FRE_latin_small_F>, fre::onState<FRE_latin_capital_T>, fre::onState<FRE_latin_P>, fre::onState<FRE_latin_small_R>, fre::onState<FRE_latin_small_T>, fre::onState<FRE_latin_K>, fre::onState<FRE_latin_C>, fre::onState<FRE_latin_small_E>, fre::onState<FRE_digit_6>, fre::onState<FRE_latin_small_I>, fre::onState<FRE_latin_capital_D>, fre::onState<FRE_latin_Z>, fre::onState<FRE_plus_sign>, fre::onState<FRE_pound_sign>, fre::onState<FRE_apostrophe>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_greater_than_sign>, fre::onState<FRE_latin_lI1>};
// Key 1601. U and the 4 are called before the letters r, e, P and g.
constexpr Step kList51[] = {fre::onState<FRE_latin_U>, fre::onState<FRE_digit_4>, fre::onState<FRE_latin_small_R>, fre::onState<FRE_latin_small_E>, fre::onState<FRE_latin_P>, fre::onState<FRE_latin_small_G>};
// Key 1602. Seven pair verifiers, more than in any other list, are called before the first single
// letter; a new pair for this key belongs among them.
constexpr Step kList52[] = {fre::onState<FRE_2char_ff>, fre::onState<FRE_2char_fi>, fre::onState<FRE_2char_fu>, fre::onState<FRE_2char_fr>, fre::onState<FRE_2char_rt>, fre::onState<FRE_2char_rr>, fre::onState<FRE_2char_ft>, fre::onState<FRE_latin_small_N>, fre::onState<FRE_latin_small_H>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_B>, fre::onState<FRE_latin_K>, fre::onState<FRE_latin_small_M>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_digit_6>};
// Key 1603. The pair fu goes first and the triple ffi last. Key 1703 keeps just fu, in kList71.
constexpr Step kList53[] = {fre::onState<FRE_2char_fu>, fre::onState<FRE_latin_small_M>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_3char_ffi>};
// Keys 1604 and 6604: kList6 without W.
constexpr Step kList54[] = {fre::onState<FRE_2char_ur>};
// Key 1605. Starts like kList7 with ru, n, U and W, but then calls small a and small g before
// small m.
constexpr Step kList55[] = {fre::onState<FRE_2char_ru>, fre::onState<FRE_latin_small_N>, fre::onState<FRE_latin_U>, fre::onState<FRE_latin_W>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_M>};
// Key 1606. The triple ffi is called ahead of the pairs, and the pairs ahead of the single
// letters, so the longest groups get the shape first.
constexpr Step kList56[] = {fre::onState<FRE_3char_ffi>, fre::onState<FRE_2char_rr>, fre::onState<FRE_2char_ft>, fre::onState<FRE_latin_X>, fre::onState<FRE_latin_K>, fre::onState<FRE_latin_capital_H>, fre::onState<FRE_latin_W>, fre::onState<FRE_latin_small_N>, fre::onState<FRE_latin_U>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_M>};
// Keys 1607 and 1608: the four pairs of kList9 followed by small m alone.
constexpr Step kList57[] = {fre::onState<FRE_2char_rm>, fre::onState<FRE_2char_ur>, fre::onState<FRE_2char_ru>, fre::onState<FRE_2char_rr>, fre::onState<FRE_latin_small_M>};
constexpr Step kList58[] = {fre::onState<FRE_latin_capital_D>};
// Key 1610. The pairs fi, fr and tr lead in this order here, in kList73 and in kList79, which has
// nothing else.
constexpr Step kList59[] = {fre::onState<FRE_2char_fi>, fre::onState<FRE_2char_fr>, fre::onState<FRE_2char_tr>, fre::onState<FRE_digit_6>, fre::onState<FRE_latin_small_D>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_K>, fre::onState<FRE_latin_small_B>, fre::onState<FRE_latin_S>, fre::onState<FRE_latin_small_E>, fre::onState<FRE_latin_small_H>};
// Key 1611. Capital E and F are called last, after the letters a, R, e, P, g and Q.
constexpr Step kList60[] = {fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_capital_R>, fre::onState<FRE_latin_small_E>, fre::onState<FRE_latin_P>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_capital_Q>, fre::onState<FRE_latin_capital_E>, fre::onState<FRE_latin_capital_F>};
// Five keys lead to this one verifier: 1612, 2112, 4300, 4500 and 6301.
constexpr Step kList61[] = {fre::onState<FRE_digit_9>};
// Key 1613. The pair ff is called before capital A and R, which in turn come before small a.
constexpr Step kList62[] = {fre::onState<FRE_2char_ff>, fre::onState<FRE_latin_capital_A>, fre::onState<FRE_latin_capital_R>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_B>, fre::onState<FRE_latin_capital_H>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_D>};
// Key 1614. The ampersand is called last, after B, the 8 and the letters.
constexpr Step kList63[] = {fre::onState<FRE_latin_capital_B>, fre::onState<FRE_digit_8>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_capital_Q>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_S>, fre::onState<FRE_latin_K>, fre::onState<FRE_ampersand>};
// Key 1616. kList175 has the same two verifiers for key 6616 with small a first.
constexpr Step kList64[] = {fre::onState<FRE_latin_small_D>, fre::onState<FRE_latin_small_A>};
// Key 1617. Calls ffi before rm; kList66, for key 1618, calls rm before ffi.
constexpr Step kList65[] = {fre::onState<FRE_3char_ffi>, fre::onState<FRE_2char_rm>, fre::onState<FRE_2char_ru>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_M>};
constexpr Step kList66[] = {fre::onState<FRE_2char_rm>, fre::onState<FRE_3char_ffi>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_ampersand>};
// Key 1631. P is called before small g, the reverse of kList177.
constexpr Step kList67[] = {fre::onState<FRE_latin_P>, fre::onState<FRE_latin_capital_H>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_R>};
// Key 1700. The euro sign stands directly before C, here and in kList105 and kList114, the lists
// that hold both. Keep that order when adding either one.
constexpr Step kList68[] = {fre::onState<FRE_2char_fi>, fre::onState<FRE_euro_sign>, fre::onState<FRE_latin_C>, fre::onState<FRE_latin_capital_G>, fre::onState<FRE_latin_small_T>, fre::onState<FRE_latin_small_F>, fre::onState<FRE_latin_capital_E>, fre::onState<FRE_latin_capital_F>, fre::onState<FRE_latin_small_R>, fre::onState<FRE_latin_small_E>, fre::onState<FRE_plus_sign>, fre::onState<FRE_ampersand>, fre::onState<FRE_pound_sign>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_greater_than_sign>};
// Key 1701. Small r goes before small g, while kList129 has g first.
constexpr Step kList69[] = {fre::onState<FRE_latin_small_R>, fre::onState<FRE_latin_small_E>, fre::onState<FRE_latin_small_G>};
// Key 1702. Four pairs are called before K, h, g and X, the last step.
constexpr Step kList70[] = {fre::onState<FRE_2char_fi>, fre::onState<FRE_2char_fu>, fre::onState<FRE_2char_fr>, fre::onState<FRE_2char_ft>, fre::onState<FRE_latin_K>, fre::onState<FRE_latin_small_H>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_X>};
constexpr Step kList71[] = {fre::onState<FRE_2char_fu>};
// Fourteen keys use this single verifier, from 1706 to 7611, so anything added here runs for each
// of those shapes too.
constexpr Step kList72[] = {fre::onState<FRE_latin_small_G>};
// Key 1710. Small b goes before the 6, the reverse of kList59, and the ampersand comes last.
constexpr Step kList73[] = {fre::onState<FRE_2char_fi>, fre::onState<FRE_2char_fr>, fre::onState<FRE_2char_tr>, fre::onState<FRE_latin_small_B>, fre::onState<FRE_digit_6>, fre::onState<FRE_ampersand>};
// Key 1711. Small e is called before small g; kList179 swaps them and has no capital E.
constexpr Step kList74[] = {fre::onState<FRE_latin_small_E>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_P>, fre::onState<FRE_latin_capital_E>};
constexpr Step kList75[] = {fre::onState<FRE_latin_K>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_ampersand>};
// Keys 1714 and 1718. Key 1716 lies between them but calls ffi alone, through kList77.
constexpr Step kList76[] = {fre::onState<FRE_3char_ffi>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_ampersand>};
constexpr Step kList77[] = {fre::onState<FRE_3char_ffi>};
// Key 1800. Capital F is called before small f and capital E only after both, unlike kList81,
// which starts with E.
constexpr Step kList78[] = {fre::onState<FRE_2char_ft>, fre::onState<FRE_latin_capital_F>, fre::onState<FRE_latin_small_F>, fre::onState<FRE_latin_capital_E>, fre::onState<FRE_latin_small_T>, fre::onState<FRE_pound_sign>};
// Keys 1802 and 1810: the three leading pairs of kList59 and kList73 with no single letter after
// them.
constexpr Step kList79[] = {fre::onState<FRE_2char_fi>, fre::onState<FRE_2char_fr>, fre::onState<FRE_2char_tr>};
constexpr Step kList80[] = {fre::onState<FRE_latin_small_E>, fre::onState<FRE_latin_P>};
// Key 1900. Key 6900 keeps only the first of these three, in kList181.
constexpr Step kList81[] = {fre::onState<FRE_latin_capital_E>, fre::onState<FRE_latin_capital_F>, fre::onState<FRE_latin_small_F>};
// Keys 1901, 2911 and 6811 share this list.
constexpr Step kList82[] = {fre::onState<FRE_latin_small_E>};
constexpr Step kList83[] = {fre::onState<FRE_2char_fr>};
// Key 2100. Small t is called before C; kList94 starts at C and stops at the parenthesis.
constexpr Step kList84[] = {fre::onState<FRE_latin_small_T>, fre::onState<FRE_latin_C>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_left_parenthesis>, fre::onState<FRE_full_stop>, fre::onState<FRE_latin_small_F>};
// Key 2101. O0 is called before U and Y, whereas kList32 calls V, U and Y before O0.
constexpr Step kList85[] = {fre::onState<FRE_latin_O0>, fre::onState<FRE_latin_U>, fre::onState<FRE_latin_Y>, fre::onState<FRE_digit_4>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_E>};
// Keys 2102 and 6302. kList98 puts O0 in front of these two marks, and kList99 keeps just the
// quotation mark.
constexpr Step kList86[] = {fre::onState<FRE_asterisk>, fre::onState<FRE_quotation_mark>};
// Keys 2106 and 2206. Apart from key -1, these are the keys that reach the left double angle
// quotation mark.
constexpr Step kList87[] = {fre::onState<FRE_lp_double_angle_quotation_mark>};
constexpr Step kList88[] = {fre::onState<FRE_latin_O0>, fre::onState<FRE_latin_capital_Q>, fre::onState<FRE_latin_small_A>};
// Key 2110. The 6 and small d are called before O0; kList101 is similar but calls O0 right after
// the 6.
constexpr Step kList89[] = {fre::onState<FRE_digit_6>, fre::onState<FRE_latin_small_D>, fre::onState<FRE_latin_O0>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_S>, fre::onState<FRE_digit_4>};
// Key 2111. Small a, e and g go before the 9, and O0 is called only after both q verifiers.
constexpr Step kList90[] = {fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_E>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_digit_9>, fre::onState<FRE_latin_capital_Q>, fre::onState<FRE_latin_small_Q>, fre::onState<FRE_latin_O0>, fre::onState<FRE_digit_4>};
constexpr Step kList91[] = {fre::onState<FRE_latin_capital_A>, fre::onState<FRE_latin_capital_R>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_capital_H>, fre::onState<FRE_latin_small_G>};
// Key 2114, the longest of the lists that start with B and the 8. Here capital Q goes before small
// g, the reverse of kList15 and kList63.
constexpr Step kList92[] = {fre::onState<FRE_latin_capital_B>, fre::onState<FRE_digit_8>, fre::onState<FRE_latin_capital_Q>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_S>, fre::onState<FRE_latin_small_E>, fre::onState<FRE_digit_9>, fre::onState<FRE_latin_small_D>, fre::onState<FRE_digit_6>};
// Key 2131. Equals kList26 without capital A and R.
constexpr Step kList93[] = {fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_capital_H>, fre::onState<FRE_latin_small_G>};
constexpr Step kList94[] = {fre::onState<FRE_latin_C>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_left_parenthesis>};
// Keys 2218 and 2318. kList174 adds the dollar sign after the same two verifiers.
constexpr Step kList95[] = {fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_capital_Q>};
// Key 2300. The marks are called before the one letter, small f.
constexpr Step kList96[] = {fre::onState<FRE_plus_sign>, fre::onState<FRE_full_stop>, fre::onState<FRE_asterisk>, fre::onState<FRE_latin_small_F>};
// Key 2301. S is called before capital Q, after O0 and small a.
constexpr Step kList97[] = {fre::onState<FRE_latin_O0>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_S>, fre::onState<FRE_latin_capital_Q>};
constexpr Step kList98[] = {fre::onState<FRE_latin_O0>, fre::onState<FRE_asterisk>, fre::onState<FRE_quotation_mark>};
constexpr Step kList99[] = {fre::onState<FRE_quotation_mark>};
// Key 2309. The commercial at comes after small a and O0 here, but before O0 in kList102 and
// kList110.
constexpr Step kList100[] = {fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_O0>, fre::onState<FRE_commercial_at>, fre::onState<FRE_latin_capital_Q>};
constexpr Step kList101[] = {fre::onState<FRE_digit_6>, fre::onState<FRE_latin_O0>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_S>, fre::onState<FRE_latin_small_E>};
// Key 2311. kList110 is this list without the 9, for key 2611.
constexpr Step kList102[] = {fre::onState<FRE_latin_small_E>, fre::onState<FRE_latin_capital_Q>, fre::onState<FRE_digit_9>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_commercial_at>, fre::onState<FRE_latin_O0>};
// Key 2314. Small g and Q lead, and small a is called last, after S and small e.
constexpr Step kList103[] = {fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_capital_Q>, fre::onState<FRE_latin_S>, fre::onState<FRE_latin_small_E>, fre::onState<FRE_latin_small_A>};
// Key 2514. S comes directly after the 8, with no small g in the list; kList137 starts the same
// way but calls small a before the 9.
constexpr Step kList104[] = {fre::onState<FRE_latin_capital_B>, fre::onState<FRE_digit_8>, fre::onState<FRE_latin_S>, fre::onState<FRE_digit_9>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_E>};
// Key 2600. The euro sign and C go before the 6 and capital G, and the cent sign is called last.
constexpr Step kList105[] = {fre::onState<FRE_euro_sign>, fre::onState<FRE_latin_C>, fre::onState<FRE_digit_6>, fre::onState<FRE_latin_capital_G>, fre::onState<FRE_latin_small_E>, fre::onState<FRE_digit_4>, fre::onState<FRE_latin_small_T>, fre::onState<FRE_latin_capital_E>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_cent_sign>};
// Key 2601. kList132 is this list without small e.
constexpr Step kList106[] = {fre::onState<FRE_latin_V>, fre::onState<FRE_latin_U>, fre::onState<FRE_latin_Y>, fre::onState<FRE_latin_small_E>, fre::onState<FRE_latin_small_A>};
// Key 2602. The pair fi goes first, and the 6 and the asterisk are called after the letters.
constexpr Step kList107[] = {fre::onState<FRE_2char_fi>, fre::onState<FRE_latin_small_N>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_digit_6>, fre::onState<FRE_asterisk>};
constexpr Step kList108[] = {fre::onState<FRE_latin_capital_Q>};
// Key 2610. No C stands in this list, so the 6 follows the euro sign directly.
constexpr Step kList109[] = {fre::onState<FRE_euro_sign>, fre::onState<FRE_digit_6>, fre::onState<FRE_latin_small_B>, fre::onState<FRE_latin_small_H>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_ampersand>};
constexpr Step kList110[] = {fre::onState<FRE_latin_small_E>, fre::onState<FRE_latin_capital_Q>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_commercial_at>, fre::onState<FRE_latin_O0>};
// Keys 2612 and 2811. Small e is called before the commercial at, as in kList102 and kList110.
constexpr Step kList111[] = {fre::onState<FRE_latin_small_E>, fre::onState<FRE_commercial_at>};
// Key 2614. kList113 is the same without small e and the 6.
constexpr Step kList112[] = {fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_capital_Q>, fre::onState<FRE_latin_small_E>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_digit_6>, fre::onState<FRE_ampersand>};
constexpr Step kList113[] = {fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_capital_Q>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_ampersand>};
// Key 2700. The first five steps match kList105 except that the 4 is not called afterwards; small
// f, t and the marks follow instead.
constexpr Step kList114[] = {fre::onState<FRE_euro_sign>, fre::onState<FRE_latin_C>, fre::onState<FRE_digit_6>, fre::onState<FRE_latin_capital_G>, fre::onState<FRE_latin_small_E>, fre::onState<FRE_latin_small_F>, fre::onState<FRE_latin_small_T>, fre::onState<FRE_cent_sign>, fre::onState<FRE_pound_sign>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_plus_sign>};
constexpr Step kList115[] = {fre::onState<FRE_latin_small_E>, fre::onState<FRE_latin_C>};
constexpr Step kList116[] = {fre::onState<FRE_digit_6>, fre::onState<FRE_ampersand>, fre::onState<FRE_pound_sign>};
// Key 2711. The euro sign is followed by small e, and the commercial at comes before the cent
// sign.
constexpr Step kList117[] = {fre::onState<FRE_euro_sign>, fre::onState<FRE_latin_small_E>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_commercial_at>, fre::onState<FRE_cent_sign>};
// Key 2714. Small g is called before small e, the reverse of kList74.
constexpr Step kList118[] = {fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_E>, fre::onState<FRE_digit_6>};
constexpr Step kList119[] = {fre::onState<FRE_latin_small_E>, fre::onState<FRE_latin_small_T>};
// Key 3100. Small i goes between the two j verifiers, as in kList2 and kList142.
constexpr Step kList120[] = {fre::onState<FRE_latin_capital_J>, fre::onState<FRE_latin_small_I>, fre::onState<FRE_latin_small_J>, fre::onState<FRE_latin_small_R>, fre::onState<FRE_latin_lI1>, fre::onState<FRE_latin_Z>, fre::onState<FRE_latin_X>, fre::onState<FRE_right_parenthesis>};
constexpr Step kList121[] = {fre::onState<FRE_latin_Y>, fre::onState<FRE_latin_small_R>};
// Twelve keys end up at X alone, eight of them between 3102 and 3606 and four from 6206 up. A
// second verifier here would run for them all.
constexpr Step kList122[] = {fre::onState<FRE_latin_X>};
// Key 3114. kList134 is this list without S, and kList135 also drops small g; the order of the
// others is kept.
constexpr Step kList123[] = {fre::onState<FRE_latin_capital_B>, fre::onState<FRE_digit_8>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_digit_9>, fre::onState<FRE_latin_S>};
// Key 3200. X is called first and Z last; kList120 has Z before X.
constexpr Step kList124[] = {fre::onState<FRE_latin_X>, fre::onState<FRE_latin_small_I>, fre::onState<FRE_latin_small_R>, fre::onState<FRE_latin_Z>};
constexpr Step kList125[] = {fre::onState<FRE_latin_small_D>, fre::onState<FRE_ampersand>};
// Key 3300. Capital J goes before small j, then come the two marks that open to the left.
constexpr Step kList126[] = {fre::onState<FRE_latin_capital_J>, fre::onState<FRE_latin_small_J>, fre::onState<FRE_right_parenthesis>, fre::onState<FRE_greater_than_sign>};
constexpr Step kList127[] = {fre::onState<FRE_rp_double_angle_quotation_mark>};
// Key 3600. Z is called first and the 2 last, with FRE_latin_lI1 just before the 2.
constexpr Step kList128[] = {fre::onState<FRE_latin_Z>, fre::onState<FRE_latin_small_R>, fre::onState<FRE_greater_than_sign>, fre::onState<FRE_latin_lI1>, fre::onState<FRE_digit_2>};
// Keys 3601 and 3701. Small g comes before small r.
constexpr Step kList129[] = {fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_R>};
constexpr Step kList130[] = {fre::onState<FRE_latin_small_R>, fre::onState<FRE_greater_than_sign>};
// Keys 4100 and 4600.
constexpr Step kList131[] = {fre::onState<FRE_latin_small_T>};
constexpr Step kList132[] = {fre::onState<FRE_latin_V>, fre::onState<FRE_latin_U>, fre::onState<FRE_latin_Y>, fre::onState<FRE_latin_small_A>};
// Keys 4110 and 4114. Here the 8 leads without a B before it.
constexpr Step kList133[] = {fre::onState<FRE_digit_8>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_G>};
constexpr Step kList134[] = {fre::onState<FRE_latin_capital_B>, fre::onState<FRE_digit_8>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_digit_9>};
constexpr Step kList135[] = {fre::onState<FRE_latin_capital_B>, fre::onState<FRE_digit_8>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_digit_9>};
constexpr Step kList136[] = {fre::onState<FRE_latin_small_N>, fre::onState<FRE_latin_small_A>};
// Key 4514. Small a goes before the 9, as in kList123, while kList104 has the 9 first.
constexpr Step kList137[] = {fre::onState<FRE_latin_capital_B>, fre::onState<FRE_digit_8>, fre::onState<FRE_latin_S>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_digit_9>};
constexpr Step kList138[] = {fre::onState<FRE_latin_small_H>, fre::onState<FRE_latin_K>, fre::onState<FRE_latin_small_G>};
// Key 4610. kList140 has small a in place of S for key 4614; both end in the ampersand.
constexpr Step kList139[] = {fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_S>, fre::onState<FRE_ampersand>};
constexpr Step kList140[] = {fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_ampersand>};
constexpr Step kList141[] = {fre::onState<FRE_ampersand>};
// Key 6100, the second longest list with 25 steps and no pair verifier. The 7 is reached here and
// through kList2 only.
constexpr Step kList142[] = {fre::onState<FRE_latin_capital_J>, fre::onState<FRE_latin_small_I>, fre::onState<FRE_latin_small_J>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_F>, fre::onState<FRE_digit_2>, fre::onState<FRE_latin_Z>, fre::onState<FRE_latin_S>, fre::onState<FRE_digit_5>, fre::onState<FRE_latin_X>, fre::onState<FRE_latin_small_Q>, fre::onState<FRE_digit_7>, fre::onState<FRE_digit_3>, fre::onState<FRE_digit_4>, fre::onState<FRE_latin_small_D>, fre::onState<FRE_latin_small_T>, fre::onState<FRE_latin_small_R>, fre::onState<FRE_latin_capital_T>, fre::onState<FRE_plus_sign>, fre::onState<FRE_question_mark>, fre::onState<FRE_apostrophe>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_greater_than_sign>, fre::onState<FRE_latin_lI1>, fre::onState<FRE_comma>};
// Key 6101. After V, U and Y come the 4 and small q; small r is called last.
constexpr Step kList143[] = {fre::onState<FRE_latin_V>, fre::onState<FRE_latin_U>, fre::onState<FRE_latin_Y>, fre::onState<FRE_digit_4>, fre::onState<FRE_latin_small_Q>, fre::onState<FRE_latin_small_R>};
// Keys 6102 and 6103. The pair rt leads, and small h is called last, well after small n.
constexpr Step kList144[] = {fre::onState<FRE_2char_rt>, fre::onState<FRE_latin_small_N>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_M>, fre::onState<FRE_latin_small_D>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_H>};
// Keys 6105 and 6106. Starts like kList7 but calls small g before both m verifiers, and H and N
// after them.
constexpr Step kList145[] = {fre::onState<FRE_2char_ru>, fre::onState<FRE_latin_small_N>, fre::onState<FRE_latin_U>, fre::onState<FRE_latin_W>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_M>, fre::onState<FRE_latin_capital_M>, fre::onState<FRE_latin_capital_H>, fre::onState<FRE_latin_capital_N>};
// Key 6107. This is the one list where capital M is called before small m; do not sort it to match
// the others.
constexpr Step kList146[] = {fre::onState<FRE_2char_rm>, fre::onState<FRE_2char_ru>, fre::onState<FRE_latin_capital_M>, fre::onState<FRE_latin_small_M>};
// Key 6108. Both pairs are called before W, which resembles them as a joined shape with the same
// strokes.
constexpr Step kList147[] = {fre::onState<FRE_2char_ur>, fre::onState<FRE_2char_ru>, fre::onState<FRE_latin_W>};
// Keys 6109 and 6110. Small n is called last, after a, g, Q, the 4, d and h.
constexpr Step kList148[] = {fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_capital_Q>, fre::onState<FRE_digit_4>, fre::onState<FRE_latin_small_D>, fre::onState<FRE_latin_small_H>, fre::onState<FRE_latin_small_N>};
// Key 6111. The percent sign is called last; key -1 is the other way to reach it.
constexpr Step kList149[] = {fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_capital_Q>, fre::onState<FRE_digit_9>, fre::onState<FRE_digit_4>, fre::onState<FRE_latin_small_Q>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_S>, fre::onState<FRE_digit_3>, fre::onState<FRE_percent_sign>};
constexpr Step kList150[] = {fre::onState<FRE_latin_capital_R>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_D>, fre::onState<FRE_latin_small_A>};
constexpr Step kList151[] = {fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_S>};
// Keys 6115 and 6117, but not 6116 between them, which calls no pair and uses kList153.
constexpr Step kList152[] = {fre::onState<FRE_2char_rm>, fre::onState<FRE_2char_ru>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_M>};
constexpr Step kList153[] = {fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_D>, fre::onState<FRE_latin_small_M>};
constexpr Step kList154[] = {fre::onState<FRE_2char_rm>, fre::onState<FRE_latin_small_D>};
constexpr Step kList155[] = {fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_capital_Q>, fre::onState<FRE_latin_small_Q>, fre::onState<FRE_latin_capital_H>};
// Key 6200. kList188 is the same without small i.
constexpr Step kList156[] = {fre::onState<FRE_digit_3>, fre::onState<FRE_latin_small_I>, fre::onState<FRE_less_than_sign>};
constexpr Step kList157[] = {fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_Q>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_digit_3>, fre::onState<FRE_latin_S>};
// Key 6300. Both j verifiers and the digits 2, 3 and 9 go before the marks, the question mark
// being last.
constexpr Step kList158[] = {fre::onState<FRE_latin_capital_J>, fre::onState<FRE_latin_small_J>, fre::onState<FRE_digit_2>, fre::onState<FRE_latin_S>, fre::onState<FRE_digit_3>, fre::onState<FRE_digit_9>, fre::onState<FRE_greater_than_sign>, fre::onState<FRE_plus_sign>, fre::onState<FRE_question_mark>};
// Keys 6310 and 6613. kList186 has the same three verifiers with small g before small a.
constexpr Step kList159[] = {fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_D>};
// Key 6311. Small g, Q and the 9 come before small a, and the 3 is called last.
constexpr Step kList160[] = {fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_capital_Q>, fre::onState<FRE_digit_9>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_S>, fre::onState<FRE_latin_small_Q>, fre::onState<FRE_latin_P>, fre::onState<FRE_digit_3>};
constexpr Step kList161[] = {fre::onState<FRE_dollar_sign>};
// Five keys: 6500 and the table's four highest, 9100, 9200, 9300 and 9500.
constexpr Step kList162[] = {fre::onState<FRE_digit_3>};
constexpr Step kList163[] = {fre::onState<FRE_latin_small_Q>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_S>, fre::onState<FRE_digit_3>, fre::onState<FRE_digit_4>};
// Key 6514. The shortest list with both B and the 8, in their usual order.
constexpr Step kList164[] = {fre::onState<FRE_latin_capital_B>, fre::onState<FRE_digit_8>};
// Key 6600. The dollar sign is called before S. Y is the last step, after FRE_latin_lI1, which
// closes kList50.
constexpr Step kList165[] = {fre::onState<FRE_dollar_sign>, fre::onState<FRE_latin_S>, fre::onState<FRE_latin_Z>, fre::onState<FRE_digit_2>, fre::onState<FRE_digit_5>, fre::onState<FRE_latin_capital_J>, fre::onState<FRE_latin_small_F>, fre::onState<FRE_latin_X>, fre::onState<FRE_latin_capital_T>, fre::onState<FRE_latin_K>, fre::onState<FRE_digit_4>, fre::onState<FRE_latin_small_R>, fre::onState<FRE_latin_small_T>, fre::onState<FRE_latin_small_I>, fre::onState<FRE_plus_sign>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_greater_than_sign>, fre::onState<FRE_latin_lI1>, fre::onState<FRE_latin_Y>};
constexpr Step kList166[] = {fre::onState<FRE_latin_small_R>, fre::onState<FRE_latin_S>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_digit_4>, fre::onState<FRE_tilde>};
// Keys 6602 and 6603. As in kList144 the pair rt leads, but small n is not called.
constexpr Step kList167[] = {fre::onState<FRE_2char_rt>, fre::onState<FRE_latin_small_H>, fre::onState<FRE_latin_small_D>, fre::onState<FRE_latin_small_M>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_K>, fre::onState<FRE_asterisk>};
constexpr Step kList168[] = {fre::onState<FRE_2char_ru>, fre::onState<FRE_latin_small_N>, fre::onState<FRE_latin_U>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_M>, fre::onState<FRE_latin_small_N>, fre::onState<FRE_latin_U>, fre::onState<FRE_latin_X>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_M>};
constexpr Step kList169[] = {fre::onState<FRE_latin_small_N>, fre::onState<FRE_latin_U>, fre::onState<FRE_latin_X>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_M>};
// Keys 6607 and 6608: kList57 without the pair rr.
constexpr Step kList170[] = {fre::onState<FRE_2char_rm>, fre::onState<FRE_2char_ur>, fre::onState<FRE_2char_ru>, fre::onState<FRE_latin_small_M>};
constexpr Step kList171[] = {fre::onState<FRE_latin_O0>};
// Key 6610. The dollar sign goes before S, as in kList165, but after g, a and d.
constexpr Step kList172[] = {fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_D>, fre::onState<FRE_dollar_sign>, fre::onState<FRE_latin_S>, fre::onState<FRE_latin_small_H>, fre::onState<FRE_latin_small_B>};
// Key 6611. P is called before small g; the cent sign comes last.
constexpr Step kList173[] = {fre::onState<FRE_latin_P>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_capital_Q>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_S>, fre::onState<FRE_digit_4>, fre::onState<FRE_cent_sign>};
constexpr Step kList174[] = {fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_capital_Q>, fre::onState<FRE_dollar_sign>};
constexpr Step kList175[] = {fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_D>};
// Keys 6617, 6618 and 6619. Extends kList152 with small g before small m and the dollar sign at
// the end.
constexpr Step kList176[] = {fre::onState<FRE_2char_rm>, fre::onState<FRE_2char_ru>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_M>, fre::onState<FRE_dollar_sign>};
constexpr Step kList177[] = {fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_P>, fre::onState<FRE_latin_capital_H>};
// Key 6700. Small f leads, and Z is called after the marks rather than next to the 2.
constexpr Step kList178[] = {fre::onState<FRE_latin_small_F>, fre::onState<FRE_digit_2>, fre::onState<FRE_latin_S>, fre::onState<FRE_digit_5>, fre::onState<FRE_latin_small_D>, fre::onState<FRE_latin_small_T>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_plus_sign>, fre::onState<FRE_latin_Z>};
constexpr Step kList179[] = {fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_E>, fre::onState<FRE_latin_P>};
constexpr Step kList180[] = {fre::onState<FRE_2char_fi>, fre::onState<FRE_latin_small_F>, fre::onState<FRE_latin_small_T>};
constexpr Step kList181[] = {fre::onState<FRE_latin_capital_E>};
// Key 7100. Small a and the digits 5, 3 and 4 go before the stroke-like j, i and FRE_latin_lI1,
// and the comma ends the list.
constexpr Step kList182[] = {fre::onState<FRE_latin_small_A>, fre::onState<FRE_digit_5>, fre::onState<FRE_digit_3>, fre::onState<FRE_digit_4>, fre::onState<FRE_latin_small_D>, fre::onState<FRE_latin_capital_J>, fre::onState<FRE_latin_small_J>, fre::onState<FRE_latin_small_I>, fre::onState<FRE_apostrophe>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_greater_than_sign>, fre::onState<FRE_latin_lI1>, fre::onState<FRE_comma>};
constexpr Step kList183[] = {fre::onState<FRE_latin_Y>, fre::onState<FRE_digit_4>};
// Key 7102. The pair rt and small n go before capital A, which is called before small a.
constexpr Step kList184[] = {fre::onState<FRE_2char_rt>, fre::onState<FRE_latin_small_N>, fre::onState<FRE_latin_capital_A>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_D>, fre::onState<FRE_latin_small_G>};
constexpr Step kList185[] = {fre::onState<FRE_latin_capital_N>};
constexpr Step kList186[] = {fre::onState<FRE_latin_small_G>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_latin_small_D>};
// Key 7111. kList191 is this list without the 4, for key 7311.
constexpr Step kList187[] = {fre::onState<FRE_latin_small_Q>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_digit_9>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_digit_4>};
constexpr Step kList188[] = {fre::onState<FRE_digit_3>, fre::onState<FRE_less_than_sign>};
constexpr Step kList189[] = {fre::onState<FRE_latin_S>};
// Key 7300. Small j is called before the 3 and the 9, which kList192 has on their own.
constexpr Step kList190[] = {fre::onState<FRE_latin_small_J>, fre::onState<FRE_digit_3>, fre::onState<FRE_digit_9>, fre::onState<FRE_greater_than_sign>};
constexpr Step kList191[] = {fre::onState<FRE_latin_small_Q>, fre::onState<FRE_latin_small_G>, fre::onState<FRE_digit_9>, fre::onState<FRE_latin_small_A>};
// Keys 7500, 8300 and 8500. kList197 puts FRE_latin_lI1 after the same two digits for key 8100.
constexpr Step kList192[] = {fre::onState<FRE_digit_3>, fre::onState<FRE_digit_9>};
// Key 7600. Z, S and the 5 go before capital J, and FRE_latin_lI1 is called last.
constexpr Step kList193[] = {fre::onState<FRE_latin_Z>, fre::onState<FRE_latin_S>, fre::onState<FRE_digit_5>, fre::onState<FRE_latin_capital_J>, fre::onState<FRE_latin_small_I>, fre::onState<FRE_latin_small_A>, fre::onState<FRE_plus_sign>, fre::onState<FRE_latin_lI1>};
constexpr Step kList194[] = {fre::onState<FRE_2char_rt>};
constexpr Step kList195[] = {fre::onState<FRE_latin_S>, fre::onState<FRE_digit_5>, fre::onState<FRE_less_than_sign>, fre::onState<FRE_greater_than_sign>, fre::onState<FRE_plus_sign>};
constexpr Step kList196[] = {fre::onState<FRE_latin_small_R>};
constexpr Step kList197[] = {fre::onState<FRE_digit_3>, fre::onState<FRE_digit_9>, fre::onState<FRE_latin_lI1>};

// The span owns nothing: it views one of the arrays above, which have static storage, so a list
// handed out stays valid for the whole run.
struct Entry {
    int16_t key;
    std::span<const Step> list;
};

// Keys must ascend without repeats, because newLatinList() searches by halving: insert a new key
// at its place, not at the end. The size is written out and must follow the entries, now 288 keys
// over 198 lists. Too few entries would still compile and fill the tail with key 0 and empty
// lists, which breaks the order; too many would not compile.
constexpr std::array<Entry, 288> kTable = {{
    {-1, kList0},
    {0, kList1},
    {1100, kList2},
    {1101, kList3},
    {1102, kList4},
    {1103, kList5},
    {1104, kList6},
    {1105, kList7},
    {1106, kList8},
    {1107, kList9},
    {1108, kList9},
    {1109, kList10},
    {1110, kList11},
    {1111, kList12},
    {1112, kList13},
    {1113, kList14},
    {1114, kList15},
    {1115, kList16},
    {1116, kList17},
    {1117, kList18},
    {1118, kList18},
    {1119, kList18},
    {1131, kList19},
    {1200, kList20},
    {1201, kList21},
    {1202, kList22},
    {1205, kList23},
    {1206, kList24},
    {1211, kList25},
    {1213, kList26},
    {1214, kList27},
    {1215, kList28},
    {1218, kList29},
    {1231, kList30},
    {1300, kList31},
    {1301, kList32},
    {1302, kList33},
    {1303, kList34},
    {1304, kList35},
    {1306, kList36},
    {1307, kList13},
    {1309, kList37},
    {1310, kList38},
    {1311, kList39},
    {1313, kList40},
    {1314, kList41},
    {1317, kList13},
    {1331, kList42},
    {1501, kList43},
    {1502, kList44},
    {1503, kList44},
    {1506, kList45},
    {1509, kList46},
    {1513, kList47},
    {1514, kList48},
    {1515, kList49},
    {1600, kList50},
    {1601, kList51},
    {1602, kList52},
    {1603, kList53},
    {1604, kList54},
    {1605, kList55},
    {1606, kList56},
    {1607, kList57},
    {1608, kList57},
    {1609, kList58},
    {1610, kList59},
    {1611, kList60},
    {1612, kList61},
    {1613, kList62},
    {1614, kList63},
    {1615, kList28},
    {1616, kList64},
    {1617, kList65},
    {1618, kList66},
    {1631, kList67},
    {1700, kList68},
    {1701, kList69},
    {1702, kList70},
    {1703, kList71},
    {1706, kList72},
    {1710, kList73},
    {1711, kList74},
    {1713, kList75},
    {1714, kList76},
    {1716, kList77},
    {1718, kList76},
    {1731, kList72},
    {1800, kList78},
    {1802, kList79},
    {1810, kList79},
    {1811, kList80},
    {1900, kList81},
    {1901, kList82},
    {1902, kList83},
    {1910, kList83},
    {2100, kList84},
    {2101, kList85},
    {2102, kList86},
    {2103, kList28},
    {2106, kList87},
    {2109, kList88},
    {2110, kList89},
    {2111, kList90},
    {2112, kList61},
    {2113, kList91},
    {2114, kList92},
    {2115, kList28},
    {2116, kList28},
    {2131, kList93},
    {2200, kList94},
    {2206, kList87},
    {2214, kList29},
    {2218, kList95},
    {2231, kList72},
    {2300, kList96},
    {2301, kList97},
    {2302, kList98},
    {2304, kList35},
    {2306, kList99},
    {2309, kList100},
    {2310, kList101},
    {2311, kList102},
    {2314, kList103},
    {2318, kList95},
    {2514, kList104},
    {2600, kList105},
    {2601, kList106},
    {2602, kList107},
    {2609, kList108},
    {2610, kList109},
    {2611, kList110},
    {2612, kList111},
    {2613, kList25},
    {2614, kList112},
    {2615, kList28},
    {2616, kList28},
    {2617, kList108},
    {2618, kList113},
    {2700, kList114},
    {2701, kList115},
    {2710, kList116},
    {2711, kList117},
    {2714, kList118},
    {2731, kList72},
    {2800, kList119},
    {2811, kList111},
    {2911, kList82},
    {3100, kList120},
    {3101, kList121},
    {3102, kList122},
    {3106, kList122},
    {3114, kList123},
    {3200, kList124},
    {3201, kList122},
    {3202, kList122},
    {3206, kList122},
    {3213, kList122},
    {3217, kList125},
    {3300, kList126},
    {3306, kList127},
    {3600, kList128},
    {3601, kList129},
    {3602, kList122},
    {3606, kList122},
    {3614, kList72},
    {3700, kList130},
    {3701, kList129},
    {4100, kList131},
    {4101, kList132},
    {4103, kList28},
    {4106, kList72},
    {4110, kList133},
    {4114, kList133},
    {4115, kList28},
    {4118, kList25},
    {4131, kList72},
    {4214, kList134},
    {4218, kList72},
    {4300, kList61},
    {4314, kList135},
    {4500, kList61},
    {4502, kList136},
    {4514, kList137},
    {4518, kList28},
    {4600, kList131},
    {4602, kList138},
    {4610, kList139},
    {4611, kList72},
    {4614, kList140},
    {4701, kList99},
    {4713, kList72},
    {4714, kList72},
    {4818, kList141},
    {6100, kList142},
    {6101, kList143},
    {6102, kList144},
    {6103, kList144},
    {6104, kList6},
    {6105, kList145},
    {6106, kList145},
    {6107, kList146},
    {6108, kList147},
    {6109, kList148},
    {6110, kList148},
    {6111, kList149},
    {6112, kList13},
    {6113, kList150},
    {6114, kList151},
    {6115, kList152},
    {6116, kList153},
    {6117, kList152},
    {6118, kList154},
    {6131, kList155},
    {6200, kList156},
    {6206, kList122},
    {6211, kList157},
    {6300, kList158},
    {6301, kList61},
    {6302, kList86},
    {6304, kList35},
    {6305, kList35},
    {6306, kList35},
    {6308, kList35},
    {6310, kList159},
    {6311, kList160},
    {6313, kList28},
    {6318, kList161},
    {6500, kList162},
    {6511, kList163},
    {6513, kList28},
    {6514, kList164},
    {6600, kList165},
    {6601, kList166},
    {6602, kList167},
    {6603, kList167},
    {6604, kList54},
    {6605, kList168},
    {6606, kList169},
    {6607, kList170},
    {6608, kList170},
    {6609, kList171},
    {6610, kList172},
    {6611, kList173},
    {6613, kList159},
    {6614, kList174},
    {6615, kList34},
    {6616, kList175},
    {6617, kList176},
    {6618, kList176},
    {6619, kList176},
    {6631, kList177},
    {6700, kList178},
    {6701, kList72},
    {6706, kList122},
    {6711, kList179},
    {6800, kList180},
    {6811, kList82},
    {6900, kList181},
    {7100, kList182},
    {7101, kList183},
    {7102, kList184},
    {7105, kList185},
    {7110, kList186},
    {7111, kList187},
    {7113, kList28},
    {7116, kList28},
    {7131, kList72},
    {7200, kList188},
    {7211, kList189},
    {7300, kList190},
    {7310, kList25},
    {7311, kList191},
    {7500, kList192},
    {7600, kList193},
    {7602, kList194},
    {7606, kList122},
    {7611, kList72},
    {7700, kList195},
    {7701, kList196},
    {7706, kList122},
    {8100, kList197},
    {8300, kList192},
    {8500, kList192},
    {9100, kList162},
    {9200, kList162},
    {9300, kList162},
    {9500, kList162},
}};

} // namespace

namespace fre {

// Looks the key up by binary search and returns a view of its list, or an empty span for a key
// without one, so a caller that loops over the result needs no special case for it.
std::span<const Recogniser> newLatinList(int16_t key)
{
    // Finds the first entry whose key is not below the wanted one, which need not be a match: 1120
    // lands on 1131 and -2 on -1.
    const auto it = std::lower_bound(kTable.begin(), kTable.end(), key,
                                     [](const Entry& e, int16_t k) { return e.key < k; });
    // The end test must come first, since a key above 9500 leaves no entry to read; the second
    // test turns near hits such as 1120 into the empty list.
    if (it == kTable.end() || it->key != key)
        return {};
    return it->list;
}

// Counts keys, not lists, so keys 1107 and 1108 count as two although they share kList9.
size_t newLatinKeyCount() { return kTable.size(); }

// Counts the different lists behind the keys, 198 for the table as it stands; a list that no key
// uses would not be counted.
size_t newLatinListCount()
{
    // Lists are told apart by the address of their first step, not by content, so two arrays with
    // equal steps would count as two. The linear search for each entry is quadratic at worst,
    // which a table of this size bears.
    std::vector<const Recogniser*> seen;
    for (const Entry& e : kTable)
        if (std::find(seen.begin(), seen.end(), e.list.data()) == seen.end())
            seen.push_back(e.list.data());
    return seen.size();
}

} // namespace fre
