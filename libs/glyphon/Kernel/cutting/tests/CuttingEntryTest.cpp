// The entry of character cutting with stand-in stages that record their
// calls: the driver and script type by data type, the first ideograph by
// code page, the resolution classes, the cut-mark callback, the gap and
// pitch stages; and the inputs that must simply come back with a result.
#include "CuttingTestPage.h"

#include <string>

namespace cuttest {
namespace {

struct Call {
    std::string stage;
    int value = 0; // script type, or the removal's stage tag
    int t1 = 0, t2 = 0, t3 = 0, t4 = 0, regroup = 0;
    int pitchConf = 0;
};

std::vector<Call>* calls = nullptr;
int forcedPitchConf = 0;

void record(const char* stage, int value = 0) { calls->push_back(Call{stage, value}); }

const CCH_STAGES kRecording = {
    [](OCR_LINE*, int script) { record("radical", script); return 1; },
    [](OCR_LINE*) { record("vertical-symbols"); return 1; },
    [](OCR_LINE*, AVG_PARA*) { record("merged"); return 1; },
    [](OCR_LINE*, AVG_PARA*) { record("english"); return 1; },
    [](OCR_LINE*, AVG_PARA*) { record("gap"); return 1; },
    [](OCR_LINE*, AVG_PARA* avg) {
        record("pitch");
        avg->pitch_conf = forcedPitchConf;
        return 1;
    },
    [](OCR_LINE*, AVG_PARA* avg, int8_t t1, int8_t t2, int8_t t3, int8_t t4, int regroup, int stage) {
        calls->push_back(Call{"remove", stage, t1, t2, t3, t4, regroup, avg->pitch_conf});
        return 1;
    },
    [](OCR_LINE*, AVG_PARA*) { record("post"); return 1; },
    [](OCR_SUBBLOCK*) { record("recover-h"); return 1; },
    [](OCR_SUBBLOCK*) { record("recover-v"); return 1; },
};

std::vector<std::pair<int, int>> marks;
int markFlag = -1;
int onMark(int left, int top, int, int, int flag)
{
    marks.emplace_back(left, top);
    markFlag = flag;
    return 0;
}

// Ideograph-sized squares of 40 px: lines of `perLine` squares 10 px apart.
std::vector<std::vector<Box>> squares(int lines, int perLine, bool vertical)
{
    std::vector<std::vector<Box>> v;
    for (int l = 0; l < lines; ++l) {
        std::vector<Box> line;
        for (int i = 0; i < perLine; ++i) {
            const int along = 20 + i * 50, across = 20 + l * 70;
            line.push_back(vertical ? Box{across, along, across + 39, along + 39} : Box{along, across, along + 39, across + 39});
        }
        v.push_back(line);
    }
    return v;
}

class CuttingEntry : public CuttingTest {
protected:
    void SetUp() override
    {
        CuttingTest::SetUp();
        calls = &log_;
        cch_set_stages(&kRecording);
        // The Latin reader rejects everything: the squares stay ideographs.
        engines_ = *recog_default_engines();
        engines_.recognize_english_character = [](OCR_PAGE_IMAGE*, OCR_CHAR*, int, int) { return 64; };
        recog_set_engines(&engines_);
        marks.clear();
        markFlag = -1;
        forcedPitchConf = 0;
    }
    void TearDown() override
    {
        calls = nullptr;
        CuttingTest::TearDown();
    }

    // Cuts a sub-block of squares; the page image is bound at `dpi`.
    OCR_SUBBLOCK* cut(int dataType, int codePage, int dpi = 300, int lines = 3, int perLine = 8,
                      int direction = OCR_DIR_HORIZONTAL)
    {
        BitPage page(600, 600);
        OCR_SUBBLOCK* s =
            subBlock(page, squares(lines, perLine, direction == OCR_DIR_VERTICAL), direction, dataType, 40);
        OCR_PAGE_IMAGE* image = bind(std::move(page), dpi);
        EXPECT_EQ(cut_char_of_subblock(image, s, codePage), 1);
        return s;
    }

