// The sub-block, noise, picture, clean-up and cutting rules on small
// hand-made layouts: each case builds records, runs one step and checks the
// outcome the rule gives at its edge.
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <cstring>
#include <algorithm>
#include <functional>
#include <map>

using namespace ocntest;

namespace {

using R = OCN_RECT;

int16_t g_param[OCN_PARAM_COUNT];

void setParam(int charSize)
{
    uint16_t dpi = 300;
    InitialBlockParam(&dpi, 2480, 3508, g_param);
    g_param[ocn_param::char_size] = static_cast<int16_t>(charSize);
    g_param[ocn_param::char_third] = g_param[ocn_param::char_third2] = static_cast<int16_t>(charSize / 3);
}

OCN_CHAR* chr(R r)
{
    OCN_CHAR* c = ocn_char_alloc();
    c->box = c->deskew_box = r;
    c->cpnt_list = makeCpnt(r.left, r.top, r.right, r.bottom);
    return c;
}

OCN_LINE* line(std::initializer_list<R> chars)
{
    OCN_LINE* l = ocn_line_alloc();
    OCN_CHAR** tail = &l->char_list;
    for (const R& r : chars) {
        *tail = chr(r);
        tail = &(*tail)->next;
    }
    obtain_line_info(l);
    return l;
}

// A row of n characters 20 x 30 pixels, 4 apart, from (x, y).
OCN_LINE* row(int x, int y, int n, int w = 20, int h = 30)
{
    OCN_LINE* l = line({});
    OCN_CHAR** tail = &l->char_list;
    for (int i = 0; i < n; ++i) {
        *tail = chr({static_cast<int16_t>(x + i * (w + 4)), static_cast<int16_t>(y),
                     static_cast<int16_t>(x + i * (w + 4) + w - 1), static_cast<int16_t>(y + h - 1)});
        tail = &(*tail)->next;
    }
    obtain_line_info(l);
    return l;
}

// Characters first .. first + n - 1 of a row of 20 x 30 characters 4 apart
// from (x, y), on a page tilted so that each character's page box sits
// `drop` rows below the one before; the deskew levelled them all at y.
OCN_LINE* levelledRow(int x, int y, int first, int n, int drop)
{
    OCN_LINE* l = line({});
    OCN_CHAR** tail = &l->char_list;
    for (int i = first; i < first + n; ++i) {
        const auto left = static_cast<int16_t>(x + i * 24), right = static_cast<int16_t>(x + i * 24 + 19);
        *tail = chr({left, static_cast<int16_t>(y + i * drop), right, static_cast<int16_t>(y + i * drop + 29)});
        (*tail)->deskew_box = {left, static_cast<int16_t>(y), right, static_cast<int16_t>(y + 29)};
        tail = &(*tail)->next;
    }
    obtain_line_info(l);
    return l;
}

OCN_SUBBLOCK* sblk(std::initializer_list<OCN_LINE*> lines, int type = 1)
{
    OCN_SUBBLOCK* s = ocn_subblock_alloc();
    std::memcpy(s->param, g_param, sizeof g_param);
    s->box = s->deskew_box = ocn::emptyRect();
    OCN_LINE** tail = &s->line_list;
    for (OCN_LINE* l : lines) {
        *tail = l;
        tail = &l->next;
        ocn::uniteRecords(s, l);
    }
    s->type = static_cast<uint8_t>(type);
    obtain_sblk_info(s);
    return s;
}

// A chain of sub-blocks under a stack head.
struct SubBlockRulesChain {
    OCN_SUBBLOCK head{};
    explicit SubBlockRulesChain(std::initializer_list<OCN_SUBBLOCK*> list)
    {
        OCN_SUBBLOCK* tail = &head;
        for (OCN_SUBBLOCK* s : list) {
            tail->next = s;
            tail = s;
        }
    }
    ~SubBlockRulesChain() { OCN_ResetSubBlockList(&head.next); }
    std::vector<OCN_SUBBLOCK*> list() const
    {
        std::vector<OCN_SUBBLOCK*> v;
        for (OCN_SUBBLOCK* s = head.next; s; s = s->next)
            v.push_back(s);
        return v;
    }
};

int charsIn(const OCN_SUBBLOCK* s)
{
    int n = 0;
    for (const OCN_LINE* l = s->line_list; l; l = l->next)
        for (const OCN_CHAR* c = l->char_list; c; c = c->next)
            ++n;
    return n;
}

// The whole post-processing of one block holding the chain.
void postProcess(SubBlockRulesChain& c)
{
    OCN_BLOCK* block = ocn_block_alloc();
    std::memcpy(block->param, g_param, sizeof g_param);
    block->sblk_list = c.head.next;
    SblkPostProcess(nullptr, block);
    c.head.next = block->sblk_list;
    block->sblk_list = nullptr;
    ocn_block_free(block);
}

// The one-line merge with the reaches the block's post-processing gives it
// for a character size of 30.
void oneLineMerge(SubBlockRulesChain& c) { merge_singlieline_sblk(&c.head, 45, 10, 60); }

using SubBlockRulesTest = EngineTest;

TEST_F(SubBlockRulesTest, MergeRulesAtTheirEdges)
{
    struct Case {
        const char* name;
        std::function<void(SubBlockRulesChain&)> run;
        std::function<std::vector<OCN_SUBBLOCK*>()> make;
        size_t subBlocks; // after the rule
    };
    const Case cases[] = {
        // A paragraph of three rows of 8 characters at (100, 100).
        {"lone character above the paragraph joins it", [](SubBlockRulesChain& c) { merge_1Char_sblk(&c.head); },
         [] {
             return std::vector{sblk({row(100, 100, 8), row(100, 140, 8), row(100, 180, 8)}),
                                sblk({line({{104, 62, 123, 85}})})};
         },
         1},
        // A word of one letter on a heading's row, beside the row's other
        // words, is no mark of the paragraph under it.
        {"lone character beside a word of its row stays", [](SubBlockRulesChain& c) { merge_1Char_sblk(&c.head); },
         [] {
             return std::vector{sblk({row(100, 100, 8), row(100, 140, 8), row(100, 180, 8)}), sblk({row(100, 56, 3)}),
                                sblk({line({{180, 62, 199, 85}})})};
         },
         3},
        {"lone character below the paragraph stays", [](SubBlockRulesChain& c) { merge_1Char_sblk(&c.head); },
         [] {
             return std::vector{sblk({row(100, 100, 8), row(100, 140, 8), row(100, 180, 8)}),
                                sblk({line({{104, 218, 123, 241}})})};
         },
         2},
        // Pieces of one row of 40 x 60 heading letters (char_size 30): their
        // word spaces are wider than the body's reach of 1.5 x 30 = 45, the
        // heading's own reach is 1.5 x 60 = 90. Body pieces as far apart stay.
        {"heading pieces a heading's word space apart join", oneLineMerge,
         [] {
             return std::vector{sblk({row(100, 100, 4, 40, 60)}), sblk({row(272 + 59, 100, 3, 40, 60)})};
         },
         1},
        {"heading pieces beyond the heading's reach stay", oneLineMerge,
         [] {
             return std::vector{sblk({row(100, 100, 4, 40, 60)}), sblk({row(272 + 92, 100, 3, 40, 60)})};
         },
         2},
        {"body pieces a heading's word space apart stay", oneLineMerge,
         [] {
             return std::vector{sblk({row(100, 100, 4)}), sblk({row(192 + 59, 100, 3)})};
         },
         2},
        {"body pieces a body word space apart join", oneLineMerge,
         [] {
             return std::vector{sblk({row(100, 100, 4)}), sblk({row(192 + 40, 100, 3)})};
         },
         1},
        {"9 characters beside the paragraph join it", [](SubBlockRulesChain& c) { merge_fewchar_sblk(&c.head); },
         [] {
             return std::vector{sblk({row(100, 100, 10), row(100, 140, 10), row(100, 180, 10)}),
                                sblk({row(100 + 10 * 24 + 20, 140, 9)})};
         },
         1},
        {"10 characters beside the paragraph stay", [](SubBlockRulesChain& c) { merge_fewchar_sblk(&c.head); },
         [] {
             return std::vector{sblk({row(100, 100, 10), row(100, 140, 10), row(100, 180, 10)}),
                                sblk({row(100 + 10 * 24 + 20, 140, 10)})};
         },
         2},
        // A caption of 25-pixel characters (below 0.85 x char_size) under body
        // text of 30: the limit is the smaller height, and the band narrows to
        // (0.8, 1.25), so 23-pixel characters stay apart even when close.
        {"caption 20 below body text joins it", [](SubBlockRulesChain& c) { merge_same_column_sblk(&c.head); },
         [] {
             return std::vector{sblk({row(100, 100, 8), row(100, 140, 8)}), sblk({row(100, 190, 8, 20, 25)})};
         },
         1},
        {"caption 27 below body text stays", [](SubBlockRulesChain& c) { merge_same_column_sblk(&c.head); },
         [] {
             return std::vector{sblk({row(100, 100, 8), row(100, 140, 8)}), sblk({row(100, 197, 8, 20, 25)})};
         },
         2},
        {"caption of 23-pixel characters stays", [](SubBlockRulesChain& c) { merge_same_column_sblk(&c.head); },
         [] {
             return std::vector{sblk({row(100, 100, 8), row(100, 140, 8)}), sblk({row(100, 180, 8, 20, 23)})};
         },
         2},
        // Small marks in a gap of a line of 50-pixel characters: only the
        // container test of the nearness merge takes them (the line is not
        // twice char_size high and the line heights differ too much).
        {"marks strictly inside a short large line join it", postProcess,
         [] {
             return std::vector{sblk({line({{100, 100, 139, 149}, {200, 100, 239, 149}, {250, 100, 289, 149}})}),
                                sblk({line({{150, 120, 159, 129}, {170, 120, 179, 129}})})};
         },
         1},
        {"marks reaching above the large line stay", postProcess,
         [] {
             return std::vector{sblk({line({{100, 100, 139, 149}, {200, 100, 239, 149}, {250, 100, 289, 149}})}),
                                sblk({line({{150, 95, 159, 104}, {170, 95, 179, 104}})})};
         },
         2},
        // A sub-block 85% inside another is combined after analysis, 75% not.
        {"85% inside is combined", [](SubBlockRulesChain& c) { combine_subblock(c.head.next); },
         [] {
             return std::vector{sblk({row(100, 100, 10), row(100, 140, 10)}), sblk({row(257, 120, 4)})};
         },
         1},
        {"75% inside stays", [](SubBlockRulesChain& c) { combine_subblock(c.head.next); },
         [] {
             return std::vector{sblk({row(100, 100, 10), row(100, 140, 10)}), sblk({row(266, 120, 4)})};
         },
         2},
    };
    setParam(30);
    for (const Case& c : cases) {
        std::vector<OCN_SUBBLOCK*> made = c.make();
        SubBlockRulesChain chain({});
        OCN_SUBBLOCK* tail = &chain.head;
        int before = 0;
        for (OCN_SUBBLOCK* s : made) {
            tail->next = s;
            tail = s;
            before += charsIn(s);
        }
        c.run(chain);
        int after = 0;
        for (OCN_SUBBLOCK* s : chain.list())
            after += charsIn(s);
        EXPECT_EQ(chain.list().size(), c.subBlocks) << c.name;
        EXPECT_EQ(after, before) << c.name;
    }
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

// The sub-block of the chain holding the character whose box starts at
// (left, top); null when none does.
const OCN_SUBBLOCK* holderOf(const SubBlockRulesChain& chain, int left, int top)
{
    for (const OCN_SUBBLOCK* s : chain.list())
        for (const OCN_LINE* l = s->line_list; l; l = l->next)
            for (const OCN_CHAR* c = l->char_list; c; c = c->next)
                if (c->box.left == left && c->box.top == top)
                    return s;
    return nullptr;
}

// A line of n characters 20 wide, 4 apart, from (x, y): x-height letters
// 20 high at y + 10, the first an ascender from y, the last a descender to
// y + 41 (a line box 42 high over letters mostly 20 high).
OCN_LINE* wordsRow(int x, int y, int n)
{
    OCN_LINE* l = line({});
    OCN_CHAR** tail = &l->char_list;
    for (int i = 0; i < n; ++i) {
        const int top = i == 0 ? y : y + 10, bottom = i == n - 1 ? y + 41 : y + 29;
        *tail = chr({static_cast<int16_t>(x + i * 24), static_cast<int16_t>(top), static_cast<int16_t>(x + i * 24 + 19),
                     static_cast<int16_t>(bottom)});
        tail = &(*tail)->next;
    }
    obtain_line_info(l);
    return l;
}

// A text row cut at a wide word space: its left part (one deep word makes it
// too tall to start the one-line merge), and its right part a one-line strip
// 4 rows under the two rows above, nearer to them than to its row's start.
// The strip joins the rows above and the next row joins the row's start:
// two sub-blocks share the row, overlap and keep apart (their line and
// character heights differ). Apart by a word space they are one; apart by
// a character size (a gutter) they are not one row.
TEST_F(SubBlockRulesTest, SubBlocksSharingARowAreOne)
{
    setParam(30);
    for (auto [gap, want] : {std::pair{9, 1u}, std::pair{29, 1u}, std::pair{30, 2u}}) {
        const auto left = static_cast<int16_t>(368 + gap);
        auto at = [left](int k, int bottom) -> R {
            return {static_cast<int16_t>(left + 24 * k), 192, static_cast<int16_t>(left + 24 * k + 19),
                    static_cast<int16_t>(bottom)};
        };
        SubBlockRulesChain chain({sblk({wordsRow(100, 100, 14), wordsRow(100, 146, 14)}),
                                  sblk({row(100, 192, 4), row(200, 192, 4), row(300, 192, 3, 20, 47)}),
                                  sblk({line({at(0, 221), at(1, 221), at(2, 221), at(3, 221), at(4, 233)})}),
                                  sblk({row(100, 226, 12)})});
        postProcess(chain);
        const OCN_SUBBLOCK* strip = holderOf(chain, left, 192);
        ASSERT_NE(strip, nullptr) << "gap " << gap;
        EXPECT_EQ(strip == holderOf(chain, 100, 192), want == 1) << "gap " << gap;
        EXPECT_EQ(strip, holderOf(chain, 100, 100)) << "gap " << gap;
        EXPECT_EQ(chain.list().size(), want) << "gap " << gap;
    }
    // Columns side by side on one line grid, apart by less than a character
    // size, share no sub-block: the column order reads them in turn.
    {
        const int right = 100 + 10 * 24 - 4 + 10;
        SubBlockRulesChain columns({sblk({row(100, 100, 10), row(100, 140, 10), row(100, 180, 10)}),
                                    sblk({row(right, 100, 10), row(right, 140, 10), row(right, 180, 10)})});
        postProcess(columns);
        EXPECT_EQ(columns.list().size(), 2u);
    }
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

TEST_F(SubBlockRulesTest, LoneCharacterGoesIntoTheFirstLine)
{
    setParam(30);
    SubBlockRulesChain chain({sblk({row(100, 100, 8), row(100, 140, 8)}), sblk({line({{104, 90, 115, 99}})})});
    merge_1Char_sblk(&chain.head);
    ASSERT_EQ(chain.list().size(), 1u);
    OCN_LINE* first = chain.list()[0]->line_list;
    EXPECT_EQ(first->char_list->box.top, 90);
    EXPECT_EQ(first->char_count, 9);
}

TEST_F(SubBlockRulesTest, PicturesAndReadingOrder)
{
    setParam(30);
    // Two picture components 15 apart form one picture sub-block, 45 apart two.
    for (auto [gap, want] : {std::pair{15, 1u}, std::pair{45, 2u}}) {
        OCN_BLOCK* block = ocn_block_alloc();
        std::memcpy(block->param, g_param, sizeof g_param);
        block->image_list = makeCpnt(100, 100, 300, 300);
        block->image_list->next = block->image_list->link = makeCpnt(301 + gap, 100, 500, 300);
        distribute_image_sblk(block);
        size_t n = 0;
        for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next, ++n)
            EXPECT_EQ(s->type, 4);
        EXPECT_EQ(n, want) << gap;
        ocn_block_free(block);
    }
    // Two columns with level tops: the left first; the upper of two stacked.
    OCN_BLOCK* block = ocn_block_alloc();
    std::memcpy(block->param, g_param, sizeof g_param);
    OCN_SUBBLOCK* right = sblk({row(900, 100, 10), row(900, 140, 10), row(900, 180, 10)});
    OCN_SUBBLOCK* lower = sblk({row(100, 700, 10), row(100, 740, 10), row(100, 780, 10)});
    OCN_SUBBLOCK* left = sblk({row(100, 100, 10), row(100, 140, 10), row(100, 180, 10)});
    right->next = lower;
    lower->next = left;
    block->sblk_list = right;
    SblkPostProcess(nullptr, block);
    std::vector<int> tops, lefts;
    for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next) {
        tops.push_back(s->box.top);
        lefts.push_back(s->box.left);
    }
    EXPECT_EQ(lefts, (std::vector<int>{100, 100, 900}));
    EXPECT_EQ(tops, (std::vector<int>{100, 700, 100}));
    ocn_block_free(block);
    // Two stacked sub-blocks of a page tilted clockwise and levelled: the
    // lower one's page box starts further left and reaches 13 rows into the
    // upper one's by the drift of its lines; the upper one still comes first.
    block = ocn_block_alloc();
    std::memcpy(block->param, g_param, sizeof g_param);
    OCN_SUBBLOCK* below = sblk({levelledRow(96, 250, 0, 10, 6), levelledRow(96, 290, 0, 10, 6)});
    below->next = sblk({levelledRow(100, 100, 0, 10, 6), levelledRow(100, 140, 0, 10, 6),
                        levelledRow(100, 180, 0, 10, 6)});
    block->sblk_list = below;
    SblkPostProcess(nullptr, block);
    tops.clear();
    for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
        tops.push_back(s->deskew_box.top);
    EXPECT_EQ(tops, (std::vector<int>{100, 250}));
    ocn_block_free(block);
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

TEST_F(SubBlockRulesTest, NoiseAndDistances)
{
    setParam(30);
    OCN_LINE* l = row(100, 100, 6);
    l->char_list->box.top = l->char_list->deskew_box.top = 88; // an l before an i
    obtain_line_info(l);
    OCN_SUBBLOCK* s = sblk({l});
    SubBlockRulesChain chain({s});
    // A 2 x 2 speck is freed; the dot over the second letter joins it; a stop
    // after the line becomes a character of it; a speck far away stays.
    OCN_CPNT head{};
    OCN_CPNT* speck = makeCpnt(400, 400, 401, 401);
    OCN_CPNT* dot = makeCpnt(130, 92, 134, 96);
    OCN_CPNT* stop = makeCpnt(250, 124, 254, 129);
    OCN_CPNT* far = makeCpnt(900, 900, 904, 904);
    head.next = head.link = speck;
    speck->next = speck->link = dot;
    dot->next = dot->link = stop;
    stop->next = stop->link = far;
    EXPECT_EQ(DistributeNoiseToSblk(&head, s), 1);
    EXPECT_EQ(head.next, far);
    EXPECT_EQ(far->next, nullptr);
    OCN_CHAR* second = s->line_list->char_list;
    while (second && second->box.left != 124)
        second = second->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->cpnt_list, dot);
    EXPECT_EQ(second->box.top, 92);
    EXPECT_EQ(s->line_list->char_list->cpnt_list, stop); // at the front of the line
    EXPECT_EQ(DistributeNoiseToSblk(&head, nullptr), -2);
    ocn_cpnt_free(far);

    // Characters 3 apart across and 4 down are 5 apart; overlapping ones 0.
    OCN_SUBBLOCK* a = sblk({line({{0, 0, 9, 9}})});
    OCN_SUBBLOCK* b = sblk({line({{12, 13, 20, 20}})});
    OCN_SUBBLOCK* c = sblk({line({{5, 5, 20, 20}})});
    EXPECT_EQ(two_sblk_distance(a, b), 5);
    EXPECT_EQ(two_sblk_distance(a, c), 0);
    // The right line's first character faces the left line's last, in either order.
    EXPECT_EQ(two_line_nearest_char_dy_gap(a->line_list, b->line_list), 4);
    EXPECT_EQ(two_line_nearest_char_dy_gap(b->line_list, a->line_list), 4);
    ocn_subblock_free(a);
    ocn_subblock_free(b);
    ocn_subblock_free(c);
}

TEST_F(SubBlockRulesTest, LineAndCharacterCleanUp)
{
    setParam(30);
    // The dot of an i joins its stem; a 2-pixel rule fragment goes; two
    // halves of a line 0.3 x char_size apart on one baseline become one.
    OCN_SUBBLOCK* s = sblk({line({{100, 100, 119, 129}, {124, 108, 129, 129}, {125, 100, 128, 104}}),
                            line({{129 + 9, 100, 157, 129}, {161, 100, 180, 129}}), line({{300, 300, 400, 302}})});
    SubBlockRulesChain chain({s});
    s->line_height = 30;
    LinePostProcessOfSblk(nullptr, s);
    ASSERT_NE(s->line_list, nullptr);
    EXPECT_EQ(s->line_list->next, nullptr);
    EXPECT_EQ(s->line_list->char_count, 4);
    EXPECT_EQ(s->line_list->char_list->next->box.top, 100); // the stem with its dot
    // A picture sub-block loses its lines after recognition.
    OCN_BLOCK* block = ocn_block_alloc();
    block->sblk_list = sblk({row(0, 0, 3)}, 4);
    Reconstructblock(block, 0);
    EXPECT_EQ(block->sblk_list->line_list, nullptr);
    EXPECT_EQ(block->sblk_list->char_count, 0);
    ocn_block_free(block);
}

TEST_F(SubBlockRulesTest, LineRepairsAtTheirEdges)
{
    struct Case {
        const char* name;
        std::function<OCN_SUBBLOCK*()> make;
        std::function<void(OCN_BLOCK*)> run;
        size_t lines;   // in the first sub-block after the step
        int firstChars; // characters of its first line
    };
    auto pre = [](OCN_BLOCK* b) { PREReconstructblock(b); };
    auto post = [](OCN_BLOCK* b) { Reconstructblock(b, 0); };
    auto clean = [](OCN_BLOCK* b) { LinePostProcessOfSblk(nullptr, b->sblk_list); };
    auto recheck = [](OCN_BLOCK* b) { recheck_char_by_profile_of_line(b->sblk_list->line_list); };
    const Case cases[] = {
        // A line broken by a wide gap, the halves' baselines 2 pixels apart.
        {"baselines 2 apart join after analysis", [] { return sblk({row(100, 100, 4), row(400, 102, 4)}); }, pre, 1, 8},
        {"baselines 2 apart join after recognition", [] { return sblk({row(100, 100, 4), row(400, 102, 4)}); }, post,
         1, 8},
        {"baselines 16 apart stay after analysis", [] { return sblk({row(100, 100, 4), row(400, 116, 4)}); }, pre, 2,
         4},
        // A superscript wholly inside its line's box joins whatever the
        // baselines; one reaching above the line stays.
        {"contained superscript joins",
         [] { return sblk({line({{100, 100, 119, 129}, {160, 100, 179, 129}}), line({{130, 100, 139, 110}})}); },
         pre, 1, 3},
        {"superscript above the line stays",
         [] { return sblk({line({{100, 100, 119, 129}, {160, 100, 179, 129}}), line({{130, 95, 139, 105}})}); },
         pre, 2, 2},
        // A character in two pieces: one whose centre lies inside the other's
        // columns joins it; pieces overlapping by a quarter stay two.
        {"split character joins", [] { return sblk({line({{100, 100, 119, 129}, {110, 100, 125, 129}})}); },
         recheck, 1, 1},
        {"slightly overlapping pieces stay", [] { return sblk({line({{100, 100, 119, 129}, {116, 100, 131, 129}})}); },
         recheck, 1, 2},
        // Two dots under a text line, closer than char_size / 3, take the
        // line's characters into their own line.
        {"two-dot line 6 under a line takes it",
         [] { return sblk({row(100, 100, 8), line({{120, 135, 123, 139}, {144, 135, 147, 139}})}); }, clean, 1, 10},
        {"two-dot line 15 under a line stays",
         [] { return sblk({row(100, 100, 8), line({{120, 145, 123, 149}, {144, 145, 147, 149}})}); }, clean, 2, 8},
        // A long and a short piece of one line of a tilted page: their page
        // boxes differ in height by the drift, their levelled baselines agree.
        {"pieces of a levelled line join", [] { return sblk({levelledRow(100, 100, 0, 8, 4), levelledRow(104, 100, 8, 2, 4)}); },
         clean, 1, 10},
    };
    setParam(30);
    for (const Case& c : cases) {
        OCN_BLOCK* block = ocn_block_alloc();
        std::memcpy(block->param, g_param, sizeof g_param);
        block->sblk_list = c.make();
        block->sblk_list->line_height = 30;
        c.run(block);
        size_t lines = 0;
        for (OCN_LINE* l = block->sblk_list->line_list; l; l = l->next)
            ++lines;
        EXPECT_EQ(lines, c.lines) << c.name;
        int first = 0;
        for (OCN_CHAR* ch = block->sblk_list->line_list ? block->sblk_list->line_list->char_list : nullptr; ch;
             ch = ch->next)
            ++first;
        EXPECT_EQ(first, c.firstChars) << c.name;
        ocn_block_free(block);
    }
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

TEST_F(SubBlockRulesTest, ApproximateBlocks)
{
    setParam(30);
    const int gap = g_param[ocn_param::col_gap];
    // Two columns white gap exactly col_gap apart stay one block; one wider, two.
    for (auto [white, want] : {std::pair{gap, 0}, std::pair{gap + 1, 2}}) {
        OCN_BLOCK* block = ocn_block_alloc();
        std::memcpy(block->param, g_param, sizeof g_param);
        block->box = {0, 0, 2000, 1000};
        OCN_CPNT* a = makeCpnt(100, 100, 199, 200);
        a->next = a->link = makeCpnt(200 + white, 100, 300 + white, 200);
        OCN_BLOCK anchor{};
        find_approx_block(a, block, &anchor);
        int n = 0;
        std::vector<int> lefts;
        for (OCN_BLOCK* b = anchor.next; b; b = b->next, ++n)
            lefts.push_back(b->box.left);
        EXPECT_EQ(n, want) << white;
        if (want == 2) {
            EXPECT_EQ(lefts, (std::vector<int>{100, 200 + white}));
        }
        EXPECT_EQ(block->box.left, 100);
        OCN_BLOCK* next = anchor.next;
        while (next) {
            OCN_BLOCK* after = next->next;
            next->next = nullptr;
            ocn_block_free(next);
            next = after;
        }
        ocn::freeCpntList(a);
        ocn_block_free(block);
    }
    // 300 columns: the 256 widest gaps cut, the rest do not.
    {
        OCN_BLOCK* block = ocn_block_alloc();
        std::memcpy(block->param, g_param, sizeof g_param);
        block->box = {0, 0, 32000, 100};
        OCN_CPNT head{};
        OCN_CPNT* tail = &head;
        for (int k = 0, x = 0; k < 300; ++k) {
            tail->next = tail->link = makeCpnt(x, 10, x + 1, 20);
            tail = tail->next;
            x += 2 + gap + 1 + (k % 2); // every other gap one wider
        }
        OCN_BLOCK anchor{};
        find_approx_block(head.next, block, &anchor);
        std::vector<OCN_BLOCK*> made;
        for (OCN_BLOCK* b = anchor.next; b; b = b->next)
            made.push_back(b);
        EXPECT_EQ(made.size(), 256u);
        for (size_t i = 1; i < made.size(); ++i)
            EXPECT_GT(made[i]->box.left, made[i - 1]->box.right);
        for (OCN_BLOCK* b : made) {
            b->next = nullptr;
            ocn_block_free(b);
        }
        ocn::freeCpntList(head.next);
        ocn_block_free(block);
    }
    // 2 x 3 text parts give six blocks, column 1 rows 1 to 3 first; a small
    // component goes where its centre is, a component across two stays.
    OCN_BLOCK* block = ocn_block_alloc();
    std::memcpy(block->param, g_param, sizeof g_param);
    block->box = {0, 0, 2000, 2000};
    OCN_CPNT head{};
    OCN_CPNT* tail = &head;
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 3; ++r) {
            tail->next = tail->link = makeCpnt(100 + c * 600, 100 + r * 400, 400 + c * 600, 300 + r * 400);
            tail = tail->next;
        }
    OCN_BLOCK anchor{};
    find_approx_block(head.next, block, &anchor);
    std::vector<std::pair<int, int>> corners;
    for (OCN_BLOCK* b = anchor.next; b; b = b->next)
        corners.push_back({b->box.left, b->box.top});
    EXPECT_EQ(corners, (std::vector<std::pair<int, int>>{
                           {100, 100}, {100, 500}, {100, 900}, {700, 100}, {700, 500}, {700, 900}}));
    block->cpnt_list = head.next;
    block->small_list = makeCpnt(380, 150, 410, 160); // centre inside the first
    OCN_CPNT* across = makeCpnt(300, 250, 800, 260);
    tail->next = tail->link = across;
    distribute_cpnt_to_block(block, anchor.next);
    EXPECT_EQ(block->cpnt_list, across);
    EXPECT_NE(anchor.next->small_list, nullptr);
    EXPECT_EQ(block->small_list, nullptr);
    for (OCN_BLOCK* b = anchor.next; b;) {
        OCN_BLOCK* after = b->next;
        b->next = nullptr;
        ocn_block_free(b);
        b = after;
    }
    ocn_block_free(block);
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

TEST_F(SubBlockRulesTest, BuildingFailsSoftly)
{
    setParam(30);
    OCN_BLOCK* block = ocn_block_alloc();
    std::memcpy(block->param, g_param, sizeof g_param);
    // No character-size component: 0 and nothing changed.
    block->small_list = makeCpnt(10, 10, 12, 12);
    EXPECT_EQ(document_blocking(nullptr, block), 0);
    EXPECT_EQ(block->type, 0);
    ASSERT_NE(block->small_list, nullptr);
    // A sub-block list held on entry is freed, not lost.
    block->sblk_list = sblk({row(0, 0, 2)});
    block->cpnt_list = makeCpnt(100, 100, 119, 129);
    EXPECT_EQ(document_blocking(nullptr, block), 1);
    EXPECT_EQ(block->type, 1);
    ocn_block_free(block);
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

} // namespace

// Sub-blocks of a page in columns, as the merges leave them: pieces of each
// column, a heading and a sub-heading across, a picture with its caption.
// Whatever order the chain holds them in, they are read heading, first
// column, second column, sub-heading, columns again, picture, caption.
TEST_F(SubBlockRulesTest, ColumnsReadOneAfterAnother)
{
    setParam(30);
    struct Piece {
        const char* name;
        R box;
        int type;
    };
    struct Page {
        const char* name;
        std::vector<Piece> pieces;
        std::vector<int> chain; // the order the merges leave them in
    };
    const Page pages[] = {
        // Two columns 600 wide, 80 apart; three columns below the sub-heading.
        // The chain in the pairwise order that alternates between the columns.
        {"two then three columns",
         {
             {"heading left", {150, 100, 700, 160}, 1},   {"heading right", {730, 110, 1250, 160}, 1},
             {"col 1 top", {150, 250, 750, 500}, 1},      {"col 1 rest", {152, 512, 748, 900}, 1},
             {"col 2 top", {830, 252, 1430, 380}, 1},     {"col 2 rest", {830, 392, 1431, 890}, 1},
             {"sub-heading", {150, 980, 900, 1030}, 1},   {"col A", {150, 1100, 540, 1500}, 1},
             {"col B", {600, 1100, 990, 1480}, 1},        {"col C top", {1050, 1100, 1440, 1200}, 1},
             {"col C rest", {1050, 1212, 1440, 1490}, 1}, {"picture", {300, 1600, 1300, 2000}, 4},
             {"caption", {400, 2030, 1200, 2070}, 1},
         },
         {0, 1, 2, 4, 3, 5, 6, 7, 9, 8, 10, 11, 12}},
        // Three columns set on one grid whose pieces end together: white rows
        // run across all of them (406-409, 701-719), and the third column
        // ends first.
        {"columns on one grid",
         {
             {"heading", {150, 20, 1440, 60}, 1},
             {"col 1 top", {150, 100, 540, 400}, 1},
             {"col 1 middle", {150, 412, 540, 700}, 1},
             {"col 1 end", {150, 720, 540, 800}, 1},
             {"col 2 top", {600, 100, 990, 400}, 1},
             {"col 2 middle", {600, 410, 990, 700}, 1},
             {"col 2 end", {600, 720, 990, 790}, 1},
             {"col 3 top", {1050, 100, 1440, 405}, 1},
             {"col 3 rest", {1050, 415, 1440, 600}, 1},
         },
         {0, 1, 4, 7, 2, 5, 8, 3, 6}},
    };
    for (const Page& pg : pages) {
        const std::vector<Piece>& page = pg.pieces;
        std::vector<int> want(page.size());
        for (size_t k = 0; k < want.size(); ++k)
            want[k] = static_cast<int>(k);
        for (const bool reversed : {false, true}) {
            std::vector<int> order = pg.chain;
            if (reversed)
                std::reverse(order.begin(), order.end());
            OCN_BLOCK* block = ocn_block_alloc();
            std::memcpy(block->param, g_param, sizeof g_param);
            std::map<OCN_SUBBLOCK*, int> index;
            OCN_SUBBLOCK** tail = &block->sblk_list;
            for (int k : order) {
                const R& r = page[static_cast<size_t>(k)].box;
                OCN_SUBBLOCK* s = sblk({row(r.left, r.top, 2)}, page[static_cast<size_t>(k)].type);
                s->box = s->deskew_box = r;
                index[s] = k;
                *tail = s;
                tail = &s->next;
            }
            EXPECT_EQ(OrderSblkByColumns(block), 1);
            std::vector<int> got;
            for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
                got.push_back(index[s]);
            EXPECT_EQ(got, want) << pg.name << (reversed ? ", chain reversed" : ", chain as merged");
            OCN_ResetSubBlockList(&block->sblk_list);
            block->sblk_list = nullptr;
            ocn_block_free(block);
        }
    }

    // Words of one heading row, each a sub-block, closer than a gutter: left to right.
    OCN_BLOCK* block = ocn_block_alloc();
    std::memcpy(block->param, g_param, sizeof g_param);
    OCN_SUBBLOCK* third = sblk({row(600, 102, 3)});
    OCN_SUBBLOCK* first = sblk({row(150, 100, 4)});
    OCN_SUBBLOCK* second = sblk({row(260, 104, 3)});
    block->sblk_list = third;
    third->next = first;
    first->next = second;
    OrderSblkByColumns(block);
    EXPECT_EQ(block->sblk_list, first);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->next, third);
    OCN_ResetSubBlockList(&block->sblk_list);
    block->sblk_list = nullptr;
    // An empty block and a block of one sub-block are left as they are.
    EXPECT_EQ(OrderSblkByColumns(block), 1);
    EXPECT_EQ(OrderSblkByColumns(nullptr), 1);
    ocn_block_free(block);
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}
