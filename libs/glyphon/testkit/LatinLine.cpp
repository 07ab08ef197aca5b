// One rendered Latin line, its character records and the recogniser's
// per-line order; see LatinLine.h.
#include "libs/glyphon/testkit/LatinLine.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"
#include "libs/glyphon/latin/fre/Fre.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/post/TemplateRechecks.h"
#include "libs/glyphon/latin/post/LineAttributes.h"
#include "libs/glyphon/latin/post/LinePost.h"
#include "libs/glyphon/latin/post/Spelling.h"
#include "libs/glyphon/latin/post/WordPost.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <random>

namespace glyphon::testkit {

namespace {

// Turns UTF-8 into code points, taking the length of each sequence from its lead byte. C3 A9 gives
// n = 2 and v = 3, then (3 << 6) | 0x29 = 0xE9. The input is taken to be well formed, as
// continuation bytes are masked without being checked.
std::u32string decode(const std::string& s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        char32_t v = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        // The size test stops at the end of the string when a sequence is cut short; i then steps
        // past the end and the outer loop finishes.
        for (int k = 1; k < n && i + k < s.size(); ++k)
            v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(v);
        i += static_cast<size_t>(n);
    }
    return out;
}

// Must be declared before any FtFace that uses it: locals are destroyed in reverse order, and a
// face has to be released before its library. The caller tests lib for null to learn that
// initialisation failed.
struct FtLibrary {
    FT_Library lib = nullptr;
    FtLibrary() { FT_Init_FreeType(&lib); }
    ~FtLibrary() { FT_Done_FreeType(lib); }
};

struct FtFace {
    FT_Face face = nullptr;
    ~FtFace()
    {
        if (face)
            FT_Done_Face(face);
    }
};

struct Ink {
    int rows = 0, top = 0; // bitmap rows and rows above the baseline
};

// Measures a character at the size already set on the face, in the same monochrome rendering as
// the page. A character that fails to load gives zeros.
Ink inkOf(FT_Face face, char32_t c)
{
    // Drawing leaves a subpixel shift on the face; without this reset the shift of the last drawn
    // glyph could change the measured rows.
    FT_Set_Transform(face, nullptr, nullptr);
    if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO))
        return {};
    return {static_cast<int>(face->glyph->bitmap.rows), face->glyph->bitmap_top};
}

// All four edges are inclusive, so the height is bottom - top + 1.
struct Component {
    int left, top, right, bottom;
    unsigned pixels;
    int runs;
};

// Flood-fills each blob of ink with an explicit stack, counting diagonal neighbours as connected.
// Components come out in the order a row-by-row scan first meets them, which is not reading order,
// so the caller sorts them.
std::vector<Component> componentsOf(const BitPage& page)
{
    const int W = page.width, H = page.height;
    // Zero means not yet visited, which is why component ids start at 1.
    std::vector<int> label(static_cast<size_t>(W) * H, 0);
    std::vector<Component> out;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!page.get(x, y) || label[static_cast<size_t>(y) * W + x])
                continue;
            Component c{x, y, x, y, 0, 0};
            const int id = static_cast<int>(out.size()) + 1;
            stack.push_back({x, y});
            label[static_cast<size_t>(y) * W + x] = id;
            std::vector<int> rowsSeen;
            while (!stack.empty()) {
                auto [px, py] = stack.back();
                stack.pop_back();
                ++c.pixels;
                c.left = std::min(c.left, px);
                c.right = std::max(c.right, px);
                c.top = std::min(c.top, py);
                c.bottom = std::max(c.bottom, py);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx, ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= W || ny >= H || !page.get(nx, ny))
                            continue;
                        int& l = label[static_cast<size_t>(ny) * W + nx];
                        if (!l) {
                            // A pixel is labelled when it is pushed, not when it is popped;
                            // otherwise several neighbours could push it and it would be counted
                            // more than once.
                            l = id;
                            stack.push_back({nx, ny});
                        }
                    }
            }
            // Counts one run for each row of the box, whatever the ink in that row: rows 10 to 19
            // give 10.
            c.runs = c.bottom - c.top + 1;
            out.push_back(c);
        }
    return out;
}

