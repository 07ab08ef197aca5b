// Renders one character of a font into a small binary page with FreeType,
// with the mild variations the references are trained on: heavier or lighter
// strokes (the grey level at which a pixel turns black, and a one-pixel
// dilation or erosion at large sizes) and a little edge noise.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace glyphon::dbbuilder {

// A font face: the file and, for a collection, the family to pick.
struct FontSpec {
    std::string path;
    std::string family; // empty: the first face of the file
};

enum class Stroke { Normal, Heavy, Light };

struct RenderStyle {
    int pixels = 40;        // em size in pixels
    Stroke stroke = Stroke::Normal;
    bool noise = false;
    uint32_t seed = 0;      // noise pattern (the same seed, the same pixels)
};

// One binary page: 1 bit a pixel, the most significant bit leftmost, 1 black.
struct BinaryGlyph {
    int width = 0, height = 0, rowBytes = 0;
    std::vector<uint8_t> bits;
    int left = 0, top = 0, right = -1, bottom = -1; // ink box, inclusive; right < left when blank
    bool blank() const { return right < left || bottom < top; }
};

class GlyphRenderer {
public:
    GlyphRenderer();
    ~GlyphRenderer();
    GlyphRenderer(const GlyphRenderer&) = delete;
    GlyphRenderer& operator=(const GlyphRenderer&) = delete;

    // Opens the face; false (with a message) when the file or the family is missing.
    bool open(const FontSpec& font, std::string& error);
    bool hasGlyph(char32_t ch) const;
    // Renders ch centred on a page with a margin; false when the face has no
    // glyph for it or it has no ink.
    bool render(char32_t ch, const RenderStyle& style, BinaryGlyph& out);
    // The ink coverage of ch at an em size in pixels (0 paper .. 255 full
    // ink, width x height bytes, with the same margin as render's pages);
    // false when the face has no glyph for it or it has no ink.
    bool coverage(char32_t ch, int pixels, std::vector<uint8_t>& grey, int& width, int& height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace glyphon::dbbuilder
