// Cutting on rendered pages: Chinese, Japanese and Korean text in faces
// held out of every recognition database (Droid Sans Fallback, VL Gothic,
// UnBatang), segmented as the page flow does (regions settled, small
// components given back to their sub-blocks), cut into lines and then into
// characters; cells are compared with the renderer's glyph boxes. Also the
// page pipeline's cutting step on such a page, with the host's mark callback
// registered through the engine's front.
#include "CuttingTestPage.h"

#include "libs/glyphon/testkit/SegmentedPage.h"
#include "libs/glyphon/api/KernelSdk.h"
#include "libs/glyphon/api/PagePipeline.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace cuttest {
namespace {

// Common GB ideographs. The tests keep those whose parts overlap along the
// line as the renderer draws them: taken in order along the line, each
// connected part either lies within the extent of those before it or
// overlaps it by more than an eighth of the glyph's height (no radical
// standing apart, which later stages put back together).
const char* const kCommon = "大中国人天上日月目田由甲申电东西南文字学生本来去出回同而在有无不是也了子女"
                            "王主见长万方自己工土士夫先年时事用发成后作里家多经会要对下能过地于可都实"
                            "当头面手看么开走正果道之问意两前高点分其明定力更重我的一个们到说和为这"
                            "以他那你得着就没还样些从想只心吧最把好新做老外公太被相又动美因至法";

// Bounding boxes of the 8-connected parts of the ink inside a box.
std::vector<Box> partsOf(const BitPage& page, const GlyphBox& g)
{
    const int w = g.right - g.left + 1, h = g.bottom - g.top + 1;
    std::vector<int> label(static_cast<size_t>(w * h), 0);
    std::vector<Box> parts;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!page.get(g.left + x, g.top + y) || label[static_cast<size_t>(y * w + x)])
                continue;
            Box b{x, y, x, y};
            std::vector<std::pair<int, int>> stack{{x, y}};
            label[static_cast<size_t>(y * w + x)] = 1;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                b = {std::min(b.left, cx), std::min(b.top, cy), std::max(b.right, cx), std::max(b.bottom, cy)};
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || label[static_cast<size_t>(ny * w + nx)] ||
                            !page.get(g.left + nx, g.top + ny))
                            continue;
                        label[static_cast<size_t>(ny * w + nx)] = 1;
                        stack.emplace_back(nx, ny);
                    }
            }
            parts.push_back(b);
        }
    return parts;
}

bool partsOverlapAlong(const BitPage& page, const GlyphBox& g, bool vertical)
{
    auto parts = partsOf(page, g);
    auto start = [&](const Box& b) { return vertical ? b.top : b.left; };
    auto end = [&](const Box& b) { return vertical ? b.bottom : b.right; };
    std::sort(parts.begin(), parts.end(), [&](const Box& a, const Box& b) { return start(a) < start(b); });
    const int eighth = (g.bottom - g.top + 1) / 8;
    int reach = parts.empty() ? 0 : end(parts.front());
    for (size_t i = 1; i < parts.size(); ++i) {
        if (end(parts[i]) > reach + 2 && reach - start(parts[i]) <= eighth)
            return false;
        reach = std::max(reach, end(parts[i]));
    }
    return true;
}

