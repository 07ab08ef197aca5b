// The marking pass and its unmark rules on small written pages.
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostConnect.h"
#include "libs/glyphon/Kernel/Post/PostMark.h"
#include "libs/glyphon/Kernel/Post/PostUnmark.h"
#include "libs/glyphon/Kernel/Post/tests/PostPage.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using posttest::TextPage;

// Gives each test a sandbox folder and an initialised post-processor for Japanese, code page 2.
// Tests for other languages call use() first. The page_ it records is handed to runRules, so the
// page text is always coded in the code page the kernel is set to.
class PostMarking : public suite::test::SandboxTest {
protected:
    // May be called again within a test. Pages built earlier hold indices of the former code page,
    // so a new TextPage is needed after each call.
    void use(int codePage)
    {
        SetCodeParameter(codePage, codePage);
        PostInit((sandbox.root() + "/").c_str(), codePage);
        SetLanguage(nullptr, codePage);
        page_ = codePage;
    }
    void SetUp() override
    {
        SandboxTest::SetUp();
        use(2);
    }
    void TearDown() override
    {
        // The callback is registered globally; left in place, it would go on counting in later
        // tests.
        RegisterPostPercentCallbackFunc(nullptr);
        // The post-processor is closed while its data folder still exists, so the base class tears
        // down last.
        PostClose();
        SandboxTest::TearDown();
    }
    void run(const std::vector<posttest::RuleCase>& cases) { posttest::runRules(cases, page_); }
    int page_ = 2;
};

TEST_F(PostMarking, JapanesePatterns)
{
    // The rows come in contrasting pairs. In ア日が the katakana before the kanji lets both 日 and が
    // lose their marks, while 日日が keeps all three. For り and カ the reading stays first and the
    // look-alike is only added as the second candidate.
    run({
        {"kanji between two NO", Unmark_common_pattern, {"h:の*日*の*"}, "の日の", "..."},
        {"RI without katakana neighbours", Unmark_common_pattern, {"h:あリ*い"}, "ありい", ".*."},
        {"ri beside katakana", Unmark_common_pattern, {"h:アり*い"}, "アりい", ".*.", 1, "りリ"},
        {"KA gets the kanji second only", Unmark_common_pattern, {"h:あカ*い"}, "あカい", ".*.", 1, "カ力"},
        {"ICHI keeps the triple out", Unmark_common_pattern, {"h:の*一*の*"}, "の一の", "***"},
        {"a particle after a kanji after katakana", Unmark_common_pattern, {"h:ア*日*が*"}, "ア日が", "*.."},
        {"a particle after two kanji", Unmark_common_pattern, {"h:日*日*が*"}, "日日が", "***"},
        {"CHAN after a kanji", Unmark_common_pattern2, {"h:日*ち*ゃ*ん*"}, "日ちゃん", ".***"},
        {"TO between unmarked characters", Unmark_common_pattern1, {"h:日と*日"}, "日と日", "..."},
        {"NO between kanji, one side marked", Unmark_common_pattern1, {"h:日*の*日"}, "日の日", "..."},
        {"a particle after an unmarked character", Unmark_AuxVerb, {"h:日を*日"}, "日を日", "..."},
        {"a compound's single kanji between particles", UnmarkCompoundSingle, {"h:の日*が"}, "の日が", "..."},
        {"a suffix kanji after unmarked ones", UnmarkCompoundSingle, {"h:日日感*"}, "日日感", "..."},
    });
}

// Writes a one-line page of doubtful commas, the ideographic ones first and the wide ones behind
// them.
std::string commas(int ideographic, int wide)
{
    std::string s = "h:";
    for (int i = 0; i < ideographic; ++i)
        s += "、*";
    for (int i = 0; i < wide; ++i)
        s += "，*";
    return s;
}

TEST_F(PostMarking, CommasAndSymbols)
{
    // One kind of comma has to outnumber the other clearly before it is taken as the page's own.
    // Against a single rival ten are too few and eleven are enough, and then only the winning kind
    // is unmarked.
    run({
        {"one and ten: no comma of the page", Unmark_symbol_single, {commas(1, 10)}, "、，，，，，，，，，，",
         "***********"},
        {"one and eleven: the wide comma", Unmark_symbol_single, {commas(1, 11)}, "、，，，，，，，，，，，",
         "*..........."},
        {"the at sign and the digit one stay", Unmark_symbol_single, {"h:@*1*A*"}, "@1A", "**."},
    });
}

