// Korean syllables settled by the grammar of the word they end.
#include "libs/glyphon/Kernel/classify/KoreanParticles.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/HangulWordGaps.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"
#include "libs/glyphon/Kernel/classify/KoreanNeural.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <new>
#include <vector>

namespace {

// The syllables of these rules by their EUC-KR codes.
constexpr uint16_t kEul = 0xC0BB;  // 을
constexpr uint16_t kOl = 0xBFC3;   // 올
constexpr uint16_t kUl = 0xBFEF;   // 울
constexpr uint16_t kEup = 0xC0C5;  // 읖
constexpr uint16_t kSip = 0xBDCA;  // 십
constexpr uint16_t kSim = 0xBDC9;  // 심
constexpr uint16_t kSi = 0xBDC3;   // 시
constexpr uint16_t kO = 0xBFC0;    // 오
constexpr uint16_t kDa = 0xB4D9;   // 다
// The syllables before a word-final 울 or 올 in the nouns of the word lists
// that end so after a final consonant: 방울 (물방울, 빗방울), 망울, 멍울,
// 암울 and 에탄올, 메탄올.
constexpr std::array<uint16_t, 4> kBeforeNounUl = {0xB9E6, 0xB8C1, 0xB8DB, 0xBECF}; // 방 망 멍 암
constexpr uint16_t kBeforeNounOl = 0xC5BA;                                           // 탄

constexpr char32_t kFirstHangul = 0xAC00;
constexpr char32_t kLastHangul = 0xD7A3;
constexpr char32_t kFinals = 28; // the final consonants a syllable block cycles through, none first

bool syllable(int code) { return code >= KSC_FIRST_SYLLABLE && code <= KSC_LAST_SYLLABLE; }
bool ideograph(int code) { return code >= KSC_FIRST_SYLLABLE; }
int index(uint16_t ksc) { return KSC_to_index(ksc); }

// Which of the code page's syllables have a final consonant, from their
// Unicode forms (the code page lists them in the order of the alphabet, not
// by their jamo).
const std::bitset<KSC_SYLLABLES>& withFinal()
{
    static const std::bitset<KSC_SYLLABLES> table = [] {
        std::bitset<KSC_SYLLABLES> t;
        iconv_t cd = iconv_open("UTF-32LE", "EUC-KR");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return t;
        for (int i = 0; i < KSC_SYLLABLES; ++i) {
            const uint16_t code = Index_to_KSC(KSC_FIRST_SYLLABLE + i);
            char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
            char32_t u = 0;
            char* ip = in;
            char* op = reinterpret_cast<char*>(&u);
            size_t il = sizeof in, ol = sizeof u;
            if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && u >= kFirstHangul && u <= kLastHangul)
                t[static_cast<size_t>(i)] = (u - kFirstHangul) % kFinals != 0;
        }
        iconv_close(cd);
        return t;
    }();
    return table;
}

bool blank(const OCR_CHAR* c) { return c->nType == OCR_CHAR_TYPE_BLANK || c->Code[0] == OCR_CODE_BLANK; }

// Puts the candidate of that code in front; false when the code is not
// among the candidates.
bool putFirst(OCR_CHAR* c, int code)
{
    const int count = std::clamp(c->nCandidate, 0, int{OCR_MAX_CANDIDATES});
    const int* at = std::find(c->Code + 1, c->Code + count, code);
    if (at == c->Code + count)
        return false;
    ksc_move_candidate_first(c, static_cast<int>(at - c->Code));
    return true;
}

// The object particle after a final consonant, read as a look-alike: the
// syllable before stands in the same word, and the word ends with it.
bool objectParticle(const OCR_CHAR* before, const OCR_CHAR* c, const OCR_CHAR* after, bool gapBefore,
                    bool gapAfter)
{
    const int code = c->Code[0];
    if (code != index(kOl) && code != index(kUl) && code != index(kEup))
        return false;
    if (!before || gapBefore || blank(before) || !ksc_syllable_has_final(before->Code[0]))
        return false;
    if (after && !gapAfter && !blank(after) && ideograph(after->Code[0]))
        return false; // the word goes on
    const auto ends = [&](uint16_t ksc) { return before->Code[0] == index(ksc); };
    if (code == index(kUl) && std::any_of(kBeforeNounUl.begin(), kBeforeNounUl.end(), ends))
        return false;
    return !(code == index(kOl) && ends(kBeforeNounOl));
}

// The ASCII marks that close a quotation or a bracket (single bytes are
// kept negated).
bool closingMark(const OCR_CHAR* c)
{
    return c->Code[0] == -'"' || c->Code[0] == -'\'' || c->Code[0] == -')';
}

// 심 before 시오 or 시다.
bool honorificEnding(const OCR_CHAR* c)
{
    if (c->Code[0] != index(kSim))
        return false;
    const OCR_CHAR* si = c->lpNext;
    const OCR_CHAR* last = si ? si->lpNext : nullptr;
    return last && si->Code[0] == index(kSi) && (last->Code[0] == index(kO) || last->Code[0] == index(kDa));
}

} // namespace

extern "C" {

int ksc_syllable_has_final(int code)
{
    return syllable(code) && withFinal()[static_cast<size_t>(code - KSC_FIRST_SYLLABLE)] ? 1 : 0;
}

int settle_korean_particles(OCR_LINE* line)
{
    if (!line)
        return -2;
    // Word gaps from the syllables' advance, before the line's blanks are
    // placed; a line too short to give its advance has only its blank
    // records and its end.
    std::vector<bool> gaps;
    try {
        gaps = glyphon::kernel::hangulWordGaps(*line, 0);
    } catch (const std::bad_alloc&) {
        gaps.clear();
    }
    const auto gapBefore = [&](size_t i) { return i < gaps.size() && gaps[i]; };
    int changed = 0;
    const OCR_CHAR* twoBefore = nullptr;
    const OCR_CHAR* before = nullptr;
    size_t i = 0;
    for (OCR_CHAR* c = line->lpChar; c; twoBefore = before, before = c, c = c->lpNext, ++i) {
        // A particle follows a quoted or bracketed word behind its closing
        // mark ("배포판"을): the syllable before the mark decides.
        const bool quoted = before && twoBefore && closingMark(before) && !gapBefore(i);
        const OCR_CHAR* stem = quoted ? twoBefore : before;
        const bool gap = quoted ? gapBefore(i - 1) : gapBefore(i);
        if (objectParticle(stem, c, c->lpNext, gap, gapBefore(i + 1)))
            changed += putFirst(c, index(kEul));
        else if (honorificEnding(c))
            changed += putFirst(c, index(kSip));
    }
    return changed;
}

} // extern "C"
