// PNG files and reduction of the cache's thumbnails. libpng's simplified
// interface reports errors by return value, so no error jump crosses C++
// frames; text chunks are read and spliced in by walking the file's chunks.
#include "platform/thumbnails/ThumbnailCache.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>

namespace suite::thumbnails {

namespace {

constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, then the header chunk: length, type, 13 bytes, CRC.
constexpr std::size_t kHeaderEnd = 8 + 4 + 4 + 13 + 4;
// tEXt keys are 1 to 79 bytes (PNG); a chunk longer than this is not text we want.
constexpr std::size_t kMaxKey = 79;
constexpr std::uint32_t kMaxTextChunk = 1u << 20;

std::uint32_t bigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void putBigEndian32(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v >> 24));
  out.push_back(static_cast<unsigned char>(v >> 16));
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}

std::vector<unsigned char> textChunk(const std::string& key, const std::string& value) {
  std::vector<unsigned char> body{'t', 'E', 'X', 't'};
  body.insert(body.end(), key.begin(), key.end());
  body.push_back(0);
  body.insert(body.end(), value.begin(), value.end());
  std::vector<unsigned char> chunk;
  putBigEndian32(chunk, static_cast<std::uint32_t>(body.size() - 4));
  chunk.insert(chunk.end(), body.begin(), body.end());
  putBigEndian32(chunk, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  return chunk;
}

struct ImageGuard {
  png_image image{};
  ImageGuard() {
    image.version = PNG_IMAGE_VERSION;
  }
  ~ImageGuard() { png_image_free(&image); }
};

// Sums of premultiplied channels, for averaging.
struct Accum {
  double a = 0, r = 0, g = 0, b = 0;
};

Accum premultiplied(std::uint32_t p, double weight) {
  const double a = (p >> 24) / 255.0;
  return {a * weight, ((p >> 16) & 0xFF) * a * weight, ((p >> 8) & 0xFF) * a * weight, (p & 0xFF) * a * weight};
}

std::uint32_t pack(const Accum& s, double totalWeight) {
  if (s.a <= 0) return 0;
  auto channel = [&](double v) {
    return static_cast<std::uint32_t>(std::clamp(std::lround(v / s.a), 0L, 255L));
  };
  const auto alpha = static_cast<std::uint32_t>(std::clamp(std::lround(s.a / totalWeight * 255.0), 0L, 255L));
  return (alpha << 24) | (channel(s.r) << 16) | (channel(s.g) << 8) | channel(s.b);
}

// For each new pixel along one axis, the old pixels it covers and how much of each.
struct Span {
  int first = 0;
  std::vector<double> weights;
};
std::vector<Span> spans(int from, int to) {
  std::vector<Span> out(static_cast<std::size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double lo = i * step, hi = std::min<double>(from, (i + 1) * step);
    Span& s = out[static_cast<std::size_t>(i)];
    s.first = static_cast<int>(std::floor(lo));
    for (int k = s.first; k < from && k < hi; ++k)
      s.weights.push_back(std::min<double>(hi, k + 1) - std::max<double>(lo, k));
  }
  return out;
}

}  // namespace

std::optional<std::vector<std::pair<std::string, std::string>>> pngText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::array<unsigned char, 8> sig{};
  if (!in.read(reinterpret_cast<char*>(sig.data()), sig.size()) || sig != kPngSignature) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> out;
  for (;;) {
    std::array<unsigned char, 8> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;  // no IEND
    const std::uint32_t length = bigEndian32(head.data());
    if (length > 0x7FFFFFFFu) return std::nullopt;
    const std::string type(reinterpret_cast<const char*>(head.data() + 4), 4);
    if (type == "IEND") break;
    if (type == "tEXt" && length <= kMaxTextChunk) {
      std::string body(length, '\0');
      if (!in.read(body.data(), length)) return std::nullopt;
      const std::size_t nul = body.find('\0');
      if (nul != std::string::npos && nul >= 1 && nul <= kMaxKey)
        out.emplace_back(body.substr(0, nul), body.substr(nul + 1));
      in.seekg(4, std::ios::cur);  // CRC
    } else {
      in.seekg(static_cast<std::streamoff>(length) + 4, std::ios::cur);
    }
    if (!in) return std::nullopt;
  }
  return out;
}

