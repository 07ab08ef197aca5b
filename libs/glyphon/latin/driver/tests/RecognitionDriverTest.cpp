// The recognition driver: its line modes and averages, progress and picture
// sub-blocks, and English pages read end to end through the engine's front
// with the structural recogniser (without templates, lexicons or word
// post-processing).
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <cmath>
#include <map>
#include <string>

namespace {

using namespace ocntest;

// The held-out faces the English pages are rendered in.
struct Face {
    const char* name;
    glyphon::testkit::Font font;
};
constexpr Face kHeldOutFaces[] = {{"Liberation Serif", glyphon::testkit::Font::LiberationSerif},
                                  {"Liberation Sans", glyphon::testkit::Font::LiberationSans},
                                  {"DejaVu Serif", glyphon::testkit::Font::DejaVuSerif},
                                  {"DejaVu Sans", glyphon::testkit::Font::DejaVuSans}};

// The double angle quotes of a rendered page read as themselves, and the
// characters that are no such quote but were read as one.
struct QuotesRead {
    int marks = 0, right = 0, wrongQuotes = 0;
};

QuotesRead doubleAngleQuotesRead(const OCN_BLOCK* block, const auto& glyphs)
{
    QuotesRead r;
    for (const auto& g : glyphs) {
        const bool quote = g.code == U'\u00AB' || g.code == U'\u00BB';
        r.marks += quote;
        const uint16_t got = codeReadAt(block, g);
        r.right += quote && got == g.code;
        r.wrongQuotes += !quote && (got == 0xAB || got == 0xBB);
    }
    return r;
}

TEST(RecognitionDriver, SmallPrintModeAndPassOneAverages)
{
    struct ModeCase {
        int width, xHeight, count, mode;
    };
    for (const ModeCase& c : {ModeCase{12, 14, 5, 2}, ModeCase{12, 14, 3, 1}, ModeCase{15, 14, 5, 1},
                              ModeCase{12, 16, 5, 1}, ModeCase{14, 15, 4, 2}}) {
        OCN_LINE line{};
        line.char_width = static_cast<int16_t>(c.width);
        line.x_height = static_cast<int16_t>(c.xHeight);
        line.char_count = static_cast<int16_t>(c.count);
        EXPECT_EQ(ocn::lineImageMode(&line), c.mode) << c.width << " " << c.xHeight << " " << c.count;
    }
    struct AverageCase {
        int sum, n, avg;
    };
    for (const AverageCase& c : {AverageCase{66, 3, 22}, AverageCase{25, 1, 0}, AverageCase{180, 3, 0},
                                 AverageCase{31, 11, 0}, AverageCase{33, 11, 3}, AverageCase{0, 0, 0}})
        EXPECT_EQ(ocn::lineAverage(static_cast<int16_t>(c.sum), static_cast<int16_t>(c.n)), c.avg)
            << c.sum << " / " << c.n;
}

TEST(RecognitionDriver, TemplateResultsAreTakenOnlyWhereTheyFit)
{
    EXPECT_TRUE(ocn::templateWidthFits(24, 22, 1)); // 24 < 24.42
    EXPECT_FALSE(ocn::templateWidthFits(25, 22, 1));
    EXPECT_TRUE(ocn::templateWidthFits(48, 22, 2));
    EXPECT_FALSE(ocn::templateWidthFits(1, 0, 1)); // no average: no template try
    struct Case {
        char r;
        int height, width, avgW, avgH;
        int want;
    };
    const Case cases[] = {
        {'C', 30, 20, 22, 30, 'c'}, // case by size only: stored small
        {'M', 30, 30, 22, 30, 0},   // never taken: cut recognition
        {'n', 20, 20, 22, 30, 0},
        {'L', 30, 20, 22, 30, 0},
        {'b', 38, 20, 22, 0, 'b'},  // tall: 38 > 1.7 x 22
        {'b', 28, 20, 22, 30, 'b'}, // tall: 28 >= 30 - 2
        {'b', 27, 20, 22, 30, 0},
        {'b', 37, 20, 22, 0, 0},
        {'m', 20, 31, 22, 30, 'm'}, // wide enough: 31 > 30.8
        {'m', 20, 30, 22, 30, 0},
        {'a', 18, 15, 0, 0, 'a'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ocn::templateVerdict(static_cast<uint16_t>(c.r), c.height, c.width, c.avgW, c.avgH), c.want)
            << c.r << " " << c.height << " x " << c.width;
    EXPECT_TRUE(ocn::templateRefused(' '));
}

TEST(RecognitionDriver, LineTopWhereACharacterStands)
{
    // A line levelled by the deskew: its top is row 90 of the levelled
    // frame; each character's offset from it is carried back to its page box.
    OCN_LINE line{};
    line.box = {100, 60, 2200, 150};
    line.deskew_box = {100, 90, 2200, 130};
    struct Case {
        OCN_RECT box, deskew;
        int want;
    };
    const Case cases[] = {
        {{2100, 62, 2110, 100}, {2100, 92, 2110, 128}, 60},  // high end: 2 rows below the line's top
        {{120, 140, 126, 146}, {120, 122, 126, 128}, 108},   // full stop at the low end: 32 rows below
        {{10, 5, 20, 40}, {10, 110, 20, 145}, 0},            // above the image: row 0
        {{300, 70, 310, 100}, {300, 70, 310, 100}, 90},      // not levelled: the page box's own offset
    };
    for (const Case& c : cases) {
        OCN_CHAR ch{};
        ch.box = c.box;
        ch.deskew_box = c.deskew;
        EXPECT_EQ(ocn::lineTopAt(&line, &ch), c.want) << c.box.left << "," << c.box.top;
    }
}

std::vector<std::tuple<int, int, int>> progress;

class RecognitionDriverTest : public suite::test::SandboxTest {
 protected:
    void SetUp() override
    {
        progress.clear();
        ASSERT_EQ(QX_InitialDUVADSystem(55, sandbox.path("dbs/").c_str()), 1);
    }
    void TearDown() override
    {
        RegisterRecognPercentCallbackFunc(nullptr);
        QX_TerminateDUVADSystem();
    }
};

TEST_F(RecognitionDriverTest, PictureSubBlocksReadOnlyTheirTextLinesButCountAll)
{
    glyphon::testkit::BitPage page(200, 100);
    OCN_IMAGE image = imageOf(page, 300);
    ocntest::BlockPtr block(ocn_block_alloc());
    OCN_SUBBLOCK* picture = ocn_subblock_alloc();
    picture->type = 4;
    picture->line_count = 2;
    block->sblk_list = picture;
    OCN_LINE* plain = ocn_line_alloc();
    OCN_LINE* text = ocn_line_alloc();
    text->kind = 5;
    plain->next = text;
    picture->line_list = plain;
    // The picture's own line keeps its character unread; its text line,
    // handed over without characters, comes back without any.
    plain->box = plain->deskew_box = text->box = text->deskew_box = {10, 10, 150, 40};
    plain->char_list = ocn_char_alloc();
    plain->char_list->box = plain->char_list->deskew_box = {10, 10, 20, 40};
    plain->char_list->confidence = 7;
    RegisterRecognPercentCallbackFunc([](int c, int t, int s) {
        progress.emplace_back(c, t, s);
        return 1;
    });
    ASSERT_EQ(PerformRecog(1, &image, block.get()), 1);
    ASSERT_NE(plain->char_list, nullptr);
    EXPECT_EQ(plain->char_list->confidence, 7);
    EXPECT_EQ(text->char_list, nullptr);
    const std::vector<std::tuple<int, int, int>> want = {{0, 0, 21}, {1, 2, 0}, {2, 2, 0}, {100, 100, 0}};
    EXPECT_EQ(progress, want);
}

// Full stops and commas along tilted lines: each is typed against its
// line's metrics where it stands, so none is rejected at the low end of a
// line. A page tilted too little to be levelled has lines whose baseline
// drifts by a few rows from one end to the other: the metrics handed to the
// recogniser follow it as the line is read.
TEST_F(RecognitionDriverTest, PunctuationAlongTiltedLinesIsRead)
{
    // Enough lines for the skew to be measured (a line gives at most 3 of
    // the 40 votes needed).
    std::string text;
    for (int k = 0; k < 8; ++k)
        text += "Salt, rice, tea and eggs. Milk, bread, jam and fish. Oats, nuts, figs and plums. "
                "Ham, corn, peas and beans. Kale, leeks, dates and pears. Soup, rolls, cake and wine. ";
    struct Case {
        glyphon::testkit::Font font;
        double degrees;
        bool levelled; // tilted enough for the layout to level the page
    };
    for (const Case& c : {Case{glyphon::testkit::Font::LiberationSans, 2.0, true},
                          Case{glyphon::testkit::Font::LiberationSans, -2.0, true},
                          Case{glyphon::testkit::Font::DejaVuSerif, -2.0, true},
                          Case{glyphon::testkit::Font::LiberationSerif, 0.4, false},
                          Case{glyphon::testkit::Font::DejaVuSerif, -0.4, false}}) {
        glyphon::testkit::TextOptions o;
        o.font = c.font;
        o.pointSize = 12;
        o.width = 2300;
        o.height = 1500;
        o.margin = 80;
        o.rotationDegrees = c.degrees;
        auto page = glyphon::testkit::renderText(text, o);
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it)";
        OCN_PAGE_IMAGE image = ocntest::pageImageOf(page->page);
        ocntest::BlockPtr block = ocntest::wholePageBlock(image);
        ASSERT_EQ(OCN_ProcessBlock(ocntest::kReadTextFlags, &image, block.get(), OCN_LANG_ENGLISH), 1);
        if (c.levelled) {
            ASSERT_GE(std::fabs(block->skew_angle), 1.0f) << c.degrees << " degrees: the page was not levelled";
        }
        int marks = 0, read = 0;
        std::string misses;
        for (const auto& g : page->glyphs) {
            if (g.code != U'.' && g.code != U',')
                continue;
            ++marks;
            const uint16_t got = codeReadAt(block.get(), g);
            if (got == g.code)
                ++read;
            else
                misses += " " + std::to_string(g.left) + ":" + std::to_string(got);
        }
        EXPECT_GT(marks, 100);
        EXPECT_EQ(read, marks) << c.degrees << " degrees, measured " << block->skew_angle << "; misread at x:code" << misses;
    }
}

// English pages through the engine's block entry: full layout, then every
// character the layout made read by the structural recogniser.
TEST_F(RecognitionDriverTest, EnglishPagesAreReadThroughTheBlockEntry)
{
    const Face faces[] = {{"Liberation Serif", glyphon::testkit::Font::LiberationSerif},
                          {"DejaVu Serif", glyphon::testkit::Font::DejaVuSerif},
                          {"Liberation Sans", glyphon::testkit::Font::LiberationSans}};
    struct Variant {
        const char* name;
        double degrees, noise;
        int floor; // per cent read right at least
    };
    const Variant variants[] = {{"level", 0.0, 0.0, 98}, {"turned 1 degree, mild noise", 1.0, 0.0005, 98}};
    int allGlyphs = 0, allRight = 0;
    for (const Face& face : faces)
        for (double points : {10.0, 12.0})
            for (const Variant& v : variants) {
                glyphon::testkit::TextOptions o;
                o.font = face.font;
                o.pointSize = points;
                o.width = 1800;
                o.height = 700;
                o.margin = 80;
                o.rotationDegrees = v.degrees;
                o.noise = v.noise;
                auto text = glyphon::testkit::renderText(glyphon::testkit::sampleParagraph(60, 11), o);
                ASSERT_TRUE(text) << "font not installed (scripts/deps.sh installs it): " << face.name;
                OCN_PAGE_IMAGE page = ocntest::pageImageOf(text->page);
                ocntest::BlockPtr block = ocntest::wholePageBlock(page);
                ASSERT_EQ(OCN_ProcessBlock(ocntest::kReadTextFlags, &page, block.get(), OCN_LANG_ENGLISH), 1);
                // Each glyph is read right when the character whose box holds
                // its centre has its code first.
                int right = 0;
                std::map<std::pair<int, int>, int> confusions;
                for (const auto& g : text->glyphs) {
                    const int cx = (g.left + g.right) / 2, cy = (g.top + g.bottom) / 2;
                    int got = -1;
                    for (OCN_SUBBLOCK* s = block->sblk_list; s && got < 0; s = s->next)
                        for (OCN_LINE* l = s->line_list; l && got < 0; l = l->next)
                            for (OCN_CHAR* c = l->char_list; c; c = c->next)
                                if (c->box.left <= cx && cx <= c->box.right && c->box.top <= cy &&
                                    cy <= c->box.bottom) {
                                    got = c->codes[0];
                                    break;
                                }
                    if (got == static_cast<int>(g.code))
                        ++right;
                    else
                        ++confusions[{static_cast<int>(g.code), got}];
                }
                std::vector<std::pair<int, std::pair<int, int>>> common;
                for (const auto& [pair, n] : confusions)
                    common.push_back({n, pair});
                std::sort(common.begin(), common.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
                std::printf("%s %.0f pt, %s: %zu glyphs, %.1f %% read right; commonest misses:", face.name, points,
                            v.name, text->glyphs.size(), 100.0 * right / std::max<size_t>(text->glyphs.size(), 1));
                for (size_t k = 0; k < std::min<size_t>(8, common.size()); ++k)
                    std::printf(" %c->%d x%d", static_cast<char>(common[k].second.first), common[k].second.second,
                                common[k].first);
                std::printf("\n");
                EXPECT_GE(right * 100, static_cast<int>(text->glyphs.size()) * v.floor)
                    << face.name << " " << points << " pt, " << v.name;
                allGlyphs += static_cast<int>(text->glyphs.size());
                allRight += right;
            }
    std::printf("all: %d glyphs, %.1f %% read right\n", allGlyphs, 100.0 * allRight / std::max(allGlyphs, 1));
}

// The digits of numbers in running text come back as digits: a letter the
// recogniser takes for a digit's look-alike (5 as S, 0 as O, 1 as l) is
// turned back by the number it stands in, with or without the digit among
// its candidates, and a number of look-alikes only in a line of small
// letters ("SO" for 50) is one too.
TEST_F(RecognitionDriverTest, DigitsOfNumbersInRunningText)
{
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += "The ferry left at 5:30 and again at 7:15, with 50 or 55 cars and 150 bikes. In 1985 the pier was 250 "
                "metres long; by 2005 it had grown to 580 metres, and 3,500 people crossed on 18 May. Fares rose from "
                "15 to 25 pence, then to 85, and the 105 seats were full on 5 days of 50. ";
    const auto& faces = kHeldOutFaces;
    // Scans tilted a little, with mild noise; below 300 dpi some digits are
    // misread as shapes no number rule can take back (5 as J, 1 as !).
    struct Scan {
        int dpi;
        double degrees, noise;
        int floor; // per cent of a page's digits read right at least
    };
    int allDigits = 0, allRight = 0;
    for (const Scan& scan : {Scan{300, 0.4, 0.0005, 99}, Scan{200, 0.4, 0.0005, 95}})
        for (const Face& face : faces)
            for (double points : {10.0, 12.0}) {
                glyphon::testkit::TextOptions o;
                o.font = face.font;
                o.pointSize = points;
                o.dpi = scan.dpi;
                o.width = 2200 * scan.dpi / 300;
                o.height = 1100 * scan.dpi / 300;
                o.margin = 80 * scan.dpi / 300;
                o.rotationDegrees = scan.degrees;
                o.noise = scan.noise;
                auto page = glyphon::testkit::renderText(text, o);
                ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << face.name;
                OCN_PAGE_IMAGE image = ocntest::pageImageOf(page->page, static_cast<uint16_t>(scan.dpi));
                ocntest::BlockPtr block = ocntest::wholePageBlock(image);
                ASSERT_EQ(OCN_ProcessBlock(ocntest::kReadTextFlags, &image, block.get(), OCN_LANG_ENGLISH), 1);
                int digits = 0, right = 0;
                std::string misses;
                for (const auto& g : page->glyphs) {
                    if (g.code < U'0' || g.code > U'9')
                        continue;
                    ++digits;
                    const uint16_t got = codeReadAt(block.get(), g);
                    if (got == g.code)
                        ++right;
                    else
                        misses += " " + std::string(1, static_cast<char>(g.code)) + "->" +
                            std::string(1, got > 32 && got < 127 ? static_cast<char>(got) : '?');
                }
                std::printf("%d dpi %s %.0f pt: %d of %d digits read right;%s\n", scan.dpi, face.name, points, right,
                            digits, misses.c_str());
                EXPECT_GE(right * 100, digits * scan.floor) << face.name << " " << points << " pt:" << misses;
                allDigits += digits;
                allRight += right;
            }
    EXPECT_GE(allRight * 1000, allDigits * 985);
}

// A serif foot that scan noise broke off its letter is a flat piece of a
// few rows at the letter's bottom, touching its side: it goes back to its
// letter. The right tip of each 1's foot cut off in a heading (a build
// face, 20 pt over 10 pt text at 300 dpi), the 1 read without it was a
// mark or another digit and the piece a hyphen ("1951" read "1953-");
// every 1 is read in its own shape again, and no piece is left a hyphen.
TEST_F(RecognitionDriverTest, ABrokenOffSerifFootGoesBackToItsLetter)
{
    // A heading of 20 pt over body text of 10 pt, as a report's title.
    std::string body;
    for (int k = 0; k < 6; ++k)
        body += "The survey kept its notes in a tin box, and the clerk wrote each page by hand in ink. ";
    glyphon::testkit::TextOptions o;
    o.font = glyphon::testkit::Font::NimbusRoman;
    o.pointSize = 10;
    o.width = 2400;
    o.height = 700;
    o.margin = 60;
    auto page = glyphon::testkit::renderText(body, o);
    ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): Nimbus Roman";
    o.pointSize = 20;
    o.height = 200;
    o.margin = 0;
    auto heading = glyphon::testkit::renderText("Notes of 1908 to 1951 and 1911, box 11", o);
    ASSERT_TRUE(heading);
    const int dy = page->page.height - heading->page.height - 60;
    for (int y = 0; y < heading->page.height; ++y)
        for (int x = 0; x < heading->page.width; ++x)
            if (heading->page.get(x, y))
                page->page.set(x + 60, y + dy);
    // The cut: a blank column through each 1's foot at five eighths of its
    // width (right of the stem), from its last row up.
    int cuts = 0;
    for (const auto& g : heading->glyphs) {
        if (g.code != U'1')
            continue;
        const int x = 60 + g.left + 5 * (g.right - g.left + 1) / 8;
        for (int y = dy + g.bottom; y >= dy + g.top && page->page.get(x, y); --y)
            page->page.set(x, y, false);
        ++cuts;
    }
    ASSERT_GT(cuts, 6);
    OCN_PAGE_IMAGE image = ocntest::pageImageOf(page->page);
    ocntest::BlockPtr block = ocntest::wholePageBlock(image);
    ASSERT_EQ(OCN_ProcessBlock(ocntest::kReadTextFlags, &image, block.get(), OCN_LANG_ENGLISH), 1);
    std::string misses;
    int hyphens = 0;
    for (auto g : heading->glyphs) {
        g.left += 60, g.right += 60, g.top += dy, g.bottom += dy;
        const uint16_t got = codeReadAt(block.get(), g);
        // (the number rules of the post steps make a 1 of a lone l)
        if (g.code == U'1' && got != '1' && got != 'l' && got != 'I')
            misses += " " + std::to_string(g.left) + ":" + std::to_string(got);
    }
    for (const OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
        for (const OCN_LINE* l = s->line_list; l; l = l->next)
            for (const OCN_CHAR* ch = l->char_list; ch; ch = ch->next)
                hyphens += ch->codes[0] == '-';
    EXPECT_TRUE(misses.empty()) << "1s misread at x:code" << misses;
    EXPECT_EQ(hyphens, 0) << "a piece of a foot read as a hyphen";
}

// Double angle quotes: their two chevrons, two components the layout
// makes two characters of, are read together as one mark.
TEST_F(RecognitionDriverTest, DoubleAngleQuotesAreReadAsThemselves)
{
    std::string text;
    for (int k = 0; k < 4; ++k)
        text += "The porter called the place \u00ABthe new quay\u00BB and the sign said \u00AB Landing \u00BB in red; "
                "a guide spoke of \u00ABold stones\u00BB, cc and << were not quotes. ";
    const auto& faces = kHeldOutFaces;
    int allMarks = 0, allRight = 0;
    for (const Face& face : faces)
        for (double points : {10.0, 12.0}) {
            glyphon::testkit::TextOptions o;
            o.font = face.font;
            o.pointSize = points;
            o.width = 2200;
            o.height = 900;
            o.margin = 80;
            o.rotationDegrees = 0.4;
            auto page = glyphon::testkit::renderText(text, o);
            ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << face.name;
            OCN_PAGE_IMAGE image = ocntest::pageImageOf(page->page);
            ocntest::BlockPtr block = ocntest::wholePageBlock(image);
            ASSERT_EQ(OCN_ProcessBlock(ocntest::kReadTextFlags, &image, block.get(), OCN_LANG_ENGLISH), 1);
            // Two c and two angle brackets stay what they are.
            const auto [marks, right, wrongQuotes] = doubleAngleQuotesRead(block.get(), page->glyphs);
            std::printf("%s %.0f pt: %d of %d double angle quotes read\n", face.name, points, right, marks);
            EXPECT_EQ(wrongQuotes, 0) << face.name << " " << points << " pt";
            allMarks += marks;
            allRight += right;
        }
    EXPECT_GE(allRight * 10, allMarks * 9);
}

// Double angle quotes of a few pixels (10 and 12 pt at 200 dpi, scan
// noise), in the faces the recogniser was built on: the two chevrons the
// recogniser refuses together are read from their pixels, each a V whose
// point faces the same way; two c's, two less-than signs and pairs of
// other marks stay.
TEST_F(RecognitionDriverTest, SmallDoubleAngleQuotesAreReadFromTheirChevrons)
{
    std::string text;
    for (int k = 0; k < 4; ++k)
        text += "The porter called the place \u00ABthe new quay\u00BB and the sign said \u00AB Landing \u00BB in red; "
                "a guide spoke of \u00ABold stones\u00BB, \u00AB1974\u00BB and \u00ABwe go\u00BB. cc and << were not quotes, "
                "nor (( or !! or ?! or .. here. ";
    const Face buildFaces[] = {{"Nimbus Roman", glyphon::testkit::Font::NimbusRoman},
                               {"Nimbus Sans", glyphon::testkit::Font::NimbusSans},
                               {"FreeSerif", glyphon::testkit::Font::FreeSerif},
                               {"FreeSans", glyphon::testkit::Font::FreeSans}};
    constexpr int kDpi = 200;
    constexpr double kEdgeNoise = 0.03;
    int allMarks = 0, allRight = 0;
    for (const Face& face : buildFaces)
        for (double points : {10.0, 12.0}) {
            glyphon::testkit::TextOptions o;
            o.font = face.font;
            o.pointSize = points;
            o.dpi = kDpi;
            o.width = 1470;
            o.height = 740;
            o.margin = 54;
            o.rotationDegrees = 0.4;
            auto page = glyphon::testkit::renderText(text, o);
            ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << face.name;
            glyphon::testkit::addEdgeNoise(page->page, kEdgeNoise, 1);
            OCN_PAGE_IMAGE image = ocntest::pageImageOf(page->page, kDpi);
            ocntest::BlockPtr block = ocntest::wholePageBlock(image);
            ASSERT_EQ(OCN_ProcessBlock(ocntest::kReadTextFlags, &image, block.get(), OCN_LANG_ENGLISH), 1);
            const auto [marks, right, wrongQuotes] = doubleAngleQuotesRead(block.get(), page->glyphs);
            std::printf("%s %.0f pt at %d dpi: %d of %d double angle quotes read\n", face.name, points, kDpi, right,
                        marks);
            EXPECT_EQ(wrongQuotes, 0) << face.name << " " << points << " pt";
            allMarks += marks;
            allRight += right;
        }
    // (the recogniser alone read 45 % of them, the chevrons' pixels 63 %
    // while a chevron read as a full stop, a bracket or a question mark, or
    // on a line whose x-height was measured far too low, was left)
    EXPECT_GE(allRight * 10, allMarks * 7);
}

// Pages read with the template recogniser: a character the recognisers
// cut or read in pieces keeps the box of its whole glyph (a cut tried and
// undone, a piece of a broken letter the re-check reads in a case that has
// no such letter), so no word space comes between the letters of a word.
// Held-out faces, 10 and 12 pt, 300 and 200 dpi, tilted, with mild noise.
TEST_F(RecognitionDriverTest, NoSpaceComesBetweenTheLettersOfAWord)
{
    ASSERT_EQ(PENG_Init_System(5, (suite::test::buildDir() + "/share/glyphon/PENG/").c_str()), 1)
        << "the build makes the template database";
    struct Unload {
        ~Unload() { PENG_Term_System(); }
    } unload;
    std::string text;
    for (int k = 0; k < 2; ++k)
        text +=
        "The harbour master kept a ledger of every boat that came in, with the weight of the catch, the weather "
        "and the names of the crew. She wrote in a small, even hand, and on the morning of the great storm she "
        "noted that the fishing fleet had stayed ashore, the first time in thirty years. Children gathered on "
        "the sea wall to watch the waves break over the lighthouse, and their mothers called them home for "
        "supper long before the light was gone. Measure the length of the quay, then the height of the steps, "
        "and you will find that the old town was built by people who knew the tides better than anyone since. ";
    const auto& faces = kHeldOutFaces;
    long allSpaces = 0, allInside = 0;
    for (int dpi : {300, 200})
        for (const Face& face : faces)
            for (double points : {10.0, 12.0}) {
                glyphon::testkit::TextOptions o;
                o.font = face.font;
                o.pointSize = points;
                o.dpi = dpi;
                o.width = 2200 * dpi / 300;
                o.height = 1600 * dpi / 300;
                o.margin = 80 * dpi / 300;
                o.rotationDegrees = 0.4;
                o.noise = 0.0005;
                auto page = glyphon::testkit::renderText(text, o);
                ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << face.name;
                glyphon::testkit::addEdgeNoise(page->page, 0.03, 5);
                OCN_PAGE_IMAGE image = ocntest::pageImageOf(page->page, static_cast<uint16_t>(dpi));
                ocntest::BlockPtr block = ocntest::wholePageBlock(image);
                ASSERT_EQ(OCN_ProcessBlock(ocntest::kReadTextFlags, &image, block.get(), OCN_LANG_ENGLISH), 1);
                // The glyph under a character: the one whose middle its box holds.
                auto glyphAt = [&](const OCN_CHAR* c) {
                    for (size_t k = 0; k < page->glyphs.size(); ++k) {
                        const auto& g = page->glyphs[k];
                        const int cx = (g.left + g.right) / 2, cy = (g.top + g.bottom) / 2;
                        if (c->box.left <= cx && cx <= c->box.right && c->box.top <= cy && cy <= c->box.bottom)
                            return static_cast<int>(k);
                    }
                    return -1;
                };
                long spaces = 0, inside = 0;
                std::string where;
                for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
                    for (OCN_LINE* l = s->line_list; l; l = l->next)
                        for (OCN_CHAR* c = l->char_list; c && c->next; c = c->next) {
                            OCN_CHAR* sp = c->next;
                            if (c->codes[0] == ' ' || sp->codes[0] != ' ' || !sp->next || sp->next->codes[0] == ' ')
                                continue;
                            ++spaces;
                            // the glyphs of the page between the two characters' middles
                            const int a = glyphAt(c), b = glyphAt(sp->next);
                            if (a < 0 || b < 0)
                                continue;
                            const auto& ga = page->glyphs[static_cast<size_t>(a)];
                            const auto& gb = page->glyphs[static_cast<size_t>(b)];
                            if (ga.line == gb.line && ga.word == gb.word) {
                                ++inside;
                                where += " \"" + std::string(1, static_cast<char>(ga.code)) + " " +
                                         std::string(1, static_cast<char>(gb.code)) + "\"";
                            }
                        }
                std::printf("%d dpi %s %.0f pt: %ld spaces read, %ld inside a word:%s\n", dpi, face.name, points,
                            spaces, inside, where.c_str());
                EXPECT_LE(inside * 100, spaces) << dpi << " dpi " << face.name << " " << points << " pt:" << where;
                allSpaces += spaces;
                allInside += inside;
            }
    std::printf("all: %ld spaces read, %ld inside a word\n", allSpaces, allInside);
    EXPECT_LE(allInside * 1000, allSpaces * 3);
}

} // namespace
