#include "libs/glyphon/latin/driver/LineWords.h"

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

std::vector<OCN_CHAR*> wordOf(OCN_LINE* line, const OCN_CHAR* c)
{
    const int wordGap = line->x_height * kWordGapNum / kWordGapDen;
    std::vector<OCN_CHAR*> word;
    bool holds = false;
    for (OCN_CHAR* k = line->char_list; k; k = k->next) {
        const bool apart = k->codes[0] == kBlank ||
            (!word.empty() && k->deskew_box.left - word.back()->deskew_box.right - 1 > wordGap);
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
