// The Korean syllable counts and the weighing of a reading by them.
#include "libs/glyphon/Kernel/classify/KoreanSyllableCounts.h"

#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/DatabaseFile.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr int kBytesPerCount = 4;

// A syllable met this often in the dictionary's words (다 or 한, against a
// few dozen for 힌) is as likely as any; rarer ones lose by the logarithm of
// their count.
constexpr double kCommonCount = 10000.0;
// How much longer the distance of the rarest reading becomes: a rare syllable
// still wins where the image is clearly nearer (the neural distances of a
// right reading and its look-alike differ by a half or more in most
// characters), a frequent one wins where the two are close.
constexpr double kRarityWeight = 0.6;

struct Counts {
    bool loaded = false;
    std::string path;
    std::array<uint32_t, KSC_SYLLABLES> values{};
};

Counts& counts()
{
    static Counts c;
    return c;
}

// 0 for a common syllable up to 1 for an unseen one; a hanja is as rare as
// an unseen syllable, so on a Korean page Hangul goes first unless the image
// is clearly nearer a hanja.
double rarity(int code)
{
    if (code < KSC_FIRST_SYLLABLE || code > KSC_LAST_SYLLABLE)
        return 1.0;
    const double n = counts().values[static_cast<size_t>(code - KSC_FIRST_SYLLABLE)];
    return std::max(0.0, 1.0 - std::log1p(n) / std::log(kCommonCount));
}

} // namespace

extern "C" {

void release_KSC_syllable_counts(void)
{
    counts() = Counts{};
}

int Load_KSC_syllable_counts(void)
{
    if (!recog_comm_path)
        return -1;
    const std::string path = ocr::featuredb::detail::databasePath(recog_comm_path, KSC_SYLLABLE_COUNTS_FILE);
    if (counts().path == path)
        return counts().loaded ? 1 : -1;
    counts() = Counts{};
    counts().path = path;
    ocr::featuredb::detail::DbFile f(path);
    constexpr int kBytes = KSC_SYLLABLES * kBytesPerCount;
    std::array<uint8_t, kBytes> raw{};
    if (!f.isOpen() || f.left() != kBytes || !f.bytes(raw.data(), kBytes))
        return -1;
    for (size_t i = 0; i < KSC_SYLLABLES; ++i) {
        const uint8_t* b = raw.data() + kBytesPerCount * i;
        counts().values[i] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                             static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    counts().loaded = true;
    return 1;
}

int32_t ksc_weighed_distance(int code, int32_t distance)
{
    if (distance < 0 || Load_KSC_syllable_counts() != 1)
        return distance;
    const double weighed = distance * (1.0 + kRarityWeight * rarity(code));
    return weighed >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                          : static_cast<int32_t>(weighed);
}

} // extern "C"
