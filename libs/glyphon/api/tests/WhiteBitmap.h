// A blank page for tests that run recognition: a white 1-bit BMP.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace resulttest {

constexpr int kDefaultDpi = 300;

// The pixels a metre of a resolution in dots an inch, as a BMP stores it.
inline uint32_t pixelsPerMetre(int dpi) { return static_cast<uint32_t>((dpi * 10000 + 127) / 254); }

// The file and info headers of an uncompressed BMP of width × height at
// dpi (300 unless given) with bitCount bits a pixel and `colours` palette
// entries to follow.
inline std::string bitmapHeader(int width, int height, int bitCount, int colours, int dpi = kDefaultDpi)
{
    const uint32_t rowBytes = ((static_cast<uint32_t>(width) * bitCount + 31) / 32) * 4;
    const uint32_t offset = 54 + 4 * static_cast<uint32_t>(colours);
    std::string v = "BM";
    auto put = [&v](uint32_t x, int n) {
        for (int i = 0; i < n; ++i)
            v.push_back(static_cast<char>(x >> (8 * i)));
    };
    put(offset + rowBytes * static_cast<uint32_t>(height), 4);
    put(0, 4);
    put(offset, 4);
    put(40, 4);
    put(static_cast<uint32_t>(width), 4);
    put(static_cast<uint32_t>(height), 4);
    put(1, 2);
    put(static_cast<uint32_t>(bitCount), 2);
    put(0, 4);
    put(rowBytes * static_cast<uint32_t>(height), 4);
    put(pixelsPerMetre(dpi), 4);
    put(pixelsPerMetre(dpi), 4);
    put(static_cast<uint32_t>(colours), 4);
    put(0, 4);
    return v;
}

// The header of a 1-bit BMP of width × height at dpi (300 unless given)
// whose palette is black, white (value 0 is black); the rows, bottom first,
// follow it.
inline std::string oneBitBitmapHeader(int width, int height, int dpi = kDefaultDpi)
{
    std::string v = bitmapHeader(width, height, 1, 2, dpi);
    v.append("\0\0\0\0", 4);     // entry 0 black
    v.append("\xFF\xFF\xFF\0", 4); // entry 1 white
    return v;
}

// A white 1-bit BMP of width × height at 300 dpi.
inline std::string bitmapBytes(int width, int height)
{
    const uint32_t rowBytes = ((static_cast<uint32_t>(width) + 31) / 32) * 4;
    return oneBitBitmapHeader(width, height).append(rowBytes * static_cast<size_t>(height), '\xFF');
}

// A 1-bit BMP `width` pixels wide holding the page `ink` (anything with a
// height and get(x, y), true for black) at its left, as min-is-black scans
// come: value 0 black, the row padding 0 as well; at dpi (300 unless given).
template <class Page>
std::string minIsBlackBitmap(const Page& ink, int width, int dpi = kDefaultDpi)
{
    const size_t rowBytes = ((static_cast<size_t>(width) + 31) / 32) * 4;
    std::string v = oneBitBitmapHeader(width, ink.height, dpi);
    for (int y = ink.height - 1; y >= 0; --y) {
        std::string row(rowBytes, '\0');
        for (int x = 0; x < width; ++x)
            if (!ink.get(x, y))
                row[static_cast<size_t>(x / 8)] = static_cast<char>(row[static_cast<size_t>(x / 8)] | 0x80 >> (x % 8));
        v += row;
    }
    return v;
}

// An 8-bit grey BMP of width × height at dpi from grey values (0 ink, 1
// paper, row by row, top first), ink and paper given as the grey levels a
// scanner gives them.
inline std::string greyBitmap(const std::vector<float>& grey, int width, int height, int dpi, int ink, int paper)
{
    constexpr int kGreys = 256;
    std::string v = bitmapHeader(width, height, 8, kGreys, dpi);
    for (int g = 0; g < kGreys; ++g)
        v.append({static_cast<char>(g), static_cast<char>(g), static_cast<char>(g), '\0'});
    const size_t rowBytes = ((static_cast<size_t>(width) * 8 + 31) / 32) * 4;
    for (int y = height - 1; y >= 0; --y) {
        std::string row(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            const float t = grey[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            row[static_cast<size_t>(x)] = static_cast<char>(std::lround(ink + t * (paper - ink)));
        }
        v += row;
    }
    return v;
}

// A 24-bit colour BMP of width × height at dpi from grey values as above,
// each pixel that far from the ink's colour to the paper's (red, green,
// blue): a colour scan of a page printed in one ink.
inline std::string colourBitmap(const std::vector<float>& grey, int width, int height, int dpi,
                                const std::array<int, 3>& ink, const std::array<int, 3>& paper)
{
    constexpr int kChannels = 3;
    std::string v = bitmapHeader(width, height, 8 * kChannels, 0, dpi);
    const size_t rowBytes = ((static_cast<size_t>(width) * 8 * kChannels + 31) / 32) * 4;
    for (int y = height - 1; y >= 0; --y) {
        std::string row(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            const float t = grey[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            // Stored blue, green, red.
            for (int c = 0; c < kChannels; ++c)
                row[static_cast<size_t>(x) * kChannels + static_cast<size_t>(kChannels - 1 - c)] =
                    static_cast<char>(std::lround(ink[static_cast<size_t>(c)] +
                                                  t * (paper[static_cast<size_t>(c)] - ink[static_cast<size_t>(c)])));
        }
        v += row;
    }
    return v;
}

} // namespace resulttest
