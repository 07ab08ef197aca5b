// The accented-letter dispatcher: its table, the letter groups of each
// language, the walk of a key's list under a language's groups, and the
// waist recomputed below the accent first.
#include "AccentedFixture.h"
#include "libs/glyphon/latin/accented/Accented.h"
#include "libs/glyphon/latin/accented/AccentedTrace.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/tests/FreFixture.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <algorithm>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace acctest;
using namespace fretest;
using namespace fre::accented;

namespace {

using LetterGroups = RecogTest;

// The calls the dispatcher makes for a key under a language mask (the
// verifiers scripted, answering 0 unless `answers` says otherwise).
std::vector<std::string> walk(int16_t key, uint32_t mask, const std::map<std::string, fre::ScriptedAnswer>& answers = {},
                              int* answer = nullptr)
{
    // The bar only carries the key and the mask into the dispatcher. Its pixels do not matter, as
    // the scripted verifiers answer by name.
    HandSetBar bar(12, 8, key);
    bar.s->language_mask = mask;
    fre::RecogniserScript script;
    script.answers = answers;
    // The scope has to be open before the dispatcher runs, since the calls are noted in `script`
    // while it lives. A verifier that `answers` does not name gives 0, so the walk goes on to the
    // end of the key's list.
    DispatchScriptScope scope(script);
    const int a = FRE_latin_other_language(bar.s.get());
    if (answer)
        *answer = a;
    return script.calls;
}

// Puts the initialiser in front of the names, because the dispatcher calls it before any verifier.
// An empty list therefore expects one call, not none: the key reached no verifier but the groups
// were still set up.
std::vector<std::string> calls(std::initializer_list<const char*> names)
{
    std::vector<std::string> v{"FRE_foreign_init"};
    for (const char* n : names)
        v.emplace_back(n);
    return v;
}

// Pins the size of the table, so that a row lost, doubled or merged by an edit shows up even where
// no walk below uses its key.
TEST_F(LetterGroups, TheTableHoldsItsRowsKeysAndCalls)
{
    size_t rows = 0, callsPerKey = 0;
    std::set<int16_t> keys;
    for (const Row& r : dispatchRows()) {
        ++rows;
        for (int16_t k : r.keys) {
            // `insert` returns false in `second` for a key already seen. A key must belong to one
            // row, or the list it gets would depend on the order of the search.
            EXPECT_TRUE(keys.insert(k).second) << "key " << k << " in two rows";
            // A row's calls count once for each of its keys: a row of three keys and four calls
            // adds 12. Moving a key between rows of different length thus changes the sum while
            // the two other counts stay the same.
            callsPerKey += r.calls.size();
        }
    }
    EXPECT_EQ(rows, 89u);
    EXPECT_EQ(keys.size(), 144u);
    EXPECT_EQ(callsPerKey, 406u);
    // A name listed twice is called twice.
    EXPECT_EQ(walk(2600, kSwedish),
              calls({"C_cedilla", "capital_L_stroke", "capital_L_stroke", "small_L_stroke", "FRE_cent_sign"}));
    EXPECT_EQ(walk(6100, kFrench), calls({"U_grave", "I_circumflex", "U_grave"}));
}

TEST_F(LetterGroups, EachLanguageSetsItsGroupWords)
{
    struct Case {
        uint32_t mask;
        uint32_t g1, g2;
    } const cases[] = {
        {kGerman, 0x04200410, 0x00080000},     {kFrench, 0x02899E85, 0x00010501},
        {kSpanish, 0x05044402, 0x00200100},    {kItalian, 0x01876601, 0},
        {kSwedish, 0x07EBFEB7, 0x00005B8F},    {kDutch, 0x04211010, 0},
        {kFinnish, 0x047000B0, 0x00020000},    {kDanish, 0x056C5FE7, 0x00048409},
        {kPortuguese, 0x051C4C0F, 0x00000001}, {kTurkish, 0x06200004, 0x00002031},
        {kBokmal, 0x046E1EB7, 0x00000001},     {kNynorsk, 0x046E0CB1, 0x00000001},
        {kPolish, 0xE0040000, 0x00401282},     {kHungarian, 0x1D244403, 0},
        {kCzech, 0x05244412, 0x0F82C804},      {kEnglish, 0, 0},
        {kGreek, 0, 0},                        {0x80000000u | 0x4000 | 0x8000, 0, 0}, // bits of no language
        {kGerman | kFrench, 0x04200410 | 0x02899E85, 0x00080000 | 0x00010501},
    };
    for (const Case& c : cases) {
        // Both words start with all bits set, so a language without groups passes only if the call
        // really clears them, and a bit left over from before shows as a difference.
        FRE_LETTER_GROUPS g{0xFFFFFFFF, 0xFFFFFFFF};
        // Several languages in one mask are joined by OR, not added. German 0x04200410 and French
        // 0x02899E85 share bit 0x400, and the expected first word is 0x06A99E95. The call returns
        // 1 even for a mask of no language.
        EXPECT_EQ(FRE_set_charset(c.mask, &g), 1);
        EXPECT_EQ(g.CK_Group_1, c.g1) << std::hex << c.mask;
        EXPECT_EQ(g.CK_Group_2, c.g2) << std::hex << c.mask;
    }
}

TEST_F(LetterGroups, AKeysListIsWalkedUnderTheLanguagesGroups)
{
    struct Case {
        const char* what;
        int16_t key;
        uint32_t mask;
        std::vector<std::string> expected;
    };
    // The cases of key 1631 differ only in language. Bit 0x1000 is the one bit of the first group
    // word that French, Danish, Dutch, Swedish and Bokmal all have and German, Nynorsk and Czech
    // all lack.
    const std::vector<Case> cases{
        {"1115 German", 1115, kGerman, calls({"capital_A_diaeresis"})},
        {"1115 French", 1115, kFrench, calls({})},
        {"key 0 Spanish, from the inverted question mark on", 0, kSpanish,
         calls({"FRE_inverted_question_mark", "small_A_acute", "U_diaeresis", "small_E_acute", "O_acute", "capital_E_acute",
                "capital_A_acute", "I_acute", "U_acute", "capital_N_tilde", "small_N_tilde"})},
        {"2700 German: the symbols only", 2700, kGerman, calls({"FRE_pound_sign", "FRE_cent_sign"})},
        {"1631 French", 1631, kFrench, calls({"small_E_diaeresis"})},
        {"1631 Danish", 1631, kDanish, calls({"small_E_diaeresis"})},
        {"1631 Dutch", 1631, kDutch, calls({"small_E_diaeresis"})},
        {"1631 Swedish", 1631, kSwedish, calls({"small_E_diaeresis"})},
        {"1631 Bokmal", 1631, kBokmal, calls({"small_E_diaeresis"})},
        {"1631 German", 1631, kGerman, calls({})},
        {"1631 Nynorsk", 1631, kNynorsk, calls({})},
        {"1631 Czech", 1631, kCzech, calls({})},
        {"6105 French", 6105, kFrench, calls({"capital_N_tilde"})},
        {"6105 Spanish", 6105, kSpanish, calls({"capital_N_tilde"})},
        {"6105 Swedish", 6105, kSwedish, calls({"capital_N_tilde"})},
        {"6105 Polish", 6105, kPolish, calls({})},
        {"1300", 1300, kSwedish, calls({})},
        {"3100", 3100, kSwedish, calls({})},
        {"6113", 6113, kSwedish, calls({})},
        {"a key in no row", 4242, kSwedish, calls({})},
        {"two languages: the union", 1109, kGerman | kFrench, calls({"capital_B_sharp", "capital_OE", "FRE_currency_sign"})},
        {"a mask of no language still runs the symbols", 1109, kGreek, calls({"FRE_currency_sign"})},
    };
    // Whole vectors are compared, so the order of the calls and any repeats count as well as the
    // names.
    for (const Case& c : cases)
        EXPECT_EQ(walk(c.key, c.mask), c.expected) << c.what;
}

TEST_F(LetterGroups, OnlyAnAnswerOfOneEndsTheWalk)
{
    // Starts at a value the walk is not expected to give, so that the 0 checked below must have
    // been written by the call.
    int answer = -1;
    // O_acute answers 2, which neither stops the walk nor becomes its result: the three later
    // entries still run and the dispatcher returns 0.
    EXPECT_EQ(walk(1109, kDanish, {{"O_acute", {2, 0, 0}}}, &answer),
              calls({"O_acute", "capital_ETH", "capital_OE", "FRE_currency_sign"}));
    EXPECT_EQ(answer, 0);
    // The same key and language, but the second entry answers 1. The two entries after it are not
    // called, and the 1 is passed on.
    EXPECT_EQ(walk(1109, kDanish, {{"capital_ETH", {1, 208, 32}}}, &answer), calls({"O_acute", "capital_ETH"}));
    EXPECT_EQ(answer, 1);
}

// Every character gets the groups of its own language, also when several
// are recognised at once on different threads.
TEST_F(LetterGroups, CharactersOnOtherThreadsKeepTheirOwnGroups)
{
    // Both threads use the same key with different masks, so groups kept in shared storage would
    // sooner or later give one thread the other's list. The many rounds make such an overlap
    // likely.
    auto run = [](uint32_t mask, std::vector<std::string> expected, int* wrong) {
        for (int i = 0; i < 500; ++i)
            *wrong += walk(1115, mask) != expected;
    };
    // One counter for each thread, read only after both joins, so the counting needs no lock.
    int wrongGerman = 0, wrongFrench = 0;
    std::thread a(run, kGerman, calls({"capital_A_diaeresis"}), &wrongGerman);
    std::thread b(run, kFrench, calls({}), &wrongFrench);
    a.join();
    b.join();
    EXPECT_EQ(wrongGerman, 0);
    EXPECT_EQ(wrongFrench, 0);
}

// The waist is recomputed from the blank band down: from the last row of
// the one band, of the last of two, else from row 1.
TEST_F(LetterGroups, TheWaistIsRecomputedBelowTheAccent)
{
    const std::vector<std::string> eight{
        "..####..", ".#....#.", "#......#", "#......#", ".#....#.", "..####..", "..#..#..", ".#....#.",
        "#......#", "#......#", "#......#", ".#....#.", "..####..", "........", "........", "........"};
    // `layout` holds the number of bands, then the first and last row of each; what is not given
    // is zero. With {2, 1, 2, 5, 7} the bands are rows 1..2 and 5..7, and the waist is measured
    // from row 7. Three bands fall back to row 1.
    struct Case {
        int bands;
        int16_t layout[9];
        int from;
    } const cases[] = {
        {0, {0}, 1},
        {1, {1, 2, 4}, 4},
        {2, {2, 1, 2, 5, 7}, 7},
        {3, {3, 1, 1, 3, 3, 5, 5}, 1},
    };
    for (const Case& c : cases) {
        ByteImage img(eight);
        // Two states of the same image: `a` goes through the initialiser, `b` gets the waist
        // directly from the expected start row. Comparing them spares the test from fixing waist
        // numbers of its own.
        StatePtr a = stateOf(img.image), b = stateOf(img.image);
        for (int i = 0; i < 9; ++i)
            a->blank_bands[i] = b->blank_bands[i] = c.layout[i];
        a->language_mask = b->language_mask = kGerman;
        // 77 stands in all three fields beforehand, so an initialiser that leaves the old waist in
        // place does not match `b`.
        a->has_waist = a->waist_row = a->waist_width = 77;
        FRE_LETTER_GROUPS g{};
        FRE_foreign_init(a.get(), &g);
        FRE_waist(b.get(), c.from, b->height - 1);
        EXPECT_EQ(a->has_waist, b->has_waist) << c.bands;
        EXPECT_EQ(a->waist_row, b->waist_row) << c.bands;
        EXPECT_EQ(a->waist_width, b->waist_width) << c.bands;
        EXPECT_EQ(g.CK_Group_1, 0x04200410u);
    }
}

// The letters of the verifiers still to be built are listed by name, and
// each answers 0 through the real table; every verifier is built now, so
// none is listed.
TEST_F(LetterGroups, StandInsAreListedAndAnswerZero)
{
    // The array and its count form a pointer range; a count of 0 gives an empty set, and the two
    // loops over `listed` below then do nothing.
    std::set<std::string> listed(fre_pending_accented, fre_pending_accented + fre_pending_accented_count);
    EXPECT_TRUE(listed.empty());
    // Entries starting with FRE_ already carry their full name and are the symbols, so they are
    // left out. The others are stored without the prefix, which is added to compare them with the
    // listed names.
    std::set<std::string> inTable;
    for (const Row& r : dispatchRows())
        for (const Entry& e : r.calls)
            if (!e.name.starts_with("FRE_"))
                inTable.insert("FRE_latin_" + std::string(e.name));
    for (const std::string& n : listed)
        EXPECT_TRUE(inTable.count(n)) << n << " is listed but in no row";
    std::printf("accented verifiers in the table: %zu, stand-ins: %zu\n", inTable.size(), listed.size());
    for (const std::string& n : listed)
        std::printf("  stand-in %s\n", n.c_str());
    // No script scope is open here, so this calls the real verifier. Key 0 on a plain bar must
    // give 0 and leave the result code at 0.
    HandSetBar bar(12, 8, 0);
    bar.s->language_mask = kCzech;
    EXPECT_EQ(FRE_latin_C_caron(bar.s.get()), 0);
    EXPECT_EQ(bar.s->result_code, 0);
}

} // namespace

