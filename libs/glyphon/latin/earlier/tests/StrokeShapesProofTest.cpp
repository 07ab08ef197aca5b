// The stroke shapes on rendered text in four faces, as the earlier switch
// hands them to the stroke discriminator and to the discriminators of the
// side-step classes: per character how many renderings reached them and how
// many were read right. In the sans faces l and I are one glyph, and either
// reading counts; s and S, z and Z count as the result or the first
// candidate. A digit is read after another digit.
#include "EarlierProof.h"

#include "libs/glyphon/latin/earlier/StrokeKeyClasses.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/tests/FreFixture.h"

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using StrokeShapesProof = fretest::RecogTest;

struct Route {
    int (*recogniser)(FRE_CHAR_STATE*);
    std::vector<int> keys;
};

const std::vector<Route>& routes()
{
    static const std::vector<Route> table{
        {FRE_flrt, {1100, 1200, 1500, 2100, 2500, 2800, 3100, 3200, 4100, 4700, 4800}},
        {FRE_6100, {6100, 6200, 7100}},
        {FRE_6600, {6600}},
        {FRE_7700, {6800, 6900, 7700, 7800, 7900, 8900}},
        {FRE_1700, {1700, 3700}},
        {FRE_1800, {1800}},
        {FRE_7600, {7600, 8600}},
    };
    return table;
}

bool sans(glyphon::testkit::LatinFace f)
{
    using glyphon::testkit::LatinFace;
    return f == LatinFace::DejaVuSans || f == LatinFace::LiberationSans;
}

bool right(char ch, const FRE_CHAR_STATE& s, bool sansFace)
{
    const uint16_t code = s.result_code, first = s.candidates[0];
    if (code == static_cast<uint16_t>(ch))
        return true;
    if (sansFace && ((ch == 'l' && code == 'I') || (ch == 'I' && code == 'l')))
        return true;
    const std::string pairs = "sSzZ";
    if (pairs.find(ch) != std::string::npos && sameLetter(ch, code) && first == static_cast<uint16_t>(ch))
        return true;
    return false;
}

} // namespace

TEST_F(StrokeShapesProof, StrokeLettersInFourFaces)
{
    const std::string chars = "lI1ijtfrJLT752sSz";
    std::map<char, Tally> rows;
    Tally afterDigit; // a plain l after a digit, read 1 first
    for (char ch : chars)
        forEachLoneRendering(ch, [&](const glyphon::testkit::LineOptions& o, FRE_CHAR_STATE& s) {
            for (const Route& route : routes()) {
                bool reached = false;
                for (int k : route.keys)
                    reached = reached || k == s.shape_key;
                if (!reached)
                    continue;
                const FRE_CHAR_STATE featured = s;
                fretest::clearResult(&s);
                const int r = fre::callRecogniser(&s, route.recogniser);
                Tally& t = rows[ch];
                ++t.reached;
                if (r != 1)
                    ++t.rejected;
                else if (right(ch, s, sans(o.face)))
                    ++t.right;
                else
                    ++t.wrong;
                if (ch == 'l' && route.recogniser == FRE_flrt) {
                    // the same stem after a digit
                    s = featured;
                    s.prev_char_code = '1';
                    FRE_hook_init(&s);
                    fretest::clearResult(&s);
                    ++afterDigit.reached;
                    if (fre::callRecogniser(&s, FRE_flrt) == 1 &&
                        (s.result_code == '1' || s.candidates[0] == '1'))
                        ++afterDigit.right;
                }
            }
        });
    std::printf("  char  reached  right  wrong  rejected  right%%\n");
    for (char ch : chars) {
        const Tally& t = rows[ch];
        std::printf("  %c     %5d  %5d  %5d  %5d   %5.1f\n", ch, t.reached, t.right, t.wrong, t.rejected,
                    t.reached ? 100.0 * t.right / t.reached : 0.0);
    }
    std::printf("  l after a digit read 1: %d of %d\n", afterDigit.right, afterDigit.reached);
    // Held at 85 % where renderings reach them. The dotted i and j come as
    // two parts and L with its foot under another key, so none reaches
    // these discriminators. Printed, not held: the entry stages refuse a
    // stem whose bottom bar is wider than its top bar by more than w/6, as
    // the serif l and 1 are; and no stem rule reads a bare stem after a
    // digit as 1 (only a footed stem with its protrusions, or one with a
    // left wing over a step, is 1 there).
    for (char ch : std::string("ItfrJT752sSz")) {
        const Tally& t = rows[ch];
        EXPECT_GT(t.reached, 0) << ch;
        if (t.reached > 0) {
            EXPECT_GE(100.0 * t.right / t.reached, 85.0) << ch;
        }
    }
    EXPECT_GT(rows['l'].reached, 0);
    EXPECT_GT(rows['1'].reached, 0);
}
