// The accented-letter verifiers: the dispatcher that the Latin classifier
// asks first for every Latin language but English, the accent marks each
// base letter may carry per language, the accent check every verifier of a
// mark standing apart closes with, and the verifiers themselves.
#pragma once

#include "libs/glyphon/latin/fre/FreState.h"

#include <cstddef>
#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// The letter groups of one character's language: each bit enables the
// verifiers of one accented or special letter. They are the call's own
// (never shared between characters or threads).
typedef struct FRE_LETTER_GROUPS {
    uint32_t CK_Group_1;
    uint32_t CK_Group_2;
} FRE_LETTER_GROUPS;

int FRE_latin_other_language(FRE_CHAR_STATE* state);
// Recomputes the waist below the accent and sets the groups; answers 1.
int FRE_foreign_init(FRE_CHAR_STATE* state, FRE_LETTER_GROUPS* groups);
// Clears the groups and ORs in those of every language bit of the mask.
int FRE_set_charset(uint32_t lang_mask, FRE_LETTER_GROUPS* groups);

// Accent marks a base letter may carry in the state's language (one exact
// language only): clears the mask, fills it, answers 1 when the letter takes
// a mark there.
int FRE_set_upline_by_language(FRE_CHAR_STATE* state, uint32_t letter, uint16_t* mask);
int FRE_set_upline_of_german(uint32_t letter, uint16_t* mask);
int FRE_set_upline_of_french(uint32_t letter, uint16_t* mask);
int FRE_set_upline_of_spanish(uint32_t letter, uint16_t* mask);
int FRE_set_upline_of_italian(uint32_t letter, uint16_t* mask);
int FRE_set_upline_of_swedish(uint32_t letter, uint16_t* mask);
int FRE_set_upline_of_finnish(uint32_t letter, uint16_t* mask);
int FRE_set_upline_of_danish(uint32_t letter, uint16_t* mask);
int FRE_set_upline_of_portuguese(uint32_t letter, uint16_t* mask);
int FRE_set_upline_of_turkish(uint32_t letter, uint16_t* mask);
int FRE_set_upline_of_norwegianbokmal(uint32_t letter, uint16_t* mask);
int FRE_set_upline_of_norwegiannynorsk(uint32_t letter, uint16_t* mask);
int FRE_set_upline_of_polish(uint32_t letter, uint16_t* mask);
int FRE_set_upline_of_hungarian(uint32_t letter, uint16_t* mask);
int FRE_set_upline_of_czech(uint32_t letter, uint16_t* mask);

// The verifiers of the accented and special letters the dispatcher walks.
#define FRE_ACCENTED_VERIFIER(name) int FRE_latin_##name(FRE_CHAR_STATE* state);
#include "libs/glyphon/latin/accented/AccentedVerifiers.inc"
#undef FRE_ACCENTED_VERIFIER
int FRE_latin_small_A_diaeresis_right_connected(FRE_CHAR_STATE* state);
int FRE_latin_small_A_diaeresis_left_connected(FRE_CHAR_STATE* state);
int FRE_latin_small_A_diaeresis_all_connected(FRE_CHAR_STATE* state);
int FRE_latin_O_diaeresis_right_connected(FRE_CHAR_STATE* state);
int FRE_latin_O_acute_disconnected(FRE_CHAR_STATE* state);
int FRE_latin_O_acute_connected(FRE_CHAR_STATE* state);
int FRE_latin_O_grave_disconnected(FRE_CHAR_STATE* state);
int FRE_latin_O_grave_connected(FRE_CHAR_STATE* state);
int FRE_latin_O_circumflex_disconnected(FRE_CHAR_STATE* state);
int FRE_latin_O_circumflex_connected(FRE_CHAR_STATE* state);
int FRE_latin_U_acute_connected(FRE_CHAR_STATE* state);
int FRE_latin_U_grave_disconnected(FRE_CHAR_STATE* state);
int FRE_latin_U_grave_connected(FRE_CHAR_STATE* state);
int FRE_latin_U_grave_right_connected(FRE_CHAR_STATE* state);
int FRE_latin_U_grave_left_connected(FRE_CHAR_STATE* state);
int FRE_latin_I_grave_connected(FRE_CHAR_STATE* state);
int FRE_latin_I_acute_connected(FRE_CHAR_STATE* state);
int FRE_latin_O_circumflex_other(FRE_CHAR_STATE* state);
int FRE_latin_capital_E_grave_connected(FRE_CHAR_STATE* state);
int FRE_latin_capital_E_acute_connected(FRE_CHAR_STATE* state);
int FRE_latin_capital_E_circumflex_connected(FRE_CHAR_STATE* state);
int FRE_latin_I_circumflex_connected(FRE_CHAR_STATE* state);
int FRE_latin_small_I_circumflex_right_connected(FRE_CHAR_STATE* state);
int FRE_latin_small_E_circumflex_left_right_connected(FRE_CHAR_STATE* state);
int FRE_latin_small_E_circumflex_left_connected(FRE_CHAR_STATE* state);
int FRE_latin_small_E_circumflex_right_connected(FRE_CHAR_STATE* state);
int FRE_latin_small_A_circumflex_left_connected(FRE_CHAR_STATE* state);
int FRE_latin_small_A_circumflex_right_connected(FRE_CHAR_STATE* state);
int FRE_latin_O_diaeresis_left_connected(FRE_CHAR_STATE* state);
int FRE_latin_S_acute_connected(FRE_CHAR_STATE* state);
int FRE_latin_S_caron_connected(FRE_CHAR_STATE* state);
int FRE_latin_C_caron_connected(FRE_CHAR_STATE* state);

// Names of the accented verifiers that are stand-ins answering 0 until built.
extern const char* const fre_pending_accented[];
extern const size_t fre_pending_accented_count;

#ifdef __cplusplus
}

#include <span>
#include <string_view>

namespace fre::accented {

// One call of a dispatch row: the verifier, its name without the common
// prefix (the symbol verifiers in full), and its group word (1 or 2; 0 for
// the symbol verifiers called whatever the language) and bit.
struct Entry {
    int (*verify)(FRE_CHAR_STATE*);
    std::string_view name;
    int word;
    uint32_t bit;
};

struct Row {
    std::span<const int16_t> keys;
    std::span<const Entry> calls;
};

std::span<const Row> dispatchRows();
// The list of a shape key; empty when the key has no row.
std::span<const Entry> dispatchList(int16_t key);
bool enabled(const Entry& e, const FRE_LETTER_GROUPS& groups);

} // namespace fre::accented
#endif