// Record boxes hold 16-bit coordinates, so page positions must stay within 32767.
int16_t s16(int v) { return static_cast<int16_t>(v); }

} // namespace

// Returns an empty string when the face lacks the requested style or its file is not installed,
// which lets callers skip a face instead of failing.
std::string latinFontPath(LatinFace face, bool italic, bool mono, bool bold)
{
    const char* build = face == LatinFace::NimbusRoman ? "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf"
                        : face == LatinFace::NimbusSans ? "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"
                        : face == LatinFace::FreeSerif  ? "/usr/share/fonts/truetype/freefont/FreeSerif.ttf"
                        : face == LatinFace::FreeSans   ? "/usr/share/fonts/truetype/freefont/FreeSans.ttf"
                                                        : nullptr;
    // These faces are offered upright, proportional and regular only. Any other style ends here
    // with an empty path and does not fall through to another family.
    if (build)
        return !italic && !mono && !bold && std::ifstream(build).good() ? std::string(build) : std::string();
    const std::optional<Font> choosing = face == LatinFace::CharisSIL        ? std::optional<Font>(Font::CharisSIL)
                                         : face == LatinFace::PTSerif        ? std::optional<Font>(Font::PTSerif)
                                         : face == LatinFace::PTSerifCaption ? std::optional<Font>(Font::PTSerifCaption)
                                                                             : std::nullopt;
    if (choosing)
        return !italic && !mono && !bold ? fontPath(*choosing) : std::string();
    // Only DejaVu and Liberation are left at this point. For both, mono takes precedence over
    // serif, so the serif and sans faces share one monospaced file.
    const bool dejavu = face == LatinFace::DejaVuSans || face == LatinFace::DejaVuSerif;
    const bool serif = face == LatinFace::DejaVuSerif || face == LatinFace::LiberationSerif;
    std::string path;
    if (dejavu) {
        std::string name = mono ? "DejaVuSansMono" : serif ? "DejaVuSerif" : "DejaVuSans";
        // A regular DejaVu file has no suffix, and its slanted sans and mono files are called
        // Oblique: bold italic serif gives DejaVuSerif-BoldItalic, italic mono gives
        // DejaVuSansMono-Oblique.
        if (bold || italic)
            name += std::string("-") + (bold ? "Bold" : "") + (!italic ? "" : mono || !serif ? "Oblique" : "Italic");
        path = "/usr/share/fonts/truetype/dejavu/" + name + ".ttf";
    } else {
        std::string name = mono ? "LiberationMono" : serif ? "LiberationSerif" : "LiberationSans";
        // Liberation names carry a suffix in every style, including -Regular.
        name += bold ? (italic ? "-BoldItalic" : "-Bold") : (italic ? "-Italic" : "-Regular");
        path = "/usr/share/fonts/truetype/liberation2/" + name + ".ttf";
    }
    return std::ifstream(path).good() ? path : std::string();
}

