/*
 * Draws text with FreeType onto one-bit pages and keeps the ink box of each glyph drawn, so that
 * results can be checked against known positions. renderText finds the font file, lays the text
 * out in lines or columns, then turns page and boxes together and adds noise last. The other
 * functions work on a finished page: they roughen, blur or mark it, or move it to and from a PBM
 * file. Random steps take a seed and share no state.
 */
#include "libs/glyphon/testkit/TextPage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace glyphon::testkit {

// Rows are rounded up to whole bytes and then to a multiple of padTo: w = 10 with padTo = 4 needs
// 2 bytes and gets 4. The size of bits is computed from rowBytes, so rowBytes must be declared
// before bits in the class.
BitPage::BitPage(int w, int h, int padTo)
    : width(w), height(h), rowBytes(((w + 7) / 8 + padTo - 1) / padTo * padTo),
      bits(static_cast<size_t>(rowBytes) * h, 0)
{
}

// Points outside the page are dropped, so callers such as blit and fill may draw across its edges
// without clipping first.
void BitPage::set(int x, int y, bool black)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    uint8_t& b = bits[static_cast<size_t>(y) * rowBytes + x / 8];
    // The leftmost pixel is the high bit of its byte: x = 10 is byte 1, mask 0x20. PBM uses the
    // same order, which lets the raster be written and read unchanged.
    const uint8_t m = static_cast<uint8_t>(0x80 >> (x % 8));
    b = black ? (b | m) : (b & ~m);
}

// Both ends are inclusive, so left = right still draws one column, and a box with right < left
// draws nothing.
void BitPage::fill(int left, int top, int right, int bottom)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            set(x, y);
}

// Counts whole bytes, row padding included, so the unused bits at the end of a row must stay zero.
// set never reaches them.
long long BitPage::blackCount() const
{
    long long n = 0;
    for (uint8_t b : bits)
        n += __builtin_popcount(b);
    return n;
}

