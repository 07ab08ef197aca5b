#include "libs/glyphon/api/TwoLevelPage.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace glyphon {

namespace {

constexpr int kGreyBits = 8, kColourBits = 24, kColourBytes = 3;

// The grey level of the pixel at `at`, or -1 when it has colour.
int levelAt(const uint8_t* at, int bits)
{
    if (bits == kGreyBits)
        return at[0];
    return at[0] == at[1] && at[1] == at[2] ? at[0] : -1;
}

}  // namespace

std::optional<std::vector<uint8_t, PageRowAllocator<uint8_t>>>
oneBitOfTwoLevelPage(std::span<const uint8_t> rows, int rowBytes, int width, int height, int bits,
                     int oneBitRowBytes)
{
    if ((bits != kGreyBits && bits != kColourBits) || width < 1 || height < 1 || oneBitRowBytes < (width + 7) / 8)
        return std::nullopt;
    const int pixelBytes = bits == kColourBits ? kColourBytes : 1;
    if (rowBytes < width * pixelBytes || rows.size() < static_cast<size_t>(rowBytes) * static_cast<size_t>(height))
        return std::nullopt;
    // The first two levels met; a third ends the look at once, so a real grey
    // or colour page costs a few pixels.
    int first = -1, second = -1;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rows.data() + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const int level = levelAt(row + static_cast<size_t>(x) * pixelBytes, bits);
            // A colour ends the look before it is matched against a level
            // not yet met (-1 too): a page all of colour ends at its first pixel.
            if (level < 0)
                return std::nullopt;
            if (level == first || level == second)
                continue;
            if (second >= 0)
                return std::nullopt;
            (first < 0 ? first : second) = level;
        }
    }
    if (second < 0 || std::abs(first - second) < kTwoLevelLeastContrast)
        return std::nullopt;
    const int ink = std::min(first, second);
    std::vector<uint8_t, PageRowAllocator<uint8_t>> out;
    try {
        out.assign(static_cast<size_t>(oneBitRowBytes) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rows.data() + static_cast<size_t>(y) * rowBytes;
        uint8_t* bitsRow = out.data() + static_cast<size_t>(y) * oneBitRowBytes;
        for (int x = 0; x < width; ++x)
            if (row[static_cast<size_t>(x) * pixelBytes] == ink)
                bitsRow[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    return out;
}

}  // namespace glyphon
