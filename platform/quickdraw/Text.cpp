// Text drawing and measurement: fontconfig picks the installed file for a
// font number and style, FreeType renders the glyphs as coverage, and the
// coverage is composited into the world through its clip.

#include "platform/quickdraw/Text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace qd {

namespace {

// The classic numbers, their names and the fontconfig family to ask for
// (fontconfig's own aliases map Times, Helvetica, Courier and Symbol onto the
// metric-compatible families that are installed).
struct ClassicFont {
  int16_t number;
  const char* name;
  const char* family;
};
// Order matters for lookups by name, since the first match wins: "Geneva" stands at 1 and 3, and
// numberOf gives 1.
constexpr ClassicFont kClassicFonts[] = {
    {0, "Chicago", "sans-serif"},
    {1, "Geneva", "sans-serif"},  // the application font
    {2, "New York", "serif"},
    {3, "Geneva", "sans-serif"},
    {4, "Monaco", "monospace"},
    {5, "Venice", "serif"},
    {6, "London", "serif"},
    {7, "Athens", "serif"},
    {8, "San Francisco", "sans-serif"},
    {9, "Toronto", "sans-serif"},
    {11, "Cairo", "Dingbats"},
    {12, "Los Angeles", "sans-serif"},
    {13, "Zapf Dingbats", "Dingbats"},
    {14, "Bookman", "Bookman"},
    {15, "Helvetica Narrow", "Helvetica Narrow"},
    {16, "Palatino", "Palatino"},
    {18, "Zapf Chancery", "Zapf Chancery"},
    {20, "Times", "Times"},
    {21, "Helvetica", "Helvetica"},
    {22, "Courier", "Courier"},
    {23, "Symbol", "Symbol"},
    {33, "Avant Garde", "Avant Garde"},
    {34, "New Century Schlbk", "New Century Schoolbook"},
};

// The casts to unsigned char are required, because tolower is undefined for negative values, which
// bytes of UTF-8 names can be where char is signed.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The face is borrowed from the store's cache and must not be closed by whoever holds this. The
// two flags ask layOut to imitate a style that the chosen file does not have.
struct Resolved {
  FT_Face face = nullptr;
  bool synthBold = false, synthItalic = false;
  std::string family;
};

// All FreeType and fontconfig state, behind one lock.
class FontStore {
 public:
  static FontStore& get() {
    static FontStore store;
    return store;
  }
  // The store's methods do not take this lock themselves; the caller holds it for the call and for
  // as long as it uses a returned face. The mutex is not recursive, so code that holds it must not
  // call textWidth, fontInfo or another function that locks.
  std::mutex lock;

  std::string nameOf(int16_t number) {
    // A bound name hides the classic name of the same number.
    if (auto it = names_.find(number); it != names_.end()) return it->second;
    for (const ClassicFont& f : kClassicFonts)
      if (f.number == number) return f.name;
    return {};
  }
  int16_t numberOf(std::string_view name) {
    // Looks through bound names first, in ascending number order, then the classic table, and only
    // then hands out a number.
    for (const auto& [number, n] : names_)
      if (sameName(n, name)) return number;
    for (const ClassicFont& f : kClassicFonts)
      if (sameName(f.name, name)) return f.number;
    // New numbers start at 1024 and step over those in use.
    int16_t next = 1024;
    while (names_.count(next) || std::any_of(std::begin(kClassicFonts), std::end(kClassicFonts),
                                              [&](const ClassicFont& f) { return f.number == next; }))
      ++next;
    names_[next] = std::string(name);
    // The number may have been resolved while it had no name, which cached the sans-serif face for
    // it; clearing makes the new name count.
    resolved_.clear();
    return next;
  }
  void bind(int16_t number, std::string_view name) {
    names_[number] = std::string(name);
    resolved_.clear();
  }

  // The face for a number and the bold/italic bits; null when no font file
  // can be opened at all.
  const Resolved* resolve(int16_t number, uint8_t face) {
    // Bold and italic fill the two low bits, so font 20 in bold italic has key 83. The other style
    // bits do not influence the choice of file and share the entry.
    const int key = number * 4 + (face & (bold | italic));
    if (auto it = resolved_.find(key); it != resolved_.end()) return &it->second;
    // A bound or classic name; classic names ask for their stand-in family.
    const std::string name = nameOf(number);
    // A number without a name falls back to sans-serif.
    std::string family = name.empty() ? "sans-serif" : name;
    for (const ClassicFont& f : kClassicFonts)
      if (sameName(f.name, name)) family = f.family;
    Resolved r;
    // A failure is not cached, so the next call searches again.
    if (!match(family, face, nullptr, &r)) return nullptr;
    // Map nodes do not move, so the pointer holds until bind or numberOf clears the cache. That is
    // why callers keep the lock while they use it.
    return &resolved_.emplace(key, r).first->second;
  }

