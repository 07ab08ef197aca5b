// Korean syllables settled between the T classifier and the neural
// classifier.
#include "libs/glyphon/Kernel/classify/KoreanNeural.h"

#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"
#include "libs/glyphon/Kernel/classify/KoreanSyllableCounts.h"
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"
#include "libs/glyphon/Kernel/features/CharImage.h"

#include <algorithm>
#include <limits>

namespace {

constexpr uint8_t kNeuralMethod = 2;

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

int classOf(int code)
{
    for (int c = 0; recog_Cname && c < Loaded_class; ++c)
        if (recog_Cname[c] == code)
            return c;
    return -1;
}

// The code of codes[0..n) the neural classifier finds nearest, each distance
// weighed by how rare the code is in Korean text (0 when the character cannot
// be read).
int nearestByNeural(OCR_PAGE_IMAGE* page, const OCR_CHAR* ch, const int* codes, int n)
{
    OCR_CHAR copy = *ch;
    if (!glyphon::classify::startChineseCharacter(page, &copy, false))
        return 0;
    fin_NN_cal_feat(&char_image, recog_image, hPriNeuralDBS);
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < n; ++i) {
        const int c = classOf(codes[i]);
        if (c < 0)
            continue;
        const int d = ksc_weighed_distance(codes[i], get_distance_of_NN(c, hPriNeuralDBS));
        if (d < bestDistance) {
            bestDistance = d;
            best = codes[i];
        }
    }
    return best;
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
    int codes[kNeuralReach] = {ch->Code[0]};
    int n = 1;
    for (const bool syllables : {true, false})
        for (int k = 1; k < count && n < kNeuralReach; ++k)
            if (ideograph(ch->Code[k]) && syllable(ch->Code[k]) == syllables && ch->Code[k] != ch->Code[0]) {
                slots[n] = k;
                codes[n++] = ch->Code[k];
            }
    if (n < 2)
        return 0;
    const int nearest = nearestByNeural(page, ch, codes, n);
    const int* at = std::find(codes + 1, codes + n, nearest);
    if (nearest == 0 || at == codes + n)
        return 0;
    const int slot = slots[at - codes];
    const int32_t distance = ch->Distance[slot];
    std::copy_backward(ch->Code, ch->Code + slot, ch->Code + slot + 1);
    std::copy_backward(ch->Distance, ch->Distance + slot, ch->Distance + slot + 1);
    ch->Code[0] = nearest;
    ch->Distance[0] = distance;
    return 1;
}

} // extern "C"
