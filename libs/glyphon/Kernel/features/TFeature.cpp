// Directional T feature: edge-direction histograms over a coarse grid of the
// character, weighted, clipped to bytes and permuted; its partial-matching
// position lists and its city-block distances to the reference sets. The new
// T feature shares the grid and the direction sums.
#include "libs/glyphon/Kernel/features/Features.h"
#include "libs/glyphon/Kernel/features/FeatureInternal.h"

#include "libs/glyphon/Kernel/MemBank.h"

#include <cstdlib>

extern "C" {

// Row gx = -3..3, column gy = -3..3: index 7 * (gx + 3) + (gy + 3) = 7 gx + gy + 24.
const uint8_t diron[49] = {
    5, 5, 4, 4, 4, 3, 3, //
    5, 5, 5, 4, 3, 3, 3, //
    6, 5, 5, 4, 3, 3, 2, //
    6, 6, 6, 0, 2, 2, 2, //
    6, 7, 7, 0, 1, 1, 2, //
    7, 7, 7, 0, 1, 1, 1, //
    7, 7, 0, 0, 0, 1, 1,
};
// Second direction of each gradient code. Where it differs from diron the edge length counts for
// both directions; where it is equal the length counts once. For gx 2, gy 1 the index is 39, with
// diron 1 and overl 0, so 223 goes to directions 1 and 0.
const uint8_t overl[49] = {
    5, 5, 4, 4, 4, 3, 3, //
    5, 5, 4, 4, 4, 3, 3, //
    6, 6, 5, 4, 3, 2, 2, //
    6, 6, 6, 0, 2, 2, 2, //
    6, 6, 7, 0, 1, 2, 2, //
    7, 7, 0, 0, 0, 1, 1, //
    7, 7, 0, 0, 0, 1, 1,
};
// trunc(100 * sqrt(gx^2 + gy^2)).
const int32_t lengt[49] = {
    424, 360, 316, 300, 316, 360, 424, //
    360, 282, 223, 200, 223, 282, 360, //
    316, 223, 141, 100, 141, 223, 316, //
    300, 200, 100, 0,   100, 200, 300, //
    316, 223, 141, 100, 141, 223, 316, //
    360, 282, 223, 200, 223, 282, 360, //
    424, 360, 316, 300, 316, 360, 424,
};

// Overwritten by each classifier T calculation and read by the distance functions below, so the
// feature must be computed before a distance is asked for. With 128 dimensions the entries from
// 128 on keep their old contents.
uint8_t T_feat_fin[RECOG_T_DIM_MAX];
uint8_t font_T_feat_fin[RECOG_T_DIM_MAX];

} // extern "C"