// Works in two passes: the first adds up advances to size the page, the second draws each glyph
// and records the box of its ink. The letter heights are measured last, on the same face and size.
// Returns nothing when the font is missing or FreeType cannot open it.
std::optional<RenderedLine> renderLatinLine(const std::string& utf8, const LineOptions& o)
{
    const std::string path = latinFontPath(o.face, o.italic, o.mono, o.bold);
    if (path.empty())
        return std::nullopt;
    FtLibrary lib;
    FtFace f;
    if (!lib.lib || FT_New_Face(lib.lib, path.c_str(), 0, &f.face))
        return std::nullopt;
    // FreeType takes sizes in 64ths of a point, so 10.5 points become 672; a width of 0 means the
    // same as the height.
    FT_Set_Char_Size(f.face, 0, static_cast<FT_F26Dot6>(std::lround(o.pointSize * 64)), static_cast<FT_UInt>(o.dpi),
                     static_cast<FT_UInt>(o.dpi));
    const std::u32string text = decode(utf8);
    const int asc = static_cast<int>(std::ceil(f.face->size->metrics.ascender / 64.0));
    // The descender is negative below the baseline, so it is negated before rounding up to whole
    // rows.
    const int desc = static_cast<int>(std::ceil(-f.face->size->metrics.descender / 64.0));
    double width = 0;
    for (char32_t c : text) {
        if (FT_Load_Char(f.face, c, FT_LOAD_DEFAULT) == 0)
            width += f.face->glyph->advance.x / 64.0 + o.tracking;
    }
    RenderedLine line;
    // Advances here come from default hinting while drawing uses monochrome hinting, so the two
    // widths can differ. The 8 spare columns take up a small difference, and the bounds test below
    // drops ink that still falls outside.
    line.page = BitPage(static_cast<int>(std::ceil(width)) + 2 * o.margin + 8, asc + desc + 2 * o.margin);
    line.baselineRow = o.margin + asc;
    double pen = o.margin + o.phase;
    for (char32_t c : text) {
        // The whole part of the pen places the bitmap and the fraction is rendered into the shape:
        // a pen at 20.25 gives column 20 and a shift of 16/64. The same letter can therefore have
        // different pixels at different places in the line.
        const double whole = std::floor(pen);
        FT_Vector delta{static_cast<FT_Pos>(std::lround((pen - whole) * 64)), 0};
        FT_Set_Transform(f.face, nullptr, &delta);
        if (FT_Load_Char(f.face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO))
            continue;
        const FT_GlyphSlot g = f.face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        const int x0 = static_cast<int>(whole) + g->bitmap_left;
        // bitmap_top counts rows upwards from the baseline while page rows grow downwards:
        // baseline 60 and top 30 put the first bitmap row at 30.
        const int y0 = line.baselineRow - g->bitmap_top;
        // The box starts inside out, so the first pixel sets all four edges. If right is still -1
        // after drawing, as for a space, the character left no ink and gets no entry in glyphs.
        LineGlyph box{c, 1 << 30, 1 << 30, -1, -1};
        for (unsigned r = 0; r < bm.rows; ++r)
            for (unsigned col = 0; col < bm.width; ++col) {
                const unsigned char* row = bm.buffer + static_cast<long>(r) * bm.pitch;
                // Monochrome bitmaps pack eight pixels to a byte, leftmost in the highest bit:
                // column 10 is byte 1, mask 0x20.
                if (!(row[col / 8] & (0x80 >> (col % 8))))
                    continue;
                const int x = x0 + static_cast<int>(col), y = y0 + static_cast<int>(r);
                if (x < 0 || y < 0 || x >= line.page.width || y >= line.page.height)
                    continue;
                line.page.set(x, y);
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        if (box.right >= 0)
            line.glyphs.push_back(box);
        pen += g->advance.x / 64.0 + o.tracking;
    }
    // Noise is added after the boxes are taken, so glyphs describes the drawn letters alone.
    addEdgeNoise(line.page, o.edgeNoise, o.seed);
    line.xHeight = inkOf(f.face, U'x').rows;
    std::vector<int> shortRows;
    for (char32_t c : std::u32string(U"acemnorsuvwxz"))
        shortRows.push_back(inkOf(f.face, c).rows);
    std::sort(shortRows.begin(), shortRows.end());
    // The median of 13 heights, at index 6, keeps a few letters with unusual rounding from
    // deciding the value.
    line.xLetters = shortRows[shortRows.size() / 2];
    line.capHeight = inkOf(f.face, U'H').rows;
    // Uses the rows above the baseline, not all bitmap rows, so a bowl dipping below the baseline
    // does not add to the ascender.
    line.ascender = inkOf(f.face, U'd').top;
    return line;
}

// Describes the page without copying it: pixels points into line.page.bits, so the line must
// outlive the image and its bits must not be resized meanwhile. Width, height and row bytes must
// fit in 16 bits.
OCN_IMAGE lineImage(RenderedLine& line, int dpi)
{
    OCN_IMAGE image{};
    image.width = static_cast<uint16_t>(line.page.width);
    image.height = static_cast<uint16_t>(line.page.height);
    image.row_bytes = static_cast<uint16_t>(line.page.rowBytes);
    image.bits = 1;
    image.x_dpi = image.y_dpi = static_cast<uint16_t>(dpi);
    image.pixels = line.page.bits.data();
    return image;
}

// Turns the page's ink into linked character records, each owning a list of components. The caller
// owns the returned line. Null means the line itself could not be allocated; if a later allocation
// fails, the line comes back with the characters built so far.
OCN_LINE* buildLineRecord(const RenderedLine& rendered, uint32_t languageMask, CharGrouping grouping)
{
    std::vector<Component> comps = componentsOf(rendered.page);
    // Grouping by overlap compares a component only with the current character, so it works only
    // if components arrive from left to right.
    std::sort(comps.begin(), comps.end(), [](const Component& a, const Component& b) { return a.left < b.left; });
    // By glyphs: each component's glyph (-1 none), components of one glyph
    // made adjacent in the glyphs' order, the others where their columns put them.
    std::vector<int> glyphOf(comps.size(), -1);
    if (grouping == CharGrouping::Glyphs) {
        for (size_t i = 0; i < comps.size(); ++i) {
            // The centre decides which glyph a component belongs to, and the first box that holds
            // it wins. The dot of an i thus joins its stem, while specks outside every box keep
            // -1.
            const int cx = (comps[i].left + comps[i].right) / 2, cy = (comps[i].top + comps[i].bottom) / 2;
            for (size_t g = 0; g < rendered.glyphs.size(); ++g) {
                const LineGlyph& b = rendered.glyphs[g];
                if (cx >= b.left && cx <= b.right && cy >= b.top && cy <= b.bottom) {
                    glyphOf[i] = static_cast<int>(g);
                    break;
                }
            }
        }
        std::vector<size_t> order(comps.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Every component of a glyph sorts by that glyph's left edge, not its own, which brings an
        // accent and its letter together. The stable sort keeps their left-to-right order on equal
        // keys.
        auto at = [&](size_t i) { return glyphOf[i] >= 0 ? rendered.glyphs[static_cast<size_t>(glyphOf[i])].left : comps[i].left; };
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return at(a) < at(b); });
        std::vector<Component> sorted;
        std::vector<int> sortedGlyph;
        for (size_t i : order) {
            sorted.push_back(comps[i]);
            sortedGlyph.push_back(glyphOf[i]);
        }
        comps = std::move(sorted);
        glyphOf = std::move(sortedGlyph);
    }
    int currentGlyph = -1;
    OCN_LINE* line = ocn_line_alloc();
    if (!line)
        return nullptr;
    line->lang_mask = languageMask;
    OCN_CHAR** tail = &line->char_list;
    OCN_CHAR* current = nullptr;
    OCN_CPNT* lastCpnt = nullptr;
    bool first = true;
    for (size_t k = 0; k < comps.size(); ++k) {
        const Component& c = comps[k];
        OCN_CPNT* cp = ocn_cpnt_alloc();
        if (!cp)
            break;
        // A component's box is filled left, right, top, bottom, unlike the character box further
        // down, which goes left, top, right, bottom.
        cp->box = {s16(c.left), s16(c.right), s16(c.top), s16(c.bottom)};
        cp->deskew_box = cp->box;
        cp->pixels = c.pixels;
        cp->runs = static_cast<uint16_t>(c.runs);
        // A component with a glyph joins only if the one before it had the same glyph. Without
        // glyphs, it joins when it starts at or before the character's right edge: with right =
        // 20, a left of 20 joins and 21 opens a new character. A speck that follows a glyph's
        // component opens its own.
        const bool sameCharacter = glyphOf[k] >= 0 ? glyphOf[k] == currentGlyph
                                                    : currentGlyph < 0 && current && c.left <= current->box.right;
        currentGlyph = glyphOf[k];
        if (sameCharacter) {
            OCN_RECT& b = current->box;
            b.left = std::min(b.left, s16(c.left));
            b.top = std::min(b.top, s16(c.top));
            b.right = std::max(b.right, s16(c.right));
            b.bottom = std::max(b.bottom, s16(c.bottom));
            current->deskew_box = b;
            // Both next and link chain the components, so the two must be kept in step.
            lastCpnt->next = lastCpnt->link = cp;
            lastCpnt = cp;
        } else {
            current = ocn_char_alloc();
            if (!current) {
                // The component is not attached to any character yet, so freeing the line later
                // would not reach it.
                ocn_cpnt_free(cp);
                break;
            }
            current->box = {s16(c.left), s16(c.top), s16(c.right), s16(c.bottom)};
            current->deskew_box = current->box;
            current->lang_mask = languageMask;
            current->cpnt_list = cp;
            lastCpnt = cp;
            *tail = current;
            tail = &current->next;
        }
        OCN_RECT& lb = line->box;
        // The line's box starts as a copy of the first character's; otherwise the minimums below
        // would be taken against the edges of a box that holds no ink.
        if (first) {
            lb = current->box;
            first = false;
        }
        lb.left = std::min(lb.left, current->box.left);
        lb.top = std::min(lb.top, current->box.top);
        lb.right = std::max(lb.right, current->box.right);
        lb.bottom = std::max(lb.bottom, current->box.bottom);
    }
    line->deskew_box = line->box;
    int n = 0;
    for (OCN_CHAR* c = line->char_list; c; c = c->next)
        ++n;
    line->char_count = static_cast<int16_t>(n);
    return line;
}

