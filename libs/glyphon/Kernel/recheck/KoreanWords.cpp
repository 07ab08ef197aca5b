// Korean words mended by the word list.
#include "libs/glyphon/Kernel/recheck/KoreanWords.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/HangulWordGaps.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"
#include "libs/glyphon/Kernel/classify/KoreanNeural.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

namespace {

// How many syllables of a word's start are weighed: the word lists' nouns
// (배포판, 데비안, 소프트웨어) are seldom longer; a particle or an ending
// follows them.
constexpr int kLongestStart = 8;
// A one-syllable start is left alone: nearly every syllable is a word.
constexpr int kShortestStart = 2;
// A start the change makes must be three syllables or more: two-syllable
// words (most of them hanja words of the list) meet nearly any pair.
constexpr int kShortestChange = 3;
// How many syllables behind the first code of each syllable are weighed: a
// look-alike's right reading stands second or third where it is among the
// candidates at all.
constexpr int kReach = 2;

// The forms of 하다 (하, 한, 할, 함, 합, 해, 했) that make a verb of nearly
// any noun of the list (설치 -> 설치하십시오, 확인 -> 확인한): a reading's
// start followed by one is a word a syllable longer, which a look-alike
// (설치해 for 설치하) must not beat.
constexpr std::array<uint16_t, 7> kVerbForms = {0xC7CF, 0xC7D1, 0xC7D2, 0xC7D4, 0xC7D5, 0xC7D8, 0xC7DF};

bool verbForm(int code)
{
    return std::find(kVerbForms.begin(), kVerbForms.end(), Index_to_KSC(code)) != kVerbForms.end();
}

bool syllable(int code) { return code >= KSC_FIRST_SYLLABLE && code <= KSC_LAST_SYLLABLE; }
bool blank(const OCR_CHAR* c) { return c->nType == OCR_CHAR_TYPE_BLANK || c->Code[0] == OCR_CODE_BLANK; }

using Start = std::array<int, kLongestStart>;

// The length of the longest start of codes[0..n) the dictionary holds, of
// two syllables or more and at least `reach` long; 0 when there is none.
int longestStart(_TypeDefLoadZirkBinParam* dictionary, const Start& codes, int n, int reach)
{
    for (int length = n; length >= std::max(kShortestStart, reach); --length) {
        std::array<char, 2 * kLongestStart + 1> key{};
        for (int i = 0; i < length; ++i) {
            const uint16_t code = Index_to_KSC(codes[static_cast<size_t>(i)]);
            key[static_cast<size_t>(2 * i)] = static_cast<char>(code >> 8);
            key[static_cast<size_t>(2 * i + 1)] = static_cast<char>(code & 0xFF);
        }
        if (FindZirkBin(dictionary, key.data()))
            return length;
    }
    return 0;
}

// Mends one word; true when a syllable changed.
bool repairWord(_TypeDefLoadZirkBinParam* dictionary, const std::vector<OCR_CHAR*>& word)
{
    const int n = std::min(static_cast<int>(word.size()), kLongestStart);
    if (n < kShortestStart)
        return false;
    Start codes{};
    for (int i = 0; i < n; ++i)
        codes[static_cast<size_t>(i)] = word[static_cast<size_t>(i)]->Code[0];
    int best = longestStart(dictionary, codes, n, 0);
    if (best > 0 && best < n && verbForm(codes[static_cast<size_t>(best)]))
        ++best;
    int bestAt = -1, bestSlot = 0;
    for (int at = 0; at < n; ++at) {
        OCR_CHAR* c = word[static_cast<size_t>(at)];
        const int count = std::clamp(c->nCandidate, 0, int{OCR_MAX_CANDIDATES});
        int weighed = 0;
        for (int slot = 1; slot < count && weighed < kReach; ++slot) {
            if (!syllable(c->Code[slot]) || c->Code[slot] == c->Code[0])
                continue;
            ++weighed;
            Start changed = codes;
            changed[static_cast<size_t>(at)] = c->Code[slot];
            const int length = longestStart(dictionary, changed, n, std::max(at + 1, kShortestChange));
            if (length > best) {
                best = length;
                bestAt = at;
                bestSlot = slot;
            }
        }
    }
    if (bestAt < 0)
        return false;
    ksc_move_candidate_first(word[static_cast<size_t>(bestAt)], bestSlot);
    return true;
}

} // namespace

extern "C" int repair_korean_words(OCR_LINE* line, _TypeDefLoadZirkBinParam* dictionary)
{
    if (!line)
        return -2;
    if (!dictionary)
        return 0;
    int changed = 0;
    try {
        const std::vector<bool> gaps = glyphon::kernel::hangulWordGaps(*line, 0);
        std::vector<OCR_CHAR*> word;
        size_t i = 0;
        for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext, ++i) {
            const bool gap = i < gaps.size() && gaps[i];
            if (blank(c) || gap || !syllable(c->Code[0])) {
                changed += repairWord(dictionary, word);
                word.clear();
            }
            if (!blank(c) && syllable(c->Code[0]))
                word.push_back(c);
        }
        changed += repairWord(dictionary, word);
    } catch (const std::bad_alloc&) {
        // the words left keep their reading
    }
    return changed;
}