// Returns the first candidate that exists as a regular file, in the order listed, or an empty
// string when the font is not installed.
std::string fontPath(Font font)
{
    const char* candidates[2] = {nullptr, nullptr};
    switch (font) {
    case Font::DejaVuSans: candidates[0] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; break;
    case Font::DejaVuSerif: candidates[0] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"; break;
    case Font::LiberationSerif:
        candidates[0] = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
        candidates[1] = "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf";
        break;
    case Font::LiberationSans:
        candidates[0] = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
        candidates[1] = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
        break;
    case Font::WenQuanYiZenHei: candidates[0] = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"; break;
    case Font::DroidSansFallback:
        candidates[0] = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
        candidates[1] = "/usr/share/fonts/truetype/droid/DroidSansFallback.ttf";
        break;
    case Font::VLGothic: candidates[0] = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf"; break;
    case Font::HanaMinA: candidates[0] = "/usr/share/fonts/truetype/hanazono/HanaMinA.ttf"; break;
    case Font::UnBatang: candidates[0] = "/usr/share/fonts/truetype/unfonts-core/UnBatang.ttf"; break;
    case Font::UnDotum: candidates[0] = "/usr/share/fonts/truetype/unfonts-core/UnDotum.ttf"; break;
    case Font::FreeSerif: candidates[0] = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf"; break;
    case Font::FreeSans: candidates[0] = "/usr/share/fonts/truetype/freefont/FreeSans.ttf"; break;
    case Font::NimbusRoman: candidates[0] = "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf"; break;
    case Font::NimbusSans: candidates[0] = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"; break;
    case Font::NanumGothic: candidates[0] = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"; break;
    case Font::NanumMyeongjo: candidates[0] = "/usr/share/fonts/truetype/nanum/NanumMyeongjo.ttf"; break;
    case Font::NanumBarunGothic: candidates[0] = "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf"; break;
    case Font::UnGraphic: candidates[0] = "/usr/share/fonts/truetype/unfonts-core/UnGraphic.ttf"; break;
    case Font::C059: candidates[0] = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf"; break;
    case Font::P052: candidates[0] = "/usr/share/fonts/opentype/urw-base35/P052-Roman.otf"; break;
    case Font::URWBookman: candidates[0] = "/usr/share/fonts/opentype/urw-base35/URWBookman-Light.otf"; break;
    case Font::URWGothic: candidates[0] = "/usr/share/fonts/opentype/urw-base35/URWGothic-Book.otf"; break;
    case Font::Caladea: candidates[0] = "/usr/share/fonts/truetype/crosextra/Caladea-Regular.ttf"; break;
    case Font::Gentium: candidates[0] = "/usr/share/fonts/truetype/gentium/Gentium-R.ttf"; break;
    case Font::LinuxLibertine: candidates[0] = "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf"; break;
    case Font::RobotoSlab: candidates[0] = "/usr/share/fonts/opentype/roboto/slab/RobotoSlab-Regular.otf"; break;
    case Font::CharisSIL: candidates[0] = "/usr/share/fonts/truetype/charis/CharisSIL-Regular.ttf"; break;
    case Font::PTSerif: candidates[0] = "/usr/share/fonts/truetype/paratype/PTF55F.ttf"; break;
    case Font::PTSerifCaption: candidates[0] = "/usr/share/fonts/truetype/paratype/PTZ55F.ttf"; break;
    case Font::EBGaramond: candidates[0] = "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf"; break;
    case Font::Cardo: candidates[0] = "/usr/share/fonts/truetype/cardo/Cardo104s.ttf"; break;
    case Font::OldStandard:
        candidates[0] = "/usr/share/fonts/truetype/fonts-oldstandard/OldStandard-Regular.ttf";
        break;
    case Font::GoudyBookletter:
        candidates[0] = "/usr/share/fonts/opentype/sortsmill/GoudyBookletter1911.otf";
        break;
    case Font::BaekmukBatang: candidates[0] = "/usr/share/fonts/truetype/baekmuk/batang.ttf"; break;
    case Font::BaekmukGulim: candidates[0] = "/usr/share/fonts/truetype/baekmuk/gulim.ttf"; break;
    case Font::NanumSquare: candidates[0] = "/usr/share/fonts/truetype/nanum/NanumSquareR.ttf"; break;
    case Font::UnDinaru: candidates[0] = "/usr/share/fonts/truetype/unfonts-core/UnDinaru.ttf"; break;
    case Font::TWSung: candidates[0] = "/usr/share/fonts/truetype/cns11643/TW-Sung-98_1.ttf"; break;
    case Font::TWKai: candidates[0] = "/usr/share/fonts/truetype/cns11643/TW-Kai-98_1.ttf"; break;
    case Font::MingtiBig5: candidates[0] = "/usr/share/fonts/truetype/arphic-bsmi00lp/bsmi00lp.ttf"; break;
    case Font::UKai: candidates[0] = "/usr/share/fonts/truetype/arphic/ukai.ttc"; break;
    }
    for (const char* c : candidates) {
        // The error_code overload reports an unreadable path as false where the other one would
        // throw.
        std::error_code ec;
        if (c && std::filesystem::is_regular_file(c, ec))
            return c;
    }
    return {};
}

