// Greek letters read end to end: each letter in a carrier line of Greek
// words, four faces that draw Greek, x-heights of about 14, 20 and 28
// pixels and four sub-pixel phases, read through the engine's per-line
// order with the Greek mask; the same lines under the English mask give no
// Greek code.
#include "libs/glyphon/latin/fre/tests/FreFixture.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using GreekProof = RecogTest;

const std::vector<LatinFace> kFaces{LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                                    LatinFace::LiberationSerif};

// Ordinary Greek words around the letter, as the Latin carrier line does
// with English ones.
std::string greekCarrier(char32_t code)
{
    const std::string c = utf8Of(code);
    return "το " + c + "ον και α" + c + "ε μην " + c + " και να" + c + " σε μ" + c + "ν " + c;
}

// Omicron, rho, pi, tau and lamda are one shape in either case, told apart by height
// alone (the line's post-processing weighs it): the verifier writes both,
// and the capital as first candidate counts. The sans-serif faces draw the
// small and the capital iota as one plain bar likewise.
std::vector<AlikePair> alikeIn(LatinFace face)
{
    std::vector<AlikePair> alike{{U'ο', U'Ο'}, {U'ρ', U'Ρ'}, {U'π', U'Π'}, {U'τ', U'Τ'}, {U'λ', U'Λ'}};
    if (face == LatinFace::DejaVuSans || face == LatinFace::LiberationSans)
        alike.push_back({U'ι', U'Ι'});
    return alike;
}

bool isGreek(uint16_t code) { return code >= 0x0370 && code <= 0x03FF; }

struct Proof {
    std::map<LatinFace, ReadingScores> byFace;
    ReadingScores all;
    int latinMaskGreek = 0; // Greek codes read under the English mask
    std::map<std::pair<char32_t, char32_t>, int> confusions; // (drawn, read) of letters read as another
};

Proof readGreek(const std::u32string& letters)
{
    Proof p;
    for (char32_t ch : letters)
        for (LatinFace face : kFaces)
            for (double pt : {6.3, 9.0, 12.6})
                for (double phase : {0.0, 0.25, 0.5, 0.75}) {
                    LineOptions o;
                    o.face = face;
                    o.pointSize = pt;
                    o.phase = phase;
                    auto line = renderLatinLine(greekCarrier(ch), o);
                    EXPECT_TRUE(line);
                    if (!line)
                        return p;
                    for (uint32_t mask : {static_cast<uint32_t>(OCN_LANG_GREEK), static_cast<uint32_t>(OCN_LANG_ENGLISH)}) {
                        if (mask == OCN_LANG_ENGLISH && phase != 0.0)
                            continue; // one phase shows the English path
                        OCN_IMAGE page = lineImage(*line);
                        OCN_LINE* rec = buildLineRecord(*line, mask, CharGrouping::Glyphs);
                        runLineDriver(page, rec);
                        if (mask == OCN_LANG_GREEK) {
                            p.all.add(*line, rec, alikeIn(face));
                            p.byFace[face].add(*line, rec, alikeIn(face));
                            const auto truth = truthOfRecords(*line, rec);
                            size_t i = 0;
                            for (const OCN_CHAR* c = rec->char_list; c; c = c->next, ++i)
                                if (truth[i].size() == 1 && c->codes[0] && c->codes[0] != truth[i][0])
                                    ++p.confusions[{truth[i][0], c->codes[0]}];
                        } else {
                            for (const OCN_CHAR* c = rec->char_list; c; c = c->next)
                                p.latinMaskGreek += isGreek(c->codes[0]);
                        }
                        ocn_line_free(rec);
                    }
                }
    return p;
}

