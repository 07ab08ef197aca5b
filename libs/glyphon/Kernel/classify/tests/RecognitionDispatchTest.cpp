/*
 * Checks the list that keeps the k nearest classes and the dispatcher that picks a recogniser from
 * a character's nType, with fake engines behind the table of function pointers. A ranking runs in
 * a fixed order: ini_insert, one insert_sort per offer, then end_insert, whose count says how many
 * slots of recog_kbest_rank may be read. The dispatch tests set the answers in the global fakes,
 * send a character through recognize_one_character, and then read both the changed OCR_CHAR and
 * what the fakes recorded. Language, class names and engine table are globals too, so the fixture
 * sets them before each test and clears the pointers after it.
 */
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

// What the fake engines saw and answer.
struct Fakes {
    int decodes = 0;
    // Anything the tests count as a failed decode is negative here;
    // UndecodableCharactersAreRejected uses -2.
    int decodeResult = 1;
    int rotations = 0;
    // Starts at -1, a value no caller passes, so an engine that was not reached cannot look like
    // one called with flag 0.
    int lastRotateFlag = -1;
    int lastKanaMethod = -1;
    // 64 stands for "nothing recognised" in the English and solid symbol answers; another value
    // comes back negated as the code, so 40 gives -40.
    int englishAnswer = 64;
    int symbolAnswer = 46;
    int solidAnswer = 64;
    int varozCode = 'A';
    int varozSimilarity = 3;
    int varozFound = 1;
} fakes;

OCR_CHAR_IMAGE* lastImage = nullptr;

int fakeDecode(const OCR_PAGE_IMAGE*, const OCR_CHAR*, OCR_CHAR_IMAGE* image)
{
    // Counted before anything else, so a test can prove that a character was rejected without its
    // image being decoded.
    ++fakes.decodes;
    lastImage = image;
    // The corners are inclusive: columns 3 to 20 give width 18, rows 0 to 15 give height 16, and
    // the left edge 3 becomes the bit offset. fakeReadCharImage checks these three numbers, so the
    // two fakes must change together. Bits 0 to 20 need the 3 bytes per row.
    image->coord = OCR_COORDINATE{3, 0, 20, 15};
    image->row_bytes = 3;
    return fakes.decodeResult;
}
int fakeRotate(int, OCR_CHAR_IMAGE*)
{
    ++fakes.rotations;
    return 1;
}
int fakeEnglish(OCR_PAGE_IMAGE*, OCR_CHAR*, int, int) { return fakes.englishAnswer; }
// Leaves nCandidate alone, which is why the Latin letter test still finds the 10 of the stale
// list.
int fakePureEnglish(OCR_PAGE_IMAGE*, OCR_CHAR* ch, int rotate)
{
    fakes.lastRotateFlag = rotate;
    ch->Code[0] = -'x';
    return 1;
}
int fakeSymbol(OCR_CHAR_IMAGE*) { return fakes.symbolAnswer; }
int fakeSolid(OCR_CHAR_IMAGE*) { return fakes.solidAnswer; }
int fakeKana(OCR_CHAR_IMAGE*, OCR_CHAR* ch, int, int method)
{
    fakes.lastKanaMethod = method;
    ch->Code[0] = 200;
    return 1;
}
// Replaces the method by 104 before sharing fakeKana, so lastKanaMethod tells which of the two
// table entries was called.
int fakeKanaGreedy(OCR_CHAR_IMAGE* image, OCR_CHAR* ch, int set, int) { return fakeKana(image, ch, set, 104); }
int fakeReadCharImage(VAROZ_REQUEST* request, int option, VAROZ_ANSWER* answers, int count)
{
    // These expectations run inside whichever test reaches this engine, and a failure is reported
    // there without stopping it.
    EXPECT_EQ(option, 131156);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(request->width, 18);
    EXPECT_EQ(request->height, 16);
    EXPECT_EQ(request->bit_offset, 3);
    answers[0].code = static_cast<uint16_t>(fakes.varozCode);
    answers[0].similarity = static_cast<uint16_t>(fakes.varozSimilarity);
    return fakes.varozFound;
}

