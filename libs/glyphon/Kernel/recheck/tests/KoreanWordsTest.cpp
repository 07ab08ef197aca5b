#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/tests/PostPage.h"
#include "libs/glyphon/Kernel/recheck/KoreanWords.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

namespace {

constexpr int kKsc = 3;

class KoreanWords : public suite::test::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        SetCodeParameter(kKsc, kKsc);
        PostInit((sandbox.root() + "/").c_str(), kKsc);
        SetLanguage(nullptr, kKsc);
        // Nouns of the list, a hanja word that meets the look-alike of a
        // verb form, and one that makes a two-syllable pair.
        posttest::loadWords(sandbox, {"배포", "배포판", "데비안", "설치", "설치해", "포관", "관은"}, kKsc);
    }
    void TearDown() override
    {
        PostClose();
        SetCodeParameter(0, 0); // the code page the other tests of the program start from
        SandboxTest::TearDown();
    }
};

// A syllable read as a look-alike takes the candidate that makes the word's
// start a longer word of the list; the reading stays where it is a word as
// long, where the change would only make a two-syllable word, where the
// candidate stands too far back, or where a noun of the list goes on with a
// form of 하다.
TEST_F(KoreanWords, ALookAlikeTakesTheCandidateThatMakesALongerWord)
{
    const struct {
        const char* name;
        const char* line; // one word; {..} the candidates behind a reading
        const char* expected;
        int changed;
    } cases[] = {
        {"배포판이 read 배포관이", "h:배포관{판}이", "배포판이", 1},
        {"데비안의 read 테비안의", "h:테{데}비안의", "데비안의", 1},
        {"a word of the list as read", "h:배포판{관}이", "배포판이", 0},
        {"a two-syllable word is no reason", "h:관{판}은", "관은", 0},
        {"the candidate too far back", "h:배포관{가나판}이", "배포관이", 0},
        {"a noun and a form of 하다", "h:설치하{해}십시오", "설치하십시오", 0},
        {"one syllable", "h:관{판}", "관", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        posttest::TextPage page({k.line}, kKsc);
        OCR_LINE* line = page.first()->lpSubBlock->lpLine;
        EXPECT_EQ(repair_korean_words(line, pParamP_All), k.changed);
        EXPECT_EQ(page.firsts(), k.expected);
    }
}

TEST_F(KoreanWords, NothingChangesWithoutALineOrADictionary)
{
    posttest::TextPage page({"h:배포관{판}이"}, kKsc);
    OCR_LINE* line = page.first()->lpSubBlock->lpLine;
    EXPECT_EQ(repair_korean_words(line, nullptr), 0);
    EXPECT_EQ(page.firsts(), "배포관이");
    EXPECT_EQ(repair_korean_words(nullptr, pParamP_All), -2);
}

} // namespace
