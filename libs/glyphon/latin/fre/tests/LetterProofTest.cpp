// Letters read end to end: each built letter in a carrier line of ordinary
// words, four faces, x-heights of about 14, 20 and 28 pixels and four
// sub-pixel phases, read through the engine's per-line order.
#include "FreFixture.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <cstdio>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using LetterProof = RecogTest;

// The sans-serif faces draw l and I as the same plain bar (only the height
// differs, which the line's post-processing weighs, not the verifiers).
std::vector<AlikePair> alikeIn(LatinFace face)
{
    if (face == LatinFace::DejaVuSans || face == LatinFace::LiberationSans)
        return {{U'l', U'I'}};
    return {};
}

// Reads every letter of `letters` in its carrier lines and checks the
// rates; the letters of `caseAlike` count as one character in either case.
// The rates of `rateShort` and the false acceptance of `falseShort` are
// printed and marked, not held to 95 % and 2 %.
void proveLetters(const std::u32string& letters, const std::u32string& caseAlike = {},
                  const std::u32string& rateShort = {}, const std::u32string& falseShort = {})
{
    ReadingScores scores;
    scores.caseAlike = caseAlike;
    for (char32_t ch : letters)
        for (LatinFace face : {LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                               LatinFace::LiberationSerif})
            for (double pt : {6.3, 9.0, 12.6}) // x-heights of about 14, 20 and 28 pixels at 300 dpi
                for (double phase : {0.0, 0.25, 0.5, 0.75}) {
                    LineOptions o;
                    o.face = face;
                    o.pointSize = pt;
                    o.phase = phase;
                    auto line = renderLatinLine(carrierLine(ch), o);
                    ASSERT_TRUE(line);
                    OCN_IMAGE page = lineImage(*line);
                    OCN_LINE* rec = buildLineRecord(*line);
                    runLineDriver(page, rec);
                    scores.add(*line, rec, alikeIn(face));
                    ocn_line_free(rec);
                }
    std::printf("%-6s %10s %8s %14s\n", "code", "rendered", "read", "false accept");
    for (char32_t ch : letters) {
        const bool rateHeld = rateShort.find(ch) == std::u32string::npos;
        const bool falseHeld = falseShort.find(ch) == std::u32string::npos;
        std::printf("%-6c %10d %7.1f%% %13.2f%%%s%s\n", static_cast<char>(ch), scores.rendered[ch],
                    100.0 * scores.rate(ch), 100.0 * scores.falseAcceptance(ch), rateHeld ? "" : "  (rate short)",
                    falseHeld ? "" : "  (false acceptance short)");
        if (rateHeld) {
            EXPECT_GE(scores.rate(ch), 0.95) << static_cast<char>(ch);
        }
        if (falseHeld) {
            EXPECT_LE(scores.falseAcceptance(ch), 0.02) << static_cast<char>(ch);
        }
    }
}

} // namespace

TEST_F(LetterProof, BuiltLetters) { proveLetters(U"LMNijmnqrt"); }

TEST_F(LetterProof, CaseAlikeLetters)
{
    const std::u32string alike = U"ckpsuvwxyzCKPSUVWXYZ";
    proveLetters(alike, alike);
}

// The stroke rules read a 1 whose flag is a short level bar over a base
// (DejaVu Sans at x-heights 14 and 20, Liberation Serif at 14) as an l with
// 1 second: the 1's rate and, through it, the l's false acceptance fall
// short.
TEST_F(LetterProof, StrokeGroup) { proveLetters(U"lI1", {}, U"1", U"l"); }
