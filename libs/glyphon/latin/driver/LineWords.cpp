#include "libs/glyphon/latin/driver/LineWords.h"

#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <algorithm>
#include <cstddef>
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

// The gap on the worn scan being read before each character of the line,
// from the ink before it: kNoScanGap for a blank, for the first character
// and the one after a blank or an armed letter, and where either side
// holds none of the scan's ink.
std::vector<int> scanGapsOf(const OCN_LINE* line)
{
    std::vector<int> gaps;
    OCN_RECT reach{};
    const OCN_CHAR* before = nullptr;
    for (const OCN_CHAR* k = line->char_list; k; k = k->next) {
        if (k->codes[0] == kBlank) {
            gaps.push_back(kNoScanGap);
            before = nullptr;
            continue;
        }
        gaps.push_back(before && !armed(before->codes[0]) ? wornScanGap(reach, k->box) : kNoScanGap);
        reachOver(reach, k->box, before == nullptr);
        before = k;
    }
    return gaps;
}

} // namespace

std::vector<OCN_CHAR*> wordOf(OCN_LINE* line, const OCN_CHAR* c)
{
    const int wordGap = line->x_height * kWordGapNum / kWordGapDen;
    // On a worn scan's enlargement the gaps are measured on the scan, where
    // the darkening has not narrowed the word spaces to letter gaps.
    const double across = line->x_height > 0 ? wornScanAcross() : 0.0;
    const std::vector<int> scanGaps = across > 0 ? scanGapsOf(line) : std::vector<int>{};
    const double scanWordGap = line->x_height * across * kScanWordGapNum / kScanWordGapDen;
    std::vector<OCN_CHAR*> word;
    bool holds = false;
    size_t at = 0;
    for (OCN_CHAR* k = line->char_list; k; k = k->next, ++at) {
        bool apart = k->codes[0] == kBlank;
        if (!apart && !word.empty()) {
            const int scanGap = at < scanGaps.size() ? scanGaps[at] : kNoScanGap;
            apart = scanGap != kNoScanGap ? scanGap >= scanWordGap
                                          : k->deskew_box.left - word.back()->deskew_box.right - 1 > wordGap;
        }
        if (apart) {
            if (holds)
                break;
            word.clear();
            if (k->codes[0] == kBlank)
                continue;
        }
        word.push_back(k);
        holds = holds || k == c;
    }
    if (!holds)
        word.clear();
    return word;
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