namespace {

// The face of a collection file a font is (0 for a file of one face): the
// brush face's Taiwan cut, which sets its marks in the middle of the cell
// as Taiwan's standard does.
long faceIndex(Font font)
{
    constexpr long kUKaiTaiwan = 2;
    return font == Font::UKai ? kUKaiTaiwan : 0;
}

// Expects well-formed UTF-8, since continuation bytes are masked without being checked. The bytes
// E6 97 A5 give 6, then 0x197, then 0x65E5.
std::u32string decodeUtf8(std::string_view s)
{
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0F;
            len = 3;
        } else {
            cp = c & 0x07;
            len = 4;
        }
        // A sequence cut off by the end of the string ends decoding; what was decoded before it is
        // kept.
        if (i + static_cast<size_t>(len) > s.size())
            break;
        for (int k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// Owns the library handle and up to two faces. A glyph slot holds one glyph at a time, so glyph()
// and advance() describe the last load() and must be read before the next one.
struct FreeType {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    FT_Face second = nullptr; // characters the face lacks come from here
    FT_Face active = nullptr; // the face of the glyph last loaded
    FreeType(const std::string& path, double points, int dpi, const std::string& fallback = {}, long faceIndex = 0)
    {
        // On failure face stays null, which is what renderText tests.
        if (FT_Init_FreeType(&lib) != 0) {
            lib = nullptr;
            return;
        }
        auto open = [&](const std::string& p, long index) -> FT_Face {
            FT_Face f = nullptr;
            // An empty path means no fallback was asked for and gives a null face, just as a file
            // that cannot be opened does.
            if (p.empty() || FT_New_Face(lib, p.c_str(), index, &f) != 0)
                return nullptr;
            // FreeType takes sizes in 1/64 point, so 10.5 points is passed as 672. The width of 0
            // means the same as the height.
            FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(points * 64), static_cast<FT_UInt>(dpi),
                             static_cast<FT_UInt>(dpi));
            return f;
        };
        face = open(path, faceIndex);
        second = open(fallback, 0);
        active = face;
    }
    // The faces go first, because closing the library destroys the faces still open in it and
    // would leave these pointers dangling.
    ~FreeType()
    {
        if (second)
            FT_Done_Face(second);
        if (face)
            FT_Done_Face(face);
        if (lib)
            FT_Done_FreeType(lib);
    }
    // Renders one glyph; returns false when the font cannot.
    bool load(char32_t c)
    {
        // The fallback is used only when it has the character and the main face does not. When
        // both lack it, the main face draws its own missing-glyph shape. The main face must be
        // open.
        active = second && FT_Get_Char_Index(face, c) == 0 && FT_Get_Char_Index(second, c) != 0 ? second : face;
        return FT_Load_Char(active, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0;
    }
    FT_GlyphSlot glyph() const { return active->glyph; }
    // The advance is in 1/64 pixel and is cut to whole pixels, then widened by the tracking.
    int advance() const { return static_cast<int>(active->glyph->advance.x >> 6) + tracking; }
    int tracking = 0;
};

// Draws the loaded glyph with its origin at (penX, baseline); returns its ink box.
bool blit(const FT_GlyphSlot g, BitPage& page, int penX, int baseline, GlyphBox* box)
{
    const FT_Bitmap& bm = g->bitmap;
    // A space has no bitmap: nothing is drawn, the box is left unset and the caller records no
    // glyph.
    if (bm.width == 0 || bm.rows == 0)
        return false;
    const int x0 = penX + g->bitmap_left;
    // bitmap_top counts upwards from the baseline while page rows count downwards: with baseline
    // 100 and bitmap_top 20 the first row is 80.
    const int y0 = baseline - g->bitmap_top;
    // The extremes start inverted so that the first ink pixel replaces them; r stays at -1 when no
    // ink lies at column 0 or beyond.
    int l = 1 << 30, t = 1 << 30, r = -1, b = -1;
    for (unsigned y = 0; y < bm.rows; ++y) {
        // Rows are pitch bytes apart, which may be more than the width needs.
        const unsigned char* src = bm.buffer + static_cast<long>(y) * bm.pitch;
        for (unsigned x = 0; x < bm.width; ++x) {
            // A face may deliver 8-bit coverage in place of a mono bitmap; half coverage is then
            // the limit for ink.
            const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (src[x / 8] & (0x80 >> (x % 8))) != 0 : src[x] > 127;
            if (!on)
                continue;
            const int px = x0 + static_cast<int>(x), py = y0 + static_cast<int>(y);
            page.set(px, py);
            l = std::min(l, px);
            r = std::max(r, px);
            t = std::min(t, py);
            b = std::max(b, py);
        }
    }
    if (r < 0)
        return false;
    // The box is clipped like the ink, since set dropped whatever fell outside the page.
    box->left = std::max(l, 0);
    box->top = std::max(t, 0);
    box->right = std::min(r, page.width - 1);
    box->bottom = std::min(b, page.height - 1);
    return true;
}

} // namespace

// Gives nullopt only when the font is missing or cannot be opened. Text that does not fit is not a
// failure: layout stops, and charsPlaced tells how far it came.
std::optional<TextPage> renderText(std::string_view utf8, const TextOptions& o)
{
    const std::string path = fontPath(o.font);
    if (path.empty())
        return std::nullopt;
    FreeType ft(path, o.pointSize, o.dpi, o.fallback ? fontPath(*o.fallback) : std::string(), faceIndex(o.font));
    if (!ft.face)
        return std::nullopt;
    ft.tracking = o.tracking;
    TextPage tp;
    // Without explicit sizes the page is A4 in inches times dpi: 2481 by 3507 pixels at 300 dpi,
    // with a half-inch margin of 150.
    const int width = o.width > 0 ? o.width : static_cast<int>(std::lround(8.27 * o.dpi));
    const int height = o.height > 0 ? o.height : static_cast<int>(std::lround(11.69 * o.dpi));
    const int margin = o.margin >= 0 ? o.margin : o.dpi / 2;
    tp.page = BitPage(width, height);
    // A point is 1/72 inch, so 12 points at 300 dpi make an em of 50 pixels.
    tp.emPixels = static_cast<int>(std::lround(o.pointSize * o.dpi / 72.0));
    // At least one pixel, so that a tiny line spacing still moves each new line on.
    const int pitch = std::max(1, static_cast<int>(std::lround(tp.emPixels * o.lineSpacing)));
    if (ft.load(U'H'))
        tp.capHeight = static_cast<int>(ft.glyph()->bitmap.rows);
    // For these fonts the em replaces the measured height of H; fonts not listed keep the
    // measurement.
    if (o.font == Font::WenQuanYiZenHei || o.font == Font::DroidSansFallback || o.font == Font::VLGothic ||
        o.font == Font::HanaMinA || o.font == Font::UnBatang || o.font == Font::UnDotum)
        tp.capHeight = tp.emPixels;

    // From here on positions count code points, so charsPlaced is not a byte offset into the UTF-8
    // input.
    const std::u32string text = decodeUtf8(utf8);
    // word is the index given to the glyphs being drawn. It moves on only at the first blank after
    // a word, so a run of blanks counts once.
    int word = 0;
    bool inWord = false;
    if (!o.vertical) {
        // Words are placed whole; a word that does not fit starts the next line.
        const int ascent = static_cast<int>(ft.face->size->metrics.ascender >> 6);
        // The first baseline lies one ascent below the margin, which keeps tall letters out of it.
        int baseline = margin + ascent;
        int pen = margin;
        int line = 0;
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == U' ' || text[i] == U'\n') {
                if (inWord) {
                    ++word;
                    inWord = false;
                }
                // Each space moves the pen, so repeated spaces widen the gap. For a newline the
                // move is undone by the reset below.
                if (ft.load(U' '))
                    pen += ft.advance();
                if (text[i] == U'\n') {
                    pen = margin;
                    baseline += pitch;
                    ++line;
                }
                ++i;
                continue;
            }
            // A first pass only adds up advances. The word is loaded again for drawing, because
            // the slot keeps just the last glyph.
            size_t end = i;
            int wordWidth = 0;
            while (end < text.size() && text[end] != U' ' && text[end] != U'\n') {
                if (ft.load(text[end]))
                    wordWidth += ft.advance();
                ++end;
            }
            // The test pen > margin keeps a word wider than the line from leaving an empty line
            // before it.
            if (pen + wordWidth > width - margin && pen > margin) {
                pen = margin;
                baseline += pitch;
                ++line;
            }
            // A third of an em is kept free for descenders: with an em of 50, height 3507 and
            // margin 150 the last usable baseline is 3341. Stopping here leaves charsPlaced at the
            // end of the previous word.
            if (baseline + (tp.emPixels / 3) > height - margin)
                break;
            // A word wider than a whole line (text without spaces, as CJK
            // text is) breaks between its characters.
            const bool breakable = wordWidth > width - 2 * margin;
            bool full = false;
            for (; i < end; ++i) {
                // A character that cannot be loaded is skipped and takes no room, matching the
                // width pass.
                if (!ft.load(text[i]))
                    continue;
                if (breakable && pen + ft.advance() > width - margin && pen > margin) {
                    pen = margin;
                    baseline += pitch;
                    ++line;
                    // The page can also fill up inside a breakable word; i then stays on the first
                    // character not drawn.
                    if (baseline + (tp.emPixels / 3) > height - margin) {
                        full = true;
                        break;
                    }
                }
                GlyphBox box;
                if (blit(ft.glyph(), tp.page, pen, baseline, &box)) {
                    box.code = text[i];
                    box.line = line;
                    box.word = word;
                    tp.glyphs.push_back(box);
                }
                // The pen moves even when the glyph left no ink.
                pen += ft.advance();
            }
            inWord = true;
            tp.charsPlaced = i;
            // When the page is full, line has already moved to the row that did not fit, so it
            // equals the number of rows used: rows 0 to 2 drawn leave line at 3.
            tp.lines = full ? line : line + 1;
            if (full)
                break;
        }
        // A word that ends with the text has met no blank, so it is counted here.
        if (inWord)
            ++word;
    } else {
        // Columns from the right, each character centred in an em square.
        const int em = tp.emPixels;
        // colRight is the right edge of the current column's em square; each new column moves it
        // left by pitch.
        int column = 0;
        int colRight = width - margin;
        int top = margin;
        size_t i = 0;
        for (; i < text.size(); ++i) {
            const char32_t c = text[i];
            if (c == U' ' || c == U'\n') {
                if (inWord) {
                    ++word;
                    inWord = false;
                }
                if (c == U'\n') {
                    ++column;
                    colRight -= pitch;
                    top = margin;
                } else {
                    // A space takes a full cell, as a character does.
                    top += em + o.tracking;
                }
                continue;
            }
            if (top + em > height - margin) {
                ++column;
                colRight -= pitch;
                top = margin;
            }
            // No column is left. i still points at the undrawn character, so charsPlaced excludes
            // it.
            if (colRight - em < margin)
                break;
            if (!ft.load(c))
                continue;
            const FT_GlyphSlot g = ft.glyph();
            // Tracking runs down the column here, so it is taken back out of the advance before
            // centring. With an em of 50 and a glyph advance of 30 the pen starts 10 pixels into
            // the square.
            const int penX = colRight - em + (em - (ft.advance() - o.tracking)) / 2;
            // The baseline sits 0.88 em below the top of the cell, 44 pixels for an em of 50.
            const int baseline = top + static_cast<int>(std::lround(em * 0.88));
            GlyphBox box;
            if (blit(g, tp.page, penX, baseline, &box)) {
                box.code = c;
                box.line = column;
                box.word = word;
                tp.glyphs.push_back(box);
            }
            inWord = true;
            top += em + o.tracking;
            // Set only after a character has loaded, so trailing newlines do not add columns.
            tp.lines = column + 1;
        }
        tp.charsPlaced = i;
        if (inWord)
            ++word;
    }
    tp.words = word;
    // Boxes turn about the centre of the original width and height, which rotatePage keeps, so
    // they stay aligned with the ink.
    if (o.rotationDegrees != 0.0) {
        tp.page = rotatePage(tp.page, o.rotationDegrees);
        for (GlyphBox& b : tp.glyphs)
            b = rotateBox(b, width, height, o.rotationDegrees);
    }
    // Noise comes after the turn, so its specks remain single pixels, and the boxes still describe
    // the clean glyphs.
    if (o.noise > 0)
        addNoise(tp.page, o.noise, o.seed);
    return tp;
}

