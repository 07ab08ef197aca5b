// Korean syllables settled between the T classifier and the neural
// classifier.
#include "libs/glyphon/Kernel/classify/KoreanNeural.h"

#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/classify/NeuralSettling.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"

#include <algorithm>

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

constexpr int kPercent = 100;
// A Korean face's question mark is an ASCII one, narrower than four fifths
// of a syllable (about seven tenths in the sans and serif faces, and half in
// the rounded ones) but as tall: the Hangul classifier reads it as 우, 구 or
// 了. The narrowest syllables, 이 and 니 of a serif face, come to about
// four fifths, and the Latin classifier does not take them for one.
constexpr int kQuestionMarkWidthShare = 80;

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


extern "C" int settle_korean_syllables_read_as_latin(OCR_PAGE_IMAGE* page, OCR_LINE* line)
{
    if (!page || !line)
        return -2;
    return glyphon::classify::settleCellsReadAsLatin(page, line, {syllable, ideograph, settle_korean_by_neural_engine});
}

extern "C" int settle_korean_question_marks(OCR_PAGE_IMAGE* page, OCR_LINE* line)
{
    if (!page || !line)
        return -2;
    glyphon::classify::LineCells l;
    if (!glyphon::classify::lineCells(line, syllable, l))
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
