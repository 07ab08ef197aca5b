/*
 * Finds the font whose reference record lies nearest to a character's feature vector, by the sum
 * of absolute differences. The class code is first mapped to a record position, then the image is
 * decoded and its features computed, and only then are the fonts compared. The image and the
 * features live in shared globals, so calls must not overlap.
 */
#include "libs/glyphon/Kernel/classify/FontDetector.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/FeatureDatabase.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include <cstdlib>

extern "C" {

int font_cal_T_error(int record, int count, int start, char)
{
    // Records past the loaded ones would read another record of the bank.
    if (hd_recog_font <= 0 || record < 0 || record >= Loaded_font)
        return RECOG_DISTANCE_NONE;
    const MEM_BANK_INFO* info = mem_bank_info(hd_recog_font);
    if (!info || record >= info->nRecordCount)
        return RECOG_DISTANCE_NONE;
    const auto* ref = static_cast<const uint8_t*>(mem_get_bank(hd_recog_font, record, nullptr, 1));
    if (!ref)
        return RECOG_DISTANCE_NONE;
    const int length = info->nRecordSize < RECOG_T_DIM_MAX ? info->nRecordSize : RECOG_T_DIM_MAX;
    int sum = 0;
    // Clamping start does not move the end: start -2 with count 5 compares elements 0 to 2.
    for (int i = start < 0 ? 0 : start; i < start + count && i < length; ++i)
        sum += std::abs(static_cast<int>(font_T_feat_fin[i]) - static_cast<int>(ref[i]));
    return sum;
}

int8_t get_font_face_ID(OCR_PAGE_IMAGE* page, OCR_CHAR* ch)
{
    if (!FontFaceIdActive || !page || !ch)
        return 0;
    const int c = ch->Code[0];
    if (c < 1 || c > valid_char_set || c >= FEATDB_FONT_CODES)
        return 0;
    const int p = IndexToPosition[c];
    if (p < 0)
        return 0;
    if (char_decode(page, ch, &char_image) == -2)
        return 0;
    cut_decode(&char_image, recog_image);
    recog_gradient_calculated = 0;
    font_T_cal_feat(&char_image, recog_image);
    int winner = 0, best = 0;
    for (int f = 0; f < FontNum; ++f) {
        // Records lie font after font, ClassCnt to each: position 5 with ClassCnt 100 is record
        // 205 for font 2.
        const int e = font_cal_T_error(p + f * ClassCnt, T_DIM, 0, 'f');
        // On a tie the lower font number stays the winner.
        if (f == 0 || e < best) {
            best = e;
            winner = f;
        }
    }
    return static_cast<int8_t>(ch->cFontFace & (1 << winner));
}

} // extern "C"
