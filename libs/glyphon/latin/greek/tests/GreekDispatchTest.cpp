// The Greek classifier's table and its place in the language dispatch.
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreTrace.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/tests/FreFixture.h"
#include "libs/glyphon/latin/greek/GreekVerifiers.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using GreekDispatch = RecogTest;

// A plain bar keyed by hand, big enough that no star test takes it.
StatePtr keyed(int16_t key, uint32_t mask)
{
    ByteImage img = ByteImage::solid(40, 20);
    StatePtr s = stateOf(img.image);
    s->shape_key = key;
    s->language_mask = mask;
    s->black_parts->count = 1;
    return s;
}

template <int (*F)(FRE_CHAR_STATE*)>
size_t calls(int16_t key)
{
    const auto l = fre::greekList(key);
    return static_cast<size_t>(std::count(l.begin(), l.end(), fre::Recogniser{fre::onState<F>}));
}

} // namespace

TEST_F(GreekDispatch, TableHoldsTheKeysListsAndRepeatedCalls)
{
    EXPECT_EQ(fre::greekKeyCount(), 260u);
    EXPECT_EQ(fre::greekListCount(), 154u);

    struct Case {
        const char* what;
        int16_t key;
        size_t size;
        bool endsWithRetry;
    };
    const std::vector<Case> cases = {
        {"the failed key has a list", -2, 3, true},
        {"kern key: 26 verifiers, then the retry", -1, 27, true},
        {"banded key: 19 verifiers, then the retry", 0, 20, true},
        {"the longest list", 1100, 44, false},
        {"a range's end", 1106, 11, false},
        {"a single verifier", 8600, 1, false},
        {"a key of no list", 1108, 0, false},
        {"a key past the table", 9999, 0, false},
    };
    for (const Case& c : cases) {
        const auto l = fre::greekList(c.key);
        EXPECT_EQ(l.size(), c.size) << c.what;
        if (!l.empty()) {
            EXPECT_EQ(l.back() == fre::Recogniser{fre::overlapRetry}, c.endsWithRetry) << c.what;
        }
    }
    const auto failed = fre::greekList(-2);
    ASSERT_EQ(failed.size(), 3u);
    EXPECT_EQ(failed[0], fre::Recogniser{fre::onState<FRE_greek_capital_U_dialytika_tonos>});
    EXPECT_EQ(failed[1], fre::Recogniser{fre::onState<FRE_greek_capital_U>});
    EXPECT_EQ(fre::greekList(1105).data(), fre::greekList(1106).data()) << "a range shares one list";
    EXPECT_EQ(calls<FRE_greek_capital_I_tonos>(1100), 2u);
    EXPECT_EQ(calls<FRE_greek_small_omega>(1105), 2u);
    EXPECT_EQ(calls<FRE_greek_small_omega>(1106), 2u);
    EXPECT_EQ(calls<FRE_latin_capital_E>(2700), 1u) << "the Latin capital E serves Greek";
}

TEST_F(GreekDispatch, ListsRunInOrderAndRepeatAVerifierThatRejected)
{
    // Key 1105's list: X K H M N H-tonos omega-tonos omega omega alpha tilde
    // (omega twice, shown by the table test).
    StatePtr s = keyed(1105, OCN_LANG_GREEK);
    fre::RecogniserScript script;
    fre::RecogniserScriptScope scope(script);
    EXPECT_EQ(FRE_greek_classify(10, 15, 15, s.get()), 0);
    // Only stand-ins note their calls: the list in order, less the built ones.
    std::set<std::string> pending;
    for (size_t i = 0; i < fre_greek_pending_verifier_count; ++i)
        pending.insert(fre_greek_pending_verifiers[i]);
    std::vector<std::string> expected;
    for (const char* n : {"FRE_greek_X", "FRE_greek_K", "FRE_greek_capital_H", "FRE_greek_capital_M",
                          "FRE_greek_capital_N", "FRE_greek_capital_H_tonos", "FRE_greek_capital_omega_tonos",
                          "FRE_greek_small_omega", "FRE_greek_small_omega", "FRE_greek_small_A"})
        if (pending.count(n))
            expected.push_back(n);
    EXPECT_EQ(script.calls, expected);

    // The first to accept with a result ends the list, with its own flag.
    fre::RecogniserScript take;
    take.answers["FRE_greek_capital_M"] = {1, 0x039C, 32};
    take.answers["FRE_greek_capital_N"] = {1, 0x039D, 8};
    fre::RecogniserScriptScope scope2(take);
    StatePtr t = keyed(1105, OCN_LANG_GREEK);
    EXPECT_EQ(FRE_greek_classify(10, 15, 15, t.get()), 1);
    EXPECT_EQ(t->result_code, 0x039C);
    EXPECT_EQ(t->verifier_flags, 32);
    EXPECT_EQ(take.calls.back(), "FRE_greek_capital_M");
}

