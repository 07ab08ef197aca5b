/*
 * Packs bytes into an SZDD stream by greedy LZSS matching over hash chains. The main loop looks up
 * earlier places whose next three bytes hash alike, writes a reference to the longest match or
 * else a literal, and enters the bytes it passes into the chains. head holds the newest position
 * of a hash and prev links it to older ones, while window follows the decoder's write position in
 * its ring.
 */
#include "tools/postdata/Lzss.h"

#include <algorithm>
#include <array>

namespace glyphon::postdata {
namespace {

constexpr int kWindow = 4096;
constexpr int kStart = kWindow - 16;
constexpr int kMin = 3, kMax = 18;
// A distance of 4096 would wrap round to the position being written, so references reach back 4095
// bytes at most.
constexpr int kMaxDistance = kWindow - 1;
constexpr int kChain = 32;
constexpr int kHashBits = 15;

uint32_t hash3(const uint8_t* p) { return ((p[0] << 10) ^ (p[1] << 5) ^ p[2]) & ((1u << kHashBits) - 1); }

} // namespace

std::vector<uint8_t> szddEncode(const std::vector<uint8_t>& data)
{
    const uint32_t size = static_cast<uint32_t>(data.size());
    std::vector<uint8_t> out = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 0};
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(size >> (8 * i)));

    std::vector<int32_t> head(1u << kHashBits, -1), prev(data.size(), -1);
    auto insert = [&](size_t pos) {
        if (pos + kMin > data.size())
            return;
        const uint32_t h = hash3(&data[pos]);
        prev[pos] = head[h];
        head[h] = static_cast<int32_t>(pos);
    };

    size_t pos = 0;
    uint32_t window = kStart;
    while (pos < data.size()) {
        const size_t flagAt = out.size();
        out.push_back(0);
        uint8_t flags = 0;
        for (int bit = 0; bit < 8 && pos < data.size(); ++bit) {
            int bestLength = 0;
            size_t bestFrom = 0;
            if (pos + kMin <= data.size()) {
                const size_t limit = std::min<size_t>(kMax, data.size() - pos);
                int32_t cand = head[hash3(&data[pos])];
                for (int step = 0; cand >= 0 && step < kChain; ++step, cand = prev[static_cast<size_t>(cand)]) {
                    const size_t from = static_cast<size_t>(cand);
                    // Chains run from newest to oldest, so the first candidate out of reach ends
                    // the search.
                    if (pos - from > kMaxDistance)
                        break;
                    size_t n = 0;
                    // The match may run past pos into the bytes it produces itself, which a
                    // decoder copying byte by byte reproduces.
                    while (n < limit && data[from + n] == data[pos + n])
                        ++n;
                    if (static_cast<int>(n) > bestLength) {
                        bestLength = static_cast<int>(n);
                        bestFrom = from;
                        if (n == limit)
                            break;
                    }
                }
            }
            if (bestLength >= kMin) {
                // In "abcabc" the second half has window 4083 and distance 3, so w is 4080 (0xFF0)
                // and the two bytes are F0 F0, after flags 07 and three literals.
                const uint32_t w = (window - static_cast<uint32_t>(pos - bestFrom)) & (kWindow - 1);
                out.push_back(static_cast<uint8_t>(w & 0xFF));
                out.push_back(static_cast<uint8_t>(((w >> 8) << 4) | static_cast<uint32_t>(bestLength - kMin)));
                for (int k = 0; k < bestLength; ++k)
                    insert(pos + static_cast<size_t>(k));
                pos += static_cast<size_t>(bestLength);
                window = (window + static_cast<uint32_t>(bestLength)) & (kWindow - 1);
            } else {
                flags = static_cast<uint8_t>(flags | (1u << bit));
                out.push_back(data[pos]);
                insert(pos);
                ++pos;
                window = (window + 1) & (kWindow - 1);
            }
        }
        out[flagAt] = flags;
    }
    return out;
}

} // namespace glyphon::postdata