TEST_F(PostMarking, DictionariesConnectionsPhrasesAndPairs)
{
    // Both tables must be loaded before the rules run. あいうえお contains いう and うえ, so the rows can
    // tell a match of the whole word from a match of a shorter one inside it.
    posttest::loadWords(sandbox, {"あいうえお", "いう", "うえ", "日本"}, 2);
    posttest::loadPairs(sandbox, &Post_PostCnct, {{"日", "本"}, {"本", "語"}, {"ア", "イ"}}, 2);
    // With 100 characters in between, the closing bracket stands 101 places after the opening one,
    // just past the reach of the pair rule.
    std::string far = "h:(*";
    for (int i = 0; i < 100; ++i)
        far += "日";
    far += ")*";
    // With the same-line flag the long word is cut after う, so only いう is cleared; without it all
    // five characters are. For 日本語 the pairs 日本 and 本語 overlap: the first rule clears just the
    // second member of each pair and leaves 日 marked, the other clears both members.
    run({
        {"a word of five", [](POSTLIST* c) { return Unmark_Dic(c, 18, 2, 0); }, {"h:あ*い*う*え*お*"}, "あいうえお",
         "....."},
        {"the tail tries shorter windows", [](POSTLIST* c) { return Unmark_Dic(c, 18, 2, 0); }, {"h:か*き*う*え*"},
         "かきうえ", "**.."},
        {"a word over a line end with the same-line flag", [](POSTLIST* c) { return Unmark_Dic(c, 18, 2, 1); },
         {"h:あ*い*う*|え*お*"}, "あいうえお", "*..**"},
        {"the same word without it", [](POSTLIST* c) { return Unmark_Dic(c, 18, 2, 0); }, {"h:あ*い*う*|え*お*"},
         "あいうえお", "....."},
        {"the chain: all but its first", [](POSTLIST* c) { return Unmark_connect_word_1(c, RetTRUE); },
         {"h:日*本*語*"}, "日本語", "*.."},
        {"a katakana pair never passes the strict rule",
         [](POSTLIST* c) { return Unmark_connect_word_1(c, Strict_SJIS_bigram_rule); }, {"h:日*ア*イ*ア*イ*"},
         "日アイアイ", "*****"},
        {"every connected pair", [](POSTLIST* c) { return Unmark_connect_word_BIG(c, RetTRUE); }, {"h:日*本*語*"},
         "日本語", "..."},
        {"digits joined by a hyphen", Unmark_phrase, {"h:1*-*2*"}, "1-2", "..."},
        {"an ASCII and a wide digit", Unmark_phrase, {"h:1*-*２*"}, "1-２", "***"},
        {"a bracket closed within 100", Unmark_pair, {"h:(*日*日*)*"}, "(日日)", ".**."},
    });
    // A bracket closed 101 characters on stays marked.
    TextPage farPage({far}, 2);
    // This page is run by hand because only its two brackets matter; the 100 characters between
    // them were never marked.
    POSTLIST cursor = farPage.cursor();
    Unmark_pair(&cursor);
    EXPECT_EQ(farPage.marks().front(), '*');
    EXPECT_EQ(farPage.marks().back(), '*');

    // This dictionary belongs to the test, not to the kernel, so the test initialises, loads and
    // frees it. The word list is written in CP932 to match code page 2.
    HIDDIC dic;
    HiddenDicInit(&dic);
    ASSERT_EQ(LoadHiddenDic(&dic, sandbox.write("u.txt", posttest::convert("いう\nくけ\n", "UTF-8", "CP932")).c_str(), 1),
              1);
    const auto hidden = [&](POSTLIST* c) { return Unmark_Hidden_Dic(&dic, c, 5); };
    // In the ten-character row いう starts at the second place and is cleared, while くけ starts at
    // the ninth, beyond the last start tried. The four-character row holds いう too, yet it is too
    // short for any start.
    run({
        {"four characters: nothing", hidden, {"h:い*う*あ*あ*"}, "いうああ", "****"},
        {"ten characters: starts 1 to 6", hidden, {"h:あ*い*う*あ*あ*あ*あ*あ*く*け*"}, "あいうあああああくけ",
         "*..*******"},
    });
    // The rule above holds the dictionary by reference, so it may be freed only after the last
    // run.
    FreeHiddenDic(&dic);
}

