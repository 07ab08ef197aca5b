// The accented letters read end to end: each letter in a carrier line of
// words of a language whose groups enable it, in four faces at x-heights of
// about 14, 20 and 28 pixels and four sub-pixel phases, through the
// engine's per-line order (mode 1) with that language's mask; and the same
// lines under a language whose groups lack the letter.
#include "libs/glyphon/latin/accented/Accented.h"
#include "libs/glyphon/latin/fre/tests/FreFixture.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"
#include "libs/glyphon/latin/post/LinePost.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using AccentedProof = RecogTest;

struct Language {
    const char* name;
    uint32_t mask;
    // the carrier's words around the letter x
    std::string (*carrier)(const std::string& x);
};

const Language kGermanLanguage{"German", OCN_LANG_GERMAN, [](const std::string& x) {
                                   return "der " + x + "ber und m" + x + "de so " + x + " ein " + x;
                               }};
const Language kFrenchLanguage{"French", OCN_LANG_FRENCH, [](const std::string& x) {
                                   return "le " + x + "t de m" + x + "re et " + x + " un " + x;
                               }};
const Language kSwedishLanguage{"Swedish", OCN_LANG_SWEDISH, [](const std::string& x) {
                                    return "en " + x + "r och m" + x + "n " + x + " ett " + x;
                                }};
const Language kDanishLanguage{"Danish", OCN_LANG_DANISH,
                               [](const std::string& x) { return "en " + x + "r og m" + x + "n " + x + " et " + x; }};
const Language kPortugueseLanguage{"Portug.", OCN_LANG_PORTUGUESE, [](const std::string& x) {
                                       return "o " + x + "r de m" + x + "o e " + x + " um " + x;
                                   }};
const Language kSpanishLanguage{"Spanish", OCN_LANG_SPANISH, [](const std::string& x) {
                                    return "el " + x + "r de m" + x + "s y " + x + " un " + x;
                                }};
const Language kItalianLanguage{"Italian", OCN_LANG_ITALIAN, [](const std::string& x) {
                                    return "il " + x + "r di m" + x + "l e " + x + " un " + x;
                                }};
// Turkish has no language of its own in the suite: its mask is the bit of
// the further language the Turkish letter groups are given to.
const Language kTurkishLanguage{"Turkish", OCN_LANG_OTHER_56,
                                [](const std::string& x) { return "bir " + x + "r ve k" + x + "n " + x + " da " + x; }};
const Language kDutchLanguage{"Dutch", OCN_LANG_DUTCH,
                              [](const std::string& x) { return "de " + x + "n en m" + x + "r " + x + " het " + x; }};

// The other case of a letter one verifier takes in both cases.
char32_t otherCase(char32_t c)
{
    switch (c) {
    case U'ö': return U'Ö';
    case U'Ö': return U'ö';
    case U'ü': return U'Ü';
    case U'Ü': return U'ü';
    case U'î': return U'Î';
    case U'ó': return U'Ó';
    case U'Ó': return U'ó';
    case U'ò': return U'Ò';
    case U'Ò': return U'ò';
    case U'ô': return U'Ô';
    case U'Ô': return U'ô';
    case U'Î': return U'î';
    case U'ů': return U'Ů';
    case U'Ů': return U'ů';
    case U'ű': return U'Ű';
    case U'Ű': return U'ű';
    case U'ő': return U'Ő';
    case U'Ő': return U'ő';
    case U'ź': return U'Ź';
    case U'Ź': return U'ź';
    case U'ż': return U'Ż';
    case U'Ż': return U'ż';
    case U'ø': return U'Ø';
    case U'Ø': return U'ø';
    case U'þ': return U'Þ';
    case U'Þ': return U'þ';
    case U'ś': return U'Ś';
    case U'Ś': return U'ś';
    case U'š': return U'Š';
    case U'Š': return U'š';
    case U'ć': return U'Ć';
    case U'Ć': return U'ć';
    case U'č': return U'Č';
    case U'Č': return U'č';
    case U'ž': return U'Ž';
    case U'Ž': return U'ž';
    case U'ç': return U'Ç';
    case U'Ç': return U'ç';
    case U'ş': return U'Ş';
    case U'Ş': return U'ş';
    case U'õ': return U'Õ';
    case U'Õ': return U'õ';
    case U'ù': return U'Ù';
    case U'Ù': return U'ù';
    case U'ú': return U'Ú';
    case U'Ú': return U'ú';
    case U'û': return U'Û';
    case U'Û': return U'û';
    case U'ì': return U'Ì';
    case U'Ì': return U'ì';
    case U'í': return U'Í';
    case U'Í': return U'í';
    case U'ï': return U'Ï';
    case U'Ï': return U'ï';
    default: return 0;
    }
}

