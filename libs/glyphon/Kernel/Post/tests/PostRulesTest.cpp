// The change rules on small written pages: kana look-alikes, dictionary
// words, common errors, similar characters in context and the similar-
// character pass after recognition.
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostChg.h"
#include "libs/glyphon/Kernel/Post/PostSim.h"
#include "libs/glyphon/Kernel/Post/PostSjis.h"
#include "libs/glyphon/Kernel/Post/tests/PostFiles.h"
#include "libs/glyphon/Kernel/Post/tests/PostPage.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

using posttest::TextPage;

constexpr int kJis = 2;

int32_t jis(const char* utf8)
{
    return posttest::indexOf(utf8, kJis);
}

// A Japanese page's post-processor named on the sandbox, with the word
// dictionary, the confusion and similar-character tables the test writes.
class PostRules : public suite::test::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        SetCodeParameter(kJis, kJis);
        folder_ = sandbox.root() + "/";
        PostInit(folder_.c_str(), kJis);
        SetLanguage(nullptr, kJis);
    }
    void TearDown() override
    {
        PostClose();
        SandboxTest::TearDown();
    }

    void words(const std::vector<std::string>& utf8) { posttest::loadWords(sandbox, utf8, kJis); }
    void pairs(POST_CNCT* table, const std::vector<std::pair<std::string, std::string>>& list)
    {
        posttest::loadPairs(sandbox, table, list, kJis);
    }

    std::string folder_;
};

void postRulesRunRules(const std::vector<posttest::RuleCase>& cases) { posttest::runRules(cases, kJis); }

TEST_F(PostRules, KanaLookAlikes)
{
    postRulesRunRules({
        {"KA between hiragana", SJIS_ChangeHilakana, {"h:あカ{ア}*い"}, "あかい", nullptr, 1, "かカ"},
        {"KA after katakana", SJIS_ChangeHilakana, {"h:アカ*い"}, "アカい", nullptr},
        {"unmarked KA", SJIS_ChangeHilakana, {"h:あカい"}, "あカい", nullptr},
        {"the first character is never the middle", SJIS_ChangeHilakana, {"h:カ*いい"}, "カいい", nullptr},
        {"HI: the first before no katakana decides", SJIS_Change8371, {"h:ヒ*あヒ*い"}, "とあヒい", nullptr},
        {"HI before katakana is passed over", SJIS_Change8371, {"h:ヒ*アあヒ*い"}, "ヒアあとい", nullptr},
        {"HI after katakana ends the rule", SJIS_Change8371, {"h:ヒ*アヒ*いヒ*"}, "ヒアヒいヒ", nullptr},
        {"RI after katakana ends the rule unchanged", SJIS_Change838A, {"h:アリ*いリ*い"}, "アリいリい", nullptr},
        {"RA after hiragana", SJIS_Change8389, {"h:あラ*"}, "あう", nullptr},
        {"MARU after MA", SJIS_Change8ADB, {"h:ま丸*"}, "ます", nullptr},
        {"MARU after KA", SJIS_Change8ADB, {"h:か丸*"}, "か丸", nullptr},
        {"KA after an ideograph", SJIS_Change82AA, {"h:日か*あ"}, "日があ", nullptr},
        {"KA after an ideograph before katakana", SJIS_Change82AA, {"h:日か*ア"}, "日かア", nullptr},
        {"DE after an ideograph", SJIS_Unmark82C5, {"h:日で*で*"}, "日でで", "..*"},
        {"stroke after a letter", SJIS_Change_Vertical_Line, {"h:a1*"}, "al", nullptr},
        {"stroke before a digit", SJIS_Change_Vertical_Line, {"h:あl*2"}, "あ12", nullptr},
        {"stroke at a line end before a measure word", SJIS_Change_Vertical_Line, {"h: l*|本a"}, " 1本a", nullptr},
        {"stroke at a line end before a letter", SJIS_Change_Vertical_Line, {"h: l*|a"}, " la", nullptr},
        {"o after SU", SJIS_Change_Circle, {"h:すo*"}, "す。", nullptr},
        {"O after SU", SJIS_Change_Circle, {"h:すO*"}, "すO", nullptr},
        {"O after a digit", SJIS_Change_Circle, {"h:3O*"}, "3＾", nullptr},
        {"wide O before a digit", SJIS_Change_Circle, {"h:あＯ*5"}, "あ０5", nullptr},
        {"o after a letter", SJIS_Change_Circle, {"h:あxo*"}, "あxo", nullptr},
        {"o ends the text", SJIS_Change_Circle, {"h:あo*"}, "あ。", nullptr},
        {"the bundle", SJIS_Change, {"h:あカ*い日か*あラ*"}, "あかい日があう", nullptr},
    });
}