class ClassifyDispatchTest : public ::testing::Test {
protected:
    // Registered by address in SetUp. MissingRecognisersReject clears entries after that and
    // relies on the change being seen, so tests may edit the table without registering it again.
    RECOG_ENGINES table{};
    OCR_PAGE_IMAGE page{};
    std::vector<int32_t> cname;

    void SetUp() override
    {
        fakes = Fakes{};
        table.char_decode = fakeDecode;
        table.cch_rotate_image = fakeRotate;
        table.recognize_english_character = fakeEnglish;
        table.recognize_pure_english_character = fakePureEnglish;
        table.symbol_recognition = fakeSymbol;
        table.solid_symbol_recognition = fakeSolid;
        table.Recognize_kana = fakeKana;
        table.Recognize_kana_by_greedy_method = fakeKanaGreedy;
        table.ReadCharImage = fakeReadCharImage;
        recog_set_engines(&table);
        recog_language = 2;
        for (int c = 0; c < 30; ++c)
            cname.push_back(1000 + c);
        // User code slots follow the 30 loaded classes and start at zero. The vector must have its
        // final size before data() is taken below, since growing it could move the storage and
        // leave recog_Cname dangling.
        cname.resize(cname.size() + RECOG_USER_CODES, 0);
        recog_Cname = cname.data();
        Loaded_class = 30;
    }
    void TearDown() override
    {
        // The table and the names are members of the fixture and die with it, so the globals must
        // not keep pointing at them.
        recog_set_engines(nullptr);
        recog_Cname = nullptr;
        Loaded_class = 0;
    }

    // A character of the type with a stale ten-candidate list from an
    // earlier reading; size is right - left (and bottom - top).
    static OCR_CHAR character(int type, int size = 20)
    {
        // Both corners belong to the box, hence the + 1: size 20 is 21 pixels wide. Candidate j
        // has code 500 + j and distance 10 * j, so a leftover or shifted entry can be recognised
        // by its number.
        OCR_CHAR ch{};
        ch.ori_coord = ch.coord = OCR_COORDINATE{100, 200, 100 + size, 200 + size};
        ch.nWidth = ch.nHeight = size + 1;
        ch.nType = type;
        ch.nCandidate = 10;
        for (int j = 0; j < 10; ++j) {
            ch.Code[j] = 500 + j;
            ch.Distance[j] = 10 * j;
        }
        return ch;
    }
    // A reject is one candidate with code -64 and zeros behind it; checking the other nine slots
    // catches a list that was shortened but not cleared.
    static void expectReject(const OCR_CHAR& ch)
    {
        EXPECT_EQ(ch.nCandidate, 1);
        EXPECT_EQ(ch.Code[0], -64);
        for (int j = 1; j < 10; ++j)
            EXPECT_EQ(ch.Code[j], 0) << "stale candidate " << j;
    }
};

// The kept entries sit at the end of the k slots, best first: with k = 3 and n = 2 this reads
// slots 1 and 2. It needs n <= k, or the index would start below zero.
std::vector<std::pair<int, int>> ranked(int k, int n)
{
    std::vector<std::pair<int, int>> out;
    for (int s = k - n; s < k; ++s)
        out.emplace_back(recog_kbest_rank[s].distance, recog_kbest_rank[s].cls);
    return out;
}

} // namespace

TEST(ClassifyKBest, KeepsTheBestInOrderOfArrival)
{
    // After three offers the list is 3b, 5a, 5c. Offer 9d is worse than all of them and is
    // dropped, and 1e then pushes out 5c, not 5a, because the earlier of two equal distances wins.
    enum { a = 1, b, c, d, e };
    ini_insert();
    const std::pair<int, int> offers[] = {{5, a}, {3, b}, {5, c}, {9, d}, {1, e}};
    int i = 0;
    for (auto [dist, cls] : offers)
        insert_sort(dist, cls, i++, 3);
    EXPECT_EQ(end_insert(3), 3);
    EXPECT_EQ(ranked(3, 3), (std::vector<std::pair<int, int>>{{1, e}, {3, b}, {5, a}}));
}

