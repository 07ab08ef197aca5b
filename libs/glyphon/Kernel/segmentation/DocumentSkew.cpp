// Skew services over a whole page record or an image buffer: word skew of a
// rectangle, the projection estimate, the typesetting vote, the combined
// document estimate on an enlarged copy, rotation of a one-bit page and the
// self-contained skew of a buffer.
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/preprocess/Binarizer.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Describes the binary bank of a page as a region and derives its block parameters. Returns 1, or
// -1 when InitBlockParam does not accept the size or resolution.
int seg_region_of_page(const PAGEIMG* img, OCR_PAGE_IMAGE* region, OCR_PAGE_PARAM* param)
{
    *region = OCR_PAGE_IMAGE{};
    // Only the handle is copied: the region reads the same bank as the page and is valid only as
    // long as that bank.
    region->nBinHandle = img->nBinHandle;
    region->nWidthByte = img->wWidthByte;
    region->nHeight = img->wHeight;
    region->nResolution = GetImageResolution(img);
    *param = OCR_PAGE_PARAM{};
    // The width is that of the stored row, 8 pixels a byte, so padding bits at the right count as
    // page.
    return InitBlockParam(region->nResolution, 8 * img->wWidthByte, img->wHeight, param) == 1 ? 1 : -1;
}

namespace {

bool usable(const void* p) { return !OCR_ALLOC_FAILED(p); }

bool regionOfPage(const PAGEIMG& img, OCR_PAGE_IMAGE* region, OCR_PAGE_PARAM* param)
{
    return seg_region_of_page(&img, region, param) == 1;
}

// Sorts a labelling result into the block's lists with the present height and
// the large split of the skew services; the rest becomes cpnt_list.
int sortForWords(OCR_BLOCK* block, seg_component* head)
{
    // head is the list head of the labelling, not a component; the components start at
    // head->lpNext. The line candidates are taken out first, so the steps after this do not see
    // them.
    block->lpCpnt[OCR_BLK_LINE_CAND] = cpnt_pre_splite_line(head);
    if (cpnt_splite_line(block) == -1) {
        // What is left on the list is released and the head emptied, so that nobody follows
        // pointers to freed components. The caller still has to release the block.
        seg_free_cpnt_list(head->lpNext);
        head->lpNext = head->lpNext2 = nullptr;
        return -1;
    }
    block->lpCpnt[OCR_BLK_SMALL_CPNT] = cpnt_splite_small(head, &block->PageParam);
    analysis_cpnt(head->lpNext, &block->PageParam);
    // Reads present_high, so it must come after analysis_cpnt has worked on the same parameters. A
    // height of 30 gives a limit of 45.
    block->lpCpnt[OCR_BLK_LARGE_CPNT] = cpnt_splite_large(head, static_cast<int>(1.5 * block->PageParam.present_high));
    seg_prepend_rest_to_block(block, head);
    return 0;
}

// Takes degrees and returns the vertical extent of the turned centres, or the area of their
// bounding box when area is set.
float projectionWidth(const seg_component* list, float degrees, bool area)
{
    float xe = 0, ye = 0;
    GetRangeOfBothAxis(list, degrees / 57.296f, &xe, &ye);
    return area ? xe * ye : ye;
}

} // namespace

// The angle is returned in radians; DetectSkewAngleofDocument converts it. A missing argument or
// unusable page parameters give -2.
int CalRegionSkewAngle(PAGEINFO* page, const OCR_COORDINATE* rect, float* angle, int mode)
{
    if (!page || !rect || !angle)
        return -2;
    OCR_PAGE_IMAGE region;
    OCR_PAGE_PARAM param;
    if (!regionOfPage(page->PageImg, &region, &param))
        return -2;
    return GetRegionSkewAngle(&region, rect, &param, angle, mode);
}