  // A face holding the character when the chosen one lacks it.
  FT_Face fallbackFor(const Resolved& base, uint32_t c) {
    const uint64_t key = (uint64_t{c} << 8) ^ reinterpret_cast<uintptr_t>(base.face);
    if (auto it = fallback_.find(key); it != fallback_.end()) return it->second;
    Resolved r;
    FT_Face found = nullptr;
    // fontconfig returns its nearest match even if that font lacks the character, so the face
    // itself is asked for a glyph.
    if (match(base.family, 0, &c, &r) && FT_Get_Char_Index(r.face, c)) found = r.face;
    // A miss is stored as null too, which spares a new font search each time the character turns
    // up.
    fallback_[key] = found;
    return found;
  }

 private:
  FontStore() {
    FT_Init_FreeType(&library_);
    config_ = FcInitLoadConfigAndFonts();
  }
  ~FontStore() {
    // Faces go before the library, because FT_Done_FreeType destroys those still open and would
    // leave these pointers dangling. Each face is closed once, here; the other maps only borrow.
    for (auto& [key, face] : faces_) FT_Done_Face(face);
    if (library_) FT_Done_FreeType(library_);
    if (config_) FcConfigDestroy(config_);
  }

  // Asks fontconfig for the best scalable file for a family and style, and optionally a character,
  // then opens that file or reuses its open face. Returns false if the libraries did not start,
  // nothing matched or the file would not open.
  bool match(const std::string& family, uint8_t style, const uint32_t* character, Resolved* out) {
    if (!library_ || !config_) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, (style & bold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, (style & italic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcCharSet* set = nullptr;
    if (character) {
      set = FcCharSetCreate();
      FcCharSetAddChar(set, *character);
      FcPatternAddCharSet(pattern, FC_CHARSET, set);
    }
    // Both substitutions have to run before FcFontMatch: the first applies the configured aliases,
    // the second fills in properties left unset.
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config_, pattern, &result);
    FcPatternDestroy(pattern);
    // The pattern holds its own reference to the set, so this releases only the local one.
    if (set) FcCharSetDestroy(set);
    if (!found) return false;
    FcChar8* file = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcChar8* foundFamily = nullptr;
    const bool haveFile = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch;
    FcPatternGetInteger(found, FC_INDEX, 0, &index);
    // The match is the closest font, not necessarily one with the requested weight or slant, so
    // the actual values are read back to decide what must be imitated.
    FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(found, FC_SLANT, 0, &slant);
    if (FcPatternGetString(found, FC_FAMILY, 0, &foundFamily) == FcResultMatch)
      out->family = reinterpret_cast<const char*>(foundFamily);
    // The string returned by fontconfig belongs to the found pattern, so the path is copied before
    // that pattern is destroyed.
    std::string path = haveFile ? reinterpret_cast<const char*>(file) : "";
    FcPatternDestroy(found);
    if (path.empty()) return false;
    // One face per file and index, shared by every font number and style that leads there. Its
    // pixel size is therefore shared state, and each user sets the size again before loading
    // glyphs.
    auto it = faces_.find({path, index});
    if (it == faces_.end()) {
      FT_Face face = nullptr;
      if (FT_New_Face(library_, path.c_str(), index, &face) != 0) return false;
      it = faces_.emplace(std::make_pair(path, index), face).first;
    }
    out->face = it->second;
    // Emboldens only when bold was asked for and the file is lighter than demibold; a demibold
    // file is taken as it is.
    out->synthBold = (style & bold) && weight < FC_WEIGHT_DEMIBOLD;
    out->synthItalic = (style & italic) && slant == FC_SLANT_ROMAN;
    return true;
  }

  FT_Library library_ = nullptr;
  FcConfig* config_ = nullptr;
  std::map<std::pair<std::string, int>, FT_Face> faces_;
  std::map<int, Resolved> resolved_;
  // Not cleared along with resolved_: its faces stay open until the store is destroyed.
  std::map<uint64_t, FT_Face> fallback_;
  std::map<int16_t, std::string> names_;
};

// UTF-8 to code points; a malformed sequence gives U+FFFD.
std::vector<uint32_t> decodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    // The lead byte gives the number of continuation bytes; -1 marks a byte that cannot start a
    // sequence, such as a stray continuation byte.
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    uint32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
    // The last byte of the sequence must lie inside the string, so a cut-off tail is malformed
    // rather than read past.
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto n = static_cast<uint8_t>(s[i + k]);
      if ((n & 0xC0) != 0x80) ok = false;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
      c = c << 6 | (n & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips one byte only, so a valid character after the damage survives: E2 82 41 gives U+FFFD
      // twice and then "A".
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// A size of zero or less means 12.
int16_t pixelSize(const TextStyle& style) { return style.size > 0 ? style.size : 12; }
constexpr int16_t kLargestDrawnSize = 2048;

// One laid-out string: per glyph its coverage bitmap and position.
struct Glyph {
  int32_t x = 0, y = 0;  // top-left relative to the pen at the baseline
  int32_t width = 0, height = 0;
  // Rows from top to bottom, width bytes each without padding; 0 is bare and 255 fully covered.
  std::vector<uint8_t> coverage;
};
// Ascent and descent are both counted as positive distances from the baseline. All zero when no
// face could be used.
struct Layout {
  std::vector<Glyph> glyphs;
  int32_t advance = 0;
  int32_t ascent = 0, descent = 0;
};

// Extra advance per character that the style adds, as QuickDraw spaces it.
int32_t styleExtra(uint8_t face) {
  // The bits add up: outline with shadow gives 3, while condense and extend cancel out. Bold adds
  // nothing here.
  int32_t extra = 0;
  if (face & outline) extra += 1;
  if (face & shadow) extra += 2;
  if (face & condense) extra -= 1;
  if (face & extend) extra += 1;
  return extra;
}

// A width of 0 tells FreeType to use the height for both.
bool setSize(FT_Face face, int16_t size) { return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) == 0; }

// Lays out (and, when `render`, rasterises) a string. Caller holds the lock.
// `visible` (relative to the pen on the baseline), when given, limits which
// glyphs are rasterised.
Layout layOut(const TextStyle& style, std::string_view utf8, bool render, const Rect* visible = nullptr) {
  Layout out;
  FontStore& store = FontStore::get();
  const Resolved* r = store.resolve(style.font, style.face);
  if (!r) return out;
  const int16_t size = pixelSize(style);
  // Glyphs past this size would need bitmaps of hundreds of megabytes.
  if (size > kLargestDrawnSize) render = false;
  if (!setSize(r->face, size)) return out;
  // FreeType metrics count in 1/64 pixel; adding 63 rounds up, so 720 (11.25 pixels) gives 12. The
  // descender is negative below the baseline, hence the sign change.
  out.ascent = static_cast<int32_t>((r->face->size->metrics.ascender + 63) >> 6);
  out.descent = static_cast<int32_t>((-r->face->size->metrics.descender + 63) >> 6);
  const int32_t extra = styleExtra(style.face);
  int32_t pen = 0;
  for (uint32_t c : decodeUtf8(utf8)) {
    FT_Face face = r->face;
    if (!FT_Get_Char_Index(face, c) && c >= 0x20) {
      if (FT_Face other = store.fallbackFor(*r, c)) {
        face = other;
        // If the fallback face cannot take the size, the base face is used again and shows its
        // missing-glyph shape.
        if (!setSize(face, size)) face = r->face;
      }
    }
    if (c < 0x20) continue;  // control characters draw nothing
    // Embedded bitmaps are avoided at first so that an outline is available for slanting; fonts
    // that offer nothing else get a second try. A character that fails both ways takes no width.
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0 &&
        FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0)
      continue;
    FT_GlyphSlot slot = face->glyph;
    if (r->synthItalic && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Oblique(slot);
    // The glyph must be altered before it is rendered and before its advance is read, since
    // emboldening can widen the advance.
    if (r->synthBold) FT_GlyphSlot_Embolden(slot);
    const int32_t advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    bool seen = true;
    if (visible) {
      // The glyph's box from its metrics, with room for emboldening and slant.
      const FT_Glyph_Metrics& m = slot->metrics;
      // The metrics may not reflect the slant exactly, so the box is widened with the size: 16
      // pixels on each side at size 48.
      const int32_t margin = 4 + size / 4;
      const int32_t gl = pen + static_cast<int32_t>(m.horiBearingX >> 6) - margin;
      const int32_t gr = pen + static_cast<int32_t>((m.horiBearingX + m.width) >> 6) + margin;
      // Font coordinates grow upwards and world coordinates downwards, so the vertical bearing
      // changes sign.
      const int32_t gt = -static_cast<int32_t>(m.horiBearingY >> 6) - margin;
      const int32_t gb = static_cast<int32_t>((m.height - m.horiBearingY) >> 6) + margin;
      // A glyph outside the visible part is only left unrasterised; it still moves the pen, so the
      // layout does not depend on the clip.
      seen = gr > visible->left && gl < visible->right && gb > visible->top && gt < visible->bottom;
    }
    if (render && seen && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& bm = slot->bitmap;
      Glyph g;
      // The slot is overwritten by the next glyph loaded into the face, so position and coverage
      // are copied out here.
      g.x = pen + slot->bitmap_left;
      g.y = -slot->bitmap_top;
      g.width = static_cast<int32_t>(bm.width);
      g.height = static_cast<int32_t>(bm.rows);
      g.coverage.resize(static_cast<size_t>(g.width) * g.height);
      for (int32_t y = 0; y < g.height; ++y) {
        // pitch is the distance between rows in bytes and can differ from the width because of
        // padding.
        const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int32_t x = 0; x < g.width; ++x) {
          uint8_t v = 0;
          // Grey bitmaps hold coverage directly. One-bit bitmaps are unpacked with the high bit
          // leftmost, so x = 10 is bit 5 of byte 1. Any other format stays at zero.
          if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) v = src[x];
          else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) v = (src[x >> 3] >> (7 - (x & 7)) & 1) ? 255 : 0;
          g.coverage[static_cast<size_t>(y) * g.width + x] = v;
        }
      }
      // Spaces have an empty bitmap and count only through their advance.
      if (g.width > 0 && g.height > 0) out.glyphs.push_back(std::move(g));
    }
    // The pen never moves back: a zero-width mark in condensed text would give -1 and is held at
    // 0.
    pen += std::max(0, advance + extra);
  }
  out.advance = pen;
  return out;
}