// Measures the line first and then reads its characters from left to right, because each reading
// is given the line's heights and the code read before it. A null line gives default metrics.
LineMetrics runLineDriver(const OCN_IMAGE& image, OCN_LINE* line, int imageScale)
{
    LineMetrics m;
    if (!line)
        return m;
    DecideCharImageProcessMode(line);
    m.measured = LineHeightAnalysis(line) == 1;
    // Copied before any character is read, so the result reports the initial analysis even if
    // LineHtAdjust moves the line's heights afterwards.
    m.xHeight = line->x_height;
    m.tallHeight = line->cap_height;
    m.baseline = line->baseline;
    const auto lineTop = static_cast<uint16_t>(line->deskew_box.top);
    // LineHtAdjust receives these two by address for each character, so they must live as long as
    // the whole loop.
    int a = 0, b = 0;
    uint16_t prev = 0;
    OCN_CHAR* previous = nullptr;
    for (OCN_CHAR* c = line->char_list; c;) {
        // A cut writes its pieces, and what it left unread, as records after
        // the character: they are not read again, as in the engine (a rest as
        // wide as the character was cut again and again, without end).
        OCN_CHAR* const next = c->next;
        OCN_CHAR_IMAGE img{};
        if (GetRecogCharData(&image, &img, c, previous, imageScale) == 1) {
            // Taken from the line afresh for each character, so that an adjustment made after one
            // character reaches the next.
            const int16_t metrics[3] = {line->x_height, line->cap_height, line->baseline};
            int ok = FRE_RecogChar(&img, c, prev, metrics, lineTop, 1);
            // The second attempt, with 8 in place of 1, runs only when the first returns 0.
            if (!ok)
                ok = FRE_RecogChar(&img, c, prev, metrics, lineTop, 8);
            DUVAD_free(img.pixels);
            if (ok) {
                LineHtAdjust(line, c, &a, &b);
                // Changes only after a successful reading, so an unread character leaves the last
                // code that was read as context for the next.
                prev = c->codes[0];
            }
        }
        // Moves to the last record in front of next. If A was cut into A and B ahead of C,
        // previous ends on B, the piece that really stands before C.
        for (previous = c; previous->next && previous->next != next; previous = previous->next) {
        }
        c = next;
    }
    return m;
}

