// Rendered English lines to text by rules alone: the prose corpus in four
// faces held out of every recognition database, three sizes, 300 dpi, mild
// edge noise; characters made from the pixels, read through the recogniser
// and the line passes, spaced by the gaps.
#include "libs/glyphon/latin/post/tests/PostLines.h"

#include "libs/glyphon/latin/engine/layout/OcnLayout.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/post/Spelling.h"
#include "libs/glyphon/latin/post/WordPost.h"
#include "libs/glyphon/testkit/LatinLine.h"
#include "tools/testkit/Sandbox.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <numeric>
#include <random>
#include <sstream>

using namespace glyphon::testkit;

namespace {

class Milestone : public ocntest::EngineTest {};

std::vector<std::string> corpusLines()
{
    std::ifstream in(suite::test::fixture("libs/glyphon/latin/post/tests/data/prose.txt"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        if (!l.empty())
            lines.push_back(l);
    return lines;
}

std::u32string widen(const std::string& s)
{
    return std::u32string(s.begin(), s.end());
}

std::string narrow(char32_t c)
{
    if (c == U'\uFFFD')
        return "<?>";
    if (c < 128)
        return std::string(1, static_cast<char>(c));
    std::ostringstream o;
    o << "U+" << std::hex << static_cast<unsigned>(c);
    return o.str();
}

// An edit-distance alignment of read text against the truth, in order:
// pairs (truth index, read index) of matched or substituted characters, with
// -1 on the missing side of a deletion or an insertion.
std::vector<std::pair<long, long>> alignment(const std::u32string& t, const std::u32string& r)
{
    const size_t n = t.size(), m = r.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
    for (size_t i = 0; i <= n; ++i)
        d[i][0] = static_cast<int>(i);
    for (size_t j = 0; j <= m; ++j)
        d[0][j] = static_cast<int>(j);
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j)
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (t[i - 1] == r[j - 1] ? 0 : 1)});
    std::vector<std::pair<long, long>> out;
    for (size_t i = n, j = m; i > 0 || j > 0;) {
        if (i > 0 && j > 0 && d[i][j] == d[i - 1][j - 1] + (t[i - 1] == r[j - 1] ? 0 : 1)) {
            out.push_back({static_cast<long>(--i), static_cast<long>(--j)});
        } else if (i > 0 && d[i][j] == d[i - 1][j] + 1) {
            out.push_back({static_cast<long>(--i), -1});
        } else {
            out.push_back({-1, static_cast<long>(--j)});
        }
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// Scores of read text against the truth: characters by edit distance with
// spaces apart, word spaces by the alignment of the other characters.
struct Score {
    long chars = 0, errors = 0;
    long trueSpaces = 0, found = 0, inserted = 0, insertedTrue = 0;
    std::map<std::pair<std::string, std::string>, int> confusions;

    void add(const std::u32string& truth, const std::u32string& read)
    {
        std::u32string t, r;
        std::vector<bool> tSpace, rSpace;
        auto split = [](const std::u32string& s, std::u32string& out, std::vector<bool>& space) {
            bool before = false;
            for (char32_t c : s) {
                if (c == U' ') {
                    before = true;
                    continue;
                }
                out.push_back(c);
                space.push_back(before);
                before = false;
            }
        };
        split(truth, t, tSpace);
        split(read, r, rSpace);
        chars += static_cast<long>(t.size());
        for (bool s : tSpace)
            trueSpaces += s;
        for (bool s : rSpace)
            inserted += s;
        for (auto [i, j] : alignment(t, r)) {
            const std::string a = i < 0 ? "" : narrow(t[static_cast<size_t>(i)]);
            const std::string b = j < 0 ? "" : narrow(r[static_cast<size_t>(j)]);
            if (i < 0 || j < 0 || a != b) {
                ++errors;
                ++confusions[{a, b}];
            }
            if (i >= 0 && j >= 0 && tSpace[static_cast<size_t>(i)] && rSpace[static_cast<size_t>(j)]) {
                ++found;
                ++insertedTrue;
            }
        }
    }
    double charRate() const { return chars ? 1.0 - static_cast<double>(errors) / chars : 0; }
    double spacesFound() const { return trueSpaces ? static_cast<double>(found) / trueSpaces : 1; }
    double spacesTrue() const { return inserted ? static_cast<double>(insertedTrue) / inserted : 1; }
    void merge(const Score& o)
    {
        chars += o.chars;
        errors += o.errors;
        trueSpaces += o.trueSpaces;
        found += o.found;
        inserted += o.inserted;
        insertedTrue += o.insertedTrue;
        for (const auto& [k, v] : o.confusions)
            confusions[k] += v;
    }
};

// The milestone's renderings: the four faces held out of every database at
// 9, 10 and 12 pt, with mild edge noise.
std::vector<LineOptions> milestoneRenderings()
{
    std::vector<LineOptions> out;
    for (LatinFace face : {LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                           LatinFace::LiberationSerif})
        for (double size : {9.0, 10.0, 12.0}) {
            LineOptions o;
            o.face = face;
            o.pointSize = size;
            o.edgeNoise = 0.03;
            out.push_back(o);
        }
    return out;
}

// The name of a milestone face that is not installed, empty when all are.
std::string missingFace()
{
    for (const LineOptions& o : milestoneRenderings())
        if (latinFontPath(o.face, false, false).empty())
            return latinFaceName(o.face);
    return "";
}

std::vector<RenderedLine> render(const std::vector<std::string>& text, LineOptions o)
{
    std::vector<RenderedLine> out;
    for (size_t i = 0; i < text.size(); ++i) {
        o.seed = static_cast<unsigned>(1 + i);
        o.phase = static_cast<double>(i % 4) / 4.0;
        auto r = renderLatinLine(text[i], o);
        if (!r)
            return {};
        out.push_back(std::move(*r));
    }
    return out;
}

TEST_F(Milestone, TheProseCorpusReadsThroughTheRecogniserAlone)
{
    const auto text = corpusLines();
    ASSERT_GE(std::accumulate(text.begin(), text.end(), size_t{0}, [](size_t a, const std::string& s) { return a + s.size(); }),
              2000u);
    // the document-layout step spaces with the build's English lexicon open
    const std::string dictionary = suite::test::buildDir() + "/share/glyphon/";
    ASSERT_EQ(InitialSpellingChecker(dictionary.c_str(), OCN_LANG_ENGLISH), 1);
    TerminateSpellingChecker();
    Score all;
    std::ostringstream report;
    ASSERT_EQ(missingFace(), "") << ": scripts/deps.sh installs the face";
    for (const LineOptions& o : milestoneRenderings()) {
        const LatinFace face = o.face;
        const double size = o.pointSize;
        auto lines = render(text, o);
        ASSERT_EQ(lines.size(), text.size());
        const auto read = readBlock(lines, OCN_LANG_ENGLISH, nullptr, dictionary);
        ASSERT_EQ(read.size(), text.size());
        Score s;
        for (size_t i = 0; i < text.size(); ++i)
            s.add(widen(text[i]), read[i]);
        report << latinFaceName(face) << " " << size << " pt: characters " << 100.0 * s.charRate() << "% of "
               << s.chars << ", spaces found " << 100.0 * s.spacesFound() << "% of " << s.trueSpaces
               << ", inserted true " << 100.0 * s.spacesTrue() << "% of " << s.inserted << "\n";
        all.merge(s);
    }
    std::vector<std::pair<int, std::pair<std::string, std::string>>> top;
    for (const auto& [k, v] : all.confusions)
        top.push_back({v, k});
    std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    report << "all: characters " << 100.0 * all.charRate() << "%, spaces found " << 100.0 * all.spacesFound()
           << "%, inserted true " << 100.0 * all.spacesTrue() << "%\ncommonest errors (truth -> read):\n";
    for (size_t i = 0; i < top.size() && i < 20; ++i)
        report << "  '" << top[i].second.first << "' -> '" << top[i].second.second << "': " << top[i].first << "\n";
    std::cout << report.str();
    // Floors under what the rules read today (characters 97.3 %, spaces
    // found 99.1 %, inserted spaces true 98.8 %): the remaining errors are the
    // recogniser's (touching pairs cut apart or lost, 0 read o, sans I read
    // l), and the false spaces fall inside touching pairs the cutting leaves
    // 9 pixels apart.
    EXPECT_GE(all.charRate(), 0.965);
    EXPECT_GE(all.spacesFound(), 0.985);
    EXPECT_GE(all.spacesTrue(), 0.98);
}

// The accented road: each language's own prose (every letter it adds to
// English at least three times in each case) read under its mask, the four
// faces at 9, 10 and 12 pt with the same mild edge noise; characters, and
// the accented letters themselves, by the alignment against the truth.
std::u32string decodeUtf8(const std::string& s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t code = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < s.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(code);
        i += 1 + extra;
    }
    return out;
}

// The Latin-1 and Latin Extended-A letters (not the signs among them).
bool accentedLetter(char32_t c) { return c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7; }

struct RoadLanguage {
    const char* name;
    const char* file;
    uint32_t mask;
    double charFloor, letterFloor; // percent held
};
void PrintTo(const RoadLanguage& l, std::ostream* os) { *os << l.name; }

class AccentedRoad : public Milestone, public ::testing::WithParamInterface<RoadLanguage> {};

TEST_P(AccentedRoad, TheLanguagesProseReadsUnderItsMask)
{
    const RoadLanguage& language = GetParam();
    std::ifstream in(suite::test::fixture(std::string("libs/glyphon/latin/post/tests/data/accented/") + language.file));
    std::vector<std::string> text;
    for (std::string l; std::getline(in, l);)
        if (!l.empty())
            text.push_back(l);
    ASSERT_FALSE(text.empty()) << language.file;
    long letters = 0, lettersRight = 0, chars = 0, errors = 0;
    std::map<std::pair<std::string, std::string>, int> confusions;
    std::ostringstream report;
    ASSERT_EQ(missingFace(), "") << ": scripts/deps.sh installs the face";
    for (const LineOptions& o : milestoneRenderings()) {
        const LatinFace face = o.face;
        const double size = o.pointSize;
        auto lines = render(text, o);
        ASSERT_EQ(lines.size(), text.size());
        const auto read = readBlock(lines, language.mask);
        ASSERT_EQ(read.size(), text.size());
        Score s;
        long l = 0, lr = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const std::u32string truth = decodeUtf8(text[i]);
            s.add(truth, read[i]);
            std::u32string tt, rr;
            for (char32_t c : truth)
                if (c != U' ')
                    tt.push_back(c);
            for (char32_t c : read[i])
                if (c != U' ')
                    rr.push_back(c);
            for (auto [a, b] : alignment(tt, rr)) {
                if (a < 0 || !accentedLetter(tt[static_cast<size_t>(a)]))
                    continue;
                ++l;
                const char32_t got = b < 0 ? 0 : rr[static_cast<size_t>(b)];
                if (got == tt[static_cast<size_t>(a)])
                    ++lr;
                else
                    ++confusions[{utf8Of(tt[static_cast<size_t>(a)]), got ? utf8Of(got) : std::string("(lost)")}];
            }
        }
        report << language.name << " " << latinFaceName(face) << " " << size << " pt: characters "
               << 100.0 * s.charRate() << "% of " << s.chars << ", accented letters "
               << (l ? 100.0 * lr / l : 0.0) << "% of " << l << "\n";
        chars += s.chars;
        errors += s.errors;
        letters += l;
        lettersRight += lr;
    }
    std::vector<std::pair<int, std::pair<std::string, std::string>>> top;
    for (const auto& [k, v] : confusions)
        top.push_back({v, k});
    std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const double charRate = chars ? 100.0 * (1.0 - static_cast<double>(errors) / chars) : 0;
    const double letterRate = letters ? 100.0 * lettersRight / letters : 0;
    report << language.name << " all: characters " << charRate << "% of " << chars << ", accented letters "
           << letterRate << "% of " << letters << "\ncommonest confusions of accented letters (truth -> read):\n";
    for (size_t i = 0; i < top.size() && i < 12; ++i)
        report << "  " << top[i].second.first << " -> " << top[i].second.second << ": " << top[i].first << "\n";
    std::cout << report.str();
    EXPECT_GE(charRate, language.charFloor) << language.name;
    EXPECT_GE(letterRate, language.letterFloor) << language.name;
}