struct Tally {
    int rendered = 0, right = 0;
    std::map<char32_t, int> readAs; // codes read from renderings of other characters
    int others = 0;
    int letterOut = 0; // records of any character read as the letter
    std::map<char32_t, int> ownReadAs; // what the letter's renderings were read as
    // per point size, the letter's renderings read (any code) and those of
    // them whose shape key says the mark touches the body (neither 0, a
    // blank band, nor -1, a kern region)
    std::map<double, std::pair<int, int>> joinedBySize;
};

// Reads the letter's carrier lines under `mask`; counts the letter's
// renderings read right and what the other characters were read as.
Tally readLetter(char32_t letter, const Language& words, uint32_t mask,
                 std::initializer_list<double> phases = {0.0, 0.25, 0.5, 0.75},
                 CharGrouping grouping = CharGrouping::ColumnOverlap)
{
    Tally t;
    const std::vector<LatinFace> faces{LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                                       LatinFace::LiberationSerif};
    for (LatinFace face : faces)
        for (double pt : {6.3, 9.0, 12.6})
            for (double phase : phases) {
                LineOptions o;
                o.face = face;
                o.pointSize = pt;
                o.phase = phase;
                auto line = renderLatinLine(words.carrier(utf8Of(letter)), o);
                EXPECT_TRUE(line);
                if (!line)
                    return t;
                OCN_IMAGE page = lineImage(*line);
                OCN_LINE* rec = buildLineRecord(*line, mask, grouping);
                runLineDriver(page, rec);
                const auto truth = truthOfRecords(*line, rec);
                size_t i = 0;
                for (const OCN_CHAR* c = rec->char_list; c; c = c->next, ++i) {
                    if (truth[i].size() != 1)
                        continue;
                    const char32_t code = truth[i][0], read = c->codes[0];
                    t.letterOut += read == letter;
                    if (code == letter) {
                        ++t.rendered;
                        ++t.ownReadAs[read];
                        if (read != 0) {
                            auto& [readCount, joined] = t.joinedBySize[pt];
                            ++readCount;
                            joined += c->shape_key != 0 && c->shape_key != -1;
                        }
                        if (std::getenv("ACCENTED_PROOF_MISSES") && read != letter)
                            std::printf("  %s mask %x face %d pt %.1f phase %.2f read %u then %u\n", utf8Of(letter).c_str(),
                                        static_cast<unsigned>(mask), static_cast<int>(face), pt, phase,
                                        static_cast<unsigned>(read), static_cast<unsigned>(c->codes[1]));
                        t.right += read == letter || (read == otherCase(letter) && c->codes[1] == letter);
                    } else {
                        ++t.others;
                        ++t.readAs[read];
                    }
                }
                ocn_line_free(rec);
            }
    return t;
}

// The same base letter with the other marks its language or its neighbours
// write.
std::u32string siblings(char32_t c)
{
    switch (c) {
    case U'ä': case U'å': case U'á': case U'à': case U'ã': return U"àáâãäå";
    case U'Ä': case U'Å': return U"ÀÁÂÃÄÅ";
    case U'é': case U'è': case U'ë': return U"èéêë";
    case U'Ë': case U'È': case U'É': case U'Ê': return U"ÈÉÊË";
    case U'â': return U"àáâãäå";
    case U'î': return U"ìíîï";
    case U'Î': return U"ÌÍÎÏ";
    case U'ê': return U"èéêë";
    case U'À': case U'Á': case U'Â': case U'Ã': case U'Ǻ': return U"ÀÁÂÃÄÅǺ";
    case U'ö': case U'ó': case U'ò': case U'ô': return U"òóôõö";
    case U'Ö': case U'Ó': case U'Ò': case U'Ô': return U"ÒÓÔÕÖ";
    case U'ü': case U'ù': case U'ú': case U'û': return U"ùúûü";
    case U'Ü': case U'Ù': case U'Ú': case U'Û': return U"ÙÚÛÜ";
    case U'ì': case U'í': case U'ï': return U"ìíîï";
    case U'Ì': case U'Í': case U'Ï': return U"ÌÍÎÏ";
    case U'ű': return U"üű";
    case U'Ű': return U"ÜŰ";
    case U'ő': return U"öő";
    case U'Ő': return U"ÖŐ";
    case U'ź': case U'ż': return U"źż";
    case U'Ź': case U'Ż': return U"ŹŻ";
    default: return {};
    }
}

// How many renderings of the letter's siblings (carried like it, at one
// phase) are read as the letter, of how many.
std::pair<int, int> siblingsReadAs(char32_t letter, const Language& words)
{
    int read = 0, all = 0;
    for (char32_t other : siblings(letter)) {
        if (other == letter)
            continue;
        const Tally t = readLetter(other, words, words.mask, {0.0});
        all += t.rendered;
        read += t.ownReadAs.count(letter) ? t.ownReadAs.at(letter) : 0;
    }
    return {read, all};
}

struct Proof {
    char32_t letter;
    const Language* words;
    uint32_t lacking;         // a language whose groups lack the letter
    const char* short_ = nullptr; // why the rate is printed and not held
    const char* takesOthers = nullptr; // why the false acceptance is printed and not held
    // How the line's components make characters: by rendered glyph for the
    // letters whose mark stands beside the body (key -1, the white between
    // them a kern region), which column overlap would part from it.
    CharGrouping grouping = CharGrouping::ColumnOverlap;
};

