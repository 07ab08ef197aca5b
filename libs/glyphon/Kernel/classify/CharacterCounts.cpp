// The character counts of a code page and the weighing of a reading by them.
#include "libs/glyphon/Kernel/classify/CharacterCounts.h"

#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/DatabaseFile.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"
#include "libs/glyphon/Kernel/classify/KoreanSyllableCounts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kBytesPerCount = 4;
constexpr int kBig5 = 0, kKsc = 3, kCodePages = 4;

struct Weighing {
    // A character met this often in the dictionary's words is as likely as
    // any; rarer ones lose by the logarithm of their count.
    double commonCount;
    // How much longer the distance of the rarest reading becomes: a rare
    // character still wins where the image is clearly nearer (the neural
    // distances of a right reading and its look-alike differ by a half or
    // more in most characters), a frequent one wins where the two are close.
    double rarityWeight;
};

// Korean: 다 or 한 are met over ten thousand times in the words, against a
// few dozen for 힌.
constexpr Weighing kKoreanWeighing{10000.0, 0.6};
// Traditional Chinese: the common ideographs stand in a few hundred words or
// more each (統 about 500, 數 over 1000), their rare look-alikes in a few (鮪
// 6, 筧 5, 頊 4).
constexpr Weighing kTraditionalWeighing{1000.0, 0.6};

struct Counts {
    bool loaded = false;
    std::string path;
    std::vector<uint32_t> values;
};

Counts& counts(int codePage)
{
    static Counts c[kCodePages];
    return c[codePage];
}

const Weighing* weighingOf(int codePage)
{
    return codePage == kKsc ? &kKoreanWeighing : codePage == kBig5 ? &kTraditionalWeighing : nullptr;
}

// 0 for a common character up to 1 for an unseen one or one the counts do
// not hold: on a Korean page a hanja is as rare as an unseen syllable, so
// Hangul goes first unless the image is clearly nearer a hanja.
double rarity(int codePage, int code)
{
    int first = 0, last = 0;
    character_counts_file(codePage, &first, &last);
    if (code < first || code > last)
        return 1.0;
    const double n = counts(codePage).values[static_cast<size_t>(code - first)];
    return std::max(0.0, 1.0 - std::log1p(n) / std::log(weighingOf(codePage)->commonCount));
}

} // namespace

extern "C" {

const char* character_counts_file(int codePage, int* first, int* last)
{
    int f = 0, l = 0;
    const char* name = nullptr;
    if (codePage == kKsc) {
        f = KSC_FIRST_SYLLABLE, l = KSC_LAST_SYLLABLE, name = KSC_SYLLABLE_COUNTS_FILE;
    } else if (codePage == kBig5) {
        f = BIG5_FIRST_COUNTED, l = BIG5_LAST_COUNTED, name = BIG5_CHARACTER_COUNTS_FILE;
    }
    if (first)
        *first = f;
    if (last)
        *last = l;
    return name;
}

void release_character_counts(void)
{
    for (int p = 0; p < kCodePages; ++p)
        counts(p) = Counts{};
}

int Load_character_counts(int codePage)
{
    int first = 0, last = 0;
    const char* name = codePage >= 0 && codePage < kCodePages ? character_counts_file(codePage, &first, &last) : nullptr;
    if (!name || !recog_comm_path)
        return -1;
    Counts& c = counts(codePage);
    const std::string path = ocr::featuredb::detail::databasePath(recog_comm_path, name);
    if (c.path == path)
        return c.loaded ? 1 : -1;
    c = Counts{};
    c.path = path;
    ocr::featuredb::detail::DbFile f(path);
    const size_t n = static_cast<size_t>(last - first + 1);
    const size_t bytes = n * kBytesPerCount;
    std::vector<uint8_t> raw(bytes);
    if (!f.isOpen() || f.left() != static_cast<long long>(bytes) || !f.bytes(raw.data(), static_cast<int>(bytes)))
        return -1;
    c.values.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* b = raw.data() + kBytesPerCount * i;
        c.values[i] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                      static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    c.loaded = true;
    return 1;
}

int64_t character_count(int codePage, int code)
{
    int first = 0, last = 0;
    character_counts_file(codePage, &first, &last);
    if (Load_character_counts(codePage) != 1 || code < first || code > last)
        return -1;
    return counts(codePage).values[static_cast<size_t>(code - first)];
}

int32_t weighed_distance_by_counts(int codePage, int code, int32_t distance)
{
    if (distance < 0 || Load_character_counts(codePage) != 1)
        return distance;
    const double weighed = distance * (1.0 + weighingOf(codePage)->rarityWeight * rarity(codePage, code));
    return weighed >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                          : static_cast<int32_t>(weighed);
}

int Load_KSC_syllable_counts(void) { return Load_character_counts(kKsc); }

void release_KSC_syllable_counts(void) { counts(kKsc) = Counts{}; }

int32_t ksc_weighed_distance(int code, int32_t distance) { return weighed_distance_by_counts(kKsc, code, distance); }

} // extern "C"