TEST_F(PostRules, KanaLookAlikesNeedAJapanesePage)
{
    SetCodeParameter(1, 1);
    PostInit(folder_.c_str(), 1);
    TextPage page({"h:abc"}, 1);
    set_attribute(OCR_ATTR_DOUBTFUL, page.at(1).attri, 1);
    page.at(1).Code[0] = GB_to_index(0xB9FA);
    const std::string before = page.candidates(1);
    POSTLIST cursor = page.cursor();
    for (auto rule : {SJIS_Change8389, SJIS_Change8ADB, SJIS_Change82AA, SJIS_Change_Circle, SJIS_Unmark82C5})
        EXPECT_EQ(rule(&cursor), 1);
    EXPECT_EQ(page.candidates(1), before);
    EXPECT_EQ(page.marks(), ".*.");
}

TEST_F(PostRules, DictionaryWords)
{
    words({"東京大学", "大学", "学校", "だ学"});
    const auto jdic = [](int first, int last) {
        return [=](POSTLIST* c) { return Change_JDic(c, first, last); };
    };
    postRulesRunRules({
        {"row 0100 with a marked second character", jdic(27, 27), {"h:東宗{京}*大学"}, "東京大学", ".*..", 1, "京宗"},
        {"row 0100 with the second character unmarked", jdic(27, 27), {"h:東宗{京}大学"}, "東宗大学", "...."},
        {"a locked character without a confusion pair stays", jdic(27, 27), {"h:東宗{京}*#大学"}, "東宗大学", ".*.."},
        {"a marked confirmed character loses its mark", jdic(27, 27), {"h:東宗{京}*大*学"}, "東京大学", ".*.."},
        {"the last two characters still form a word", jdic(336, 342), {"h:あい大宇{学}*"}, "あい大学", "...*"},
        {"the two-character rows skip what has no candidate", jdic(336, 342), {"h:大*宇"}, "大宇", "*."},
        {"a word nothing is marked in changes nothing", jdic(0, 342), {"h:大宇{学}"}, "大宇", ".."},
        {"ideograph pairs", Change_JDic_All_Kanzi, {"h:大*宇{学}*"}, "大学", ".."},
        {"no ideograph pair of kana", Change_JDic_All_Kanzi, {"h:だ*学*"}, "だ学", "**"},
    });
}

// The suspect re-checks leave a tag code behind the reading they keep in
// front; the word rows reach the candidates behind it as if it were not there.
TEST_F(PostRules, DictionaryWordsLookPastRecheckTags)
{
    words({"時間", "東京大学"});
    const auto rows = [](int32_t (*rule)(POSTLIST*, int32_t, int32_t), int first, int last) {
        return [=](POSTLIST* c) { return rule(c, first, last); };
    };
    // Row 27 is 0100 of four characters; the rows from 336 on are those of two.
    postRulesRunRules({
        {"the Chinese step, truth third behind a tag",
         rows(Change_CDic, 0, 342),
         {"h:時問*{聞%間}"},
         "時間",
         ".*",
         1,
         "間問聞%"},
        {"the Japanese step, truth second behind a tag",
         rows(Change_JDic, 27, 27),
         {"h:東宗{^京}*大学"},
         "東京大学",
         ".*.."},
        {"every tag of the re-checks", rows(Change_CDic, 27, 27), {"h:東宗{$&%\\^京}*大学"}, "東京大学", ".*.."},
        {"a tag alone is no candidate", rows(Change_CDic, 27, 27), {"h:東宗{^}*大学"}, "東宗大学", ".*.."},
    });
    // A locked character changes only to its confusion partner, whatever
    // tag stands between.
    pairs(&Post_CnfuCnct, {{"宗", "京"}});
    postRulesRunRules(
        {{"a locked character past a tag", rows(Change_JDic, 27, 27), {"h:東宗{^京}*#大学"}, "東京大学", ".*.."}});
}