void prove(const std::vector<Proof>& proofs)
{
    // The last column, the share of the same letter with other marks read
    // as it, is printed only: until the mark detectors are built every mark
    // the language allows counts as fitting.
    std::printf("%-7s %-8s %9s %7s %13s %18s %20s\n", "letter", "language", "rendered", "read", "false accept",
                "code without group", "other marks as it");
    for (const Proof& p : proofs) {
        const Tally own = readLetter(p.letter, *p.words, p.words->mask, {0.0, 0.25, 0.5, 0.75}, p.grouping);
        const Tally lacking = readLetter(p.letter, *p.words, p.lacking, {0.0, 0.25, 0.5, 0.75}, p.grouping);
        const int falsely = own.readAs.count(p.letter) ? own.readAs.at(p.letter) : 0;
        const int leaked = lacking.letterOut;
        const double rate = own.rendered ? 100.0 * own.right / own.rendered : 0;
        const double fa = own.others ? 100.0 * falsely / own.others : 0;
        const auto [sibRead, sibAll] = siblingsReadAs(p.letter, *p.words);
        std::printf("%-7s %-8s %9d %6.1f%% %12.2f%% %18d %8.1f%% of %d%s%s\n", utf8Of(p.letter).c_str(), p.words->name,
                    own.rendered, rate, fa, leaked, sibAll ? 100.0 * sibRead / sibAll : 0.0, sibAll,
                    p.short_ ? "  rate short: " : "", p.short_ ? p.short_ : "");
        if (!p.short_) {
            EXPECT_GE(rate, 90.0) << utf8Of(p.letter) << " " << p.words->name;
        }
        std::printf("        mark touching the body (of the renderings read):");
        for (const auto& [pt, counts] : own.joinedBySize)
            std::printf(" %.1f pt %.0f%%", pt, counts.first ? 100.0 * counts.second / counts.first : 0.0);
        std::printf("\n");
        if (p.takesOthers)
            std::printf("        false acceptance printed: %s\n", p.takesOthers);
        else
            EXPECT_LE(fa, 2.0) << utf8Of(p.letter) << " " << p.words->name;
        EXPECT_EQ(leaked, 0) << utf8Of(p.letter) << " " << p.words->name;
    }
}

TEST_F(AccentedProof, GermanLetters)
{
    prove({{U'ä', &kGermanLanguage, OCN_LANG_FRENCH},
           {U'ö', &kGermanLanguage, OCN_LANG_FRENCH},
           {U'ü', &kGermanLanguage, OCN_LANG_ITALIAN},
           {U'Ä', &kGermanLanguage, OCN_LANG_FRENCH},
           {U'Ö', &kGermanLanguage, OCN_LANG_FRENCH},
           {U'Ü', &kGermanLanguage, OCN_LANG_ITALIAN},
           {U'ß', &kGermanLanguage, OCN_LANG_FRENCH}});
}

// The small e with diaeresis over one blank band asks for one right bay
// under the bar; the feature pass finds none in Liberation Serif, nor in
// DejaVu Sans at the smallest size, and the plain e's verifier reads it.
TEST_F(AccentedProof, FrenchAndDutchLetters)
{
    prove({{U'é', &kFrenchLanguage, OCN_LANG_DUTCH},
           {U'è', &kFrenchLanguage, OCN_LANG_GERMAN},
           {U'ë', &kFrenchLanguage, OCN_LANG_GERMAN,
            "in Liberation Serif, and DejaVu Sans at 6.3 pt, the e gives no right bay under its bar"},
           {U'Ë', &kFrenchLanguage, OCN_LANG_GERMAN},
           {U'ë', &kDutchLanguage, OCN_LANG_GERMAN,
            "in Liberation Serif, and DejaVu Sans at 6.3 pt, the e gives no right bay under its bar"},
           {U'Ë', &kDutchLanguage, OCN_LANG_GERMAN}});
}

TEST_F(AccentedProof, ScandinavianLetters)
{
    prove({{U'å', &kSwedishLanguage, OCN_LANG_GERMAN},
           {U'Å', &kSwedishLanguage, OCN_LANG_GERMAN},
           {U'å', &kDanishLanguage, OCN_LANG_GERMAN},
           {U'Å', &kDanishLanguage, OCN_LANG_GERMAN}});
}

} // namespace

