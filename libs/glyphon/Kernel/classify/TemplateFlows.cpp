// The template engine's recognition flows: Latin letters inside CJK text,
// kana by plain or two-expert matching, and the greedy kana flows that let
// the first expert reject a character before the contour directions are
// computed and ask a third opinion when the experts cannot settle it.
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/EnglishChecker.h"
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"
#include "libs/glyphon/Kernel/classify/TemplateEngine.h"

#include <algorithm>
#include <cstring>


namespace {

constexpr int kMissing = 32767;

void extractAll(const OCR_CHAR_IMAGE* image)
{
    eng_extract_features(image, 7);
    reorder_features();
}

void copyOriginalOrder()
{
    const int d = std::clamp(ENG_T_DIM, 0, int{ENG_MAX_DIM});
    std::memcpy(eng_T_feat_fin, eng_T_feat_ori, static_cast<size_t>(d));
}

void rejectOnly(OCR_CHAR* ch)
{
    ch->nCandidate = 1;
    ch->Code[0] = OCR_CODE_REJECT;
    ch->Distance[0] = kMissing;
}

struct Entry {
    int distance;
    int cls;
};

int codeOf(int cls) { return cls >= 0 && cls < Loaded_eng ? recog_Ename[cls] : OCR_CODE_REJECT; }

// Steps shared by the greedy and the multi-expert flows; `third` decides
// candidate 0 when the experts do not settle it on their own.
template <typename Third>
void greedy(OCR_CHAR_IMAGE* image, OCR_CHAR* ch, int set, int mode, Third third)
{
    get_insterested_character_set(set);
    eng_extract_features(image, 1 | 2);
    copyOriginalOrder();
    const int n = mid_class ? std::clamp(eng_class_num, 0, int{RECOG_MAX_MIDDLE}) : 0;
    ini_insert();
    for (int i = 0; i < n; ++i)
        insert_sort(cal_eng_t_error(mid_class[i], ExpNum1, ExpStart1), mid_class[i], i, 15);
    const int k1 = end_insert(15);
    Entry l1[15] = {};
    for (int j = 0; j < k1; ++j)
        l1[j] = {recog_kbest_rank[15 - k1 + j].distance, recog_kbest_rank[15 - k1 + j].cls};
    if (k1 == 0 || l1[0].distance > ExpTh13) {
        rejectOnly(ch);
        analysis_error_type_of_small_engine(ch);
        return;
    }
    eng_extract_features(image, 4);
    copyOriginalOrder();
    ini_insert();
    for (int j = 0; j < k1; ++j)
        insert_sort(cal_eng_t_error(l1[j].cls, ExpNum2, ExpStart2), l1[j].cls, j, 5);
    const int k2 = end_insert(5);
    Entry e2[5] = {};
    for (int j = 0; j < k2; ++j)
        e2[j] = {recog_kbest_rank[5 - k2 + j].distance, recog_kbest_rank[5 - k2 + j].cls};
    const int c1 = codeOf(l1[0].cls), c2 = codeOf(e2[0].cls);
    const int d1 = l1[0].distance, d2 = e2[0].distance;
    const bool same = be_same_answer(c1, c2) != 0;
    const bool reject = same && RejectByErrorCount(d1, d2, mode, 0, nullptr) != 0;
    int code = OCR_CODE_REJECT, distance = kMissing;
    if (same && !reject) {
        code = c1, distance = d1 + d2;
    } else {
        const int c3 = third(same, c1, c2);
        if (c3 != OCR_CODE_REJECT && (be_same_answer(c1, c3) || be_same_answer(c2, c3)))
            code = c3, distance = d1 + d2;
    }
    ch->Code[0] = code;
    ch->Distance[0] = distance;
    if (code != OCR_CODE_REJECT && ComponentNumburNotMatch(ch)) {
        ch->Code[0] = OCR_CODE_REJECT;
        ch->Distance[0] = kMissing;
    }
    // The alternating lists, only as far as they were filled.
    int count = 1;
    for (int i = 0; i < 4; ++i) {
        if (i < std::min(k1, 5)) {
            ch->Code[count] = codeOf(l1[i].cls), ch->Distance[count] = l1[i].distance;
            ++count;
        }
        if (i < k2) {
            ch->Code[count] = codeOf(e2[i].cls), ch->Distance[count] = e2[i].distance;
            ++count;
        }
    }
    ch->nCandidate = count;
    analysis_error_type_of_small_engine(ch);
}

} // namespace

int init_eng(void) { return eng_load_database(); }

int Mid_English(OCR_CHAR_IMAGE* image, OCR_CHAR* ch)
{
    if (!image || !ch)
        return 0;
    if (alfa_flag && alfa_status)
        for (int c = 0; c < std::clamp(Loaded_eng, 0, int{ENG_MAX_CLASSES}); ++c)
            if (recog_Ename[c] == alfa_correct) {
                *alfa_status = 14;
                break;
            }
    if (recog_language == 2) {
        get_insterested_character_set(15);
    } else if (mid_class) {
        // Positions 11 and 63 hold classes Latin reading never needs.
        int n = 0;
        for (int c = 0; c < std::clamp(Loaded_eng, 0, int{RECOG_MAX_MIDDLE}); ++c)
            if (c != 11 && c != 63)
                mid_class[n++] = c;
        eng_class_num = n;
    } else {
        eng_class_num = 0;
    }
    extractAll(image);
    eng_match(&ch->nCandidate);
    eng_record_result(ch);
    return 1;
}

int Recognize_kana(OCR_CHAR_IMAGE* image, OCR_CHAR* ch, int set, int mode)
{
    if (!image || !ch)
        return 0;
    const bool experts = ExistExperts == 1 && mode != 0;
    get_insterested_character_set(set);
    extractAll(image);
    if (experts)
        eng_match_by_experts(&ch->nCandidate, mode);
    else
        eng_match(&ch->nCandidate);
    eng_record_result(ch);
    analysis_error_type_of_small_engine(ch);
    return 1;
}

int Recognize_kana_by_greedy_method(OCR_CHAR_IMAGE* image, OCR_CHAR* ch, int set, int mode)
{
    if (!image || !ch)
        return 0;
    if (ReorderFeat == 1)
        return Recognize_kana(image, ch, set, mode);
    greedy(image, ch, set, mode, [&](bool, int c1, int c2) {
        if (!need_the_third_expert(recog_language, c1, c2))
            return static_cast<int>(OCR_CODE_REJECT);
        return -check_English(1, 1, image);
    });
    return 1;
}

int Recognize_kana_by_multi_experts(OCR_CHAR_IMAGE* image, OCR_CHAR* ch, int set, int mode)
{
    if (!image || !ch)
        return 0;
    if (ReorderFeat == 1)
        return Recognize_kana(image, ch, set, mode);
    greedy(image, ch, set, mode, [&](bool same, int, int) {
        if (!same)
            return static_cast<int>(OCR_CODE_REJECT);
        // The neural engine's kana reader is the third opinion: its answer,
        // not what the record holds (a reader without its database leaves
        // the record as it was).
        return Recognize_kana_by_neural_engine(image, ch);
    });
    return 1;
}
