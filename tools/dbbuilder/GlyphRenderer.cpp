#include "tools/dbbuilder/GlyphRenderer.h"
#include "tools/dbbuilder/SeededNoise.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace glyphon::dbbuilder {

namespace {
constexpr int kMargin = 6;
} // namespace

struct GlyphRenderer::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Impl()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

GlyphRenderer::GlyphRenderer() : impl_(std::make_unique<Impl>())
{
    if (FT_Init_FreeType(&impl_->library) != 0)
        impl_->library = nullptr;
}

GlyphRenderer::~GlyphRenderer() = default;

bool GlyphRenderer::open(const FontSpec& font, std::string& error)
{
    if (!impl_->library) {
        error = "FreeType cannot start";
        return false;
    }
    if (impl_->face) {
        FT_Done_Face(impl_->face);
        impl_->face = nullptr;
    }
    FT_Face probe = nullptr;
    if (FT_New_Face(impl_->library, font.path.c_str(), -1, &probe) != 0) {
        error = "cannot open font " + font.path;
        return false;
    }
    const FT_Long faces = probe->num_faces;
    FT_Done_Face(probe);
    for (FT_Long i = 0; i < faces; ++i) {
        FT_Face face = nullptr;
        if (FT_New_Face(impl_->library, font.path.c_str(), i, &face) != 0)
            continue;
        if (font.family.empty() || (face->family_name && font.family == face->family_name)) {
            impl_->face = face;
            return true;
        }
        FT_Done_Face(face);
    }
    error = "font " + font.path + " has no family \"" + font.family + "\"";
    return false;
}

bool GlyphRenderer::hasGlyph(char32_t ch) const
{
    return impl_->face && FT_Get_Char_Index(impl_->face, ch) != 0;
}

bool GlyphRenderer::coverage(char32_t ch, int pixels, std::vector<uint8_t>& grey, int& w, int& h)
{
    FT_Face face = impl_->face;
    if (!face)
        return false;
    const FT_UInt index = FT_Get_Char_Index(face, ch);
    if (index == 0 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0 ||
        FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0)
        return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0)
        return false;
    const int gw = static_cast<int>(bm.width), gh = static_cast<int>(bm.rows);
    w = gw + 2 * kMargin;
    h = gh + 2 * kMargin;
    grey.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x)
            grey[static_cast<size_t>(y + kMargin) * w + x + kMargin] = bm.buffer[y * bm.pitch + x];
    return true;
}

bool GlyphRenderer::render(char32_t ch, const RenderStyle& style, BinaryGlyph& out)
{
    std::vector<uint8_t> grey;
    int w = 0, h = 0;
    if (!coverage(ch, style.pixels, grey, w, h))
        return false;

    const int threshold = style.stroke == Stroke::Heavy ? 64 : style.stroke == Stroke::Light ? 176 : 128;
    std::vector<uint8_t> ink(grey.size());
    for (size_t i = 0; i < grey.size(); ++i)
        ink[i] = grey[i] >= threshold ? 1 : 0;
    // At large sizes the threshold alone moves an edge by less than a pixel.
    if (style.pixels >= 40 && style.stroke != Stroke::Normal) {
        std::vector<uint8_t> next = ink;
        const bool grow = style.stroke == Stroke::Heavy;
        for (int y = 1; y + 1 < h; ++y)
            for (int x = 1; x + 1 < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                const int around = ink[i - 1] + ink[i + 1] + ink[i - w] + ink[i + w];
                if (grow && !ink[i] && around > 0 && (x + y) % 2 == 0)
                    next[i] = 1;
                if (!grow && ink[i] && around < 4 && around > 1 && (x + y) % 2 == 0)
                    next[i] = 0;
            }
        ink.swap(next);
    }
    if (style.noise) {
        Lcg rng{style.seed * 2654435761u + 12345u};
        for (int y = 1; y + 1 < h; ++y)
            for (int x = 1; x + 1 < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                const bool edge = ink[i] != ink[i - 1] || ink[i] != ink[i + 1] || ink[i] != ink[i - w] ||
                                  ink[i] != ink[i + w];
                if (edge && rng.next() % 100 < 6)
                    ink[i] ^= 1;
            }
    }

    out.width = w;
    out.height = h;
    out.rowBytes = ((w + 31) / 32) * 4;
    out.bits.assign(static_cast<size_t>(out.rowBytes) * h, 0);
    out.left = w;
    out.top = h;
    out.right = -1;
    out.bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ink[static_cast<size_t>(y) * w + x]) {
                out.bits[static_cast<size_t>(y) * out.rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                out.left = std::min(out.left, x);
                out.right = std::max(out.right, x);
                out.top = std::min(out.top, y);
                out.bottom = std::max(out.bottom, y);
            }
    return !out.blank();
}

} // namespace glyphon::dbbuilder