// Runs the whole reading order over one block with a single sub-block: steps for each line first,
// then those that need all lines, then spaces. Returns one string per line, or none if the block
// or sub-block cannot be allocated; in that case records is not written.
std::vector<std::u32string> readBlock(std::vector<RenderedLine>& lines, uint32_t languageMask, OCN_BLOCK** records,
                                      const std::string& dictionaryFolder, bool wordPost)
{
    std::vector<std::u32string> text;
    OCN_BLOCK* block = ocn_block_alloc();
    OCN_SUBBLOCK* sblk = block ? ocn_subblock_alloc() : nullptr;
    if (!sblk) {
        ocn_block_free(block);
        return text;
    }
    block->sblk_list = sblk;
    block->lang_mask = sblk->lang_mask = languageMask;
    sblk->type = 1;
    OCN_LINE** tail = &sblk->line_list;
    // the spelling service is open while the lines are read, as in the engine
    const bool spelling = !dictionaryFolder.empty() && InitialSpellingChecker(dictionaryFolder.c_str(), languageMask);
    int16_t shortHeight = 0, tallHeight = 0, middleHeight = 0; // running through the sub-block
    for (RenderedLine& rendered : lines) {
        OCN_LINE* line = buildLineRecord(rendered, languageMask);
        if (!line)
            break;
        *tail = line;
        // The line is linked in before it is processed, so from here on it is released with the
        // block.
        tail = &line->next;
        obtain_line_info(line);
        const OCN_IMAGE image = lineImage(rendered);
        runLineDriver(image, line);
        SPC_analyse_line(line);
        FRE_Line_PostProc(line, &shortHeight, &tallHeight, &middleHeight);
        // the template recogniser's second opinions on English lines (none
        // without a template database)
        if (line->lang_mask == OCN_LANG_ENGLISH) {
            PECR_Post_Recog_Line(&image, line);
            PECR_Post_Combine_Char(&image, line);
        }
        FRE_adjust_CharSusp(line);
        FRE_line_attribute_detect(line);
        // Replaces the confidence in place by a value computed from it and pass, so it must run
        // once per record, after the line's own steps and before those of the block.
        for (OCN_CHAR* c = line->char_list; c; c = c->next)
            c->confidence = static_cast<int16_t>(ComputeConfidence(static_cast<uint16_t>(c->confidence),
                                                                   static_cast<uint16_t>(c->pass)));
    }
    FRE_Subblock_PostProc(sblk, nullptr);
    AdjustSuspsChar(block);
    // bold is settled per page, before any space enters a line
    FRE_block_attribute_detect(block);
    if (spelling && wordPost)
        PerformPostProcess(0, block, languageMask);
    // the document-layout step: spaces with the spelling service open when it opens
    BLK_insert_space(block, 300);
    // Closed only if it was opened, and only after spaces are inserted, since that step may use
    // it.
    if (spelling)
        TerminateSpellingChecker();
    for (const OCN_LINE* l = sblk->line_list; l; l = l->next) {
        std::u32string s;
        // An unread record becomes U+FFFD instead of vanishing, so the text keeps one character
        // per record.
        for (const OCN_CHAR* c = l->char_list; c; c = c->next)
            s.push_back(c->codes[0] ? static_cast<char32_t>(c->codes[0]) : U'\uFFFD');
        text.push_back(s);
    }
    // A caller that passes records takes over the block and must free it with ocn_block_free;
    // otherwise it is freed here, once the text has been copied out.
    if (records)
        *records = block;
    else
        ocn_block_free(block);
    return text;
}

