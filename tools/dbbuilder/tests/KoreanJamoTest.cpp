// Korean syllables by jamo: the component table the builder writes, its
// refusals, the fixed corrections, the split by layout and the composing of a
// syllable in front of the candidates.
#include "tools/dbbuilder/GlyphRenderer.h"
#include "tools/dbbuilder/KoreanTable.h"
#include "tools/dbbuilder/WorkPage.h"
#include "tools/dbbuilder/tests/KoreanJamoReading.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace glyphon::dbbuilder;
using glyphon::dbbuilder::test::rereadRendering;

class KoreanJamoTest : public suite::test::SandboxTest {
protected:
    void SetUp() override
    {
        std::string error;
        std::filesystem::create_directories(sandbox.path("pkcr"));
        ASSERT_EQ(writeKoreanComponentTable(DBBUILDER_TABLES, sandbox.path("pkcr/KSC_CPNT.TBL"), error), 1) << error;
        folder_ = sandbox.path("pkcr/");
        saved_ = recog_dbs_path;
        recog_dbs_path = folder_.data();
        release_KSC_component_table();
    }
    void TearDown() override
    {
        release_KSC_component_table();
        recog_dbs_path = saved_;
    }
    static int codeOf(int initial, int vowel, int final)
    {
        for (const auto& row : KSC_COMPONENT_TBL)
            if (row[2] == initial && row[3] == vowel && row[4] == final)
                return row[0];
        return 0;
    }
    static seg_component component(int l, int t, int r, int b)
    {
        seg_component c{};
        c.x1 = c.ox1 = l;
        c.x2 = c.ox2 = r;
        c.y1 = c.oy1 = t;
        c.y2 = c.oy2 = b;
        return c;
    }

    std::string folder_;
    char* saved_ = nullptr;
};

TEST_F(KoreanJamoTest, ComponentTableRows)
{
    ASSERT_EQ(Load_KSC_component_table(), 1);
    const struct {
        int row;
        std::array<int, 5> values;
    } rows[] = {
        {0, {1411, 1, 283, 313, 0}},       // 가
        {1, {1412, 4, 283, 313, 283}},     // 각
        {2349, {3760, 4, 312, 333, 305}},  // 힝 = ㅎ + ㅣ + ㅇ
    };
    for (const auto& r : rows)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(KSC_COMPONENT_TBL[r.row][c], r.values[static_cast<size_t>(c)]) << r.row << " " << c;
    // 고 below, 과 a compound vowel (not split), 곽 with a final.
    EXPECT_EQ(KSC_COMPONENT_TBL[codeOf(283, 321, 0) - 1411][1], 2);
    EXPECT_EQ(KSC_COMPONENT_TBL[codeOf(283, 322, 0) - 1411][1], 3);
    EXPECT_EQ(KSC_COMPONENT_TBL[codeOf(283, 322, 283) - 1411][1], 6);
}

TEST_F(KoreanJamoTest, DamagedTablesAreRefused)
{
    const std::string good = suite::test::readAll(folder_ + "KSC_CPNT.TBL");
    auto with16 = [&](size_t value, int v) {
        std::string s = good;
        s[2 * value] = static_cast<char>(v & 0xFF);
        s[2 * value + 1] = static_cast<char>(v >> 8);
        return s;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short", good.substr(0, good.size() - 2)},
        {"longer", good + "xx"},
        {"empty", ""},
        {"row naming another syllable", with16(5 * 7, 1411)},
        {"initial out of range", with16(5 * 3 + 2, 400)},
        {"vowel that is a consonant", with16(5 * 3 + 3, 283)},
        {"final out of range", with16(5 * 1 + 4, 9000)},
    };
    for (const auto& c : cases) {
        sandbox.write("pkcr/KSC_CPNT.TBL", c.bytes);
        release_KSC_component_table();
        EXPECT_EQ(Load_KSC_component_table(), -1) << c.what;
    }
    std::remove((folder_ + "KSC_CPNT.TBL").c_str());
    EXPECT_EQ(Load_KSC_component_table(), -1);
    // Without a table a syllable stays as it was.
    OCR_CHAR ch{};
    ch.Code[0] = 1411;
    WorkPage page("ksc_test");
    EXPECT_EQ(recognize_ksc_similar_character(page.image(), &ch, 0), -2);
    EXPECT_EQ(ch.Code[0], 1411);
}

