// Latin letters inside CJK text: the look-alike rules, the vote of the three
// readers, and the expert rule with the template engine and VAROZ faked
// through the engine table (the English checker is off: it answers 64).
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/classify/EnglishChecker.h"
#include "libs/glyphon/Kernel/classify/LatinInCjk.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"

#include <gtest/gtest.h>

namespace {

using namespace glyphon::dbbuilder;

int templateAnswer = 64, varozAnswer = 64, varozSimilarity = 0;

int fakeMidEnglish(OCR_CHAR_IMAGE*, OCR_CHAR* ch)
{
    ch->Code[0] = -templateAnswer;
    return 1;
}

int fakeKana(OCR_CHAR_IMAGE*, OCR_CHAR* ch, int, int)
{
    ch->Code[0] = -templateAnswer;
    return 1;
}

int fakeVaroz(VAROZ_REQUEST*, int, VAROZ_ANSWER* answers, int)
{
    answers[0].code = static_cast<uint16_t>(varozAnswer);
    answers[0].similarity = static_cast<uint16_t>(varozSimilarity);
    return 1;
}

TEST(LatinLookAlikes, PatternAndFamilyRules)
{
    const struct {
        int a, b, bracket, pattern, family;
    } cases[] = {
        {'l', '1', 0, 1, 1}, {'[', '1', 0, 0, 1}, {'[', '1', 1, 1, 1}, {'c', 'C', 0, 1, 1}, {'c', 'C', 1, 1, 1},
        {'a', 'A', 0, 0, 0}, {'0', 'o', 0, 1, 1}, {'8', 'B', 0, 0, 1}, {'z', 'Z', 0, 1, 1}, {'x', 'y', 0, 0, 0},
        {-65, 'A', 0, 0, 0}, {200, 200, 0, 1, 1}, {200, 'A', 0, 0, 0}, {'.', ',', 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(same_pattern(c.a, c.b, c.bracket), c.pattern) << c.a << " " << c.b << " " << c.bracket;
        EXPECT_EQ(same_family(c.a, c.b), c.family) << c.a << " " << c.b;
    }
}

TEST(LatinLookAlikes, VoteOfThreeReaders)
{
    const struct {
        int e1, e2, e3;
        bool family;
        int answer, confidence;
    } cases[] = {
        {'l', '1', 'I', false, 'l', 32}, // unanimous by pattern
        {'a', '8', 'B', true, '8', 24},  // 8 and B share a family
        {'a', 'x', 'q', false, 64, 32},  // nobody agrees
        {'x', 64, 'x', false, 'x', 8},   // the checker gave no answer
        {'k', 'K', 'z', true, 'k', 24},
    };
    for (const auto& c : cases) {
        int confidence = 0;
        EXPECT_EQ(glyphon::classify::latin::vote(c.e1, c.e2, c.e3, c.family, &confidence), c.answer) << c.e1;
        EXPECT_EQ(confidence, c.confidence) << c.e1;
    }
}

class ExpertRuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        close_oecr_system(); // the checker answers 64
        RECOG_ENGINES table = *recog_default_engines();
        table.Mid_English = fakeMidEnglish;
        table.Recognize_kana = fakeKana;
        table.ReadCharImage = fakeVaroz;
        table_ = table;
        recog_set_engines(&table_);
        // A filled 20 x 40 box on the work page.
        BinaryGlyph g;
        g.width = 64;
        g.height = 64;
        g.rowBytes = 8;
        g.bits.assign(8 * 64, 0);
        for (int y = 10; y < 50; ++y)
            for (int x = 10; x < 30; ++x)
                g.bits[static_cast<size_t>(y) * 8 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        g.left = 10;
        g.top = 10;
        g.right = 29;
        g.bottom = 49;
        ch_ = page_.place(g);
        ch_.nType = 4;
    }
    void TearDown() override { recog_set_engines(nullptr); }

    WorkPage page_{"latin_test"};
    RECOG_ENGINES table_{};
    OCR_CHAR ch_{};
};

TEST_F(ExpertRuleTest, AnswersAndCandidates)
{
    const struct {
        const char* what;
        int mode, e1, e3, similarity, first, tall;
        int confidence, front; // front: first code afterwards (0: unchanged)
    } cases[] = {
        {"mode C, nobody agrees", 'C', 'a', 'b', 1, -70, 0, 64, 0},
        {"VAROZ sure of a letter", 'E', 'A', 'B', 3, -70, 0, 64, -'B'},
        {"VAROZ fairly sure", 'E', 'x', 'y', 2, -70, 0, 64, -'y'},
        {"template engine alone", 'E', 'x', 'q', 1, -70, 0, 64, -'x'},
        {"VAROZ agrees with the template", 'C', 'S', 's', 2, -70, 0, 64, -'s'},
        // No answer with VAROZ sure and the checker silent: the list stays
        // (a reject used to be written over the sixth candidate).
        {"no answer", 'E', '#', '%', 3, -70, 0, 64, 0},
        {"tall reject", 'C', 'l', '|', 0, -64, 1, 64, -'l'},
        {"already first", 'E', 'x', 'q', 1, -'x', 0, 64, 0},
    };
    for (const auto& c : cases) {
        OCR_CHAR ch = ch_;
        ch.nCandidate = 10;
        for (int k = 0; k < 10; ++k) {
            ch.Code[k] = 1000 + k;
            ch.Distance[k] = 10 * k;
        }
        ch.Code[0] = c.first;
        if (c.tall) {
            ch.nWidth = 10;
            ch.nHeight = 40;
        }
        const OCR_CHAR before = ch;
        templateAnswer = c.e1;
        varozAnswer = c.e3;
        varozSimilarity = c.similarity;
        EXPECT_EQ(recognize_english_by_experts(page_.image(), &ch, 0, c.mode, 1), c.confidence) << c.what;
        if (c.front == 0) {
            for (int k = 0; k < 10; ++k)
                EXPECT_EQ(ch.Code[k], before.Code[k]) << c.what << " " << k;
        } else {
            EXPECT_EQ(ch.Code[0], c.front) << c.what;
            for (int k = 1; k < 10; ++k)
                EXPECT_EQ(ch.Code[k], before.Code[k - 1]) << c.what << " " << k;
        }
    }
}

TEST_F(ExpertRuleTest, DigitComponentAndFlatImages)
{
    // A flat component is a dash without any reading.
    seg_component flat{};
    flat.x1 = flat.ox1 = 10;
    flat.x2 = flat.ox2 = 39;
    flat.y1 = flat.oy1 = 20;
    flat.y2 = flat.oy2 = 25;
    OCR_CHAR scratch{};
    templateAnswer = 'Q';
    EXPECT_EQ(BeDigitalLikeComponent(page_.image(), &flat, &scratch, 0, 0, 0), 1);
    EXPECT_EQ(scratch.Code[0], -'-');
    EXPECT_EQ(scratch.nType, 4);

    // An upright component read as a look-alike letter of a digit.
    seg_component box{};
    box.x1 = box.ox1 = 10;
    box.x2 = box.ox2 = 29;
    box.y1 = box.oy1 = 10;
    box.y2 = box.oy2 = 49;
    const struct {
        int read, letters, accepted, code;
    } cases[] = {{'O', 0, 1, '0'}, {'S', 0, 1, '5'}, {'g', 0, 1, '9'}, {'F', 0, 0, 0}, {'F', 1, 1, 'F'},
                 {'B', 16, 1, 'B'}, {'x', 17, 0, 0}};
    for (const auto& c : cases) {
        OCR_CHAR s{};
        templateAnswer = c.read;
        varozAnswer = c.read;
        varozSimilarity = 3;
        EXPECT_EQ(BeDigitalLikeComponent(page_.image(), &box, &s, 0, 0, c.letters), c.accepted) << c.read;
        if (c.accepted) {
            EXPECT_EQ(s.Code[0], -c.code) << c.read;
        }
    }
    EXPECT_EQ(BeDigitalLikeComponent(page_.image(), nullptr, &scratch, 0, 0, 0), 0);

    // The pure-English recogniser: the template engine reads l, VAROZ 1; the
    // expert rule's 1 goes in front and the template's l stays second.
    OCR_CHAR pure = ch_;
    templateAnswer = 'l';
    varozAnswer = '1';
    varozSimilarity = 2;
    EXPECT_EQ(recognize_pure_english_character(page_.image(), &pure, 0), 1);
    EXPECT_EQ(pure.Code[0], -'1');
    EXPECT_EQ(pure.Code[1], -'l');

    // Too small for the pure-English recogniser: a reject.
    OCR_CHAR tiny = ch_;
    tiny.ori_coord = OCR_COORDINATE{10, 10, 15, 30};
    EXPECT_EQ(recognize_pure_english_character(page_.image(), &tiny, 0), 1);
    EXPECT_EQ(tiny.Code[0], -64);
    EXPECT_EQ(tiny.nCandidate, 1);
}

} // namespace
