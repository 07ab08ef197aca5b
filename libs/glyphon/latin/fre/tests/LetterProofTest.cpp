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

// Reads every letter of `letters` in its carrier lines and checks the
// rates; the letters of `caseAlike` count as one character in either case.
void proveLetters(const std::u32string& letters, const std::u32string& caseAlike = {})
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
                    scores.add(*line, rec);
                    ocn_line_free(rec);
                }
    std::printf("%-6s %10s %8s %14s\n", "code", "rendered", "read", "false accept");
    for (char32_t ch : letters) {
        std::printf("%-6c %10d %7.1f%% %13.2f%%\n", static_cast<char>(ch), scores.rendered[ch], 100.0 * scores.rate(ch),
                    100.0 * scores.falseAcceptance(ch));
        EXPECT_GE(scores.rate(ch), 0.95) << static_cast<char>(ch);
        EXPECT_LE(scores.falseAcceptance(ch), 0.02) << static_cast<char>(ch);
    }
}

} // namespace

TEST_F(LetterProof, BuiltLetters) { proveLetters(U"LMNijmnqrt"); }

TEST_F(LetterProof, CaseAlikeLetters)
{
    const std::u32string alike = U"ckpsuvwxCKPSUVWX";
    proveLetters(alike, alike);
}