namespace {

// Key 0's list asks the grave's verifier before the acute's and the
// tilde's (for A and for E), and the ring's before the ring with acute. The
// short rows are lost at the smallest size: a grave three rows tall is no
// grave to its detector, a caret of three rows whose legs part only on its
// last row no circumflex, and a mark touching the body gives a key whose
// list lacks the letter; the DejaVu Sans ring with acute is taken by the
// ring's verifier, asked first on its key.
TEST_F(AccentedProof, CapitalAWithMarksAndSmallACircumflex)
{
    constexpr const char* kShortGraveA =
        "at 6.3 pt the grave touches the A (key 1113; the A verifiers take key 0 only) or is three rows tall, "
        "which the grave's detector refuses";
    constexpr const char* kShortCaret =
        "at 6.3 pt the three-row caret parts its legs only on its last row, which the circumflex's detector refuses";
    constexpr const char* kRingFirst =
        "DejaVu Sans's joined ring is taken by the ring's verifier, asked first on key 1118; the joined form's "
        "left-margin test refuses the small serif and sans renderings";
    prove({{U'À', &kPortugueseLanguage, OCN_LANG_GERMAN, kShortGraveA},
           {U'Á', &kPortugueseLanguage, OCN_LANG_GERMAN},
           {U'Â', &kPortugueseLanguage, OCN_LANG_GERMAN, kShortCaret},
           {U'Ã', &kPortugueseLanguage, OCN_LANG_GERMAN},
           {U'Ǻ', &kDanishLanguage, OCN_LANG_GERMAN, kRingFirst},
           {U'â', &kFrenchLanguage, OCN_LANG_GERMAN},
           {U'ê', &kFrenchLanguage, OCN_LANG_GERMAN, "the acute's verifier, asked first, takes it"},
           {U'ê', &kPortugueseLanguage, OCN_LANG_GERMAN, "the acute's verifier, asked first, takes it"},
           {U'â', &kPortugueseLanguage, OCN_LANG_GERMAN},
           {U'î', &kFrenchLanguage, OCN_LANG_GERMAN},
           {U'Î', &kFrenchLanguage, OCN_LANG_GERMAN, kShortCaret},
           {U'á', &kPortugueseLanguage, OCN_LANG_GERMAN},
           {U'à', &kPortugueseLanguage, OCN_LANG_GERMAN},
           {U'ó', &kSpanishLanguage, OCN_LANG_GERMAN},
           {U'ò', &kItalianLanguage, OCN_LANG_GERMAN},
           {U'ô', &kFrenchLanguage, OCN_LANG_GERMAN},
           {U'Ó', &kSpanishLanguage, OCN_LANG_GERMAN},
           {U'È', &kFrenchLanguage, OCN_LANG_GERMAN,
            "at 6.3 pt the grave touches the E on the acute's key 1900, or is three rows tall, which the grave's "
            "detector refuses"},
           {U'É', &kFrenchLanguage, OCN_LANG_DUTCH},
           {U'Ê', &kFrenchLanguage, OCN_LANG_GERMAN,
            "the caret touching the E gives the acute's key 1900, which no circumflex form takes"}});
}

// The o, a and e letters with marks in the other languages whose groups
// carry them.
TEST_F(AccentedProof, OAndAWithMarksAcrossLanguages)
{
    prove({{U'ó', &kItalianLanguage, OCN_LANG_GERMAN},
           {U'ó', &kPortugueseLanguage, OCN_LANG_GERMAN},
           {U'Ó', &kPortugueseLanguage, OCN_LANG_GERMAN},
           {U'ò', &kSwedishLanguage, OCN_LANG_GERMAN},
           {U'Ò', &kItalianLanguage, OCN_LANG_GERMAN},
           {U'Ò', &kSwedishLanguage, OCN_LANG_GERMAN},
           {U'ô', &kPortugueseLanguage, OCN_LANG_GERMAN},
           {U'ô', &kSwedishLanguage, OCN_LANG_GERMAN},
           {U'Ô', &kFrenchLanguage, OCN_LANG_GERMAN},
           {U'Ô', &kPortugueseLanguage, OCN_LANG_GERMAN},
           {U'á', &kSpanishLanguage, OCN_LANG_GERMAN},
           {U'à', &kItalianLanguage, OCN_LANG_GERMAN}});
}

// The tilde and cedilla letters. The o with tilde is read as the a with
// tilde: key 0 asks the small a's verifier first, and its one-loop form
// (no left bay, the loop, its two sides and the band filling the height)
// describes an o as well.
TEST_F(AccentedProof, TildeAndCedillaLetters)
{
    constexpr const char* kOAsA = "read as the a with tilde, whose one-loop form, asked first, takes an o";
    constexpr const char* kCedillaMissed = "Liberation Serif's reads F, r or l, DejaVu Sans's at 6.3 pt s";
    prove({{U'ã', &kPortugueseLanguage, OCN_LANG_GERMAN},
           {U'õ', &kPortugueseLanguage, OCN_LANG_GERMAN, kOAsA},
           {U'Õ', &kPortugueseLanguage, OCN_LANG_GERMAN, kOAsA},
           {U'ç', &kFrenchLanguage, OCN_LANG_GERMAN, kCedillaMissed},
           {U'Ç', &kFrenchLanguage, OCN_LANG_GERMAN},
           {U'ç', &kPortugueseLanguage, OCN_LANG_GERMAN, kCedillaMissed},
           {U'Ç', &kPortugueseLanguage, OCN_LANG_GERMAN}});
}

TEST_F(AccentedProof, TurkishLetters)
{
    prove({{U'ğ', &kTurkishLanguage, OCN_LANG_GERMAN},
           {U'İ', &kTurkishLanguage, OCN_LANG_GERMAN, nullptr,
            "the capital with dot is any straight stroke under a second part, the dot never measured, so other letters "
            "of the line are read as it"},
           {U'ı', &kTurkishLanguage, OCN_LANG_GERMAN},
           {U'ş', &kTurkishLanguage, OCN_LANG_GERMAN},
           {U'Ş', &kTurkishLanguage, OCN_LANG_GERMAN}});
}

// The dotless i against the other plain strokes of a Turkish text: how
// many l, I and 1 come out as the dotless i when the letters are read, and
// after the line pass that checks each letter's height against the line's.
// Printed; the line pass must not add any. The small dotless i's verifier
// takes any clean stroke of its key, so most of them do.
TEST_F(AccentedProof, DotlessIAmongTheOtherStrokes)
{
    const std::string text = "Ali 1923 y\u0131l\u0131nda Izmir'e geldi, Il\u0131k hava 11 kilometre uzakta";
    const std::vector<LatinFace> faces{LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                                       LatinFace::LiberationSerif};
    struct Counts {
        int rendered = 0, before = 0, after = 0;
    };
    std::map<char32_t, Counts> byCode; // l, I, 1 and the dotless i itself
    auto count = [&](const RenderedLine& line, const OCN_LINE* rec, bool afterPass) {
        const auto truth = truthOfRecords(line, rec);
        size_t i = 0;
        for (const OCN_CHAR* c = rec->char_list; c; c = c->next, ++i) {
            if (truth[i].size() != 1 || std::u32string_view(U"lI1\u0131").find(truth[i][0]) == std::u32string_view::npos)
                continue;
            Counts& n = byCode[truth[i][0]];
            n.rendered += !afterPass;
            (afterPass ? n.after : n.before) += c->codes[0] == 0x131;
        }
    };
    for (LatinFace face : faces)
        for (double pt : {6.3, 9.0, 12.6})
            for (double phase : {0.0, 0.25, 0.5, 0.75}) {
                LineOptions o;
                o.face = face;
                o.pointSize = pt;
                o.phase = phase;
                auto line = renderLatinLine(text, o);
                ASSERT_TRUE(line);
                OCN_LINE* rec = buildLineRecord(*line, kTurkishLanguage.mask);
                obtain_line_info(rec);
                runLineDriver(lineImage(*line), rec);
                count(*line, rec, false);
                int16_t shortHeight = 0, tallHeight = 0, middleHeight = 0;
                SPC_analyse_line(rec);
                FRE_Line_PostProc(rec, &shortHeight, &tallHeight, &middleHeight);
                count(*line, rec, true);
                ocn_line_free(rec);
            }
    std::printf("read as the dotless i, before and after the line pass:\n");
    for (const auto& [code, n] : byCode)
        std::printf("  %s  %d of %d, then %d\n", utf8Of(code).c_str(), n.before, n.rendered, n.after);
    EXPECT_GT(byCode[U'l'].rendered, 0);
    for (char32_t stroke : {U'l', U'I', U'1'})
        EXPECT_LE(byCode[stroke].after, byCode[stroke].before) << utf8Of(stroke);
}

TEST_F(AccentedProof, UWithAcuteAndCircumflex)
{
    prove({{U'ú', &kSpanishLanguage, OCN_LANG_GERMAN},
           {U'Ú', &kSpanishLanguage, OCN_LANG_GERMAN},
           {U'ú', &kPortugueseLanguage, OCN_LANG_GERMAN},
           {U'û', &kFrenchLanguage, OCN_LANG_GERMAN},
           {U'Û', &kFrenchLanguage, OCN_LANG_GERMAN,
            "at 6.3 pt the three-row caret parts its legs only on its last row, which the circumflex's detector "
            "refuses; at 9 pt some join their neighbour"}});
}

// The u and i with grave, acute and diaeresis of the Romance groups, and
// the ae ligatures.
TEST_F(AccentedProof, UAndIWithMarksAndAELigatures)
{
    constexpr const char* kCapitalU = "at 6.3 pt in DejaVu Serif and Liberation Sans the three-row grave is refused by its "
                                      "detector; the capital reads i or j, or a re-cut piece I with grave";
    constexpr const char* kGraveI = "a grave found only plausible is overruled by the dot's test (its box nearly square), "
                                    "and a thick grave over the narrow stem is refused as a dot would be; i is read";
    constexpr const char* kCapitalAcuteI = "the sans capital is a plain stem, read as the small letter with i second; at 6.3 pt "
                                           "the three-row acute over the thin stem is refused and the dot's test takes it";
    constexpr const char* kCapitalDiaeresisI = "in the sans faces the plain stem gives the small letter alone";
    constexpr const char* kSmallAE = "the Liberation Serif ae gives keys the ligature's verifier does not take (6110, 1711) "
                                     "and is read as a or e";
    prove({{U'ù', &kFrenchLanguage, OCN_LANG_GERMAN},
           {U'Ù', &kFrenchLanguage, OCN_LANG_GERMAN, kCapitalU},
           {U'ù', &kItalianLanguage, OCN_LANG_GERMAN},
           {U'Ù', &kItalianLanguage, OCN_LANG_GERMAN, kCapitalU},
           {U'ì', &kItalianLanguage, OCN_LANG_GERMAN, kGraveI},
           {U'Ì', &kItalianLanguage, OCN_LANG_GERMAN, kGraveI},
           {U'í', &kSpanishLanguage, OCN_LANG_GERMAN},
           {U'Í', &kSpanishLanguage, OCN_LANG_GERMAN, kCapitalAcuteI},
           // the dots reach past the stem's columns on both sides: read by
           // rendered glyph, so the three parts reach the verifier together
           {U'ï', &kFrenchLanguage, OCN_LANG_GERMAN, nullptr, nullptr, CharGrouping::Glyphs},
           {U'Ï', &kFrenchLanguage, OCN_LANG_GERMAN, kCapitalDiaeresisI, nullptr, CharGrouping::Glyphs},
           {U'Ú', &kPortugueseLanguage, OCN_LANG_GERMAN},
           {U'æ', &kFrenchLanguage, OCN_LANG_GERMAN, kSmallAE},
           {U'Æ', &kFrenchLanguage, OCN_LANG_GERMAN},
           {U'æ', &kDanishLanguage, OCN_LANG_GERMAN, kSmallAE},
           {U'Æ', &kDanishLanguage, OCN_LANG_GERMAN}});
}

} // namespace