namespace {

// Each character of a rendered line read on its own in mode 1 (the real
// verifiers called, their calls noted): English never reaches the
// dispatcher; German reaches it once per letter, and the waist and groups
// come first.
TEST_F(LetterGroups, OnlyOtherLanguagesReachTheDispatcherOncePerCharacter)
{
    using namespace glyphon::testkit;
    LineOptions o;
    o.face = LatinFace::DejaVuSans;
    o.pointSize = 11.0;
    auto line = renderLatinLine("Bär, öfter Maß", o);
    ASSERT_TRUE(line);
    OCN_IMAGE page = lineImage(*line);
    for (uint32_t mask : {kEnglish, kGerman}) {
        // The language mask goes into the record, so each language needs a record of its own,
        // released at the end of the round.
        OCN_LINE* rec = buildLineRecord(*line, mask);
        // Must run before the metrics are copied, as every single-character call below is given
        // these three values.
        runLineDriver(page, rec); // the line's metrics
        const int16_t metrics[3] = {static_cast<int16_t>(rec->x_height), static_cast<int16_t>(rec->cap_height),
                                    static_cast<int16_t>(rec->baseline)};
        int characters = 0;
        for (OCN_CHAR* c = rec->char_list; c; c = c->next) {
            OCN_CHAR_IMAGE img{};
            if (GetRecogCharData(&page, &img, c, nullptr, 1) != 1)
                continue;
            ++characters;
            fre::RecogniserScript script;
            {
                // The inner block closes the scope as soon as the character is read, before its
                // calls are examined.
                DispatchScriptScope scope(script, true);
                FRE_RecogChar(&img, c, 0, metrics, 0, 1);
            }
            DUVAD_free(img.pixels);
            // An exact count, so a second pass through the dispatcher for the same letter fails
            // just as a missing one does.
            const auto inits = std::count(script.calls.begin(), script.calls.end(), "FRE_foreign_init");
            // The comma is taken by the punctuation rules before the Latin
            // classifier.
            EXPECT_EQ(inits, mask == kEnglish || c->codes[0] == ',' ? 0 : 1) << std::hex << mask << " " << c->codes[0];
            // `front` on an empty vector is undefined, and the list is expected to be empty for
            // English and for the comma.
            if (!script.calls.empty()) {
                EXPECT_EQ(script.calls.front(), "FRE_foreign_init");
            }
        }
        std::printf("mask %#x: %d characters read one by one\n", mask, characters);
        // Without a lower bound the test would pass with every character skipped. The text has 12
        // characters besides its spaces, so up to two may be skipped.
        EXPECT_GE(characters, 10);
        ocn_line_free(rec);
    }
}

} // namespace