    int count(const std::string& stage) const
    {
        return static_cast<int>(std::count_if(log_.begin(), log_.end(), [&](const Call& c) { return c.stage == stage; }));
    }
    std::vector<Call> removals(int tag) const
    {
        std::vector<Call> v;
        for (const Call& c : log_)
            if (c.stage == "remove" && c.value == tag)
                v.push_back(c);
        return v;
    }

    std::vector<Call> log_;
    RECOG_ENGINES engines_{};
};

TEST_F(CuttingEntry, DataTypeChoosesTheDriverAndScriptType)
{
    enum Driver { English, Kana, Chinese };
    struct Case {
        int dataType;
        Driver driver;
        int script;
    };
    const Case cases[] = {{7, English, 14}, {8, Kana, 15},     {16, Kana, 13},    {32, Kana, 12},     {48, Kana, 11},
                          {55, Kana, 15},   {56, Chinese, 16}, {71, Chinese, 16}, {119, Chinese, 16}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dataType);
        log_.clear();
        OCR_SUBBLOCK* s = cut(k.dataType, CCH_GB);
        ASSERT_EQ(count("radical"), 3);
        for (const Call& c : log_) {
            if (c.stage == "radical") {
                EXPECT_EQ(c.value, k.script);
            }
        }
        // Only the kana and Chinese drivers score merged property and pitch
        // and recover; their closing removals carry 4 and 5.
        EXPECT_EQ(count("merged"), k.driver == English ? 0 : 3);
        EXPECT_EQ(count("pitch"), k.driver == English ? 0 : 3);
        EXPECT_EQ(count("recover-h"), k.driver == English ? 0 : 1);
        EXPECT_EQ(removals(4).size(), k.driver == Kana ? 3u : 0u);
        EXPECT_EQ(removals(5).size(), k.driver == Chinese ? 3u : 0u);
        EXPECT_EQ(count("post"), 3);
        // The English and kana drivers re-type the squares; the Chinese one
        // leaves its ideographs as type 1.
        for (const OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
            ASSERT_EQ(chars(l).size(), 8u);
            for (const OCR_CHAR* c : chars(l))
                EXPECT_EQ(c->nType, k.driver == Chinese ? 1 : k.script);
        }
        subblock_free(s);
        EXPECT_EQ(liveChars(), 0);
    }
}

TEST_F(CuttingEntry, CodePageGivesTheFirstIdeograph)
{
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 281}, {3, 1411}, {9, 1}};
    for (auto [page, first] : cases) {
        subblock_free(cut(71, page, 300, 1, 2));
        EXPECT_EQ(cch_language, page);
        EXPECT_EQ(cch_1st_kanji, first) << page;
    }
}

TEST_F(CuttingEntry, ResolutionClasses)
{
    struct Case {
        int dpi, result, accept, maxPixel, minPixel;
    };
    // 74 keeps the class before it (set by the 1200 row above it).
    const Case cases[] = {{75, 1, 13, 350, 13},  {224, 1, 13, 350, 13}, {225, 1, 20, 525, 14},
                          {374, 1, 20, 525, 14}, {375, 1, 28, 700, 20}, {599, 1, 28, 700, 20},
                          {600, 1, 40, 1050, 24}, {1200, 1, 40, 1050, 24}, {74, -1, 40, 1050, 24}};
    for (const Case& k : cases) {
        EXPECT_EQ(init_cutchar_parameters(k.dpi), k.result) << k.dpi;
        EXPECT_EQ(cch_Accept_High, k.accept) << k.dpi;
        EXPECT_EQ(cch_Max_Pixel_Of_Char, k.maxPixel) << k.dpi;
        EXPECT_EQ(cch_Min_Pixel, k.minPixel) << k.dpi;
    }
    // Cutting still runs at an unsupported resolution.
    OCR_SUBBLOCK* s = cut(71, CCH_GB, 74, 1, 4);
    EXPECT_EQ(chars(s->lpLine).size(), 4u);
    subblock_free(s);
}

