// Character work images: decoding a page rectangle (full size, sampled),
// clearing outside the columns, quarter turns, transposition, the byte map and
// the gradient-direction map.
#include "libs/glyphon/Kernel/features/CharImage.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

uint8_t byteMapStore[RECOG_MAP_BYTES];
uint8_t gradientStore[RECOG_MAP_BYTES];

// May return null for a row; both callers then treat that row as white.
const uint8_t* pageRow(const OCR_PAGE_IMAGE* page, int y)
{
    return static_cast<const uint8_t*>(mem_get_bank(page->nBinHandle, y, nullptr, 1));
}

// Transposes an 8 x 8 bit block: in[r] bit (7 - c) becomes out[c] bit (7 - r).
inline void transpose8(const uint8_t in[8], uint8_t out[8])
{
    // The eight rows are packed into one word, row 0 in the top byte. Three exchanges across the
    // diagonal follow: single bits within 2 x 2 blocks, 2 x 2 blocks within 4 x 4, and 4 x 4
    // blocks within the whole.
    uint64_t x = 0;
    for (int i = 0; i < 8; ++i)
        x |= static_cast<uint64_t>(in[i]) << (56 - 8 * i);
    uint64_t t;
    t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
    x = x ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
    x = x ^ t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
    x = x ^ t ^ (t << 28);
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<uint8_t>(x >> (56 - 8 * i));
}

// Does an image of these geometry fields fit its buffer with 8 padding rows?
bool imageFits(const OCR_CHAR_IMAGE* image)
{
    const OCR_COORDINATE& c = image->coord;
    if (c.left < 0 || c.right < c.left || c.bottom < 0 || image->row_bytes < 1 || image->col_bytes < 1)
        return false;
    if (c.right / 8 + 1 > image->row_bytes)
        return false;
    // Two users set the height: clear_noise wipes 8 rows below the box, and the turns read whole
    // bands of 8 rows, so the larger of the two has to fit.
    const long rows = std::max<long>(c.bottom + 1 + 8, 8L * image->col_bytes);
    return rows * image->row_bytes <= OCR_CHAR_IMAGE_BYTES && 8L * image->row_bytes * image->col_bytes <= OCR_CHAR_IMAGE_BYTES;
}

} // namespace

extern "C" {

OCR_CHAR_IMAGE char_image;
uint8_t recog_turn[OCR_CHAR_IMAGE_BYTES];
uint8_t* recog_image = byteMapStore;
uint8_t* recog_TxTyb = gradientStore;
// Set once recog_TxTyb belongs to the current character. char_decode resets it; other code that
// changes the map has to do the same or the old directions stay.
int recog_gradient_calculated = 0;
int gradient_table_calculated = 0;

// Pixel 0 is the top bit of a byte. L_mask[k] keeps pixels k to 7, R_mask[k] keeps pixels 0 to k,
// and power[k] is pixel k alone.
const uint8_t L_mask[8] = {255, 127, 63, 31, 15, 7, 3, 1};
const uint8_t R_mask[8] = {128, 192, 224, 240, 248, 252, 254, 255};
const uint8_t power[8] = {128, 64, 32, 16, 8, 4, 2, 1};
// The macros spell out, for each byte value, its eight pixels as bytes of 0 or 1, left pixel
// first: entry 5 is 0, 0, 0, 0, 0, 1, 0, 1.
#define CIMG_ROW(b)                                                                                         \
    {(b) >> 7 & 1, (b) >> 6 & 1, (b) >> 5 & 1, (b) >> 4 & 1, (b) >> 3 & 1, (b) >> 2 & 1, (b) >> 1 & 1, (b) & 1}
#define CIMG_R4(b) CIMG_ROW(b), CIMG_ROW((b) + 1), CIMG_ROW((b) + 2), CIMG_ROW((b) + 3)
#define CIMG_R16(b) CIMG_R4(b), CIMG_R4((b) + 4), CIMG_R4((b) + 8), CIMG_R4((b) + 12)
#define CIMG_R64(b) CIMG_R16(b), CIMG_R16((b) + 16), CIMG_R16((b) + 32), CIMG_R16((b) + 48)
alignas(8) const uint8_t img_transfer_map[256][8] = {CIMG_R64(0), CIMG_R64(64), CIMG_R64(128), CIMG_R64(192)};
#undef CIMG_R64
#undef CIMG_R16
#undef CIMG_R4
#undef CIMG_ROW
uint8_t XYbTable[512];

} // extern "C"


