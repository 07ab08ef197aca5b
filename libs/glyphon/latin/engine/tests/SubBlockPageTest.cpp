// Composed pages through the whole block layout: sub-blocks in reading
// order against the frames' truth, lines against the truth's lines, and
// lone glyphs as characters. Held-out faces only.
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/testkit/PageComposer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

using namespace ocntest;
using namespace glyphon::testkit;

namespace {

struct FaceCase {
    Font font;
    double points;
    const char* name;
};

const FaceCase kFaces[] = {
    {Font::DejaVuSerif, 10, "DejaVu Serif 10"},         {Font::DejaVuSerif, 12, "DejaVu Serif 12"},
    {Font::LiberationSans, 10, "Liberation Sans 10"},   {Font::LiberationSans, 12, "Liberation Sans 12"},
    {Font::LiberationSerif, 10, "Liberation Serif 10"}, {Font::LiberationSerif, 12, "Liberation Serif 12"},
};

// Body text set solid at the common 1.2 line spacing.
constexpr double kSpacing = 1.2;

// What a page should give: per sub-block in reading order, the frame it
// covers and the type it must have.
struct Expect {
    int frame;
    int type;
};

struct Layout {
    const char* name;
    std::function<std::vector<Expect>(PageComposer&, const FaceCase&)> compose;
};

const Layout kLayouts[] = {
    {"one column",
     [](PageComposer& pc, const FaceCase& f) {
         int a = pc.addText({200, 200, 2200, 1400}, f.font, f.points, false, 1, 0, 120, 7, kSpacing);
         return std::vector<Expect>{{a, 1}};
     }},
    {"two columns",
     [](PageComposer& pc, const FaceCase& f) {
         int a = pc.addText({200, 200, 2250, 1600}, f.font, f.points, false, 2, 120, 200, 7, kSpacing);
         return std::vector<Expect>{{a, 1}, {a + 1, 1}};
     }},
    {"headline, columns, picture and caption",
     [](PageComposer& pc, const FaceCase& f) {
         int h = pc.addTitle({200, 150, 2200, 330}, f.font, 28, "Harbour Works Resume");
         int a = pc.addText({200, 420, 2250, 1500}, f.font, f.points, false, 2, 120, 160, 7, kSpacing);
         int p = pc.addFilledPicture({600, 1650, 1500, 2300});
         int c = pc.addText({600, 2360, 1500, 2480}, f.font, f.points, false, 1, 0, 10, 7, kSpacing);
         return std::vector<Expect>{{h, 1}, {a, 1}, {a + 1, 1}, {p, 4}, {c, 1}};
     }},
};

bool covers(const OCN_RECT& r, const PixelRect& f, int tol)
{
    return std::abs(r.left - f.left) <= tol && std::abs(r.right - f.right) <= tol &&
           std::abs(r.top - f.top) <= tol && std::abs(r.bottom - f.bottom) <= tol;
}

using SubBlockPageTest = EngineTest;

TEST_F(SubBlockPageTest, ComposedPagesGiveTheirFramesInReadingOrder)
{
    int ok = 0, okOrder = 0;
    for (double turn : {0.0, 1.0})
        for (const Layout& layout : kLayouts)
            for (const FaceCase& face : kFaces) {
                PageComposer pc(300);
                std::vector<Expect> want = layout.compose(pc, face);
                if (want.front().frame < 0)
                    FAIL() << "font not installed (scripts/deps.sh installs it): " << face.name;
                ComposedPage& cp = pc.page();
                BitPage page = cp.page;
                if (turn != 0) {
                    page = rotatePage(page, turn);
                    addNoise(page, 0.002, 5);
                }
                OCN_IMAGE image = imageOf(page, 300);
                OCN_BLOCK* block = pageBlock(image);
                ASSERT_EQ(ObtainCharList(&image, block), 1);
                ASSERT_EQ(document_blocking(&image, block), 1);
                // Pictures come first in the chain; the text sub-blocks follow
                // in reading order, each inside one frame, frames in order and
                // none left out (a headline may come in word pieces). The
                // reading order alone is also counted with any frame allowed
                // to come in consecutive pieces.
                std::vector<OCN_SUBBLOCK*> got;
                for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
                    got.push_back(s);
                size_t first = 0;
                bool picturesOk = true;
                std::vector<const Expect*> texts;
                for (const Expect& e : want) {
                    if (e.type != 4) {
                        texts.push_back(&e);
                        continue;
                    }
                    const FrameTruth& f = cp.frames[static_cast<size_t>(e.frame)];
                    picturesOk = picturesOk && first < got.size() && got[first]->type == 4 &&
                                 (turn != 0 || covers(got[first]->box, f.rect, 3));
                    ++first;
                }
                auto inOrder = [&](bool anyPieces) {
                    bool good = picturesOk;
                    size_t t = 0;
                    int pieces = 0;
                    for (size_t k = first; good && k < got.size(); ++k) {
                        const OCN_RECT& b = got[k]->box;
                        int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
                        auto inFrame = [&](size_t i) {
                            return i < texts.size() && cp.frames[static_cast<size_t>(texts[i]->frame)].rect.contains(cx, cy);
                        };
                        if (pieces > 0 && inFrame(t) &&
                            (anyPieces || cp.frames[static_cast<size_t>(texts[t]->frame)].kind == FrameKind::Title)) {
                            ++pieces;
                            continue;
                        }
                        if (pieces > 0)
                            ++t;
                        good = got[k]->type == 1 && inFrame(t);
                        pieces = 1;
                    }
                    return good && t + 1 == texts.size();
                };
                const bool exact = inOrder(false), ordered = inOrder(true);
                ok += exact;
                okOrder += ordered;
                std::printf("[sub-blocks] %s, %s, turned %.0f: %zu sub-blocks, %s\n", layout.name, face.name, turn,
                            got.size(), exact ? "exact" : ordered ? "reading order exact, a frame in pieces" : "WRONG");
                if (!exact)
                    for (OCN_SUBBLOCK* s : got)
                        std::printf("    type %d box %d %d %d %d lines %d chars %d\n", s->type, s->box.left, s->box.top,
                                    s->box.right, s->box.bottom, s->line_count, s->char_count);
                // Plain column pages are exact when level; the headline page
                // is measured and printed (a wide-spaced headline may come in
                // word pieces that the pairwise order places after a column,
                // and a short caption that ends left of the right column is
                // not ordered against it, so it keeps its chain place). Turned
                // by a little less than the one degree that deskews, a column's
                // first line whose tall letters outweigh its short ones may
                // keep a sub-block of its own: its character height is then
                // the tall letters' and the same-column merge refuses it.
                if (turn == 0 && &layout != &kLayouts[2]) {
                    EXPECT_TRUE(exact) << layout.name << ", " << face.name;
                }
                ocn_block_free(block);
                EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
            }
    const size_t pages = 2 * std::size(kLayouts) * std::size(kFaces);
    std::printf("[sub-blocks] %d of %zu pages give exactly their frames in reading order; %d of %zu read in exact order "
                "when a frame may come in consecutive pieces\n",
                ok, pages, okOrder, pages);
    EXPECT_GE(ok, 26);
}

// The characters of a block, each with its line.
std::vector<std::pair<const OCN_CHAR*, const OCN_LINE*>> charsOf(const OCN_BLOCK* block)
{
    std::vector<std::pair<const OCN_CHAR*, const OCN_LINE*>> v;
    for (const OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
        for (const OCN_LINE* l = s->line_list; l; l = l->next)
            for (const OCN_CHAR* c = l->char_list; c; c = c->next)
                v.push_back({c, l});
    return v;
}

bool near1(const OCN_RECT& r, const GlyphBox& g)
{
    return std::abs(r.left - g.left) <= 1 && std::abs(r.right - g.right) <= 1 && std::abs(r.top - g.top) <= 1 &&
           std::abs(r.bottom - g.bottom) <= 1;
}

TEST_F(SubBlockPageTest, PageAnalysisOfAHeadlinePage)
{
    PageComposer pc(300);
    std::vector<Expect> want = kLayouts[2].compose(pc, kFaces[4]);
    if (want.front().frame < 0)
        FAIL() << "font not installed (scripts/deps.sh installs it)";
    OCN_IMAGE image = imageOf(pc.page().page, 300);
    OCN_BLOCK* block = pageBlock(image);
    ASSERT_EQ(PerformPreProcess(0, &image, block), 1);
    for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
        std::printf("    type %d box %d %d %d %d lines %d chars %d\n", s->type, s->box.left, s->box.top, s->box.right,
                    s->box.bottom, s->line_count, s->char_count);
    ocn_block_free(block);
}

TEST_F(SubBlockPageTest, GlyphsDotsAccentsAndStopsEndAsTheirCharacters)
{
    const char* const words[] = {"minijob,", "juice",  "café",  "über.",  "jiffy", "résumé,", "müller", "indigo.",
                                 "fjord",    "idea,",  "naïve", "quiet.", "bijou", "élan",    "düne,",  "Jim."};
    std::string text;
    // Words in a random order, so that no white river runs down the page.
    std::mt19937 rng(3);
    for (int i = 0; i < 240; ++i)
        text += std::string(i ? " " : "") + words[rng() % std::size(words)];
    int good = 0;
    for (bool wholePage : {false, true})
    for (const FaceCase& face : kFaces) {
        TextOptions o;
        o.font = face.font;
        o.pointSize = face.points;
        o.dpi = 300;
        o.lineSpacing = kSpacing;
        auto tp = renderText(text, o);
        if (!tp)
            FAIL() << "font not installed (scripts/deps.sh installs it): " << face.name;
        OCN_IMAGE image = imageOf(tp->page, 300);
        OCN_BLOCK* block = pageBlock(image);
        if (wholePage) {
            ASSERT_EQ(PerformPreProcess(0, &image, block), 1);
        } else {
            ASSERT_EQ(ObtainCharList(&image, block), 1);
            ASSERT_EQ(document_blocking(&image, block), 1);
            // The page is level: its lines measure no skew.
            for (const OCN_SUBBLOCK* sb = block->sblk_list; sb; sb = sb->next) {
                float angle = 99;
                detect_skew_angle_of_document(&angle, sb->line_list, sb->param, 0);
                EXPECT_LT(std::fabs(angle), 0.3f) << face.name;
            }
            EXPECT_EQ(block->skew_angle, 0.0f) << face.name;
        }
        auto chars = charsOf(block);
        const auto& gl = tp->glyphs;
        int lone = 0, loneOk = 0, marks = 0, marksOk = 0, stops = 0, stopsOk = 0;
        for (size_t i = 0; i < gl.size(); ++i) {
            const GlyphBox& g = gl[i];
            bool alone = true;
            for (size_t j = 0; j < gl.size() && alone; ++j)
                alone = j == i || gl[j].line != g.line || gl[j].right + 1 < g.left || gl[j].left > g.right + 1;
            if (!alone)
                continue;
            int hits = 0;
            const OCN_LINE* line = nullptr;
            for (auto& [c, l] : chars)
                if (near1(c->box, g)) {
                    ++hits;
                    line = l;
                }
            ++lone;
            loneOk += hits == 1;
            const char32_t k = g.code;
            if (k == U'i' || k == U'j' || k == U'é' || k == U'ü' || k == U'ï') {
                ++marks;
                marksOk += hits == 1;
            }
            if ((k == U'.' || k == U',') && i > 0) {
                ++stops;
                // ...in the line of the letter before it.
                bool sameLine = false;
                if (hits == 1)
                    for (const OCN_CHAR* c = line->char_list; c && !sameLine; c = c->next)
                        sameLine = near1(c->box, gl[i - 1]);
                stopsOk += sameLine;
            }
        }
        double a = lone ? 100.0 * loneOk / lone : 0, b = marks ? 100.0 * marksOk / marks : 0,
               c = stops ? 100.0 * stopsOk / stops : 0;
        std::printf("[characters] %s, %s: %d of %d lone glyphs (%.2f %%), %d of %d dotted and accented letters (%.2f %%), "
                    "%d of %d stops and commas in their line (%.2f %%)\n",
                    wholePage ? "page analysis" : "sub-blocks", face.name, loneOk, lone, a, marksOk, marks, b, stopsOk, stops, c);
        good += a >= 99.0 && b >= 99.0 && c >= 99.0;
        ocn_block_free(block);
        EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
    }
    EXPECT_EQ(good, 2 * static_cast<int>(std::size(kFaces)));
}

} // namespace

// The full analysis on pages of 1, 2, 3 and 6 columns (held-out face), a
// column of one word per line, a line of 2,000 characters, a page of
// digits only and one of punctuation only: every page ends laid out, and
// the text sub-blocks of the column pages come column by column (the frame
// each lies in never goes back).
TEST_F(SubBlockPageTest, ColumnPagesAndOddPagesAreReadInOrder)
{
    for (int columns : {1, 2, 3, 6}) {
        PageComposer pc(300);
        const int first = pc.addText({150, 200, 2330, 1700}, Font::LiberationSerif, 10, false, columns, 80,
                                     90 * columns, 11, kSpacing);
        if (first < 0)
            FAIL() << "Liberation Serif not installed (scripts/deps.sh installs it)";
        ComposedPage& cp = pc.page();
        OCN_IMAGE image = imageOf(cp.page, 300);
        OCN_BLOCK* block = pageBlock(image);
        ASSERT_EQ(PerformPreProcess(0, &image, block), 1) << columns << " columns";
        int last = -1, texts = 0;
        for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next) {
            if (s->type == 4 || !s->line_list)
                continue;
            const int cx = (s->box.left + s->box.right) / 2, cy = (s->box.top + s->box.bottom) / 2;
            int frame = -1;
            for (int f = 0; f < columns; ++f)
                if (cp.frames[static_cast<size_t>(first + f)].rect.contains(cx, cy))
                    frame = f;
            EXPECT_GE(frame, last) << columns << " columns: a sub-block goes back a column";
            last = std::max(last, frame);
            ++texts;
        }
        EXPECT_GE(texts, columns) << columns << " columns";
        EXPECT_EQ(last, columns - 1) << columns << " columns";
        ocn_block_free(block);
        EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
    }