uint8_t blendText(uint8_t under, uint8_t over, uint32_t alpha) {
  // Adding 127 rounds to the nearest value. Alpha 0 gives exactly `under` and 255 exactly `over`;
  // 255 under 0 at alpha 128 gives 127.
  return static_cast<uint8_t>((under * (255 - alpha) + over * alpha + 127) / 255);
}

void composite(GWorld& world, const std::vector<uint8_t>& cov, int32_t ox, int32_t oy, int32_t w, int32_t h,
               RGBColor colour, int16_t mode) {
  const uint32_t c = packColor(colour);
  // Cutting the canvas rectangle with the clip also keeps the reads below inside the coverage
  // buffer.
  const Region area = Region(Rect{oy, ox, oy + h, ox + w}).intersect(world.clip());
  for (const Rect& r : area.rects())
    for (int32_t y = r.top; y < r.bottom; ++y) {
      uint32_t* row = world.row(y);
      const uint8_t* src = cov.data() + static_cast<size_t>(y - oy) * w;
      for (int32_t x = r.left; x < r.right; ++x) {
        const uint32_t a = src[x - ox];
        if (!a) continue;
        if (mode == srcXor) {
          // Inversion cannot be partial, so coverage from 128 up flips the pixel and less leaves
          // it alone.
          if (a >= 128) row[x] ^= 0x00FFFFFF;
          continue;
        }
        const uint32_t p = row[x];
        row[x] = static_cast<uint32_t>(blendText(p >> 16 & 0xFF, c >> 16 & 0xFF, a)) << 16 |
                 static_cast<uint32_t>(blendText(p >> 8 & 0xFF, c >> 8 & 0xFF, a)) << 8 | blendText(p & 0xFF, c & 0xFF, a);
      }
    }
}

}  // namespace

