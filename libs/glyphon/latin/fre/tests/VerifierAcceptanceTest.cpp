// Each verifier called on every printable ASCII glyph in four faces, three
// sizes and four phases: how often it accepts its own characters, and how
// often it accepts another character as its own code (at most 2 %); the
// case-alike letters that never decide the case write their small letter.
#include "RenderedState.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using VerifierAcceptance = RecogTest;

struct Verifier {
    const char* name;
    int (*fn)(FRE_CHAR_STATE*);
    std::string own;   // the characters it stands for (either case of a case-alike letter)
    std::string codes; // result codes that count as its own
    char first = 0;    // when set, the only result code it ever writes
    int otherFirst = 0;
    int ownAll = 0, ownHits = 0, othersAll = 0, falseHits = 0;
};


} // namespace

TEST_F(VerifierAcceptance, OwnAndOtherGlyphs)
{
    std::vector<Verifier> table = {
        {"FRE_latin_C", FRE_latin_C, "cC", "cC", 'c'},
        {"FRE_latin_K", FRE_latin_K, "kK", "kK"},
        {"FRE_latin_P", FRE_latin_P, "pP", "pP"},
        {"FRE_latin_S", FRE_latin_S, "sS", "sS", 's'},
        {"FRE_latin_U", FRE_latin_U, "uU", "uU", 'u'},
        {"FRE_latin_V", FRE_latin_V, "vV", "vV"},
        {"FRE_latin_W", FRE_latin_W, "wW", "wW"},
        {"FRE_latin_X", FRE_latin_X, "xX", "xX", 'x'},
        {"FRE_latin_Y", FRE_latin_Y, "yY", "yY"},
        {"FRE_latin_Z", FRE_latin_Z, "zZ", "zZ", 'z'},
        {"FRE_latin_capital_A", FRE_latin_capital_A, "A", "A"},
        {"FRE_latin_capital_B", FRE_latin_capital_B, "B", "B"},
        {"FRE_latin_capital_D", FRE_latin_capital_D, "D", "D"},
        {"FRE_latin_capital_E", FRE_latin_capital_E, "E", "E"},
        {"FRE_latin_capital_F", FRE_latin_capital_F, "F", "F"},
        {"FRE_latin_capital_G", FRE_latin_capital_G, "G", "G"},
        {"FRE_latin_capital_H", FRE_latin_capital_H, "H", "H"},
        {"FRE_latin_capital_J", FRE_latin_capital_J, "J", "J"},
        {"FRE_latin_capital_Q", FRE_latin_capital_Q, "Q", "Q"},
        {"FRE_latin_capital_R", FRE_latin_capital_R, "R", "R"},
        {"FRE_latin_capital_T", FRE_latin_capital_T, "T", "T"},
        {"FRE_digit_2", FRE_digit_2, "2", "2"},
        {"FRE_digit_3", FRE_digit_3, "3", "3"},
        {"FRE_digit_4", FRE_digit_4, "4", "4"},
        {"FRE_digit_5", FRE_digit_5, "5", "5"},
        {"FRE_latin_O0", FRE_latin_O0, "oO0", "oO0"},
        {"FRE_digit_6", FRE_digit_6, "6", "6"},
        {"FRE_digit_7", FRE_digit_7, "7", "7"},
        {"FRE_digit_8", FRE_digit_8, "8", "8"},
        {"FRE_digit_9", FRE_digit_9, "9", "9"},
        {"FRE_left_curly_bracket", FRE_left_curly_bracket, "{", "{"},
        {"FRE_right_curly_bracket", FRE_right_curly_bracket, "}", "}"},
        {"FRE_commercial_at", FRE_commercial_at, "@", "@"},
        {"FRE_dollar_sign", FRE_dollar_sign, "$", "$"},
        {"FRE_horizon_line", FRE_horizon_line, "-", "-"},
        {"FRE_circumflex_accent", FRE_circumflex_accent, "^", "^"},
        {"FRE_colon", FRE_colon, ":", ":"},
        {"FRE_semi_colon", FRE_semi_colon, ";", ";"},
        {"FRE_left_square_bracket", FRE_left_square_bracket, "[", "["},
        {"FRE_right_square_bracket", FRE_right_square_bracket, "]", "]"},
        {"FRE_tilde", FRE_tilde, "~", "~"},
        {"FRE_left_parenthesis", FRE_left_parenthesis, "(", "("},
        {"FRE_right_parenthesis", FRE_right_parenthesis, ")", ")"},
        {"FRE_equals_sign", FRE_equals_sign, "=", "="},
        {"FRE_less_than_sign", FRE_less_than_sign, "<", "<"},
        {"FRE_greater_than_sign", FRE_greater_than_sign, ">", ">"},
        {"FRE_plus_sign", FRE_plus_sign, "+", "+"},
        {"FRE_ampersand", FRE_ampersand, "&", "&"},
        {"FRE_number_sign", FRE_number_sign, "#", "#"},
        {"FRE_asterisk", FRE_asterisk, "*", "*"},
        {"FRE_star", FRE_star, "*", "*"},
        // the half-percent marker 25 counts as the percent sign's own
        {"FRE_percent_sign", FRE_percent_sign, "%", "%\x19"},
        {"FRE_apostrophe", FRE_apostrophe, "'", "'"},
        {"FRE_comma", FRE_comma, ",", ","},
        {"FRE_full_stop", FRE_full_stop, ".", "."},
        // the quotation mark asks for the line's character type 1, which this walk leaves 0: it only
        // shows here that it takes nothing else
        {"FRE_quotation_mark", FRE_quotation_mark, "\"", "\""},
        {"FRE_solidus", FRE_solidus, "/", "/"},
        {"FRE_reverse_solidus", FRE_reverse_solidus, "\\", "\\"},
        {"FRE_exclamation_mark", FRE_exclamation_mark, "!", "!"},
        {"FRE_question_mark", FRE_question_mark, "?", "?"},
    };
    std::string printable;
    for (char ch = 33; ch < 127; ++ch)
        printable += ch;
    forEachRendering(printable, fourFaces(), [&](char ch, FRE_CHAR_STATE& s) {
        for (Verifier& v : table) {
            clearResult(&s);
            const int answer = v.fn(&s);
            const bool accepted = answer == 1 && s.result_code != 0 &&
                                  v.codes.find(static_cast<char>(s.result_code)) != std::string::npos;
            v.otherFirst += answer == 1 && v.first && s.result_code != v.first;
            if (v.own.find(ch) != std::string::npos) {
                ++v.ownAll;
                v.ownHits += accepted;
            } else {
                ++v.othersAll;
                v.falseHits += accepted;
            }
        }
    });
    std::printf("%-24s %8s %8s\n", "verifier", "own", "others");
    for (const Verifier& v : table) {
        const double own = v.ownAll ? 100.0 * v.ownHits / v.ownAll : 0.0;
        const double others = v.othersAll ? 100.0 * v.falseHits / v.othersAll : 0.0;
        std::printf("%-24s %7.1f%% %7.2f%%\n", v.name, own, others);
        EXPECT_GT(v.ownAll, 0) << v.name;
        EXPECT_LE(others, 2.0) << v.name;
        EXPECT_EQ(v.otherFirst, 0) << v.name << " writes another code than " << v.first << " first";
    }
}
