// Accented-letter dispatch: the letter groups of the recognition language
// and the fixed verifier list per shape key. Every character gets its own
// groups, computed here from its language mask and handed along with the
// walk, so characters recognised at once on several threads never see each
// other's groups.
#include "libs/glyphon/latin/accented/Accented.h"
#include "libs/glyphon/latin/accented/AccentedTrace.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <algorithm>
#include <iterator>

namespace fre::accented {
namespace {

// The groups each language bit enables.
struct LanguageGroups {
    // Tested with a bitwise AND against the language mask, so one mask can select several rows at
    // once.
    uint32_t language;
    // Letters of word 1. The bits are the ones the dispatch entries carry in their last field, so
    // a bit changed here must change in each entry that uses it, and the other way round.
    uint32_t group1;
    // Letters of word 2. The same bit value means another letter here than in word 1: 0x80 is the
    // L with stroke in this word and AE in the other.
    uint32_t group2;
};
// Rows add up, since each set bit of the mask ORs its row in. German with French, mask 0x6, gives
// 0x04200410 | 0x02899E85 = 0x06A99E95 and 0x00080000 | 0x00010501 = 0x00090501. A row reads back
// through the entries' bits: Polish 0xE0040000 is Z_acute, E_ogonek, A_ogonek and O_acute, and
// 0x00401282 is Z_dot_above, S_acute, N_acute, L_stroke and C_acute. A letter absent from a row is
// not tried for that language alone, even where its verifier is listed under the shape key.
constexpr LanguageGroups kLanguageGroups[] = {
    {0x2, 0x04200410, 0x00080000},        // German
    {0x4, 0x02899E85, 0x00010501},        // French
    {0x8, 0x05044402, 0x00200100},        // Spanish
    {0x10, 0x01876601, 0},                // Italian
    {0x20, 0x07EBFEB7, 0x00005B8F},       // Swedish
    {0x40, 0x04211010, 0},                // Dutch
    {0x80, 0x047000B0, 0x00020000},       // Finnish
    {0x100, 0x056C5FE7, 0x00048409},      // Danish
    {0x200, 0x051C4C0F, 0x00000001},      // Portuguese
    {0x400, 0x06200004, 0x00002031},      // Turkish
    {0x800, 0x046E1EB7, 0x00000001},      // Norwegian Bokmal
    {0x1000, 0x046E0CB1, 0x00000001},     // Norwegian Nynorsk
    {0x2000, 0xE0040000, 0x00401282},     // Polish
    {0x40000, 0x1D244403, 0},             // Hungarian
    {0x10000000, 0x05244412, 0x0F82C804}, // Czech
};

// The dispatch table: rows of shape keys sharing one list of calls.
constexpr int16_t k0[] = {-2, 2900, 6800, 7000};
// An entry holds the verifier, the name a script knows it by, the group word and the bit in that
// word. Bit 0x40000000 of word 1 stands in the Polish row alone, so without Polish in the mask
// these four keys call nothing.
constexpr Entry c0[] = {{FRE_latin_capital_E_ogonek, "capital_E_ogonek", 1, 0x40000000}};
// Negative keys are matched like the others; -1 and -2 lead to different lists.
constexpr int16_t k1[] = {-1};
// The order of a list is its priority, because the walk stops at the first verifier that returns
// 1. With Hungarian alone this list shrinks to U_acute, U_double_acute and O_double_acute, tried
// in that order.
constexpr Entry c1[] = {{FRE_latin_capital_A_ring_above_acute, "capital_A_ring_above_acute", 1, 0x40},
                            {FRE_latin_small_A_circumflex, "small_A_circumflex", 1, 0x4},
                            {FRE_latin_O_circumflex, "O_circumflex", 1, 0x80000},
                            {FRE_latin_U_grave, "U_grave", 1, 0x800000},
                            {FRE_latin_U_acute, "U_acute", 1, 0x1000000},
                            {FRE_latin_small_D_caron, "small_D_caron", 2, 0x8000000},
                            {FRE_latin_capital_N_caron, "capital_N_caron", 2, 0x2000000},
                            {FRE_latin_capital_T_caron, "capital_T_caron", 2, 0x1000000},
                            {FRE_latin_small_T_caron, "small_T_caron", 2, 0x1000000},
                            {FRE_latin_capital_Y_acute, "capital_Y_acute", 2, 0x8000},
                            {FRE_latin_U_ring_above, "U_ring_above", 2, 0x800000},
                            {FRE_latin_U_double_acute, "U_double_acute", 1, 0x8000000},
                            {FRE_latin_O_double_acute, "O_double_acute", 1, 0x10000000},
                            {FRE_latin_C_cedilla, "C_cedilla", 2, 0x1}};
constexpr int16_t k2[] = {0};
// The longest list, as key 0 says least about the letter, so the language groups do most of the
// narrowing. German alone leaves six calls: small_A_diaeresis, O_diaeresis, U_diaeresis,
// small_E_acute, capital_E_acute and capital_A_diaeresis. Capital and small forms with separate
// verifiers share one bit, 0x400 for both E_acute entries, so a language cannot enable one without
// the other. Plain capital_A_ring_above stands before the form with the acute, so it gets the
// first try.
constexpr Entry c2[] = {{FRE_inverted_question_mark, "FRE_inverted_question_mark", 2, 0x200000},
                            {FRE_latin_capital_I_dot_above, "capital_I_dot_above", 2, 0x20},
                            {FRE_latin_small_A_diaeresis, "small_A_diaeresis", 1, 0x10},
                            {FRE_latin_small_A_ring_above, "small_A_ring_above", 1, 0x20},
                            {FRE_latin_small_A_tilde, "small_A_tilde", 1, 0x8},
                            {FRE_latin_small_A_acute, "small_A_acute", 1, 0x2},
                            {FRE_latin_O_diaeresis, "O_diaeresis", 1, 0x200000},
                            {FRE_latin_O_tilde, "O_tilde", 1, 0x100000},
                            {FRE_latin_U_double_acute, "U_double_acute", 1, 0x8000000},
                            {FRE_latin_U_diaeresis, "U_diaeresis", 1, 0x4000000},
                            {FRE_latin_U_grave, "U_grave", 1, 0x800000},
                            {FRE_latin_small_A_grave, "small_A_grave", 1, 0x1},
                            {FRE_latin_small_A_circumflex, "small_A_circumflex", 1, 0x4},
                            {FRE_latin_small_E_acute, "small_E_acute", 1, 0x400},
                            {FRE_latin_O_acute, "O_acute", 1, 0x40000},
                            {FRE_latin_capital_E_grave, "capital_E_grave", 1, 0x200},
                            {FRE_latin_capital_E_acute, "capital_E_acute", 1, 0x400},
                            {FRE_latin_small_E_grave, "small_E_grave", 1, 0x200},
                            {FRE_latin_capital_E_circumflex, "capital_E_circumflex", 1, 0x800},
                            {FRE_latin_small_E_circumflex, "small_E_circumflex", 1, 0x800},
                            {FRE_latin_capital_E_diaeresis, "capital_E_diaeresis", 1, 0x1000},
                            {FRE_latin_small_E_diaeresis, "small_E_diaeresis", 1, 0x1000},
                            {FRE_latin_capital_A_grave, "capital_A_grave", 1, 0x1},
                            {FRE_latin_capital_A_acute, "capital_A_acute", 1, 0x2},
                            {FRE_latin_capital_A_circumflex, "capital_A_circumflex", 1, 0x4},
                            {FRE_latin_capital_A_diaeresis, "capital_A_diaeresis", 1, 0x10},
                            {FRE_latin_capital_A_tilde, "capital_A_tilde", 1, 0x8},
                            {FRE_latin_capital_A_ring_above, "capital_A_ring_above", 1, 0x20},
                            {FRE_latin_capital_A_ring_above_acute, "capital_A_ring_above_acute", 1, 0x40},
                            {FRE_latin_I_grave, "I_grave", 1, 0x2000},
                            {FRE_latin_capital_T_caron, "capital_T_caron", 2, 0x1000000},
                            {FRE_latin_I_acute, "I_acute", 1, 0x4000},
                            {FRE_latin_I_circumflex, "I_circumflex", 1, 0x8000},
                            {FRE_latin_I_diaeresis, "I_diaeresis", 1, 0x10000},
                            {FRE_latin_U_acute, "U_acute", 1, 0x1000000},
                            {FRE_latin_U_circumflex, "U_circumflex", 1, 0x2000000},
                            {FRE_latin_O_grave, "O_grave", 1, 0x20000},
                            {FRE_latin_O_circumflex, "O_circumflex", 1, 0x80000},
                            {FRE_latin_Z_acute, "Z_acute", 1, 0x80000000},
                            {FRE_latin_Z_dot_above, "Z_dot_above", 2, 0x400000},
                            {FRE_latin_small_N_caron, "small_N_caron", 2, 0x2000000},
                            {FRE_latin_small_D_caron, "small_D_caron", 2, 0x8000000},
                            {FRE_latin_capital_D_caron, "capital_D_caron", 2, 0x8000000},
                            {FRE_latin_capital_E_caron, "capital_E_caron", 2, 0x4000000},
                            {FRE_latin_small_E_caron, "small_E_caron", 2, 0x4000000},
                            {FRE_latin_capital_N_caron, "capital_N_caron", 2, 0x2000000},
                            {FRE_latin_S_acute, "S_acute", 2, 0x1000},
                            {FRE_latin_S_caron, "S_caron", 2, 0x4000},
                            {FRE_latin_small_T_caron, "small_T_caron", 2, 0x1000000},
                            {FRE_latin_capital_Y_diaeresis, "capital_Y_diaeresis", 2, 0x10000},
                            {FRE_latin_small_Y_diaeresis, "small_Y_diaeresis", 2, 0x10000},
                            {FRE_latin_capital_Y_acute, "capital_Y_acute", 2, 0x8000},
                            {FRE_latin_small_Y_acute, "small_Y_acute", 2, 0x8000},
                            {FRE_latin_capital_N_tilde, "capital_N_tilde", 2, 0x100},
                            {FRE_latin_small_N_tilde, "small_N_tilde", 2, 0x100},
                            {FRE_latin_capital_N_acute, "capital_N_acute", 2, 0x200},
                            {FRE_latin_small_N_acute, "small_N_acute", 2, 0x200},
                            {FRE_latin_C_acute, "C_acute", 2, 0x2},
                            {FRE_latin_C_caron, "C_caron", 2, 0x4},
                            {FRE_latin_O_double_acute, "O_double_acute", 1, 0x10000000},
                            {FRE_latin_U_ring_above, "U_ring_above", 2, 0x800000},
                            {FRE_latin_Z_caron, "Z_caron", 2, 0x20000},
                            {FRE_latin_capital_G_breve, "capital_G_breve", 2, 0x10},
                            {FRE_latin_capital_R_caron, "capital_R_caron", 2, 0x800},
                            {FRE_latin_small_R_caron, "small_R_caron", 2, 0x800},
                            {FRE_latin_capital_AE_acute, "capital_AE_acute", 1, 0x100},
                            {FRE_latin_small_AE_acute, "small_AE_acute", 1, 0x100},
                            {FRE_latin_small_G_breve, "small_G_breve", 2, 0x10},
                            {FRE_latin_C_cedilla, "C_cedilla", 2, 0x1},
                            {FRE_latin_S_cedilla, "S_cedilla", 2, 0x2000}};
constexpr int16_t k3[] = {1100};
// The languages part cleanly here: Polish runs both E_ogonek entries and both L_stroke entries,
// Turkish only small_I_dot_above, Czech only small_T_caron.
constexpr Entry c3[] = {{FRE_latin_capital_E_ogonek, "capital_E_ogonek", 1, 0x40000000},
                            {FRE_latin_small_E_ogonek, "small_E_ogonek", 1, 0x40000000},
                            {FRE_latin_small_I_dot_above, "small_I_dot_above", 2, 0x20},
                            {FRE_latin_small_L_stroke, "small_L_stroke", 2, 0x80},
                            {FRE_latin_capital_L_stroke, "capital_L_stroke", 2, 0x80},
                            {FRE_latin_small_T_caron, "small_T_caron", 2, 0x1000000}};
constexpr int16_t k4[] = {1101};
// Hungarian enables both U_double_acute and U_diaeresis, so their order decides between two
// similar marks. Here the double acute is asked first and the diaeresis only after it has
// rejected; key 2101 has them the other way round.
constexpr Entry c4[] = {{FRE_latin_capital_Y_acute, "capital_Y_acute", 2, 0x8000},
                            {FRE_latin_U_double_acute, "U_double_acute", 1, 0x8000000},
                            {FRE_latin_U_diaeresis, "U_diaeresis", 1, 0x4000000},
                            {FRE_latin_small_T_caron, "small_T_caron", 2, 0x1000000}};
constexpr int16_t k5[] = {1102, 1202, 1302, 1502, 1509, 1514, 1516};
// Bit 0x80000 of word 2 is set by German alone, so a mask without German passes through these
// seven keys with no call.
constexpr Entry c5[] = {{FRE_latin_capital_B_sharp, "capital_B_sharp", 2, 0x80000}};
constexpr int16_t k6[] = {1109};
// The currency sign has word 0 and so runs for any language. At the end of the list it is asked
// only after each enabled letter has rejected; under key 1113 it comes first.
constexpr Entry c6[] = {{FRE_latin_capital_B_sharp, "capital_B_sharp", 2, 0x80000},
                            {FRE_latin_O_acute, "O_acute", 1, 0x40000},
                            {FRE_latin_capital_ETH, "capital_ETH", 2, 0x8},
                            {FRE_latin_capital_OE, "capital_OE", 2, 0x400},
                            {FRE_latin_U_double_acute, "U_double_acute", 1, 0x8000000},
                            {FRE_currency_sign, "FRE_currency_sign", 0, 0}};
constexpr int16_t k7[] = {1110};
// Italian and both Norwegian rows enable O_grave as well as O_acute, and the grave goes first
// here. Keys 1309 and 1310 ask the acute first.
constexpr Entry c7[] = {{FRE_latin_O_grave, "O_grave", 1, 0x20000},
                            {FRE_latin_O_acute, "O_acute", 1, 0x40000},
                            {FRE_latin_small_D_caron, "small_D_caron", 2, 0x8000000}};
constexpr int16_t k8[] = {1111, 1613, 1713, 1813, 1814, 1913};
constexpr Entry c8[] = {{FRE_latin_capital_AE, "capital_AE", 1, 0x80}};
constexpr int16_t k9[] = {1112, 1312};
// German alone runs just capital_B_sharp. With German and Danish together, O_stroke is tried
// before it.
constexpr Entry c9[] = {{FRE_latin_O_stroke, "O_stroke", 1, 0x400000},
                            {FRE_latin_capital_B_sharp, "capital_B_sharp", 2, 0x80000}};
constexpr int16_t k10[] = {1113};
constexpr Entry c10[] = {{FRE_currency_sign, "FRE_currency_sign", 0, 0},
                            {FRE_latin_capital_AE, "capital_AE", 1, 0x80},
                            {FRE_latin_I_circumflex, "I_circumflex", 1, 0x8000},
                            {FRE_latin_capital_B_sharp, "capital_B_sharp", 2, 0x80000}};
constexpr int16_t k11[] = {1114};
// Eight entries, yet few run for a single language. Danish leaves O_stroke, small_AE and
// O_circumflex, Czech leaves U_ring_above and small_D_caron, Hungarian only O_double_acute and
// Turkish only S_cedilla.
constexpr Entry c11[] = {{FRE_latin_O_stroke, "O_stroke", 1, 0x400000},
                            {FRE_latin_U_ring_above, "U_ring_above", 2, 0x800000},
                            {FRE_latin_O_double_acute, "O_double_acute", 1, 0x10000000},
                            {FRE_latin_capital_B_sharp, "capital_B_sharp", 2, 0x80000},
                            {FRE_latin_small_D_caron, "small_D_caron", 2, 0x8000000},
                            {FRE_latin_small_AE, "small_AE", 1, 0x80},
                            {FRE_latin_O_circumflex, "O_circumflex", 1, 0x80000},
                            {FRE_latin_S_cedilla, "S_cedilla", 2, 0x2000}};
constexpr int16_t k12[] = {1115};
constexpr Entry c12[] = {{FRE_latin_capital_A_diaeresis, "capital_A_diaeresis", 1, 0x10}};
constexpr int16_t k13[] = {1116};
constexpr Entry c13[] = {{FRE_latin_capital_N_tilde, "capital_N_tilde", 2, 0x100},
                            {FRE_latin_capital_B_sharp, "capital_B_sharp", 2, 0x80000}};
constexpr int16_t k14[] = {1118};
// Danish is the one row with bit 0x40, so it runs all three entries. Swedish runs the plain ring
// and O_stroke.
constexpr Entry c14[] = {{FRE_latin_capital_A_ring_above, "capital_A_ring_above", 1, 0x20},
                            {FRE_latin_capital_A_ring_above_acute, "capital_A_ring_above_acute", 1, 0x40},
                            {FRE_latin_O_stroke, "O_stroke", 1, 0x400000}};
constexpr int16_t k15[] = {1131};
// The double acute comes before the diaeresis under this key, and after it under 2331. Both matter
// to Hungarian, which enables the two letters.
constexpr Entry c15[] = {{FRE_latin_small_D_caron, "small_D_caron", 2, 0x8000000},
                            {FRE_latin_O_double_acute, "O_double_acute", 1, 0x10000000},
                            {FRE_latin_O_diaeresis, "O_diaeresis", 1, 0x200000}};
constexpr int16_t k16[] = {1218};
constexpr Entry c16[] = {{FRE_latin_capital_A_ring_above, "capital_A_ring_above", 1, 0x20},
                            {FRE_latin_capital_A_ring_above_acute, "capital_A_ring_above_acute", 1, 0x40}};
constexpr int16_t k17[] = {1301, 6101};
constexpr Entry c17[] = {{FRE_latin_U_grave, "U_grave", 1, 0x800000}};
constexpr int16_t k18[] = {1309};
constexpr Entry c18[] = {{FRE_latin_capital_B_sharp, "capital_B_sharp", 2, 0x80000},
                            {FRE_latin_capital_ETH, "capital_ETH", 2, 0x8},
                            {FRE_latin_thorn, "thorn", 2, 0x40000},
                            {FRE_latin_O_acute, "O_acute", 1, 0x40000},
                            {FRE_latin_O_grave, "O_grave", 1, 0x20000}};
constexpr int16_t k19[] = {1310};
// Thorn needs bit 0x40000 of word 2, which Danish alone sets. Danish has O_acute but not O_grave,
// so it makes two calls here.
constexpr Entry c19[] = {{FRE_latin_thorn, "thorn", 2, 0x40000},
                            {FRE_latin_O_acute, "O_acute", 1, 0x40000},
                            {FRE_latin_O_grave, "O_grave", 1, 0x20000}};
constexpr int16_t k20[] = {1311, 1609, 1709};
constexpr Entry c20[] = {{FRE_latin_thorn, "thorn", 2, 0x40000}};
constexpr int16_t k21[] = {1314};
constexpr Entry c21[] = {{FRE_latin_capital_B_sharp, "capital_B_sharp", 2, 0x80000},
                            {FRE_latin_O_stroke, "O_stroke", 1, 0x400000},
                            {FRE_latin_U_ring_above, "U_ring_above", 2, 0x800000},
                            {FRE_latin_small_AE, "small_AE", 1, 0x80}};
constexpr int16_t k22[] = {1600};
// The pound sign is the only entry that needs no group, so it is the one call left when the mask
// matches no language. German runs the pound sign and then capital_B_sharp, while Danish runs
// C_cedilla, the pound sign, I_acute and thorn.
constexpr Entry c22[] = {{FRE_latin_capital_E_ogonek, "capital_E_ogonek", 1, 0x40000000},
                            {FRE_latin_small_E_ogonek, "small_E_ogonek", 1, 0x40000000},
                            {FRE_latin_C_cedilla, "C_cedilla", 2, 0x1},
                            {FRE_latin_small_D_caron, "small_D_caron", 2, 0x8000000},
                            {FRE_latin_small_T_caron, "small_T_caron", 2, 0x1000000},
                            {FRE_latin_U_double_acute, "U_double_acute", 1, 0x8000000},
                            {FRE_pound_sign, "FRE_pound_sign", 0, 0},
                            {FRE_latin_I_acute, "I_acute", 1, 0x4000},
                            {FRE_latin_capital_L_stroke, "capital_L_stroke", 2, 0x80},
                            {FRE_latin_small_L_stroke, "small_L_stroke", 2, 0x80},
                            {FRE_latin_U_grave, "U_grave", 1, 0x800000},
                            {FRE_latin_thorn, "thorn", 2, 0x40000},
                            {FRE_latin_capital_B_sharp, "capital_B_sharp", 2, 0x80000}};
constexpr int16_t k23[] = {1601};
constexpr Entry c23[] = {{FRE_latin_small_T_caron, "small_T_caron", 2, 0x1000000}};
constexpr int16_t k24[] = {1610};
// Turkish leaves O_diaeresis and S_cedilla. Danish leaves O_circumflex, O_diaeresis and thorn.
constexpr Entry c24[] = {{FRE_latin_O_circumflex, "O_circumflex", 1, 0x80000},
                            {FRE_latin_small_D_caron, "small_D_caron", 2, 0x8000000},
                            {FRE_latin_capital_E_ogonek, "capital_E_ogonek", 1, 0x40000000},
                            {FRE_latin_O_diaeresis, "O_diaeresis", 1, 0x200000},
                            {FRE_latin_S_cedilla, "S_cedilla", 2, 0x2000},
                            {FRE_latin_thorn, "thorn", 2, 0x40000}};
constexpr int16_t k25[] = {1611};
constexpr Entry c25[] = {{FRE_latin_small_E_ogonek, "small_E_ogonek", 1, 0x40000000},
                            {FRE_latin_U_ring_above, "U_ring_above", 2, 0x800000},
                            {FRE_latin_capital_B_sharp, "capital_B_sharp", 2, 0x80000},
                            {FRE_latin_thorn, "thorn", 2, 0x40000}};
constexpr int16_t k26[] = {1614};
// French enables both ligatures, so small_OE is asked before small_AE. Danish asks O_stroke ahead
// of the two, and Turkish goes straight to small_G_breve.
constexpr Entry c26[] = {{FRE_latin_O_stroke, "O_stroke", 1, 0x400000},
                            {FRE_latin_small_OE, "small_OE", 2, 0x400},
                            {FRE_latin_small_AE, "small_AE", 1, 0x80},
                            {FRE_latin_small_G_breve, "small_G_breve", 2, 0x10}};
constexpr int16_t k27[] = {1616, 1809, 1909, 2115, 2616, 2709, 2715, 2731, 2909, 2911, 2913};
constexpr Entry c27[] = {{FRE_latin_capital_OE, "capital_OE", 2, 0x400}};
constexpr int16_t k28[] = {1617, 1618, 2618};
// French and Danish enable both entries, and an accepted small_OE keeps small_AE from being asked.
constexpr Entry c28[] = {{FRE_latin_small_OE, "small_OE", 2, 0x400},
                            {FRE_latin_small_AE, "small_AE", 1, 0x80}};
constexpr int16_t k29[] = {1631};
constexpr Entry c29[] = {{FRE_latin_small_E_diaeresis, "small_E_diaeresis", 1, 0x1000}};
constexpr int16_t k30[] = {1700};
// The capital G breve needs bit 0x10 of word 2, which only the Turkish row sets. Turkish alone
// lacks the bits of E_ogonek, L_stroke, C_acute and C_caron, so its calls are C_cedilla, the pound
// sign and then capital_G_breve, which checks two right bays under this key. Its own switch names
// the keys 0, 1700, 1800, 2700 and 2800, the same five that list it in this table. A key added on
// one side alone brings no match, since its default branch returns 0.
constexpr Entry c30[] = {{FRE_latin_C_cedilla, "C_cedilla", 2, 0x1},
                            {FRE_latin_capital_E_ogonek, "capital_E_ogonek", 1, 0x40000000},
                            {FRE_pound_sign, "FRE_pound_sign", 0, 0},
                            {FRE_latin_capital_L_stroke, "capital_L_stroke", 2, 0x80},
                            {FRE_latin_C_acute, "C_acute", 2, 0x2},
                            {FRE_latin_C_caron, "C_caron", 2, 0x4},
                            {FRE_latin_capital_G_breve, "capital_G_breve", 2, 0x10}};
constexpr int16_t k31[] = {1701};
constexpr Entry c31[] = {{FRE_latin_small_T_caron, "small_T_caron", 2, 0x1000000},
                            {FRE_latin_capital_E_diaeresis, "capital_E_diaeresis", 1, 0x1000}};
constexpr int16_t k32[] = {1702, 6105};
constexpr Entry c32[] = {{FRE_latin_capital_N_tilde, "capital_N_tilde", 2, 0x100}};
constexpr int16_t k33[] = {1710};
constexpr Entry c33[] = {{FRE_pound_sign, "FRE_pound_sign", 0, 0},
                            {FRE_latin_thorn, "thorn", 2, 0x40000}};
constexpr int16_t k34[] = {1711};
// French and Polish share no entry here: French runs small_E_circumflex and Polish small_E_ogonek.
constexpr Entry c34[] = {{FRE_latin_small_E_circumflex, "small_E_circumflex", 1, 0x800},
                            {FRE_latin_small_E_ogonek, "small_E_ogonek", 1, 0x40000000},
                            {FRE_latin_thorn, "thorn", 2, 0x40000}};
constexpr int16_t k35[] = {1714, 6714};
constexpr Entry c35[] = {{FRE_latin_small_G_breve, "small_G_breve", 2, 0x10}};
constexpr int16_t k36[] = {1800};
// Here the pound sign is asked before C_cedilla, the reverse of key 1700. Turkish alone ends with
// capital_G_breve, which looks for three right bays under this key.
constexpr Entry c36[] = {{FRE_pound_sign, "FRE_pound_sign", 0, 0},
                            {FRE_latin_C_cedilla, "C_cedilla", 2, 0x1},
                            {FRE_latin_C_acute, "C_acute", 2, 0x2},
                            {FRE_latin_C_caron, "C_caron", 2, 0x4},
                            {FRE_latin_capital_E_ogonek, "capital_E_ogonek", 1, 0x40000000},
                            {FRE_latin_capital_G_breve, "capital_G_breve", 2, 0x10}};
constexpr int16_t k37[] = {1801, 1901};
constexpr Entry c37[] = {{FRE_latin_capital_E_diaeresis, "capital_E_diaeresis", 1, 0x1000}};
constexpr int16_t k38[] = {1811, 2811};
// No single language enables both entries: the ogonek belongs to Polish, the ligature to French
// and Danish. The order counts only for a mask that joins them.
constexpr Entry c38[] = {{FRE_latin_small_E_ogonek, "small_E_ogonek", 1, 0x40000000},
                            {FRE_latin_capital_OE, "capital_OE", 2, 0x400}};
constexpr int16_t k39[] = {1900};
// French tries the acute and then the diaeresis; Polish tries only the ogonek.
constexpr Entry c39[] = {{FRE_latin_capital_E_acute, "capital_E_acute", 1, 0x400},
                            {FRE_latin_capital_E_ogonek, "capital_E_ogonek", 1, 0x40000000},
                            {FRE_latin_capital_E_diaeresis, "capital_E_diaeresis", 1, 0x1000}};
constexpr int16_t k40[] = {1911};
// French and Danish enable both entries, so the circumflex has the first say over the ligature.
constexpr Entry c40[] = {{FRE_latin_capital_E_circumflex, "capital_E_circumflex", 1, 0x800},
                            {FRE_latin_capital_OE, "capital_OE", 2, 0x400}};
constexpr int16_t k41[] = {2000};
constexpr Entry c41[] = {{FRE_latin_capital_E_acute, "capital_E_acute", 1, 0x400},
                            {FRE_latin_capital_E_ogonek, "capital_E_ogonek", 1, 0x40000000}};
constexpr int16_t k42[] = {2100};
constexpr Entry c42[] = {{FRE_latin_small_L_stroke, "small_L_stroke", 2, 0x80}};
constexpr int16_t k43[] = {2101};
// Hungarian meets the diaeresis first here and the double acute second, the opposite of key 1101.
constexpr Entry c43[] = {{FRE_latin_U_diaeresis, "U_diaeresis", 1, 0x4000000},
                            {FRE_latin_U_double_acute, "U_double_acute", 1, 0x8000000}};
constexpr int16_t k44[] = {2109};
constexpr Entry c44[] = {{FRE_latin_capital_OE, "capital_OE", 2, 0x400},
                            {FRE_latin_U_double_acute, "U_double_acute", 1, 0x8000000}};
constexpr int16_t k45[] = {2110, 7114, 7314};
constexpr Entry c45[] = {{FRE_latin_small_A_ring_above, "small_A_ring_above", 1, 0x20}};
constexpr int16_t k46[] = {2111, 7111, 7510, 7610, 7611, 7710, 7711, 8110, 8111};
// Nine keys lead to one letter, enabled by Polish alone. Adding a second letter to this list would
// affect them all, so a letter meant for one key needs its own row.
constexpr Entry c46[] = {{FRE_latin_small_A_ogonek, "small_A_ogonek", 1, 0x20000000}};
constexpr int16_t k47[] = {2112, 2312, 6112, 6312, 6612};
constexpr Entry c47[] = {{FRE_latin_O_stroke, "O_stroke", 1, 0x400000}};
constexpr int16_t k48[] = {2114};
// Each of the four letters belongs to other languages: Polish, the Nordic rows, Czech and
// Hungarian. One language alone therefore makes at most one call.
constexpr Entry c48[] = {{FRE_latin_small_A_ogonek, "small_A_ogonek", 1, 0x20000000},
                            {FRE_latin_O_stroke, "O_stroke", 1, 0x400000},
                            {FRE_latin_U_ring_above, "U_ring_above", 2, 0x800000},
                            {FRE_latin_O_double_acute, "O_double_acute", 1, 0x10000000}};
constexpr int16_t k49[] = {2131};
constexpr Entry c49[] = {{FRE_latin_O_double_acute, "O_double_acute", 1, 0x10000000}};
constexpr int16_t k50[] = {2309};
// Both Norwegian rows run O_grave, O_diaeresis and O_acute in this order. Danish skips the grave
// and ends with capital_ETH.
constexpr Entry c50[] = {{FRE_latin_O_grave, "O_grave", 1, 0x20000},
                            {FRE_latin_O_diaeresis, "O_diaeresis", 1, 0x200000},
                            {FRE_latin_O_acute, "O_acute", 1, 0x40000},
                            {FRE_latin_capital_ETH, "capital_ETH", 2, 0x8}};
constexpr int16_t k51[] = {2310};
// Swedish runs O_grave, O_diaeresis and small_Eth. Portuguese has only the tilde here.
constexpr Entry c51[] = {{FRE_latin_O_grave, "O_grave", 1, 0x20000},
                            {FRE_latin_O_tilde, "O_tilde", 1, 0x100000},
                            {FRE_latin_O_diaeresis, "O_diaeresis", 1, 0x200000},
                            {FRE_latin_small_Eth, "small_Eth", 2, 0x8}};
constexpr int16_t k52[] = {2314};
constexpr Entry c52[] = {{FRE_latin_O_stroke, "O_stroke", 1, 0x400000},
                            {FRE_latin_O_circumflex, "O_circumflex", 1, 0x80000},
                            {FRE_latin_U_ring_above, "U_ring_above", 2, 0x800000}};
constexpr int16_t k53[] = {2317, 2328, 4618, 6318, 6617, 6618, 6631};
constexpr Entry c53[] = {{FRE_latin_small_AE, "small_AE", 1, 0x80}};
constexpr int16_t k54[] = {2331};
constexpr Entry c54[] = {{FRE_latin_O_diaeresis, "O_diaeresis", 1, 0x200000},
                            {FRE_latin_O_double_acute, "O_double_acute", 1, 0x10000000}};
constexpr int16_t k55[] = {2600};
constexpr Entry c55[] = {{FRE_latin_C_cedilla, "C_cedilla", 2, 0x1},
                            {FRE_latin_capital_E_ogonek, "capital_E_ogonek", 1, 0x40000000},
                            {FRE_latin_capital_L_stroke, "capital_L_stroke", 2, 0x80},
                            {FRE_latin_U_double_acute, "U_double_acute", 1, 0x8000000},
                            {FRE_latin_capital_L_stroke, "capital_L_stroke", 2, 0x80},
                            {FRE_latin_small_L_stroke, "small_L_stroke", 2, 0x80},
                            {FRE_cent_sign, "FRE_cent_sign", 0, 0}};
constexpr int16_t k56[] = {2609};
constexpr Entry c56[] = {{FRE_latin_capital_OE, "capital_OE", 2, 0x400}};
constexpr int16_t k57[] = {2610};
// German tries only O_diaeresis and Portuguese only small_A_tilde.
constexpr Entry c57[] = {{FRE_latin_O_diaeresis, "O_diaeresis", 1, 0x200000},
                            {FRE_latin_small_A_tilde, "small_A_tilde", 1, 0x8}};
constexpr int16_t k58[] = {2611};
constexpr Entry c58[] = {{FRE_latin_small_E_ogonek, "small_E_ogonek", 1, 0x40000000},
                            {FRE_latin_small_E_diaeresis, "small_E_diaeresis", 1, 0x1000},
                            {FRE_latin_U_ring_above, "U_ring_above", 2, 0x800000}};
constexpr int16_t k59[] = {2614};
// French enables all three, so the accented E is tried before either ligature.
constexpr Entry c59[] = {{FRE_latin_small_E_circumflex, "small_E_circumflex", 1, 0x800},
                            {FRE_latin_small_OE, "small_OE", 2, 0x400},
                            {FRE_latin_small_AE, "small_AE", 1, 0x80}};
constexpr int16_t k60[] = {2617};
constexpr Entry c60[] = {{FRE_latin_small_OE, "small_OE", 2, 0x400}};
constexpr int16_t k61[] = {2631};
// Dutch and Swedish enable both diaeresis letters, so the A is tried before the E.
constexpr Entry c61[] = {{FRE_latin_small_A_diaeresis, "small_A_diaeresis", 1, 0x10},
                            {FRE_latin_small_E_diaeresis, "small_E_diaeresis", 1, 0x1000}};
constexpr int16_t k62[] = {2700};
// Turkish makes four calls: C_cedilla, the pound sign, the cent sign and capital_G_breve. The two
// signs run whatever the language.
constexpr Entry c62[] = {{FRE_latin_C_cedilla, "C_cedilla", 2, 0x1},
                            {FRE_pound_sign, "FRE_pound_sign", 0, 0},
                            {FRE_cent_sign, "FRE_cent_sign", 0, 0},
                            {FRE_latin_C_caron, "C_caron", 2, 0x4},
                            {FRE_latin_capital_L_stroke, "capital_L_stroke", 2, 0x80},
                            {FRE_latin_C_acute, "C_acute", 2, 0x2},
                            {FRE_latin_capital_G_breve, "capital_G_breve", 2, 0x10}};
constexpr int16_t k63[] = {2710};
constexpr Entry c63[] = {{FRE_latin_small_A_circumflex, "small_A_circumflex", 1, 0x4},
                            {FRE_latin_small_A_diaeresis, "small_A_diaeresis", 1, 0x10}};
constexpr int16_t k64[] = {2711};
// The cent sign is unconditional and first, so it can win before any letter is tried. Under key
// 6611 it stands last.
constexpr Entry c64[] = {{FRE_cent_sign, "FRE_cent_sign", 0, 0},
                            {FRE_latin_small_E_ogonek, "small_E_ogonek", 1, 0x40000000},
                            {FRE_latin_capital_OE, "capital_OE", 2, 0x400}};
constexpr int16_t k65[] = {2800};
// Turkish alone enables just capital_G_breve in this list. It reaches the breve verifier with no
// other verifier called before it.
constexpr Entry c65[] = {{FRE_latin_C_caron, "C_caron", 2, 0x4},
                            {FRE_latin_C_acute, "C_acute", 2, 0x2},
                            {FRE_latin_capital_E_ogonek, "capital_E_ogonek", 1, 0x40000000},
                            {FRE_latin_capital_G_breve, "capital_G_breve", 2, 0x10}};
constexpr int16_t k66[] = {4611};
constexpr Entry c66[] = {{FRE_latin_U_ring_above, "U_ring_above", 2, 0x800000}};
constexpr int16_t k67[] = {6100};
constexpr Entry c67[] = {{FRE_latin_capital_A_ogonek, "capital_A_ogonek", 1, 0x20000000},
                            {FRE_latin_capital_E_ogonek, "capital_E_ogonek", 1, 0x40000000},
                            {FRE_latin_U_grave, "U_grave", 1, 0x800000},
                            {FRE_latin_I_circumflex, "I_circumflex", 1, 0x8000},
                            {FRE_latin_I_grave, "I_grave", 1, 0x2000},
                            {FRE_latin_U_grave, "U_grave", 1, 0x800000},
                            {FRE_latin_small_L_stroke, "small_L_stroke", 2, 0x80}};
constexpr int16_t k68[] = {6110};
// Finnish runs O_diaeresis and then O_tilde, Swedish runs O_diaeresis and then small_Eth.
constexpr Entry c68[] = {{FRE_latin_small_A_ogonek, "small_A_ogonek", 1, 0x20000000},
                            {FRE_latin_O_diaeresis, "O_diaeresis", 1, 0x200000},
                            {FRE_latin_O_tilde, "O_tilde", 1, 0x100000},
                            {FRE_latin_small_D_caron, "small_D_caron", 2, 0x8000000},
                            {FRE_latin_small_Eth, "small_Eth", 2, 0x8}};
constexpr int16_t k69[] = {6111};
// Capital and small A with ogonek share bit 0x20000000, so Polish runs both, the capital first.
constexpr Entry c69[] = {{FRE_latin_capital_A_ogonek, "capital_A_ogonek", 1, 0x20000000},
                            {FRE_latin_small_A_ogonek, "small_A_ogonek", 1, 0x20000000},
                            {FRE_latin_U_ring_above, "U_ring_above", 2, 0x800000}};
constexpr int16_t k70[] = {6114};
constexpr Entry c70[] = {{FRE_latin_small_A_ogonek, "small_A_ogonek", 1, 0x20000000},
                            {FRE_latin_small_AE, "small_AE", 1, 0x80},
                            {FRE_latin_small_A_ring_above, "small_A_ring_above", 1, 0x20}};
constexpr int16_t k71[] = {6131};
constexpr Entry c71[] = {{FRE_latin_small_A_diaeresis, "small_A_diaeresis", 1, 0x10},
                            {FRE_latin_small_A_ogonek, "small_A_ogonek", 1, 0x20000000}};
constexpr int16_t k72[] = {6309};
constexpr Entry c72[] = {{FRE_latin_O_grave, "O_grave", 1, 0x20000}};
constexpr int16_t k73[] = {6310};
constexpr Entry c73[] = {{FRE_latin_O_diaeresis, "O_diaeresis", 1, 0x200000},
                            {FRE_latin_small_Eth, "small_Eth", 2, 0x8}};
constexpr int16_t k74[] = {6311};
constexpr Entry c74[] = {{FRE_latin_capital_A_ogonek, "capital_A_ogonek", 1, 0x20000000},
                            {FRE_latin_U_ring_above, "U_ring_above", 2, 0x800000}};
constexpr int16_t k75[] = {6314};
// Swedish runs O_stroke, the ring and small_AE. Finnish, Danish and both Norwegian rows make the
// same three calls.
constexpr Entry c75[] = {{FRE_latin_O_stroke, "O_stroke", 1, 0x400000},
                            {FRE_latin_small_A_ring_above, "small_A_ring_above", 1, 0x20},
                            {FRE_latin_small_AE, "small_AE", 1, 0x80},
                            {FRE_latin_U_ring_above, "U_ring_above", 2, 0x800000}};
constexpr int16_t k76[] = {6600};
// The language decides nearly everything here. Polish runs capital_E_ogonek, Z_acute, Z_dot_above,
// S_acute and both L_stroke entries; Turkish runs C_cedilla and S_cedilla; Czech runs S_caron and
// both T_caron entries; German runs only capital_B_sharp.
constexpr Entry c76[] = {{FRE_latin_capital_B_sharp, "capital_B_sharp", 2, 0x80000},
                            {FRE_latin_C_cedilla, "C_cedilla", 2, 0x1},
                            {FRE_latin_capital_E_ogonek, "capital_E_ogonek", 1, 0x40000000},
                            {FRE_latin_Z_acute, "Z_acute", 1, 0x80000000},
                            {FRE_latin_Z_dot_above, "Z_dot_above", 2, 0x400000},
                            {FRE_latin_S_cedilla, "S_cedilla", 2, 0x2000},
                            {FRE_latin_S_acute, "S_acute", 2, 0x1000},
                            {FRE_latin_S_caron, "S_caron", 2, 0x4000},
                            {FRE_latin_capital_T_caron, "capital_T_caron", 2, 0x1000000},
                            {FRE_latin_small_T_caron, "small_T_caron", 2, 0x1000000},
                            {FRE_latin_capital_L_stroke, "capital_L_stroke", 2, 0x80},
                            {FRE_latin_small_L_stroke, "small_L_stroke", 2, 0x80}};
constexpr int16_t k77[] = {6601};
constexpr Entry c77[] = {{FRE_latin_capital_L_stroke, "capital_L_stroke", 2, 0x80},
                            {FRE_latin_U_grave, "U_grave", 1, 0x800000},
                            {FRE_latin_small_T_caron, "small_T_caron", 2, 0x1000000}};
constexpr int16_t k78[] = {6610};
constexpr Entry c78[] = {{FRE_latin_small_A_diaeresis, "small_A_diaeresis", 1, 0x10},
                            {FRE_latin_small_D_caron, "small_D_caron", 2, 0x8000000}};
constexpr int16_t k79[] = {6611};
// Polish runs the first three entries and then the cent sign, which needs no group and so closes
// the list for any language.
constexpr Entry c79[] = {{FRE_latin_capital_A_ogonek, "capital_A_ogonek", 1, 0x20000000},
                            {FRE_latin_small_A_ogonek, "small_A_ogonek", 1, 0x20000000},
                            {FRE_latin_small_E_ogonek, "small_E_ogonek", 1, 0x40000000},
                            {FRE_latin_small_E_circumflex, "small_E_circumflex", 1, 0x800},
                            {FRE_latin_U_ring_above, "U_ring_above", 2, 0x800000},
                            {FRE_cent_sign, "FRE_cent_sign", 0, 0}};
constexpr int16_t k80[] = {6614};
constexpr Entry c80[] = {{FRE_latin_small_AE, "small_AE", 1, 0x80},
                            {FRE_latin_O_stroke, "O_stroke", 1, 0x400000},
                            {FRE_latin_U_ring_above, "U_ring_above", 2, 0x800000}};
constexpr int16_t k81[] = {6700};
// Turkish keeps C_cedilla and S_cedilla. Polish keeps capital_E_ogonek, S_acute and both L_stroke
// entries.
constexpr Entry c81[] = {{FRE_latin_C_cedilla, "C_cedilla", 2, 0x1},
                            {FRE_latin_capital_E_ogonek, "capital_E_ogonek", 1, 0x40000000},
                            {FRE_latin_S_cedilla, "S_cedilla", 2, 0x2000},
                            {FRE_latin_S_acute, "S_acute", 2, 0x1000},
                            {FRE_latin_S_caron, "S_caron", 2, 0x4000},
                            {FRE_latin_capital_L_stroke, "capital_L_stroke", 2, 0x80},
                            {FRE_latin_small_L_stroke, "small_L_stroke", 2, 0x80}};
constexpr int16_t k82[] = {6711};
constexpr Entry c82[] = {{FRE_latin_capital_A_ogonek, "capital_A_ogonek", 1, 0x20000000},
                            {FRE_latin_small_A_ogonek, "small_A_ogonek", 1, 0x20000000},
                            {FRE_latin_small_E_ogonek, "small_E_ogonek", 1, 0x40000000}};
constexpr int16_t k83[] = {6811};
constexpr Entry c83[] = {{FRE_latin_small_E_ogonek, "small_E_ogonek", 1, 0x40000000}};
constexpr int16_t k84[] = {6900};
constexpr Entry c84[] = {{FRE_latin_capital_E_grave, "capital_E_grave", 1, 0x200},
                            {FRE_latin_capital_E_ogonek, "capital_E_ogonek", 1, 0x40000000}};
constexpr int16_t k85[] = {7110};
// Swedish runs the circumflex, the diaeresis and then small_Eth; Polish runs only the ogonek.
constexpr Entry c85[] = {{FRE_latin_small_A_circumflex, "small_A_circumflex", 1, 0x4},
                            {FRE_latin_small_A_diaeresis, "small_A_diaeresis", 1, 0x10},
                            {FRE_latin_small_A_ogonek, "small_A_ogonek", 1, 0x20000000},
                            {FRE_latin_small_Eth, "small_Eth", 2, 0x8}};
constexpr int16_t k86[] = {7310};
constexpr Entry c86[] = {{FRE_latin_small_Eth, "small_Eth", 2, 0x8}};
constexpr int16_t k87[] = {7600, 8600};
constexpr Entry c87[] = {{FRE_latin_S_cedilla, "S_cedilla", 2, 0x2000}};
constexpr int16_t k88[] = {7700};
// Only Czech sets this bit, so other languages pass through key 7700 with no call.
constexpr Entry c88[] = {{FRE_latin_capital_E_caron, "capital_E_caron", 2, 0x4000000}};
// Ties each key list to the call list of the same number; a pair left out of this array is not
// found by the lookup. No key stands in two rows. Keep it so, because the lookup takes the first
// row that has the key and a second one would be ignored.
constexpr Row kRows[] = {
    {k0, c0},
    {k1, c1},
    {k2, c2},
    {k3, c3},
    {k4, c4},
    {k5, c5},
    {k6, c6},
    {k7, c7},
    {k8, c8},
    {k9, c9},
    {k10, c10},
    {k11, c11},
    {k12, c12},
    {k13, c13},
    {k14, c14},
    {k15, c15},
    {k16, c16},
    {k17, c17},
    {k18, c18},
    {k19, c19},
    {k20, c20},
    {k21, c21},
    {k22, c22},
    {k23, c23},
    {k24, c24},
    {k25, c25},
    {k26, c26},
    {k27, c27},
    {k28, c28},
    {k29, c29},
    {k30, c30},
    {k31, c31},
    {k32, c32},
    {k33, c33},
    {k34, c34},
    {k35, c35},
    {k36, c36},
    {k37, c37},
    {k38, c38},
    {k39, c39},
    {k40, c40},
    {k41, c41},
    {k42, c42},
    {k43, c43},
    {k44, c44},
    {k45, c45},
    {k46, c46},
    {k47, c47},
    {k48, c48},
    {k49, c49},
    {k50, c50},
    {k51, c51},
    {k52, c52},
    {k53, c53},
    {k54, c54},
    {k55, c55},
    {k56, c56},
    {k57, c57},
    {k58, c58},
    {k59, c59},
    {k60, c60},
    {k61, c61},
    {k62, c62},
    {k63, c63},
    {k64, c64},
    {k65, c65},
    {k66, c66},
    {k67, c67},
    {k68, c68},
    {k69, c69},
    {k70, c70},
    {k71, c71},
    {k72, c72},
    {k73, c73},
    {k74, c74},
    {k75, c75},
    {k76, c76},
    {k77, c77},
    {k78, c78},
    {k79, c79},
    {k80, c80},
    {k81, c81},
    {k82, c82},
    {k83, c83},
    {k84, c84},
    {k85, c85},
    {k86, c86},
    {k87, c87},
    {k88, c88}};

// First rows of the waist scan below the accent.
int waistFirstRow(const FRE_CHAR_STATE* s)
{
    // Slot 0 holds the number of blank bands, and the slots after it hold their rows.
    const int16_t* bands = s->blank_bands;
    // One band: the scan starts from slot 2. For bands {1, 9, 11} it starts at row 11, so the mark
    // above the band stays out of the scan.
    if (bands[0] == 1)
        return bands[2];
    // Two bands: the start comes from the second one. For {2, 4, 6, 12, 14} slot 4 gives row 14.
    if (bands[0] == 2)
        return bands[4];
    // No band, or three and more: nothing is skipped except row 0.
    return 1;
}

// The script in force on this thread, or null in normal running. Being thread-local, a script set
// on one thread leaves recognition on the others untouched. The pointer does not own the script.
thread_local RecogniserScript* t_script = nullptr;
// Read only while a script is set: true means record the call and still run the real verifier.
thread_local bool t_callThrough = false;

// The single door through which the walk reaches a verifier, and so the place where a script can
// record or replace it.
int callEntry(const Entry& e, FRE_CHAR_STATE* s)
{
    // Normal running: the verifier's own return value goes straight back to the walk.
    if (!t_script)
        return e.verify(s);
    // Recorded before the verifier or the answer is looked at, so calls that end in a rejection
    // are in the list too, in the order made.
    t_script->calls.emplace_back(e.name);
    // The real verifier runs after the recording, so result and flags are its own and the script's
    // answers are not read.
    if (t_callThrough)
        return e.verify(s);
    // The text must equal the entry's name exactly. Signs carry the prefix, as in FRE_pound_sign,
    // and letters do not, as in capital_G_breve.
    const auto it = t_script->answers.find(std::string(e.name));
    // A verifier with no answer counts as a rejection, so the walk goes on and a script needs to
    // list only the calls that matter to it.
    if (it == t_script->answers.end())
        return 0;
    // A zero code writes no result. This test does not look at the answer's value, so an answer
    // that rejects but has a code still writes it and the walk continues.
    if (it->second.code)
        FRE_write_result(s, it->second.code, 0, 0, 1);
    // Flags are added to those already set, not put in their place. The OR is computed as int,
    // hence the cast back to 16 bits.
    s->verifier_flags = static_cast<uint16_t>(s->verifier_flags | it->second.flags);
    // Only the value 1 ends the walk; the caller treats any other value as a rejection.
    return it->second.value;
}

} // namespace

// The span refers to a constant array with static storage, so it stays valid after the call and
// callers must not try to free it.
std::span<const Row> dispatchRows() { return kRows; }

// Returns the calls for one shape key in the order they are to be tried, with no regard to
// language; the walk filters by group itself.
std::span<const Entry> dispatchList(int16_t key)
{
    // A plain linear search through the rows and their keys. For 2800 it passes the earlier rows,
    // stops at the one with that single key and returns its four calls.
    for (const Row& r : kRows)
        if (std::find(r.keys.begin(), r.keys.end(), key) != r.keys.end())
            return r.calls;
    // An unknown key gives an empty list, not an error. The walk over it makes no call and reports
    // no match.
    return {};
}

// Decides from the entry and this character's groups alone, with no shared state, so it can be
// called from several threads at once.
bool enabled(const Entry& e, const FRE_LETTER_GROUPS& g)
{
    // The word picks which of the two group masks the bit is looked up in.
    switch (e.word) {
    case 0:
        // Word 0 marks the currency, pound and cent signs. Their bit is 0 and is not read, which
        // keeps them enabled even when the mask matches no language.
        return true;
    case 1:
        // Compared with zero, not returned as a number, so that the top bit 0x80000000 of Z_acute
        // counts like the rest.
        return (g.CK_Group_1 & e.bit) != 0;
    default:
        // Every word other than 0 and 1 lands here, so an entry for the second group is written
        // with 2. Turkish group 2 is 0x2031: & 0x10 is set and capital_G_breve runs, & 0x4 is zero
        // and C_caron does not.
        return (g.CK_Group_2 & e.bit) != 0;
    }
}

// Puts a script in force on the current thread for the life of the object. The old pair is saved
// in the initialiser list, before the body overwrites it, which lets scopes nest.
DispatchScriptScope::DispatchScriptScope(RecogniserScript& script, bool callThrough)
    : previous_(t_script), previousCallThrough_(t_callThrough)
{
    // Only the address is kept, so the script must outlive the scope.
    t_script = &script;
    t_callThrough = callThrough;
}
// Brings back what was in force before, which is null for the outermost scope. Scopes must end in
// the reverse order of their start and on the thread that opened them, because the variables
// belong to that thread.
DispatchScriptScope::~DispatchScriptScope()
{
    // Script and mode are restored together; an outer scope would otherwise go on with the inner
    // one's mode.
    t_script = previous_;
    t_callThrough = previousCallThrough_;
}

} // namespace fre::accented

