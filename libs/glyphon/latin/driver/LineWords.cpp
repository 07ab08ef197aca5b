#include "libs/glyphon/latin/driver/LineWords.h"

#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

namespace {

// The dictionary takes words of at most this many codes and answers
// kKnownWord for one it knows.
constexpr size_t kLongestWord = 128;
constexpr int kKnownWord = 2;
// Words end at a blank or at a gap of more than this share of the x-height.
constexpr int kWordGapNum = 1, kWordGapDen = 3;
constexpr uint16_t kBlank = ' ';
// On a worn scan a word space is a gap of at least this share of the
// x-height there (on a worn 200-dpi page of 10 pt type, an x-height of 12
// to 15 scan pixels, a word's letters stand 2 to 3 pixels apart, a letter
// the wear parted 4 or 5, its words 6 to 12).
constexpr int kScanWordGapNum = 2, kScanWordGapDen = 5;

} // namespace

namespace ocn {

bool outerMark(uint16_t code)
{
    constexpr std::u16string_view kMarks = u".,;:!?'\"()[]`";
    return kMarks.find(static_cast<char16_t>(code)) != kMarks.npos;
}

namespace {

// The word the dictionary is asked of: the codes without the marks around
// them; empty when there is none, it is longer than the dictionary takes or
// it holds an unread character.
std::span<const uint16_t> askedWord(const std::vector<uint16_t>& codes)
{
    size_t first = 0, last = codes.size();
    while (first < last && outerMark(codes[first]))
        ++first;
    while (last > first && outerMark(codes[last - 1]))
        --last;
    if (first == last || last - first > kLongestWord)
        return {};
    const std::span<const uint16_t> word(codes.data() + first, last - first);
    if (std::find(word.begin(), word.end(), uint16_t{0}) != word.end())
        return {};
    return word;
}

} // namespace

bool knownWord(const std::vector<uint16_t>& codes)
{
    const std::span<const uint16_t> asked = askedWord(codes);
    if (asked.empty())
        return false;
    std::vector<uint16_t> word(asked.begin(), asked.end());
    word.push_back(0);
    return QX_CheckWord(word.data()) == kKnownWord;
}

bool KnownWords::operator()(const std::vector<uint16_t>& codes)
{
    const std::span<const uint16_t> asked = askedWord(codes);
    return !asked.empty() && checks_.check(asked) == kKnownWord;
}

namespace {

// The characters' boxes so far, from the last that stood clear of all
// before it: the ink a gap is measured from (a piece inside the character
// before opens no gap).
void reachOver(OCN_RECT& reach, const OCN_RECT& b, bool fresh)
{
    if (fresh || b.left > reach.right) {
        reach = b;
        return;
    }
    reach.top = std::min(reach.top, b.top);
    reach.right = std::max(reach.right, b.right);
    reach.bottom = std::max(reach.bottom, b.bottom);
}

// A letter whose right arm the wear of a coarse scan takes whole: the arm
// is paper on the scan too, so the gap after it there is no word's.
bool armed(uint16_t v) { return v == 'v' || v == 'w' || v == 'y' || v == 'V' || v == 'W' || v == 'Y'; }

} // namespace

std::vector<OCN_CHAR*> wordOf(OCN_LINE* line, const OCN_CHAR* c)
{
    const int wordGap = line->x_height * kWordGapNum / kWordGapDen;
    // On a worn scan's enlargement the gaps are measured on the scan, where
    // the darkening has not narrowed the word spaces to letter gaps.
    const double across = line->x_height > 0 ? wornScanAcross() : 0.0;
    const double scanWordGap = line->x_height * across * kScanWordGapNum / kScanWordGapDen;
    // The line's characters up to the end of c's word and, before each, the
    // ink its gap on the scan is measured from (a character after a blank
    // starts the reach anew).
    std::vector<OCN_CHAR*> chars;
    std::vector<OCN_RECT> reaches;
    const size_t most = static_cast<size_t>(std::max<int>(0, line->char_count));
    chars.reserve(most);
    reaches.reserve(most);
    OCN_RECT reach{};
    const OCN_CHAR* before = nullptr;
    const auto take = [&](OCN_CHAR* next) {
        chars.push_back(next);
        reaches.push_back(reach);
        if (next->codes[0] == kBlank) {
            before = nullptr;
            return;
        }
        reachOver(reach, next->box, before == nullptr);
        before = next;
    };
    OCN_CHAR* k = line->char_list;
    for (; k && k != c; k = k->next)
        take(k);
    if (!k || k->codes[0] == kBlank)
        return {};
    take(k);
    const size_t at = chars.size() - 1;
    // Whether a word starts at the character i, no blank: the line's first,
    // one after a blank, and one a word space after the character before it.
    // (Each gap depends only on the two characters and the reach, so only the
    // gaps at c's word are measured: the scan's are the costly ones.)
    const auto startsWord = [&](size_t i) {
        if (i == 0 || chars[i - 1]->codes[0] == kBlank)
            return true;
        const OCN_CHAR* here = chars[i];
        const OCN_CHAR* prev = chars[i - 1];
        // (the gap after a letter whose right arm the wear may take is
        // measured on the enlargement, as is every gap off a worn scan)
        const int scanGap = across > 0 && !armed(prev->codes[0]) ? wornScanGap(reaches[i], here->box) : kNoScanGap;
        return scanGap != kNoScanGap ? scanGap >= scanWordGap
                                     : here->deskew_box.left - prev->deskew_box.right - 1 > wordGap;
    };
    size_t first = at;
    while (!startsWord(first))
        --first;
    size_t end = at + 1;
    for (k = k->next; k && k->codes[0] != kBlank; k = k->next, ++end) {
        take(k);
        if (startsWord(end))
            break;
    }
    return {chars.begin() + static_cast<std::ptrdiff_t>(first), chars.begin() + static_cast<std::ptrdiff_t>(end)};
}

std::vector<uint16_t> codesOf(const std::vector<OCN_CHAR*>& word)
{
    std::vector<uint16_t> codes;
    codes.reserve(word.size());
    for (const OCN_CHAR* k : word)
        codes.push_back(k->codes[0]);
    return codes;
}

std::vector<uint16_t> codesOf(const std::vector<OCN_CHAR*>& word, const OCN_CHAR* at, uint16_t code)
{
    std::vector<uint16_t> codes;
    codes.reserve(word.size());
    for (const OCN_CHAR* k : word)
        codes.push_back(k == at ? code : k->codes[0]);
    return codes;
}

std::vector<uint16_t> codesOf(const std::vector<OCN_CHAR*>& word, const OCN_CHAR* at, uint16_t first,
                              uint16_t second)
{
    std::vector<uint16_t> codes;
    codes.reserve(word.size() + 1);
    for (const OCN_CHAR* k : word) {
        codes.push_back(k == at ? first : k->codes[0]);
        if (k == at)
            codes.push_back(second);
    }
    return codes;
}

void readAs(OCN_CHAR* c, uint16_t code)
{
    std::fill(std::begin(c->codes), std::end(c->codes), uint16_t{0});
    c->codes[0] = code;
}

} // namespace ocn
