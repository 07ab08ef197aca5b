// The template recogniser's files from the builder: reproducible bytes, and
// letters and digits of faces held out of the build read back through them.
#include "tools/dbbuilder/PengSet.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>

namespace {

using namespace glyphon::dbbuilder;
namespace fs = std::filesystem;

// Builds a six-character set into two folders with the same options and compares each file named
// by pengFileNames, then starts the recogniser on the first set to show that the files load.
TEST(PengSet, SubsetBuiltTwiceGivesTheSameBytes)
{
    suite::test::Sandbox sandbox;
    PengOptions o;
    o.chars = U"AaBb01";
    o.sizes = {20, 30};
    // Lies between the two build sizes, so the builder's check works on images it did not build
    // from.
    o.checkSizes = {25};
    PengReport r1, r2;
    std::string error;
    ASSERT_EQ(buildPengSet(o, sandbox.path("one"), r1, error), 1) << error;
    ASSERT_EQ(buildPengSet(o, sandbox.path("two"), r2, error), 1) << error;
    EXPECT_GE(r1.classes, 6);
    for (const std::string& name : pengFileNames()) {
        const std::string a = suite::test::readAll(sandbox.path("one/" + name));
        // Without this, two empty files would pass as equal.
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, suite::test::readAll(sandbox.path("two/" + name))) << name;
    }
    // The memory bank is opened before the recogniser starts and closed after it ends; the other
    // tests here keep the same order.
    DUVAD_mem_init_bank();
    EXPECT_EQ(PENG_Init_System(0, sandbox.path("one/").c_str()), 1);
    PENG_Term_System();
    DUVAD_mem_close_bank();
}

// Accented case twins (o-slash and O-slash, c-cedilla and C-cedilla) whose
// base letters share a look-alike group: the same shape in isolation, as the
// groups' own letters are.
bool caseTwinsOfOneGroup(int expect, int got)
{
    // Base letters for 0xC0 to 0xFF, indexed by code - 0xC0. A blank marks a code with no base
    // letter here, such as 0xC6 or the signs 0xD7 and 0xF7. The string must keep its 64 places, or
    // later letters shift.
    static const char base[] = "AAAAAA CEEEEIIII NOOOOO OUUUUY  aaaaaa ceeeeiiii nooooo ouuuuy y";
    // Codes outside the table's range give a blank, so an ASCII or negative answer never indexes
    // it.
    auto baseOf = [](int c) { return c >= 0xC0 && c <= 0xFF ? base[c - 0xC0] : ' '; };
    // Latin-1 case pairs lie 0x20 apart: 0xD8 and 0xF8 have the bases O and o, and count as twins
    // if ocn_EngGrp puts both in one group. The distance alone is not enough: 0xDF and 0xFF are
    // also 0x20 apart, but 0xDF has a blank base and is refused.
    return std::abs(expect - got) == 0x20 && baseOf(expect) != ' ' && baseOf(got) != ' ' &&
           ocn_EngGrp(baseOf(expect)) == ocn_EngGrp(baseOf(got));
}

