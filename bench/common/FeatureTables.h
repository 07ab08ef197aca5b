// Classifier tables the character-feature benches fill with fixed values
// (dimensions, reduction and weights), so that every feature can run without
// a database.
#pragma once

#include "libs/glyphon/Kernel/features/FeatureInternal.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include <cstring>
#include <random>

namespace bench {

inline void setTables()
{
    T_DIM = 128;
    FFT_DIV = 3;
    std::mt19937 rng(3);
    for (int i = 0; i < RECOG_T_DIM_MAX; ++i) {
        tu_f_no[i] = static_cast<uint8_t>(i % 128);
        tu_it_var[i] = 2000;
    }
    bNTexist = 1;
    T_DIM_redu = T_DIM_ori = 128;
    std::uniform_real_distribution<float> w(-0.1f, 0.1f);
    for (int j = 0; j < 128; ++j) {
        for (int k = 0; k < 128; ++k)
            TM[j][k] = w(rng);
        NtFactor[j] = 100;
    }
    for (int j = 0; j < RECOG_COS_DIM; ++j) {
        long_var[j] = 20;
        recog_icst_vars[j] = 10000;
    }
    for (int& f : ClaFact)
        f = 100;
    TGradDim = 36;
    for (float& v : TGradVari)
        v = 0.1f;
    AUX_T_DIM = 44;
    glyphon::features::setAuxLayout(44);
    for (float& v : aux_t_var)
        v = 10.0f;
}

// Every kernel feature of one decoded character, as recognition computes
// them; answers a checksum so that no step is optimised away.
inline long kernelFeatures(OCR_CHAR* ch, OCR_CHAR_IMAGE* charImage)
{
    transfer_image(charImage, recog_turn);
    std::memset(recog_image, 0, RECOG_MAP_BYTES);
    cut_decode(charImage, recog_image);
    const int quality = get_image_quality(ch, charImage, recog_turn);
    COS_cal_feat(charImage);
    PHER_cal_feat(charImage);
    TGrad_cal_feat(charImage);
    fin_new_T_cal_feat(charImage, recog_image);
    fin_T_cal_feat(charImage, recog_image);
    fin_Aux_cal_feat(charImage, recog_image);
    return quality + T_feat_fin[5] + recog_ccsft[3] + PherFeat[7] + aux_feat_fin[2];
}

} // namespace bench