namespace glyphon::features {

// Fills the cell borders and returns the number of cell rows. Neighbouring cells share their
// border line, so rows + 1 entries of ver are set. The borders are stored as bytes, so the box
// must lie within 0..255.
int tGrid(const OCR_CHAR_IMAGE* image, int tDim, uint8_t hor[5], uint8_t ver[7])
{
    const int left = image->coord.left, right = image->coord.right;
    const int top = image->coord.top, bottom = image->coord.bottom;
    hor[0] = static_cast<uint8_t>(left);
    hor[4] = static_cast<uint8_t>(right);
    hor[2] = static_cast<uint8_t>((left + right) / 2);
    hor[1] = static_cast<uint8_t>((hor[0] + hor[2]) >> 1);
    hor[3] = static_cast<uint8_t>((hor[2] + hor[4]) >> 1);
    if (tDim == 192) {
        ver[0] = static_cast<uint8_t>(top);
        ver[6] = static_cast<uint8_t>(bottom);
        ver[3] = static_cast<uint8_t>((top + bottom) >> 1);
        // Each half of the box is cut into thirds on its own. For rows 0..29 the middle is 14 and
        // t is 5 in both halves, which gives 0, 5, 10, 14, 19, 24, 29.
        int t = (ver[3] - ver[0] + 1) / 3;
        ver[1] = static_cast<uint8_t>(ver[0] + t);
        ver[2] = static_cast<uint8_t>(ver[1] + t);
        if (ver[2] > ver[3])
            ver[2] = static_cast<uint8_t>((ver[1] + ver[3]) >> 1);
        t = (ver[6] - ver[3] + 1) / 3;
        ver[4] = static_cast<uint8_t>(ver[3] + t);
        ver[5] = static_cast<uint8_t>(ver[4] + t);
        if (ver[5] > ver[6])
            ver[5] = static_cast<uint8_t>((ver[4] + ver[6]) >> 1);
        return 6;
    }
    // Four rows come from halving twice with truncation: rows 0..23 give 0, 5, 11, 17, 23.
    ver[0] = static_cast<uint8_t>(top);
    ver[4] = static_cast<uint8_t>(bottom);
    ver[2] = static_cast<uint8_t>((top + bottom) / 2);
    ver[1] = static_cast<uint8_t>((ver[0] + ver[2]) >> 1);
    ver[3] = static_cast<uint8_t>((ver[2] + ver[4]) >> 1);
    return 4;
}

// Writes eight direction values per cell, cells row by row, so direction d of cell (r, c) is at 8
// * (4 * r + c) + d. Four rows fill 128 values and six fill 192, which tDim and the room in out
// must match.
int tDirectionSums(const OCR_CHAR_IMAGE* image, const uint8_t* byteMap, int tDim, int32_t* out)
{
    if (!boxInMaps(image)) { // not an image of the decoders: no edges
        for (int k = 0; k < tDim; ++k)
            out[k] = 0;
        return 1;
    }
    uint8_t hor[5], ver[7];
    const int rows = tGrid(image, tDim, hor, ver);
    const int answer = calculate_gradient_for_T_feature(image, byteMap, ver[0], ver[rows], hor[0], hor[4]);
    int k = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Both borders belong to the cell, hence the + 1. It also keeps h, w and their mean at
            // 1 or more for a box of one row or column, so the divisions below never divide by
            // zero.
            const int h = ver[r + 1] - ver[r] + 1;
            const int w = hor[c + 1] - hor[c] + 1;
            int32_t sum[8] = {};
            // The inclusive bounds let an edge pixel on a shared border count in both neighbouring
            // cells.
            for (int y = ver[r]; y <= ver[r + 1]; ++y) {
                const uint8_t* g = recog_TxTyb + RECOG_MAP_STRIDE * y;
                for (int x = hor[c]; x <= hor[c + 1]; ++x) {
                    const int code = g[x];
                    // The tables have 49 entries, so a code above 48 must not reach them.
                    if (code == RECOG_GRADIENT_NONE || code > 48)
                        continue;
                    sum[diron[code]] += lengt[code];
                    // Without this test a code such as gx 3, gy 1, with direction 0 in both
                    // tables, would add its 316 twice.
                    if (overl[code] != diron[code])
                        sum[overl[code]] += lengt[code];
                }
            }
            // Dividing by the cell's extent makes values comparable between character sizes.
            // Directions 0 and 4 belong to upright edges, whose pixels grow in number with the
            // height; 2 and 6 to level edges, which grow with the width; the diagonals take the
            // mean. With h 6 and w 4, a sum of 223 gives 37 in direction 0 and 44 in direction 1.
            const int diag = (h + w) / 2;
            for (int d = 0; d < 8; ++d) {
                int32_t v;
                if (d == 0 || d == 4)
                    v = sum[d] / h;
                else if (d == 2 || d == 6)
                    v = sum[d] / w;
                else
                    v = sum[d] / diag;
                out[k++] = v;
            }
        }
    }
    return answer;
}

} // namespace glyphon::features