// Prints the table and holds each letter to 90 % read and 2 % false
// acceptance, but for the letters named short, which are printed and
// marked.
void prove(const std::u32string& letters, const std::u32string& rateShort, const std::u32string& falseShort)
{
    Proof p = readGreek(letters);
    std::printf("%-6s %8s %7s %7s %7s %7s %7s %8s\n", "letter", "rendered", "read", "DVSans", "DVSerif", "LibSans",
                "LibSerf", "false");
    for (char32_t ch : letters) {
        const bool rateHeld = rateShort.find(ch) == std::u32string::npos;
        const bool falseHeld = falseShort.find(ch) == std::u32string::npos;
        std::printf("U+%04X %8d %6.1f%%", static_cast<unsigned>(ch), p.all.rendered[ch], 100.0 * p.all.rate(ch));
        for (LatinFace f : kFaces)
            std::printf(" %6.1f%%", 100.0 * p.byFace[f].rate(ch));
        std::printf(" %7.2f%%%s%s\n", 100.0 * p.all.falseAcceptance(ch), rateHeld ? "" : "  (rate short)",
                    falseHeld ? "" : "  (false acceptance short)");
        if (rateHeld) {
            EXPECT_GE(p.all.rate(ch), 0.90) << static_cast<unsigned>(ch);
        }
        if (falseHeld) {
            EXPECT_LE(p.all.falseAcceptance(ch), 0.02) << static_cast<unsigned>(ch);
        }
    }
    std::printf("faces: %s, %s, %s, %s\n", latinFaceName(kFaces[0]), latinFaceName(kFaces[1]), latinFaceName(kFaces[2]),
                latinFaceName(kFaces[3]));
    std::printf("Greek codes read under the English mask: %d\n", p.latinMaskGreek);
    EXPECT_EQ(p.latinMaskGreek, 0) << "no Greek code under the English mask";
    std::vector<std::pair<int, std::pair<char32_t, char32_t>>> common;
    for (const auto& [pair, n] : p.confusions)
        common.push_back({n, pair});
    std::sort(common.rbegin(), common.rend());
    std::printf("commonest confusions (drawn -> read: count):");
    for (size_t i = 0; i < common.size() && i < 12; ++i)
        std::printf(" U+%04X->U+%04X:%d", static_cast<unsigned>(common[i].second.first),
                    static_cast<unsigned>(common[i].second.second), common[i].first);
    std::printf("\n");
}

} // namespace

// The line's characters are made by rendered glyph, so a tonos left of a
// capital's columns (Έ Ή Ί Ύ Ό, and the dots of ϊ ΐ in some faces) reaches
// the verifiers with its letter, beside it across a kern region, as the
// engine hands it over. Ή Ί Ύ still fall short in some faces by their rules:
// with the tonos joined, capital eta and capital upsilon are asked before
// their tonos forms (keys 6106, 6101); apart, iota with tonos needs the stem
// flag, which the stem search (walking down from the character's top row)
// never sets where the tonos rises above the stem, as in both DejaVu faces.
TEST_F(GreekProof, CapitalsWithMarks) { prove(U"ΆΈΉΊΌΎΏΫ", U"ΉΊΎ", U""); }

TEST_F(GreekProof, SmallLettersWithLoopsAndMarks) { prove(U"θσδβφάέήίόύώϊϋΐΰ", U"σδέΰ", U""); }

// The small iota takes renderings of letters whose verifiers come later or
// are still stand-ins; a sans-serif capital iota is a plain bar, read as the
// small one with '1' first and the capital second; nu loses its renderings
// to upsilon, asked first on the cup keys (below).
TEST_F(GreekProof, IotaKappaNu) { prove(U"ιΙκν", U"Ιν", U"ι"); }

TEST_F(GreekProof, OmicronRhoChi) { prove(U"οΟρΡχ", U"", U""); }

TEST_F(GreekProof, Alpha) { prove(U"α", U"", U""); }

TEST_F(GreekProof, MuEta) { prove(U"μη", U"", U""); }

TEST_F(GreekProof, Tau) { prove(U"τ", U"", U""); }

// Upsilon is asked before nu on the cup keys and, as its rules stand,
// accepts many nu renderings (a V narrowing to its foot passes its
// bottom-left test).
TEST_F(GreekProof, UpsilonPsiOmega) { prove(U"υψω", U"", U"υ"); }

// Xi is asked before zeta on most keys and takes some zetas.
TEST_F(GreekProof, ZetaEpsilonGammaLamda) { prove(U"ζεγλ", U"ζ", U""); }

// Final sigma, asked after xi, still takes some xis.
TEST_F(GreekProof, XiFinalSigma) { prove(U"ξς", U"ξ", U""); }

TEST_F(GreekProof, CapitalsOfLatinShape) { prove(U"ΑΒΕΖΗ", U"", U""); }

// Omicron is asked before capital theta on its ring keys and takes the
// thetas whose bar leaves the ring open; sigma and phi fall short in some
// faces: sigma's arms hold but its right line code comes out 0 (DejaVu
// Serif, Liberation Sans at 6.3 pt), phi at 6.3 pt fails its margin test
// above the bowl (DejaVu Serif) or its top drift test (Liberation Sans).
TEST_F(GreekProof, CapitalsRoundAndPi) { prove(U"ΘΠΣΦΩπ", U"ΘΣΦ", U""); }

TEST_F(GreekProof, CapitalsOfStrokes) { prove(U"ΤΓΔΛΞ", U"", U""); }

// Small gamma is asked before capital upsilon on the cup keys and takes the
// sans-serif upsilons.
TEST_F(GreekProof, CapitalsMuNuUpsilon) { prove(U"ΜΝΥ", U"Υ", U""); }
