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

TEST_F(GreekDispatch, ListsHoldTheirVerifiersInOrder)
{
    // Key 1105's list, omega asked twice.
    using fre::onState;
    const std::vector<fre::Recogniser> expected = {
        onState<FRE_greek_X>,           onState<FRE_greek_K>,
        onState<FRE_greek_capital_H>,   onState<FRE_greek_capital_M>,
        onState<FRE_greek_capital_N>,   onState<FRE_greek_capital_H_tonos>,
        onState<FRE_greek_capital_omega_tonos>, onState<FRE_greek_small_omega>,
        onState<FRE_greek_small_omega>, onState<FRE_greek_small_A>,
        onState<FRE_tilde>};
    const auto list = fre::greekList(1105);
    EXPECT_EQ(std::vector<fre::Recogniser>(list.begin(), list.end()), expected);
    // A plain bar: nothing on the list takes it, and nothing is written.
    StatePtr s = keyed(1105, OCN_LANG_GREEK);
    EXPECT_EQ(FRE_greek_classify(10, 15, 15, s.get()), 0);
    EXPECT_EQ(s->result_code, 0);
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

// A Latin list entry that notes its call and refuses.
static int notedLatin(int32_t, int32_t, int32_t, FRE_CHAR_STATE* s) { return fre::pendingAnswer("latin", s); }

TEST_F(GreekDispatch, OnlyTheGreekMaskAloneReachesTheGreekTable)
{
    struct Case {
        const char* what;
        uint32_t mask;
        int16_t key;
        bool latinAsked; // a Latin stand-in noted a call
    };
    // Key 1108 has a Latin list and no Greek list; key 1107 has both. The
    // first entry of each Latin list notes its call through the script.
    const std::vector<Case> cases = {
        {"Greek, key without a Greek list: no Latin classifier", OCN_LANG_GREEK, 1108, false},
        {"Greek, key with a list: no Latin classifier", OCN_LANG_GREEK, 1107, false},
        {"Greek with English: the Latin path", OCN_LANG_GREEK | OCN_LANG_ENGLISH, 1107, true},
        {"English: the Latin path", OCN_LANG_ENGLISH, 1108, true},
    };
    for (const Case& c : cases) {
        StatePtr s = keyed(c.key, c.mask);
        fre::RecogniserScript script;
        fre::RecogniserScriptScope scope(script);
        fre::NewLatinEntrySwap latin(c.key, 0, notedLatin);
        EXPECT_EQ(FRE_classify(10, 15, 15, s.get()), 0) << c.what;
        EXPECT_EQ(!script.calls.empty(), c.latinAsked) << c.what;
    }
}

TEST_F(GreekDispatch, NoGreekVerifierIsAStandIn)
{
    std::string list;
    for (size_t i = 0; i < fre_greek_pending_verifier_count; ++i)
        list += std::string(fre_greek_pending_verifiers[i]) + " ";
    EXPECT_EQ(fre_greek_pending_verifier_count, 0u) << "still stand-ins: " << list;
}