// The English corpus under each language with accented letters reads as
// under English alone: the accented verifiers, asked first for those
// languages, seldom take a plain letter. Read without a lexicon, so that
// only the recogniser differs; the four faces at 9, 10 and 12 pt.
TEST_F(Milestone, EnglishReadsAlikeUnderTheAccentedLanguages)
{
    const auto text = corpusLines();
    const struct {
        const char* name;
        uint32_t mask;
    } languages[] = {{"English", OCN_LANG_ENGLISH},   {"German", OCN_LANG_GERMAN},   {"French", OCN_LANG_FRENCH},
                     {"Spanish", OCN_LANG_SPANISH},   {"Italian", OCN_LANG_ITALIAN}, {"Swedish", OCN_LANG_SWEDISH},
                     {"Dutch", OCN_LANG_DUTCH},       {"Danish", OCN_LANG_DANISH},   {"Portuguese", OCN_LANG_PORTUGUESE}};
    std::vector<std::vector<RenderedLine>> pages;
    ASSERT_EQ(missingFace(), "") << ": scripts/deps.sh installs the face";
    for (const LineOptions& o : milestoneRenderings()) {
        pages.push_back(render(text, o));
        ASSERT_EQ(pages.back().size(), text.size());
    }
    double english = 0;
    for (const auto& language : languages) {
        Score s;
        for (auto& lines : pages) {
            const auto read = readBlock(lines, language.mask);
            ASSERT_EQ(read.size(), text.size());
            for (size_t i = 0; i < text.size(); ++i)
                s.add(widen(text[i]), read[i]);
        }
        const double rate = 100.0 * s.charRate();
        if (language.mask == OCN_LANG_ENGLISH)
            english = rate;
        std::cout << language.name << " mask " << language.mask << ": characters " << rate << "% of " << s.chars
                  << " (" << rate - english << " points against English)\n";
        EXPECT_GE(rate, english - 0.5) << language.name;
    }
}