TEST_F(GreekDispatch, AFailedFeatureCollectionTriesUpsilonThenTheRetry)
{
    // key -2: the lists are cleared, so both upsilon verifiers read zeros and
    // reject, and the retry finds nothing to split in a plain bar
    StatePtr s = keyed(-2, OCN_LANG_GREEK);
    fre::RecogniserScript script;
    fre::RecogniserScriptScope scope(script);
    EXPECT_EQ(FRE_greek_classify(10, 15, 15, s.get()), 0);
    EXPECT_TRUE(script.calls.empty()) << "no stand-in left on this list";
    EXPECT_EQ(s->result_code, 0);
}

TEST_F(GreekDispatch, OnlyTheGreekMaskAloneReachesTheGreekTable)
{
    struct Case {
        const char* what;
        uint32_t mask;
        int16_t key;
        bool latinAsked; // a Latin stand-in noted a call
        bool greekAsked;
    };
    // Key 1108 has a Latin list (its first entries are stand-ins) and no
    // Greek list; key 1107 has both.
    const std::vector<Case> cases = {
        {"Greek, key without a Greek list: nothing asked", OCN_LANG_GREEK, 1108, false, false},
        {"Greek, key with a list: only Greek verifiers", OCN_LANG_GREEK, 1107, false, true},
        {"Greek with English: the Latin path", OCN_LANG_GREEK | OCN_LANG_ENGLISH, 1107, true, false},
        {"English: the Latin path", OCN_LANG_ENGLISH, 1108, true, false},
    };
    for (const Case& c : cases) {
        StatePtr s = keyed(c.key, c.mask);
        fre::RecogniserScript script;
        fre::RecogniserScriptScope scope(script);
        EXPECT_EQ(FRE_classify(10, 15, 15, s.get()), 0) << c.what;
        const bool greek = std::any_of(script.calls.begin(), script.calls.end(),
                                       [](const std::string& n) { return n.rfind("FRE_greek_", 0) == 0; });
        const bool latin = std::any_of(script.calls.begin(), script.calls.end(),
                                       [](const std::string& n) { return n.rfind("FRE_greek_", 0) != 0; });
        EXPECT_EQ(latin, c.latinAsked) << c.what;
        EXPECT_EQ(greek, c.greekAsked) << c.what;
    }
}

TEST_F(GreekDispatch, StandInsAreListedOnce)
{
    std::set<std::string> names;
    for (size_t i = 0; i < fre_greek_pending_verifier_count; ++i)
        names.insert(fre_greek_pending_verifiers[i]);
    EXPECT_EQ(names.size(), fre_greek_pending_verifier_count) << "each stand-in once";
    // The verifiers built here are no stand-ins.
    for (const char* built : {"FRE_greek_capital_A_tonos", "FRE_greek_small_I", "FRE_greek_small_theta",
                              "FRE_greek_capital_B_sharp", "FRE_greek_Y_diaeresis", "FRE_greek_small_omega_acute"})
        EXPECT_FALSE(names.count(built)) << built;
    std::string list;
    for (const auto& n : names)
        list += n + " ";
    std::printf("%zu Greek verifiers are stand-ins: %s\n", names.size(), list.c_str());
}
