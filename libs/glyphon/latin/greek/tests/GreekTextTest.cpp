// Greek text read from rendered lines: a prose corpus in four faces, three
// sizes, 300 dpi, mild edge noise, read through the engine's per-line order
// and the line and block passes with the Greek mask.
#include "libs/glyphon/latin/fre/tests/FreFixture.h"
#include "libs/glyphon/testkit/LatinLine.h"
#include "tools/testkit/Sandbox.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace glyphon::testkit;

namespace {

using GreekText = fretest::RecogTest;

// Takes the length of each sequence from its lead byte alone, so the input must be well-formed
// UTF-8. For α, bytes CE B1: CE is below E0, so n is 2, the lead keeps 0x0E, and (0x0E << 6) |
// 0x31 gives 0x3B1.
std::u32string decode(const std::string& s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t v = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        // The bound on i + k keeps a sequence cut short by the end of the string from being read
        // past it.
        for (int k = 1; k < n && i + k < s.size(); ++k)
            v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(v);
        i += static_cast<size_t>(n);
    }
    return out;
}

// Drops U+0020 only. Both sides of a comparison pass through here, so a word split or joined in
// reading costs nothing in the score.
std::u32string noSpaces(const std::u32string& s)
{
    std::u32string out;
    for (char32_t c : s)
        if (c != U' ')
            out.push_back(c);
    return out;
}

// Characters right after an edit-distance alignment, spaces apart; the
// confusions counted by (truth, read).
struct Tally {
    // Totals grow over calls of add(), so one Tally can hold a whole corpus.
    long chars = 0, errors = 0, lookAlikes = 0;
    std::map<std::pair<char32_t, char32_t>, int> confusions;
    void add(const std::u32string& truth, const std::u32string& read)
    {
        const std::u32string t = noSpaces(truth), r = noSpaces(read);
        const size_t n = t.size(), m = r.size();
        // d[i][j] is the least number of edits between the first i characters of the truth and the
        // first j read; the borders are pure losses and pure additions.
        std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
        for (size_t i = 0; i <= n; ++i)
            d[i][0] = static_cast<int>(i);
        for (size_t j = 0; j <= m; ++j)
            d[0][j] = static_cast<int>(j);
        for (size_t i = 1; i <= n; ++i)
            for (size_t j = 1; j <= m; ++j)
                d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (t[i - 1] == r[j - 1] ? 0 : 1)});
        chars += static_cast<long>(n);
        errors += d[n][m];
        // Walks one cheapest path back from the corner, trying the diagonal first, so a tie counts
        // as a substitution. At j = 0 the second branch holds and at i = 0 only the last is left,
        // so no index falls below zero. A 0 in the pair marks a character lost or added.
        for (size_t i = n, j = m; i > 0 || j > 0;) {
            if (i > 0 && j > 0 && d[i][j] == d[i - 1][j - 1] + (t[i - 1] == r[j - 1] ? 0 : 1)) {
                if (t[i - 1] != r[j - 1])
                    ++confusions[{t[i - 1], r[j - 1]}];
                --i, --j;
            } else if (i > 0 && d[i][j] == d[i - 1][j] + 1) {
                ++confusions[{t[i - 1], 0}];
                --i;
            } else {
                ++confusions[{0, r[j - 1]}];
                --j;
            }
        }
        // Counted over the read text whether or not the truth has the same character there.
        for (char32_t c : r)
            lookAlikes += c == U'E' || c == U'l' || c == U'1' || c == U'0';
    }
    // Additions count as errors too, so the rate can fall below zero: 2 true characters with 5
    // errors give -1.5. An empty tally gives 0.
    double rate() const { return chars ? 1.0 - static_cast<double>(errors) / chars : 0; }
};

} // namespace

TEST_F(GreekText, TheProseCorpusReadsWithTheGreekMask)
{
    std::ifstream in(suite::test::fixture("libs/glyphon/latin/greek/tests/data/greek-prose.txt"));
    std::vector<std::string> text;
    for (std::string l; std::getline(in, l);)
        if (!l.empty())
            text.push_back(l);
    size_t total = 0;
    for (const auto& l : text)
        total += decode(l).size();
    // A corpus file that can't be opened yields no lines and a total of 0, and stops here instead
    // of passing on nothing. The total counts spaces.
    ASSERT_GE(total, 2000u);
    Tally dejaVu, all;
    for (LatinFace face : {LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                           LatinFace::LiberationSerif})
        for (double size : {9.0, 10.0, 12.0}) {
            std::vector<RenderedLine> lines;
            for (size_t i = 0; i < text.size(); ++i) {
                LineOptions o;
                o.face = face;
                o.pointSize = size;
                o.edgeNoise = 0.03;
                // Seed and phase hang on the line's index alone, so a line gets the same pair in
                // each face and size: line index 5 has seed 6 and phase 0.25.
                o.seed = static_cast<unsigned>(1 + i);
                o.phase = static_cast<double>(i % 4) / 4.0;
                auto r = renderLatinLine(text[i], o);
                ASSERT_TRUE(r);
                lines.push_back(std::move(*r));
            }
            const auto read = readBlock(lines, OCN_LANG_GREEK);
            // Must hold before read[i] is paired with text[i] below.
            ASSERT_EQ(read.size(), text.size());
            Tally t;
            for (size_t i = 0; i < text.size(); ++i)
                t.add(decode(text[i]), read[i]);
            std::printf("%-16s %4.0f pt: characters %.1f%% of %ld, Latin look-alike codes %ld\n", latinFaceName(face), size,
                        100.0 * t.rate(), t.chars, t.lookAlikes);
            for (const auto& [k, v] : t.confusions)
                all.confusions[k] += v;
            // Sums counts, not percentages, so the final rates weigh each run by its characters.
            all.chars += t.chars, all.errors += t.errors, all.lookAlikes += t.lookAlikes;
            if (face == LatinFace::DejaVuSans || face == LatinFace::DejaVuSerif) {
                dejaVu.chars += t.chars, dejaVu.errors += t.errors;
            }
        }
    std::vector<std::pair<int, std::pair<char32_t, char32_t>>> top;
    // The count goes first in the pair so that the reverse sort puts the commonest confusion on
    // top.
    for (const auto& [k, v] : all.confusions)
        top.push_back({v, k});
    std::sort(top.rbegin(), top.rend());
    std::printf("DejaVu faces: %.1f%%; all faces: %.1f%%; Latin look-alike codes %ld\n", 100.0 * dejaVu.rate(),
                100.0 * all.rate(), all.lookAlikes);
    std::printf("commonest confusions (truth -> read, 0 none):");
    for (size_t i = 0; i < top.size() && i < 20; ++i)
        std::printf(" U+%04X->U+%04X:%d", static_cast<unsigned>(top[i].second.first),
                    static_cast<unsigned>(top[i].second.second), top[i].first);
    std::printf("\n");
    // The rates are only printed; this holds just that the DejaVu runs were scored.
    EXPECT_GT(dejaVu.chars, 0);
}
