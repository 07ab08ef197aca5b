// English pages read whole through the engine as a program calls it:
// the held-out prose corpus composed at 300 dpi on A4 (one and two columns;
// 10 and 12 pt; DejaVu Serif, Liberation Sans, Liberation Serif, faces no
// recognition database is built from), 1-bit with mild edge noise and a 1°
// tilt, written as a BMP and given to glyphonMain with English set
// (recognise, save as text, finish). Prints for every face, size and layout
// the character error rate (edit distance, every run of white space one
// blank) of the reading and of the saved text, whether the lines came back
// in reading order with the columns apart, and the seconds per page; the
// same pages photocopy-degraded; upright; the clean pages again with the prefix
// pointed at a copy of the shared data without PENG and the lexicons; and a
// ruled 3 x 4 table page: its table blocks, each cell's rectangle against
// the rules and its text against the cell's.
//
//   glyphon_latin_milestone_bench [prefix] [corpus file]
//     (defaults: the build folder, the Latin proofs' prose corpus)
//   GLYPHON_MILESTONE_ONLY=clean,photocopy,rules,upright,table  runs only those
//   GLYPHON_MILESTONE_TILT=<degrees>  tilts the tilted pages otherwise than 1°
//   GLYPHON_MILESTONE_NOISE=<fraction>  edge noise otherwise than 0.03
//   GLYPHON_MILESTONE_KEEP=<folder>  keeps every page's image, reading, truth
//     and its saved documents in every export format there
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/common/PageReading.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/testkit/PageComposer.h"
#include "libs/glyphon/testkit/TextPage.h"