// Gives one entry per record, in list order, with the glyphs whose middle column lies inside the
// record's box. An entry with two codes is a record that merged two letters; an empty one holds no
// glyph's middle, as with a speck of noise. Only columns are compared.
std::vector<std::vector<char32_t>> truthOfRecords(const RenderedLine& line, const OCN_LINE* record)
{
    std::vector<std::vector<char32_t>> out;
    for (const OCN_CHAR* c = record ? record->char_list : nullptr; c; c = c->next) {
        std::vector<char32_t> codes;
        for (const LineGlyph& g : line.glyphs) {
            const int mid = (g.left + g.right) / 2;
            if (mid >= c->box.left && mid <= c->box.right)
                codes.push_back(g.code);
        }
        out.push_back(codes);
    }
    return out;
}

// Scores one line against what was drawn. Only records covering exactly one glyph count, so errors
// in cutting or merging do not enter the reading rates.
void ReadingScores::add(const RenderedLine& line, const OCN_LINE* record, const std::vector<AlikePair>& alikePairs)
{
    const auto drawnAlike = [&](char32_t a, char32_t b) {
        for (const auto& [x, y] : alikePairs)
            if ((x == a && y == b) || (x == b && y == a))
                return true;
        return false;
    };
    const auto truth = truthOfRecords(line, record);
    // Advances together with the record list, including when a record is skipped, because truth
    // has one entry per record.
    size_t i = 0;
    for (const OCN_CHAR* c = record ? record->char_list : nullptr; c; c = c->next, ++i) {
        if (truth[i].size() != 1)
            continue;
        const char32_t code = truth[i][0];
        const char32_t read = c->codes[0];
        ++rendered[code];
        const bool alike = code < 128 && caseAlike.find(code) != std::u32string::npos;
        const char32_t other = code >= 'a' && code <= 'z' ? code - 32 : code >= 'A' && code <= 'Z' ? code + 32 : code;
        // A look-alike earns credit only if the true code is the second candidate. With 'o' in
        // caseAlike, 'o' read as 'O' is correct when codes[1] is 'o'; if it is not, the reading
        // counts neither as correct nor as a false acceptance. A pair from alikePairs without that
        // second candidate does count as false.
        if (read == code || (((alike && read == other) || drawnAlike(code, read)) && c->codes[1] == code))
            ++correct[code];
        else if (read != 0 && !(alike && read == other))
            ++acceptedFalsely[read];
    }
}

