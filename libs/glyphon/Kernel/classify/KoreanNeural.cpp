// Korean syllables settled between the T classifier and the neural
// classifier.
#include "libs/glyphon/Kernel/classify/KoreanNeural.h"

#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/classify/NeuralSettling.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr uint8_t kNeuralMethod = 2;
constexpr int kKsc = 3;

// How many readings of the candidates the neural classifier weighs, the
// first code among them: the first code and the next syllables, then the next
// hanja. On Korean pages in faces of no database, most wrong first codes had
// the right syllable within the next four once hanja of like strokes were
// passed over (다 behind 디 口 曰); weighing those alone costs the features and
// a few distances, not the neural classifier's own ranking over every class
// the coarse step offers.
constexpr int kNeuralReach = 5;

// Hangul syllables and hanja: a syllable of a sans face is often read first
// as a hanja of like strokes (디 as 口, 가 as 刀), with the syllable close
// behind it.
bool ideograph(int code) { return code >= KSC_FIRST_SYLLABLE; }
bool syllable(int code) { return code >= KSC_FIRST_SYLLABLE && code <= KSC_LAST_SYLLABLE; }

// How near a lone character's box must come to the line's syllables (their
// middle width and height), in hundredths, to be taken for a syllable: as
// tall with most of the width (니 as N, 어 as q, 일 as 9), or as wide with
// most of the height (로 as z). Latin capitals and digits of a Korean face
// stand about three quarters of a syllable high and narrower than one.
constexpr int kTallHeightShare = 90;
constexpr int kTallWidthShare = 60;
constexpr int kWideWidthShare = 95;
constexpr int kWideHeightShare = 75;
constexpr int kPercent = 100;
// A Korean face's question mark is an ASCII one, narrower than four fifths
// of a syllable (about seven tenths in the sans and serif faces, and half in
// the rounded ones) but as tall: the Hangul classifier reads it as 우, 구 or
// 了. The narrowest syllables, 이 and 니 of a serif face, come to about
// four fifths, and the Latin classifier does not take them for one.
constexpr int kQuestionMarkWidthShare = 80;

bool blankRecord(const OCR_CHAR* c) { return c->Code[0] == OCR_CODE_BLANK; }

// A single-byte code (kept negated) of a Latin letter or a digit.
bool latinLetterOrDigit(int code)
{
    const int ascii = -code;
    return (ascii >= '0' && ascii <= '9') || (ascii >= 'A' && ascii <= 'Z') || (ascii >= 'a' && ascii <= 'z');
}

// The middle of the values (0 when there are none).
int middleOf(std::vector<int>& values)
{
    if (values.empty())
        return 0;
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

} // namespace

extern "C" {

int korean_neural_reading(OCR_PAGE_IMAGE* page, const OCR_CHAR* ch)
{
    if (!page || !ch || be_neural_engine_launched(1) == 0)
        return 0;
    OCR_CHAR copy = *ch;
    copy.recog_method = kNeuralMethod;
    recognize_one_character(page, &copy, 0);
    return copy.nCandidate > 0 ? copy.Code[0] : 0;
}

int settle_korean_by_neural_engine(OCR_PAGE_IMAGE* page, OCR_CHAR* ch)
{
    if (!page || !ch)
        return -2;
    if (ch->nType != RECOG_TYPE_CHINESE || !ideograph(ch->Code[0]) || be_neural_engine_launched(1) == 0)
        return 0;
    // The first code, then the first syllables among the candidates, then
    // hanja (marks the re-checks put among the codes are passed over).
    const int count = std::clamp(ch->nCandidate, 0, int{OCR_MAX_CANDIDATES});
    int slots[kNeuralReach] = {0};
    int n = 1;
    for (const bool syllables : {true, false})
        for (int k = 1; k < count && n < kNeuralReach; ++k)
            if (ideograph(ch->Code[k]) && syllable(ch->Code[k]) == syllables && ch->Code[k] != ch->Code[0])
                slots[n++] = k;
    return glyphon::classify::settleAmongCandidates(page, ch, slots, n, kKsc);
}

void ksc_move_candidate_first(OCR_CHAR* ch, int slot) { move_candidate_first(ch, slot); }

} // extern "C"

namespace {

// The line's characters other than blank records, and the middle width and
// height of those read as syllables (0 when there are none).
struct LineSyllables {
    std::vector<OCR_CHAR*> chars;
    int width = 0, height = 0;
};

bool lineSyllables(OCR_LINE* line, LineSyllables& out)
{
    std::vector<int> widths, heights;
    try {
        for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
            if (blankRecord(c))
                continue;
            out.chars.push_back(c);
            if (syllable(c->Code[0])) {
                widths.push_back(c->nWidth);
                heights.push_back(c->nHeight);
            }
        }
    } catch (const std::bad_alloc&) {
        return false; // the line keeps its reading
    }
    out.width = middleOf(widths);
    out.height = middleOf(heights);
    return out.width > 0 && out.height > 0;
}

} // namespace

extern "C" int settle_korean_syllables_read_as_latin(OCR_PAGE_IMAGE* page, OCR_LINE* line)
{
    if (!page || !line)
        return -2;
    if (be_neural_engine_launched(1) == 0)
        return 0;
    LineSyllables l;
    if (!lineSyllables(line, l))
        return 0;
    const std::vector<OCR_CHAR*>& chars = l.chars;
    const int width = l.width, height = l.height;
    int changed = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        OCR_CHAR* c = chars[i];
        const bool latinBefore = i > 0 && latinLetterOrDigit(chars[i - 1]->Code[0]);
        const bool latinAfter = i + 1 < chars.size() && latinLetterOrDigit(chars[i + 1]->Code[0]);
        if (!latinLetterOrDigit(c->Code[0]) || latinBefore || latinAfter)
            continue;
        const auto atLeast = [](int value, int of, int share) { return value * kPercent >= of * share; };
        const bool tall = atLeast(c->nHeight, height, kTallHeightShare) && atLeast(c->nWidth, width, kTallWidthShare);
        const bool wide = atLeast(c->nWidth, width, kWideWidthShare) && atLeast(c->nHeight, height, kWideHeightShare);
        if (!tall && !wide)
            continue;
        OCR_CHAR copy = *c;
        copy.nType = RECOG_TYPE_CHINESE;
        copy.recog_method = 0;
        recognize_one_character(page, &copy, 0);
        if (copy.nCandidate < 1 || !ideograph(copy.Code[0]))
            continue;
        settle_korean_by_neural_engine(page, &copy);
        if (!syllable(copy.Code[0]))
            continue;
        *c = copy;
        ++changed;
    }
    return changed;
}

extern "C" int settle_korean_question_marks(OCR_PAGE_IMAGE* page, OCR_LINE* line)
{
    if (!page || !line)
        return -2;
    LineSyllables l;
    if (!lineSyllables(line, l))
        return 0;
    int changed = 0;
    for (OCR_CHAR* c : l.chars) {
        if (!ideograph(c->Code[0]) || c->nWidth * kPercent >= l.width * kQuestionMarkWidthShare)
            continue;
        OCR_CHAR copy = *c;
        copy.nType = RECOG_TYPE_LATIN;
        copy.recog_method = 0;
        recognize_one_character(page, &copy, 0);
        if (copy.nCandidate < 1 || copy.Code[0] != -'?')
            continue;
        *c = copy;
        ++changed;
    }
    return changed;
}
