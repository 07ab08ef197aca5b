// Shape keys of rendered letters and digits: for every character, the keys
// its renderings take and the share of renderings whose key list in the new
// Latin table names the character's own verifier (a stand-in is seen called;
// a built verifier, which may accept and end the list, is found in the list).
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreTrace.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using KeyCoverage = RecogTest;

// The verifiers that accept each character (capitals whose case shows only
// by size are accepted by their small letter's verifier).
const std::map<char, std::vector<std::string>>& ownVerifiers()
{
    // The map is built once, on the first call, and lives until the program ends, so the returned
    // reference stays valid. A character may have several verifiers, and reaching one of them is
    // enough for a hit.
    static const std::map<char, std::vector<std::string>> m = [] {
        std::map<char, std::vector<std::string>> v;
        const char* small[][2] = {{"a", "FRE_latin_small_A"}, {"b", "FRE_latin_small_B"}, {"c", "FRE_latin_C"},
                                  {"d", "FRE_latin_small_D"}, {"e", "FRE_latin_small_E"}, {"f", "FRE_latin_small_F"},
                                  {"g", "FRE_latin_small_G"}, {"h", "FRE_latin_small_H"}, {"i", "FRE_latin_small_I"},
                                  {"j", "FRE_latin_small_J"}, {"k", "FRE_latin_K"},       {"l", "FRE_latin_lI1"},
                                  {"m", "FRE_latin_small_M"}, {"n", "FRE_latin_small_N"}, {"o", "FRE_latin_O0"},
                                  {"p", "FRE_latin_P"},       {"q", "FRE_latin_small_Q"}, {"r", "FRE_latin_small_R"},
                                  {"s", "FRE_latin_S"},       {"t", "FRE_latin_small_T"}, {"u", "FRE_latin_U"},
                                  {"v", "FRE_latin_V"},       {"w", "FRE_latin_W"},       {"x", "FRE_latin_X"},
                                  {"y", "FRE_latin_Y"},       {"z", "FRE_latin_Z"}};
        for (auto& p : small)
            v[p[0][0]].push_back(p[1]);
        // The small i gets a second verifier beside its own, so either one counts for it.
        v['i'].push_back("FRE_latin_lI1");
        for (char c : std::string("ABDEFGHJLMNQRT"))
            v[c].push_back(std::string("FRE_latin_capital_") + c);
        // These capitals copy the list of their small letter, so this loop must come after the one
        // that fills the small letters. Run earlier, v[small2] would create an empty list and no
        // rendering of the capital could count as a hit. 'I' takes the list of 'l', which is
        // FRE_latin_lI1.
        for (auto [cap, small2] : std::vector<std::pair<char, char>>{
                 {'C', 'c'}, {'K', 'k'}, {'O', 'o'}, {'P', 'p'}, {'S', 's'}, {'U', 'u'}, {'V', 'v'}, {'W', 'w'},
                 {'X', 'x'}, {'Y', 'y'}, {'Z', 'z'}, {'I', 'l'}})
            v[cap] = v[small2];
        v['0'] = {"FRE_latin_O0"};
        v['1'] = {"FRE_latin_lI1"};
        // C++ guarantees that the digit characters follow one another, so the loop can step
        // through them and append each to the name, as in FRE_digit_2.
        for (char d = '2'; d <= '9'; ++d)
            v[d] = {std::string("FRE_digit_") + d};
        return v;
    }();
    return m;
}

// The list entry of every verifier named above.
#define FRE_ENTRY(f) {#f, &fre::onState<f>}
const std::map<std::string, fre::Recogniser>& listEntries()
{
    // The macro makes the name and the function pointer from the same token, so the two cannot
    // drift apart. A verifier added to the map of characters needs an entry here as well, or it
    // can be found only by being called.
    static const std::map<std::string, fre::Recogniser> m = {
        FRE_ENTRY(FRE_latin_small_A), FRE_ENTRY(FRE_latin_small_B), FRE_ENTRY(FRE_latin_small_D),
        FRE_ENTRY(FRE_latin_small_E), FRE_ENTRY(FRE_latin_small_F), FRE_ENTRY(FRE_latin_small_G),
        FRE_ENTRY(FRE_latin_small_H), FRE_ENTRY(FRE_latin_small_I), FRE_ENTRY(FRE_latin_small_J),
        FRE_ENTRY(FRE_latin_small_M), FRE_ENTRY(FRE_latin_small_N), FRE_ENTRY(FRE_latin_small_Q),
        FRE_ENTRY(FRE_latin_small_R), FRE_ENTRY(FRE_latin_small_T), FRE_ENTRY(FRE_latin_C),
        FRE_ENTRY(FRE_latin_K), FRE_ENTRY(FRE_latin_P), FRE_ENTRY(FRE_latin_S), FRE_ENTRY(FRE_latin_U),
        FRE_ENTRY(FRE_latin_V), FRE_ENTRY(FRE_latin_W), FRE_ENTRY(FRE_latin_X), FRE_ENTRY(FRE_latin_Y),
        FRE_ENTRY(FRE_latin_Z), FRE_ENTRY(FRE_latin_lI1), FRE_ENTRY(FRE_latin_O0),
        FRE_ENTRY(FRE_latin_capital_A), FRE_ENTRY(FRE_latin_capital_B), FRE_ENTRY(FRE_latin_capital_D),
        FRE_ENTRY(FRE_latin_capital_E), FRE_ENTRY(FRE_latin_capital_F), FRE_ENTRY(FRE_latin_capital_G),
        FRE_ENTRY(FRE_latin_capital_H), FRE_ENTRY(FRE_latin_capital_J), FRE_ENTRY(FRE_latin_capital_L),
        FRE_ENTRY(FRE_latin_capital_M), FRE_ENTRY(FRE_latin_capital_N), FRE_ENTRY(FRE_latin_capital_Q),
        FRE_ENTRY(FRE_latin_capital_R), FRE_ENTRY(FRE_latin_capital_T), FRE_ENTRY(FRE_digit_2),
        FRE_ENTRY(FRE_digit_3), FRE_ENTRY(FRE_digit_4), FRE_ENTRY(FRE_digit_5), FRE_ENTRY(FRE_digit_6),
        FRE_ENTRY(FRE_digit_7), FRE_ENTRY(FRE_digit_8), FRE_ENTRY(FRE_digit_9)};
    return m;
}
#undef FRE_ENTRY