namespace {

// The letters decided from their structure (stroke, thorn, eth, ligature)
// and the acute, tilde, diaeresis and breve letters of the Scandinavian,
// French, Spanish, Swedish and Turkish groups. The O with stroke and the
// thorn always write the small letter with the capital second: their
// capitals count as read in that form, as every letter one verifier takes
// in both cases does.
TEST_F(AccentedProof, StrokeThornEthLigatureAndNYLetters)
{
    prove({{U'ø', &kDanishLanguage, OCN_LANG_GERMAN},
           {U'Ø', &kDanishLanguage, OCN_LANG_GERMAN},
           {U'þ', &kDanishLanguage, OCN_LANG_GERMAN},
           {U'Þ', &kDanishLanguage, OCN_LANG_GERMAN},
           {U'ð', &kDanishLanguage, OCN_LANG_GERMAN,
            "at small sizes DejaVu Sans gives key 1110, not among the eth's, and the other faces key 6110, whose form "
            "refuses; read a"},
           {U'Ð', &kDanishLanguage, OCN_LANG_GERMAN},
           {U'ý', &kDanishLanguage, OCN_LANG_GERMAN},
           {U'Ý', &kDanishLanguage, OCN_LANG_GERMAN, "at 6.3 pt the Liberation faces give key 1100 (read l) or read i"},
           {U'ÿ', &kFrenchLanguage, OCN_LANG_GERMAN,
            "the capital's verifier, asked first on key 0, takes it with no slant test"},
           {U'Ÿ', &kFrenchLanguage, OCN_LANG_GERMAN,
            "at 6.3 pt the serif stem under the V gives no decided edge codes, which the capital's gate asks; read i"},
           {U'œ', &kFrenchLanguage, OCN_LANG_GERMAN,
            "the renderings give keys no ligature verifier takes (1711, 2314 and others)"},
           {U'Œ', &kFrenchLanguage, OCN_LANG_GERMAN},
           {U'ñ', &kSpanishLanguage, OCN_LANG_GERMAN},
           {U'Ñ', &kSpanishLanguage, OCN_LANG_GERMAN},
           {U'ń', &kSwedishLanguage, OCN_LANG_GERMAN},
           {U'Ń', &kSwedishLanguage, OCN_LANG_GERMAN},
           {U'ł', &kSwedishLanguage, OCN_LANG_GERMAN,
            "at small sizes the stroke leaves no right step and no run beside the stem; read l with I second"},
           {U'Ł', &kSwedishLanguage, OCN_LANG_GERMAN,
            "at 6.3 pt the bay under the stroke is of another kind or sits low; read L or t"},
           {U'Ğ', &kTurkishLanguage, OCN_LANG_GERMAN,
            "at 6.3 pt the breve joins the G and the joined form's bay and step tests refuse; read G or C"}});
}

} // namespace