extern "C" {

// Turns a language mask into the two group words that decide which letters are tried. It touches
// nothing but the struct it is given.
int FRE_set_charset(uint32_t lang_mask, FRE_LETTER_GROUPS* groups)
{
    // A null target is not an error here: there is nothing to fill and the return value is still
    // 1.
    if (!groups)
        return 1;
    // Cleared before the ORs below, so a struct used again does not keep letters from the previous
    // mask.
    groups->CK_Group_1 = groups->CK_Group_2 = 0;
    // Goes through the whole table without stopping, as several bits of the mask may be set. Bits
    // with no row are ignored, and a mask without any known language leaves both words 0.
    for (const auto& l : fre::accented::kLanguageGroups)
        if (lang_mask & l.language) {
            // OR and not addition, because languages share letters. German and Dutch both have
            // 0x04000000, and the bit must simply stay set.
            groups->CK_Group_1 |= l.group1;
            groups->CK_Group_2 |= l.group2;
        }
    // The return value is 1 on each path, so it does not tell whether a language was found; look
    // at the groups for that.
    return 1;
}

// Prepares one character for the walk: first the waist scan, then the letter groups. The state is
// read without a null check, so the caller must have made sure of it, as FRE_latin_other_language
// does.
int FRE_foreign_init(FRE_CHAR_STATE* s, FRE_LETTER_GROUPS* groups)
{
    using namespace fre::accented;
    // Puts this step at the head of a script's record, so that the record shows it before the
    // verifiers. A script does not replace the step: the two calls below still run.
    if (t_script)
        t_script->calls.emplace_back("FRE_foreign_init");
    // Scans from below the blank band down to the last row, height - 1. For a height of 40 and
    // bands {1, 9, 11} that is rows 11 to 39. It has to come before the walk, since verifiers such
    // as the capital G breve test waist(s). The cast is there because the subtraction is done in
    // int.
    FRE_waist(s, waistFirstRow(s), static_cast<int16_t>(s->height - 1));
    // The groups come from this character's own mask, so two characters of one page can have
    // different languages.
    return FRE_set_charset(s->language_mask, groups);
}

// Entry point of the walk for one character: prepare, look up the list for the shape key, then try
// the enabled verifiers in order. Returns 1 when one accepts and 0 when none does.
int FRE_latin_other_language(FRE_CHAR_STATE* s)
{
    using namespace fre::accented;
    // Must stay ahead of the setup, which reads the state at once.
    if (!s)
        return 0;
    // Local to the call, which is what keeps characters on other threads apart. Moving it to a
    // static or global would mix their languages.
    FRE_LETTER_GROUPS groups{};
    // Runs before the list is fetched, even for a key without a list, so the waist is scanned in
    // either case. Its return value is 1 on each path and carries no news.
    FRE_foreign_init(s, &groups);
    // The group test comes first and short-circuits, so a letter outside the language is neither
    // run nor recorded in a script. For Turkish under key 1800 the record holds FRE_foreign_init
    // and FRE_pound_sign, then C_cedilla and capital_G_breve if the ones before them reject. The
    // comparison with 1 is exact: another nonzero value does not stop the walk.
    for (const Entry& e : dispatchList(s->shape_key))
        if (enabled(e, groups) && callEntry(e, s) == 1)
            return 1;
    // Reached when the key has no list, when no entry is enabled or when each verifier tried has
    // rejected. The three cases look the same to the caller.
    return 0;
}

} // extern "C"
