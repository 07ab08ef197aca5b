// The neural classifier's recognisers: a Chinese character ranked over the
// classes the coarse grouping offers, and a character of the small set of the
// code page (the kana flows' last expert) ranked over every category.
#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kRanked = OCR_MAX_CANDIDATES;

// Statistics mode: the slot where the correct code landed.
void noteCorrectSlot(const OCR_CHAR* ch)
{
    if (!alfa_flag || !alfa_status)
        return;
    for (int i = 0; i < ch->nCandidate && i < kRanked; ++i)
        if (ch->Code[i] == alfa_correct) {
            *alfa_status = i;
            return;
        }
}

// Statistics mode: the class count the coarse step offered, and status 12
// when the correct class is among them (as grouping() notes it).
void noteOfferedTruth(const std::vector<int32_t>& offered)
{
    if (!alfa_flag)
        return;
    if (alfa_class_num)
        *alfa_class_num = static_cast<int32_t>(offered.size());
    if (alfa_status && recog_Cname)
        for (int32_t c : offered)
            if (c < Loaded_class && recog_Cname[c] == alfa_correct) {
                *alfa_status = 12;
                return;
            }
}

} // namespace

int recognize_chinese_character_by_neural_engine(OCR_PAGE_IMAGE* page, OCR_CHAR* ch)
{
    if (!ch)
        return 1;
    if (BeValidDatabase(hPriNeuralDBS) != 1) {
        recog_reject_character(ch);
        return 1;
    }
    if (!glyphon::classify::startChineseCharacter(page, ch, true))
        return 1;
    // Every class the coarse step keeps is scored, not only the matching
    // stages' first 3,000 in class order: those would leave out the rarer
    // classes (the later positions) whenever the nearest clusters' sets
    // together hold more, though one projection serves every distance.
    recog_CustomClusNum = ch->cluster_count;
    std::vector<int32_t> offered;
    glyphon::classify::groupingOffers(1, &char_image, offered);
    recog_CustomClusNum = 0;
    class_num = static_cast<int32_t>(std::min(offered.size(), size_t{RECOG_MAX_MIDDLE}));
    if (mid_class)
        std::copy_n(offered.begin(), class_num, mid_class);
    noteOfferedTruth(offered);
    fin_NN_cal_feat(&char_image, recog_image, hPriNeuralDBS);
    ini_insert();
    for (size_t i = 0; i < offered.size(); ++i)
        insert_sort(get_distance_of_NN(offered[i], hPriNeuralDBS), offered[i], static_cast<int>(i), kRanked);
    // Only the ranked classes become candidates, however few the grouping offered.
    copy_kbest_candidates(ch, kRanked, end_insert(kRanked));
    noteCorrectSlot(ch);
    return 1;
}

int recognize_chinese_character_by_small_set_neural_engine(OCR_PAGE_IMAGE* page, OCR_CHAR* ch)
{
    if (!ch)
        return 1;
    if (BeValidDatabase(hSmlNeuralDBS) != 1) {
        recog_reject_character(ch);
        return 1;
    }
    // No dispatcher runs before this operation: it sets statistics mode up itself.
    glyphon::classify::startEvaluation(page, ch);
    if (!glyphon::classify::startChineseCharacter(page, ch, true))
        return 1;
    Recognize_kana_by_neural_engine(&char_image, ch);
    noteCorrectSlot(ch);
    return 1;
}

int Recognize_kana_by_neural_engine(OCR_CHAR_IMAGE* image, OCR_CHAR* ch)
{
    if (!image)
        return OCR_CODE_REJECT;
    if (image != &char_image)
        char_image = *image;
    transfer_image(&char_image, recog_turn);
    cut_decode(&char_image, recog_image);
    fin_NN_cal_feat(&char_image, recog_image, hSmlNeuralDBS);
    int count = 0;
    int32_t* codes = nullptr;
    if (GetCategoryInformation(hSmlNeuralDBS, &count, &codes) != 1 || count < 1 || !codes)
        return OCR_CODE_REJECT;
    ini_insert();
    for (int i = 0; i < count; ++i)
        insert_sort(get_distance_of_NN(i, hSmlNeuralDBS), i, i, kRanked);
    const int n = end_insert(kRanked);
    if (n < 1)
        return OCR_CODE_REJECT;
    const KBEST_NODE* ranked = recog_kbest_rank + (kRanked - n);
    if (ch) {
        // Only the ranked categories are written; the rest of the list is emptied.
        for (int k = 0; k < kRanked; ++k) {
            ch->Code[k] = k < n ? codes[ranked[k].cls] : 0;
            ch->Distance[k] = k < n ? ranked[k].distance : 0;
        }
        ch->nCandidate = n;
    }
    return codes[ranked[0].cls];
}