TEST_F(CuttingEntry, CallbackOncePerLineInLineOrder)
{
    RegisterCutMarkCallbackFunc(onMark);
    for (int dataType : {7, 48, 71}) {
        marks.clear();
        OCR_SUBBLOCK* s = cut(dataType, CCH_GB, 300, 4, 3);
        ASSERT_EQ(marks.size(), 4u) << dataType;
        int i = 0;
        for (const OCR_LINE* l = s->lpLine; l; l = l->lpNext, ++i)
            EXPECT_EQ(marks[static_cast<size_t>(i)], std::make_pair(l->ori_coord.left, l->ori_coord.top));
        EXPECT_EQ(markFlag, 1);
        subblock_free(s);
    }
    // Removed again: nothing is called.
    RegisterCutMarkCallbackFunc(nullptr);
    marks.clear();
    subblock_free(cut(71, CCH_GB));
    EXPECT_TRUE(marks.empty());
}

TEST_F(CuttingEntry, GapStageOnlyWithAPositiveAverageGap)
{
    // Eight spaced squares a line have a gap; one square a line has none.
    for (int perLine : {8, 1}) {
        log_.clear();
        OCR_SUBBLOCK* s = cut(71, CCH_GB, 300, 3, perLine);
        const bool gap = s->AvgPara.avg_gap > 0;
        EXPECT_EQ(gap, perLine == 8);
        EXPECT_EQ(count("gap"), gap ? 3 : 0);
        const auto stage2 = removals(2);
        ASSERT_EQ(stage2.size(), gap ? 6u : 0u);
        if (gap) {
            EXPECT_EQ((std::vector<int>{stage2[0].t1, stage2[0].t2, stage2[0].t3, stage2[0].t4, stage2[0].regroup}),
                      (std::vector<int>{-7, 4, -17, -2, 1}));
            EXPECT_EQ((std::vector<int>{stage2[1].t1, stage2[1].t2, stage2[1].t3, stage2[1].t4, stage2[1].regroup}),
                      (std::vector<int>{-17, -2, -25, -15, 0}));
        }
        subblock_free(s);
    }
}

TEST_F(CuttingEntry, PitchConfidenceOneGivesTwoRemovals)
{
    struct Case {
        int pitchConf;
        std::vector<std::vector<int>> removals;
    };
    const Case cases[] = {{1, {{2, 31, -10, 14, 1}, {-10, 14, -14, -6, 1}}},
                          {0, {{-4, 4, -8, -8, 1}}},
                          {-1, {{-4, 4, -8, -8, 1}}}};
    for (const Case& k : cases) {
        log_.clear();
        forcedPitchConf = k.pitchConf;
        OCR_SUBBLOCK* s = cut(71, CCH_GB, 300, 1, 8);
        const auto stage3 = removals(3);
        ASSERT_EQ(stage3.size(), k.removals.size()) << k.pitchConf;
        for (size_t i = 0; i < stage3.size(); ++i)
            EXPECT_EQ((std::vector<int>{stage3[i].t1, stage3[i].t2, stage3[i].t3, stage3[i].t4, stage3[i].regroup}),
                      k.removals[i]);
        subblock_free(s);
    }
}

TEST_F(CuttingEntry, VerticalLinesGetTheSymbolPassAndVerticalRecovery)
{
    OCR_SUBBLOCK* s = cut(71, CCH_BIG5, 300, 2, 6, OCR_DIR_VERTICAL);
    EXPECT_EQ(count("vertical-symbols"), 2);
    EXPECT_EQ(count("recover-v"), 1);
    EXPECT_EQ(count("recover-h"), 0);
    EXPECT_EQ(chars(s->lpLine).size(), 6u);
    subblock_free(s);
    // Neither direction: no recovery, but the closing removal still runs.
    log_.clear();
    BitPage page(600, 600);
    OCR_SUBBLOCK* odd = subBlock(page, squares(1, 4, false), 0, 71, 40);
    cut_char_of_subblock(bind(std::move(page), 300), odd, CCH_GB);
    EXPECT_EQ(count("recover-h") + count("recover-v"), 0);
    EXPECT_EQ(removals(5).size(), 1u);
    subblock_free(odd);
}

