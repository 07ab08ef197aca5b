// Passes, dispatch tables, results and confidence.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreTrace.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using Dispatch = RecogTest;

StatePtr keyed(int16_t key)
{
    ByteImage img = ByteImage::solid(12, 8);
    StatePtr s = stateOf(img.image);
    s->shape_key = key;
    return s;
}

// A table entry answering through the script under the name "first" or
// "second".
template <int N>
int scripted(int32_t, int32_t, int32_t, FRE_CHAR_STATE* s)
{
    return fre::pendingAnswer(N == 0 ? "first" : "second", s);
}

} // namespace

TEST_F(Dispatch, TablesHoldEveryKeyAndList)
{
    EXPECT_EQ(fre::newLatinKeyCount(), 288u);
    EXPECT_EQ(fre::newLatinListCount(), 198u);
    EXPECT_EQ(fre::newLatinList(1100).size(), 32u);
    EXPECT_TRUE(fre::newLatinList(-2).empty());
    EXPECT_EQ(fre::newLatinList(1107).data(), fre::newLatinList(1108).data()) << "a range shares one list";
    EXPECT_EQ(fre::newLatinList(1112).data(), fre::newLatinList(1307).data());
    EXPECT_TRUE(fre::earlierLatinList(-2).empty());
    EXPECT_EQ(fre::earlierLatinList(2317).size(), 3u);
    // The recognisers still to be built, by name (each answers 0 meanwhile).
    std::set<std::string> names;
    for (size_t i = 0; i < fre_pending_recogniser_count; ++i)
        names.insert(fre_pending_recognisers[i]);
    EXPECT_EQ(names.size(), fre_pending_recogniser_count) << "each stand-in once";
    // the stroke discriminator, the f ligatures and the touching r pairs are built
    for (const char* n : {"FRE_flrt", "FRE_3char_ffi", "FRE_2char_fr", "FRE_2char_fl", "FRE_2char_ft", "FRE_2char_fu",
                          "FRE_2char_fi", "FRE_2char_ff", "FRE_2char_ru", "FRE_2char_rm"})
        EXPECT_FALSE(names.count(n)) << n;
    // the last discriminators of the earlier classifier are built: no
    // recogniser the Latin tables name is a stand-in
    for (const char* n : {"FRE_ad", "FRE_oD", "FRE_ep"})
        EXPECT_FALSE(names.count(n)) << n;
    EXPECT_EQ(fre_pending_recogniser_count, 0u);
    std::string list;
    for (const auto& n : names)
        list += n + " ";
    std::printf("%zu recognisers are stand-ins: %s\n", names.size(), list.c_str());
}