extern "C" {

// Whole bytes are copied from the page, so neighbouring ink remains beside the box; this blanks it
// in the two edge bytes and clears 8 rows below. The result is 0 whether or not the image was
// changed, and an image that does not fit its buffer is left as it is.
int clear_noise(OCR_CHAR_IMAGE* image)
{
    if (!imageFits(image))
        return 0;
    const int left = image->coord.left;
    const int right = image->coord.right;
    const int stride = image->row_bytes;
    for (int y = 0; y <= image->coord.bottom; ++y) {
        uint8_t* row = image->bits + y * stride;
        // If the box starts on a byte border, its first byte has nothing to mask, and the byte
        // before it is cleared instead.
        if (left % 8 == 0 && left > 7)
            row[left / 8 - 1] = 0;
        else
            row[left / 8] &= L_mask[left % 8];
        // With right = 12 the mask is R_mask[4] = 248, which keeps pixels 8 to 12 of byte 1.
        row[right / 8] &= R_mask[right % 8];
    }
    std::memset(image->bits + (image->coord.bottom + 1) * stride, 0, static_cast<size_t>(8 * stride));
    return 0;
}

// Copies whole bytes without shifting, so the box keeps its offset within the first byte. Left 21
// and right 50 take bytes 2 to 6, and the image's box runs from 5 to 34. The rectangle must
// already be checked against the page. Returns 0 if the rows, rounded up to a multiple of 8,
// exceed the buffer.
int get_original_image(const OCR_PAGE_IMAGE* page, int left, int top, int right, int bottom,
                       OCR_CHAR_IMAGE* image)
{
    const int lb = left / 8;
    const int rb = right / 8;
    const int n = rb - lb + 1;
    const int h = bottom - top + 1;
    const int padded = (h + 7) / 8 * 8;
    if (n < 1 || h < 1 || padded * n > OCR_CHAR_IMAGE_BYTES)
        return 0;
    for (int i = 0; i < h; ++i) {
        const uint8_t* src = pageRow(page, top + i);
        if (src)
            std::memcpy(image->bits + i * n, src + lb, static_cast<size_t>(n));
        else
            std::memset(image->bits + i * n, 0, static_cast<size_t>(n));
    }
    // The last band is filled up with white because the transposing functions read eight rows at a
    // time.
    std::memset(image->bits + h * n, 0, static_cast<size_t>((padded - h) * n));
    image->row_bytes = n;
    image->coord = OCR_COORDINATE{left - 8 * lb, 0, right - 8 * lb, bottom - top};
    image->col_bytes = (bottom - top) / 8 + 1;
    return 1;
}

// Keeps every factor-th pixel and drops those between. Each target byte uses factor source bytes,
// so the source must hold targetBytes * factor bytes. With factor 4, pixels 0 and 4 of four bytes
// make the eight bits. Returns 0 on success, and 1 with a white row for another factor.
int get_condensed_image_row(uint8_t* target, const uint8_t* source, int targetBytes, int, int factor)
{
    int perByte; // pixels taken from one source byte
    switch (factor) {
    case 2: perByte = 4; break;
    case 4: perByte = 2; break;
    case 8: perByte = 1; break;
    default:
        std::memset(target, 0, static_cast<size_t>(std::max(targetBytes, 0)));
        return 1;
    }
    for (int j = 0; j < targetBytes; ++j) {
        unsigned out = 0;
        const uint8_t* s = source + j * factor;
        for (int b = 0; b < factor; ++b)
            for (int q = 0; q < perByte; ++q)
                out = (out << 1) | ((s[b] >> (7 - q * factor)) & 1u);
        target[j] = static_cast<uint8_t>(out);
    }
    return 0;
}

// Samples rows from top onward and columns on multiples of the factor. Left 45 and right 300 at
// factor 4 use page bytes 5 to 37, giving 9 bytes per row and a box from 3 to 67.
int get_condensed_image(const OCR_PAGE_IMAGE* page, int left, int top, int right, int bottom, int factor,
                        OCR_CHAR_IMAGE* image)
{
    if (factor != 2 && factor != 4 && factor != 8)
        return 0;
    const int lb = left / 8;
    const int rb = right / 8;
    const int n = rb / factor - lb / factor + 1;
    const int statedBottom = bottom / factor - top / factor;
    const int rowsWithPadding = (statedBottom + 1 + 7) / 8 * 8 + 8;
    if (n < 1 || rowsWithPadding * n > OCR_CHAR_IMAGE_BYTES)
        return 0;
    // Rounding can state one row more than the loop samples: top 3 and bottom 8 at factor 4 state
    // three rows, but only rows 3 and 7 are read. The third stays white because of this clearing.
    std::memset(image->bits, 0, static_cast<size_t>(rowsWithPadding * n));
    // The bytes a target row is made of, white beyond the page's row.
    std::array<uint8_t, OCR_CHAR_IMAGE_BYTES> slice{};
    // The start is moved back to a multiple of the factor, so that each target byte covers one
    // aligned group of source bytes; the last group may reach past the page's row.
    const int firstByte = (lb / factor) * factor;
    const int sliceBytes = n * factor;
    int target = 0;
    for (int y = top; y <= bottom; y += factor, ++target) {
        const uint8_t* src = pageRow(page, y);
        for (int i = 0; i < sliceBytes; ++i) {
            const int b = firstByte + i;
            slice[static_cast<size_t>(i)] = (src && b < page->nWidthByte) ? src[b] : 0;
        }
        get_condensed_image_row(image->bits + target * n, slice.data(), n, 0, factor);
    }
    image->coord.left = (left / factor) % 8;
    image->coord.top = 0;
    image->coord.right = right / factor - left / factor + image->coord.left;
    image->coord.bottom = statedBottom;
    image->row_bytes = n;
    image->col_bytes = statedBottom / 8 + 1;
    return 1;
}

// Works on the longer edge difference, which is one less than the size in pixels: 25 px is 24 and
// gives 3, 40 px is 39 and gives 2, and 41 px stays at 1.
int seg_rectangle_enlargement(int left, int top, int right, int bottom, int enlarge)
{
    const int e = std::max(bottom - top, right - left);
    if (!enlarge || e >= 40)
        return 1;
    return e < 20 ? 4 : (e < 30 ? 3 : 2);
}

// Checks the rectangle, then picks the scale by its longer side: enlarged when small and asked
// for, full size below 184, every 4th pixel below 736, every 8th below 1472. The two sampled
// ranges therefore also end at about 184 px. Returns 1 on success and -2 for a bad rectangle or
// one too big.
int seg_rectangle_decode(const OCR_PAGE_IMAGE* page, int left, int top, int right, int bottom,
                         OCR_CHAR_IMAGE* image, int enlarge)
{
    if (!page || !image)
        return -2;
    if (right < left || bottom < top || left < 0 || top < 0 || right < 0 || bottom < 0)
        return -2;
    // The right limit is the row's byte width times 8, so padding pixels in the last byte are
    // allowed.
    if (right > 8 * page->nWidthByte - 1 || left > 8 * page->nWidthByte - 1 || top > page->nHeight - 1 ||
        bottom > page->nHeight - 1)
        return -2;
    const int e = std::max(bottom - top, right - left);
    int result = 1;
    if (const int k = seg_rectangle_enlargement(left, top, right, bottom, enlarge); k > 1) {
        result = get_enlarged_image(page, left, top, right, bottom, k, image);
        // A failed enlargement passes on its own result code, unlike the two other decoders, whose
        // 0 becomes -2 below.
        if (result != 1)
            return result; // the enlargement cleared the image
    } else if (e < 184) {
        result = get_original_image(page, left, top, right, bottom, image);
    } else if (e >= 1472) {
        OCR_printf("\n Rectangle too big !!   <seg_decode>");
        return -2;
    } else {
        result = get_condensed_image(page, left, top, right, bottom, e < 736 ? 4 : 8, image);
    }
    if (result != 1)
        return -2;
    clear_noise(image);
    return 1;
}

int char_decode(const OCR_PAGE_IMAGE* page, const OCR_CHAR* ch, OCR_CHAR_IMAGE* image)
{
    // Reset before anything can fail, so directions of the previous character are never taken for
    // those of this one.
    recog_gradient_calculated = 0;
    if (!ch)
        return -2;
    const OCR_COORDINATE& r = ch->ori_coord;
    // Only characters of type 1 may be enlarged; the others are decoded at full size or sampled.
    const int result = seg_rectangle_decode(page, r.left, r.top, r.right, r.bottom, image, ch->nType == 1);
    if (result == 1)
        Display_Image(image, image->coord.right - image->coord.left + 1, image->coord.bottom + 1);
    return result;
}

// Turns by a quarter in place through a scratch buffer, 8 x 8 pixels at a time. It relies on
// col_bytes being bottom / 8 + 1, as the decoders set it, because the turned rows are copied with
// that stride. Returns 1 when turned, 0 for an unusable image or unknown direction, and -1 without
// memory.
int cch_rotate_image(int direction, OCR_CHAR_IMAGE* image)
{
    if (!image || !imageFits(image))
        return 0;
    auto* scratch = static_cast<uint8_t*>(OCR_malloc(OCR_CHAR_IMAGE_BYTES));
    if (!scratch) {
        OCR_printf("OCR_malloc() error");
        return -1;
    }
    if (direction != CCH_ROTATE_CCW && direction != CCH_ROTATE_CW) {
        OCR_printf("\n Unknown job !!  (from cch_rotate_image)");
        OCR_free(scratch);
        return 0;
    }
    const int L = image->coord.left, R = image->coord.right, B = image->coord.bottom;
    const int lb = L / 8, rb = R / 8, bb = B / 8;
    const int stride = image->row_bytes;
    const int scratchStride = image->col_bytes;
    // The scratch must hold the turned band rows.
    const int scratchRows = direction == CCH_ROTATE_CCW ? 8 * rb + 8 : 8 * (rb - lb) + 8;
    // These checks come before the first write, so a refusal leaves the image unchanged.
    if (scratchRows * scratchStride > OCR_CHAR_IMAGE_BYTES || (bb + 1) > scratchStride ||
        (R - L + 1 + 8) * scratchStride > OCR_CHAR_IMAGE_BYTES) {
        OCR_free(scratch);
        return 0;
    }
    for (int band = 0; band <= bb; ++band) {
        for (int col = lb; col <= rb; ++col) {
            uint8_t in[8], t[8];
            // Rows below the box within the last band are read too, so they have to be white.
            for (int i = 0; i < 8; ++i)
                in[i] = image->bits[(8 * band + i) * stride + col];
            transpose8(in, t); // t[c] bit (7 - r) = old pixel (8 col + c, 8 band + r)
            for (int c = 0; c < 8; ++c) {
                const int x = 8 * col + c;
                if (direction == CCH_ROTATE_CCW) {
                    // old (x, y) -> scratch (y, 8 rb + 7 - x)
                    scratch[(8 * rb + 7 - x) * scratchStride + band] = t[c];
                } else {
                    // old (x, y) -> scratch (8 bb + 7 - y, x - 8 lb): the byte reversed
                    uint8_t v = t[c], rev = 0;
                    // Reversing the order of the bands alone would leave the eight pixels inside
                    // each byte mirrored, so the bits are reversed as well.
                    for (int k = 0; k < 8; ++k)
                        rev = static_cast<uint8_t>(rev | (((v >> k) & 1) << (7 - k)));
                    scratch[(x - 8 * lb) * scratchStride + (bb - band)] = rev;
                }
            }
        }
    }
    // The turned image can be smaller than the old one; without clearing, old rows would remain
    // behind it.
    std::memset(image->bits, 0, static_cast<size_t>(stride * image->col_bytes * 8));
    const int rows = R - L + 1;
    const int from = direction == CCH_ROTATE_CCW ? 8 * rb + 7 - R : L;
    std::memcpy(image->bits, scratch + from * scratchStride, static_cast<size_t>(rows * scratchStride));
    // Counterclockwise the old top row becomes column 0. Clockwise the old bottom row comes first,
    // and the unused rows of its band become an offset: bottom 36 lies in band 4, so the box runs
    // from 3 to 39.
    if (direction == CCH_ROTATE_CCW)
        image->coord = OCR_COORDINATE{0, 0, B, R - L};
    else
        image->coord = OCR_COORDINATE{8 * bb + 7 - B, 0, 8 * bb + 7, R - L};
    image->row_bytes = image->coord.right / 8 + 1;
    image->col_bytes = (R - L) / 8 + 1;
    // The new padding rows and the pixels beside the new box are blanked with the updated
    // geometry.
    clear_noise(image);
    OCR_free(scratch);
    return 1;
}

// Pixel (x, y) goes to (y, x): each column becomes a row of col_bytes bytes, so column bands can
// be read with the same code as row bands. The target must hold OCR_CHAR_IMAGE_BYTES, and it is
// all white if the geometry does not fit.
uint8_t* transfer_image(const OCR_CHAR_IMAGE* image, uint8_t* target)
{
    std::memset(target, 0, OCR_CHAR_IMAGE_BYTES);
    const int rb = image->row_bytes, cb = image->col_bytes;
    if (rb < 1 || cb < 1 || 8L * rb * cb > OCR_CHAR_IMAGE_BYTES)
        return target;
    for (int band = 0; band < cb; ++band) {
        for (int col = 0; col < rb; ++col) {
            uint8_t in[8], t[8];
            for (int i = 0; i < 8; ++i)
                in[i] = image->bits[(8 * band + i) * rb + col];
            transpose8(in, t);
            for (int c = 0; c < 8; ++c)
                target[(8 * col + c) * cb + band] = t[c];
        }
    }
    return target;
}

// Spreads the bits to one byte per pixel, 0 or 1, at unchanged coordinates, so the box's left
// offset also holds in the map. What exceeds the map is cut off, and map cells outside the copied
// rows and bytes keep their old content.
int cut_decode(const OCR_CHAR_IMAGE* image, uint8_t* byteMap)
{
    const int rows = std::min(image->coord.bottom, RECOG_MAP_ROWS - 1);
    const int bytes = std::min(image->coord.right / 8 + 1, RECOG_MAP_STRIDE / 8);
    for (int y = 0; y <= rows; ++y) {
        const uint8_t* src = image->bits + y * image->row_bytes;
        uint8_t* dst = byteMap + RECOG_MAP_STRIDE * y;
        for (int i = 0; i < bytes; ++i)
            std::memcpy(dst + 8 * i, img_transfer_map[src[i]], 8);
    }
    return 0;
}

int calculate_gradient_table(void)
{
    if (gradient_table_calculated)
        return 1;
    for (int index = 0; index < 512; ++index) {
        // The index holds a 3 x 3 neighbourhood row by row, upper left in the highest bit. The
        // centre, weight 16, is not read, so a black and a white pixel with the same neighbours
        // get the same entry.
        auto bit = [index](int w) { return (index & w) ? 1 : 0; };
        const int ul = bit(256), up = bit(128), ur = bit(64), lf = bit(32), rt = bit(8), ll = bit(4),
                  dn = bit(2), lr = bit(1);
        const int n = ul + up + ur + lf + rt + ll + dn + lr;
        // With fewer than 2 or more than 6 black neighbours no direction is given.
        if (n >= 2 && n <= 6) {
            const int gx = (ur + rt + lr) - (ul + lf + ll);
            const int gy = (ul + up + ur) - (ll + dn + lr);
            // Both differences lie in -3..3, so 7 * gx + gy + 24 packs them into 0..48 without
            // overlap. Three black neighbours on the right and none elsewhere give gx = 3, gy = 0
            // and the value 45; equal sides give 24.
            XYbTable[index] = static_cast<uint8_t>(7 * gx + gy + 24);
        } else {
            XYbTable[index] = RECOG_GRADIENT_NONE;
        }
    }
    gradient_table_calculated = 1;
    return 1;
}

int calculate_gradient_for_T_feature(const OCR_CHAR_IMAGE*, const uint8_t* byteMap, int firstRow, int endRow,
                                     int firstCol, int endCol)
{
    // The flag alone decides: a second call for the same character returns at once, even with
    // another map or range.
    if (recog_gradient_calculated)
        return 1;
    calculate_gradient_table();
    // Cells outside the range, including the map's border, keep this value, so readers can tell
    // them from a real direction.
    std::memset(recog_TxTyb, RECOG_GRADIENT_NONE, RECOG_MAP_BYTES);
    // Neighbourhoods stay inside the map.
    const int r0 = std::max(firstRow + 1, 1), r1 = std::min(endRow - 1, RECOG_MAP_ROWS - 2);
    const int c0 = std::max(firstCol + 1, 1), c1 = std::min(endCol - 1, RECOG_MAP_STRIDE - 2);
    constexpr int S = RECOG_MAP_STRIDE;
    for (int r = r0; r <= r1; ++r) {
        const uint8_t* m = byteMap + S * r;
        uint8_t* g = recog_TxTyb + S * r;
        for (int c = c0; c <= c1; ++c) {
            // The weights match calculate_gradient_table. Map bytes have to be 0 or 1, as
            // cut_decode writes them, since a larger value would spill into the bits of other
            // neighbours; the mask below only keeps the index inside the table.
            const int index = (m[c - S - 1] << 8) | (m[c - S] << 7) | (m[c - S + 1] << 6) | (m[c - 1] << 5) |
                              (m[c] << 4) | (m[c + 1] << 3) | (m[c + S - 1] << 2) | (m[c + S] << 1) |
                              m[c + S + 1];
            g[c] = XYbTable[index & 511];
        }
    }
    recog_gradient_calculated = 1;
    return 1;
}

} // extern "C"