TEST_F(KoreanJamoTest, FixedCorrectionsAndCandidateCleanUp)
{
    OCR_CHAR next{};
    const struct {
        int first;
        int nextCode; // 0: no next character
        int expected;
        int answer;
    } cases[] = {
        {1870, 0, 1843, 1},    // 댜 -> 다
        {3463, 0, 1917, 1},    // 퇘 -> 돼
        {1514, 0, 3534, 1},    // 괭 -> 팽
        {1514, 2958, 1514, 1}, // 괭 before 이 stays
        {1514, 1411, 1514, 1}, // 괭 before 가 stays
        {1411, 0, 1411, -2},
    };
    for (const auto& c : cases) {
        OCR_CHAR ch{};
        ch.Code[0] = c.first;
        next.Code[0] = c.nextCode;
        ch.lpNext = c.nextCode ? &next : nullptr;
        EXPECT_EQ(process_useless_to_similar_korean(&ch), c.answer) << c.first;
        EXPECT_EQ(ch.Code[0], c.expected) << c.first;
    }
    // 旦 before a syllable swaps its first two codes.
    OCR_CHAR dan{};
    dan.Code[0] = 4709;
    dan.Code[1] = 2000;
    next.Code[0] = 1500;
    dan.lpNext = &next;
    EXPECT_EQ(process_korean_similar_to_kanji(&dan), 1);
    EXPECT_EQ(dan.Code[0], 2000);
    dan.lpNext = nullptr;
    EXPECT_EQ(process_korean_similar_to_kanji(&dan), -2);

    // Jamo candidates of a Latin character.
    OCR_CHAR latin{};
    latin.Code[0] = 290;
    latin.Code[1] = -65;
    latin.Code[2] = 333;
    EXPECT_EQ(RemoveKscComponentInCandidate(&latin), 1);
    EXPECT_EQ(latin.Code[0], -64);
    EXPECT_EQ(latin.Code[1], -65);
    EXPECT_EQ(latin.Code[2], 0);
    EXPECT_EQ(RemoveKscComponentInCandidate(nullptr), -2);

    // Doubtful syllables are marked.
    OCR_CHAR on{};
    on.Code[0] = 2854;
    Is_Fuzzy_Character(&on);
    int mark = 0;
    EXPECT_EQ(get_attribute(KSC_FUZZY_ATTRIBUTE, on.attri, &mark), 1);
    EXPECT_EQ(mark, 1);
}

TEST_F(KoreanJamoTest, DotInTheUpperLeftQuarterMakesCh)
{
    const struct {
        int first;
        bool dot;
        int expected;
    } cases[] = {{2985, true, 3200}, {3200, false, 2985}, {3014, true, 3224}, {3224, false, 3014}, {1411, true, 1411}};
    for (const auto& c : cases) {
        OCR_CHAR ch{};
        ch.ori_coord = OCR_COORDINATE{100, 100, 139, 139};
        seg_component body = component(100, 110, 139, 139), dot = component(102, 100, 110, 108);
        body.lpNext = c.dot ? &dot : nullptr;
        ch.lpCpnt = &body;
        ch.Code[0] = c.first;
        Recheck_fuzzy_korean(&ch);
        EXPECT_EQ(ch.Code[0], c.expected) << c.first;
    }
}