TEST(ClassifyKBest, FewerOffersThanRoomFillOnlyTheLastSlots)
{
    // A marker in the slot that two offers out of three must leave untouched; ini_insert does not
    // clear it either, so only the count from end_insert tells which slots are valid.
    recog_kbest_rank[0] = KBEST_NODE{777, 77, nullptr};
    ini_insert();
    insert_sort(4, 1, 0, 3);
    insert_sort(2, 2, 1, 3);
    EXPECT_EQ(end_insert(3), 2);
    EXPECT_EQ(recog_kbest_rank[0].distance, 777);
    EXPECT_EQ(ranked(3, 2), (std::vector<std::pair<int, int>>{{2, 2}, {4, 1}}));
}

// Against a stable sort: the k smallest distances, earlier offers first on ties.
TEST(ClassifyKBest, AgreesWithAStableSort)
{
    std::mt19937 rng(11);
    for (int k : {1, 2, 3, 10, 1024}) {
        for (int n : {0, 1, 5, 40, 3000}) {
            std::vector<std::pair<int, int>> offers;
            ini_insert();
            for (int i = 0; i < n; ++i) {
                // Just 50 different distances, from -10 to 39, so 3000 offers are full of ties.
                // The class is the arrival index, which makes a wrong order among equals visible.
                int dist = static_cast<int>(rng() % 50) - 10;
                offers.emplace_back(dist, i);
                insert_sort(dist, i, i, k);
            }
            std::stable_sort(offers.begin(), offers.end(),
                             [](const auto& x, const auto& y) { return x.first < y.first; });
            offers.resize(static_cast<size_t>(std::min(n, k)));
            const int kept = end_insert(k);
            // Must stop the test on a wrong count, because ranked() uses kept to compute its first
            // index.
            ASSERT_EQ(kept, std::min(n, k)) << "k " << k << " n " << n;
            ASSERT_EQ(ranked(k, kept), offers) << "k " << k << " n " << n;
        }
    }
}

TEST_F(ClassifyDispatchTest, CopiesOnlyWhatWasRanked)
{
    OCR_CHAR ch = character(1);
    ini_insert();
    // Ranked entries hold class numbers, and the copy turns them into codes through recog_Cname:
    // class 9 at distance 30 becomes 1009 and comes before class 7, 1007.
    insert_sort(40, 7, 0, 10);
    insert_sort(30, 9, 1, 10);
    const int n = end_insert(10);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(copy_kbest_candidates(&ch, 10, n), 2);
    EXPECT_EQ(ch.nCandidate, 2);
    EXPECT_EQ(ch.Code[0], 1009);
    EXPECT_EQ(ch.Distance[0], 30);
    EXPECT_EQ(ch.Code[1], 1007);
    for (int j = 2; j < 10; ++j)
        EXPECT_EQ(ch.Code[j], 0);

    // With nothing ranked the copy returns 0 but still writes a reject, so the two candidates from
    // above do not survive.
    ini_insert();
    EXPECT_EQ(copy_kbest_candidates(&ch, 10, end_insert(10)), 0);
    expectReject(ch);
}

TEST_F(ClassifyDispatchTest, SmallCharactersAreRejectedUnseen)
{
    // right - left = 6: seven pixels wide.
    for (int type : {11, 13, 17}) {
        fakes.decodes = 0;
        OCR_CHAR ch = character(type, 6);
        // Makes the box 61 pixels tall, so being narrow in one direction is enough for the reject.
        ch.ori_coord.bottom = 260;
        EXPECT_EQ(recognize_one_character(&page, &ch, 0), 1);
        expectReject(ch);
        EXPECT_EQ(fakes.decodes, 0) << "type " << type;
    }
    // Eight pixels either way are read.
    OCR_CHAR ch = character(11, 8);
    recognize_one_character(&page, &ch, 0);
    EXPECT_EQ(ch.Code[0], 200);
    EXPECT_EQ(fakes.decodes, 1);
}

TEST_F(ClassifyDispatchTest, UndecodableCharactersAreRejected)
{
    fakes.decodeResult = -2;
    for (int type : {11, 17}) {
        OCR_CHAR ch = character(type);
        recognize_one_character(&page, &ch, 0);
        expectReject(ch);
    }
    OCR_CHAR symbol = character(2);
    // 7 is not one of the codes that are merely negated, as SymbolsAndMarks shows, so this symbol
    // depends on its image and fails with the decode.
    symbol.Code[0] = 7;
    recognize_one_character(&page, &symbol, 0);
    EXPECT_EQ(symbol.Code[0], -64);
    EXPECT_EQ(symbol.nCandidate, 1);
}

