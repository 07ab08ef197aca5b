// Shared pieces of the directional features (not part of the engine's interface).
#pragma once

#include "libs/glyphon/Kernel/features/CharImage.h"
#include "libs/glyphon/Kernel/features/FeatureTables.h"

#include <cstdint>

namespace glyphon::features {

// Is the image's box a non-empty box inside the 200 x 200 maps, and do its
// rows and the transposed rows fit their 5000-byte buffers?
inline bool boxInMaps(const OCR_CHAR_IMAGE* image)
{
    const OCR_COORDINATE& c = image->coord;
    return c.left >= 0 && c.top >= 0 && c.left <= c.right && c.top <= c.bottom && c.right < RECOG_MAP_STRIDE &&
           c.bottom < RECOG_MAP_ROWS && image->row_bytes >= c.right / 8 + 1 && image->col_bytes >= c.bottom / 8 + 1 &&
           (c.bottom + 1) * image->row_bytes <= OCR_CHAR_IMAGE_BYTES &&
           (c.right + 1) * image->col_bytes <= OCR_CHAR_IMAGE_BYTES;
}

// Grid boundaries of the T features: hor[0..4]; ver[0..4] for 128 dimensions
// or ver[0..6] for 192. Answers the number of row bands.
int tGrid(const OCR_CHAR_IMAGE* image, int tDim, uint8_t hor[5], uint8_t ver[7]);
// Normalised direction sums of every cell (raw order: cells row by row, eight
// directions each) after having the gradient map computed. Answers the
// gradient computation's result.
int tDirectionSums(const OCR_CHAR_IMAGE* image, const uint8_t* byteMap, int tDim, int32_t* out);
// The T feature (T_feat_fin) and the new T feature (T_os, then T_feat_fin)
// of direction sums already worked out for the current tables' T_DIM, as
// fin_T_cal_feat and fin_new_T_cal_feat make them from an image: for a
// caller that needs both of one image.
void tFeatureOfSums(const int32_t* sums);
void newTFeatureOfSums(const int32_t* sums);
// The peripheral feature's RECOG_PHER_DIM values of an image before their
// factors (all zero for an image outside the maps), and PherFeat made of
// them with the current factors (ClaFact): PHER_cal_feat is the two in turn.
void peripheralValues(const OCR_CHAR_IMAGE* image, float* values);
void peripheralFeatureOfValues(const float* values);
// The gradient cluster feature's values of an image (3 x 3 bands, four
// folded directions) before their spreads, and their total; answers how
// many, kGradientOfNoImage for an image outside the maps, or a negative
// count when the bands do not fit. TGrad_feat made of them with the current
// spreads (TGradVari): TGrad_cal_feat is the two in turn.
constexpr int kGradientOfNoImage = -1;
int gradientValues(const OCR_CHAR_IMAGE* image, float* values, float& total);
void gradientFeatureOfValues(int count, const float* values, float total);

// Sets the auxiliary feature's grid (the SDF and CLL cells across and down
// and where each part of the vector begins) for 32 or 44 dimensions. false,
// leaving the grid as it was, for another size.
inline bool setAuxLayout(int dim)
{
    static const struct {
        int dim, sdfCells, cllCells, sdfBegin, cllBegin, pbaBegin;
    } layouts[] = {{32, 4, 3, 0, 8, 20}, {44, 6, 4, 0, 12, 28}};
    for (const auto& l : layouts)
        if (l.dim == dim) {
            Aux_SDF_Hno = Aux_SDF_Vno = l.sdfCells;
            Aux_CLL_Hno = Aux_CLL_Vno = l.cllCells;
            Aux_SDF_Bgn = l.sdfBegin;
            Aux_CLL_Bgn = l.cllBegin;
            Aux_PBA_Bgn = l.pbaBegin;
            return true;
        }
    return false;
}

// The smallest distance(font) over the printed face 'p' and, with multiFont,
// the faces the current character's font bits name: 'i', 'l', 'r', 'k'.
template <typename Distance>
int bestOverFonts(int multiFont, Distance distance)
{
    int best = distance('p');
    if (!multiFont)
        return best;
    static const struct {
        int bit;
        char font;
    } order[] = {{6, 'i'}, {5, 'l'}, {4, 'r'}, {2, 'k'}};
    for (const auto& o : order) {
        if (!(recog_InputFontFaceId & (1u << o.bit)))
            continue;
        const int d = distance(o.font);
        if (d < best)
            best = d;
    }
    return best;
}

} // namespace glyphon::features