void drawText(GWorld& world, const TextStyle& style, int32_t x, int32_t baseline, std::string_view utf8) {
  Layout layout;
  {
    // Only the layout needs the lock. It owns copies of the bitmaps, so the drawing below touches
    // no FreeType state.
    std::lock_guard<std::mutex> guard(FontStore::get().lock);
    const Rect clip = world.clip().bounds();
    // Moves the clip into the layout's coordinates, where the pen is at 0: with the clip's left
    // edge at 100 and x = 120, it starts at -20.
    const Rect visible{clip.top - baseline, clip.left - x, clip.bottom - baseline, clip.right - x};
    if (world.clip().empty()) return;
    layout = layOut(style, utf8, true, &visible);
  }
  // One coverage canvas for the string, so that the underline, outline and
  // shadow styles work on the whole run.
  int32_t left = 0, top = -layout.ascent, right = std::max(layout.advance, 1), bottom = layout.descent + 1;
  // Bearings and slant can carry ink beyond the advance box, so the canvas grows to hold every
  // glyph.
  for (const Glyph& g : layout.glyphs) {
    left = std::min(left, g.x), top = std::min(top, g.y);
    right = std::max(right, g.x + g.width), bottom = std::max(bottom, g.y + g.height);
  }
  // Leaves room for the outline, which spreads one pixel up and left, and the shadow, which
  // spreads two down and right. It also caps the underline's thickness.
  const int32_t pad = 2;
  left -= pad, top -= pad, right += pad + 1, bottom += pad + 1;
  // Only the part of the run inside the clip needs a canvas.
  {
    const Rect clip = world.clip().bounds();
    // Trims to the clip plus 4 pixels, so that glyph edges just outside can still spread their
    // outline or shadow into view.
    left = std::max(left, clip.left - x - 2 * pad), right = std::min(right, clip.right - x + 2 * pad);
    top = std::max(top, clip.top - baseline - 2 * pad), bottom = std::min(bottom, clip.bottom - baseline + 2 * pad);
    if (right <= left || bottom <= top) return;
  }
  const int32_t w = right - left, h = bottom - top;
  // Canvases above 64 MiB are not drawn. The product is taken in 64 bits because it could overflow
  // 32.
  if (int64_t{w} * h > (int64_t{1} << 26)) return;
  std::vector<uint8_t> cov(static_cast<size_t>(w) * h, 0);
  for (const Glyph& g : layout.glyphs)
    for (int32_t y = std::max(0, top - g.y); y < std::min(g.height, bottom - g.y); ++y)
      for (int32_t gx = std::max(0, left - g.x); gx < std::min(g.width, right - g.x); ++gx) {
        uint8_t& d = cov[static_cast<size_t>(g.y + y - top) * w + (g.x + gx - left)];
        // Overlapping glyphs keep the stronger coverage; a sum could pass 255.
        d = std::max(d, g.coverage[static_cast<size_t>(y) * g.width + gx]);
      }
  if ((style.face & underline) && layout.advance > 0) {
    // One pixel below the baseline, thicker for large sizes.
    const int32_t rows = std::clamp(pixelSize(style) / 24, 1, pad);
    // Starts one row below the baseline. Size 12 gives one row and size 48 gives two, across the
    // advance width rather than the ink.
    for (int32_t uy = std::max(1, top); uy <= rows && uy < bottom; ++uy)
      for (int32_t ux = std::max(0, left); ux < std::min(layout.advance, right); ++ux)
        cov[static_cast<size_t>(uy - top) * w + (ux - left)] = 255;
  }
  const int16_t mode = style.mode;
  // srcBic paints like the blending modes, only with the back colour as ink.
  const RGBColor ink = mode == srcBic ? world.backColor : world.foreColor;
  if (style.face & (outline | shadow)) {
    // The outline: the glyphs grown by a pixel (and again down-right for the
    // shadow) in ink, then the glyphs themselves in the back colour.
    std::vector<uint8_t> grown(cov.size(), 0);
    // A covered pixel at (10,10) spreads over 9 to 11 for an outline and over 9 to 12 with a
    // shadow.
    const int reach = (style.face & shadow) ? 2 : 1;
    for (int32_t y = 1; y < h - 1; ++y)
      for (int32_t x = 1; x < w - 1; ++x) {
        const uint8_t v = cov[static_cast<size_t>(y) * w + x];
        if (!v) continue;
        for (int dy = -1; dy <= reach; ++dy)
          for (int dx = -1; dx <= reach; ++dx) {
            // The loops start at 1, so a step of -1 stays on the canvas; only the far sides need a
            // limit.
            const int32_t yy = std::min(h - 1, y + dy), xx = std::min(w - 1, x + dx);
            uint8_t& g = grown[static_cast<size_t>(yy) * w + xx];
            g = std::max(g, v);
          }
      }
    composite(world, grown, x + left, baseline + top, w, h, ink, mode);
    // Must follow the grown shape, since it clears the inside and leaves the rim. With srcXor the
    // second pass flips the inside back to what it was, so only the rim stays inverted.
    composite(world, cov, x + left, baseline + top, w, h, world.backColor, mode == srcXor ? srcXor : srcOr);
  } else {
    composite(world, cov, x + left, baseline + top, w, h, ink, mode);
  }
}