// The builder searches its thresholds on the evidence alone: it must be what
// the recognition decides on, in both matchings.
TEST(PengSet, EvidenceIsWhatTheRecognitionDecidesOn)
{
    suite::test::Sandbox sandbox;
    PengOptions o;
    o.chars = U"AaBbeo01lI";
    o.sizes = {20, 30};
    o.checkSizes = {25};
    PengReport r;
    std::string error;
    ASSERT_EQ(buildPengSet(o, sandbox.path("PENG"), r, error), 1) << error;
    EXPECT_GT(r.checkImages, 0);
    // At most one wrong answer in a hundred check images, written as a product to avoid rounding
    // in integer division.
    EXPECT_LE(r.checkWrong * 100, r.checkImages);
    DUVAD_mem_init_bank();
    ASSERT_EQ(PENG_Init_System(0, sandbox.path("PENG/").c_str()), 1);
    const std::string ini = sandbox.path("PENG/info_big.ini");
    peng::Thresholds t{};
    // The order matters: each name's position is its index in the Thresholds array that
    // rejectByErrorCount reads.
    const char* names[8] = {"ExpTh1", "ExpTh2", "ExpTh11", "ExpTh12", "ExpTh13", "ExpTh21", "ExpTh22", "ExpTh23"};
    for (int k = 0; k < 8; ++k) {
        char value[32] = "";
        // The default is empty and a result above 0 is demanded, so a missing threshold stops the
        // test instead of becoming a 0 from atoi.
        ASSERT_GT(ocn_OCR_GetProfileString("Threshold", names[k], "", value, 31, ini.c_str()), 0) << names[k];
        t[static_cast<size_t>(k)] = std::atoi(value);
    }
    GlyphRenderer renderer;
    ASSERT_TRUE(renderer.open({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""}, error)) << error;
    int seen = 0, answered = 0, rejected = 0;
    // The letters c and x are not among the characters built, so the comparison also covers input
    // the set has no class for.
    for (char32_t c : std::u32string(U"AaBbeo01lIcx")) {
        // None of these is a build size (20, 30) or the check size (25).
        for (int size : {14, 27, 46}) {
            for (int mode : {1, 4}) {
                RenderStyle st;
                st.pixels = size;
                BinaryGlyph g;
                PengImage img;
                // Nothing is skipped here, unlike in the held-out test: a failed rendering ends
                // the test, which is why the count at the end can be exact.
                ASSERT_TRUE(renderer.render(c, st, g) && pengImageOf(g, img));
                peng::Evidence ev;
                ASSERT_TRUE(peng::evidenceOf(img.bits.data(), img.width, img.height, img.rowBytes, mode, ev));
                int16_t plain = 0, expert = 0;
                // Mode 0 gives the plain answer; the second call, with mode 1 or 4, gives the
                // experts' answer, which may be a rejection.
                PENG_Recog_Char(img.bits.data(), img.width, img.height, img.rowBytes, 16, 0, &plain);
                PENG_Recog_Char(img.bits.data(), img.width, img.height, img.rowBytes, 16, mode, &expert);
                SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(c) << std::dec << " at "
                                                << size << " px, mode " << mode);
                // Evidence holds its codes with the opposite sign to those PENG_Recog_Char
                // returns, hence the minus here and below.
                EXPECT_EQ(plain, -ev.plainCode);
                // Repeats the decision from the evidence: negative offsets mean a rejection
                // whatever the error counts, and the test for them comes first so that
                // rejectByErrorCount is not asked with such a value.
                const bool accepted = ev.offsets >= 0 && !peng::rejectByErrorCount(t, ev.e1, ev.e2, mode, ev.offsets);
                EXPECT_EQ(expert, accepted ? -ev.expertCode : PENG_REJECT_CODE);
                ++seen;
                answered += accepted;
                rejected += !accepted;
            }
        }
    }
    PENG_Term_System();
    DUVAD_mem_close_bank();
    // Both outcomes occur, so both sides of the comparison were exercised.
    EXPECT_GT(answered, 0);
    EXPECT_GT(rejected, 0);
    // 12 characters at 3 sizes in 2 modes.
    EXPECT_EQ(seen, 72);
}

