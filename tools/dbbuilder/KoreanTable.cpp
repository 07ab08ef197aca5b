#include "tools/dbbuilder/KoreanTable.h"
#include "tools/dbbuilder/ClassList.h"

#include "libs/glyphon/Kernel/classify/DatabaseFile.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"

namespace glyphon::dbbuilder {

namespace {

// Kernel index of compatibility jamo U+3131 + k is 283 + k.
constexpr int kJamoBase = KSC_FIRST_JAMO;
// Compatibility-jamo offsets of the 19 initial and 27 final consonants of
// Unicode's syllable decomposition.
constexpr int kInitial[19] = {0, 1, 3, 6, 7, 8, 16, 17, 18, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
constexpr int kFinal[28] = {-1, 0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14,
                            15, 16, 17, 19, 20, 21, 22, 23, 25, 26, 27, 28, 29};

// Layouts: 1 vowel right of the initial, 2 below, 3 both (compound vowels);
// 4, 5, 6 the same with a final below.
int layoutOf(int vowel, bool final)
{
    // Vowel order: a ae ya yae eo e yeo ye o wa wae oe yo u wo we wi yu eu ui i.
    static constexpr int kShape[21] = {1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 3, 3, 2, 2, 3, 3, 3, 2, 2, 3, 1};
    const int shape = kShape[vowel];
    return final ? shape + 3 : shape;
}

} // namespace

bool koreanComponentRows(const std::string& tablesFolder, std::vector<std::array<uint16_t, 5>>& rows,
                         std::string& error)
{
    std::vector<ClassEntry> classes;
    if (!listClasses(CodePage::KSC, tablesFolder, classes, error))
        return false;
    rows.assign(KSC_SYLLABLES, {});
    int found = 0;
    for (const ClassEntry& e : classes) {
        if (e.code < KSC_FIRST_SYLLABLE || e.code > KSC_LAST_SYLLABLE)
            continue;
        const long s = static_cast<long>(e.unicode) - 0xAC00;
        if (s < 0 || s >= 11172) {
            error = "KSC code " + std::to_string(e.code) + " is not a Hangul syllable";
            return false;
        }
        const int l = static_cast<int>(s / 588), v = static_cast<int>((s % 588) / 28), t = static_cast<int>(s % 28);
        rows[static_cast<size_t>(e.code - KSC_FIRST_SYLLABLE)] = {
            static_cast<uint16_t>(e.code), static_cast<uint16_t>(layoutOf(v, t != 0)),
            static_cast<uint16_t>(kJamoBase + kInitial[l]), static_cast<uint16_t>(kJamoBase + 30 + v),
            static_cast<uint16_t>(t ? kJamoBase + kFinal[t] : 0)};
        ++found;
    }
    if (found != KSC_SYLLABLES) {
        error = "the KSC table holds " + std::to_string(found) + " syllables";
        return false;
    }
    return true;
}

int writeKoreanComponentTable(const std::string& tablesFolder, const std::string& path, std::string& error)
{
    std::vector<std::array<uint16_t, 5>> rows;
    if (!koreanComponentRows(tablesFolder, rows, error))
        return -1;
    std::vector<uint8_t> bytes;
    for (const auto& row : rows)
        for (uint16_t v : row) {
            bytes.push_back(static_cast<uint8_t>(v & 0xFF));
            bytes.push_back(static_cast<uint8_t>(v >> 8));
        }
    if (ocr::featuredb::detail::saveWhole(path, bytes.data(), bytes.size()) != 1) {
        error = "cannot write " + path;
        return -1;
    }
    return 1;
}

} // namespace glyphon::dbbuilder
