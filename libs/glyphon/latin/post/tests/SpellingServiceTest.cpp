// The spelling service over Hunspell: lexicon paths, word checks in several
// languages, the correction lexicon, suggestions and their similarity, and
// lexicon files that are missing or broken.
#include "libs/glyphon/latin/post/Spelling.h"
#include "libs/glyphon/latin/post/SpellingKit.h"

#include "tools/testkit/Sandbox.h"

#include <hunspell.hxx>

#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint16_t> w(const std::u16string& s)
{
    std::vector<uint16_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

class SpellingService : public suite::test::SandboxTest {
 protected:
    // A dictionary folder in the sandbox whose lexicons name the system's
    // Hunspell dictionaries.
    std::string folder()
    {
        const std::pair<const char*, const char*> lexicons[] = {
            {"English/ssceam2.clx", "en_US\n"}, {"German/sscegn2.clx", "de_DE\n"}, {"French/sscefr2.clx", "fr_FR\n"},
            {"Norwegian/sscenb2.clx", "nb_NO\n"}};
        for (auto [file, dictionary] : lexicons)
            sandbox.write(std::string("dict/wordlist/") + file, dictionary);
        return sandbox.path("dict/");
    }
    void TearDown() override { QX_Term(); }
};

TEST_F(SpellingService, LexiconPaths)
{
    const struct {
        const char* folder;
        uint32_t mask;
        const char* want;
    } cases[] = {
        {"/dict/", 5, "/dict/wordlist/French/sscefr2.clx"},
        {"/dict/", 4, "/dict/wordlist/French/sscefr2.clx"},
        {"/dict/", 6, "/dict/wordlist/English/ssceam2.clx"},
        {"/dict/", 1024, "/dict/wordlist/English/ssceam2.clx"},
        {"/dict/", 0x20000, "/dict/wordlist/English/ssceam2.clx"},
        {"/dict/", 2048 | 1, "/dict/wordlist/Norwegian/sscenb2.clx"},
        {"HD:OCR:", 4, "HD:OCR:wordlist:French:sscefr2.clx"},
    };
    for (const auto& c : cases) {
        char path[256] = {};
        EXPECT_EQ(GetDicPath(path, sizeof path, c.folder, c.mask), 1);
        EXPECT_STREQ(path, c.want) << c.folder << " " << c.mask;
    }
    // any length: the path is built whole, and a short buffer is refused
    const std::string longFolder = "/" + std::string(400, 'd') + "/";
    EXPECT_EQ(glyphon::latin::post::dicPath(longFolder, 1), longFolder + "wordlist/English/ssceam2.clx");
    char small[64] = {};
    EXPECT_EQ(GetDicPath(small, sizeof small, longFolder.c_str(), 1), 0);
}

TEST_F(SpellingService, WordsOfSeveralLanguages)
{
    const std::string dict = folder();
    const struct {
        uint32_t mask;
        std::u16string word;
        int want;
    } cases[] = {
        {1, u"house", 2},
        {1, u"hovse", 0},
        {1, u"House", 2},
        {2, u"Straße", 2},
        {2, u"Strasze", 0},
        {4, u"cœur", 2},    // œ lies beyond 8 bits
        {4, u"cAur", 0},    // what narrowing œ would have made
        {2048, u"blåbær", 2}, // a Latin-1 dictionary
        {2048, u"cœur", 0},   // no form in Latin-1: unknown, never mangled
    };
    for (const auto& c : cases) {
        ASSERT_EQ(InitialSpellingChecker(dict.c_str(), c.mask), 1) << c.mask;
        const std::vector<uint16_t> word = w(c.word);
        EXPECT_EQ(QX_CheckWord(word.data()), c.want) << c.mask << " " << std::string(c.word.begin(), c.word.end());
        // (a run of checks, the kit held once, answers the same, its 0 read
        // as the word's end)
        {
            glyphon::latin::post::WordChecks checks;
            EXPECT_EQ(checks.check(word), c.want) << c.mask << " held";
            EXPECT_EQ(checks.check({word.data(), word.size() - 1}), c.want) << c.mask << " held, without the 0";
        }
        TerminateSpellingChecker();
    }
    EXPECT_EQ(QX_CheckWord(w(u"house").data()), 0); // closed: unknown
    EXPECT_EQ(glyphon::latin::post::WordChecks().check(w(u"house")), 0);
}

TEST_F(SpellingService, TheCorrectionLexicon)
{
    const std::string dict = folder();
    // no correction lexicon is fine
    ASSERT_EQ(QX_Init(1, dict.c_str(), 1), 1);
    uint16_t out[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(QX_ChangeWord(w(u"teh").data(), out, 8), 0);
    EXPECT_EQ(out[0], 7);
    QX_Term();
    sandbox.write("dict/correct.tlx", "teh\tthe\nno tab here\n\xff\xfe\tbad\nrecieve\treceive\r\n" +
                                          std::string(300, 'x') + "\tlong\nLuft\tLuft\xc3\xa9\n");
    ASSERT_EQ(QX_Init(1, dict.c_str(), 1), 1);
    EXPECT_EQ(QX_ChangeWord(w(u"teh").data(), out, 8), 3);
    EXPECT_EQ(std::u16string(out, out + 3), u"the");
    EXPECT_EQ(out[3], 0);
    uint16_t two[3] = {9, 9, 9};
    EXPECT_EQ(QX_ChangeWord(w(u"recieve").data(), two, 3), 3); // cut to the caller's size and ended
    EXPECT_EQ(two[0], 'r');
    EXPECT_EQ(two[1], 'e');
    EXPECT_EQ(two[2], 0);
    EXPECT_EQ(QX_ChangeWord(w(u"Luft").data(), out, 8), 3);
    EXPECT_EQ(out[4], 0xE9);
    EXPECT_EQ(QX_ChangeWord(w(u"house").data(), out, 8), 0);
    EXPECT_EQ(QX_ChangeWord(w(u"no tab here").data(), out, 8), 0);
    // a word the main lexicon knows is known without the correction session,
    // and a word the correction lexicon replaces is no known word, asked
    // alone or in a run of checks; so is a word longer than the service checks
    EXPECT_EQ(QX_CheckWord(w(u"house").data()), 2);
    EXPECT_EQ(QX_CheckWord(w(u"teh").data()), 0);
    const std::u16string tooLong(129, u'a');
    EXPECT_EQ(QX_CheckWord(w(tooLong).data()), 0);
    glyphon::latin::post::WordChecks checks;
    for (const std::u16string& word : {std::u16string(u"house"), std::u16string(u"teh"), tooLong})
        EXPECT_EQ(checks.check(w(word)), word == u"house" ? 2 : 0);
}

// The service is opened for every page read; a dictionary whose files were
// rewritten between two openings answers by its new words, never by those
// an earlier opening loaded, and one whose files stayed the same by the same.
TEST_F(SpellingService, ARewrittenDictionaryIsReadAgain)
{
    sandbox.write("own/wordlist/English/ssceam2.clx", sandbox.path("words/own") + "\n");
    const struct {
        const char* aff;
        const char* dic;
        std::vector<std::u16string> known, unknown;
    } versions[] = {
        {"SET UTF-8\n", "1\nhouse\n", {u"house"}, {u"garden", u"houses"}},
        {"SET UTF-8\n", "1\nhouse\n", {u"house"}, {u"garden", u"houses"}},
        {"SET UTF-8\n", "2\nhouse\ngarden\n", {u"house", u"garden"}, {u"houses"}},
        {"SET UTF-8\n", "1\ngarden\n", {u"garden"}, {u"house"}},
        // the same words, the affixes changed: a plural is made
        {"SET UTF-8\nSFX S Y 1\nSFX S 0 s .\n", "1\ngarden/S\n", {u"garden", u"gardens"}, {u"house"}},
        {"SET UTF-8\n", "1\ngarden/S\n", {u"garden"}, {u"gardens"}},
    };
    for (size_t i = 0; i < std::size(versions); ++i) {
        SCOPED_TRACE(testing::Message() << "version " << i);
        sandbox.write("words/own.aff", versions[i].aff);
        sandbox.write("words/own.dic", versions[i].dic);
        ASSERT_EQ(InitialSpellingChecker(sandbox.path("own/").c_str(), 1), 1);
        for (const std::u16string& word : versions[i].known)
            EXPECT_EQ(QX_CheckWord(w(word).data()), 2) << std::string(word.begin(), word.end());
        for (const std::u16string& word : versions[i].unknown)
            EXPECT_EQ(QX_CheckWord(w(word).data()), 0) << std::string(word.begin(), word.end());
        TerminateSpellingChecker();
    }
}

TEST_F(SpellingService, MissingOrBrokenLexiconsCloseTheServiceCleanly)
{
    const std::string dict = folder();
    sandbox.write("bad/broken.aff", "SET UTF-8\n");
    sandbox.write("bad/broken.dic", "many\nhouse\n");
    sandbox.write("bad/empty.aff", "");
    sandbox.write("bad/wordlist/English/ssceam2.clx", "");
    sandbox.write("bad2/wordlist/English/ssceam2.clx", "xx_XX\n");
    sandbox.write("bad3/wordlist/English/ssceam2.clx", sandbox.path("bad/broken") + "\n");
    sandbox.write("bad4/wordlist/English/ssceam2.clx", sandbox.path("bad/empty") + "\n");
    sandbox.write("bad5/wordlist/English/ssceam2.clx", "../../etc/passwd\n");
    for (const char* f : {"none/", "bad/", "bad2/", "bad3/", "bad4/", "bad5/"}) {
        EXPECT_EQ(InitialSpellingChecker(sandbox.path(f).c_str(), 1), 0) << f;
        EXPECT_EQ(QX_CheckWord(w(u"house").data()), 0) << f;
        TerminateSpellingChecker();
    }
    EXPECT_EQ(QX_Init(1, nullptr, 1), 0);
    // Finnish has no dictionary
    EXPECT_EQ(InitialSpellingChecker(dict.c_str(), 128), 0);
    // other service types open nothing and succeed
    EXPECT_EQ(QX_Init(2, dict.c_str(), 1), 1);
    EXPECT_EQ(QX_CheckWord(w(u"house").data()), 0);
    QX_Init(1, dict.c_str(), 1);
    EXPECT_EQ(QX_CheckWord(w(u"house").data()), 2);
    // over-long words: cut, left unchecked, refused by suggestions
    std::vector<uint16_t> longWord(300, 'a');
    longWord.push_back(0);
    EXPECT_EQ(QX_CheckWord(longWord.data()), 0);
    uint16_t out[8] = {};
    EXPECT_EQ(QX_ChangeWord(longWord.data(), out, 8), 0);
    std::vector<uint32_t> values(81, 'a');
    int16_t score = -1;
    EXPECT_EQ(QX_Suggest(values.data(), 81, out, 8, &score), 0);
}

TEST_F(SpellingService, SuggestionsAndTheirSimilarity)
{
    const struct {
        std::u16string a, b;
        int want;
    } cases[] = {{u"abc", u"abd", 66}, {u"abc", u"ab", 64}, {u"abc", u"abc", 100}, {u"", u"", 0}, {u"abc", u"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(qxsp_str_similarity(w(c.a).data(), w(c.b).data()), c.want);
    EXPECT_EQ(qxsp_str_similarity(nullptr, w(u"abc").data()), 0);
    EXPECT_EQ(qxsp_longest_common_subsequence(nullptr, w(u"abc").data(), nullptr), -1);
    uint16_t lcs[8] = {};
    EXPECT_EQ(qxsp_longest_common_subsequence(w(u"house").data(), w(u"hovse").data(), lcs), 4);
    EXPECT_EQ(std::u16string(lcs, lcs + 4), u"hose");
    // any length
    const std::u16string a(500, u'a'), b = std::u16string(499, u'a') + u'b';
    EXPECT_EQ(qxsp_longest_common_subsequence(w(a).data(), w(b).data(), nullptr), 499);

    ASSERT_EQ(QX_Init(1, folder().c_str(), 1), 1);
    const uint32_t hovse[] = {'h', 'o', 'v', 's', 'e'};
    uint16_t out[32] = {};
    int16_t score = -1;
    EXPECT_EQ(QX_Suggest(hovse, 5, out, 32, &score), 1);
    // the most similar first: house and shove both score 80, hove 78
    const std::u16string first(out, out + 5);
    EXPECT_TRUE(first == u"house" || first == u"shove") << std::string(first.begin(), first.end());
    EXPECT_EQ(out[5], 0);
    EXPECT_EQ(score, 80);
}

// The passes of a page check the same words again and again; every check
// answers as the dictionary does for that word alone, whatever the session
// checked before it, and each of two sessions open at once by its own
// dictionary.
TEST_F(SpellingService, AWordCheckedAgainAnswersAsItsDictionaryDoes)
{
    sandbox.write("words/first.aff", "SET UTF-8\nSFX S Y 1\nSFX S 0 s .\n");
    sandbox.write("words/first.dic", "3\nhouse/S\ngarden\nStra\xc3\x9f" "e\n");
    sandbox.write("words/second.aff", "SET ISO8859-1\n");
    sandbox.write("words/second.dic", "2\nhouses\nbl\xe5\n");
    const std::string first = sandbox.write("first.clx", sandbox.path("words/first") + "\n");
    const std::string second = sandbox.write("second.clx", sandbox.path("words/second") + "\n");
    const std::u16string lone(1, u'\xD800');
    const std::vector<std::u16string> words = {u"house",  u"houses", u"hous",    u"House", u"garden", u"gardens",
                                               u"Straße", u"Strasse", u"blå",    u"bl",    lone,      u"housesx",
                                               u"h",      u"garden",  u"houses", u"house", lone,      u"blå"};
    // What a session opened for the one word answers.
    auto alone = [](const std::string& lexicon, const std::u16string& word) {
        const int session = SSCE_OpenSession();
        EXPECT_GE(SSCE_OpenLex(session, lexicon.c_str(), 0), 0);
        const int r = SSCE_CheckWord(session, w(word).data(), nullptr, 0);
        SSCE_CloseSession(session);
        return r;
    };
    std::vector<int> wantFirst, wantSecond;
    for (const std::u16string& word : words) {
        wantFirst.push_back(alone(first, word));
        wantSecond.push_back(alone(second, word));
    }
    // The dictionaries differ on these, so a session answering by the
    // other's checks shows.
    EXPECT_EQ(wantFirst[0], SSCE_OK);
    EXPECT_EQ(wantSecond[0], SSCE_UNKNOWN);
    EXPECT_EQ(wantFirst[8], SSCE_UNKNOWN);
    EXPECT_EQ(wantSecond[8], SSCE_OK);
    EXPECT_EQ(wantFirst[10], SSCE_UNKNOWN);
    const int a = SSCE_OpenSession(), b = SSCE_OpenSession();
    ASSERT_GE(SSCE_OpenLex(a, first.c_str(), 0), 0);
    ASSERT_GE(SSCE_OpenLex(b, second.c_str(), 0), 0);
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < words.size(); ++i) {
            // the two sessions in turn, the second from the list's other end
            const size_t j = words.size() - 1 - i;
            EXPECT_EQ(SSCE_CheckWord(a, w(words[i]).data(), nullptr, 0), wantFirst[i]) << "round " << round << " " << i;
            EXPECT_EQ(SSCE_CheckWord(b, w(words[j]).data(), nullptr, 0), wantSecond[j]) << "round " << round << " " << j;
        }
    SSCE_CloseSession(a);
    SSCE_CloseSession(b);
}

} // namespace

// Dictionaries that join words into compounds only by their compound rules
// (ordinals of digits, as the English one does), one whose rule-joined words
// are not all digits, and one with a compound flag: each word answers as
// the dictionary itself answers it, with its compounds and its words
// without digits.
TEST_F(SpellingService, WordsAnswerAsTheirDictionaryWithItsCompounds)
{
    const std::string rules = "SET UTF-8\nCOMPOUNDMIN 1\nONLYINCOMPOUND c\nCOMPOUNDRULE 2\nCOMPOUNDRULE n*1t\n"
                              "COMPOUNDRULE n*mp\nSFX S Y 1\nSFX S 0 s .\n";
    const std::string ordinals = "0/nm\n1/n1\n2/nm\n1st/p\n2nd/p\n1th/tc\n2th/tc\nhouse/S\ngarden\n";
    const struct {
        const char* name;
        std::string aff, dic;
    } dictionaries[] = {
        {"digits", rules, "9\n" + ordinals},
        // ("one" and "th" make "oneth" by the first rule)
        {"words", rules, "11\n" + ordinals + "one/n1\nth/tc\n"},
        {"flag", "SET UTF-8\nCOMPOUNDFLAG X\nSFX S Y 1\nSFX S 0 s .\n", "3\nhouse/SX\ngarden/X\n1st\n"},
    };
    const std::vector<std::string> words = {"21st", "12th",   "112th",  "1th",          "1st",    "2nd",
                                            "st",   "th",     "2th",    "house",        "houses", "Houses",
                                            "HOUSE", "hous",  "gardens", "house-garden", "housegarden",
                                            "gardenhouse", "garden1st", "1stgarden", "oneth", "oneoneth",
                                            "one1th", "", "-"};
    for (const auto& d : dictionaries) {
        SCOPED_TRACE(d.name);
        const std::string base = sandbox.path(std::string("compounds/") + d.name);
        sandbox.write(std::string("compounds/") + d.name + ".aff", d.aff);
        sandbox.write(std::string("compounds/") + d.name + ".dic", d.dic);
        const std::string lexicon = sandbox.write(std::string(d.name) + ".clx", base + "\n");
        Hunspell itself((base + ".aff").c_str(), (base + ".dic").c_str());
        const int session = SSCE_OpenSession();
        ASSERT_GE(SSCE_OpenLex(session, lexicon.c_str(), 0), 0);
        for (const std::string& word : words) {
            const std::u16string codes(word.begin(), word.end());
            const int want = !word.empty() && itself.spell(word) ? SSCE_OK : SSCE_UNKNOWN;
            EXPECT_EQ(SSCE_CheckWord(session, w(codes).data(), nullptr, 0), want) << word;
        }
        SSCE_CloseSession(session);
    }
    // (the rules and the flag do join words here: the table tries both ways)
    Hunspell digits(sandbox.path("compounds/digits.aff").c_str(), sandbox.path("compounds/digits.dic").c_str());
    EXPECT_TRUE(digits.spell(std::string("21st")));
    EXPECT_FALSE(digits.spell(std::string("1th")));
    Hunspell joined(sandbox.path("compounds/words.aff").c_str(), sandbox.path("compounds/words.dic").c_str());
    EXPECT_TRUE(joined.spell(std::string("oneth")));
    Hunspell flag(sandbox.path("compounds/flag.aff").c_str(), sandbox.path("compounds/flag.dic").c_str());
    EXPECT_TRUE(flag.spell(std::string("housegarden")));
}
