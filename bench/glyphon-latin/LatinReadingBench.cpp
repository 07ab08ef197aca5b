// English pages laid out as magazines and reports are, read whole through
// the engine as a program calls it: a heading across the page, the text in
// 1, 2 or 3 columns, a second heading across, more columns, a picture with a
// caption under it; 10 and 12 pt in held-out faces (DejaVu Serif and Sans,
// Liberation Serif and Sans), composed at 300 and 200 dpi, tilted 0.4°,
// with mild edge noise and a few specks, as a one-bit scan saying its
// resolution. Each character of the reading is put on the glyph of the
// truth it covers, so that the figures do not hang on recognition:
//   order     the reading's lines, each by the truth line most of its
//             characters lie on: never back, and no line holding characters
//             of two frames (two columns read as one line)
//   spaces    between every two neighbouring characters the reading put on
//             neighbouring glyphs of one truth line: word spaces found (of
//             the truth's) and true (of the reading's), and the lines with
//             any space missed or added
//   digits    the digits of the truth's numbers read as those digits
//   CER       edit distance against the truth in reading order (every run
//             of white space one blank), and the seconds of the reading
//
//   glyphon_latin_reading_bench [prefix] [text file]
//     (defaults: the build folder, the reading proof's own text)
//   GLYPHON_READING_DEV=1       the faces the databases are built from and
//                               the milestone prose instead: pages to try a
//                               change on, no figure of the proof
//   GLYPHON_READING_FACES=validation  faces no database, template or proof
//                               uses (=serifs: four more serif ones,
//                               =wide: three wide ones for small type), to
//                               choose measures on
//   GLYPHON_READING_ONLY=300,200  the resolutions to run
//   GLYPHON_READING_KEEP=<folder> keeps each page, its reading and its truth
//   GLYPHON_READING_LINES=1     prints every line with a space or order fault
//   GLYPHON_READING_PAGE=<face>/<points>/<columns>  reads only that page
//   GLYPHON_READING_BLOCKS=1    prints the rectangle and line count of every block read
//   GLYPHON_READING_DIGITS=1    prints every number with a digit read wrong, and its reading
//   GLYPHON_READING_GAPS=1      prints every space missed or added: the two characters read, their
//                               boxes, and the gap as read and as set
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/common/PageReading.h"
#include "bench/common/ScanFiles.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/testkit/TextPage.h"