TEST_F(PostMarking, ChineseAndKoreanRules)
{
    // Code page 0 is Big5. It has to be chosen before the rows run, since their text is converted
    // as each page is built.
    use(0);
    const auto pattern = Unmark_common_pattern_BIG;
    // 的 needs a neighbour on each side. The one before must be unmarked, but a symbol after it may
    // still be doubtful. Two numerals clear each other even though both start out marked.
    run({
        {"DE between unmarked characters", pattern, {"h:我的*書"}, "我的書", "..."},
        {"DE after a marked character", pattern, {"h:我*的*書"}, "我的書", "**."},
        {"DE before a marked symbol", pattern, {"h:我的*，*"}, "我的，", "..*"},
        {"the page's ends stay", pattern, {"h:的*我的*"}, "的我的", "*.*"},
        {"marked symbols", Unmark_symbol_single_BIG, {"h:我*，*"}, "我，", "*."},
        {"a reject is no symbol", Unmark_symbol_single_BIG, {"h:我*@*，*"}, "我@，", "**."},
        {"two numerals confirm each other", Unmark_digit, {"h:我*一*二*"}, "我一二", "*.."},
    });
}

// At low resolution a particle loses its hook (了 is read as 丁); where the
// reading stands in no word between confirmed characters and the particle
// is its next candidate, the particle is the reading.
TEST_F(PostMarking, FunctionWordLookAlikes)
{
    use(0);
    const auto change = Change_function_word_BIG;
    // In the first row 完 and 書 are unmarked, 丁 is doubtful and 了 is its second candidate, so 了
    // moves to the front and the mark goes. Most of the other rows break one of these conditions
    // and must leave both reading and mark as they were.
    run({
        {"a particle read as its look-alike", change, {"h:完丁{了}*書"}, "完了書", "..."},
        {"before a marked symbol", change, {"h:完丁{了}*，*"}, "完了，", "..*"},
        {"after a marked character", change, {"h:完*丁{了}*書"}, "完丁書", "**."},
        {"before a marked ideograph", change, {"h:完丁{了}*書*"}, "完丁書", ".**"},
        {"a reading a word confirmed", change, {"h:園丁{了}書"}, "園丁書", "..."},
        {"the particle only third", change, {"h:完丁{下了}*書"}, "完丁書", ".*."},
        {"a particle read as another", change, {"h:完的{了}*書"}, "完的書", ".*."},
        {"a locked reading", change, {"h:完丁#{了}*書"}, "完丁書", ".*."},
        {"the page's ends stay", change, {"h:丁{了}*完丁{了}*"}, "丁完丁", "*.*"},
        {"a symbol read first", change, {"h:完，{了}*書"}, "完，書", ".*."},
    });
    // A re-check's tag behind the reading is no candidate: the particle
    // after it is still the next one.
    TextPage page({"h:完丁{了}*書"}, 0);
    // runRules builds its own page and offers no way to edit candidates before the rule, so this
    // case is set up by hand.
    POSTLIST cursor = page.cursor();
    OCR_CHAR* read = cursor.ch->lpNext;
    ASSERT_EQ(read->nCandidate, 2);
    // The particle is copied back one slot before the tag overwrites it, which gives 丁, ^, 了. In
    // the other order 了 would be lost.
    read->Code[2] = read->Code[1];
    read->Code[1] = -'^';
    read->nCandidate = 3;
    Change_function_word_BIG(&cursor);
    EXPECT_EQ(page.firsts(), "完了書");
}