// Walks over the target pixels and fetches the nearest source pixel for each, which leaves no
// holes in the ink. The page keeps its size, so ink turned past an edge is lost.
BitPage rotatePage(const BitPage& page, double degrees)
{
    BitPage out(page.width, page.height);
    // The row size is copied because the source may have been built with another padTo than the
    // constructor's default.
    out.rowBytes = page.rowBytes;
    out.bits.assign(page.bits.size(), 0);
    // Clockwise on screen (y down) is a positive angle in page coordinates.
    const double a = -degrees * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double cx = (page.width - 1) / 2.0, cy = (page.height - 1) / 2.0;
    for (int y = 0; y < page.height; ++y) {
        const double dy = y - cy;
        for (int x = 0; x < page.width; ++x) {
            const double dx = x - cx;
            // The inverse turn finds the source pixel.
            const double sx = cx + dx * c - dy * s;
            const double sy = cy + dx * s + dy * c;
            const int ix = static_cast<int>(std::lround(sx));
            const int iy = static_cast<int>(std::lround(sy));
            if (page.get(ix, iy))
                out.set(x, y);
        }
    }
    return out;
}

// Returns the upright rectangle around the four turned corners, so it can be larger than the
// turned ink, and it is not clipped to the page. At 90 degrees c = 0 and s = -1, so a point 10
// right of the centre lands 10 below it. Code, line and word are carried over.
GlyphBox rotateBox(const GlyphBox& box, int width, int height, double degrees)
{
    const double a = -degrees * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
    double l = 1e18, t = 1e18, r = -1e18, b = -1e18;
    for (int k = 0; k < 4; ++k) {
        // The two low bits of k choose the side and the top or bottom, which covers the four
        // corners.
        const double x = (k & 1) ? box.right : box.left;
        const double y = (k & 2) ? box.bottom : box.top;
        const double dx = x - cx, dy = y - cy;
        // Forward turn: the inverse of rotatePage's source mapping.
        const double nx = cx + dx * c + dy * s;
        const double ny = cy - dx * s + dy * c;
        l = std::min(l, nx);
        r = std::max(r, nx);
        t = std::min(t, ny);
        b = std::max(b, ny);
    }
    GlyphBox out = box;
    // Rounding goes outwards so that the box does not cut into the turned corners.
    out.left = static_cast<int>(std::floor(l));
    out.top = static_cast<int>(std::floor(t));
    out.right = static_cast<int>(std::ceil(r));
    out.bottom = static_cast<int>(std::ceil(b));
    return out;
}