TEST_F(ClassifyDispatchTest, MissingRecognisersReject)
{
    table.Recognize_kana = nullptr;
    table.recognize_pure_english_character = nullptr;
    for (int type : {1, 4, 12}) {
        OCR_CHAR ch = character(type);
        // The return value is 1 for a reject as well; callers have to look at Code[0] to tell the
        // two apart.
        EXPECT_EQ(recognize_one_character(&page, &ch, 0), 1);
        expectReject(ch);
    }
}

TEST_F(ClassifyDispatchTest, SymbolsAndMarks)
{
    // 34, 39, 4 and 16 keep their identity and only change sign. 7 and -64 go to the symbol
    // engine, whose answer 46 is stored as -46.
    struct Case {
        int first, expected;
    } cases[] = {{34, -34}, {39, -39}, {4, -4}, {16, -16}, {7, -46}, {-64, -46}};
    for (const Case& c : cases) {
        OCR_CHAR ch = character(2);
        ch.Code[0] = c.first;
        recognize_one_character(&page, &ch, 0);
        EXPECT_EQ(ch.Code[0], c.expected) << c.first;
        EXPECT_EQ(ch.nCandidate, 1);
    }
}

TEST_F(ClassifyDispatchTest, LatinInsideIdeographText)
{
    int data = 0;
    OCR_CHAR ch = character(3);
    ch.Code[0] = -64;
    recognize_one_character(&page, &ch, 0);
    EXPECT_EQ(ch.Code[0], 356); // the ideograph "one" in JIS
    EXPECT_EQ(ch.nCandidate, 1);
    get_attribute(OCR_ATTR_DATA_TYPE, ch.attri, &data);
    EXPECT_EQ(data, 119);

    ch = character(3);
    // A vertical line of text and a box 5 wide and 30 tall: the English engine answers 64 here,
    // and the shape decides the code.
    ch.Code[0] = 0;
    ch.nWidth = 5;
    ch.nHeight = 30;
    recognize_one_character(&page, &ch, 1);
    EXPECT_EQ(ch.Code[0], -23);

    ch = character(3);
    fakes.englishAnswer = 40;
    recognize_one_character(&page, &ch, 1);
    EXPECT_EQ(ch.Code[0], -40);
    get_attribute(OCR_ATTR_DATA_TYPE, ch.attri, &data);
    EXPECT_EQ(data, 7);

    // Expected code for each recog_language from 0 to 4. englishAnswer is still 40 from the case
    // above, so getting these values instead of -40 shows that the English answer does not count
    // for -64 in horizontal text.
    const int one[] = {1, 3223, 356, 7123, -7};
    for (int lang = 0; lang < 5; ++lang) {
        recog_language = lang;
        ch = character(3);
        ch.Code[0] = -64;
        recognize_one_character(&page, &ch, 0);
        EXPECT_EQ(ch.Code[0], one[lang]) << lang;
    }
}

TEST_F(ClassifyDispatchTest, LatinLettersTurnUprightOutsideJapanese)
{
    struct Case {
        // The rotate flag needs both vertical text and a language other than 2: language 3 gets 1
        // when vertical and 0 when horizontal.
        int language, vertical, rotate;
    } cases[] = {{2, 1, 0}, {3, 1, 1}, {1, 1, 1}, {3, 0, 0}};
    for (const Case& c : cases) {
        recog_language = c.language;
        OCR_CHAR ch = character(4);
        recognize_one_character(&page, &ch, c.vertical);
        EXPECT_EQ(fakes.lastRotateFlag, c.rotate) << c.language << "/" << c.vertical;
        EXPECT_EQ(ch.nCandidate, 10);
    }
}

TEST_F(ClassifyDispatchTest, VarozAnswerAndSimilarity)
{
    OCR_CHAR ch = character(17);
    recognize_one_character(&page, &ch, 0);
    // 'A' is 65 and is stored negated. The similarity takes the second candidate slot as a negated
    // digit character: 3 becomes -('0' + 3) = -51.
    EXPECT_EQ(ch.Code[0], -65);
    EXPECT_EQ(ch.Code[1], -51);
    EXPECT_EQ(ch.nCandidate, 2);
    for (int j = 2; j < 10; ++j)
        EXPECT_EQ(ch.Code[j], 0);
    EXPECT_EQ(fakes.rotations, 0);

    fakes.varozFound = 0;
    // Vertical text in language 3 turns the image once before reading, while the horizontal call
    // above left the count at 0.
    recog_language = 3;
    ch = character(17);
    recognize_one_character(&page, &ch, 1);
    EXPECT_EQ(ch.Code[0], -64);
    EXPECT_EQ(fakes.rotations, 1);
}