TEST_F(KoreanJamoTest, SplitByLayout)
{
    OCR_CHAR ch{};
    seg_component a = component(20, 0, 30, 30), b = component(0, 5, 15, 25), c = component(0, 32, 30, 40);
    seg_component *i = nullptr, *v = nullptr, *f = nullptr;
    a.lpNext = &b;
    ch.lpCpnt = &a;
    ASSERT_EQ(get_Type_CPNT(1, &ch, &i, &v, &f), 1);
    EXPECT_EQ(i, &b); // the one further left
    EXPECT_EQ(v, &a);
    EXPECT_EQ(f, nullptr);
    // A piece right of the initial is no vowel under it.
    EXPECT_EQ(get_Type_CPNT(2, &ch, &i, &v, &f), -2);
    seg_component top = component(2, 0, 28, 14), bar = component(0, 17, 30, 20);
    bar.lpNext = &top;
    ch.lpCpnt = &bar;
    ASSERT_EQ(get_Type_CPNT(2, &ch, &i, &v, &f), 1);
    EXPECT_EQ(i, &top); // the one ending higher
    EXPECT_EQ(v, &bar);
    // A piece under the initial is no vowel beside it.
    EXPECT_EQ(get_Type_CPNT(1, &ch, &i, &v, &f), -2);
    ch.lpCpnt = &a;
    EXPECT_EQ(get_Type_CPNT(4, &ch, &i, &v, &f), -2); // two components for a three-part layout
    EXPECT_EQ(get_Type_CPNT(3, &ch, &i, &v, &f), -2);
    // The final is the component below the other two, in whatever order the
    // line lists them: a horizontal line lists by left edge, a vertical one
    // by top, where a right vowel's stem starts above its initial (있 read 씽
    // when the initial was taken for the final).
    const struct {
        int type;
        seg_component initial, vowel, final;
    } layouts[] = {
        {4, component(0, 5, 15, 25), component(20, 0, 30, 30), component(0, 32, 30, 40)},
        {5, component(2, 0, 28, 14), component(0, 17, 30, 20), component(2, 24, 28, 40)},
    };
    for (const auto& l : layouts) {
        std::array<seg_component, 3> parts = {l.initial, l.vowel, l.final};
        std::array<int, 3> order = {0, 1, 2};
        do {
            for (int k = 0; k < 3; ++k)
                parts[static_cast<size_t>(order[static_cast<size_t>(k)])].lpNext =
                    k < 2 ? &parts[static_cast<size_t>(order[static_cast<size_t>(k + 1)])] : nullptr;
            ch.lpCpnt = &parts[static_cast<size_t>(order[0])];
            ASSERT_EQ(get_Type_CPNT(l.type, &ch, &i, &v, &f), 1);
            const std::string listed = std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]);
            EXPECT_EQ(i, &parts[0]) << l.type << " listed " << listed;
            EXPECT_EQ(v, &parts[1]) << l.type << " listed " << listed;
            EXPECT_EQ(f, &parts[2]) << l.type << " listed " << listed;
        } while (std::next_permutation(order.begin(), order.end()));
    }
    // Three pieces that are not initial, vowel and final: ㅇ touching its ㅓ
    // above the two pieces of a final ㅄ (없). The piece right of the top
    // one lies wholly under it, so it is not read as the vowel.
    seg_component ieung = component(0, 0, 30, 22), left = component(4, 25, 16, 39), right = component(18, 25, 34, 39);
    ieung.lpNext = &left;
    left.lpNext = &right;
    ch.lpCpnt = &ieung;
    EXPECT_EQ(get_Type_CPNT(4, &ch, &i, &v, &f), -2);
    ch.lpCpnt = &a;
    a.lpNext = &b;
    b.lpNext = &c;
    c.lpNext = nullptr;
    b.ox1 = a.ox1;
    EXPECT_EQ(get_Type_CPNT(1, &ch, &i, &v, &f), -2); // three for a two-part layout
}

TEST_F(KoreanJamoTest, ChWithTwoComponentsIsRecomposedWithJ)
{
    ASSERT_EQ(Load_KSC_component_table(), 1);
    const int cha = codeOf(308, 313, 0), ja = codeOf(306, 313, 0);
    ASSERT_GT(cha, 0);
    ASSERT_GT(ja, 0);
    WorkPage page("ksc_test");
    seg_component initial = component(10, 10, 30, 40), vowel = component(34, 8, 44, 44);
    initial.lpNext = &vowel;
    const struct {
        int position; // where 자 stands among the candidates; -1 absent
    } cases[] = {{-1}, {4}};
    for (const auto& c : cases) {
        OCR_CHAR ch{};
        ch.ori_coord = ch.coord = OCR_COORDINATE{10, 8, 44, 44};
        ch.lpCpnt = &initial;
        ch.nCandidate = 10;
        for (int k = 0; k < 10; ++k)
            ch.Code[k] = 2000 + k;
        ch.Code[0] = cha;
        if (c.position >= 0)
            ch.Code[c.position] = ja;
        EXPECT_EQ(recognize_ksc_similar_character(page.image(), &ch, 0), 1);
        EXPECT_EQ(ch.Code[0], ja);
        if (c.position >= 0) {
            EXPECT_EQ(ch.Code[c.position], cha); // swapped
        } else {
            EXPECT_EQ(ch.Code[1], cha); // entered in front, the tenth dropped
            EXPECT_EQ(ch.Code[9], 2008);
        }
    }
    // In voting mode only doubtful characters are looked at.
    OCR_CHAR plain{};
    plain.Code[0] = cha;
    plain.lpCpnt = &initial;
    EXPECT_EQ(recognize_ksc_similar_character(page.image(), &plain, 1), -2);
    EXPECT_EQ(plain.Code[0], cha);
}