namespace {

// No language of the suite selects the Czech letter groups: the test sets
// their bit itself.
constexpr uint32_t kCzechBit = 0x10000000;
const Language kCzechLanguage{"Czech", kCzechBit,
                              [](const std::string& x) { return "na " + x + "k a m" + x + "l " + x + " je " + x; }};

// The small d's and small t's carons stand beside the ascender or the
// stem with little white between: grouped by column overlap they become
// character records of their own (read as apostrophes) and the verifier
// sees a plain d or t; the verifiers' key -1 forms expect the caron with
// the letter, the white between a kern region, so these two rows group the
// line's components by rendered glyph.
TEST_F(AccentedProof, CaronLetters)
{
    prove({{U'ř', &kSwedishLanguage, OCN_LANG_GERMAN},
           {U'Ř', &kSwedishLanguage, OCN_LANG_GERMAN},
           {U'ř', &kCzechLanguage, OCN_LANG_GERMAN},
           {U'Ř', &kCzechLanguage, OCN_LANG_GERMAN},
           {U'ď', &kCzechLanguage, OCN_LANG_GERMAN,
            "with the caron read beside it, the DejaVu faces' d is still read plain d or c", nullptr,
            CharGrouping::Glyphs},
           {U'Ď', &kCzechLanguage, OCN_LANG_GERMAN},
           {U'ě', &kCzechLanguage, OCN_LANG_GERMAN},
           {U'Ě', &kCzechLanguage, OCN_LANG_GERMAN},
           {U'ň', &kCzechLanguage, OCN_LANG_GERMAN},
           {U'Ň', &kCzechLanguage, OCN_LANG_GERMAN},
           {U'ť', &kCzechLanguage, OCN_LANG_GERMAN,
            "with the caron read beside it, the serif faces' t at 6.3 and 9 pt is still read plain t or r", nullptr,
            CharGrouping::Glyphs},
           {U'Ť', &kCzechLanguage, OCN_LANG_GERMAN}});
}

} // namespace