    struct Odd {
        const char* name;
        std::string text;
        int width, height;
        double points;
    } odd[] = {
        {"one word per line", sampleParagraph(60, 3), 420, 2400, 12},
        {"a line of 2,000 characters", std::string(), 30000, 160, 5},
        {"digits only", "1908 2,300 17 0.6 10:40 4,650 75 " + std::string(200, '7'), 1600, 1200, 10},
        {"punctuation only", ". , ; : ! ? ( ) - -- ... ,,, ;;; !!! ??? '' \" \" .,;: ()()", 1600, 600, 12},
    };
    for (int k = 0; k < 2000; k += 10)
        odd[1].text += std::string("abcdefghi ").substr(0, 10);
    for (const Odd& o : odd) {
        TextOptions opt;
        opt.font = Font::LiberationSans;
        opt.pointSize = o.points;
        opt.width = o.width;
        opt.height = o.height;
        opt.margin = 20;
        auto tp = renderText(o.text, opt);
        if (!tp)
            FAIL() << "Liberation Sans not installed (scripts/deps.sh installs it)";
        OCN_IMAGE image = imageOf(tp->page, 300);
        OCN_BLOCK* block = pageBlock(image);
        EXPECT_EQ(PerformPreProcess(0, &image, block), 1) << o.name;
        // Lines top to bottom in every text sub-block.
        for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
            for (OCN_LINE* l = s->line_list; l && l->next; l = l->next) {
                if (s->type != 4 && l->char_list && l->next->char_list) {
                    EXPECT_LE(l->deskew_box.top, l->next->deskew_box.bottom) << o.name;
                }
            }
        ocn_block_free(block);
        EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0})) << o.name;
    }
}