namespace {

// Weights are indexed by raw position and order by output position: out[i] is the weighted value
// of raw position order[i]. The gather reads raw in arbitrary order, so the whole of raw must be
// filled first.
void weightedFeature(const int32_t* sums, int dim, const int32_t* weights, const uint8_t* order, uint8_t* out)
{
    uint8_t raw[RECOG_T_DIM_MAX];
    for (int k = 0; k < dim; ++k) {
        // A weight of 10000 stands for 1. The product is formed in 64 bits because it can exceed
        // 32 bits before the division.
        const int64_t v = static_cast<int64_t>(sums[k]) * weights[k] / 10000;
        // Clipping comes before the narrowing, as a plain cast would turn 256 into 0. A sum of 16
        // with weight 160000 gives 256 and is stored as 255.
        raw[k] = static_cast<uint8_t>(v >= 256 ? 255 : (v < 0 ? 0 : v));
    }
    for (int i = 0; i < dim; ++i)
        out[i] = raw[order[i] < dim ? order[i] : 0];
}

int tFeature(const OCR_CHAR_IMAGE* image, const uint8_t* byteMap, const int32_t* weights, const uint8_t* order,
             uint8_t* out)
{
    int32_t sums[RECOG_T_DIM_MAX] = {};
    // Any T_DIM other than 192 is handled as 128, so the grid and the weighting see the same
    // dimension.
    const int dim = T_DIM == 192 ? 192 : 128;
    const int answer = glyphon::features::tDirectionSums(image, byteMap, dim, sums);
    weightedFeature(sums, dim, weights, order, out);
    return answer;
}

// The class's reference record and its length, or null when the set is not
// loaded or holds no record for the class.
const uint8_t* referenceOf(int handle, int classIndex, int& length)
{
    if (handle <= 0 || classIndex < 0)
        return nullptr;
    MEM_BANK_INFO* info = mem_bank_info(handle);
    if (!info || classIndex >= info->nRecordCount)
        return nullptr;
    // Limiting the length to the capacity of the feature vector keeps the distance loops inside
    // both arrays, even when a set has longer records.
    length = info->nRecordSize < RECOG_T_DIM_MAX ? info->nRecordSize : RECOG_T_DIM_MAX;
    return static_cast<const uint8_t*>(mem_get_bank(handle, classIndex, nullptr, 1));
}

// An unknown font letter yields 0, which referenceOf treats like a set that is not loaded.
int tHandle(char font)
{
    switch (font) {
    case 'p': return hd_recog_pri;
    case 'k': return hd_recog_kai;
    case 'r': return hd_recog_yuan;
    case 'l': return hd_recog_li;
    case 'i': return hd_recog_art;
    default: return 0;
    }
}

} // namespace

// Enters at the weighting step with direction sums the caller already has, so no image or gradient
// map is needed. The result replaces T_feat_fin just as fin_T_cal_feat does.
void glyphon::features::tFeatureOfSums(const int32_t* sums)
{
    weightedFeature(sums, T_DIM == 192 ? 192 : 128, tu_it_var, tu_f_no, T_feat_fin);
}