std::string wholeIdeographs(bool vertical, double points)
{
    TextOptions o;
    o.font = Font::DroidSansFallback;
    o.pointSize = points;
    o.tracking = 20;
    o.width = 3000;
    o.height = 1200;
    auto tp = renderText(kCommon, o);
    std::string out;
    if (!tp)
        return out;
    for (const GlyphBox& g : tp->glyphs) {
        if (!partsOverlapAlong(tp->page, g, vertical))
            continue;
        // UTF-8 of a BMP ideograph: three bytes.
        const unsigned u = static_cast<unsigned>(g.code);
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

// A rendered page with its truth, segmented (and cut).
struct CutPage {
    std::optional<TextPage> text;
    OCR_BLOCK* blocks = nullptr;
    OCR_PAGE_IMAGE* image = nullptr;
};

bool holds(const OCR_COORDINATE& r, const GlyphBox& g)
{
    const int x = (g.left + g.right) / 2, y = (g.top + g.bottom) / 2;
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

std::vector<GlyphBox> latinTruth;

TextOptions options(double points, bool vertical, int tracking, Font font = Font::DroidSansFallback)
{
    TextOptions o;
    o.font = font;
    o.fallback = Font::DejaVuSans; // the face has no Latin letters or digits
    o.dpi = 300;
    o.pointSize = points;
    o.vertical = vertical;
    o.tracking = tracking;
    o.width = 1800;
    o.height = vertical ? 1600 : 1000;
    o.margin = 80;
    o.lineSpacing = 1.8;
    return o;
}

// What cutting made of a line of text with a Latin word on each line, read
// by a stand-in Latin reader that finds `standIn` in every glyph but a Latin
// one (as the real reader finds Z in 工, k in 定 or 포, b in 포).
struct LettersWhileCutting {
    int ideographs = 0, asLetters = 0, flat = 0, flatAsLetters = 0, latin = 0, latinKept = 0;
};
char standInLetter = 'Z';

class RenderedCutting : public CuttingTest {
protected:
    void SetUp() override
    {
        CuttingTest::SetUp();
        // The Latin reader and the ideograph list are not part of this
        // measurement: Latin pieces stay unread.
        engines_ = *recog_default_engines();
        engines_.recognize_english_character = [](OCR_PAGE_IMAGE*, OCR_CHAR*, int, int) { return 64; };
        recog_set_engines(&engines_);
    }
    void TearDown() override
    {
        if (cut_.blocks)
            close_blocking_per_image(cut_.blocks);
        cut_.blocks = nullptr;
        CuttingTest::TearDown();
    }

    // Renders, segments the page as one region, cuts every line, and cuts
    // every text sub-block (unless cut is false) with the data type of
    // Chinese text.
    CutPage& render(const std::string& text, double points, bool vertical, int tracking, bool cut = true,
                    Font font = Font::DroidSansFallback, int codePage = CCH_GB)
    {
        const TextOptions o = options(points, vertical, tracking, font);
        cut_.text = renderText(text, o);
        if (!cut_.text) {
            ADD_FAILURE() << "a face of the test is not installed (scripts/deps.sh installs it)";
            return cut_;
        }
        cut_.image = bind(cut_.text->page, 300);
        SegmentOptions segment;
        segment.vertical = vertical;
        segment.settle = !directLines_;
        bool steps = false;
        cut_.blocks = segmentAsThePageFlowDoes(cut_.image, cut_.text->page.width, cut_.text->page.height, segment,
                                               &steps);
        EXPECT_TRUE(steps);
        if (cut)
            for (OCR_BLOCK* b = cut_.blocks; b; b = b->lpNext)
                for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
                    EXPECT_EQ(cut_char_of_subblock(cut_.image, s, codePage), 1);
                }
        return cut_;
    }

    std::vector<const OCR_CHAR*> cells() const { return cellsOf(cut_.blocks); }

    // Share of glyphs with a cell within the tolerance on every edge, and
    // share of truth lines whose glyphs all have one, one cell each.
    struct Score {
        int glyphs = 0, matched = 0, lines = 0, wholeLines = 0, cells = 0;
    };
    Score score(int tolerance) const
    {
        Score s;
        const auto all = cells();
        s.cells = static_cast<int>(all.size());
        std::map<int, std::pair<int, int>> perLine; // glyphs, matched
        std::map<int, int> cellsPerLine;
        for (const GlyphBox& g : cut_.text->glyphs) {
            ++s.glyphs;
            auto& line = perLine[g.line];
            ++line.first;
            for (const OCR_CHAR* c : all)
                if (cellMatches(c->ori_coord, g, tolerance)) {
                    ++s.matched;
                    ++line.second;
                    break;
                }
        }
        // Cells of a line: those holding a glyph centre of that line.
        for (const OCR_CHAR* c : all)
            for (const GlyphBox& g : cut_.text->glyphs)
                if (holds(c->ori_coord, g)) {
                    ++cellsPerLine[g.line];
                    break;
                }
        for (const auto& [line, counts] : perLine) {
            ++s.lines;
            if (counts.first == counts.second && cellsPerLine[line] == counts.first)
                ++s.wholeLines;
        }
        return s;
    }

    LettersWhileCutting lettersWhileCutting(const char* line, const char* word, Font font, int codePage, char standIn);

    RECOG_ENGINES engines_{};
    CutPage cut_;
    // Lines straight from segmentation, without the step that gives the
    // set-aside small components back to the sub-blocks.
    bool directLines_ = false;
};

std::string repeated(const char* text, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += text;
    return s;
}

TEST_F(RenderedCutting, SpacedIdeographsOneCellEach)
{
    for (double points : {10.5, 9.0})
        for (bool vertical : {false, true}) {
            const std::string whole = wholeIdeographs(vertical, points);
            ASSERT_GE(whole.size(), 3u * 60);
            SCOPED_TRACE(std::to_string(points) + (vertical ? " vertical" : " horizontal"));
            render(repeated(whole.c_str(), 2), points, vertical, 8);
            ASSERT_TRUE(cut_.text);
            const Score s = score(1);
            std::printf("spaced %.1f pt %s: %d/%d glyphs within 1 px, %d/%d lines one cell per glyph, %d cells\n",
                        points, vertical ? "vertical" : "horizontal", s.matched, s.glyphs, s.wholeLines, s.lines,
                        s.cells);
            EXPECT_GT(s.glyphs, 200);
            EXPECT_EQ(s.wholeLines, s.lines);
            EXPECT_EQ(s.matched, s.glyphs);
            close_blocking_per_image(cut_.blocks);
            cut_.blocks = nullptr;
            EXPECT_EQ(liveChars(), 0);
        }
}

TEST_F(RenderedCutting, TouchingIdeographsSplitByTheProfile)
{
    for (double points : {10.5, 9.0})
        for (bool vertical : {false, true}) {
            const std::string whole = wholeIdeographs(vertical, points);
            SCOPED_TRACE(std::to_string(points) + (vertical ? " vertical" : " horizontal"));
            // Tracked so tight that the ink of neighbours touches.
            render(repeated(whole.c_str(), 2), points, vertical, -static_cast<int>(points * 300 / 72 / 8));
            ASSERT_TRUE(cut_.text);
            const Score s = score(2);
            std::printf("touching %.1f pt %s: %d/%d glyphs within 2 px (%.1f%%), %d cells\n", points,
                        vertical ? "vertical" : "horizontal", s.matched, s.glyphs, 100.0 * s.matched / s.glyphs, s.cells);
            // The profile split alone: a cut the profile's optimum puts a few
            // pixels into a glyph, or a band without a cut, is left for the
            // wall stages that come after it.
            EXPECT_GE(s.matched * 100, (vertical ? 88 : 96) * s.glyphs);
            close_blocking_per_image(cut_.blocks);
            cut_.blocks = nullptr;
            EXPECT_EQ(liveChars(), 0);
        }
}

TEST_F(RenderedCutting, MixedLinesCharacterTypes)
{
    // A stand-in Latin reader that knows the page: it reads a cell holding
    // a Latin glyph as that glyph and rejects everything else.
    engines_.recognize_english_character = [](OCR_PAGE_IMAGE*, OCR_CHAR* ch, int, int) {
        for (const GlyphBox& g : latinTruth)
            if (holds(ch->ori_coord, g))
                return static_cast<int>(g.code);
        return 64;
    };
    // Horizontal lines: the test kit draws vertical text upright, without
    // the vertical forms of Latin letters, punctuation and dashes.
    // Typing is measured on the pieces segmentation puts on the lines
    // itself: this stand-in's reads of x-height letters fail the height
    // classes, and with the dots of i and j back those narrow letters are
    // joined with a neighbour into one square cell.
    directLines_ = true;
    for (bool vertical : {false}) {
        // Ideographs of the kind the first stages keep whole (a radical
        // apart is put back by later stages), a Latin word, digits,
        // full-width comma, colon and full stop, and a dash of two long
        // bars (the face has no em dash).
        std::string whole = wholeIdeographs(vertical, 10.5);
        const std::string one = "\xE4\xB8\x80"; // the ideograph for "one" is a plain bar
        for (size_t at; (at = whole.find(one)) != std::string::npos;)
            whole.erase(at, 3);
        ASSERT_GE(whole.size(), 3u * 16);
        auto w = [&](int i, int n) { return whole.substr(static_cast<size_t>(3 * i), static_cast<size_t>(3 * n)); };
        // Lines of different lengths, so that no white column runs down
        // the page between the same punctuation of every line.
        std::string text;
        for (int i = 0; i < 8; ++i)
            text += w(0, 1 + i % 4) + "Beijing" + w(3, 1) + "2008" + w(4, 2 + i % 3) + "\xEF\xBC\x8C" + w(7, 2) +
                    "\xEF\xBC\x9A" + w(9, 1 + i % 2) + "\xE3\x83\xBC\xE3\x83\xBC" + w(11, 2) + "\xE3\x80\x82" +
                    w(13, 2) + "\n";
        latinTruth.clear();
        if (auto truth = renderText(text, options(10.5, vertical, 4)))
            for (const GlyphBox& g : truth->glyphs)
                if (g.code < 128)
                    latinTruth.push_back(g);
        render(text, 10.5, vertical, 4);
        ASSERT_TRUE(cut_.text);
        const auto all = cells();
        int total = 0, right = 0, notOnALine = 0;
        std::map<std::string, std::pair<int, int>> byKind;
        for (const GlyphBox& g : cut_.text->glyphs) {
            const char32_t u = g.code;
            const bool latin = (u >= U'A' && u <= U'Z') || (u >= U'a' && u <= U'z') || (u >= U'0' && u <= U'9');
            const bool dash = u == U'\u30FC';
            const bool punct = u == U'\uFF0C' || u == U'\uFF1A' || u == U'\u3002';
            const char* kind = latin ? "latin" : dash ? "dash" : punct ? "punctuation" : "ideograph";
            const OCR_CHAR* cell = nullptr;
            for (const OCR_CHAR* c : all)
                if (holds(c->ori_coord, g)) {
                    cell = c;
                    break;
                }
            if (!cell) {
                ++notOnALine;
                continue;
            }
            const int t = cell->nType;
            const bool ok = latin ? (t == 0 || t == 4) : dash ? t == 3 : punct ? t == 2 : t == 1;
            ++total;
            right += ok ? 1 : 0;
            auto& k = byKind[kind];
            ++k.first;
            k.second += ok ? 1 : 0;
        }
        for (const auto& [kind, counts] : byKind)
            std::printf("mixed %s %s: %d/%d typed right\n", vertical ? "vertical" : "horizontal", kind.c_str(),
                        counts.second, counts.first);
        // Small pieces that line segmentation leaves off every line (the
        // dots of a colon) reach no cell; they are counted apart.
        std::printf("mixed: %d of %d glyphs on no line\n", notOnALine, notOnALine + total);
        EXPECT_LE(notOnALine * 10, total);
        EXPECT_GE(right * 100, 98 * total);
        close_blocking_per_image(cut_.blocks);
        cut_.blocks = nullptr;
    }
}

// Simplified characters of two parts side by side.
const char* const kSideBySide = "明林川好的很例休体你他们什件任做值假健晴眼睛暗晚唱吃听吗呢叫响说话语读请谢认识让"
                                "计江河湖海汉流洗地坐城场块机村树根桥极那到别刚利刻剧动助功加";

// Traditional text for Big5 pages, rich in characters of two parts side by
// side.
const char* const kTraditional = "我們說時間問題學習電話國語傳統書寫經濟發展關係處理這個機會明天林中川流好的很例如"
                                 "銀行機場地鐵站時候朋友們都說現在的生活很好請問你叫什麼名字";

TEST_F(RenderedCutting, TextOfTwoPartCharacters)
{
    struct Case {
        const char* text;
        int codePage;
        const char* name;
    };
    const std::string simplified = std::string(kCommon) + kSideBySide;
    const Case cases[] = {{simplified.c_str(), CCH_GB, "GB"}, {kTraditional, CCH_BIG5, "Big5"}};
    for (const Case& k : cases)
        for (double points : {10.5, 9.0}) {
            SCOPED_TRACE(std::string(k.name) + " " + std::to_string(points));
            render(repeated(k.text, 2), points, false, 0, false);
            ASSERT_TRUE(cut_.text);
            for (OCR_BLOCK* b = cut_.blocks; b; b = b->lpNext)
                for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
                    cut_char_of_subblock(cut_.image, s, k.codePage);
            int apart = 0;
            for (const GlyphBox& g : cut_.text->glyphs)
                apart += partsOverlapAlong(cut_.text->page, g, false) ? 0 : 1;
            const Score s = score(2);
            const int extra = std::max(s.cells - s.glyphs, 0);
            std::printf("two-part %s %.1f pt: %d/%d glyphs within 2 px (%.1f%%), %d cells (%d extra), %d with parts "
                        "apart\n",
                        k.name, points, s.matched, s.glyphs, 100.0 * s.matched / s.glyphs, s.cells, extra, apart);
            EXPECT_GE(apart * 100, 30 * s.glyphs);
            EXPECT_GE(s.matched * 100, 98 * s.glyphs);
            EXPECT_LE(extra * 100, 1 * s.glyphs);
            close_blocking_per_image(cut_.blocks);
            cut_.blocks = nullptr;
            EXPECT_EQ(liveChars(), 0);
        }
}

// Traditional text whose ideographs follow two-part characters (設, 碼, 許):
// cutting sees the right part of such a character as a narrow piece not yet
// judged, and the ideograph after it was then tried as a Latin letter (定,
// 密, 這 read as Z). A flat ideograph such as 工 stands lower than the line's
// ideographs, as low as a Latin capital beside some faces: it is still tried.
const char* const kAfterTwoParts = "測試軟體是設定也就是說密碼之間預設是不允許這個程式指定一個";
// Korean text whose flat syllables (포, 표, 프: wider than tall) follow
// syllables whose right vowel cutting has not yet joined (배, 재, 내).
const char* const kFlatAfterVowels = "자유롭게배포할수있으며내포된조건에따라재배포하고배표를내프로그램에서";

TEST_F(RenderedCutting, IdeographsAfterANarrowPieceStayIdeographs)
{
    struct Case {
        const char* name;
        const char* line;
        const char* word;
        Font font;
        int codePage;
        char standIn;
        bool allIdeographs; // every ideograph stays one and every letter Latin, or only the flat ones
    };
    // Faces the databases are built from; Latin words with letters of every height.
    const Case cases[] = {
        {"Big5", kAfterTwoParts, "WuhanBeijing", Font::WenQuanYiZenHei, CCH_BIG5, 'Z', true},
        {"KSC", kFlatAfterVowels, "hybridbookkeeping", Font::WenQuanYiZenHei, CCH_KSC, 'k', false},
        {"KSC", kFlatAfterVowels, "playbydq", Font::WenQuanYiZenHei, CCH_KSC, 'b', false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.name) + " " + k.standIn);
        const LettersWhileCutting r = lettersWhileCutting(k.line, k.word, k.font, k.codePage, k.standIn);
        std::printf("%s, reader finding %c: %d of %d ideographs (%d of %d wider than tall) read as letters while "
                    "cutting, %d of %d Latin letters typed Latin\n",
                    k.name, k.standIn, r.asLetters, r.ideographs, r.flatAsLetters, r.flat, r.latinKept, r.latin);
        ASSERT_GT(r.ideographs, 100);
        ASSERT_GE(r.latin, 40);
        EXPECT_EQ(r.flatAsLetters, 0);
        if (k.allIdeographs) {
            EXPECT_EQ(r.asLetters, 0);
            EXPECT_EQ(r.latinKept, r.latin);
        } else {
            // In these Korean lines a few letter pairs (hy, oo, pl) are
            // still joined into one cell by the stages after this one.
            ASSERT_GE(r.flat, 20);
        }
        close_blocking_per_image(cut_.blocks);
        cut_.blocks = nullptr;
    }
}

LettersWhileCutting RenderedCutting::lettersWhileCutting(const char* line, const char* word, Font font, int codePage,
                                                         char standIn)
{
    standInLetter = standIn;
    engines_.recognize_english_character = [](OCR_PAGE_IMAGE*, OCR_CHAR* ch, int, int) {
        for (const GlyphBox& g : latinTruth)
            if (holds(ch->ori_coord, g))
                return static_cast<int>(g.code);
        return static_cast<int>(standInLetter);
    };
    directLines_ = true;
    std::string text;
    for (int i = 0; i < 6; ++i)
        text += std::string(line).substr(static_cast<size_t>(3 * i)) + word + line + "\n";
    const TextOptions o = options(10.5, false, 0, font);
    latinTruth.clear();
    if (auto truth = renderText(text, o))
        for (const GlyphBox& g : truth->glyphs)
            if (g.code < 128)
                latinTruth.push_back(g);
    LettersWhileCutting r;
    render(text, 10.5, false, 0, true, font, codePage);
    if (!cut_.text)
        return r;
    const auto all = cells();
    for (const GlyphBox& g : cut_.text->glyphs) {
        const OCR_CHAR* cell = nullptr;
        for (const OCR_CHAR* c : all)
            if (holds(c->ori_coord, g)) {
                cell = c;
                break;
            }
        if (!cell)
            continue;
        const int k = -cell->Code[0];
        const bool letter = cell->nType == 0 && ((k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z'));
        // The dotted i and j are joined with a neighbour into one cell at
        // this stage (see the mixed lines above): not counted.
        if (g.code == U'i' || g.code == U'j')
            continue;
        if (g.code < 128) {
            ++r.latin;
            r.latinKept += cell->nType == 0 || cell->nType == 4 ? 1 : 0;
        } else {
            ++r.ideographs;
            r.asLetters += letter ? 1 : 0;
            if (g.right - g.left > g.bottom - g.top) {
                ++r.flat;
                r.flatAsLetters += letter ? 1 : 0;
            }
        }
    }
    return r;
}

TEST_F(RenderedCutting, FixedPitchKeepsPitchWallsAndJoinsStrokes)
{
    // Ideographs on a fixed pitch with the three strokes of the ideograph
    // for "river" between them: its strokes stand apart, and the walls
    // between them are removed while those at the pitch positions stay.
    const std::string whole = wholeIdeographs(false, 10.5);
    const std::string river = "\xE5\xB7\x9D";
    std::string text;
    for (size_t i = 0; i + 3 <= whole.size() && i < 3 * 60; i += 3)
        text += whole.substr(i, 3) + (i % 9 == 0 ? river : "");
    // The pitch stage runs with a sure pitch (pitch_conf 1), as on a page
    // whose pitch histogram has one clear peak.
    static CCH_STAGES stages;
    stages = *cch_stages();
    stages.check_wall_by_pitch_between_char = [](OCR_LINE* line, AVG_PARA* avg) {
        avg->pitch_conf = 1;
        return check_wall_by_pitch_between_char(line, avg);
    };
    cch_set_stages(&stages);
    render(repeated(text.c_str(), 2), 10.5, false, 0);
    ASSERT_TRUE(cut_.text);
    int rivers = 0, whole1 = 0, others = 0, othersWhole = 0;
    const auto all = cells();
    for (const GlyphBox& g : cut_.text->glyphs) {
        bool ok = false;
        for (const OCR_CHAR* c : all)
            ok = ok || cellMatches(c->ori_coord, g, 2);
        if (g.code == U'\u5DDD') {
            ++rivers;
            whole1 += ok ? 1 : 0;
        } else {
            ++others;
            othersWhole += ok ? 1 : 0;
        }
    }
    std::printf("fixed pitch: river %d/%d whole, others %d/%d\n", whole1, rivers, othersWhole, others);
    EXPECT_GE(whole1 * 100, 99 * rivers);
    EXPECT_GE(othersWhole * 100, 99 * others);
}

// Japanese text in a face held out of every database (VL Gothic): kana
// with voicing marks apart, and ideographs whose radicals stand apart.
const char* const kJapanese = "明日は川の近くの林で好きな例を読みましたがぱぎぐげござじずぜぞだでどばびぶべぼ"
                              "ぱぴぷぺぽガギグゲゴパピプペポ私は学校で日本語を勉強しています明るい川と林"
                              "休体地場村根橋時間晴眼暗晩語話読説";

// Korean text in a face held out of every database (UnBatang), rich in
// syllables whose jamo stand apart.
const char* const kKorean = "가이하나다리마시아버지어머니우리나라사람이학교에가서공부하고집에"
                            "와서밥을먹었다하늘이파랗고바다가넓다기차가지나가니아이가손을"
                            "흔들었다이야기를나누며시간가는줄몰랐다";

// Syllables of one lead consonant beside a vowel that stands apart from it.
bool jamoApart(char32_t u)
{
    return u == U'가' || u == U'이' || u == U'하' || u == U'나' || u == U'다' || u == U'리' || u == U'마' ||
           u == U'시' || u == U'아' || u == U'지' || u == U'기' || u == U'니' || u == U'라' || u == U'파';
}

TEST_F(RenderedCutting, PagesWithPiecesApart)
{
    struct Case {
        const char* name;
        const char* text;
        Font font;
        int codePage;
        bool vertical;
        bool (*named)(char32_t);
    };
    auto ideographs = [](char32_t u) { return u == U'\u660E' || u == U'\u5DDD' || u == U'\u6797'; };
    const Case cases[] = {
        {"Japanese horizontal", kJapanese, Font::VLGothic, CCH_JIS, false, ideographs},
        {"Japanese vertical", kJapanese, Font::VLGothic, CCH_JIS, true, ideographs},
        {"Korean horizontal", kKorean, Font::UnBatang, CCH_KSC, false, jamoApart},
    };
    for (const Case& k : cases)
        for (double points : {10.5, 9.0}) {
            const std::string name = std::string(k.name) + " " + std::to_string(points);
            SCOPED_TRACE(name);
            render(repeated(k.text, 3), points, k.vertical, 4, true, k.font, k.codePage);
            ASSERT_TRUE(cut_.text);
            const Score s = score(2);
            const int extra = std::max(s.cells - s.glyphs, 0);
            int named = 0, namedWhole = 0;
            const auto all = cells();
            for (const GlyphBox& g : cut_.text->glyphs) {
                if (!k.named(g.code))
                    continue;
                ++named;
                for (const OCR_CHAR* c : all)
                    if (cellMatches(c->ori_coord, g, 2)) {
                        ++namedWhole;
                        break;
                    }
            }
            // Extra cells count as misses.
            const int hits = s.matched - extra;
            std::printf("%s pt: %d/%d glyphs within 2 px, %d cells (%d extra): %.1f%%; named whole %d/%d\n",
                        name.c_str(), s.matched, s.glyphs, s.cells, extra, 100.0 * hits / s.glyphs, namedWhole,
                        named);
            // The readers answer nothing here (the built databases are read
            // by the cutting accuracy bench). Known misses: strokes of the
            // ideograph for river joined with the kana after it, and Korean
            // glyphs in a small window that block analysis types a picture.
            EXPECT_GE(hits * 100, 97 * s.glyphs);
            EXPECT_GE(namedWhole * 100, 80 * named);
            close_blocking_per_image(cut_.blocks);
            cut_.blocks = nullptr;
            EXPECT_EQ(liveChars(), 0);
        }
}

// Korean sets its full stops and commas right after the syllable: each is a
// cell of its own, the syllable before it whole (merged, the mark was lost
// or turned the syllable into another: 가, read 갼). Marks closing a line are
// left out: one past the right edge of every other line is not given back
// to the text window by segmentation (still to mend).
TEST_F(RenderedCutting, KoreanFullStopsAndCommasStandAlone)
{
    const char* const text = "그 일을 할 수 있다. 더 볼 수 있고, 또 갈 수 있다. 이 책은 내 것이다. 그 때 본 것은 다 "
                             "좋았다. 새 집에 온 날, 큰 비가 왔다. 이 길로 갈 수 없다. ";
    for (Font font : {Font::UnBatang, Font::NanumMyeongjo})
        for (double points : {10.5, 9.0}) {
            SCOPED_TRACE(std::string(fontPath(font)) + " " + std::to_string(points));
            render(repeated(text, 3), points, false, 0, true, font, CCH_KSC);
            ASSERT_TRUE(cut_.text);
            const auto all = cells();
            const auto whole = [&](const GlyphBox& g) {
                return std::any_of(all.begin(), all.end(),
                                   [&](const OCR_CHAR* c) { return cellMatches(c->ori_coord, g, 2); });
            };
            int marks = 0, marksAlone = 0, syllablesWhole = 0;
            const auto& glyphs = cut_.text->glyphs;
            for (size_t i = 1; i + 1 < glyphs.size(); ++i) {
                const GlyphBox& g = glyphs[i];
                if ((g.code != U'.' && g.code != U',') || glyphs[i - 1].line != g.line ||
                    glyphs[i + 1].line != g.line)
                    continue;
                ++marks;
                marksAlone += whole(g) ? 1 : 0;
                syllablesWhole += whole(glyphs[i - 1]) ? 1 : 0;
            }
            ASSERT_GT(marks, 10);
            EXPECT_EQ(marksAlone, marks);
            EXPECT_EQ(syllablesWhole, marks);
            close_blocking_per_image(cut_.blocks);
            cut_.blocks = nullptr;
        }
}

// Set upright in a vertical column, a full stop takes a cell of its own and
// sits at the far end of it: one closing a column lies just over a character
// size past the column's last syllable, and is still a cell of the column
// (it was left out of every line and lost). A full stop the renderer puts at
// the head of a column, before a blank cell, is not asked for: set text
// never begins a line with one.
TEST_F(RenderedCutting, KoreanFullStopsClosingAColumnStayInIt)
{
    const char* const text = "그 일을 할 수 있다. 더 볼 수 있고, 또 갈 수 있다. 이 책은 내 것이다. 그 때 본 것은 다 "
                             "좋았다. 새 집에 온 날, 큰 비가 왔다. 이 길로 갈 수 없다. ";
    for (Font font : {Font::NanumGothic, Font::NanumMyeongjo, Font::NanumBarunGothic, Font::UnGraphic}) {
        SCOPED_TRACE(fontPath(font));
        render(repeated(text, 6), 10.5, true, 0, true, font, CCH_KSC);
        ASSERT_TRUE(cut_.text);
        const auto all = cells();
        const auto whole = [&](const GlyphBox& g) {
            return std::any_of(all.begin(), all.end(),
                               [&](const OCR_CHAR* c) { return cellMatches(c->ori_coord, g, 2); });
        };
        int closing = 0, alone = 0, syllablesWhole = 0;
        const auto& glyphs = cut_.text->glyphs;
        for (size_t i = 1; i < glyphs.size(); ++i) {
            const GlyphBox& g = glyphs[i];
            const bool last = i + 1 == glyphs.size() || glyphs[i + 1].line != g.line;
            if (g.code != U'.' || glyphs[i - 1].line != g.line || !last)
                continue;
            ++closing;
            alone += whole(g) ? 1 : 0;
            syllablesWhole += whole(glyphs[i - 1]) ? 1 : 0;
        }
        ASSERT_GE(closing, 3);
        EXPECT_EQ(alone, closing);
        EXPECT_EQ(syllablesWhole, closing);
        close_blocking_per_image(cut_.blocks);
        cut_.blocks = nullptr;
    }
}

int markCalls = 0;
int markOnce(int, int, int, int, int flag)
{
    markCalls += flag == 1 ? 1 : 0;
    return 0;
}

TEST_F(RenderedCutting, PipelineCutsEveryLineAndReleasesEveryCharacter)
{
    render(repeated(wholeIdeographs(false, 10.5).c_str(), 3), 10.5, false, 8, false);
    ASSERT_TRUE(cut_.text);
    markCalls = 0;
    RegisterDudoMarkCallbackFunc(markOnce);
    int lines = 0;
    for (OCR_BLOCK* b = cut_.blocks; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
            for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
                ++lines;
    ASSERT_GT(lines, 5);
    EXPECT_EQ(to_char(cut_.image, cut_.blocks), 1);
    RegisterDudoMarkCallbackFunc(nullptr);
    EXPECT_EQ(markCalls, lines);
    for (OCR_BLOCK* b = cut_.blocks; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
            for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
                EXPECT_NE(l->lpChar, nullptr);
    EXPECT_GT(liveChars(), 0);
    close_blocking_per_image(cut_.blocks);
    cut_.blocks = nullptr;
    EXPECT_EQ(liveChars(), 0);
}

} // namespace
} // namespace cuttest