namespace {

namespace fs = std::filesystem;
using namespace glyphon::testkit;
using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr int16_t kEnglish = 3;
constexpr double kTiltDegrees = 0.4;
constexpr double kEdgeNoise = 0.03;
constexpr double kLineSpacing = 1.2; // baseline distance in ems, as books and magazines set

// One glyph of the truth with the frame and line it belongs to.
struct TruthGlyph {
    GlyphBox box;
    int frame = 0;   // text frame in reading order
    int line = 0;    // page-wide line in reading order
    bool spaceBefore = false; // a word space between it and the glyph before on its line
    bool inNumber = false;    // a digit of a word holding digits
};

struct Page {
    BitPage page;
    int dpi = 300;
    std::vector<TruthGlyph> glyphs; // in reading order
    std::u32string truth;           // reading order, words and lines apart by one blank
};

struct Layout {
    Font face;
    double points;
    int columns;
    int dpi;
};

// Places a rendered frame on the page at (x0, y0): its glyphs join the truth
// as lines of their own, in order.
void place(Page& out, const TextPage& tp, int x0, int y0, int frame, int& nextLine)
{
    for (int y = 0; y < tp.page.height; ++y)
        for (int x = 0; x < tp.page.width; ++x)
            if (tp.page.get(x, y))
                out.page.set(x0 + x, y0 + y);
    int lastLine = -1, lastWord = -1;
    for (const GlyphBox& g : tp.glyphs) {
        TruthGlyph t;
        t.box = g;
        t.box.left += x0;
        t.box.right += x0;
        t.box.top += y0;
        t.box.bottom += y0;
        t.frame = frame;
        t.line = nextLine + g.line;
        t.spaceBefore = g.line == lastLine && g.word != lastWord;
        lastLine = g.line;
        lastWord = g.word;
        out.glyphs.push_back(t);
    }
    nextLine += tp.lines;
}

// The ink bottom of a rendered frame, relative to its page.
int inkBottom(const TextPage& tp)
{
    int b = 0;
    for (const GlyphBox& g : tp.glyphs)
        b = std::max(b, g.bottom);
    return b;
}

std::optional<TextPage> render(const std::u32string& text, Font face, double points, int dpi, int width, int height)
{
    TextOptions o;
    o.font = face;
    o.pointSize = points;
    o.dpi = dpi;
    o.width = width;
    o.height = height;
    o.margin = 0;
    o.lineSpacing = kLineSpacing;
    return renderText(encodeUtf8(text), o);
}

// Columns side by side filled in turn from text (each takes what fits in
// its height); what is left of the text is answered. The frames' bottom
// lands in `bottom`.
std::u32string columnsOf(Page& out, std::u32string text, const Layout& l, int left, int top, int width, int height,
                         int gutter, int& frame, int& nextLine, int& bottom)
{
    const int colWidth = (width - (l.columns - 1) * gutter) / l.columns;
    bottom = top;
    // Columns of even length: the text's lines in one column of this width,
    // shared out (a line is placed while its baseline and a third of an em
    // below it fit, and the first baseline lies less than a line pitch down).
    if (const auto trial = render(text, l.face, l.points, l.dpi, colWidth, height * l.columns)) {
        const int rows = (trial->lines + l.columns - 1) / l.columns;
        const int pitch = static_cast<int>(std::lround(trial->emPixels * kLineSpacing));
        height = std::min(height, rows * pitch + trial->emPixels / 3);
    }
    for (int c = 0; c < l.columns && !text.empty(); ++c) {
        const auto tp = render(text, l.face, l.points, l.dpi, colWidth, height);
        if (!tp || tp->glyphs.empty())
            break;
        place(out, *tp, left + c * (colWidth + gutter), top, frame++, nextLine);
        bottom = std::max(bottom, top + inkBottom(*tp));
        text = tp->charsPlaced < text.size() ? text.substr(tp->charsPlaced) : std::u32string();
        while (!text.empty() && text.front() == U' ')
            text.erase(0, 1);
    }
    return text;
}

// The page: heading, columns, heading, columns, picture and caption.
std::optional<Page> compose(const std::u32string& body, const Layout& l, unsigned seed)
{
    const double s = l.dpi / 300.0;
    auto px = [s](int v) { return static_cast<int>(std::lround(v * s)); };
    const int width = px(2480), height = px(3508), margin = px(150), gutter = px(75);
    const int inner = width - 2 * margin;
    Page out;
    out.dpi = l.dpi;
    out.page = BitPage(width, height);
    int frame = 0, nextLine = 0, y = margin;

    // The text cut at a blank into the two sections' parts.
    const size_t half = body.find(U' ', body.size() * 45 / 100);
    const std::u32string first = body.substr(0, half), second = body.substr(half + 1);
    const std::u32string heading = U"Notes from a Surveyor's Tin Box, 1908 to 1951";
    const std::u32string subheading = U"What the 214 Pages Tell Us";
    const std::u32string caption = U"Figure 2. Page 88 of the last notebook, with the ferry times of 1927.";

    auto title = render(heading, l.face, 20, l.dpi, inner, px(200));
    if (!title)
        return std::nullopt;
    place(out, *title, margin, y, frame++, nextLine);
    y += inkBottom(*title) + px(60);

    // The first section fills at most a third of the page.
    int bottom = y;
    columnsOf(out, first, l, margin, y, inner, px(1100), gutter, frame, nextLine, bottom);
    y = bottom + px(70);

    auto sub = render(subheading, l.face, 15, l.dpi, inner, px(120));
    if (!sub)
        return std::nullopt;
    place(out, *sub, margin, y, frame++, nextLine);
    y += inkBottom(*sub) + px(50);

    // The second section above the picture; the picture and its caption at
    // the foot of the page, across.
    const int pictureHeight = px(480), captionRoom = px(90);
    const int sectionHeight = height - margin - y - pictureHeight - captionRoom - px(80);
    columnsOf(out, second, l, margin, y, inner, sectionHeight, gutter, frame, nextLine, bottom);
    y = bottom + px(60);
    const int pl = margin + inner / 6, pr = margin + inner * 5 / 6;
    const double cx = (pl + pr) / 2.0, cy = y + pictureHeight / 2.0, rx = (pr - pl) / 2.0, ry = pictureHeight / 2.0;
    for (int yy = y; yy < y + pictureHeight; ++yy)
        for (int xx = pl; xx <= pr; ++xx) {
            const double dx = (xx - cx) / rx, dy = (yy - cy) / ry;
            // A ring and a solid core: a drawing, not a blot.
            const double r = dx * dx + dy * dy;
            if (r <= 1.0 && (r >= 0.8 || r <= 0.3))
                out.page.set(xx, yy);
        }
    y += pictureHeight + px(25);
    auto cap = render(caption, l.face, l.points - 1, l.dpi, inner, captionRoom);
    if (!cap)
        return std::nullopt;
    place(out, *cap, pl, y, frame++, nextLine);

    // A scanner's page: slightly tilted, edge noise, a few specks.
    out.page = rotatePage(out.page, kTiltDegrees);
    for (TruthGlyph& g : out.glyphs) {
        const GlyphBox turned = rotateBox(g.box, width, height, kTiltDegrees);
        g.box.left = turned.left;
        g.box.right = turned.right;
        g.box.top = turned.top;
        g.box.bottom = turned.bottom;
    }
    addEdgeNoise(out.page, kEdgeNoise, seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> xs(0, width - 4), ys(0, height - 4);
    for (int k = 0; k < 12; ++k) {
        const int sx = xs(rng), sy = ys(rng);
        out.page.fill(sx, sy, sx + 1, sy + 1);
    }

    // Digits of numbers, and the truth text.
    size_t w0 = 0;
    for (size_t k = 0; k <= out.glyphs.size(); ++k) {
        const bool wordEnd = k == out.glyphs.size() || out.glyphs[k].spaceBefore ||
                             (k > 0 && out.glyphs[k].line != out.glyphs[k - 1].line);
        if (!wordEnd)
            continue;
        bool digits = false;
        for (size_t j = w0; j < k; ++j)
            digits = digits || (out.glyphs[j].box.code >= U'0' && out.glyphs[j].box.code <= U'9');
        for (size_t j = w0; j < k; ++j)
            out.glyphs[j].inNumber = digits && out.glyphs[j].box.code >= U'0' && out.glyphs[j].box.code <= U'9';
        w0 = k;
    }
    for (size_t k = 0; k < out.glyphs.size(); ++k) {
        if (k > 0 && (out.glyphs[k].spaceBefore || out.glyphs[k].line != out.glyphs[k - 1].line))
            out.truth += U' ';
        out.truth += out.glyphs[k].box.code;
    }
    return out;
}

// The reading: lines of characters with their rectangles.
struct ReadChar {
    char32_t code;
    RESULTRECT rect;
};
struct Reading {
    int recognised = -1;
    std::vector<std::vector<ReadChar>> lines;
    std::u32string text;
    double seconds = 0;
};

Reading readPage(const Page& page, const std::string& folder)
{
    Reading r;
    const std::string image = folder + "/page.bmp";
    writeBmp(page.page, image, page.dpi);
    FSSpec spec{};
    FSPathMakeSpec(image.c_str(), &spec);
    OCR_Input input{};
    input.imageSpec = &spec;
    input.language = kEnglish;
    int16_t status = 0;
    const auto start = Clock::now();
    r.recognised = glyphonMain(OCR_CMD_RECOGNIZE, &input, &status);
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    RESULTINFOREC head{};
    if (r.recognised == 0 && glyphonMain(OCR_CMD_RESULT_HEAD, &head, &status) == 0 && head.kPageList &&
        head.kPageList->kTextInfo)
        for (const TEXTBLOCKREC* b = head.kPageList->kTextInfo->kBlockList; b; b = b->kNextBlock) {
            if (std::getenv("GLYPHON_READING_BLOCKS"))
                std::printf("    block %d,%d-%d,%d: %u lines\n", b->kRect.left, b->kRect.top, b->kRect.right,
                            b->kRect.bottom, b->kLineCount);
            for (const TEXTLINEREC* l = b->kLineList; l; l = l->kNextLine) {
                if (std::getenv("GLYPHON_READING_BLOCKS"))
                    std::printf("      line %d,%d-%d,%d: %u characters\n", l->kRect.left, l->kRect.top, l->kRect.right,
                                l->kRect.bottom, l->kCharCount);
                std::vector<ReadChar> line;
                for (const TEXTCHARREC* c = l->kCharList; c; c = c->kNextChar)
                    if (c->kCodeLength == 1) {
                        line.push_back({static_cast<char32_t>(c->kCode[0]), c->kRect});
                        r.text += static_cast<char32_t>(c->kCode[0]);
                    }
                r.text += U'\n';
                r.lines.push_back(std::move(line));
            }
        }
    int16_t finished = 0;
    glyphonMain(OCR_CMD_FINISH, nullptr, &finished);
    std::remove(image.c_str());
    return r;
}

struct Figures {
    int lines = 0, linesBack = 0, linesAcross = 0;
    long truthSpaces = 0, foundSpaces = 0, readSpaces = 0, trueSpaces = 0;
    int spaceLines = 0, spaceFaultLines = 0;
    long digits = 0, digitsRight = 0;
    size_t chars = 0, edits = 0;
    double seconds = 0;
    int pages = 0, pagesInOrder = 0;
    double worstFound = 100, worstTrue = 100, worstDigits = 100;
};

double pct(long a, long b) { return b ? 100.0 * static_cast<double>(a) / static_cast<double>(b) : 100.0; }

// The truth glyph a read character covers: of the glyphs whose columns it
// shares and whose middle row lies in its line's rows, the one it overlaps
// most (-1 when none).
int glyphOf(const Page& page, const ReadChar& c)
{
    int best = -1, bestOverlap = 0;
    for (size_t k = 0; k < page.glyphs.size(); ++k) {
        const GlyphBox& g = page.glyphs[k].box;
        const int mid = (g.top + g.bottom) / 2;
        if (mid < c.rect.top || mid > c.rect.bottom)
            continue;
        const int overlap = std::min<int>(g.right, c.rect.right) - std::max<int>(g.left, c.rect.left) + 1;
        if (overlap > bestOverlap) {
            best = static_cast<int>(k);
            bestOverlap = overlap;
        }
    }
    return best;
}

void score(const Page& page, const Reading& r, Figures& f, bool printLines)
{
    int lastLine = -1;
    bool inOrder = true;
    long pageTruthSp = 0, pageFound = 0, pageReadSp = 0, pageTrue = 0;
    std::vector<char> digitSeen(page.glyphs.size(), 0);
    std::vector<std::u32string> readOn(page.glyphs.size());
    const bool printGaps = std::getenv("GLYPHON_READING_GAPS") != nullptr;
    for (const auto& line : r.lines) {
        std::vector<int> at;
        std::map<int, int> byLine;
        std::map<int, int> byFrame;
        for (const ReadChar& c : line) {
            const int g = blank(c.code) ? -1 : glyphOf(page, c);
            at.push_back(g);
            if (g >= 0) {
                ++byLine[page.glyphs[static_cast<size_t>(g)].line];
                ++byFrame[page.glyphs[static_cast<size_t>(g)].frame];
                readOn[static_cast<size_t>(g)] += c.code;
                if (page.glyphs[static_cast<size_t>(g)].inNumber && c.code == page.glyphs[static_cast<size_t>(g)].box.code)
                    digitSeen[static_cast<size_t>(g)] = 1;
            }
        }
        if (byLine.empty())
            continue;
        ++f.lines;
        int mainLine = -1, most = 0;
        for (const auto& [l, n] : byLine)
            if (n > most)
                mainLine = l, most = n;
        bool across = false;
        // Two frames on one read line: each holding a fair share of it.
        if (byFrame.size() > 1) {
            int shares = 0;
            for (const auto& [fr, n] : byFrame)
                shares += n >= 3;
            across = shares > 1;
        }
        const bool back = mainLine < lastLine;
        f.linesBack += back;
        f.linesAcross += across;
        inOrder = inOrder && !back && !across;
        lastLine = std::max(lastLine, mainLine);

        // Spaces between neighbouring characters put on neighbouring glyphs.
        long tsp = 0, fsp = 0, rsp = 0, trsp = 0;
        int prev = -1;
        size_t prevK = 0;
        bool spaceSeen = false;
        for (size_t k = 0; k < line.size(); ++k) {
            if (blank(line[k].code)) {
                spaceSeen = true;
                continue;
            }
            const int g = at[k];
            if (g >= 0 && prev >= 0 && g == prev + 1 &&
                page.glyphs[static_cast<size_t>(g)].line == page.glyphs[static_cast<size_t>(prev)].line) {
                const bool truthSpace = page.glyphs[static_cast<size_t>(g)].spaceBefore;
                if (printGaps && truthSpace != spaceSeen) {
                    // the two read characters, their gap as read and as set
                    const ReadChar& rc = line[prevK];
                    const GlyphBox& ta = page.glyphs[static_cast<size_t>(prev)].box;
                    const GlyphBox& tb = page.glyphs[static_cast<size_t>(g)].box;
                    std::printf("      [%s] '%s' %d-%d h%d | '%s' %d-%d h%d: read gap %d, set gap %d\n",
                                truthSpace ? "missed" : "added", encodeUtf8(std::u32string(1, rc.code)).c_str(),
                                rc.rect.left, rc.rect.right, rc.rect.bottom - rc.rect.top + 1,
                                encodeUtf8(std::u32string(1, line[k].code)).c_str(), line[k].rect.left,
                                line[k].rect.right, line[k].rect.bottom - line[k].rect.top + 1,
                                line[k].rect.left - rc.rect.right - 1, tb.left - ta.right - 1);
                    std::printf("        set boxes %d,%d-%d,%d | %d,%d-%d,%d\n", ta.left, ta.top, ta.right, ta.bottom,
                                tb.left, tb.top, tb.right, tb.bottom);
                }
                tsp += truthSpace;
                fsp += truthSpace && spaceSeen;
                rsp += spaceSeen;
                trsp += spaceSeen && truthSpace;
            }
            prev = g;
            prevK = k;
            spaceSeen = false;
        }
        f.truthSpaces += tsp;
        f.foundSpaces += fsp;
        f.readSpaces += rsp;
        f.trueSpaces += trsp;
        pageTruthSp += tsp;
        pageFound += fsp;
        pageReadSp += rsp;
        pageTrue += trsp;
        ++f.spaceLines;
        const bool spaceFault = fsp < tsp || trsp < rsp;
        f.spaceFaultLines += spaceFault;
        if (printLines && (spaceFault || back || across)) {
            std::u32string text;
            for (const ReadChar& c : line)
                text += c.code;
            std::printf("      %s%s%s line %d: \"%s\"\n", back ? "[back]" : "", across ? "[across]" : "",
                        spaceFault ? "[spaces]" : "", mainLine, encodeUtf8(text).c_str());
        }
    }
    long digits = 0, right = 0;
    for (size_t k = 0; k < page.glyphs.size(); ++k)
        if (page.glyphs[k].inNumber) {
            ++digits;
            right += digitSeen[k];
        }
    if (std::getenv("GLYPHON_READING_DIGITS"))
        // Each word holding a digit read wrong: the truth and what lies on its glyphs.
        for (size_t k = 0; k < page.glyphs.size();) {
            size_t e = k + 1;
            while (e < page.glyphs.size() && !page.glyphs[e].spaceBefore && page.glyphs[e].line == page.glyphs[k].line)
                ++e;
            bool wrong = false;
            std::u32string truth, read;
            for (size_t j = k; j < e; ++j) {
                wrong = wrong || (page.glyphs[j].inNumber && !digitSeen[j]);
                truth += page.glyphs[j].box.code;
                read += readOn[j].empty() ? std::u32string(U"_") : readOn[j];
            }
            if (wrong)
                std::printf("      [digits] \"%s\" read \"%s\"\n", encodeUtf8(truth).c_str(), encodeUtf8(read).c_str());
            k = e;
        }
    f.digits += digits;
    f.digitsRight += right;
    f.pages += 1;
    f.pagesInOrder += inOrder;
    f.worstFound = std::min(f.worstFound, pct(pageFound, pageTruthSp));
    f.worstTrue = std::min(f.worstTrue, pct(pageTrue, pageReadSp));
    f.worstDigits = std::min(f.worstDigits, pct(right, digits));
}

const char* faceName(Font f)
{
    switch (f) {
    case Font::DejaVuSerif: return "DejaVu Serif";
    case Font::DejaVuSans: return "DejaVu Sans";
    case Font::LiberationSerif: return "Liberation Serif";
    case Font::LiberationSans: return "Liberation Sans";
    case Font::FreeSerif: return "FreeSerif";
    case Font::FreeSans: return "FreeSans";
    case Font::NimbusRoman: return "Nimbus Roman";
    case Font::NimbusSans: return "Nimbus Sans";
    case Font::C059: return "C059";
    case Font::P052: return "P052";
    case Font::URWBookman: return "URW Bookman";
    case Font::URWGothic: return "URW Gothic";
    case Font::Caladea: return "Caladea";
    case Font::Gentium: return "Gentium";
    case Font::LinuxLibertine: return "Linux Libertine";
    case Font::RobotoSlab: return "Roboto Slab";
    case Font::CharisSIL: return "Charis SIL";
    case Font::PTSerif: return "PT Serif";
    case Font::PTSerifCaption: return "PT Serif Caption";
    default: return "?";
    }
}

// GLYPHON_READING_FACES=validation reads the same pages in faces no database,
// template or proof page uses: measures are chosen there, never on the proof;
// GLYPHON_READING_FACES=serifs in four more serif faces none of them uses,
// =wide in three wide serif faces set for small type.
bool facesAre(const char* set)
{
    const char* faces = std::getenv("GLYPHON_READING_FACES");
    return faces && std::string(faces) == set;
}
bool validationFaces() { return facesAre("validation") || facesAre("serifs") || facesAre("wide"); }

Figures runResolution(int dpi, const std::u32string& body, bool dev, const std::string& folder)
{
    const std::vector<Font> faces =
        facesAre("serifs") ? std::vector<Font>{Font::Caladea, Font::Gentium, Font::LinuxLibertine, Font::RobotoSlab}
        : facesAre("wide") ? std::vector<Font>{Font::CharisSIL, Font::PTSerif, Font::PTSerifCaption}
        : validationFaces() ? std::vector<Font>{Font::C059, Font::P052, Font::URWBookman, Font::URWGothic}
        : dev             ? std::vector<Font>{Font::FreeSerif, Font::FreeSans, Font::NimbusRoman, Font::NimbusSans}
                          : std::vector<Font>{Font::DejaVuSerif, Font::DejaVuSans, Font::LiberationSerif,
                                              Font::LiberationSans};
    const bool printLines = std::getenv("GLYPHON_READING_LINES") != nullptr;
    Figures all;
    unsigned seed = static_cast<unsigned>(dpi);
    for (Font face : faces) {
        if (fontPath(face).empty()) {
            std::printf("%-17s not installed (scripts/deps.sh installs it)\n", faceName(face));
            continue;
        }
        for (double points : {10.0, 12.0})
            for (int columns : {1, 2, 3}) {
                const Layout l{face, points, columns, dpi};
                const auto page = compose(body, l, ++seed);
                if (!page)
                    continue;
                if (const char* only = std::getenv("GLYPHON_READING_PAGE");
                    only && std::string(only) != std::string(faceName(face)) + "/" +
                                                     std::to_string(static_cast<int>(points)) + "/" +
                                                     std::to_string(columns))
                    continue;
                const Reading r = readPage(*page, folder);
                Figures f;
                score(*page, r, f, printLines);
                const std::u32string truth = oneBlank(page->truth);
                const size_t edits = editDistance(truth, oneBlank(r.text));
                std::printf("%4d dpi %-17s %4.0f pt %d col  %5s %3d/%-3d lines back %2d across %2d  spaces found %6.2f "
                            "true %6.2f lines %3d/%-3d  digits %6.2f  CER %6.2f  %5.2f s%s\n",
                            dpi, faceName(face), points, columns, f.pagesInOrder ? "order" : "MIXED", f.lines,
                            static_cast<int>(page->glyphs.empty() ? 0 : page->glyphs.back().line + 1), f.linesBack,
                            f.linesAcross, pct(f.foundSpaces, f.truthSpaces), pct(f.trueSpaces, f.readSpaces),
                            f.spaceLines - f.spaceFaultLines, f.spaceLines, pct(f.digitsRight, f.digits),
                            100.0 * static_cast<double>(edits) / static_cast<double>(std::max<size_t>(truth.size(), 1)),
                            r.seconds,
                            r.recognised == 0 ? "" : ("  (recognise answered " + std::to_string(r.recognised) + ")").c_str());
                std::fflush(stdout);
                if (const char* keep = std::getenv("GLYPHON_READING_KEEP")) {
                    const std::string stem = std::string(keep) + "/" + std::to_string(dpi) + "-" + std::to_string(seed);
                    writeBmp(page->page, stem + ".bmp", dpi);
                    std::ofstream(stem + ".txt") << encodeUtf8(r.text);
                    std::ofstream(stem + "-truth.txt") << encodeUtf8(page->truth);
                }
                all.lines += f.lines;
                all.linesBack += f.linesBack;
                all.linesAcross += f.linesAcross;
                all.truthSpaces += f.truthSpaces;
                all.foundSpaces += f.foundSpaces;
                all.readSpaces += f.readSpaces;
                all.trueSpaces += f.trueSpaces;
                all.spaceLines += f.spaceLines;
                all.spaceFaultLines += f.spaceFaultLines;
                all.digits += f.digits;
                all.digitsRight += f.digitsRight;
                all.chars += truth.size();
                all.edits += edits;
                all.seconds += r.seconds;
                all.pages += 1;
                all.pagesInOrder += f.pagesInOrder;
                all.worstFound = std::min(all.worstFound, f.worstFound);
                all.worstTrue = std::min(all.worstTrue, f.worstTrue);
                all.worstDigits = std::min(all.worstDigits, f.worstDigits);
            }
    }
    std::printf("%4d dpi all pages: in order %d of %d; spaces found %.2f %% (worst page %.2f), true %.2f %% (worst page "
                "%.2f), lines with every space right %d of %d; digits in numbers %.2f %% (worst page %.2f); CER %.2f %%; "
                "%.2f s per page\n",
                dpi, all.pagesInOrder, all.pages, pct(all.foundSpaces, all.truthSpaces), all.worstFound,
                pct(all.trueSpaces, all.readSpaces), all.worstTrue, all.spaceLines - all.spaceFaultLines,
                all.spaceLines, pct(all.digitsRight, all.digits), all.worstDigits,
                100.0 * static_cast<double>(all.edits) / static_cast<double>(std::max<size_t>(all.chars, 1)),
                all.pages ? all.seconds / all.pages : 0.0);
    std::fflush(stdout);
    return all;
}

bool wanted(int dpi)
{
    const char* only = std::getenv("GLYPHON_READING_ONLY");
    return !only || ("," + std::string(only) + ",").find("," + std::to_string(dpi) + ",") != std::string::npos;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string prefix = argc > 1 ? argv[1] : DEFAULT_PREFIX;
    const bool dev = std::getenv("GLYPHON_READING_DEV") != nullptr;
    const std::string textFile = argc > 2 ? argv[2] : dev ? DEV_TEXT_FILE : TEXT_FILE;
    const std::u32string body = readCorpus(textFile);
    if (body.empty()) {
        std::fprintf(stderr, "no text in %s\n", textFile.c_str());
        return 1;
    }
    char folder[] = "/tmp/glyphon-reading-XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    ::setenv("SUITE_PREFIX", prefix.c_str(), 1);
    if (validationFaces())
        std::printf("validation faces (no database, template or proof uses them; not the proof)\n");
    else if (dev)
        std::printf("build faces (pages to try a change on; not the proof)\n");
    bool failed = false;
    for (int dpi : {300, 200})
        if (wanted(dpi)) {
            // Each resolution in a child: the engine keeps what it loaded for the process.
            std::fflush(stdout);
            const pid_t pid = ::fork();
            if (pid == 0) {
                runResolution(dpi, body, dev, folder);
                std::fflush(stdout);
                ::_exit(0);
            }
            int status = 0;
            if (pid > 0 && ::waitpid(pid, &status, 0) == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
                // A reading that stopped leaves its figures unwritten: say so, or
                // the pages read before it pass for the whole resolution.
                std::printf("%4d dpi reading stopped (%s %d): no figures for this resolution\n", dpi,
                            WIFSIGNALED(status) ? "signal" : "exit", WIFSIGNALED(status) ? WTERMSIG(status)
                                                                                        : WEXITSTATUS(status));
                failed = true;
            }
        }
    fs::remove_all(folder);
    return failed ? 1 : 0;
}