// Share of the rendered samples that were read correctly: 3 of 4 give 0.75. A code that was never
// rendered also gives 0, so check rendered to tell the two apart.
double ReadingScores::rate(char32_t code) const
{
    const auto r = rendered.find(code);
    if (r == rendered.end() || r->second == 0)
        return 0;
    const auto c = correct.find(code);
    return c == correct.end() ? 0 : static_cast<double>(c->second) / r->second;
}

// How often other characters were taken for this one, over all samples of other characters, unread
// ones included: 3 such readings among 200 give 0.015.
double ReadingScores::falseAcceptance(char32_t code) const
{
    int total = 0;
    for (const auto& [k, v] : rendered)
        if (k != code)
            total += v;
    const auto f = acceptedFalsely.find(code);
    return total == 0 || f == acceptedFalsely.end() ? 0 : static_cast<double>(f->second) / total;
}

// Puts the character in six places: at the start of a word, between letters twice, at the end of a
// word, and alone both mid-line and at the line's end.
std::string carrierLine(char32_t code)
{
    const std::string c = utf8Of(code);
    return "the " + c + "on of a" + c + "e hum " + c + " and no" + c + " in m" + c + "n " + c;
}

// The inverse of decode for codes up to U+FFFF, the range that three bytes can hold: 0xE9 gives C3
// A9.
std::string utf8Of(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (c >> 6)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xE0 | (c >> 12)));
        s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return s;
}

const char* latinFaceName(LatinFace face)
{
    switch (face) {
    case LatinFace::DejaVuSans: return "DejaVu Sans";
    case LatinFace::DejaVuSerif: return "DejaVu Serif";
    case LatinFace::LiberationSans: return "Liberation Sans";
    case LatinFace::LiberationSerif: return "Liberation Serif";
    case LatinFace::NimbusRoman: return "Nimbus Roman";
    case LatinFace::NimbusSans: return "Nimbus Sans";
    case LatinFace::FreeSerif: return "FreeSerif";
    case LatinFace::FreeSans: return "FreeSans";
    case LatinFace::CharisSIL: return "Charis SIL";
    case LatinFace::PTSerif: return "PT Serif";
    case LatinFace::PTSerifCaption: return "PT Serif Caption";
    }
    // Reached only for a value that matches no case. As the switch has no default, compilers can
    // warn when a new face is given no name.
    return "";
}

} // namespace glyphon::testkit