TEST_F(CuttingEntry, BadInputComesBackWithAResult)
{
    // A sub-block without lines, one whose line has no components, 1-px
    // components, a component far taller than any character, and no page.
    for (int dataType : {7, 48, 71}) {
        SCOPED_TRACE(dataType);
        BitPage page(2200, 2200);
        OCR_SUBBLOCK* empty = subBlock(page, {}, OCR_DIR_HORIZONTAL, dataType, 40);
        OCR_SUBBLOCK* noComponents = subBlock(page, {{}}, OCR_DIR_HORIZONTAL, dataType, 40);
        OCR_SUBBLOCK* specks =
            subBlock(page, {{{10, 10, 10, 10}, {20, 10, 20, 10}, {30, 10, 30, 10}}}, OCR_DIR_HORIZONTAL, dataType, 40);
        OCR_SUBBLOCK* tall = subBlock(page, {{{100, 50, 139, 89}, {150, 20, 170, 2019}, {180, 50, 219, 89}}},
                                      OCR_DIR_HORIZONTAL, dataType, 40);
        OCR_PAGE_IMAGE* image = bind(std::move(page), 300);
        for (OCR_SUBBLOCK* s : {empty, noComponents, specks, tall})
            EXPECT_EQ(cut_char_of_subblock(image, s, CCH_GB), 1);
        EXPECT_EQ(empty->lpLine, nullptr);
        EXPECT_EQ(noComponents->lpLine->lpChar, nullptr);
        // The specks (1 px, below a sixteenth of the line height) are dropped.
        EXPECT_EQ(specks->lpLine->lpChar, nullptr);
        // The 2,000-px piece is dropped, its neighbours stay.
        ASSERT_EQ(chars(tall->lpLine).size(), 2u);
        EXPECT_EQ(chars(tall->lpLine)[1]->ori_coord.left, 180);
        for (OCR_SUBBLOCK* s : {empty, noComponents, specks, tall})
            subblock_free(s);
        EXPECT_EQ(liveChars(), 0);
    }
    // No page, no sub-block.
    BitPage page(100, 100);
    OCR_SUBBLOCK* s = subBlock(page, {{{10, 10, 49, 49}, {60, 10, 99, 49}}}, OCR_DIR_HORIZONTAL, 71, 40);
    EXPECT_EQ(cut_char_of_subblock(nullptr, s, CCH_GB), 1);
    EXPECT_EQ(cut_char_of_subblock(bind(std::move(page), 300), nullptr, CCH_GB), 1);
    subblock_free(s);
    EXPECT_EQ(liveChars(), 0);
}

TEST_F(CuttingEntry, LongRunsOfNarrowPiecesAndShortLines)
{
    // A line of 1,000 narrow pieces, a line of one character, and a column
    // of narrow pieces, in every code page: each is cut, with every record
    // given back afterwards.
    std::vector<Box> narrow, column;
    for (int i = 0; i < 1000; ++i)
        narrow.push_back({10 + 5 * i, 10, 12 + 5 * i, 49});
    for (int i = 0; i < 200; ++i)
        column.push_back({10, 10 + 12 * i, 49, 14 + 12 * i});
    struct Case {
        const char* name;
        const std::vector<Box>* boxes;
        std::vector<Box> own;
        int direction;
    };
    const Case cases[] = {
        {"1,000 narrow pieces", &narrow, {}, OCR_DIR_HORIZONTAL},
        {"one character", nullptr, {{10, 10, 49, 49}}, OCR_DIR_HORIZONTAL},
        {"one character down", nullptr, {{10, 10, 49, 49}}, OCR_DIR_VERTICAL},
        {"a column of flat pieces", &column, {}, OCR_DIR_VERTICAL},
    };
    for (const Case& k : cases)
        for (int codePage : {CCH_BIG5, CCH_GB, CCH_JIS, CCH_KSC}) {
            SCOPED_TRACE(std::string(k.name) + " in code page " + std::to_string(codePage));
            BitPage page(5100, 2500);
            OCR_SUBBLOCK* s = subBlock(page, {k.boxes ? *k.boxes : k.own}, k.direction, 71, 40);
            EXPECT_EQ(cut_char_of_subblock(bind(std::move(page), 300), s, codePage), 1);
            EXPECT_NE(s->lpLine->lpChar, nullptr);
            subblock_free(s);
            EXPECT_EQ(liveChars(), 0);
        }
}

} // namespace
} // namespace cuttest
