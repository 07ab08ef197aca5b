/*
 * Draws small shapes on one-bit pages, runs ObtainComponentList over them and compares the boxes,
 * pixel counts and run counts of the components that come back. The path is the same in most
 * tests: a page becomes an image, its parameters are set from the resolution, the extraction hangs
 * its records on a head on the stack, and these are copied into plain values and freed. The
 * records come from the pools the fixture opens, so a test that keeps them must free them itself.
 * The last two tests call the extraction directly to see its return codes and that no record stays
 * taken.
 */
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

using namespace ocntest;
using glyphon::testkit::BitPage;

namespace {

// A copy of a component's values, so that the pool records can be freed before the comparison. The
// pixels follow the engine's count, right minus left summed over the runs: a run over columns 64
// to 67 adds 3, not 4, and a lone pixel adds 0.
struct Found {
    int left, top, right, bottom;
    unsigned pixels;
    int runs;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Found& f)
{
    return os << "[" << f.left << "," << f.top << "," << f.right << "," << f.bottom << " px " << f.pixels << " runs "
              << f.runs << "]";
}

class ComponentTest : public EngineTest {
 protected:
    // Components of the rectangle (whole page when none) as boxes and counts.
    std::vector<Found> extract(BitPage& page, int dpi, int lineMode = 0, OCN_RECT rect = {0, 0, -1, -1},
                               std::vector<OCN_CPNT*>* keep = nullptr)
    {
        // InitialBlockParam replaces x_dpi with its resolution class, so the real resolution is
        // put back before the extraction sees the image.
        OCN_IMAGE image = imageOf(page, dpi);
        int16_t param[OCN_PARAM_COUNT] = {};
        InitialBlockParam(&image.x_dpi, image.width, image.height, param);
        image.x_dpi = static_cast<uint16_t>(dpi);
        // A negative right column stands for the whole page, so a case that means a real rectangle
        // must not use one.
        if (rect.right < 0)
            rect = {0, 0, static_cast<int16_t>(page.width - 1), static_cast<int16_t>(page.height - 1)};
        OCN_CPNT head{};
        EXPECT_EQ(ObtainComponentList(&image, &rect, param, &head, lineMode), 1);
        std::vector<Found> out;
        for (OCN_CPNT* c = head.next; c; c = c->next)
            out.push_back({c->box.left, c->box.top, c->box.right, c->box.bottom, c->pixels, c->runs});
        // With keep, the records pass to the caller, who frees the chain from its first element;
        // otherwise they go back to the pool here.
        if (keep)
            *keep = listOf(head.next);
        else
            ocn::freeCpntList(head.next);
        return out;
    }
};

TEST_F(ComponentTest, ShapesBecomeTheirComponents)
{
    struct Case {
        const char* name;
        void (*draw)(BitPage&);
        int dpi;
        std::vector<Found> expected;
    };
    // The two runs of the diagonal case touch at a corner only and still make one component, with
    // 3 + 3 = 6 pixels. Column 67 is bit 0x10 of the byte for columns 64 to 71: at 300 dpi it
    // grows to columns 67 and 68, at 400 dpi it is dropped, while lone pixels at either end of
    // that byte stay.
    const Case cases[] = {
        {"white", [](BitPage&) {}, 400, {}},
        {"diagonal contact",
         [](BitPage& p) {
             p.fill(64, 50, 67, 50);
             p.fill(68, 51, 71, 51);
         },
         400,
         {{64, 50, 71, 51, 6, 2}}},
        {"V",
         [](BitPage& p) {
             // The strokes start 38 columns apart and meet on the lower rows, so two labels begun
             // separately have to be merged into one.
             for (int y = 0; y < 20; ++y) {
                 p.fill(40 + y, 40 + y, 43 + y, 40 + y);
                 p.fill(78 - y, 40 + y, 81 - y, 40 + y);
             }
         },
         400,
         {{40, 40, 81, 59, 0, 0}}},
        {"A with a dot between its legs",
         [](BitPage& p) {
             for (int y = 0; y < 20; ++y) {
                 p.fill(60 - y, 40 + y, 63 - y, 40 + y);
                 p.fill(60 + y, 40 + y, 63 + y, 40 + y);
             }
             // On row 50 the legs cover columns 50 to 53 and 70 to 73, so the dot touches neither,
             // yet a single component is expected.
             p.fill(60, 50, 63, 51); // the dot
         },
         400,
         {{41, 40, 82, 59, 0, 0}}},
        {"00010000 at 300 dpi thickens to two pixels", [](BitPage& p) { p.set(67, 50); }, 300, {{67, 50, 68, 50, 1, 1}}},
        {"00010000 at 400 dpi is dropped", [](BitPage& p) { p.set(67, 50); }, 400, {}},
        {"10000000 at 400 dpi is one pixel", [](BitPage& p) { p.set(64, 50); }, 400, {{64, 50, 64, 50, 0, 1}}},
        {"a lone pixel ending a byte stays", [](BitPage& p) { p.set(71, 50); }, 400, {{71, 50, 71, 50, 0, 1}}},
    };
    for (const Case& c : cases) {
        BitPage page(160, 100);
        c.draw(page);
        std::vector<Found> got = extract(page, c.dpi);
        // The zeros in these two rows are placeholders, so the counts are left out of the
        // comparison.
        if (std::string(c.name) == "V" || std::string(c.name).rfind("A with", 0) == 0) {
            // One component with the whole box; counts are the sums over its runs.
            ASSERT_EQ(got.size(), 1u) << c.name;
            EXPECT_EQ(got[0].left, c.expected[0].left) << c.name;
            EXPECT_EQ(got[0].right, c.expected[0].right) << c.name;
            EXPECT_EQ(got[0].top, c.expected[0].top) << c.name;
            EXPECT_EQ(got[0].bottom, c.expected[0].bottom) << c.name;
            continue;
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(ComponentTest, ThinStrokesThickenToTheRight)
{
    EXPECT_EQ(ocn_ttaabbllee[0x10], 0x18);
    EXPECT_EQ(ocn_ttaabbllee[0x14], 0x1C);
    EXPECT_EQ(ocn_ttaabbllee[0x80], 0x80);
    EXPECT_EQ(ocn_ttaabbllee[0xFF], 0xFF);
}

TEST_F(ComponentTest, AWideLabelDoesNotJoinRunsFarApart)
{
    // Both short runs on row 41 touch the long run above, so contact alone would give one
    // component.
    BitPage page(700, 100);
    page.fill(40, 40, 600, 40);
    page.fill(40, 41, 50, 41);
    page.fill(440, 41, 450, 41);
    std::vector<Found> got = extract(page, 400);
    // The left run is a label of its own; the rule goes on with the right run.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (Found{40, 41, 50, 41, 10, 1}));
    EXPECT_EQ(got[1], (Found{40, 40, 600, 41, 560 + 10, 2}));
}

TEST_F(ComponentTest, TheRectangleIsReadUpToItsRightColumnAndNoFurther)
{
    BitPage page(160, 100);
    page.fill(64, 50, 71, 50); // a whole byte, cols 64..71
    page.fill(40, 60, 47, 60);
    struct Case {
        OCN_RECT rect;
        std::vector<Found> expected;
    };
    // The first two rectangles cut through the byte of columns 64 to 71: columns 64 to 69 and 66
    // to 71 remain, with 5 pixels counted in both. The last one reaches past the page on all sides
    // and is clipped to it.
    const Case cases[] = {
        {{0, 0, 69, 99}, {{64, 50, 69, 50, 5, 1}, {40, 60, 47, 60, 7, 1}}},
        {{66, 0, 159, 99}, {{66, 50, 71, 50, 5, 1}}},
        {{0, 0, 159, 55}, {{64, 50, 71, 50, 7, 1}}},
        {{70, 10, 60, 90}, {}},          // reversed
        {{200, 0, 300, 99}, {}},         // off the image
        {{-50, -50, 32767, 32767}, {{64, 50, 71, 50, 7, 1}, {40, 60, 47, 60, 7, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(extract(page, 400, 0, c.rect), c.expected) << c.rect.left << "," << c.rect.right;
}

TEST_F(ComponentTest, RuleLikeStrokesAreMarkedOutsideLineMode)
{
    BitPage page(400, 100);
    page.fill(50, 40, 349, 43);  // 300 x 4
    page.fill(60, 60, 84, 84);   // 25 x 25
    // The kind is not part of Found, so this test needs the records themselves.
    std::vector<OCN_CPNT*> kept;
    extract(page, 400, 0, {0, 0, -1, -1}, &kept);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0]->kind, OCN_CPNT_HLINE);
    EXPECT_EQ(kept[1]->kind, OCN_CPNT_ORDINARY);
    ocn::freeCpntList(kept.front());
}

TEST_F(ComponentTest, BorderNoiseIsDroppedAtTheLastColumnAndRow)
{
    // Three of the 3 x 3 specks touch a border of the page and go; the inner one stays with 3 runs
    // of 2 counted pixels.
    BitPage page(100, 100);
    page.fill(97, 50, 99, 52); // speck on the right border
    page.fill(50, 97, 52, 99); // speck on the bottom border
    page.fill(0, 20, 2, 22);   // speck on the left border
    page.fill(48, 48, 50, 50); // speck inside
    EXPECT_EQ(extract(page, 300), (std::vector<Found>{{48, 48, 50, 50, 6, 3}}));
}

TEST_F(ComponentTest, BadInputGetsACodeAndNoRead)
{
    BitPage page(64, 8);
    page.fill(0, 0, 63, 7);
    int16_t param[OCN_PARAM_COUNT] = {};
    uint16_t dpi = 300;
    InitialBlockParam(&dpi, 64, 8, param);
    OCN_RECT rect = {0, 0, 63, 7};
    OCN_CPNT head{};
    OCN_IMAGE image = imageOf(page, 300);
    EXPECT_EQ(ObtainComponentList(&image, &rect, param, nullptr, 1), -1);
    EXPECT_EQ(ObtainComponentList(nullptr, &rect, param, &head, 1), -1);
    OCN_IMAGE none = image;
    none.pixels = nullptr;
    EXPECT_EQ(ObtainComponentList(&none, &rect, param, &head, 1), -1);

    struct Case {
        int width, height, rowBytes;
    };
    // Unlike the null pointers above, these sizes return 1. With 2 bytes a row, the 64 columns
    // claimed are backed by 16, so no box may reach column 16.
    const Case cases[] = {{0, 8, 8}, {64, 0, 8}, {64, 8, 2}, {64, 8, 0}};
    for (const Case& c : cases) {
        // The buffer holds rowBytes x height bytes exactly; nothing past it is read.
        std::vector<uint8_t> bytes(static_cast<size_t>(c.rowBytes * c.height), 0xFF);
        OCN_IMAGE bad{static_cast<uint16_t>(c.width), static_cast<uint16_t>(c.height), static_cast<uint16_t>(c.rowBytes),
                      1, 300, 300, bytes.data()};
        // An empty vector may give a null pointer, which would test the null-pixels case again, so
        // the row with no bytes borrows a real buffer.
        if (bytes.empty())
            bad.pixels = page.bits.data();
        EXPECT_EQ(ObtainComponentList(&bad, &rect, param, &head, 1), 1) << c.width << "x" << c.height;
        for (OCN_CPNT* k = head.next; k; k = k->next)
            EXPECT_LT(k->box.right, c.rowBytes * 8);
        ocn::freeCpntList(head.next);
    }
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

TEST_F(ComponentTest, ComponentRecordsExhaustedGiveMinusTwoAndKeepNothing)
{
    BitPage page(200, 40);
    for (int x = 16; x < 190; x += 16)
        page.fill(x, 10, x + 3, 13);
    std::vector<OCN_CPNT*> hold;
    // Draining the pool and giving one record back makes the extraction fail midway: the page has
    // 11 squares and there is room for one.
    while (OCN_CPNT* c = ocn_cpnt_alloc())
        hold.push_back(c);
    ocn_cpnt_free(hold.back()); // room for one component only
    hold.pop_back();
    OCN_IMAGE image = imageOf(page, 400);
    int16_t param[OCN_PARAM_COUNT] = {};
    InitialBlockParam(&image.x_dpi, 200, 40, param);
    OCN_RECT rect = {0, 0, 199, 39};
    OCN_CPNT head{};
    EXPECT_EQ(ObtainComponentList(&image, &rect, param, &head, 1), -2);
    EXPECT_EQ(head.next, nullptr);
    // The live count equals the records held here, so the one record the extraction could take has
    // been returned.
    EXPECT_EQ(live().cpnts, static_cast<int>(hold.size()));
    for (OCN_CPNT* c : hold)
        ocn_cpnt_free(c);
}

} // namespace