// Doubtful syllables of sans faces at text size (10.5 pt at 300 dpi) read
// right keep their reading, and a look-alike reading of them is mended where
// the shape measures alone tell the jamo. The faces are none of the proof's.
// Before: 수 became 스 (the stem of ㅜ, measured in the enlarged image, was
// taken for ink outside the jamo), 가, 기, 것, 거 took ㅋ for their ㄱ (a
// slanting leg crosses two strokes in every middle column, as ㅋ's bars do
// at the least) and 것's ㅓ could turn ㅏ by the end of ㄱ reaching into its
// rectangle.
TEST_F(KoreanJamoTest, SansSyllablesKeepARightReading)
{
    ASSERT_EQ(Load_KSC_component_table(), 1);
    enum : int { G = 283, S = 303, K = 309, A = 313, EO = 317, U = 326, EU = 331, I = 333 };
    const struct {
        char32_t drawn;
        int initial, vowel, final;  // the drawn syllable's jamo
        int readInitial, readVowel; // the classifier's reading (the drawn final)
    } cases[] = {
        {U'수', S, U, 0, S, U},  {U'스', S, EU, 0, S, U}, {U'가', G, A, 0, G, A},   {U'가', G, A, 0, K, A},
        {U'카', K, A, 0, G, A},  {U'기', G, I, 0, G, I},  {U'거', G, EO, 0, G, EO}, {U'것', G, EO, S, G, EO},
        {U'건', G, EO, 286, G, EO},
    };
    const std::string faces[] = {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
                                 "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf",
                                 "/usr/share/fonts/truetype/unfonts-core/UnGraphic.ttf"};
    WorkPage page("ksc_test");
    for (const std::string& path : faces) {
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path << ": run scripts/deps.sh";
        for (const auto& c : cases) {
            const int drawn = codeOf(c.initial, c.vowel, c.final), read = codeOf(c.readInitial, c.readVowel, c.final);
            ASSERT_GT(drawn, 0);
            ASSERT_GT(read, 0);
            EXPECT_EQ(rereadRendering(page, path, c.drawn, 44, read), drawn) << path << ": drawn " << drawn << ", read " << read;
        }
    }
}

const std::string kNanumGothic = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
const std::string kNanumMyeongjo = "/usr/share/fonts/truetype/nanum/NanumMyeongjo.ttf";
const std::string kNanumBarunGothic = "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf";
const std::string kUnGraphic = "/usr/share/fonts/truetype/unfonts-core/UnGraphic.ttf";

// ㅗ and ㅜ squeezed between two consonants keep a stem of a few pixels: their
// piece is four or more times as wide as high, as ㅡ is, but a stem stands in
// its middle. Before, every such bar was taken for ㅡ and a right reading was
// spoiled (돌 became 들, 졸 즐, 종 증); a real ㅡ is still found. 10.5 pt
// (44 px) and 9 pt (38 px) at 300 dpi; none of the faces is the proof's.
TEST_F(KoreanJamoTest, ShortStemsOfOAndUAreNoBar)
{
    ASSERT_EQ(Load_KSC_component_table(), 1);
    enum : int { D = 289, R = 291, O = 305, J = 306, T = 310, NG = 305, VO = 321, VU = 326, EU = 331 };
    const struct {
        const std::string& face;
        int pixels;
        char32_t drawn;
        int initial, vowel, final; // the drawn syllable's jamo
        int readVowel;             // the doubtful reading's vowel
    } cases[] = {
        {kUnGraphic, 44, U'돌', D, VO, R, VO},    {kUnGraphic, 44, U'올', O, VO, R, VO},
        {kUnGraphic, 44, U'토', T, VO, 0, VO},    {kUnGraphic, 38, U'줄', J, VU, R, VU},
        {kNanumGothic, 44, U'졸', J, VO, R, VO},  {kNanumGothic, 44, U'종', J, VO, NG, VO},
        {kNanumBarunGothic, 44, U'졸', J, VO, R, VO},
        {kUnGraphic, 44, U'을', O, EU, R, VO},    {kNanumGothic, 44, U'들', D, EU, R, VU},
    };
    WorkPage page("ksc_test");
    for (const auto& c : cases) {
        const int drawn = codeOf(c.initial, c.vowel, c.final), read = codeOf(c.initial, c.readVowel, c.final);
        ASSERT_GT(drawn, 0);
        ASSERT_GT(read, 0);
        EXPECT_EQ(rereadRendering(page, c.face, c.drawn, c.pixels, read), drawn)
            << c.face << " " << c.pixels << " px: drawn " << drawn << ", read " << read;
    }
}