void DrawString(GWorld& world, std::string_view utf8) {
  drawText(world, world.text, world.penX, world.penY, utf8);
  // The pen advances by the full width even if the clip hid the text or it was too large to draw.
  world.penX += textWidth(world.text, utf8);
}

int32_t textWidth(const TextStyle& style, std::string_view utf8) {
  std::lock_guard<std::mutex> guard(FontStore::get().lock);
  // Uses the same layout pass as drawing but without rasterising, so measured and drawn advances
  // agree. Gives 0 for an empty string or when no face is found.
  return layOut(style, utf8, false).advance;
}

int32_t StringWidth(const GWorld& world, std::string_view utf8) { return textWidth(world.text, utf8); }

FontInfo fontInfo(const TextStyle& style) {
  std::lock_guard<std::mutex> guard(FontStore::get().lock);
  FontInfo info;
  const Resolved* r = FontStore::get().resolve(style.font, style.face);
  // Without a usable face all the metrics stay 0.
  if (!r || !setSize(r->face, pixelSize(style))) return info;
  const FT_Size_Metrics& m = r->face->size->metrics;
  info.ascent = static_cast<int32_t>((m.ascender + 63) >> 6);
  info.descent = static_cast<int32_t>((-m.descender + 63) >> 6);
  // What the line height has left after ascent and descent. Those two are rounded up and the
  // height to nearest, so the difference can fall below zero and is held at 0.
  info.leading = std::max<int32_t>(0, static_cast<int32_t>((m.height + 32) >> 6) - info.ascent - info.descent);
  // Extra style spacing widens the maximum, but condensing does not lower it.
  info.widMax = static_cast<int32_t>((m.max_advance + 63) >> 6) + std::max(0, styleExtra(style.face));
  return info;
}

