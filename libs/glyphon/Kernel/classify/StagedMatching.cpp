// Staged T matching: the grouped classes are compared on growing parts of the
// T vector — a histogram cut on the first block, the survivors on the next
// block, the best few dozen on the rest — so that only a few hundred classes
// are ever compared in full. Each stage's distance depends on the image
// quality: broken characters compare only the partial-matching positions,
// heavy ones add the boundary cosine distance.
#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"

#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/UserTraining.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include <algorithm>
#include <cstdint>


extern "C" {
// Stage layout over the T vector: BLOCK_SORT_NO values, then EXHAUSTIVE_NO, then REMAIN_T_DIM from
// T_START on. setBlocks works all four out again from T_DIM when tu_match or t_match starts; for
// 192 they are 64, 32, 96 and 96.
int32_t BLOCK_SORT_NO = 48, EXHAUSTIVE_NO = 24, T_START = 72, REMAIN_T_DIM = 56;
// tu_match leaves the number of ranked classes in recog_opt_num and t_match goes on from it, so
// for one character they run in that order.
int32_t member_no = 0, recog_opt_num = 0;
KBEST_NODE posi2[RECOG_KBEST_CAPACITY] = {};
}

namespace {

int T(int cls, int count, int start, int flag) { return get_distance_of_T(cls, count, start, flag); }
int M(int cls, int kind) { return get_distance_of_T_by_mask(cls, kind, recog_multi_mean); }
int F(int cls, int count, int start) { return cal_fft_error(cls, count, start) / (FFT_DIV != 0 ? FFT_DIV : 1); }

void setBlocks()
{
    if (T_DIM == 192) {
        BLOCK_SORT_NO = 64;
        EXHAUSTIVE_NO = 32;
    } else {
        BLOCK_SORT_NO = 48;
        EXHAUSTIVE_NO = 24;
    }
    T_START = BLOCK_SORT_NO + EXHAUSTIVE_NO;
    REMAIN_T_DIM = T_DIM - T_START;
}

bool evaluatedCodeIs(int cls)
{
    return recog_Cname && cls >= 0 && cls < Loaded_class + RECOG_USER_CODES && recog_Cname[cls] == alfa_correct;
}

} // namespace