TEST_F(PostMarking, ConnectionUnmarkingAndTitles)
{
    use(0);
    // Only the forward pairs are stored, so 國 followed by 中 is no connection. The title cases
    // below depend on that.
    posttest::loadPairs(sandbox, &Post_SimCnct, {{"中", "國"}, {"國", "人"}, {"人", "民"}}, 0);
    // Single phrases: 我 is one.
    const int32_t wo = posttest::indexOf("我", 0);
    std::string table(static_cast<size_t>(wo / 8 + 1), '\0');
    // The table holds one bit per index, highest bit first: index 10 would be byte 1 with mask 128
    // >> 2 = 32. It ends with the byte that holds 我.
    table[static_cast<size_t>(wo / 8)] = static_cast<char>(128 >> (wo % 8));
    const uint16_t n = static_cast<uint16_t>(table.size());
    // The file starts with the table length in bytes, two bytes with the low one first. It is
    // written after use(0) has run PostInit, so it needs its own SingLoad call.
    sandbox.write("sing_big.lut", std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)} + table);
    ASSERT_EQ(SingLoad(), 1);
    // The inner function outlives this call, so it must copy singlePhrase. It passes the whole
    // block on, which lets the rule see a pair such as 中 and 國 across a line end.
    const auto by = [](int singlePhrase) {
        return [=](POSTLIST* c) {
            return unmarkcharacter_by_connection_table(c->block, 0, singlePhrase);
        };
    };
    run({
        {"a pair across a line end", by(0), {"h:書*中*|國*書*"}, "書中國書", "*..*"},
        {"a single phrase with the switch off", by(0), {"h:書*我*書*"}, "書我書", "***"},
        {"a single phrase with the switch on", by(1), {"h:書*我*書*"}, "書我書", "*.*"},
        {"a single phrase beside a letter", by(1), {"h:a*我*書*"}, "a我書", "***"},
    });

    struct Title {
        const char* what;
        const char* line;
        int style;
        char kind;
        const char* after;
        int reversed;
    };
    // 民人國中 has no forward pair but three when read backward, so it is turned. 書國中人民 has one each
    // way, 人民 forward and 中國 backward, and a tie leaves the line alone.
    const Title titles[] = {
        {"reversed: backward connections win", "民人國中", 2, 'h', "中國人民", 1},
        {"in order", "中國人民", 2, 'h', "中國人民", 0},
        {"two characters are never turned", "國中", 2, 'h', "國中", 0},
        {"one character", "中", 2, 'h', "中", 0},
        {"equal counts stay", "書國中人民", 2, 'h', "書國中人民", 0},
        {"not a title", "民人國中", 1, 'h', "民人國中", 0},
        {"vertical", "民人國中", 2, 'v', "民人國中", 0},
    };
    for (const Title& t : titles) {
        SCOPED_TRACE(t.what);
        TextPage page({std::string(1, t.kind) + ":" + t.line}, 0);
        OCR_SUBBLOCK* s = page.first()->lpSubBlock;
        set_attribute(OCR_ATTR_TYPE, s->attri, t.style);
        // Seeding both flags with 7 shows that the function really writes 0 for a title it does
        // not turn.
        s->lpLine->reversed[0] = s->lpLine->reversed[1] = 7;
        EXPECT_EQ(process_direction_of_hor_title(page.first()), 1);
        std::string text;
        // The text is read along the lpNext links, because firsts() follows the order of
        // construction and would miss a line that was turned by relinking.
        for (OCR_CHAR* c = s->lpLine->lpChar; c; c = c->lpNext)
            text += posttest::textOf(c->Code[0], 0);
        EXPECT_EQ(text, t.after);
        if (t.kind == 'h' && t.style == 2) {
            EXPECT_EQ(s->lpLine->reversed[0], t.reversed);
            EXPECT_EQ(s->lpLine->reversed[1], t.reversed);
        }
    }
}

// The callback is a plain function without a context argument, so its results have to go into
// globals.
int gProgressCalls = 0;
int gProgress[3];
int progress(int done, int total, int stage)
{
    ++gProgressCalls;
    gProgress[0] = done, gProgress[1] = total, gProgress[2] = stage;
    return 1;
}

TEST_F(PostMarking, ThePass)
{
    posttest::loadWords(sandbox, {"日本"}, 2);
    // One record serves all the scopes below. Its lpBlock outlives the page it points to, so each
    // scope must set it again before calling anything.
    auto record = std::make_unique<PAGEINFO>();

    // Pure Latin sub-blocks are neither marked nor patched.
    {
        TextPage page({"h:日本語", "h:abc"}, 2);
        set_attribute(OCR_ATTR_DATA_TYPE, page.first()->lpSubBlock->lpNext->attri, 1);
        record->lpBlock = page.first();
        EXPECT_EQ(PostMark(nullptr, nullptr, nullptr, record.get(), 4, 0), 1);
        // Nothing is marked at the start. The pass marks the Japanese line and the word 日本 clears
        // two characters, so only 語 remains; the Latin sub-block is left out.
        EXPECT_EQ(page.marks(), "..*...");
        EXPECT_EQ(record->wMarkedChars, 1);
    }
    // The ASCII zero gets the wide zero in its place; repeats go.
    {
        TextPage page({"h:日{0}日{０0}あ{いいい}"}, 2);
        record->lpBlock = page.first();
        PostPatchAll(record.get());
        // The wide zero takes the slot of the ASCII one, which moves back by one. The second
        // character already lists both, so it ends with the same three candidates and no repeat.
        EXPECT_EQ(page.candidates(0), "日０0");
        EXPECT_EQ(page.candidates(1), "日０0");
        EXPECT_EQ(page.candidates(2), "あい");
    }
    // Level 5 adds the compound rule after the word dictionary.
    for (const int level : {4, 5}) {
        // A single kanji between two particles is the pattern of UnmarkCompoundSingle, so its mark
        // shows whether that rule ran.
        TextPage page({"h:の日*が"}, 2);
        record->lpBlock = page.first();
        PostMark(nullptr, nullptr, nullptr, record.get(), level, 1);
        EXPECT_EQ(page.marks()[1] == '.', level == 5) << level;
    }
    // One step on its own: no marking, patching or counting.
    {
        TextPage page({"h:日{日}*本*"}, 2);
        record->lpBlock = page.first();
        // The value 77 can only survive if the single step leaves the count alone. The repeated
        // candidate of the first character likewise shows that no patching took place.
        record->wMarkedChars = 77;
        PostMarkAndChange(page.first(), "", nullptr, record.get(), POST_STEP_TRIGRAM_KATAKANA, 1);
        EXPECT_EQ(page.marks(), "**");
        EXPECT_EQ(page.at(0).nCandidate, 2);
        EXPECT_EQ(record->wMarkedChars, 77);
        // Step 0 asks for the full correction, and this one does write the count.
        PostMarkAndChange(page.first(), "", nullptr, record.get(), 0, 0);
        EXPECT_EQ(record->wMarkedChars, 0);
    }
    // Progress once per full correction, on every code page.
    RegisterPostPercentCallbackFunc(progress);
    // Code page 3 comes last on purpose, as the PostMark check after the loop builds its page in
    // it.
    for (const int codePage : {2, 1, 3}) {
        use(codePage);
        TextPage page({"h:ab"}, codePage);
        record->lpBlock = page.first();
        record->wMarkedChars = 5;
        gProgressCalls = 0;
        PostMarkAndChange(page.first(), "", nullptr, record.get(), 0, 0);
        EXPECT_EQ(gProgressCalls, 1);
        EXPECT_EQ(gProgress[2], 23);
        if (codePage == 3) {
            EXPECT_EQ(record->wMarkedChars, 5); // the Korean sequence keeps the count
        }
    }
    gProgressCalls = 0;
    TextPage page({"h:ab"}, 3);
    record->lpBlock = page.first();
    PostMark(nullptr, nullptr, nullptr, record.get(), 4, 0);
    // PostMark called on its own reports no progress; the calls counted above come from
    // PostMarkAndChange.
    EXPECT_EQ(gProgressCalls, 0);
}