TEST_F(Dispatch, ListsRunInOrderUntilARecogniserAcceptsWithAResult)
{
    struct Case {
        const char* what;
        int16_t key;
        std::map<std::string, fre::ScriptedAnswer> answers;
        int result;
        size_t calls;
        uint16_t code, flags;
    };
    const std::vector<Case> cases = {
        {"key -2 calls nothing", -2, {}, 0, 0, 0, 0},
        // 32 in the list, all built: they answer without the script
        {"key 1100: no stand-in left", 1100, {}, 0, 0, 0, 0},
        // key 1107's first two entries answer through the script ("first",
        // "second"); the built ones after them refuse the empty shape
        {"an answer of 2 goes on", 1107, {{"first", {2, 0, 0}}, {"second", {1, 'r', 32}}}, 1, 2, 'r', 32},
        {"an answer of 1 without a result goes on", 1107, {{"first", {1, 0, 8}}, {"second", {1, 'r', 32}}}, 1, 2,
         'r', 32},
        {"the acceptor's own flags only", 1107, {{"first", {0, 0, 8}}, {"second", {1, 'r', 32}}}, 1, 2, 'r', 32},
        {"no acceptor: the whole list is walked", 1107, {{"first", {2, 0, 8}}, {"second", {1, 0, 4}}}, 0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        StatePtr s = keyed(c.key);
        fre::RecogniserScript script;
        script.answers = c.answers;
        fre::RecogniserScriptScope scope(script);
        fre::NewLatinEntrySwap first(1107, 0, scripted<0>), second(1107, 1, scripted<1>);
        EXPECT_EQ(FRE_latin_classify_new(10, 15, 15, s.get()), c.result) << c.what;
        EXPECT_EQ(script.calls.size(), c.calls) << c.what;
        EXPECT_EQ(s->result_code, c.code) << c.what;
        if (c.result) {
            EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
        }
    }
    // key 1100's list begins J, i, j, r, t, f, z, s, T, 7 and ends with the asterisk, every one of its
    // recognisers built: none notes a stand-in call
    StatePtr s = keyed(1100);
    fre::RecogniserScript script;
    {
        fre::RecogniserScriptScope scope(script);
        FRE_latin_classify_new(10, 15, 15, s.get());
    }
    EXPECT_TRUE(script.calls.empty());
}

TEST_F(Dispatch, EarlierTableAndTheSwitchedOffNewTable)
{
    struct Case {
        int16_t key;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        // the broken, kerned and split-character doors are built: a plain bar
        // reaches none of their recognisers' stand-ins
        {-2, {}},
        {500, {}},
        {-1, {}},
        {0, {}},
        {1300, {}}, // the comma is built and refuses key 1300 itself
        {2302, {}}, // the star is built: it refuses the empty shape itself, noting no stand-in call
        // the dollar, at and percent signs' recognisers are built: they
        // refuse the plain bar without noting a call
        {2317, {}},
        // the x recogniser is built: it refuses a plain bar (narrow margins)
        // and the percent sign after it refuses too
        {3113, {}},
        {3213, {}},
    };
    for (const Case& c : cases) {
        StatePtr s = keyed(c.key);
        fre::RecogniserScript script;
        fre::RecogniserScriptScope scope(script);
        EXPECT_EQ(FRE_latin_classify_old(10, 15, 15, s.get()), 0) << c.key;
        EXPECT_EQ(script.calls, c.calls) << c.key;
    }
    // with the new table off, a character reaches the earlier table alone:
    // the new list's first entry (swapped for a noted one that would accept)
    // is never asked, and the answer is the stroke discriminator's
    StatePtr s = keyed(1100), alone = keyed(1100);
    fre::RecogniserScript script;
    script.answers["first"] = {1, 'x', 32};
    fre::RecogniserScriptScope scope(script);
    fre::NewLatinEntrySwap first(1100, 0, scripted<0>);
    const int earlier = FRE_flrt(alone.get());
    {
        fre::NewLatinTableOff off;
        EXPECT_EQ(FRE_latin_classify(10, 15, 15, s.get()), earlier);
    }
    EXPECT_EQ(std::count(script.calls.begin(), script.calls.end(), "first"), 0);
    EXPECT_EQ(s->result_code, alone->result_code);
    std::printf("a bare 12 x 8 bar of key 1100 reads %d '%c'\n", earlier, s->result_code);
}

TEST_F(Dispatch, ConfidenceFromFlagsAndPassTag)
{
    struct Case {
        uint16_t flags, tag;
        uint32_t want;
    };
    const Case cases[] = {
        {32, 0x0201, 25}, {8, 0x0201, 65},  {16, 0x0110, 100}, {24, 0x0401, 83}, {9, 0x1401, 66},
        {7, 0x0101, 0},   {7, 0x0201, 65},  {7, 0x0110, 100},  {0, 0x0101, 0},   {4, 0x0101, 100},
        {32, 0x0101, 100}, {16, 0x0401, 93}, {8, 0x1401, 86},  {8, 0x0102, 58}, {2, 0x0102, 100},
        // words of several graded bits take the lowest of their grades
        {17, 0x0101, 94}, {40, 0x0101, 89}, {40, 0x0401, 88},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeConfidence(c.flags, c.tag), c.want) << c.flags << " " << std::hex << c.tag;
}

TEST_F(Dispatch, TwoCodeResultSharesTheBox)
{
    OCN_CHAR* rec = ocn_char_alloc();
    rec->box = {100, 20, 129, 49};
    rec->deskew_box = {200, 20, 229, 49};
    OCN_CHAR* after = ocn_char_alloc();
    rec->next = after;
    ByteImage img = ByteImage::solid(30, 30);
    StatePtr s = stateOf(img.image);
    FRE_write_result(s.get(), 'f', 'r', 0, 2);
    s->verifier_flags = 4;
    s->pass_tag = 0x0101;
    ASSERT_EQ(SaveRecogChar(&img.image, s.get(), rec), 1);
    OCN_CHAR* second = rec->next;
    ASSERT_NE(second, after);
    EXPECT_EQ(second->next, after);
    EXPECT_EQ(rec->codes[0], 'f');
    EXPECT_EQ(second->codes[0], 'r');
    // equal shares of 15 columns: the second starts on the first one's last
    // column, as the pieces are laid out
    EXPECT_EQ(rec->box.right - rec->box.left + 1, 15);
    EXPECT_EQ(second->box.right - second->box.left, 15);
    EXPECT_EQ(second->box.left, rec->box.right);
    EXPECT_EQ(second->box.right, 129);
    EXPECT_EQ(second->box.top, 30) << "lowered by a third of 30 rows";
    EXPECT_EQ(second->deskew_box.top, 30);
    EXPECT_EQ(second->confidence, 4);
    EXPECT_EQ(second->pass, 0x0101);
    ocn_char_free(second);
    ocn_char_free(after);
    ocn_char_free(rec);

    OCN_CHAR keep{};
    s->result_code = 0;
    EXPECT_EQ(SaveRecogChar(&img.image, s.get(), &keep), 0);
    EXPECT_EQ(keep.codes[0], 0);
}

TEST_F(Dispatch, EngineStagesAndLanguageRules)
{
    // height 1: H/2 = 0 refuses at once
    ByteImage flat({"#####"});
    StatePtr f = stateOf(flat.image);
    EXPECT_EQ(FRE_engine(10, 15, 15, f.get()), 0);

    // a tall bar with mask 0x20001 goes to the Latin tables as English
    ByteImage bar = ByteImage::solid(30, 4);
    StatePtr s = stateOf(bar.image);
    s->language_mask = 0x20001;
    s->char_type = 5;
    s->pass_tag = 1;
    // the stroke verifier reads the bar: 'l' with the group as second
    // candidates, flag 8
    EXPECT_EQ(FRE_engine(20, 30, 30, s.get()), 1);
    EXPECT_EQ(s->language_mask, static_cast<uint32_t>(OCN_LANG_ENGLISH));
    EXPECT_EQ(s->result_code, 'l');
    EXPECT_EQ(s->pass_tag, 0x0101);
    EXPECT_EQ(s->shape_key, 1100);
    EXPECT_EQ(s->verifier_flags, 8);
    EXPECT_EQ(FRE_max_feature_limit(s.get()), 4) << "no tall region";

    // through the entry point: the record gets the code, flags and pass tag
    OCN_CHAR rec{};
    rec.box = rec.deskew_box = {0, 0, 3, 29};
    rec.lang_mask = OCN_LANG_ENGLISH;
    const int16_t metrics[3] = {20, 30, 30};
    EXPECT_EQ(FRE_RecogChar(&bar.image, &rec, 0, metrics, 0, 1), 1);
    EXPECT_EQ(rec.codes[0], 'l');
    EXPECT_EQ(rec.codes[1], 'I');
    EXPECT_EQ(rec.confidence, 8);
    EXPECT_EQ(rec.pass, 0x0101);
    EXPECT_EQ(ComputeConfidence(static_cast<uint16_t>(rec.confidence), static_cast<uint16_t>(rec.pass)), 89u);
}

TEST_F(Dispatch, EarlierSwitchOffLeavesTheCharacterToTheNewTable)
{
    // a solid square under the plus sign's key: the earlier switch reads it
    // as a dot; switched off it answers 0 and writes nothing
    auto square = [] {
        ByteImage img = ByteImage::solid(12, 12);
        StatePtr s = stateOf(img.image);
        s->shape_key = 2300;
        s->char_type = 2;
        return s;
    };
    StatePtr on = square();
    ASSERT_EQ(FRE_latin_classify_old(10, 15, 15, on.get()), 1);
    EXPECT_NE(on->result_code, 0);
    StatePtr off = square();
    {
        fre::EarlierLatinTableOff earlierOff;
        const uint32_t writes = off->result_writes;
        EXPECT_EQ(FRE_latin_classify_old(10, 15, 15, off.get()), 0);
        {
            fre::NewLatinTableOff newOff;
            EXPECT_EQ(FRE_latin_classify(10, 15, 15, off.get()), 0) << "both classifiers off";
        }
        EXPECT_EQ(off->result_writes, writes);
        EXPECT_EQ(off->result_code, 0);
    }
    // the hook ends with its scope
    EXPECT_EQ(FRE_latin_classify_old(10, 15, 15, off.get()), 1);
    EXPECT_EQ(off->result_code, on->result_code);
}