// Builds the set with the default options and reads four other faces through it with noise added.
// The figures are printed per face, per alphabet and in total, but only the totals are held to
// floors.
TEST(PengSet, HeldOutFacesReadBack)
{
    const std::vector<std::pair<const char*, FontSpec>> faces = {
        {"DejaVu Sans", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""}},
        {"DejaVu Serif", {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", ""}},
        {"Liberation Sans", {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", ""}},
        {"Liberation Serif", {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", ""}}};
    for (const auto& f : faces)
        ASSERT_TRUE(fs::is_regular_file(f.second.path)) << "run scripts/deps.sh";
    suite::test::Sandbox sandbox;
    PengReport report;
    std::string error;
    ASSERT_EQ(buildPengSet({}, sandbox.path("PENG"), report, error), 1) << error;
    // The max with 1 in the divisors avoids a division by zero when there are no check images.
    std::printf("built: %d classes; unbuilt sizes of the build faces: %d images, plain %.1f %%, experts answer "
                "%.1f %% (wrong %.1f %%)\n",
                report.classes, report.checkImages, 100.0 * report.checkPlain / std::max(report.checkImages, 1),
                100.0 * report.checkAnswered / std::max(report.checkImages, 1),
                100.0 * report.checkWrong / std::max(report.checkImages, 1));
    DUVAD_mem_init_bank();
    ASSERT_EQ(PENG_Init_System(0, sandbox.path("PENG/").c_str()), 1);

    std::u32string chars;
    // Keeps the 62 ASCII letters and digits; the next loop adds 62 Latin-1 letters, leaving out
    // the multiplication and division signs. That makes 124 characters, so at most 372 images a
    // face.
    for (char32_t c = 33; c <= 126; ++c)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            chars += c;
    for (char32_t c = 0xC0; c <= 0xFF; ++c)
        if (c != 0xD7 && c != 0xF7)
            chars += c;
    // 10, 12 and 14 pt at 300 dpi.
    const int sizes[] = {42, 50, 58};
    int allTried = 0, allPlain = 0, allTwins = 0, allAnswered = 0, allWrong = 0;
    // Where expert mode 1 leaves an image unanswered, and what it answers,
    // for letters and digits of ASCII apart from the Latin-1 letters:
    // [0] ASCII, [1] Latin-1.
    struct Split {
        // An image whose experts agree goes on to the thresholds, and byThreshold counts those
        // rejected there. agreeRight counts agreement on the right class whether or not the
        // thresholds let it through, so it can exceed the right answers given.
        int tried = 0, answered = 0, wrong = 0, disagree = 0, byThreshold = 0, agreeRight = 0, plainRight = 0;
    } split[2];
    for (const auto& [name, font] : faces) {
        GlyphRenderer renderer;
        ASSERT_TRUE(renderer.open(font, error)) << error;
        int tried = 0, plain = 0, answered = 0, wrong = 0, asciiTried = 0, asciiPlain = 0, twins = 0;
        // Counts the plain errors by expected and returned code.
        std::map<std::pair<int, int>, int> confusions;
        // Starts again at 7 for each face and moves on with every rendering tried, so the noise
        // varies from image to image yet repeats from run to run.
        uint32_t seed = 7;
        for (char32_t c : chars) {
            if (!renderer.hasGlyph(c))
                continue;
            for (int size : sizes) {
                RenderStyle st;
                st.pixels = size;
                st.noise = true;
                st.seed = seed++;
                BinaryGlyph g;
                PengImage img;
                // An image that can't be rendered or converted is left out of the totals and
                // counts neither for nor against.
                if (!renderer.render(c, st, g) || !pengImageOf(g, img))
                    continue;
                ++tried;
                int16_t code = 0;
                PENG_Recog_Char(img.bits.data(), img.width, img.height, img.rowBytes, 16, 0, &code);
                asciiTried += c < 128;
                // A look-alike of the same group counts as right, since the shape alone can't tell
                // the two apart.
                if (pengSameUpToGroup(static_cast<int>(c), code)) {
                    ++plain;
                    asciiPlain += c < 128;
                }
                else {
                    ++confusions[{static_cast<int>(c), code}];
                    // Twins stay counted as errors in the plain score; they are added only to a
                    // second percentage in the printout.
                    twins += caseTwinsOfOneGroup(static_cast<int>(c), code);
                }
                Split& sp = split[c < 128 ? 0 : 1];
                ++sp.tried;
                sp.plainRight += pengSameUpToGroup(static_cast<int>(c), code);
                // Overwrites the plain code, so everything that needs the plain answer has to come
                // before this call. From here on the variable holds the answer of expert mode 1.
                PENG_Recog_Char(img.bits.data(), img.width, img.height, img.rowBytes, 16, 1, &code);
                if (code != PENG_REJECT_CODE) {
                    ++answered;
                    wrong += !pengSameUpToGroup(static_cast<int>(c), code);
                    ++sp.answered;
                    sp.wrong += !pengSameUpToGroup(static_cast<int>(c), code);
                }
                peng::Evidence ev;
                // Uses the same mode as the call above, so the evidence explains that very answer.
                if (peng::evidenceOf(img.bits.data(), img.width, img.height, img.rowBytes, 1, ev)) {
                    if (ev.offsets < 0)
                        ++sp.disagree;
                    else {
                        // The experts agree on this branch, so a rejection can come only from the
                        // thresholds.
                        sp.byThreshold += code == PENG_REJECT_CODE;
                        sp.agreeRight += pengSameUpToGroup(static_cast<int>(c), -ev.expertCode);
                    }
                }
            }
        }
        std::vector<std::pair<int, std::pair<int, int>>> common;
        for (const auto& [pair, n] : confusions)
            common.push_back({n, pair});
        // Orders by count alone, largest first; pairs with equal counts may come in any order.
        std::sort(common.begin(), common.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::printf("%s: %d images, plain top-1 %.1f %% (ASCII %.1f %%; %.1f %% with accented case twins of a "
                    "group), experts answer %.1f %% (wrong %.1f %%)\n  confusions:",
                    name, tried, 100.0 * plain / tried, 100.0 * asciiPlain / std::max(asciiTried, 1),
                    100.0 * (plain + twins) / tried, 100.0 * answered / tried, 100.0 * wrong / tried);
        for (size_t k = 0; k < std::min<size_t>(20, common.size()); ++k)
            std::printf(" U+%04X->U+%04X x%d", common[k].second.first, common[k].second.second, common[k].first);
        std::printf("\n");
        allTried += tried;
        allPlain += plain;
        allTwins += twins;
        allAnswered += answered;
        allWrong += wrong;
    }
    // Shut down before the assertion on the totals, which would leave the function early if it
    // failed.
    PENG_Term_System();
    DUVAD_mem_close_bank();
    for (int k = 0; k < 2; ++k) {
        const Split& sp = split[k];
        const double n = std::max(sp.tried, 1);
        std::printf("%s: %d images, plain top-1 %.1f %%; expert mode 1 answers %.1f %% (wrong %.1f %%): experts "
                    "disagree %.1f %%, agree but held back by the thresholds %.1f %%, agree on the right class "
                    "%.1f %%\n",
                    k == 0 ? "ASCII letters and digits" : "Latin-1 letters", sp.tried, 100.0 * sp.plainRight / n,
                    100.0 * sp.answered / n, 100.0 * sp.wrong / n, 100.0 * sp.disagree / n,
                    100.0 * sp.byThreshold / n, 100.0 * sp.agreeRight / n);
    }
    std::printf("all: %d images, plain %.1f %% (%.1f %% with accented case twins of a group), experts answer "
                "%.1f %%, wrong %.1f %%\n",
                allTried, 100.0 * allPlain / allTried, 100.0 * (allPlain + allTwins) / allTried,
                100.0 * allAnswered / allTried, 100.0 * allWrong / allTried);
    ASSERT_GT(allTried, 0);
    // Floors below today's figures (91 % plain; experts answer 57 %, 1.9 % wrong): a
    // change to the features, the matching or the build that loses ground shows here.
    EXPECT_GE(allPlain, allTried * 88 / 100);
    // Integer arithmetic rounds the floor down: of 1,488 images, the most the four faces can give,
    // 744 must be answered.
    EXPECT_GE(allAnswered, allTried * 50 / 100);
    // The share is of all images tried, not of those answered: 1,488 images allow 44 wrong
    // answers.
    EXPECT_LE(allWrong, allTried * 3 / 100);
}

} // namespace