extern "C" {

int fin_T_cal_feat(const OCR_CHAR_IMAGE* image, const uint8_t* byteMap)
{
    return tFeature(image, byteMap, tu_it_var, tu_f_no, T_feat_fin);
}

// Uses separate weights, order and target, so font detection leaves the classifier's T_feat_fin as
// it was.
int font_T_cal_feat(const OCR_CHAR_IMAGE* image, const uint8_t* byteMap)
{
    return tFeature(image, byteMap, font_tu_it_var, font_tu_f_no, font_T_feat_fin);
}

// Sorts the output positions into lists for partial matching. It reads T_DIM and tu_f_no, so it
// must run again whenever either changes.
int prepare_partial_matching_mask(void)
{
    // One entry per grid cell, four to a row: the outer ring has bit 1 and the four inner cells
    // bit 4. The six-row table below adds bit 2 for the inner cells of the second and fifth rows.
    static const uint8_t MT_128[16] = {1, 1, 1, 1, 1, 4, 4, 1, 1, 4, 4, 1, 1, 1, 1, 1};
    static const uint8_t MT_192[24] = {1, 1, 1, 1, 1, 2, 2, 1, 1, 4, 4, 1, 1, 4, 4, 1, 1, 2, 2, 1, 1, 1, 1, 1};
    const bool wide = T_DIM == 192;
    const uint8_t* table = wide ? MT_192 : MT_128;
    const int cells = wide ? 24 : 16;
    const int dim = wide ? 192 : 128;
    // Resetting the counts makes a second call rebuild the lists instead of appending to them.
    CountMid = CountMid_I = CountMid_II = CountFin = 0;
    for (int i = 0; i < dim; ++i) {
        // The permutation gives the raw position, and eight raw values make a cell. An entry
        // beyond the grid gets mask 0, which leaves an odd position out of all lists.
        const int cell = tu_f_no[i] / 8;
        tu_mask[i] = cell < cells ? table[cell] : 0;
        const bool odd = i % 2 == 1;
        if (odd && (tu_mask[i] & 1))
            MaskMid_I[CountMid_I++] = i;
        if (odd && (tu_mask[i] & 2))
            MaskMid_II[CountMid_II++] = i;
        if (odd && (tu_mask[i] & 3))
            MaskMid[CountMid++] = i;
        // Even positions go here whatever their cell. With the identity order and 128 dimensions
        // that is 64 even positions plus 4 odd ones in each of the 4 inner cells, 80 in all; the
        // other 48 are in MaskMid.
        if (!odd || (tu_mask[i] & 4))
            MaskFin[CountFin++] = i;
    }
    return 1;
}

int cal_T_error(int classIndex, int count, int start, char font)
{
    int length = 0;
    const uint8_t* ref = referenceOf(tHandle(font), classIndex, length);
    if (!ref)
        return RECOG_DISTANCE_NONE;
    int sum = 0;
    // The range is cut to the record at both ends. A negative start is not shifted: start -2 with
    // count 10 compares positions 0..7.
    for (int i = start < 0 ? 0 : start; i < start + count && i < length; ++i)
        sum += std::abs(static_cast<int>(T_feat_fin[i]) - static_cast<int>(ref[i]));
    return sum;
}

int cal_T_error_by_mask(int classIndex, int, int count, const int32_t* positions, char font)
{
    int length = 0;
    const uint8_t* ref = referenceOf(tHandle(font), classIndex, length);
    if (!ref)
        return RECOG_DISTANCE_NONE;
    int sum = 0;
    for (int n = 0; n < count; ++n) {
        const int i = positions[n];
        // Positions beyond the record are skipped and add nothing to the distance.
        if (i < 0 || i >= length)
            continue;
        sum += std::abs(static_cast<int>(T_feat_fin[i]) - static_cast<int>(ref[i]));
    }
    return sum;
}

} // extern "C"

extern "C" {

int get_distance_of_T(int classIndex, int count, int start, int multiFont)
{
    return glyphon::features::bestOverFonts(multiFont, [&](char f) { return cal_T_error(classIndex, count, start, f); });
}

// An unknown kind or an empty list gives 0, not RECOG_DISTANCE_NONE. Kind 2 is such a case with
// 128 dimensions, as no cell there has bit 2.
int get_distance_of_T_by_mask(int classIndex, int kind, int multiFont)
{
    const int32_t* list;
    int count;
    switch (kind) {
    case 1: list = MaskMid_I; count = CountMid_I; break;
    case 2: list = MaskMid_II; count = CountMid_II; break;
    case 3: list = MaskMid; count = CountMid; break;
    case 4: list = MaskFin; count = CountFin; break;
    default: return 0;
    }
    if (count < 1)
        return 0;
    return glyphon::features::bestOverFonts(
        multiFont, [&](char f) { return cal_T_error_by_mask(classIndex, kind, count, list, f); });
}

} // extern "C"