// Makes a fixed number of flips instead of testing each pixel: 0.0005 on a 2481 by 3507 page gives
// 4350. A pixel picked twice returns to its old colour, so slightly fewer may change.
void addNoise(BitPage& page, double probability, unsigned seed)
{
    std::mt19937 rng(seed);
    const long long pixels = static_cast<long long>(page.width) * page.height;
    const long long flips = std::llround(probability * static_cast<double>(pixels));
    // The upper bound must not fall below 0, even for an empty page, where the loop below does not
    // run.
    std::uniform_int_distribution<long long> pick(0, pixels > 0 ? pixels - 1 : 0);
    for (long long i = 0; i < flips && pixels > 0; ++i) {
        const long long p = pick(rng);
        const int x = static_cast<int>(p % page.width);
        const int y = static_cast<int>(p / page.width);
        page.set(x, y, !page.get(x, y));
    }
}

// Flips pixels that differ from a direct neighbour, which roughens outlines and leaves the inside
// of strokes and open paper alone.
void addEdgeNoise(BitPage& page, double probability, unsigned seed)
{
    if (probability <= 0)
        return;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    // Edges are judged on an untouched copy; otherwise each flip would create new edges and the
    // roughness would spread along the scan.
    const BitPage before = page;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x) {
            const bool b = before.get(x, y);
            const bool edge = before.get(x - 1, y) != b || before.get(x + 1, y) != b || before.get(x, y - 1) != b ||
                              before.get(x, y + 1) != b;
            // A random number is drawn only for edge pixels, so a change in the ink shifts the
            // sequence for all later ones.
            if (edge && u(rng) < probability)
                page.set(x, y, !b);
        }
}