// Floors just under what the recogniser reads today; the goals are 95 % of
// the characters and 90 % of the accented letters (German and Swedish reach
// both; Dutch and French reach neither, the others the characters only).
INSTANTIATE_TEST_SUITE_P(Languages, AccentedRoad,
                         ::testing::Values(RoadLanguage{"Danish", "danish.txt", OCN_LANG_DANISH, 95.5, 86.5},
                                           RoadLanguage{"Dutch", "dutch.txt", OCN_LANG_DUTCH, 93.5, 51},
                                           RoadLanguage{"French", "french.txt", OCN_LANG_FRENCH, 93.5, 81.5},
                                           RoadLanguage{"German", "german.txt", OCN_LANG_GERMAN, 95.5, 96},
                                           RoadLanguage{"Italian", "italian.txt", OCN_LANG_ITALIAN, 95, 79.5},
                                           RoadLanguage{"Portuguese", "portuguese.txt", OCN_LANG_PORTUGUESE, 95, 83},
                                           RoadLanguage{"Spanish", "spanish.txt", OCN_LANG_SPANISH, 95.5, 89.5},
                                           RoadLanguage{"Swedish", "swedish.txt", OCN_LANG_SWEDISH, 96, 95}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST_F(Milestone, CaseOfLettersAlikeInBothCasesComesFromHeightAndPosition)
{
    const std::vector<std::string> text = {"Cover Story: Swiss Owners", "pop Pop"};
    int letters = 0;
    for (LatinFace face : {LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                           LatinFace::LiberationSerif}) {
        ASSERT_FALSE(latinFontPath(face, false, false).empty()) << latinFaceName(face) << ": scripts/deps.sh installs the face";
        for (double size : {10.0, 12.0}) {
            LineOptions o;
            o.face = face;
            o.pointSize = size;
            auto lines = render(text, o);
            ASSERT_EQ(lines.size(), 2u);
            const auto read = readBlock(lines);
            ASSERT_EQ(read.size(), 2u);
            // every C, S, W, O, V, p and P of the truth, in either case,
            // read in the right one (where the recogniser read the letter)
            for (size_t l = 0; l < 2; ++l) {
                const std::u32string truth = widen(text[l]);
                std::string got;
                for (char32_t c : read[l])
                    got += narrow(c);
                for (auto [i, j] : alignment(truth, read[l])) {
                    if (i < 0 || j < 0)
                        continue;
                    const char32_t c = truth[static_cast<size_t>(i)], r = read[l][static_cast<size_t>(j)];
                    const bool alike = std::u32string(U"CSWOVcswovpP").find(c) != std::u32string::npos;
                    if (alike && (r | 32) == (c | 32)) {
                        ++letters;
                        EXPECT_EQ(narrow(r), narrow(c)) << latinFaceName(face) << " " << size << ": " << got;
                    }
                }
            }
        }
    }
    std::cout << letters << " letters alike in both cases read\n";
    EXPECT_GE(letters, 8 * 14);
}

TEST_F(Milestone, AFixedPitchLineIsSpacedByItsPitch)
{
    const std::string text = "Read 12 lines, then wait: the next 40 come at 9.";
    LineOptions o;
    o.face = LatinFace::DejaVuSans;
    o.mono = true;
    o.pointSize = 10;
    ASSERT_FALSE(latinFontPath(o.face, false, true).empty()) << "DejaVu Sans Mono: scripts/deps.sh installs the face";
    auto lines = render({text}, o);
    ASSERT_EQ(lines.size(), 1u);
    // the analysis of the boxes alone finds the pitch
    OCN_LINE* boxes = buildLineRecord(lines[0]);
    ASSERT_NE(boxes, nullptr);
    obtain_line_info(boxes);
    uint16_t n = 0, t = 0;
    int16_t start[32] = {}, space[32] = {}, pitch = 0;
    float scale = 0;
    SPC_analysis(boxes, &n, start, space, &t, &pitch, 300, &scale);
    EXPECT_GT(pitch, 0);
    EXPECT_EQ(n, 1);
    ocn_line_free(boxes);
    // and the read text has every space and no other
    const auto read = readBlock(lines);
    ASSERT_EQ(read.size(), 1u);
    Score s;
    s.add(widen(text), read[0]);
    EXPECT_EQ(s.found, s.trueSpaces);
    EXPECT_EQ(s.inserted, s.trueSpaces);
}

} // namespace

namespace {

std::vector<std::u32string> wordsOf(const std::u32string& s)
{
    std::vector<std::u32string> out;
    std::u32string w;
    for (char32_t c : s) {
        if (c == U' ') {
            if (!w.empty())
                out.push_back(w);
            w.clear();
        } else {
            w.push_back(c);
        }
    }
    if (!w.empty())
        out.push_back(w);
    return out;
}

TEST_F(Milestone, WordPostProcessingOnTheReadCorpus)
{
    const auto text = corpusLines();
    const std::string dictionary = suite::test::buildDir() + "/share/glyphon/";
    long words = 0, rightBefore = 0, rightAfter = 0, mended = 0, broken = 0;
    for (LatinFace face : {LatinFace::DejaVuSerif, LatinFace::LiberationSerif}) {
        ASSERT_FALSE(latinFontPath(face, false, false).empty()) << latinFaceName(face) << ": scripts/deps.sh installs the face";
        LineOptions o;
        o.face = face;
        o.pointSize = 9;
        o.edgeNoise = 0.03;
        auto lines = render(text, o);
        const auto before = readBlock(lines, OCN_LANG_ENGLISH, nullptr, dictionary);
        const auto after = readBlock(lines, OCN_LANG_ENGLISH, nullptr, dictionary, true);
        for (size_t i = 0; i < text.size(); ++i) {
            const auto truth = wordsOf(widen(text[i])), a = wordsOf(before[i]), b = wordsOf(after[i]);
            if (truth.size() != a.size() || truth.size() != b.size())
                continue; // a word split or joined: not compared word by word
            for (size_t k = 0; k < truth.size(); ++k) {
                ++words;
                rightBefore += a[k] == truth[k];
                rightAfter += b[k] == truth[k];
                mended += a[k] != truth[k] && b[k] == truth[k];
                broken += a[k] == truth[k] && b[k] != truth[k];
                if (getenv("SHOWWORDS") && a[k] != b[k])
                    std::cout << std::string(truth[k].begin(), truth[k].end()) << ": "
                              << std::string(a[k].begin(), a[k].end()) << " -> " << std::string(b[k].begin(), b[k].end())
                              << "\n";
            }
        }
    }
    std::cout << words << " words compared: right " << 100.0 * rightBefore / words << "% before, "
              << 100.0 * rightAfter / words << "% after word post-processing; mended " << mended << ", broken "
              << broken << "\n";
    // today: 79.6 % -> 81.8 % of 1,000 words, 22 mended, none broken
    EXPECT_GE(rightAfter, rightBefore + words / 100);
    EXPECT_GE(mended, 3 * broken);
}

} // namespace

namespace {

// Damages 3 % of the letters of the lines (fixed seed): a 1-2 pixel cut
// across the letter's middle, or (with `bridges`) as often a 1 pixel bridge
// to the next glyph at half the x-height.
int damage(std::vector<RenderedLine>& lines, unsigned seed, bool bridges = true)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    int damaged = 0;
    for (RenderedLine& l : lines)
        for (size_t i = 0; i < l.glyphs.size(); ++i) {
            const LineGlyph& g = l.glyphs[i];
            const bool isLetter = (g.code | 32) >= 'a' && (g.code | 32) <= 'z';
            if (!isLetter || chance(rng) >= 0.03)
                continue;
            ++damaged;
            if (rng() % 2 == 0 || !bridges || i + 1 >= l.glyphs.size()) {
                const int mid = (g.top + g.bottom) / 2, rows = 1 + static_cast<int>(rng() % 2);
                for (int y = mid; y < mid + rows; ++y)
                    for (int x = g.left; x <= g.right; ++x)
                        l.page.set(x, y, false);
            } else {
                const LineGlyph& n = l.glyphs[i + 1];
                const int y = l.baselineRow - std::max(1, l.xHeight / 2);
                for (int x = g.right; x <= n.left; ++x)
                    l.page.set(x, y, true);
            }
        }
    return damaged;
}

TEST_F(Milestone, WordPostProcessingMendsDamagedLetters)
{
    const auto text = corpusLines();
    const std::string dictionary = suite::test::buildDir() + "/share/glyphon/";
    long words = 0, rightBefore = 0, rightAfter = 0, mended = 0, broken = 0;
    int damaged = 0;
    for (LatinFace face : {LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                           LatinFace::LiberationSerif}) {
        ASSERT_FALSE(latinFontPath(face, false, false).empty()) << latinFaceName(face) << ": scripts/deps.sh installs the face";
        LineOptions o;
        o.face = face;
        o.pointSize = 10;
        auto lines = render(text, o);
        damaged += damage(lines, 17);
        const auto before = readBlock(lines, OCN_LANG_ENGLISH, nullptr, dictionary);
        const auto after = readBlock(lines, OCN_LANG_ENGLISH, nullptr, dictionary, true);
        for (size_t i = 0; i < text.size(); ++i) {
            const auto truth = wordsOf(widen(text[i])), a = wordsOf(before[i]), b = wordsOf(after[i]);
            if (truth.size() != a.size() || truth.size() != b.size())
                continue;
            for (size_t k = 0; k < truth.size(); ++k) {
                ++words;
                rightBefore += a[k] == truth[k];
                rightAfter += b[k] == truth[k];
                mended += a[k] != truth[k] && b[k] == truth[k];
                broken += a[k] == truth[k] && b[k] != truth[k];
            }
        }
    }
    std::cout << damaged << " letters damaged; " << words << " words compared: right " << 100.0 * rightBefore / words
              << "% without, " << 100.0 * rightAfter / words << "% with word post-processing; mended " << mended
              << ", broken " << broken << "\n";
    // today: 93.8 % -> 94.8 % of 1,485 words, 15 mended, none broken
    EXPECT_GT(rightAfter, rightBefore);
    EXPECT_GE(mended, 3 * broken);
}

} // namespace