bool onKeyList(int16_t key, const std::string& name)
{
    const auto entry = listEntries().find(name);
    // A name without an entry counts as not on the list instead of failing the test, so a spelling
    // that differs between the two maps would only lower the share.
    if (entry == listEntries().end())
        return false;
    const auto list = fre::newLatinList(key);
    // Entries are compared by function address, so the table must hold the same onState instance
    // as the map above.
    return std::find(list.begin(), list.end(), entry->second) != list.end();
}

} // namespace

TEST_F(KeyCoverage, LettersAndDigitsReachTheirOwnVerifier)
{
    const LatinFace faces[] = {LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                               LatinFace::LiberationSerif};
    int all = 0, allHit = 0;
    std::string weak;
    // Each character is rendered in four faces, three sizes and four phases, which makes 48
    // renderings. The 62 letters and digits thus weigh the same in the total, and the divisor of
    // the share is never 0.
    for (const auto& [ch, own] : ownVerifiers()) {
        std::map<int, int> keys;
        int renders = 0, hits = 0;
        for (LatinFace face : faces)
            for (double pt : {9.0, 11.0, 14.0})
                for (double phase : {0.0, 0.25, 0.5, 0.75}) {
                    LineOptions o;
                    o.face = face;
                    o.pointSize = pt;
                    o.phase = phase;
                    auto line = renderLatinLine(std::string(1, ch), o);
                    ASSERT_TRUE(line);
                    OCN_IMAGE page = lineImage(*line);
                    OCN_LINE* rec = buildLineRecord(*line);
                    ASSERT_NE(rec, nullptr);
                    ASSERT_NE(rec->char_list, nullptr);
                    OCN_CHAR_IMAGE img{};
                    ASSERT_EQ(GetRecogCharData(&page, &img, rec->char_list, nullptr, 1), 1);
                    int r = 0;
                    // The order matters: the state is built from the image, its features are
                    // collected, and only then does the classifier run. The shape key is read
                    // after these steps.
                    StatePtr s = stateOf(img, &r);
                    s->pass_tag = 0x101;
                    FRE_coll_feature(s.get());
                    fre::RecogniserScript script;
                    {
                        // The scope ends with the inner block, so the script is in force for this
                        // one classification; its record of calls is read afterwards.
                        fre::RecogniserScriptScope scope(script);
                        FRE_latin_classify_new(0, 0, 0, s.get());
                    }
                    ++keys[s->shape_key];
                    ++renders;
                    // A rendering adds at most 1, however many of its verifiers match. The key's
                    // list is searched as well because a built verifier may accept and end the
                    // walk before the character's own one is called.
                    hits += std::any_of(own.begin(), own.end(), [&](const std::string& v) {
                        return std::find(script.calls.begin(), script.calls.end(), v) != script.calls.end() ||
                               onKeyList(s->shape_key, v);
                    });
                    // The pixels of the cut character and the line record are released separately
                    // in each round; both are needed until the hit has been counted.
                    DUVAD_free(img.pixels);
                    ocn_line_free(rec);
                }
        std::string keyList;
        for (auto [k, n] : keys)
            keyList += std::to_string(k) + "x" + std::to_string(n) + " ";
        const double share = 100.0 * hits / renders;
        std::printf("%c %5.1f%%  keys %s\n", ch, share, keyList.c_str());
        // A weak character is only listed, not failed. With 48 renderings, 38 hits give 79.2 % and
        // are listed, while 39 give 81.3 % and are not.
        if (share < 80.0)
            weak += std::string(1, ch) + " ";
        all += renders;
        allHit += hits;
    }
    const double total = 100.0 * allHit / all;
    std::printf("letters and digits: %d renderings, %.1f%% reach their own verifier; under 80%%: %s\n", all, total,
                weak.c_str());
    // This is the only limit on the shares, and it applies to the total: a character far below it
    // can be made up for by the others, so the printed table has to be read to notice one.
    EXPECT_GE(total, 90.0);
}
