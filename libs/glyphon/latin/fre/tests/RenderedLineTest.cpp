// Line metrics measured on rendered lines of ordinary text, through the
// engine's per-line order of recognition.
#include "FreFixture.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <cstdio>
#include <sstream>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using RenderedLines = RecogTest;

std::vector<std::string> textLines(int count, unsigned seed)
{
    std::istringstream words(sampleParagraph(count * 7, seed));
    std::vector<std::string> lines;
    std::string w, line;
    int n = 0;
    while (words >> w) {
        line += (line.empty() ? "" : " ") + w;
        if (++n % 7 == 0) {
            lines.push_back(line);
            line.clear();
        }
    }
    return lines;
}

} // namespace

TEST_F(RenderedLines, XHeightTallHeightAndBaselineMatchTheFace)
{
    int allLines = 0, allTall = 0;
    for (LatinFace face : {LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                           LatinFace::LiberationSerif}) {
        ASSERT_FALSE(latinFontPath(face, false, false).empty()) << "scripts/deps.sh installs the fonts";
        int lines = 0, xOfX = 0, xOk = 0, tOk = 0, exact = 0, within1 = 0;
        for (int pt = 9; pt <= 14; ++pt) {
            int k = 0;
            for (const std::string& text : textLines(4, static_cast<unsigned>(pt))) {
                LineOptions o;
                o.face = face;
                o.pointSize = pt;
                o.phase = 0.25 * (k++ % 4);
                auto rendered = renderLatinLine(text, o);
                ASSERT_TRUE(rendered);
                OCN_IMAGE image = lineImage(*rendered);
                OCN_LINE* line = buildLineRecord(*rendered);
                ASSERT_NE(line, nullptr);
                const int top = line->deskew_box.top;
                const LineMetrics m = runLineDriver(image, line);
                ++lines;
                const int baseline = rendered->baselineRow - top;
                const bool x = m.measured && std::abs(m.xHeight - rendered->xLetters) <= 1;
                xOfX += m.measured && std::abs(m.xHeight - rendered->xHeight) <= 1;
                const bool t = m.tallHeight >= rendered->capHeight - 1 && m.tallHeight <= rendered->ascender + 1;
                xOk += x;
                tOk += t;
                exact += m.baseline == baseline;
                within1 += std::abs(m.baseline - baseline) <= 1;
                // every line: x-height and baseline within 1; the tall height is
                // counted per face below
                EXPECT_TRUE(x && std::abs(m.baseline - baseline) <= 1)
                    << latinFaceName(face) << " " << pt << " pt \"" << text << "\": x " << m.xHeight << " (face "
                    << rendered->xLetters << ", x " << rendered->xHeight << "), tall " << m.tallHeight << " (cap " << rendered->capHeight
                    << ", ascender " << rendered->ascender << "), baseline " << m.baseline << " (truth "
                    << baseline << ")";
                ocn_line_free(line);
            }
        }
        std::printf("%-16s lines %d: x-height within 1 px of the x-height letters %d (of 'x' %d), tall height in range %d, "
                    "baseline exact %d, within 1 row %d\n",
                    latinFaceName(face), lines, xOk, xOfX, tOk, exact, within1);
        allLines += lines;
        allTall += tOk;
        EXPECT_GE(tOk * 10, lines * 9) << latinFaceName(face);
    }
    // The baseline is the binned mean of the characters' bottoms: where round
    // letters reach a row below the flat ones it may land on that row.
    EXPECT_GE(allTall * 10, allLines * 9);
}

