// New T feature: the direction sums of the T feature projected by a learned
// matrix, scaled per output and biased into bytes; its distances.
#include "libs/glyphon/Kernel/features/FeatureInternal.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include "libs/glyphon/Kernel/MemBank.h"

#include <cmath>
#include <cstdlib>

namespace {

// An unknown letter gives 0, which cal_new_T_error treats like a bank that is not loaded.
int ntHandle(char font)
{
    switch (font) {
    case 'p': return hd_recog_nt_pri;
    case 'k': return hd_recog_nt_kai;
    case 'r': return hd_recog_nt_yuan;
    case 'l': return hd_recog_nt_li;
    case 'i': return hd_recog_nt_art;
    default: return 0;
    }
}

} // namespace

extern "C" {

double T_os[RECOG_T_DIM_MAX];

// The answer comes from the direction sums alone; it does not tell whether the projection was
// carried out.
int fin_new_T_cal_feat(const OCR_CHAR_IMAGE* image, const uint8_t* byteMap)
{
    int32_t sums[RECOG_T_DIM_MAX] = {};
    const int answer = glyphon::features::tDirectionSums(image, byteMap, T_DIM == 192 ? 192 : 128, sums);
    glyphon::features::newTFeatureOfSums(sums);
    return answer;
}

} // extern "C"

// Overwrites T_feat_fin, the same buffer the plain T feature uses, so distances for one feature
// must be taken before the other is computed. Without new-T databases only T_os is refreshed.
void glyphon::features::newTFeatureOfSums(const int32_t* sums)
{
    const int dim = T_DIM == 192 ? 192 : 128;
    for (int k = 0; k < RECOG_T_DIM_MAX; ++k)
        T_os[k] = k < dim ? sums[k] / 10.0 : 0.0;
    if (!bNTexist)
        return;
    const int redu = T_DIM_redu < RECOG_T_DIM_MAX ? T_DIM_redu : RECOG_T_DIM_MAX;
    const int ori = T_DIM_ori < RECOG_T_DIM_MAX ? T_DIM_ori : RECOG_T_DIM_MAX;
    for (int j = 0; j < redu; ++j) {
        double t = 0;
        for (int k = 0; k < ori; ++k)
            t += static_cast<double>(TM[j][k]) * T_os[k];
        // A zero divisor (a broken table) projects to the middle value.
        const double x = NtFactor[j] != 0 ? t * 1000 / NtFactor[j] : 0.0;
        int v;
        // The range is limited before the cast because converting an out-of-range double to int is
        // undefined; the negated comparison also catches NaN.
        if (!(x > -128.0)) // also NaN
            v = -128;
        else if (x >= 128.0)
            v = 128;
        else
            v = static_cast<int>(x); // truncation toward zero
        // Shifts the value so that 127 stands for zero: 3.7 becomes 130, -3.7 becomes 124, and the
        // extremes end at 0 and 254.
        T_feat_fin[j] = static_cast<uint8_t>(v < -127 ? 0 : (v < 128 ? v + 127 : 254));
    }
}

extern "C" {

// Sum of absolute byte differences over the requested range, cut to the vector and record sizes.
// Values 103 and 115 against 100 and 120 give 8. Any failed lookup answers RECOG_DISTANCE_NONE.
int cal_new_T_error(int classIndex, int count, int start, char font)
{
    const int handle = ntHandle(font);
    if (handle <= 0 || classIndex < 0)
        return RECOG_DISTANCE_NONE;
    MEM_BANK_INFO* info = mem_bank_info(handle);
    if (!info || classIndex >= info->nRecordCount)
        return RECOG_DISTANCE_NONE;
    const auto* ref = static_cast<const uint8_t*>(mem_get_bank(handle, classIndex, nullptr, 1));
    if (!ref)
        return RECOG_DISTANCE_NONE;
    int sum = 0;
    for (int i = start < 0 ? 0 : start; i < start + count && i < RECOG_T_DIM_MAX && i < info->nRecordSize; ++i)
        sum += std::abs(static_cast<int>(T_feat_fin[i]) - static_cast<int>(ref[i]));
    return sum;
}

int get_distance_of_new_T(int classIndex, int count, int start, int multiFont)
{
    if (!bNTexist)
        return RECOG_DISTANCE_NONE;
    return glyphon::features::bestOverFonts(
        multiFont, [&](char f) { return cal_new_T_error(classIndex, count, start, f); });
}

} // extern "C"