// ㅂ is told from ㅁ by its stems rising above the middle bar. At text size
// they rise two or three page pixels, which the measure lost when it cut
// every column's top to whole page pixels: a serif ㅂ read ㅁ (습 became 슴,
// 잡 잠). ㅁ keeps its reading and mends a reading as ㅂ.
TEST_F(KoreanJamoTest, StemsOfBRiseAboveItsBar)
{
    ASSERT_EQ(Load_KSC_component_table(), 1);
    enum : int { J = 306, JJ = 307, K = 309, T = 310, P = 311, M = 299, B = 300, A = 313, EO = 317, I = 333 };
    const struct {
        const std::string& face;
        int pixels;
        char32_t drawn;
        int initial, vowel, final;
        int readFinal;
    } cases[] = {
        {kNanumMyeongjo, 38, U'짭', JJ, A, B, B},  {kNanumMyeongjo, 38, U'텁', T, EO, B, B},
        {kNanumMyeongjo, 38, U'킵', K, I, B, B},   {kNanumMyeongjo, 38, U'팹', P, 314, B, B},
        {kNanumBarunGothic, 44, U'접', J, EO, B, B}, {kNanumMyeongjo, 38, U'텀', T, EO, M, B},
        {kNanumMyeongjo, 44, U'잠', J, A, M, M},
    };
    WorkPage page("ksc_test");
    for (const auto& c : cases) {
        const int drawn = codeOf(c.initial, c.vowel, c.final), read = codeOf(c.initial, c.vowel, c.readFinal);
        ASSERT_GT(drawn, 0);
        ASSERT_GT(read, 0);
        EXPECT_EQ(rereadRendering(page, c.face, c.drawn, c.pixels, read), drawn)
            << c.face << " " << c.pixels << " px: drawn " << drawn << ", read " << read;
    }
}

// Small ㅑ and ㅕ have short side strokes: their piece is as narrow as a ㅣ
// (more than three times as high as wide) and its band's tops lie close,
// which gave ㅣ two votes against the one of the columns that cross two
// strokes (야 read 이, 갸 기). A ㅣ's columns cross one stroke; it keeps its
// reading. 9 pt (38 px) at 300 dpi; none of the faces is the proof's.
TEST_F(KoreanJamoTest, ShortStrokesOfYaAndYeoAreNoI)
{
    ASSERT_EQ(Load_KSC_component_table(), 1);
    enum : int { G = 283, N = 286, O = 305, YA = 315, YEO = 319, I = 333 };
    const struct {
        const std::string& face;
        char32_t drawn;
        int initial, vowel; // the drawn syllable's jamo (no final)
        int readVowel;      // the doubtful reading's vowel
    } cases[] = {
        {kUnGraphic, U'야', O, YA, YA},  {kUnGraphic, U'갸', G, YA, YA},   {kUnGraphic, U'야', O, YA, I},
        {kUnGraphic, U'냐', N, YA, I},   {kNanumGothic, U'야', O, YA, I}, {kNanumGothic, U'녀', N, YEO, I},
        {kUnGraphic, U'이', O, I, I},    {kNanumGothic, U'니', N, I, I},
    };
    WorkPage page("ksc_test");
    for (const auto& c : cases) {
        const int drawn = codeOf(c.initial, c.vowel, 0), read = codeOf(c.initial, c.readVowel, 0);
        ASSERT_GT(drawn, 0);
        ASSERT_GT(read, 0);
        EXPECT_EQ(rereadRendering(page, c.face, c.drawn, 38, read), drawn)
            << c.face << ": drawn " << drawn << ", read " << read;
    }
}

} // namespace
