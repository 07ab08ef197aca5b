// Auxiliary features: stroke crossings of row and column bands, changes of
// the white margin seen from each side, and the share of each band that is
// white margin; their permutation and the two distances.
#include "libs/glyphon/Kernel/features/FeatureInternal.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include "libs/glyphon/Kernel/MemBank.h"

#include <cstdlib>
#include <cstring>

namespace {

// Grid and output position shared by the steps below. Borders outnumber bands by one, so the limit
// of 6 bands in fin_Aux_cal_feat needs 7 of the 8 entries.
struct AuxState {
    uint8_t hor[8] = {}, ver[8] = {};
    int hor_length = 0, ver_length = 0;
    int position = 0; // computed position of the next output
};

// One state for the whole file: aux_uniform_segm fills the grid that the next calculation reads,
// so two characters cannot be computed at the same time.
AuxState st;

// The depth arrays are indexed directly by map row or column, not relative to the box, so the box
// has to lie inside the map before they are filled.
constexpr int kDepthSize = RECOG_MAP_ROWS + 2;

// Stores the next feature, cut to a byte: 3.9 becomes 3 and 300 becomes 255. Values past the last
// position are dropped, and the position then stays where it is.
void output(float v)
{
    if (st.position >= RECOG_AUX_DIM_MAX)
        return;
    const float weighted = v;
    uint8_t b;
    // The negated comparison also catches NaN, which a 1 x 1 px box produces as 0 / 0 in its
    // margin shares; it is stored as 0.
    if (!(weighted >= 0))
        b = 0;
    else if (weighted < 256)
        b = static_cast<uint8_t>(weighted);
    else
        b = 255;
    aux_feat_ori[st.position++] = b;
}
// Weight of the position that the next output call will fill. It works inside that call's argument
// because arguments are evaluated before the position advances.
float weight() { return st.position < RECOG_AUX_DIM_MAX ? aux_t_var[st.position] : 0.0f; }

// Splits the box into equal bands, with fractions cut off. Left 3 and right 42 in 4 columns give
// the borders 3, 13, 23, 33, 42. The last border is the inclusive edge itself, and coordinates
// must stay below 256 to fit the bytes.
void aux_uniform_segm(int columns, int rows, const OCR_CHAR_IMAGE* image)
{
    const int left = image->coord.left, right = image->coord.right;
    const int top = image->coord.top, bottom = image->coord.bottom;
    const float hw = static_cast<float>(right - left + 1) / static_cast<float>(columns);
    const float vh = static_cast<float>(bottom - top + 1) / static_cast<float>(rows);
    st.hor[0] = static_cast<uint8_t>(left);
    st.hor[columns] = static_cast<uint8_t>(right);
    for (int k = 1; k < columns; ++k)
        st.hor[k] = static_cast<uint8_t>(left + static_cast<int>(static_cast<float>(k) * hw));
    st.ver[0] = static_cast<uint8_t>(top);
    st.ver[rows] = static_cast<uint8_t>(bottom);
    for (int k = 1; k < rows; ++k)
        st.ver[k] = static_cast<uint8_t>(top + static_cast<int>(static_cast<float>(k) * vh));
    st.hor_length = columns;
    st.ver_length = rows;
}

// Restarts the output at position 0, so it has to run before aux_CLL_cal_feat. Column bands are
// read as rows of recog_turn, which must already hold this image transposed with a stride of
// col_bytes, as transfer_image writes it.
void aux_SDF_cal_feat_by_LUT(const OCR_CHAR_IMAGE* image)
{
    st.position = 0;
    for (int i = 0; i < st.ver_length; ++i) {
        // Both borders are included, so an inner border row counts in the band above and in the
        // one below.
        const float c = aux_get_cross_cnt(image->bits, st.ver[i], st.ver[i + 1], image->row_bytes);
        output(weight() * c);
    }
    for (int j = 0; j < st.hor_length; ++j) {
        const float c = aux_get_cross_cnt(recog_turn, st.hor[j], st.hor[j + 1], image->col_bytes);
        output(weight() * c);
    }
}

// Adds to dec and inc, which the caller sets to 0, and reads d[to] as well. Depths 5, 3, 7 add 2
// to dec and 4 to inc.
void decreasesAndIncreases(const int32_t* d, int from, int to, int& dec, int& inc)
{
    for (int i = from; i < to; ++i) {
        const int v = d[i + 1] - d[i];
        if (v < 0)
            dec += -v;
        else
            inc += v;
    }
}

// Writes the margin changes of the row band pairs, then those of two column ranges, then all
// margin shares. The positions in aux_t_var and the permutation depend on this order.
void aux_CLL_cal_feat(const OCR_CHAR_IMAGE* image, const uint8_t* map)
{
    const int H = st.hor_length, V = st.ver_length;
    const uint8_t* hor = st.hor;
    const uint8_t* ver = st.ver;
    const int W = hor[H] - hor[0] + 1;
    const int Hh = ver[V] - ver[0] + 1;
    auto white = [map](int x, int y) { return map[RECOG_MAP_STRIDE * y + x] != 1; };
    int32_t left[kDepthSize] = {}, right[kDepthSize] = {}, top[kDepthSize] = {}, bottom[kDepthSize] = {};
    // Shares are held back because they are output last. Two per band make at most 2 * (6 + 6) =
    // 24 entries.
    float areas[32] = {};
    int areaCount = 0;

    // Each side is scanned only up to the middle border, so a blank row counts about half the
    // width from the left and half from the right rather than the full width twice.
    for (int y = ver[0]; y <= ver[V]; ++y) {
        int n = 0;
        for (int x = hor[0]; x < hor[H / 2] && white(x, y); ++x)
            ++n;
        left[y] = n;
        n = 0;
        for (int x = hor[H]; x > hor[H / 2] && white(x, y); --x)
            ++n;
        right[y] = n;
    }
    for (int i = 0; i < V; ++i) {
        int sl = 0, sr = 0;
        for (int y = ver[i]; y <= ver[i + 1]; ++y) {
            sl += left[y];
            sr += right[y];
        }
        // Half the band's area is the most one side can cover, which makes the share run up to
        // about 1: 11 rows of 40 px give 220, and 20 white pixels in each row add up to the same
        // 220.
        const int area = ((ver[i + 1] - ver[i] + 1) * W) / 2;
        areas[areaCount++] = static_cast<float>(sl) / static_cast<float>(area);
        areas[areaCount++] = static_cast<float>(sr) / static_cast<float>(area);
    }
    // Bands are taken two at a time; with an odd number of bands the last one adds no change
    // features.
    for (int p = 0; p < V / 2; ++p) {
        int s[4] = {};
        decreasesAndIncreases(left, ver[2 * p], ver[2 * p + 2], s[0], s[1]);
        decreasesAndIncreases(right, ver[2 * p], ver[2 * p + 2], s[2], s[3]);
        // The added 1 keeps the divisor above 0 for the smallest box.
        const int n = (ver[2 * p + 2] - ver[2 * p]) + W / 4 + 1;
        for (int v : s)
            output(static_cast<float>(v) * weight() / static_cast<float>(n));
    }
    for (int x = hor[0]; x <= hor[H]; ++x) {
        int n = 0;
        for (int y = ver[0]; y < ver[V / 2] && white(x, y); ++y)
            ++n;
        top[x] = n;
        n = 0;
        for (int y = ver[V]; y > ver[V / 2] && white(x, y); --y)
            ++n;
        bottom[x] = n;
    }
    for (int j = 0; j < H; ++j) {
        int st_ = 0, sb = 0;
        for (int x = hor[j]; x <= hor[j + 1]; ++x) {
            st_ += top[x];
            sb += bottom[x];
        }
        const int area = ((hor[j + 1] - hor[j] + 1) * Hh) / 2;
        areas[areaCount++] = static_cast<float>(st_) / static_cast<float>(area);
        areas[areaCount++] = static_cast<float>(sb) / static_cast<float>(area);
    }
    // Border 2 must exist, which is why fin_Aux_cal_feat asks for at least 2 columns here. With
    // exactly 2 the second range is empty and yields four zeros.
    const int pairs[2][2] = {{hor[0], hor[2]}, {hor[2], image->coord.right}};
    for (const auto& pr : pairs) {
        int s[4] = {};
        decreasesAndIncreases(top, pr[0], pr[1], s[0], s[1]);
        decreasesAndIncreases(bottom, pr[0], pr[1], s[2], s[3]);
        const int n = (pr[1] - pr[0]) + Hh / 4 + 1;
        for (int v : s)
            output(static_cast<float>(v) * weight() / static_cast<float>(n));
    }
    for (int i = 0; i < areaCount; ++i)
        output(areas[i] * weight());
}

// A negative class index selects the caller's own vector; otherwise the record comes from the
// bank. Null means that there is nothing to compare with, and both distances turn it into
// RECOG_DISTANCE_NONE.
const uint8_t* auxReference(int classIndex, const uint8_t* reference)
{
    if (classIndex < 0)
        return reference;
    if (hd_aux <= 0)
        return nullptr;
    MEM_BANK_INFO* info = mem_bank_info(hd_aux);
    if (!info || classIndex >= info->nRecordCount)
        return nullptr;
    return static_cast<const uint8_t*>(mem_get_bank(hd_aux, classIndex, nullptr, 1));
}

// A dimension outside the buffers counts as 0, so loops bounded by it do nothing.
int auxDim() { return AUX_T_DIM > 0 && AUX_T_DIM <= RECOG_AUX_DIM_MAX ? AUX_T_DIM : 0; }

// Both ends are clipped, so group borders from the settings cannot lead outside the vectors; an
// empty or reversed range sums to 0.
int absSum(const uint8_t* ref, int from, int to)
{
    int sum = 0;
    for (int i = from < 0 ? 0 : from; i < to && i < auxDim(); ++i)
        sum += std::abs(static_cast<int>(ref[i]) - static_cast<int>(aux_feat_fin[i]));
    return sum;
}

} // namespace