extern "C" {

int get_middle_I_distance(int cls, int quality, int multiFont)
{
    switch (quality) {
    case 1: return M(cls, 1);
    case 3:
    // Takes 16 values from 0, and the second stage takes the 8 from 16 on; together they cover the
    // 24 that the default quality adds in its fine stage.
    case 4: return M(cls, 1) + F(cls, 16, 0);
    default: return T(cls, BLOCK_SORT_NO, 0, multiFont);
    }
}

int get_middle_II_distance(int cls, int quality, int multiFont)
{
    switch (quality) {
    case 1: return M(cls, 2);
    case 3:
    case 4: return M(cls, 2) + F(cls, 8, 16);
    default: return T(cls, EXHAUSTIVE_NO, BLOCK_SORT_NO, multiFont);
    }
}

int get_fine_distance(int cls, int quality, int multiFont)
{
    if (recog_pure_T == 1)
        return T(cls, REMAIN_T_DIM, T_START, multiFont);
    switch (quality) {
    case 1: return M(cls, 4);
    case 3: return M(cls, 4) / 2;
    // Nothing is added for quality 4, so its final distance is the sum of the first two stages.
    case 4: return 0;
    default: return T(cls, REMAIN_T_DIM, T_START, multiFont) + F(cls, 24, 0);
    }
}

void tu_match(int quality, const int32_t* classes, int count)
{
    setBlocks();
    count = std::clamp(count, 0, int{RECOG_MAX_MIDDLE});
    member_no = 0;
    recog_opt_num = 0;
    // Even with nothing to match, the ranking is opened and closed and both counts stay 0, so a
    // following t_match starts from no classes.
    if (!classes || count < 1 || !err1 || !code_buf) {
        ini_insert();
        end_insert(0);
        return;
    }
    // The number of survivors aimed at: 60 for up to 300 classes, 68 for 500, 101 for 1000.
    const int g = count > 750 ? (count + 214) / 12 : count > 300 ? (count + 1000) / 22 : 60;

    int64_t sum = 0;
    for (int i = 0; i < count; ++i) {
        err1[i] = get_middle_I_distance(classes[i], quality, recog_multi_mid_one);
        sum += err1[i];
    }
    // A mean distance below 40 would make the bucket width 0; one unit is the
    // finest cut there is.
    const int64_t width = std::max<int64_t>(sum / (40 * int64_t{count}), 1);
    int histogram[40] = {};
    for (int i = 0; i < count; ++i) {
        // The width is a fortieth of the mean, so the buckets reach from zero to about the mean. A
        // mean of 800 gives a width of 20, and distances of 800 or more fall in no bucket.
        const int64_t j = err1[i] / width;
        if (j >= 0 && j < 40)
            ++histogram[j];
    }
    int64_t threshold = 39 * width; // when the count never passes g, all 40 buckets are counted
    for (int j = 0; j < 40; ++j) {
        member_no += histogram[j];
        if (member_no > g) {
            int lastBucket = j;
            // With g at 60, 58 classes before this bucket and 20 in it make 78: that is over 72,
            // and 58 is over 54, so the bucket is left out. With only 50 before it, it would stay.
            // Nothing comes before bucket 0, so lastBucket cannot become -1.
            if (member_no > g * 12 / 10 && member_no - histogram[j] > g * 9 / 10) {
                member_no -= histogram[j];
                lastBucket = j - 1;
            }
            threshold = (lastBucket + 1) * width;
            break;
        }
    }

    // Status 11 records that alfa_correct passed the cut; further down 10 replaces it when the
    // code is also among the ranked classes.
    if (alfa_flag && alfa_status)
        for (int i = 0; i < count; ++i)
            if (err1[i] < threshold && evaluatedCodeIs(classes[i])) {
                *alfa_status = 11;
                break;
            }

    recog_opt_num = std::min(std::max(g / 2, 50), member_no);
    ini_insert();
    int appended = 0;
    for (int i = 0; i < count; ++i) {
        if (err1[i] >= threshold)
            continue;
        const int cls = classes[i];
        code_buf[appended] = cls;
        int d = get_middle_II_distance(cls, quality, recog_multi_mean);
        // Here the cut measured the first block with multiFont 0 while the second block uses 1.
        // The first part is taken again with 1 so that the sum does not mix two measures;
        // otherwise err1 is reused.
        if (recog_multi_mid_one == 0 && recog_multi_mean == 1)
            d += get_middle_I_distance(cls, quality, 1);
        else
            d += err1[i];
        insert_sort(d, cls, appended, recog_opt_num);
        ++appended;
    }
    recog_opt_num = std::min(recog_opt_num, appended);
    end_insert(recog_opt_num);
    member_no = appended;

    if (alfa_flag && alfa_status)
        for (int i = 0; i < recog_opt_num; ++i)
            if (evaluatedCodeIs(recog_kbest_rank[i].cls)) {
                *alfa_status = 10;
                break;
            }
}

void t_match(int quality)
{
    setBlocks();
    recog_opt_num = std::clamp(recog_opt_num, 0, int{RECOG_KBEST_CAPACITY});
    for (int i = 0; i < recog_opt_num; ++i) {
        // Totals are gathered in posi2 because the ranking is started afresh below and
        // recog_kbest_rank is filled again.
        posi2[i].cls = recog_kbest_rank[i].cls;
        posi2[i].distance = recog_kbest_rank[i].distance + get_fine_distance(recog_kbest_rank[i].cls, quality, recog_multi_mean);
        posi2[i].next = nullptr;
    }
    // Trained characters of the user databases join the fine stage.
    if (recog_training)
        get_extra_training_character(quality);
    // Checked again after the training step, because the loop below indexes posi2 with this count.
    recog_opt_num = std::clamp(recog_opt_num, 0, int{RECOG_KBEST_CAPACITY});
    const int k = std::min(recog_opt_num, int{OCR_MAX_CANDIDATES});
    ini_insert();
    for (int i = 0; i < recog_opt_num; ++i)
        insert_sort(posi2[i].distance, posi2[i].cls, i, k);
    end_insert(k);
}

// Compares the classes in one go, without the staged cut, and writes the ranked ones to the front
// of the caller's own list.
void tu_match_for_relation(int quality, int32_t* classes, int count)
{
    if (!classes || count < 1)
        return;
    const int k = std::min(count, int{RECOG_KBEST_CAPACITY});
    ini_insert();
    for (int i = 0; i < count; ++i) {
        const int c = classes[i];
        int d;
        if (recog_pure_T || quality == 1)
            d = T(c, T_DIM, 0, recog_multi_mean);
        else if (quality == 3)
            d = M(c, 3) + M(c, 4) / 2 + F(c, 24, 0);
        else if (quality == 4)
            d = M(c, 3) + cal_fft_error(c, 24, 0);
        else
            d = T(c, T_DIM, 0, recog_multi_mean) + F(c, 24, 0);
        insert_sort(d, c, i, k);
    }
    const int n = end_insert(k);
    // When fewer than k were ranked, the results lie at the end of the k entries: k of 10 and n of
    // 7 put them in entries 3 to 9.
    const int first = k - n;
    if (k < count) {
        auto kept = [&](int c) {
            for (int j = first; j < k; ++j)
                if (recog_kbest_rank[j].cls == c)
                    return true;
            return false;
        };
        int e = count - 1;
        for (int i = 0; i <= e; ++i)
            if (!kept(classes[i]))
                std::swap(classes[i], classes[e--]);
    }
    for (int j = 0; j < n; ++j)
        classes[j] = recog_kbest_rank[first + j].cls;
}

} // extern "C"