// A closing candidate is promoted only when its opening character was in
// doubt; either way the opening character ends unmarked.
TEST_F(PostMarking, PairChangesFollowTheOpeningMark)
{
    auto record = std::make_unique<PAGEINFO>();
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked);
        // The closing bracket is the second candidate of 本, so a promotion shows as 本 turning into
        // 」 in the first candidates.
        TextPage page({marked ? "h:「*日本{」}" : "h:「日本{」}"}, 2);
        record->lpBlock = page.first();
        EXPECT_EQ(Change_pair(record.get()), 1);
        EXPECT_EQ(page.firsts(), marked ? "「日」" : "「日本");
        EXPECT_EQ(page.marks(), "...");
    }
}

// Simplified Chinese pages run the Korean sequence of rules.
TEST_F(PostMarking, SimplifiedChineseIsCorrectedToo)
{
    use(1);
    TextPage page({"h:我*，*"}, 1);
    auto record = std::make_unique<PAGEINFO>();
    record->lpBlock = page.first();
    PostMarkAndChange(page.first(), "", nullptr, record.get(), 0, 0);
    // The symbol is cleared and the ideograph stays in doubt, as in the marked symbols row for
    // Big5.
    EXPECT_EQ(page.marks(), "*.");
}

TEST_F(PostMarking, CandidateDump)
{
    TextPage page({"h:日{本}a"}, 2);
    auto record = std::make_unique<PAGEINFO>();
    // The folder name has a dot of its own, so the dump's name comes out right only if the
    // extension is taken from the last dot.
    const std::string image = sandbox.path("scans.d/page.tif");
    sandbox.write("scans.d/page.tif", "");
    std::snprintf(record->szImageFile, sizeof record->szImageFile, "%s", image.c_str());
    POSTLIST cursor = page.cursor();
    EXPECT_EQ(GenerateCandi(&cursor, record.get()), 0);
    const std::string dump = suite::test::readAll(sandbox.path("scans.d/page.cnd"));
    // Each line holds the raw CP932 bytes of the first candidate, the number of candidates and
    // their codes in hex: 93FA is 日 and 967B is 本. The single-byte letter gets one more space,
    // which keeps the columns aligned.
    EXPECT_EQ(dump, "\x93\xFA   2:93FA 967B \na    1:0061 \n");
    std::snprintf(record->szImageFile, sizeof record->szImageFile, "%s", sandbox.path("none/x.tif").c_str());
    // The folder does not exist, yet the result is still 0, so the return value does not tell
    // whether a dump was written.
    EXPECT_EQ(GenerateCandi(&cursor, record.get()), 0);
}

} // namespace