std::optional<Bitmap> decodePng(const std::string& path, int maxSide) {
  ImageGuard g;
  if (!png_image_begin_read_from_file(&g.image, path.c_str())) return std::nullopt;
  const auto w = g.image.width, h = g.image.height;
  if (w < 1 || h < 1 || w > static_cast<png_uint_32>(maxSide) || h > static_cast<png_uint_32>(maxSide))
    return std::nullopt;
  // Bytes B, G, R, A in memory are 0xAARRGGBB words on this machine.
  static_assert(std::endian::native == std::endian::little);
  g.image.format = PNG_FORMAT_BGRA;
  Bitmap out;
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.pixels.resize(static_cast<std::size_t>(w) * h);
  if (!png_image_finish_read(&g.image, nullptr, out.pixels.data(), 0, nullptr)) return std::nullopt;
  return out;
}

std::vector<unsigned char> encodePng(const Bitmap& bitmap,
                                     const std::vector<std::pair<std::string, std::string>>& text) {
  if (bitmap.width < 1 || bitmap.height < 1 ||
      bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height))
    return {};
  for (const auto& [key, value] : text)
    if (key.empty() || key.size() > kMaxKey || key.find('\0') != std::string::npos ||
        value.find('\0') != std::string::npos)
      return {};
  ImageGuard g;
  g.image.width = static_cast<png_uint_32>(bitmap.width);
  g.image.height = static_cast<png_uint_32>(bitmap.height);
  g.image.format = PNG_FORMAT_BGRA;
  // Thumbnails are written while the user waits for them: speed before the
  // last bytes of compression (no row filters, a light zlib level).
  g.image.flags = PNG_IMAGE_FLAG_FAST;
  // Compressed once, into a buffer that holds the largest possible result
  // (asking for the size first would compress the picture twice).
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(g.image);
  std::vector<unsigned char> png(size);
  if (!png_image_write_to_memory(&g.image, png.data(), &size, 0, bitmap.pixels.data(), 0, nullptr)) return {};
  png.resize(size);
  if (png.size() < kHeaderEnd) return {};
  std::vector<unsigned char> chunks;
  for (const auto& [key, value] : text) {
    const auto c = textChunk(key, value);
    chunks.insert(chunks.end(), c.begin(), c.end());
  }
  png.insert(png.begin() + static_cast<std::ptrdiff_t>(kHeaderEnd), chunks.begin(), chunks.end());
  return png;
}

Bitmap scaleToFit(const Bitmap& bitmap, int maxWidth, int maxHeight) {
  const int w = bitmap.width, h = bitmap.height;
  if (w < 1 || h < 1 || maxWidth < 1 || maxHeight < 1 ||
      bitmap.pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
    return {};
  if (w <= maxWidth && h <= maxHeight) return bitmap;
  const double scale = std::min(static_cast<double>(maxWidth) / w, static_cast<double>(maxHeight) / h);
  const int nw = std::clamp(static_cast<int>(std::lround(w * scale)), 1, maxWidth);
  const int nh = std::clamp(static_cast<int>(std::lround(h * scale)), 1, maxHeight);
  const auto cols = spans(w, nw), rows = spans(h, nh);
  Bitmap out;
  out.width = nw;
  out.height = nh;
  out.pixels.resize(static_cast<std::size_t>(nw) * nh);
  std::vector<Accum> line(static_cast<std::size_t>(w));
  for (int y = 0; y < nh; ++y) {
    // Down the rows first, into one line of sums; then across.
    std::fill(line.begin(), line.end(), Accum{});
    const Span& rs = rows[static_cast<std::size_t>(y)];
    double rowWeight = 0;
    for (std::size_t k = 0; k < rs.weights.size(); ++k) {
      const std::uint32_t* src = bitmap.pixels.data() + static_cast<std::size_t>(rs.first + static_cast<int>(k)) * w;
      rowWeight += rs.weights[k];
      for (int x = 0; x < w; ++x) {
        const Accum p = premultiplied(src[x], rs.weights[k]);
        Accum& a = line[static_cast<std::size_t>(x)];
        a.a += p.a, a.r += p.r, a.g += p.g, a.b += p.b;
      }
    }
    for (int x = 0; x < nw; ++x) {
      const Span& cs = cols[static_cast<std::size_t>(x)];
      Accum sum;
      double colWeight = 0;
      for (std::size_t k = 0; k < cs.weights.size(); ++k) {
        const Accum& a = line[static_cast<std::size_t>(cs.first) + k];
        const double wk = cs.weights[k];
        sum.a += a.a * wk, sum.r += a.r * wk, sum.g += a.g * wk, sum.b += a.b * wk;
        colWeight += wk;
      }
      out.pixels[static_cast<std::size_t>(y) * nw + x] = pack(sum, rowWeight * colWeight);
    }
  }
  return out;
}

}  // namespace suite::thumbnails