// Gives brightness row by row without padding, 1 for white and 0 for black, smoothed first across
// and then down. sigma must not be 0, as it is a divisor.
std::vector<float> blurredGrey(const BitPage& page, double sigma)
{
    const int w = page.width, h = page.height;
    std::vector<float> grey(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)));
    if (w <= 0 || h <= 0)
        return grey;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            grey[static_cast<size_t>(y) * w + x] = page.get(x, y) ? 0.0f : 1.0f;
    // The kernel has seven taps whatever sigma is, so a large sigma is cut off and acts more like
    // a plain average.
    constexpr int radius = 3;
    float k[2 * radius + 1];
    float sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += k[i + radius] = static_cast<float>(std::exp(-i * i / (2 * sigma * sigma)));
    // With the taps summing to 1, an even area keeps its brightness.
    for (float& v : k)
        v /= sum;
    // The across pass needs a second buffer because it still reads neighbours from grey. The down
    // pass reads only tmp and can write back into grey.
    std::vector<float> tmp(grey.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float a = 0;
            // Positions beyond the border repeat the edge pixel, so the margins do not darken.
            for (int i = -radius; i <= radius; ++i)
                a += k[i + radius] * grey[static_cast<size_t>(y) * w + std::clamp(x + i, 0, w - 1)];
            tmp[static_cast<size_t>(y) * w + x] = a;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float a = 0;
            for (int i = -radius; i <= radius; ++i)
                a += k[i + radius] * tmp[static_cast<size_t>(std::clamp(y + i, 0, h - 1)) * w + x];
            grey[static_cast<size_t>(y) * w + x] = a;
        }
    return grey;
}