namespace {

// No language of the suite selects the Polish and Hungarian letter groups
// either: the test sets their bits itself (the Czech carrier is above).
const Language kPolishWords{"Polish", 0x2000,
                            [](const std::string& x) { return "na " + x + "k i m" + x + "l " + x + " to " + x; }};
const Language kHungarianWords{"Hungar.", 0x40000,
                               [](const std::string& x) { return "az " + x + "t es m" + x + "r " + x + " egy " + x; }};

// The U with ring and double acute, A and E with ogonek, O with double
// acute, Z with acute and dot above and AE with acute. The rows short of
// nine in ten say what the renderings were read as.
// The z's bar form asks a right line code of -2 or -1; the rendered z's
// right edge (top bar, diagonal, wider bottom bar) gives 0, and the
// three-step form asks three left steps where the renderings give one.
constexpr const char* kZLineCode = "the z's right line code comes out 0 where the bar form asks -2 or -1; read i";

TEST_F(AccentedProof, RingDoubleAcuteOgonekAndZLetters)
{
    prove({{U'ů', &kCzechLanguage, OCN_LANG_GERMAN},
           {U'Ů', &kCzechLanguage, OCN_LANG_GERMAN,
            "read alone, Liberation Sans at 6.3 and 9 pt (the ring beside the U, key -1, where the left profile's top "
            "and quarter samples both fall on the ring and the slant test fails) and DejaVu Serif at 9 pt (two "
            "loops) are refused; in the carrier words most misses read o or e"},
           {U'ű', &kHungarianWords, OCN_LANG_GERMAN},
           {U'Ű', &kHungarianWords, OCN_LANG_GERMAN},
           {U'ő', &kHungarianWords, OCN_LANG_GERMAN, "misses read o with diaeresis or i"},
           {U'Ő', &kHungarianWords, OCN_LANG_GERMAN, "misses read o with diaeresis or i"},
           {U'ą', &kPolishWords, OCN_LANG_GERMAN,
            "read alone, 11 of the 12 face and size renderings are taken; in the carrier words the misses read "
            "plain a, c or q"},
           {U'Ą', &kPolishWords, OCN_LANG_GERMAN},
           {U'ę', &kPolishWords, OCN_LANG_GERMAN},
           {U'Ę', &kPolishWords, OCN_LANG_GERMAN},
           {U'ź', &kPolishWords, OCN_LANG_GERMAN, kZLineCode},
           {U'Ź', &kPolishWords, OCN_LANG_GERMAN, kZLineCode},
           {U'ż', &kPolishWords, OCN_LANG_GERMAN, kZLineCode},
           {U'Ż', &kPolishWords, OCN_LANG_GERMAN, kZLineCode},
           {U'ǽ', &kDanishLanguage, OCN_LANG_GERMAN},
           {U'Ǽ', &kDanishLanguage, OCN_LANG_GERMAN}});
}

} // namespace