// Turns the centre of each component by the negative angle and returns the spread of the centres
// along both turned axes. Either output may be null.
int GetRangeOfBothAxis(const seg_component* first, float angle, float* xExtent, float* yExtent)
{
    if (xExtent)
        *xExtent = 10000.0f;
    if (yExtent)
        *yExtent = 10000.0f;
    const float s = std::sin(-angle);
    const float c = std::cos(-angle);
    // Start values that the first centre replaces. An empty list leaves them, and both extents
    // then come out as -65534.
    float minU = 32767, maxU = -32767, minV = 32767, maxV = -32767;
    for (const seg_component* k = first; usable(k); k = k->lpNext) {
        // Only centres count, so the size of a component does not widen the extent.
        const float cx = (k->ox1 + k->ox2) / 2.0f;
        const float cy = (k->oy1 + k->oy2) / 2.0f;
        const float u = cx * c - cy * s;
        const float v = cx * s + cy * c;
        minU = std::min(minU, u);
        maxU = std::max(maxU, u);
        minV = std::min(minV, v);
        maxV = std::max(maxV, v);
    }
    if (xExtent)
        *xExtent = maxU - minU;
    if (yExtent)
        *yExtent = maxV - minV;
    return 1;
}

// Index of the smallest value in first..end - 1. Equal values give the lowest index, and an empty
// range gives first.
int GetMinimumPosition(const float* values, int first, int end)
{
    int best = first;
    for (int i = first + 1; i < end; ++i)
        if (values[i] < values[best])
            best = i;
    return best;
}

// Searches from coarse to fine for the turn at which the component centres lie in the narrowest
// band, and returns the skew in radians within 45 degrees either way.
int GetSkewAngleByProjection(const seg_component* first, float* angle)
{
    if (!usable(first) || !angle)
        return -2;
    // Shared by both searches: 18 coarse values, then 30 fine ones.
    float width[30];
    // Tries 0 to 170 degrees in steps of ten; beyond that the same bands repeat.
    for (int i = 0; i < 18; ++i)
        width[i] = projectionWidth(first, 10.0f * i, false);
    float base = 10.0f * GetMinimumPosition(width, 0, 18);
    // The first round covers -15 to +14 degrees around the coarse angle, the second -1.5 to +1.4
    // degrees around the result of the first. Both compare areas instead of heights.
    for (float step : {1.0f, 0.1f}) {
        for (int j = -15; j < 15; ++j)
            width[j + 15] = projectionWidth(first, base + j * step, true);
        const int k = GetMinimumPosition(width, 0, 30);
        // Index 15 stands for base itself: k = 12 in the one-degree round moves base by -3.
        base += (k - 15) * step;
    }
    // Brings the direction of the narrow band back to a skew: 93 becomes 3, and 2 becomes -88 and
    // then 2. Text lines and text columns thus give the same small angle.
    float result = base - 90.0f;
    if (result < -45.0f)
        result += 90.0f;
    else if (result > 45.0f)
        result -= 90.0f;
    *angle = result / 57.296f;
    return 1;
}

// Skew of a rectangle in radians by the projection search. The angle is written only on success,
// so callers set it beforehand.
int CalRegionSkewAngleByProjection(PAGEINFO* page, const OCR_COORDINATE* rect, float* angle)
{
    if (!page || !rect || !angle)
        return -2;
    OCR_PAGE_IMAGE region;
    OCR_PAGE_PARAM param;
    if (!regionOfPage(page->PageImg, &region, &param))
        return -2;
    OCR_BLOCK* block = block_alloc();
    if (OCR_ALLOC_FAILED(block))
        return -1;
    // The block receives the components and must be released on every path from here, whatever the
    // result.
    const int r = GetTextComponentOfImage(&region, rect, &param, block, 1);
    if (r == 1)
        GetSkewAngleByProjection(block->lpCpnt[OCR_BLK_CPNT], angle);
    free_seg_data(block);
    return r;
}