// The roughness must follow the copy, whose blur and threshold would smooth much of it away. seed
// + 1 gives it a different random sequence from the specks.
void wearAsOfficeScan(BitPage& page, unsigned seed)
{
    photocopyDegrade(page, seed);
    addEdgeNoise(page, kOfficeScanEdgeRoughness, seed + 1);
}

// Blurs, cuts back to black and white at one half, then adds specks. Straight edges stay in place,
// while thin ink goes: the middle tap is about 0.40, so a line one pixel wide vanishes, and one
// two pixels wide reaches 0.64 and stays.
void photocopyDegrade(BitPage& page, unsigned seed)
{
    if (page.width <= 0 || page.height <= 0)
        return;
    // Separable Gaussian, sigma 1, taps out to 3 sigma.
    constexpr int kRadius = 3;
    double taps[2 * kRadius + 1];
    double sum = 0;
    for (int k = -kRadius; k <= kRadius; ++k)
        sum += taps[k + kRadius] = std::exp(-0.5 * k * k);
    for (double& t : taps)
        t /= sum;
    const size_t w = static_cast<size_t>(page.width), h = static_cast<size_t>(page.height);
    std::vector<float> across(w * h, 0.0f);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            if (!page.get(x, y))
                continue;
            // Each black pixel spreads its weight to its row neighbours. Weight falling off the
            // page is lost, so the outside counts as white and the corner of a solid black page,
            // at about 0.49, turns white.
            for (int k = -kRadius; k <= kRadius; ++k)
                if (x + k >= 0 && x + k < page.width)
                    across[static_cast<size_t>(y) * w + static_cast<size_t>(x + k)] += static_cast<float>(taps[k + kRadius]);
        }
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            double v = 0;
            for (int k = -kRadius; k <= kRadius; ++k)
                if (y + k >= 0 && y + k < page.height)
                    v += taps[k + kRadius] * across[static_cast<size_t>(y + k) * w + static_cast<size_t>(x)];
            // The page can be overwritten in place, since this pass reads only across.
            page.set(x, y, v >= 0.5);
        }
    // Specks come after the threshold because a lone pixel would blur to about 0.16 and disappear.
    addNoise(page, 0.0005, seed);
}

// Draws two rules, a solid patch and three specks below top and returns their boxes. The room is
// checked first, so a page that is too small is left untouched.
std::optional<LayoutExtras> drawLayoutExtras(BitPage& page, int top, int dpi)
{
    // Positions are written for 300 dpi and scaled with truncation: 5 becomes 2 at 150 dpi.
    auto at = [dpi](int v300) { return v300 * dpi / 300; };
    if (top < 0 || top + at(1000) >= page.height || at(2200) >= page.width)
        return std::nullopt;
    LayoutExtras e;
    // The boxes are inclusive like those of fill, so this rule is 6 rows thick at 300 dpi.
    e.hrule = {at(200), top, at(2200), top + at(5)};
    e.vrule = {at(300), top + at(100), at(300) + at(5), top + at(900)};
    e.patch = {at(1000), top + at(200), at(1599), top + at(799)};
    // Speck sizes are not scaled: they stay 3, 3 and 2 pixels square at any dpi.
    e.specks = {{at(600), top + at(500), at(600) + 2, top + at(500) + 2},
                {at(2000), top + at(900), at(2000) + 2, top + at(900) + 2},
                {at(1800), top + at(300), at(1800) + 1, top + at(300) + 1}};
    for (const InkBox& b : {e.hrule, e.vrule, e.patch})
        page.fill(b.left, b.top, b.right, b.bottom);
    for (const InkBox& b : e.specks)
        page.fill(b.left, b.top, b.right, b.bottom);
    return e;
}

