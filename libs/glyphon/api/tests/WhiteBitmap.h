// A blank page for tests that run recognition: a white 1-bit BMP.
#pragma once

#include <cstdint>
#include <string>

namespace resulttest {

// The file and info headers of an uncompressed BMP of width × height at
// 300 dpi with bitCount bits a pixel and `colours` palette entries to follow.
inline std::string bitmapHeader(int width, int height, int bitCount, int colours)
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
    put(11811, 4);
    put(11811, 4);
    put(static_cast<uint32_t>(colours), 4);
    put(0, 4);
    return v;
}

// The header of a 1-bit BMP of width × height at 300 dpi whose palette is
// black, white (value 0 is black); the rows, bottom first, follow it.
inline std::string oneBitBitmapHeader(int width, int height)
{
    std::string v = bitmapHeader(width, height, 1, 2);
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
// come: value 0 black, the row padding 0 as well.
template <class Page>
std::string minIsBlackBitmap(const Page& ink, int width)
{
    const size_t rowBytes = ((static_cast<size_t>(width) + 31) / 32) * 4;
    std::string v = oneBitBitmapHeader(width, ink.height);
    for (int y = ink.height - 1; y >= 0; --y) {
        std::string row(rowBytes, '\0');
        for (int x = 0; x < width; ++x)
            if (!ink.get(x, y))
                row[static_cast<size_t>(x / 8)] = static_cast<char>(row[static_cast<size_t>(x / 8)] | 0x80 >> (x % 8));
        v += row;
    }
    return v;
}

} // namespace resulttest