TEST_F(RenderedLines, HarnessRendersTheAskedVariants)
{
    LineOptions o;
    o.face = LatinFace::DejaVuSerif;
    o.pointSize = 12;
    auto plain = renderLatinLine("rn fi", o);
    ASSERT_TRUE(plain);
    OCN_LINE* line = buildLineRecord(*plain);
    auto truth = truthOfRecords(*plain, line);
    ASSERT_EQ(truth.size(), 4u) << "r, n, f and i (its dot grouped with its stem)";
    EXPECT_EQ(truth[0], std::vector<char32_t>{U'r'});
    ocn_line_free(line);

    o.tracking = -4; // the pair touches
    auto tight = renderLatinLine("rn", o);
    line = buildLineRecord(*tight);
    truth = truthOfRecords(*tight, line);
    ASSERT_EQ(truth.size(), 1u);
    EXPECT_EQ(truth[0], (std::vector<char32_t>{U'r', U'n'}));
    ocn_line_free(line);

    o.tracking = 0;
    auto ligature = renderLatinLine("\xef\xac\x81", o); // U+FB01
    ASSERT_TRUE(ligature);
    ASSERT_EQ(ligature->glyphs.size(), 1u);
    EXPECT_EQ(ligature->glyphs[0].code, U'\xFB01');

    for (bool italic : {false, true})
        for (bool mono : {false, true})
            for (LatinFace f : {LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                                LatinFace::LiberationSerif})
                EXPECT_FALSE(latinFontPath(f, italic, mono).empty()) << static_cast<int>(f) << italic << mono;

    o.phase = 0.5;
    auto shifted = renderLatinLine("mum", o);
    o.edgeNoise = 0.3;
    auto noisy = renderLatinLine("mum", o);
    ASSERT_TRUE(shifted && noisy);
    EXPECT_NE(shifted->page.bits, noisy->page.bits);
    EXPECT_EQ(shifted->page.width, noisy->page.width);

    // the letter-proof measures count per code
    ReadingScores scores;
    o.edgeNoise = 0;
    auto carrier = renderLatinLine(carrierLine(U'k'), o);
    line = buildLineRecord(*carrier);
    for (OCN_CHAR* c = line->char_list; c; c = c->next)
        c->codes[0] = 'k';
    scores.add(*carrier, line);
    EXPECT_GE(scores.rendered[U'k'], 5) << "six k in the carrier line, at most one touching";
    EXPECT_DOUBLE_EQ(scores.rate(U'k'), 1.0);
    EXPECT_GT(scores.falseAcceptance(U'k'), 0.9);
    ocn_line_free(line);
}

// The line order reads each record of the line once: a cut's pieces, and a
// rest it left unread, are records after the character and are not cut
// again. A noisy small serif line whose cut left a rest as wide as the
// character made a new rest at every reading, without end.
TEST_F(RenderedLines, TheLineOrderReadsWhatACutWroteOnce)
{
    LineOptions o;
    o.face = LatinFace::FreeSerif;
    o.pointSize = 10.0;
    o.dpi = 200;
    o.edgeNoise = 0.03;
    o.seed = 6;
    if (latinFontPath(o.face, false, false).empty())
        FAIL() << latinFaceName(o.face) << " missing (scripts/deps.sh installs it)";
    auto line = renderLatinLine("The quick brown fox jumps over the lazy dog; paid and flour, lists of Page 88 and 1911 "
                                "Bridge Wharf QUAY EXIT.", o);
    ASSERT_TRUE(line);
    OCN_IMAGE page = lineImage(*line, o.dpi);
    OCN_LINE* rec = buildLineRecord(*line);
    int before = 0, after = 0, read = 0;
    for (const OCN_CHAR* c = rec->char_list; c; c = c->next)
        ++before;
    constexpr int kSmallLineScale = 2; // small lines are read enlarged twice
    runLineDriver(page, rec, kSmallLineScale);
    for (const OCN_CHAR* c = rec->char_list; c; c = c->next) {
        ++after;
        read += c->codes[0] != 0;
    }
    // a cut makes a few records of one, never more than the line has glyphs
    EXPECT_LE(after, static_cast<int>(line->glyphs.size()) + before);
    EXPECT_GE(read * 10, before * 9);
    ocn_line_free(rec);
}