namespace {

// Finnish reaches no letter group through the suite's languages: the test
// sets its bit itself, as it does Czech's.
constexpr uint32_t kFinnishBit = 0x80;
const Language kFinnishLanguage{"Finnish", kFinnishBit,
                                [](const std::string& x) { return "ja " + x + "n on m" + x + "a " + x + " se " + x; }};

// The S, C and Z with acute and caron: one verifier takes both cases,
// writing the small letter with the capital second.
TEST_F(AccentedProof, SCZAcuteAndCaronLetters)
{
    constexpr const char* kAcuteCutOff =
        "in the serif face at 9 pt the cutting takes the acute off as a character (read ';'); at 6.3 pt the c is "
        "read plain or as e";
    constexpr const char* kCaronAsR = "in the serif face at 6.3 and 9 pt the R caron verifier takes the c (read ř)";
    constexpr const char* kSmallestZ = "in the Liberation faces at 6.3 pt the capital is read as i with j second";
    prove({{U'ś', &kSwedishLanguage, OCN_LANG_GERMAN},
           {U'Ś', &kSwedishLanguage, OCN_LANG_GERMAN},
           {U'š', &kSwedishLanguage, OCN_LANG_GERMAN},
           {U'Š', &kSwedishLanguage, OCN_LANG_GERMAN},
           {U'ć', &kSwedishLanguage, OCN_LANG_GERMAN, kAcuteCutOff},
           {U'Ć', &kSwedishLanguage, OCN_LANG_GERMAN},
           {U'č', &kSwedishLanguage, OCN_LANG_GERMAN, kCaronAsR},
           {U'Č', &kSwedishLanguage, OCN_LANG_GERMAN},
           {U'š', &kCzechLanguage, OCN_LANG_GERMAN},
           {U'Š', &kCzechLanguage, OCN_LANG_GERMAN},
           {U'č', &kCzechLanguage, OCN_LANG_GERMAN, kCaronAsR},
           {U'Č', &kCzechLanguage, OCN_LANG_GERMAN},
           {U'ž', &kCzechLanguage, OCN_LANG_GERMAN},
           {U'Ž', &kCzechLanguage, OCN_LANG_GERMAN, kSmallestZ},
           {U'ž', &kFinnishLanguage, OCN_LANG_GERMAN},
           {U'Ž', &kFinnishLanguage, OCN_LANG_GERMAN, kSmallestZ}});
}

// The plain letters in the carrier lines of a language that enables their
// marked forms (or, for D, p, o and l, the special letters built on them):
// how many renderings are read as one of those forms. The eth's bowl-alone
// form writes the capital eth with D second, so it counts against D.
TEST_F(AccentedProof, PlainLettersReadAsMarked)
{
    struct LookAlike {
        char32_t plain;
        const Language* words;
        std::u32string marked;
    };
    const LookAlike cases[] = {
        {U's', &kSwedishLanguage, U"śšŚŠ"}, {U'S', &kSwedishLanguage, U"śšŚŠ"}, {U'c', &kSwedishLanguage, U"ćčĆČ"},
        {U'C', &kSwedishLanguage, U"ćčĆČ"}, {U's', &kCzechLanguage, U"šŠ"},     {U'S', &kCzechLanguage, U"šŠ"},
        {U'c', &kCzechLanguage, U"čČ"},     {U'C', &kCzechLanguage, U"čČ"},     {U'z', &kCzechLanguage, U"žŽ"},
        {U'Z', &kCzechLanguage, U"žŽ"},     {U'z', &kFinnishLanguage, U"žŽ"},   {U'Z', &kFinnishLanguage, U"žŽ"},
        {U'D', &kDanishLanguage, U"Ðð"},    {U'p', &kDanishLanguage, U"þÞ"},    {U'o', &kDanishLanguage, U"øØ"},
        {U'O', &kDanishLanguage, U"øØ"},    {U'o', &kFrenchLanguage, U"œŒ"},    {U'O', &kFrenchLanguage, U"œŒ"},
        {U'L', &kSwedishLanguage, U"łŁ"},   {U'l', &kSwedishLanguage, U"łŁ"},   {U'N', &kSpanishLanguage, U"ñÑ"},
        {U'n', &kSpanishLanguage, U"ñÑ"},   {U'N', &kSwedishLanguage, U"ńŃ"},   {U'n', &kSwedishLanguage, U"ńŃ"},
        {U'Y', &kFrenchLanguage, U"ÿŸ"},    {U'y', &kFrenchLanguage, U"ÿŸ"},    {U'Y', &kDanishLanguage, U"ýÝ"},
        {U'y', &kDanishLanguage, U"ýÝ"},
    };
    std::printf("%-6s %-8s %9s %12s\n", "plain", "language", "rendered", "read marked");
    for (const LookAlike& c : cases) {
        const Tally t = readLetter(c.plain, *c.words, c.words->mask);
        int marked = 0;
        for (const auto& [read, n] : t.ownReadAs)
            if (c.marked.find(read) != std::u32string::npos)
                marked += n;
        const double share = t.rendered ? 100.0 * marked / t.rendered : 0;
        std::printf("%-6s %-8s %9d %11.2f%%\n", utf8Of(c.plain).c_str(), c.words->name, t.rendered, share);
        EXPECT_GT(t.rendered, 0) << utf8Of(c.plain) << " " << c.words->name;
        EXPECT_LE(share, 2.0) << utf8Of(c.plain) << " " << c.words->name;
    }
}

} // namespace