TEST_F(ClassifyDispatchTest, KanaMethodChoosesTheEngine)
{
    OCR_CHAR ch = character(12);
    // Method 4 goes to the greedy engine, seen as 104, and method 0 to the plain one. Only the
    // second call is vertical, so one rotation is expected after both.
    EXPECT_EQ(recognize_kana_character(&page, &ch, 0, 12, 4), 1);
    EXPECT_EQ(fakes.lastKanaMethod, 104);
    EXPECT_EQ(recognize_kana_character(&page, &ch, 1, 12, 0), 1);
    EXPECT_EQ(fakes.lastKanaMethod, 0);
    EXPECT_EQ(fakes.rotations, 1);
}

TEST_F(ClassifyDispatchTest, EvaluationModeRecordsTheRank)
{
    page.mode = 17;
    OCR_CHAR ch = character(0);
    ch.nCandidate = 10;
    // On entry eval_status holds the code being looked for, on return its zero-based place in the
    // list. 503 is candidate 3 of the stale list, so the unknown type 99, which leaves the list
    // alone, gives 3. Type 0 cuts the list to code 500 and gives 15 for "not found", and a
    // rejected character gives 9. Outside this mode the field stays as it was.
    ch.eval_status = 503;
    recognize_one_character(&page, &ch, 0); // type 0 keeps the first candidate only
    EXPECT_EQ(ch.eval_status, 15);

    ch = character(99); // an unknown type changes nothing
    ch.eval_status = 503;
    recognize_one_character(&page, &ch, 0);
    EXPECT_EQ(ch.eval_status, 3);

    ch = character(11, 5); // a kana too small
    ch.eval_status = 503;
    recognize_one_character(&page, &ch, 0);
    EXPECT_EQ(ch.eval_status, 9);

    page.mode = 0;
    ch = character(99);
    ch.eval_status = 503;
    recognize_one_character(&page, &ch, 0);
    EXPECT_EQ(ch.eval_status, 503);
}

TEST_F(ClassifyDispatchTest, SolidSymbolGoesInFront)
{
    seg_component cpnt{};
    OCR_CHAR ch = character(1, 9); // 10 x 10
    ch.lpCpnt = &cpnt;
    // The box is 10 x 10, so the pixel count is also the percentage of black: 39 is refused and 40
    // is enough. The engine would answer 7 both times, so the first -2 comes from the density
    // alone.
    cpnt.nPixel = 39;
    fakes.solidAnswer = 7;
    EXPECT_EQ(recognize_solid_symbol_character(&page, &ch), -2); // 39 % black
    cpnt.nPixel = 40;
    // With three candidates the solid symbol takes slot 0 and the others move down one: 500 to
    // slot 1, 502 to slot 3, making four.
    ch.nCandidate = 3;
    EXPECT_EQ(recognize_solid_symbol_character(&page, &ch), 1);
    EXPECT_EQ(ch.Code[0], -7);
    EXPECT_EQ(ch.Code[1], 500);
    EXPECT_EQ(ch.Code[3], 502);
    EXPECT_EQ(ch.nCandidate, 4);
    EXPECT_EQ(ch.cMark, 32);
    EXPECT_EQ(ch.nType, 2);

    ch = character(1, 9);
    ch.lpCpnt = &cpnt;
    cpnt.nPixel = 100;
    fakes.solidAnswer = 64; // nothing solid
    EXPECT_EQ(recognize_solid_symbol_character(&page, &ch), -2);
    EXPECT_EQ(ch.Code[0], 500);

    seg_component second{};
    // The box is still fully black and the engine answers 7 again, so the second component is the
    // only reason left for the refusal.
    cpnt.lpNext = &second; // two components
    fakes.solidAnswer = 7;
    EXPECT_EQ(recognize_solid_symbol_character(&page, &ch), -2);
}