namespace {

// Per character of the truth (spaces apart), the character the read text
// gives for it in the edit-distance alignment (0 where it is lost).
std::u32string readAt(const std::u32string& truth, const std::u32string& read)
{
    std::u32string t, r;
    for (char32_t c : truth)
        if (c != U' ')
            t.push_back(c);
    for (char32_t c : read)
        if (c != U' ')
            r.push_back(c);
    std::u32string out(t.size(), 0);
    for (auto [i, j] : alignment(t, r))
        if (i >= 0 && j >= 0)
            out[static_cast<size_t>(i)] = r[static_cast<size_t>(j)];
    return out;
}

// The earlier classifier on the milestone corpus: on its own (the new table
// answering nothing), behind the new one as the engine asks them, and, with
// 3 % of the letters cut by a 1-2 pixel white gap through their strokes, with
// and without it behind the new one. Characters a classifier adds are
// counted against those it loses, character by character.
TEST_F(Milestone, TheEarlierClassifierAloneAndBehindTheNew)
{
    const auto text = corpusLines();
    const std::string dictionary = suite::test::buildDir() + "/share/glyphon/";
    ASSERT_EQ(missingFace(), "") << ": scripts/deps.sh installs the face";
    std::vector<std::vector<RenderedLine>> clean, cut;
    int damaged = 0;
    for (const LineOptions& o : milestoneRenderings()) {
        clean.push_back(render(text, o));
        ASSERT_EQ(clean.back().size(), text.size());
        cut.push_back(clean.back());
        damaged += damage(cut.back(), 29, false);
    }
    enum Table { Both, EarlierAlone, NewAlone };
    struct Reading {
        Score all;
        std::vector<Score> perRendering;
        std::vector<std::u32string> truth, at; // per line of every rendering, spaces apart
    };
    auto readAll = [&](std::vector<std::vector<RenderedLine>>& pages, Table table) {
        Reading out;
        for (auto& lines : pages) {
            std::vector<std::u32string> read;
            if (table == EarlierAlone) {
                fre::NewLatinTableOff off;
                read = readBlock(lines, OCN_LANG_ENGLISH, nullptr, dictionary);
            } else if (table == NewAlone) {
                fre::EarlierLatinTableOff off;
                read = readBlock(lines, OCN_LANG_ENGLISH, nullptr, dictionary);
            } else {
                read = readBlock(lines, OCN_LANG_ENGLISH, nullptr, dictionary);
            }
            Score s;
            for (size_t i = 0; i < text.size() && i < read.size(); ++i) {
                s.add(widen(text[i]), read[i]);
                std::u32string t = widen(text[i]);
                std::erase(t, U' ');
                out.truth.push_back(t);
                out.at.push_back(readAt(widen(text[i]), read[i]));
            }
            out.perRendering.push_back(s);
            out.all.merge(s);
        }
        return out;
    };
    const Reading earlier = readAll(clean, EarlierAlone), both = readAll(clean, Both),
                  newAlone = readAll(clean, NewAlone), cutBoth = readAll(cut, Both),
                  cutNewAlone = readAll(cut, NewAlone);
    // what the earlier classifier behind the new one changes: characters the
    // new table alone misses that both read right, and the reverse
    auto gainsAndLosses = [](const Reading& with, const Reading& without, const char* what) {
        long gained = 0, lost = 0;
        std::map<std::string, int> losses;
        for (size_t l = 0; l < with.truth.size() && l < without.truth.size(); ++l)
            for (size_t k = 0; k < with.truth[l].size(); ++k) {
                const char32_t t = with.truth[l][k], a = with.at[l][k], b = without.at[l][k];
                gained += a == t && b != t;
                if (a != t && b == t) {
                    ++lost;
                    ++losses["'" + narrow(t) + "' read '" + (a ? narrow(a) : std::string("(lost)")) + "'"];
                }
            }
        std::vector<std::pair<int, std::string>> top;
        for (const auto& [k, v] : losses)
            top.push_back({v, k});
        std::sort(top.begin(), top.end(), std::greater<>());
        std::printf("%s: the earlier classifier behind the new one makes %ld characters right and %ld wrong; "
                    "commonest wrong:", what, gained, lost);
        for (size_t i = 0; i < top.size() && i < 8; ++i)
            std::printf(" %s %d;", top[i].second.c_str(), top[i].first);
        std::printf("\n");
        return std::pair{gained, lost};
    };
    const auto rendering = milestoneRenderings();
    std::printf("characters right: earlier alone / both / new alone / cut, both / cut, new alone\n");
    for (size_t k = 0; k < rendering.size(); ++k)
        std::printf("  %-16s %4.1f pt: %6.2f%% %6.2f%% %6.2f%% %6.2f%% %6.2f%%\n", latinFaceName(rendering[k].face),
                    rendering[k].pointSize, 100.0 * earlier.perRendering[k].charRate(),
                    100.0 * both.perRendering[k].charRate(), 100.0 * newAlone.perRendering[k].charRate(),
                    100.0 * cutBoth.perRendering[k].charRate(), 100.0 * cutNewAlone.perRendering[k].charRate());
    std::printf("  all (%ld characters): %6.2f%% %6.2f%% %6.2f%% %6.2f%% %6.2f%%\n", earlier.all.chars,
                100.0 * earlier.all.charRate(), 100.0 * both.all.charRate(), 100.0 * newAlone.all.charRate(),
                100.0 * cutBoth.all.charRate(), 100.0 * cutNewAlone.all.charRate());
    gainsAndLosses(both, newAlone, "clean");
    std::printf("%d letters cut; ", damaged);
    gainsAndLosses(cutBoth, cutNewAlone, "cut");
    ASSERT_GT(damaged, 0);
    std::vector<std::pair<int, std::pair<std::string, std::string>>> top;
    for (const auto& [k, v] : earlier.all.confusions)
        top.push_back({v, k});
    std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("commonest errors of the earlier classifier alone (truth -> read):\n");
    for (size_t i = 0; i < top.size() && i < 20; ++i)
        std::printf("  '%s' -> '%s': %d\n", top[i].second.first.c_str(), top[i].second.second.c_str(), top[i].first);
    // On its own the earlier classifier reads 93.1 % (goal 90 %). Behind the
    // new one it changes only what the new table refuses in the normal pass:
    // today it reads about as many of those right as it reads wrong where
    // the cut pass would have read them (both 97.43 %, the new table alone
    // 97.44 %), and with cut letters its key-0 door reads the two halves of
    // a cut r or f as a colon by their sizes (both 95.03 %, the new table
    // alone 95.25 %).
    // Held: the goal alone, and floors under today's figures for the rest.
    EXPECT_GE(earlier.all.charRate(), 0.90);
    EXPECT_GE(both.all.charRate(), newAlone.all.charRate() - 0.001);
    EXPECT_GE(cutBoth.all.charRate(), cutNewAlone.all.charRate() - 0.005);
}

} // namespace