extern "C" {

uint8_t aux_feat_ori[RECOG_AUX_DIM_MAX];
uint8_t aux_feat_fin[RECOG_AUX_DIM_MAX];
// Selection flags of the positions compared by the masked distance.
const uint8_t mask_32[RECOG_AUX_DIM_MAX] = {1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1,
                                            1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Flags refer to positions after the permutation, since they are applied to aux_feat_fin.
const uint8_t mask_44[RECOG_AUX_DIM_MAX] = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0,
                                            0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};

float aux_get_cross_cnt(const uint8_t* bits, int firstRow, int lastRow, int rowBytes)
{
    int total = 0;
    for (int y = firstRow; y <= lastRow; ++y) {
        const uint8_t* row = bits + y * rowBytes;
        int previous = 0;
        for (int i = 0; i < rowBytes; ++i) {
            // The last pixel of the byte before selects the half of the table, so a stroke across
            // a byte border is seen as connected. Each row starts as if white lay to its left.
            total += CNT1[previous * 256 + row[i]];
            previous = row[i] & 1;
        }
    }
    const int rows = lastRow - firstRow + 1;
    return rows > 0 ? static_cast<float>(total) / static_cast<float>(rows) : 0.0f;
}

void aux_reorder_features(void)
{
    const int dim = auxDim();
    // A permutation entry outside the vector reads position 0 instead.
    for (int i = 0; i < dim; ++i)
        aux_feat_fin[i] = ReorderFeat ? aux_feat_ori[aux_f_no[i] < RECOG_AUX_DIM_MAX ? aux_f_no[i] : 0]
                                      : aux_feat_ori[i];
}

void fin_Aux_cal_feat(const OCR_CHAR_IMAGE* image, const uint8_t* byteMap)
{
    // A group that is skipped below leaves zeros rather than values of the previous character.
    std::memset(aux_feat_ori, 0, sizeof aux_feat_ori);
    st.position = 0;
    const bool inMap = glyphon::features::boxInMaps(image);
    if (inMap && Aux_SDF_Hno > 0 && Aux_SDF_Vno > 0 && Aux_SDF_Hno <= 6 && Aux_SDF_Vno <= 6) {
        aux_uniform_segm(Aux_SDF_Hno, Aux_SDF_Vno, image);
        aux_SDF_cal_feat_by_LUT(image);
    }
    if (inMap && Aux_CLL_Hno >= 2 && Aux_CLL_Vno > 0 && Aux_CLL_Hno <= 6 && Aux_CLL_Vno <= 6) {
        // The second grid replaces the first, while the output position runs on behind the
        // crossing features.
        aux_uniform_segm(Aux_CLL_Hno, Aux_CLL_Vno, image);
        aux_CLL_cal_feat(image, byteMap);
    }
    aux_reorder_features();
}

// The three sums cover consecutive index ranges of the vector. With S = 40, C = 60 and P = 80,
// mode 3 gives 180 / 4 = 45, mode 4 gives (40 + 60) / 2 = 50 and the other modes give (40 + 40) /
// 2 = 40, each before the division by FFT_DIV.
int get_aux_error(int classIndex, const uint8_t* reference, int mode)
{
    const uint8_t* ref = auxReference(classIndex, reference);
    if (!ref)
        return RECOG_DISTANCE_NONE;
    const int S = absSum(ref, Aux_SDF_Bgn, Aux_CLL_Bgn);
    const int C = absSum(ref, Aux_CLL_Bgn, Aux_PBA_Bgn);
    const int P = absSum(ref, Aux_PBA_Bgn, auxDim());
    int combined;
    if (mode == 3)
        combined = (S + C + P) >> 2;
    else if (mode == 4)
        combined = ((P >> 1) + C) >> 1;
    else
        combined = ((P >> 1) + S) >> 1;
    return combined / (FFT_DIV != 0 ? FFT_DIV : 1);
}

int get_aux_error_by_mask(int classIndex, const uint8_t* reference, int kind)
{
    const uint8_t* ref = auxReference(classIndex, reference);
    if (!ref)
        return RECOG_DISTANCE_NONE;
    // The reference is looked up first, so a missing one is reported for other kinds too; only
    // then do they yield 0.
    if (kind != 1)
        return 0;
    const uint8_t* mask = AUX_T_DIM == 32 ? mask_32 : mask_44;
    int sum = 0;
    for (int i = 0; i < auxDim(); ++i)
        if (mask[i])
            sum += std::abs(static_cast<int>(ref[i]) - static_cast<int>(aux_feat_fin[i]));
    return sum;
}

} // extern "C"