FontInfo GetFontInfo(const GWorld& world) { return fontInfo(world.text); }

int16_t GetFNum(std::string_view name) {
  FontStore& store = FontStore::get();
  std::lock_guard<std::mutex> guard(store.lock);
  // Not a pure query: an unknown name is registered under a new number, and the same name then
  // gives that number again.
  return store.numberOf(name);
}

void setFontName(int16_t number, std::string_view name) {
  FontStore& store = FontStore::get();
  std::lock_guard<std::mutex> guard(store.lock);
  store.bind(number, name);
}

std::string fontName(int16_t number) {
  FontStore& store = FontStore::get();
  std::lock_guard<std::mutex> guard(store.lock);
  return store.nameOf(number);
}

std::string installedFamily(int16_t number, uint8_t face) {
  FontStore& store = FontStore::get();
  std::lock_guard<std::mutex> guard(store.lock);
  // Goes through the same cache as drawing, so it names the family that text in this number and
  // face is drawn with.
  const Resolved* r = store.resolve(number, face);
  return r ? r->family : std::string();
}

std::string macRomanToUtf8(std::span<const uint8_t> bytes) {
  static constexpr uint16_t kHigh[128] = {
      0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
      0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
      0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
      0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
      0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
      0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
      0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
      0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
      0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
      0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};
  std::string out;
  out.reserve(bytes.size());
  for (uint8_t b : bytes) {
    // Table entries are 16 bits wide, so the encoder below needs at most three bytes.
    const uint32_t c = b < 0x80 ? b : kHigh[b - 0x80];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      // Two bytes carry 5 and 6 bits: U+00C4 becomes C3 84.
      out.push_back(static_cast<char>(0xC0 | c >> 6));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | c >> 12));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace qd