// Words are picked with repetition and joined by single spaces. The generator's sequence is fixed
// by the C++ standard but the distribution's is not, so one seed may give other text with another
// standard library.
std::string sampleParagraph(int words, unsigned seed)
{
    static const char* const kWords[] = {
        "the",     "of",      "and",      "paper",   "system",  "records", "image",    "scanner", "page",
        "letters", "numbers", "document", "reading", "quiet",   "river",   "morning",  "window",  "garden",
        "station", "village", "question", "answer",  "history", "simple",  "together", "several", "between",
        "under",   "would",   "which",    "their",   "about",   "market",  "journey",  "kitchen", "bright"};
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> pick(0, std::size(kWords) - 1);
    std::string out;
    for (int i = 0; i < words; ++i) {
        if (i)
            out += ' ';
        std::string w = kWords[pick(rng)];
        // Words 0, 9, 18 and so on start with a capital. The arithmetic needs list entries that
        // begin with a to z.
        if (i % 9 == 0)
            w[0] = static_cast<char>(w[0] - 'a' + 'A');
        out += w;
    }
    return out;
}

// The count is in characters, not bytes; each takes three bytes in UTF-8. There are no spaces, so
// renderText sees a single word and breaks it between characters once it is wider than a line.
std::string sampleJapanese(int characters, unsigned seed)
{
    static const char* const kChars[] = {"日", "本", "語", "文", "書", "読", "写", "真", "紙", "国", "人", "年",
                                         "大", "中", "学", "生", "時", "間", "話", "電", "車", "駅", "東", "京",
                                         "の", "に", "は", "を", "た", "し", "て", "が", "る", "ま", "す", "な"};
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> pick(0, std::size(kChars) - 1);
    std::string out;
    for (int i = 0; i < characters; ++i)
        out += kChars[pick(rng)];
    return out;
}

bool writePbm(const std::string& path, const BitPage& page)
{
    std::ofstream f(path, std::ios::binary);
    if (!f)
        return false;
    f << "P4\n" << page.width << ' ' << page.height << '\n';
    // PBM rows hold just the bytes the width needs, so padding from a larger padTo is left out of
    // the file.
    const int bytes = (page.width + 7) / 8;
    for (int y = 0; y < page.height; ++y)
        f.write(reinterpret_cast<const char*>(page.bits.data() + static_cast<size_t>(y) * page.rowBytes), bytes);
    return static_cast<bool>(f);
}

// Accepts only binary PBM with sides from 1 to 100000, which bounds the memory a damaged header
// can ask for.
std::optional<BitPage> readPbm(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return std::nullopt;
    std::string magic;
    f >> magic;
    auto skipComments = [&f]() {
        f >> std::ws;
        while (f.peek() == '#') {
            std::string line;
            std::getline(f, line);
            f >> std::ws;
        }
    };
    skipComments();
    int w = 0, h = 0;
    f >> w;
    skipComments();
    f >> h;
    if (magic != "P4" || !f || w <= 0 || h <= 0 || w > 100000 || h > 100000)
        return std::nullopt;
    // Exactly one byte is skipped. Skipping all white space would eat raster bytes that happen to
    // have the value of a blank, such as 0x20.
    f.get(); // the single white space before the raster
    BitPage page(w, h);
    // The raster is read in one piece, which relies on rowBytes being the file's (w + 7) / 8.
    f.read(reinterpret_cast<char*>(page.bits.data()), static_cast<std::streamsize>(page.bits.size()));
    // A raster that ends early is refused; bytes after it are ignored.
    if (f.gcount() != static_cast<std::streamsize>(page.bits.size()))
        return std::nullopt;
    return page;
}

} // namespace glyphon::testkit
