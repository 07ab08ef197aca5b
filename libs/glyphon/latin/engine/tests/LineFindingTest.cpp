#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

using namespace ocntest;
namespace P = ocn_param;

namespace {

using LineFindingTest = EngineTest;

struct Squares {
    std::vector<int> lefts; // 30 x 30 squares on one row
    int top = 100;
};

OCN_CPNT* chain(std::initializer_list<OCN_CPNT*> cpnts)
{
    OCN_CPNT* first = nullptr;
    OCN_CPNT* tail = nullptr;
    for (OCN_CPNT* c : cpnts) {
        (tail ? tail->next : first) = c;
        if (tail)
            tail->link = c;
        tail = c;
    }
    return first;
}

TEST_F(LineFindingTest, WideningStepsJoinWhatSeedingLeft)
{
    struct Case {
        const char* name;
        std::vector<int> lefts;
        size_t lines;
        int lastDistance; // param entry 14 afterwards, with g = 10
    };
    const Case cases[] = {
        {"0.3 H apart", {0, 39}, 1, 15},
        {"0.4 H apart", {0, 41}, 1, 15},
        {"0.6 H apart", {0, 47}, 1, 20},
        {"short words far apart", {0, 200, 400}, 3, 35}, // five passes: 3.5 g
    };
    for (const Case& c : cases) {
        int16_t param[OCN_PARAM_COUNT] = {};
        param[P::char_size] = 30;
        OCN_CPNT head{};
        OCN_CPNT* tail = &head;
        for (int left : c.lefts) {
            tail->next = tail->link = makeCpnt(left, 100, left + 29, 129);
            tail = tail->next;
        }
        OCN_LINE lineHead{};
        ASSERT_EQ(FindLine(&head, &lineHead, 10, param), 1);
        EXPECT_EQ(head.next, nullptr);
        std::vector<OCN_LINE*> lines = linesOf(lineHead.next);
        EXPECT_EQ(lines.size(), c.lines) << c.name;
        EXPECT_EQ(param[P::line_thick_max], c.lastDistance) << c.name;
        OCN_ResetLineList(&lineHead.next);
    }
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

// Lines seeded in the order D, E, X, F: D's scan stops at E (below it),
// E's passes X (far to the right) and takes F (tall, between D and E);
// only then does D reach what E holds, and it joins it. X, far away, stays
// alone; the same when X lies before the others in the chain.
TEST_F(LineFindingTest, ALineThatGrewIsJoinedByALineThatStoppedAtIt)
{
    struct Case {
        const char* name;
        bool farFirst;
    };
    for (const Case& c : {Case{"far line third", false}, Case{"far line first", true}}) {
        int16_t param[OCN_PARAM_COUNT] = {};
        param[P::char_size] = 30;
        OCN_CPNT* d = makeCpnt(0, 100, 29, 129);
        OCN_CPNT* e = makeCpnt(86, 150, 115, 229);
        OCN_CPNT* x = makeCpnt(1000, 200, 1029, 229);
        OCN_CPNT* f = makeCpnt(43, 100, 72, 229);
        OCN_CPNT head{};
        head.next = head.link = c.farFirst ? chain({x, d, e, f}) : chain({d, e, x, f});
        OCN_LINE lineHead{};
        ASSERT_EQ(FindLine(&head, &lineHead, 10, param), 1) << c.name;
        std::vector<OCN_LINE*> lines = linesOf(lineHead.next);
        ASSERT_EQ(lines.size(), 2u) << c.name;
        const bool dFirst = lines[0]->char_count == 3;
        EXPECT_EQ(lines[dFirst ? 0 : 1]->char_count, 3) << c.name;
        EXPECT_EQ(lines[dFirst ? 1 : 0]->box.left, 1000) << c.name;
        EXPECT_EQ(lines[dFirst ? 0 : 1]->box.left, 0) << c.name;
        EXPECT_EQ(lines[dFirst ? 0 : 1]->box.right, 115) << c.name;
        OCN_ResetLineList(&lineHead.next);
    }
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

TEST_F(LineFindingTest, ADotFoldsIntoTheLineItTouches)
{
    int16_t param[OCN_PARAM_COUNT] = {};
    param[P::char_size] = 30;
    OCN_CPNT head{};
    head.next = head.link = chain({makeCpnt(0, 100, 29, 129), makeCpnt(40, 100, 69, 129), makeCpnt(75, 120, 78, 123),
                                   makeCpnt(500, 300, 503, 303)});
    OCN_LINE lineHead{};
    ASSERT_EQ(FindLine(&head, &lineHead, 10, param), 1);
    std::vector<OCN_LINE*> lines = linesOf(lineHead.next);
    ASSERT_EQ(lines.size(), 2u); // the lone dot far away stays a line of its own
    EXPECT_EQ(lines[0]->char_count, 3);
    EXPECT_EQ(lines[1]->char_count, 1);
    OCN_ResetLineList(&lineHead.next);
}

TEST_F(LineFindingTest, WordTypes)
{
    struct Case {
        const char* name;
        int count, w, h;     // components of w x h side by side
        double density;
        int s, hc;
        int expected;
    };
    const Case cases[] = {
        {"one large dense", 1, 70, 70, 0.8, 40, 30, 16},
        {"one large", 1, 70, 70, 0.5, 40, 30, 14},
        {"one small sparse", 1, 5, 5, 0.3, 40, 30, 13},
        {"one small dense", 1, 5, 5, 0.6, 40, 30, 16},
        {"twelve in 300 x 25", 12, 25, 25, 0.5, 40, 30, 1},
        {"twelve in 299 x 25", 12, 25, 25, 0.5, 40, 30, 2},
        {"one letter", 1, 26, 25, 0.5, 40, 30, 5},
        {"one square letter", 1, 25, 25, 0.5, 40, 30, 10},
        {"a column", 1, 25, 125, 0.5, 40, 70, 8},
        {"a tall large one", 1, 25, 125, 0.5, 40, 30, 14},
        {"many dense in a large line", 6, 30, 30, 0.9, 100, 30, 15},
        {"two mostly large", 2, 70, 70, 0.7, 40, 30, 16},
        {"two small dense", 2, 5, 5, 0.6, 40, 30, 13},
    };
    for (const Case& c : cases) {
        OCN_LINE* line = ocn_line_alloc();
        line->box = ocn::emptyRect();
        OCN_CHAR** tail = &line->char_list;
        for (int i = 0; i < c.count; ++i) {
            OCN_CPNT* k = makeCpnt(i * c.w, 0, i * c.w + c.w - 1, c.h - 1, static_cast<unsigned>(c.density * c.w * c.h));
            *tail = ocn_char_alloc();
            (*tail)->cpnt_list = k;
            (*tail)->box = ocn::pageRect(k->box);
            ocn::unite(line->box, (*tail)->box);
            tail = &(*tail)->next;
        }
        if (std::string(c.name) == "twelve in 299 x 25")
            line->box.right = static_cast<int16_t>(line->box.left + 298);
        EXPECT_EQ(ocn_GetWdType(line, c.s, c.hc), c.expected) << c.name;
        ocn_line_free(line);
    }
}

TEST_F(LineFindingTest, LineMetricsAndOrders)
{
    OCN_LINE* flat = ocn_line_alloc();
    flat->char_list = ocn_char_alloc();
    flat->char_list->box = flat->char_list->deskew_box = {10, 5, 20, 5};
    flat->baseline = 9;
    EXPECT_EQ(obtain_line_info(flat), 0);
    EXPECT_EQ(flat->char_count, 1);
    EXPECT_EQ(flat->box.right, 20);
    EXPECT_EQ(flat->baseline, 9);

    OCN_LINE* line = ocn_line_alloc();
    OCN_CHAR** tail = &line->char_list;
    // x-height letters sitting on row 129, one ascender, one descender; given right to left
    for (OCN_RECT b : std::initializer_list<OCN_RECT>{{100, 110, 117, 129}, {80, 100, 97, 129}, {60, 110, 77, 129},
                                                      {40, 110, 47, 139}, {20, 110, 37, 129}}) {
        *tail = ocn_char_alloc();
        (*tail)->box = (*tail)->deskew_box = b;
        tail = &(*tail)->next;
    }
    EXPECT_EQ(obtain_line_info(line), 1);
    EXPECT_EQ(line->char_count, 5);
    EXPECT_EQ(line->box.top, 100);
    EXPECT_EQ(line->box.bottom, 139);
    EXPECT_EQ(line->baseline, 30); // bottom row 129 is 29 below the top, counted at 30
    EXPECT_EQ(line->char_height, 19);
    EXPECT_EQ(line->char_width, 17);
    EXPECT_EQ(line->char_list->box.left, 20);
    // The baseline is an offset from the levelled top: on a tilted page the
    // page boxes of the same letters drift 5 rows a letter, the levelled
    // ones do not.
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        const int drift = (c->box.left - 20) / 4;
        c->box.top = static_cast<int16_t>(c->box.top + drift);
        c->box.bottom = static_cast<int16_t>(c->box.bottom + drift);
    }
    EXPECT_EQ(obtain_line_info(line), 1);
    EXPECT_EQ(line->box.bottom, 149);
    EXPECT_EQ(line->baseline, 30);

    // Two lines on the same rows: the one starting further left first; else the upper one.
    OCN_LINE head{};
    OCN_LINE* right = ocn_line_alloc();
    OCN_LINE* left = ocn_line_alloc();
    OCN_LINE* upper = ocn_line_alloc();
    right->box = right->deskew_box = {500, 100, 700, 139};
    left->box = left->deskew_box = {20, 100, 300, 139};
    upper->box = upper->deskew_box = {400, 10, 700, 40};
    head.next = right;
    right->next = left;
    left->next = upper;
    LineSort(&head);
    EXPECT_EQ(linesOf(head.next), (std::vector<OCN_LINE*>{upper, left, right}));
    OCN_ResetLineList(&head.next);
    // Three lines of a page tilted clockwise and levelled: their page boxes
    // share rows and each starts left of the one above; they stay in order.
    OCN_LINE* first = ocn_line_alloc();
    OCN_LINE* second = ocn_line_alloc();
    OCN_LINE* third = ocn_line_alloc();
    first->box = {160, 1400, 2300, 1500};
    second->box = {157, 1490, 2297, 1580};
    third->box = {156, 1558, 2296, 1655};
    first->deskew_box = {185, 1400, 2330, 1440};
    second->deskew_box = {184, 1470, 2329, 1510};
    third->deskew_box = {183, 1540, 2328, 1580};
    head.next = first;
    first->next = second;
    second->next = third;
    LineSort(&head);
    EXPECT_EQ(linesOf(head.next), (std::vector<OCN_LINE*>{first, second, third}));
    OCN_ResetLineList(&head.next);
    // Neighbouring lines of an unlevelled page whose ascenders and
    // descenders meet over a few rows, each starting a pixel left of the one
    // above (the page as measured): the upper line still comes first.
    OCN_LINE* a = ocn_line_alloc();
    OCN_LINE* b = ocn_line_alloc();
    OCN_LINE* c = ocn_line_alloc();
    a->box = a->deskew_box = {161, 340, 2288, 391};
    b->box = b->deskew_box = {160, 389, 2315, 437};
    c->box = c->deskew_box = {159, 435, 2307, 488};
    head.next = c;
    c->next = a;
    a->next = b;
    LineSort(&head);
    EXPECT_EQ(linesOf(head.next), (std::vector<OCN_LINE*>{a, b, c}));
    OCN_ResetLineList(&head.next);
    ocn_line_free(line);
    ocn_line_free(flat);
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

TEST_F(LineFindingTest, LargeComponentsAndSparseFrames)
{
    OCN_LINE head{};
    OCN_CPNT* frame = makeCpnt(0, 0, 199, 199, 700); // 1.75 % ink
    OCN_CPNT* a = makeCpnt(300, 0, 379, 79);
    OCN_CPNT* b = makeCpnt(400, 0, 479, 79);
    EXPECT_EQ(FindLineFromLarge(chain({frame, a, b}), &head, 30), 1);
    std::vector<OCN_LINE*> lines = linesOf(head.next);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->char_count, 2);
    EXPECT_EQ(live().cpnts, 2);
    OCN_ResetLineList(&head.next);
}

TEST_F(LineFindingTest, ARefusedCharacterRecordUndoesTheCall)
{
    std::vector<OCN_CHAR*> hold;
    while (OCN_CHAR* c = ocn_char_alloc())
        hold.push_back(c);
    ocn_char_free(hold.back()); // one character record left
    hold.pop_back();
    int16_t param[OCN_PARAM_COUNT] = {};
    param[P::char_size] = 30;
    OCN_CPNT* a = makeCpnt(0, 100, 29, 129);
    OCN_CPNT* b = makeCpnt(300, 100, 329, 129);
    OCN_CPNT* c = makeCpnt(600, 100, 629, 129);
    OCN_CPNT head{};
    head.next = head.link = chain({a, b, c});
    OCN_LINE lineHead{};
    EXPECT_EQ(FindLine(&head, &lineHead, 10, param), 0);
    EXPECT_EQ(lineHead.next, nullptr);
    std::vector<OCN_CPNT*> back = listOf(head.next);
    EXPECT_EQ(back.size(), 3u);
    EXPECT_EQ(live().lines, 0);
    EXPECT_EQ(live().chars, static_cast<int>(hold.size()));
    EXPECT_EQ(live().cpnts, 3);
    ocn::freeCpntList(head.next);
    for (OCN_CHAR* ch : hold)
        ocn_char_free(ch);
}

} // namespace