// Labels the rectangle and sorts the components into the block for get_proper_word. Returns 0 when
// the block is ready; on any failure the block has already been released here and must not be
// touched again.
int prepare_data_to_get_properword(OCR_BLOCK* block, const OCR_PAGE_IMAGE* image, const OCR_COORDINATE* rect,
                                   const OCR_PAGE_PARAM* param, int mode)
{
    // The labelling divides its row count by this total for its progress reports, so it has to be
    // set before adjacent is called.
    SegTotalLines = rect->bottom - rect->top + 1;
    seg_component* head = adjacent(image, rect->left, rect->top, rect->right, rect->bottom, param, 1, 0);
    block->coord = *rect;
    block->PageParam = *param;
    if (SEG_FAILED(head)) {
        free_seg_data(block);
        // -1 means that memory ran out, -2 that the labelling refused the rectangle.
        return head == SEG_RESULT_FAIL ? -1 : -2;
    }
    if (sortForWords(block, head) == -1) {
        free_seg_data(block);
        return -1;
    }
    // Changes only the block's own copy of the parameters, after the sorting, so the caller's
    // values stay as they were. Mode 2 allows no horizontal gap, mode 1 no vertical one.
    if (mode == 2)
        block->PageParam.seg_width_diff = 0;
    else if (mode == 1)
        block->PageParam.seg_high_diff = 0;
    return 0;
}

// Finds whether the text is set in direction 1 or 2 by letting get_proper_word try each. Returns 1
// when the directed attempts were run, even if neither won and the result stays 0.
int GetTypeSetting(const OCR_PAGE_IMAGE* image, const OCR_COORDINATE* rect, const OCR_PAGE_PARAM* param,
                   int* typesetting)
{
    // A value other than 0 is taken as already decided and left alone.
    if (!typesetting || *typesetting != 0 || !image || !rect || !param)
        return 0;
    // One attempt: 1, 0 or -1 from get_proper_word; -3 when no block could be prepared.
    auto attempt = [&](int mode, int directionAttribute) {
        OCR_BLOCK* block = block_alloc();
        if (OCR_ALLOC_FAILED(block))
            return -3;
        if (prepare_data_to_get_properword(block, image, rect, param, mode) != 0)
            return -3; // the block is already released
        set_attribute(OCR_ATTR_DIRECTION, block->attri, directionAttribute);
        int dir = 0;
        const int r = get_proper_word(&dir, block);
        free_seg_data(block);
        return r;
    };
    // The attempt without a direction comes first. If it ends with 0 or 1 there is no need to
    // choose and the result stays 0; only -1 or an unprepared block leads to the directed
    // attempts.
    const int free = attempt(0, 0);
    if (free != -1 && free != -3)
        return 0;
    // Direction 1 is tried first and wins at once, so direction 2 is looked at only when 1 fails.
    if (attempt(1, 1) == 1) {
        *typesetting = 1;
        return 1;
    }
    *typesetting = attempt(2, 0) == 1 ? 2 : 0;
    return 1;
}

// Returns 0 and leaves typesetting as it is when the page parameters cannot be derived.
int GetTypeSettingOfDocument(PAGEINFO* page, const OCR_COORDINATE* rect, int* typesetting)
{
    if (!page)
        return 0;
    OCR_PAGE_IMAGE region;
    OCR_PAGE_PARAM param;
    if (!regionOfPage(page->PageImg, &region, &param))
        return 0;
    return GetTypeSetting(&region, rect, &param, typesetting);
}

// The buffer must hold wHeight rows of wWidthByte bytes without gaps. A row that the bank does not
// hand out is skipped and keeps its old content.
int OCR_RestoreImageFromMem(PAGEIMG* image, const uint8_t* buffer)
{
    for (int r = 0; r < image->wHeight; ++r) {
        auto* row = static_cast<uint8_t*>(mem_get_bank(image->nBinHandle, r, nullptr, 1));
        if (row)
            std::memcpy(row, buffer + static_cast<size_t>(r) * image->wWidthByte, image->wWidthByte);
    }
    return 0;
}