TEST_F(PostRules, LockedCharactersChangeOnlyToTheirConfusionPartner)
{
    words({"東京大学"});
    pairs(&Post_CnfuCnct, {{"宗", "京"}});
    for (auto rule : {Change_JDic, Change_CDic}) {
        TextPage page({"h:東宗{京}*#大学"}, kJis);
        POSTLIST cursor = page.cursor();
        rule(&cursor, 27, 27);
        EXPECT_EQ(page.firsts(), "東京大学");
        EXPECT_EQ(page.marks(), ".*..");
    }
    // Without the pair the Chinese step tries the row, and the lock refuses.
    CnctTblClose(&Post_CnfuCnct);
    TextPage page({"h:東宗{京}*#大学"}, kJis);
    POSTLIST cursor = page.cursor();
    Change_CDic(&cursor, 27, 27);
    EXPECT_EQ(page.firsts(), "東宗大学");
}

TEST_F(PostRules, UserDictionaryWords)
{
    HIDDIC dic;
    HiddenDicInit(&dic);
    ASSERT_EQ(LoadHiddenDic(&dic, sandbox.write("u.txt", posttest::convert("大学\n", "UTF-8", "CP932")).c_str(), 1),
              1);
    const auto hidden = [&](POSTLIST* c) { return Change_Hidden_Dic(&dic, c, 18); };
    postRulesRunRules({
        {"a word at the start", hidden, {"h:大宇{学}*あ"}, "大学あ", ".*."},
        {"the last two characters never start a window", hidden, {"h:あい大宇{学}*"}, "あい大宇", "...*"},
    });
    TextPage shortPage({"h:大宇{学}*"}, kJis);
    POSTLIST cursor = shortPage.cursor();
    EXPECT_EQ(Change_Hidden_Dic(&dic, &cursor, 18), -1);
    EXPECT_EQ(shortPage.firsts(), "大宇");
    FreeHiddenDic(&dic);
}

std::vector<std::string> barLines(int atStart, int inside)
{
    std::string v = "v:";
    for (int i = 0; i < atStart; ++i)
        v += std::string(i ? "|" : "") + (i % 2 ? " ll" : "llあ");
    for (int i = 0; i < inside; ++i)
        v += "|あllあ";
    return {v};
}

TEST_F(PostRules, CommonErrors)
{
    postRulesRunRules({
        {"six line starts", Change_common_error_11, barLines(6, 0), "｜｜あ ｜｜｜｜あ ｜｜｜｜あ ｜｜", nullptr},
        {"four line starts", Change_common_error_11, barLines(4, 0), "llあ llllあ ll", nullptr},
        {"six line starts, four inside", Change_common_error_11, barLines(6, 4),
         "llあ llllあ llllあ llあllああllああllああllあ", nullptr},
        {"PA after NI", Change_common_error_Wa, {"h:にぱ*"}, "には", ".*"},
        {"PA after RE", Change_common_error_Wa, {"h:れぱ*"}, "れば", ".*"},
        {"BO after NO", Change_common_error_Wa, {"h:のぼ*"}, "のぼ", nullptr},
        {"unmarked PA", Change_common_error_Wa, {"h:にぱ"}, "にぱ", nullptr},
        {"HO after an ideograph", Change_common_error_Wa, {"h:日ほ*"}, "日は", nullptr},
        {"the first character has no previous", Change_common_error_Wa, {"h:ぱ*"}, "ぱ", nullptr},
    });
}

TEST_F(PostRules, SimilarInContext)
{
    postRulesRunRules({
        {"ICHI between katakana", Change_Similar, {"h:ア一イ"}, "ア一イ", nullptr, 1, "一ー"},
        {"a bar between katakana in a vertical line", Change_Similar, {"v:アlイ"}, "アーイ", nullptr},
        {"O between digits", Change_Similar, {"h:1O2"}, "1O2", nullptr, 1, "O0"},
        {"l O O", Change_Similar, {"h:lOO"}, "lOO", nullptr, 0, "l1"},
        {"l O O, the second O", Change_Similar, {"h:lOO"}, "lOO", nullptr, 2, "O0"},
        {"(KABU)", Change_Similar, {"h:(*株*)*"}, "(株)", "..."},
        {"NO between ideographs", Change_Similar, {"h:日の*本"}, "日の本", "..."},
        {"KA between ideographs", Change_Similar1, {"h:日カ*本"}, "日力本", nullptr, 1, "力カ"},
        {"unmarked KA", Change_Similar1, {"h:日カ本"}, "日カ本", nullptr},
        {"KA before katakana", Change_Similar1, {"h:日カ*ア"}, "日カア", nullptr},
        {"KA second on the page", Change_Similar1, {"h:カ*本"}, "カ本", nullptr},
    });
    // The bars of a horizontal line read as one after an ideograph.
    TextPage page({"h:日ー本"}, kJis);
    POSTLIST cursor = page.cursor();
    Change_Similar(&cursor);
    EXPECT_EQ(page.candidates(1).substr(0, 6), "ー一");
}