namespace {

namespace fs = std::filesystem;
using namespace glyphon::testkit;
using namespace bench;
using Clock = std::chrono::steady_clock;

// The program-facing language number of English (1 is Danish, 3 English).
constexpr int16_t kEnglish = 3;

struct Composed {
    BitPage page;
    std::u32string truth;              // lines in reading order, words and lines apart by one blank
    std::vector<std::u32string> lines; // truth lines in reading order, no blanks
};

// The text of the glyphs placed, by line, one blank between words; appended
// to the page's truth.
void collectTruth(const TextPage& tp, Composed& out)
{
    std::vector<std::u32string> spaced(static_cast<size_t>(std::max(tp.lines, 1)));
    std::vector<int> lastWord(spaced.size(), -1);
    for (const GlyphBox& g : tp.glyphs) {
        if (g.line < 0 || g.line >= static_cast<int>(spaced.size()))
            continue;
        const auto l = static_cast<size_t>(g.line);
        if (lastWord[l] >= 0 && g.word != lastWord[l])
            spaced[l] += U' ';
        lastWord[l] = g.word;
        spaced[l] += g.code;
    }
    for (const std::u32string& l : spaced) {
        if (l.empty())
            continue;
        if (!out.truth.empty())
            out.truth += U' ';
        out.truth += l;
        out.lines.push_back(withoutBlanks(l));
    }
}

// The tilt of the tilted pages: 1°, or GLYPHON_MILESTONE_TILT degrees for a trial.
double tiltDegrees()
{
    const char* t = std::getenv("GLYPHON_MILESTONE_TILT");
    return t ? std::atof(t) : 1.0;
}

// The scan's edge noise: the line proofs' mild 0.03, or GLYPHON_MILESTONE_NOISE for a trial.
double edgeNoise()
{
    const char* n = std::getenv("GLYPHON_MILESTONE_NOISE");
    return n ? std::atof(n) : 0.03;
}

// Whether a condition runs: all of them, or those GLYPHON_MILESTONE_ONLY
// names (a comma list of clean, photocopy, rules, upright, table).
bool wanted(const std::string& condition)
{
    const char* only = std::getenv("GLYPHON_MILESTONE_ONLY");
    return !only || ("," + std::string(only) + ",").find("," + condition + ",") != std::string::npos;
}

// A character for the confusion table: blanks and missing sides named.
std::string shown(char32_t c)
{
    if (c == 0)
        return "(none)";
    if (c == U' ')
        return "(blank)";
    return encodeUtf8(std::u32string(1, c));
}

// The corpus on an A4 page: one column, or two columns holding its halves
// (split at the blank nearest the middle), tilted 1° (upright to compare);
// then the scan's mild edge noise or a photocopy's degradation.
Composed compose(const std::u32string& corpus, Font font, double points, int columns, bool photocopy, bool tilted,
                 unsigned seed)
{
    const int width = 2480, height = 3508, margin = 150, gutter = 90;
    Composed out;
    out.page = BitPage(width, height);
    std::vector<std::u32string> parts{corpus};
    if (columns == 2) {
        size_t cut = corpus.find(U' ', corpus.size() / 2);
        if (cut == std::u32string::npos)
            cut = corpus.size();
        parts = {corpus.substr(0, cut), cut < corpus.size() ? corpus.substr(cut + 1) : std::u32string()};
    }
    const int colWidth = (width - 2 * margin - (columns - 1) * gutter) / columns;
    for (int c = 0; c < columns; ++c) {
        TextOptions o;
        o.font = font;
        o.pointSize = points;
        o.width = colWidth;
        o.height = height - 2 * margin;
        o.margin = 0;
        const auto tp = renderText(encodeUtf8(parts[static_cast<size_t>(c)]), o);
        if (!tp)
            return {};
        const int x0 = margin + c * (colWidth + gutter);
        for (int y = 0; y < tp->page.height; ++y)
            for (int x = 0; x < tp->page.width; ++x)
                if (tp->page.get(x, y))
                    out.page.set(x0 + x, margin + y);
        collectTruth(*tp, out);
    }
    if (tilted)
        out.page = rotatePage(out.page, tiltDegrees());
    if (photocopy)
        photocopyDegrade(out.page, seed);
    else
        addEdgeNoise(out.page, edgeNoise(), seed);
    return out;
}

struct Reading {
    int recognised = -1;
    std::u32string tree;  // lines of the result tree, one per line
    std::u32string saved; // the saved text
    double seconds = 0;
};

// The formats a kept page is also saved in (GLYPHON_MILESTONE_KEEP): every
// writer of the export library, so that their files can be compared.
constexpr std::pair<int16_t, const char*> kKeptFormats[] = {
    {2, ".saved.txt"}, {3, ".rtf"}, {7, ".rtfd"}, {6, ".xls"}, {4, ".html"}};

// Recognise, read the result tree, save as text (and, with a stem to keep,
// in every format), finish.
Reading readPage(const BitPage& page, const std::string& folder, const std::string& keepStem = {})
{
    Reading r;
    const std::string image = folder + "/page.bmp";
    const std::string text = folder + "/page.txt";
    std::ofstream(image, std::ios::binary) << bmpBytes(page);
    FSSpec spec{};
    FSPathMakeSpec(image.c_str(), &spec);
    OCR_Input input{};
    input.imageSpec = &spec;
    input.language = kEnglish;
    int16_t status = 0;
    const auto start = Clock::now();
    r.recognised = glyphonMain(OCR_CMD_RECOGNIZE, &input, &status);
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::remove(text.c_str());
    if (r.recognised == 0) {
        r.tree = readResultTree("MACINTOSH");
        // GLYPHON_MILESTONE_BLOCKS set: every text block's rectangle and line count, in the tree's order.
        RESULTINFOREC head{};
        if (std::getenv("GLYPHON_MILESTONE_BLOCKS") && glyphonMain(OCR_CMD_RESULT_HEAD, &head, &status) == 0 &&
            head.kPageList && head.kPageList->kTextInfo)
            for (const TEXTBLOCKREC* b = head.kPageList->kTextInfo->kBlockList; b; b = b->kNextBlock)
                std::printf("    block %d,%d-%d,%d: %u lines, table %d\n", b->kRect.left, b->kRect.top, b->kRect.right,
                            b->kRect.bottom, b->kLineCount, b->kTableNo);
        OCR_SaveInput save{};
        std::snprintf(save.path, sizeof save.path, "%s", text.c_str());
        save.fileType = 2;
        if (glyphonMain(OCR_CMD_SAVE, &save, &status) == 0)
            r.saved = readUtf16(text);
        if (!keepStem.empty())
            for (const auto& [type, extension] : kKeptFormats) {
                std::snprintf(save.path, sizeof save.path, "%s%s", keepStem.c_str(), extension);
                save.fileType = type;
                glyphonMain(OCR_CMD_SAVE, &save, &status);
            }
    }
    int16_t finished = 0;
    glyphonMain(OCR_CMD_FINISH, nullptr, &finished);
    std::remove(image.c_str());
    std::remove(text.c_str());
    return r;
}

struct Totals {
    size_t chars = 0, edits = 0;
    int pages = 0, ordered = 0;
    double worst = 0;
};

double rate(size_t edits, size_t chars) { return chars ? 100.0 * static_cast<double>(edits) / chars : 0.0; }

// Every face, size and layout of one condition; the figures printed, the
// totals answered.
Totals runPages(const char* condition, const std::u32string& corpus, bool photocopy, bool tilted,
                const std::string& folder)
{
    const std::pair<const char*, Font> faces[] = {{"DejaVu Serif", Font::DejaVuSerif},
                                                  {"Liberation Sans", Font::LiberationSans},
                                                  {"Liberation Serif", Font::LiberationSerif}};
    Totals all;
    std::map<std::pair<char32_t, char32_t>, int> confused;
    unsigned seed = 1;
    for (const auto& [faceName, font] : faces) {
        if (fontPath(font).empty()) {
            std::printf("%-12s %-17s not installed (scripts/deps.sh installs it)\n", condition, faceName);
            continue;
        }
        for (double points : {10.0, 12.0})
            for (int columns : {1, 2}) {
                const Composed page = compose(corpus, font, points, columns, photocopy, tilted, ++seed);
                const char* keep = std::getenv("GLYPHON_MILESTONE_KEEP");
                const std::string stem =
                    keep ? std::string(keep) + "/" + condition + "-" + std::to_string(seed) : std::string();
                const Reading r = readPage(page.page, folder, stem);
                const std::u32string truth = oneBlank(page.truth);
                const size_t edits = editDistance(truth, oneBlank(r.tree));
                const size_t savedEdits = editDistance(truth, oneBlank(r.saved));
                const bool ordered = r.recognised == 0 && inReadingOrder(page.lines, r.tree);
                // Pages whose lines came back in order show what the recogniser
                // confuses; a scrambled page would show the layout's moves.
                if (ordered)
                    for (const auto& [pair, n] : confusions(truth, oneBlank(r.tree)))
                        confused[pair] += n;
                all.chars += truth.size();
                all.edits += edits;
                all.pages += 1;
                all.ordered += ordered;
                all.worst = std::max(all.worst, rate(edits, truth.size()));
                std::printf("%-12s %-17s %4.0f pt %-9s %6zu %6zu %7.2f %7.2f %6s %7.2f%s\n", condition, faceName, points,
                            columns == 1 ? "1 column" : "2 columns", truth.size(), edits, rate(edits, truth.size()),
                            rate(savedEdits, truth.size()), ordered ? "yes" : "no", r.seconds,
                            r.recognised == 0 ? "" : ("  (recognise answered " + std::to_string(r.recognised) + ")").c_str());
                std::fflush(stdout);
                if (keep) {
                    std::ofstream(stem + ".bmp", std::ios::binary) << bmpBytes(page.page);
                    std::ofstream(stem + ".txt") << encodeUtf8(r.tree);
                    std::ofstream(stem + "-truth.txt") << encodeUtf8(page.truth);
                }
            }
    }
    std::printf("%-12s all pages: %zu characters, CER %.2f %% (worst page %.2f %%), reading order right on %d of %d\n",
                condition, all.chars, rate(all.edits, all.chars), all.worst, all.ordered, all.pages);
    std::vector<std::pair<int, std::pair<char32_t, char32_t>>> ranked;
    for (const auto& [pair, n] : confused)
        ranked.push_back({n, pair});
    std::sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::printf("%-12s commonest edits on the pages in order (truth -> read):", condition);
    for (size_t k = 0; k < ranked.size() && k < 20; ++k)
        std::printf(" %s->%s %d;", shown(ranked[k].second.first).c_str(), shown(ranked[k].second.second).c_str(),
                    ranked[k].first);
    std::printf("\n");
    std::fflush(stdout);
    return all;
}

// The ruled 3 x 4 table between two paragraphs, read whole: the table
// blocks the result tree holds, and for each truth cell the result cell
// overlapping it most, its edges' distance from the rule centres and its
// characters against the cell's.
void runTable(const std::string& folder)
{
    PageComposer pc(300);
    TableSpec table;
    table.rowLines = {900, 1050, 1200, 1350};
    table.colLines = {300, 700, 1100, 1500, 1900};
    table.font = Font::LiberationSerif;
    table.points = 10;
    if (pc.addText({300, 300, 1900, 700}, Font::LiberationSerif, 10, false) < 0 || pc.addRuledTable(table) < 0 ||
        pc.addText({300, 1500, 1900, 1900}, Font::LiberationSerif, 10, false, 1, 0, 0, 9) < 0) {
        std::printf("table page: Liberation Serif not installed (scripts/deps.sh installs it)\n");
        return;
    }
    BitPage page = pc.page().page;
    addEdgeNoise(page, 0.03, 11);
    const std::string image = folder + "/table.bmp";
    std::ofstream(image, std::ios::binary) << bmpBytes(page);
    FSSpec spec{};
    FSPathMakeSpec(image.c_str(), &spec);
    OCR_Input input{};
    input.imageSpec = &spec;
    input.language = kEnglish;
    int16_t status = 0;
    const int recognised = glyphonMain(OCR_CMD_RECOGNIZE, &input, &status);
    struct Cell {
        RESULTRECT rect;
        std::u32string text;
    };
    std::map<int32_t, std::vector<Cell>> tables;
    int otherBlocks = 0;
    // The characters of the other blocks, each with its rectangle.
    std::vector<std::pair<RESULTRECT, char32_t>> loose;
    RESULTINFOREC head{};
    if (recognised == 0 && glyphonMain(OCR_CMD_RESULT_HEAD, &head, &status) == 0 && head.kPageList &&
        head.kPageList->kTextInfo) {
        for (const TEXTBLOCKREC* b = head.kPageList->kTextInfo->kBlockList; b; b = b->kNextBlock) {
            if (b->kTableNo < 0) {
                ++otherBlocks;
                for (const TEXTLINEREC* l = b->kLineList; l; l = l->kNextLine)
                    for (const TEXTCHARREC* c = l->kCharList; c; c = c->kNextChar)
                        if (c->kCodeLength == 1 && !blank(c->kCode[0]))
                            loose.push_back({c->kRect, static_cast<char32_t>(c->kCode[0])});
                continue;
            }
            Cell cell{b->kRect, {}};
            for (const TEXTLINEREC* l = b->kLineList; l; l = l->kNextLine)
                for (const TEXTCHARREC* c = l->kCharList; c; c = c->kNextChar)
                    if (c->kCodeLength == 1 && !blank(c->kCode[0]))
                        cell.text += static_cast<char32_t>(c->kCode[0]);
            tables[b->kTableNo].push_back(cell);
        }
    }
    int16_t finished = 0;
    glyphonMain(OCR_CMD_FINISH, nullptr, &finished);
    std::remove(image.c_str());
    std::printf("table page: recognise answered %d; %zu table block(s)", recognised, tables.size());
    for (const auto& [no, cells] : tables)
        std::printf(", table %d with %zu cells", no, cells.size());
    std::printf("; %d other text blocks\n", otherBlocks);
    if (tables.empty())
        return;
    const std::vector<Cell>& cells = tables.begin()->second;
    const ComposedPage& truth = pc.page();
    size_t chars = 0, edits = 0, looseEdits = 0;
    int worstEdge = 0, within3 = 0;
    for (size_t k = 0; k < truth.cells.size(); ++k) {
        const CellTruth& t = truth.cells[k];
        std::u32string want;
        for (int g = t.firstGlyph; g < t.firstGlyph + t.glyphCount; ++g)
            want += truth.glyphs[static_cast<size_t>(g)].code;
        const Cell* best = nullptr;
        double bestOverlap = 0;
        for (const Cell& c : cells) {
            const double o = iou(t.between, PixelRect{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom});
            if (o > bestOverlap)
                bestOverlap = o, best = &c;
        }
        const std::u32string got = best ? best->text : std::u32string();
        const size_t e = editDistance(want, got);
        chars += want.size();
        edits += e;
        int edge = -1;
        if (best)
            edge = std::max({std::abs(best->rect.left - t.between.left), std::abs(best->rect.right - t.between.right),
                             std::abs(best->rect.top - t.between.top), std::abs(best->rect.bottom - t.between.bottom)});
        // The same cell's characters wherever the page's other blocks hold them.
        std::u32string elsewhere;
        for (const auto& [r, code] : loose)
            if (t.rect.contains((r.left + r.right) / 2, (r.top + r.bottom) / 2))
                elsewhere += code;
        looseEdits += editDistance(want, elsewhere);
        within3 += edge >= 0 && edge <= 3;
        worstEdge = edge < 0 ? worstEdge : std::max(worstEdge, edge);
        std::printf("  cell %zu (row %d, column %d): edges %s%d px from the rule centres, \"%s\" read \"%s\" (%zu edits); "
                    "in the other blocks \"%s\"\n",
                    k + 1, t.row + 1, t.col + 1, best ? "" : "(no cell) ", edge, encodeUtf8(want).c_str(),
                    encodeUtf8(got).c_str(), e, encodeUtf8(elsewhere).c_str());
    }
    std::printf("table page: %d of %zu cells within 3 px (worst %d px); cell text CER %.2f %% of %zu characters "
                "(%.2f %% counting the other blocks' characters inside each cell instead)\n",
                within3, truth.cells.size(), worstEdge, rate(edits, chars), chars, rate(looseEdits, chars));
}

// A copy of the prefix's shared data without PENG and the lexicons: real
// folders (the engine finds its data by going up from a database folder,
// which through a linked folder would land in the original) holding links
// to the files.
bool barePrefix(const std::string& prefix, const std::string& bare)
{
    std::error_code ec;
    const fs::path from = fs::path(prefix) / "share";
    const fs::path glyphon = from / "glyphon";
    auto it = fs::recursive_directory_iterator(from, fs::directory_options::follow_directory_symlink, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        if (p == glyphon / "PENG" || p == glyphon / "wordlist" || p == glyphon / "correct.tlx") {
            it.disable_recursion_pending();
            continue;
        }
        const fs::path to = fs::path(bare) / "share" / p.lexically_relative(from);
        if (it->is_directory(ec))
            fs::create_directories(to, ec);
        else
            fs::create_symlink(fs::canonical(p, ec), to, ec);
        if (ec)
            return false;
    }
    return !ec;
}

// Runs one condition in a child process (the engine keeps what it loaded
// for the process), its totals through a pipe.
Totals inChild(const std::string& prefix, const std::function<Totals()>& run)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::setenv("SUITE_PREFIX", prefix.c_str(), 1);
        const Totals t = run();
        const ssize_t n = ::write(fds[1], &t, sizeof t);
        std::fflush(stdout);
        ::_exit(n == static_cast<ssize_t>(sizeof t) ? 0 : 1);
    }
    ::close(fds[1]);
    Totals t{};
    if (pid < 0 || ::read(fds[0], &t, sizeof t) != static_cast<ssize_t>(sizeof t))
        t = {};
    ::close(fds[0]);
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string prefix = argc > 1 ? argv[1] : DEFAULT_PREFIX;
    const std::string corpusFile = argc > 2 ? argv[2] : CORPUS_FILE;
    const std::u32string corpus = readCorpus(corpusFile);
    if (corpus.empty()) {
        std::fprintf(stderr, "no corpus in %s\n", corpusFile.c_str());
        return 1;
    }
    char folder[] = "/tmp/glyphon-milestone-XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    const std::string bare = std::string(folder) + "/bare";
    if (!barePrefix(prefix, bare)) {
        std::fprintf(stderr, "cannot make the prefix without PENG and lexicons under %s\n", folder);
        return 1;
    }
    std::printf("%-12s %-17s %7s %-9s %6s %6s %7s %7s %6s %7s\n", "condition", "face", "size", "layout", "chars",
                "edits", "CER %", "txt %", "order", "s/page");
    const Totals none{};
    const Totals clean =
        wanted("clean") ? inChild(prefix, [&] { return runPages("clean", corpus, false, true, folder); }) : none;
    const Totals copied =
        wanted("photocopy") ? inChild(prefix, [&] { return runPages("photocopy", corpus, true, true, folder); }) : none;
    const Totals rules =
        wanted("rules") ? inChild(bare, [&] { return runPages("rules alone", corpus, false, true, folder); }) : none;
    // The clean pages upright: what the tilt costs.
    const Totals upright =
        wanted("upright") ? inChild(prefix, [&] { return runPages("upright", corpus, false, false, folder); }) : none;
    if (wanted("table"))
        inChild(prefix, [&] {
            runTable(folder);
            return Totals{};
        });
    std::printf("\nclean CER %.2f %% (goal 2 %% on every page; worst %.2f %%), order right on %d of %d pages\n",
                rate(clean.edits, clean.chars), clean.worst, clean.ordered, clean.pages);
    std::printf("the same pages upright: CER %.2f %% (worst %.2f %%), order right on %d of %d pages\n",
                rate(upright.edits, upright.chars), upright.worst, upright.ordered, upright.pages);
    std::printf("photocopy CER %.2f %% (goal 5 %%; worst %.2f %%)\n", rate(copied.edits, copied.chars), copied.worst);
    std::printf("without PENG and lexicons CER %.2f %%: %.2f points from the clean pages (goal within 1.5)\n",
                rate(rules.edits, rules.chars), rate(rules.edits, rules.chars) - rate(clean.edits, clean.chars));
    fs::remove_all(folder);
    return 0;
}