// Walks over the target pixels and looks up the nearest source pixel for each, so that no holes
// appear in the turned page. Unusable sizes return 0 with the page unchanged.
int OCR_RotateImage(PAGEIMG* image, float degrees)
{
    const int width = image->wWidth;
    const int height = image->wHeight;
    const int rowBytes = image->wWidthByte;
    // A width beyond the stored row would make the column index run past the row further down.
    if (width <= 0 || height <= 0 || rowBytes <= 0 || width > rowBytes * 8)
        return 0;
    auto* out = static_cast<uint8_t*>(OCR_malloc(rowBytes * height + 16));
    if (!out)
        return OCR_ROTATE_NO_MEMORY;
    const float a = -degrees * 3.1415926535f / 180.0f;
    const float s = std::sin(a);
    const float c = std::cos(a);
    // Coordinates are counted from the middle of the page with y pointing up. A width of 100 gives
    // x from -49 to 50, a height of 100 gives y from 50 down to -49.
    const int x0 = -(width - width / 2 - 1);
    const int xMax = width / 2;
    const int yTop = height / 2;
    const int yBottom = height / 2 - height + 1;
    // The last source row is kept, since at small angles neighbouring target pixels mostly fall
    // into the same row and need no new bank access.
    const uint8_t* srcRow = nullptr;
    int srcRowIndex = -1;
    for (int dy = 0; dy < height; ++dy) {
        const int y = yTop - dy;
        // Row start computed afresh each row so that no error builds up down the page.
        double u = static_cast<double>(x0) * c - static_cast<double>(y) * s;
        double v = static_cast<double>(x0) * s + static_cast<double>(y) * c;
        uint8_t* dst = out + static_cast<size_t>(dy) * rowBytes;
        for (int dx = 0; dx < width; ++dx, u += c, v += s) {
            const long su = std::lround(u);
            const long sv = std::lround(v);
            // The source pixel lies outside the page; the target pixel is not set.
            if (su < x0 || su > xMax || sv < yBottom || sv > yTop)
                continue;
            const int row = yTop - static_cast<int>(sv);
            if (row != srcRowIndex) {
                srcRow = static_cast<const uint8_t*>(mem_get_bank(image->nBinHandle, row, nullptr, 1));
                srcRowIndex = row;
            }
            if (!srcRow)
                continue;
            const int col = static_cast<int>(su) - x0;
            // The leftmost pixel is the highest bit: column 10 is byte 1, mask 0x20.
            if (srcRow[col >> 3] & (0x80 >> (col & 7)))
                dst[dx >> 3] |= static_cast<uint8_t>(0x80 >> (dx & 7));
        }
    }
    // The bank is overwritten only now, because up to here its rows were the source of the
    // rotation.
    OCR_RestoreImageFromMem(image, out);
    OCR_free(out);
    return 0;
}