// A small kana beside a full-size neighbour, by the edges of each direction.
TEST_F(PostRules, SmallBesideItsNeighbour)
{
    struct Case {
        const char* what;
        char kind;
        OCR_COORDINATE neighbour, character;
        int32_t small;
    };
    const Case cases[] = {
        {"lower top, same bottom", 'h', {0, 0, 39, 39}, {45, 14, 75, 39}, 1},
        {"top 3 px lower only", 'h', {0, 0, 39, 39}, {45, 3, 75, 39}, 0},
        {"neighbour reaches lower: ratio above 1.6", 'h', {0, 0, 39, 45}, {45, 20, 75, 39}, 1},
        {"neighbour reaches lower: ratio below 1.6", 'h', {0, 0, 39, 45}, {45, 8, 75, 39}, 0},
        {"both edges before: small step", 'h', {0, 0, 39, 30}, {45, 2, 75, 39}, 1},
        {"same size", 'h', {0, 0, 39, 39}, {45, 0, 84, 39}, 0},
        {"vertical: left edge further right", 'v', {0, 0, 39, 39}, {14, 45, 39, 75}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextPage page({std::string(1, c.kind) + ":あぁ"}, kJis);
        page.at(0).coord = c.neighbour;
        page.at(1).coord = c.character;
        POSTLIST cursor = page.cursor();
        cursor.ch = &page.at(1);
        EXPECT_EQ(smallx(&cursor), c.small);
    }
    TextPage alone({"h:ぁ"}, kJis);
    POSTLIST cursor = alone.cursor();
    EXPECT_EQ(smallx(&cursor), 0);
}

// --- The similar-character pass -------------------------------------------------

class SimilarPass : public PostRules {
protected:
    void group(const std::vector<std::string>& members)
    {
        group_.clear();
        for (const std::string& m : members)
            group_.push_back(jis(m.c_str()));
        group_.push_back(-1);
        similar[0] = group_.data();
        similar_no = 1;
    }
    void TearDown() override
    {
        similar[0] = nullptr;
        similar_no = 0;
        PostRules::TearDown();
    }
    std::vector<int32_t> group_;
};

TEST_F(SimilarPass, ReRanksByConnections)
{
    pairs(&Post_SimCnct, {{"日", "木"}, {"木", "語"}});
    struct Case {
        const char* what;
        const char* page;
        std::vector<int32_t> distances; // of the second character
        const char* firsts;
        const char* second; // the second character's candidates afterwards
        int replaced;
    };
    const Case cases[] = {
        {"no mark: every character protected", "h:日本{木}語", {100, 101}, "日本語", "本木", 0},
        {"the second candidate connects on both sides", "h:日本{木}*語", {100, 110}, "日木語", "木本", 1},
        {"equal weighted distances keep the first", "h:日本{木}*雨", {100, 109}, "日本雨", "本木", 0},
        {"the last character is never re-ranked", "h:日本{木}*", {100, 101}, "日本", "本木", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextPage page({c.page}, kJis);
        for (size_t i = 0; i < c.distances.size(); ++i)
            page.at(1).Distance[i] = c.distances[i];
        EXPECT_EQ(process_similar_character(page.first(), kJis), 1);
        EXPECT_EQ(page.firsts(), c.firsts);
        EXPECT_EQ(page.candidates(1), c.second);
        EXPECT_EQ(get_attribute(OCR_ATTR_RELIABLE, page.at(1).attri, nullptr), c.replaced);
        for (size_t i = 0; i < page.size(); ++i)
            EXPECT_EQ(page.at(i).nType, OCR_CHAR_TYPE_IDEOGRAPH); // bit 15 is clear again
    }
}

TEST_F(SimilarPass, MarkedShareDecidesOwnCandidates)
{
    struct Case {
        int total, marked, expected;
    };
    for (const Case c : {Case{10, 7, 0}, Case{10, 6, 1}, Case{9, 9, 0}, Case{9, 8, 1}, Case{3, 0, 1}}) {
        std::string text = "h:";
        for (int i = 0; i < c.total; ++i)
            text += i < c.marked ? "日*" : "日";
        TextPage page({text}, kJis);
        int32_t total = 0, unmarked = 0;
        check_word_connection_before_similar(page.first(), &total, &unmarked, kJis);
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(unmarked, c.total - c.marked);
        EXPECT_EQ(check_candidate, c.expected) << c.total << " " << c.marked;
    }
}

TEST_F(SimilarPass, GroupsStaleSlotsAndFullLists)
{
    pairs(&Post_SimCnct, {{"日", "木"}, {"木", "語"}});
    // A lone candidate: the group's member wins and the reading stays second.
    group({"本", "木"});
    TextPage lone({"h:日本*語"}, kJis);
    process_similar_character(lone.first(), kJis);
    EXPECT_EQ(lone.firsts(), "日木語");
    EXPECT_EQ(lone.candidates(1), "木本");

    // A slot past the count is no candidate, even when it would connect.
    similar_no = 0;
    TextPage stale({"h:日本*語"}, kJis);
    stale.at(1).Code[1] = jis("木");
    stale.at(1).Distance[1] = 1;
    process_similar_character(stale.first(), kJis);
    EXPECT_EQ(stale.firsts(), "日本語");

    // Twelve members and a full list: at most ten entries compete, nothing
    // is written past the list.
    group({"本", "一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "木"});
    TextPage full({"h:日本{一二三四五六七八九}*語"}, kJis);
    full.at(1).Distance[1] = 101; // a member with this distance wins by its connections
    process_similar_character(full.first(), kJis);
    EXPECT_EQ(full.at(1).nCandidate, 10);
    EXPECT_EQ(full.firsts(), "日本語"); // 木 is the twelfth member: not among the ten
    group({"本", "木", "一", "二", "三", "四", "五", "六", "七", "八", "九", "十"});
    TextPage early({"h:日本{一二三四五六七八九}*語"}, kJis);
    early.at(1).Distance[1] = 101;
    process_similar_character(early.first(), kJis);
    EXPECT_EQ(early.firsts(), "日木語");
    EXPECT_EQ(early.at(1).nCandidate, 10);
    EXPECT_EQ(early.at(1).Code[7], -64);
}

TEST_F(SimilarPass, FullStopsAndVerticalBrackets)
{
    struct Case {
        const char* what;
        const char* page;
        int at;
        int height;
        int32_t first;
        int type;
    };
    const Case cases[] = {
        {"a small 0 between ideographs", "h:日0本", 1, 20, -1, 2},
        {"a 0 of 0.6 of the height", "h:日0本", 1, 24, -'0', 1},
        {"a small o ending a line after an ideograph", "h:日本o", 2, 10, -1, 2},
        {"a small 0 at a line start", "h:0日本", 0, 10, -'0', 1},
        {"a line of two", "h:日0", 1, 10, -'0', 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextPage page({c.page}, kJis);
        page.at(static_cast<size_t>(c.at)).coord.bottom = c.height - 1;
        process_similar_character(page.first(), kJis);
        EXPECT_EQ(page.at(static_cast<size_t>(c.at)).Code[0], c.first);
        EXPECT_EQ(page.at(static_cast<size_t>(c.at)).nType, c.type);
    }
    TextPage vertical({"v:日日日日"}, kJis);
    const int32_t before[] = {-11, -14, -40, -41};
    const int32_t after[] = {-17, -20, -21, -22};
    for (size_t i = 0; i < 4; ++i)
        vertical.at(i).Code[0] = before[i];
    process_similar_character_per_sblk(vertical.first()->lpSubBlock, kJis);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(vertical.at(i).Code[0], after[i]);
    EXPECT_EQ(process_similar_character_per_sblk(nullptr, kJis), 1);
}

} // namespace