// Returns 1 with the skew in radians when two separate estimates support each other, -2 when they
// do not, and 0 when the work could not be started. The work is done on a copy; the caller's page
// is only read.
int DetectSkewAngleofDocument(PAGEINFO* page, const OCR_COORDINATE* rect, float* angle, int preRotate, int /*unused*/)
{
    if (!page || !rect || !angle)
        return 0;
    const PAGEIMG& P = page->PageImg;
    // One and a half times the longer side is more than the diagonal of the page, so it can be
    // turned by any angle without losing corners. A page of 2480 by 3508 gives a side of 5294 and
    // rows of 664 bytes.
    const int side = static_cast<int>(1.5 * std::max<int>(P.wWidth, P.wHeight)) + 32;
    const int rowBytes = ((side + 31) / 32) * 4;
    // The side is stored in 16-bit fields below.
    if (side > 65535 || P.wHeight == 0 || P.wWidthByte == 0 || P.wWidthByte > rowBytes)
        return 0;
    PAGEINFO* Q = nullptr;
    if (Create_PageInfo(&Q) != 1 || !Q)
        return 0;
    PAGEIMG& q = Q->PageImg;
    q.nImageKind = P.nImageKind;
    q.bFlag = P.bFlag;
    q.bFiBit = P.bFiBit;
    q.wXReso = P.wXReso;
    q.wYReso = P.wYReso;
    q.wWidth = static_cast<uint16_t>(side);
    q.wHeight = static_cast<uint16_t>(side);
    q.wWidthByte = static_cast<uint16_t>(rowBytes);
    q.nBinHandle = mem_create_bank("Dest_temp", rowBytes, side);
    if (q.nBinHandle <= 0) {
        // Reset to 0 so that a failed handle is not passed on to Delete_PageInfo.
        q.nBinHandle = 0;
        Delete_PageInfo(Q);
        return 0;
    }
    std::memcpy(Q->Attri, page->Attri, OCR_ATTRI_SIZE);
    const int top = (side - P.wHeight) / 2;
    // Placed at a whole byte, so rows are copied without shifting; the page is centred only to
    // within a byte.
    const int byteOffset = (rowBytes - P.wWidthByte) / 2;
    const int lastBits = P.wWidth % 8;
    const int fullBytes = std::min<int>(P.wWidthByte, (P.wWidth + 7) / 8);
    for (int r = 0; r < side; ++r) {
        auto* dst = static_cast<uint8_t*>(mem_get_bank(q.nBinHandle, r, nullptr, 1));
        if (!dst)
            continue;
        // Rows above and below the page and the margins at its sides become white.
        std::memset(dst, 0, rowBytes);
        const int pr = r - top;
        if (pr < 0 || pr >= P.wHeight)
            continue;
        const auto* src = static_cast<const uint8_t*>(mem_get_bank(P.nBinHandle, pr, nullptr, 1));
        if (!src)
            continue;
        std::memcpy(dst + byteOffset, src, fullBytes);
        // Clears the padding bits behind the last column, which would otherwise count as black
        // pixels. For a width with remainder 7 the mask is 0xFE.
        if (lastBits && fullBytes > 0)
            dst[byteOffset + fullBytes - 1] &= static_cast<uint8_t>(0xFF << (8 - lastBits));
    }
    // The caller's rectangle is in the coordinates of the page: move it to
    // where the page now lies inside the square.
    const OCR_COORDINATE R{rect->left + byteOffset * 8, rect->top + top, rect->right + byteOffset * 8,
                           rect->bottom + top};

    // Degrees by which the copy has already been turned; they are added to every later result.
    float a1 = 0;
    if (preRotate == 1) {
        float pre = 0;
        // The estimate is in radians, the rotation takes degrees. An angle of exactly 0 saves the
        // rotation.
        if (CalRegionSkewAngleByProjection(Q, &R, &pre) == 1 && pre != 0.0f) {
            a1 = pre * 57.296f;
            OCR_RotateImage(&q, a1);
        }
    }
    // A direction already known from the page is kept by the vote below; only 0 is voted on.
    int T = get_attribute(OCR_ATTR_DIRECTION, page->Attri, nullptr);
    if (T < 0)
        T = 0;
    GetTypeSettingOfDocument(Q, &R, &T);
    float aP = 0, aW = 0;
    const int rP = CalRegionSkewAngleByProjection(Q, &R, &aP);
    const int rW = CalRegionSkewAngle(Q, &R, &aW, T);
    aP *= 57.296f;
    aW *= 57.296f;
    int result = -2;
    *angle = 0;
    if (rP == 1 && rW == 1) {
        // Both methods agree within one degree, and the word skew is the one returned.
        if (std::fabs(aW - aP) <= 1.0f) {
            *angle = aW / 57.296f + a1 / 57.296f;
            result = 1;
        } else {
            // The methods disagree, so the word skew is put to the test: the copy is turned by it
            // and measured again. Half a degree or less left over confirms it, otherwise the
            // result stays -2 with an angle of 0.
            OCR_RotateImage(&q, aW);
            float rest = 0;
            if (CalRegionSkewAngle(Q, &R, &rest, T) == 1 && std::fabs(rest * 57.296f) <= 0.5f) {
                *angle = aW / 57.296f + a1 / 57.296f;
                result = 1;
            }
        }
    }
    Delete_PageInfo(Q);
    return result;
}

// Unlike the page functions above, returns the angle in degrees, from 0 up to 360. Returns 1 on
// success and -2 otherwise, with the angle set to 0 once the pointers have been checked.
int DCOCR_GetSkewAngle(uint8_t* buffer, int rowBytes, int height, int resolution, const OCR_COORDINATE* rect,
                       int invert, int mode, float* angle, int bitsPerPixel)
{
    if (!buffer || !rect || !angle)
        return -2;
    if (angle)
        *angle = 0;
    if (rowBytes <= 0 || height <= 0 || rowBytes > 65535 || height > 65535 || bitsPerPixel <= 0)
        return -2;
    // Inversion applies only to one-bit buffers, so its value is not checked for other depths.
    if (bitsPerPixel == 1 && invert != 0 && invert != 1)
        return -2;
    // Pixels in a stored row: 300 bytes are 2400 pixels at one bit and 300 at eight bits.
    const int width = 8 * rowBytes / bitsPerPixel;
    if (width <= 0 || width > 65535)
        return -2;
    PAGEINFO* page = nullptr;
    if (Create_PageInfo(&page) != 1 || !page)
        return -2;
    PAGEIMG& img = page->PageImg;
    img.nImageKind = 4;
    img.bFlag = 1;
    img.bFiBit = static_cast<uint8_t>(bitsPerPixel);
    img.wWidth = static_cast<uint16_t>(width);
    img.wHeight = static_cast<uint16_t>(height);
    img.wXReso = img.wYReso = static_cast<uint16_t>(resolution);
    int raw = 0;
    bool ok = true;
    if (bitsPerPixel != 1) {
        // Row length of the binary image, rounded up to four bytes: 300 pixels need 40 bytes.
        const int binRow = ((width + 31) / 8) & ~3;
        img.wWidthByte = static_cast<uint16_t>(binRow);
        ok = TransferImageBufferToBank(buffer, "RawImage", static_cast<uint16_t>(rowBytes),
                                       static_cast<uint16_t>(height), &raw) == 1;
        img.nRawHandle = raw;
        if (ok) {
            img.nBinHandle = mem_create_bank("BinaryImage", binRow, height);
            ok = img.nBinHandle > 0 && ImgOpenGrayImage(nullptr, &img, nullptr, 0, nullptr, 0, 1, 0) != 0;
        }
    } else {
        img.wWidthByte = static_cast<uint16_t>(rowBytes);
        img.nBinHandle = mem_create_bank("StoreTmp", rowBytes, height);
        ok = img.nBinHandle > 0;
        for (int r = 0; ok && r < height; ++r) {
            auto* dst = static_cast<uint8_t*>(mem_get_bank(img.nBinHandle, r, nullptr, 1));
            const uint8_t* src = buffer + static_cast<size_t>(r) * rowBytes;
            // Inversion turns buffers in which a set bit means white into the form the labelling
            // reads, where a set bit is black.
            if (invert == 1)
                for (int i = 0; i < rowBytes; ++i)
                    dst[i] = static_cast<uint8_t>(~src[i]);
            else
                std::memcpy(dst, src, rowBytes);
        }
    }
    if (img.nBinHandle <= 0)
        img.nBinHandle = 0;
    int result = -2;
    if (ok) {
        set_attribute(OCR_ATTR_DATA_TYPE, page->Attri, 119);
        OCR_PAGE_IMAGE region{};
        region.nBinHandle = img.nBinHandle;
        region.nWidthByte = img.wWidthByte;
        region.nHeight = img.wHeight;
        // A buffer without a resolution is treated as 300 dpi.
        region.nResolution = resolution ? resolution : 300;
        OCR_PAGE_PARAM param{};
        if (InitBlockParam(region.nResolution, 8 * rowBytes, height, &param) == 1) {
            // A copy, so that the shortened bottom edge does not reach the caller's rectangle.
            OCR_COORDINATE r = *rect;
            r.bottom -= 1;
            float a = 0;
            if (GetRegionSkewAngle(&region, &r, &param, &a, mode) == 1) {
                float degrees = a * 57.296f;
                // Skew to the other side is given as a full turn less the angle: -2 becomes 358.
                if (degrees < 0)
                    degrees += 360.0f;
                *angle = degrees;
                result = 1;
            }
        }
    }
    // The raw bank is released here, and its handle is cleared before Delete_PageInfo so that the
    // record no longer names a freed bank.
    if (raw > 0)
        mem_free_bank(raw);
    img.nRawHandle = 0;
    Delete_PageInfo(page);
    return result;
}

// Sorts in place in ascending order by exchange. The effort grows with the square of n, so it
// suits short lists; n below 2 changes nothing.
int sort_pt(int n, int* values)
{
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (values[j] < values[i])
                std::swap(values[i], values[j]);
    return 1;
}

// The tolerance is inclusive: 10 matches 13 with a tolerance of 3. An empty list gives 0.
int is_pt_exist(int value, const int* values, int count, int tolerance)
{
    for (int i = 0; i < count; ++i)
        if (std::abs(values[i] - value) <= tolerance)
            return 1;
    return 0;
}
