// Loading a page image into the current page record as a 1-bit image in the
// "binimg" memory bank; grey and colour sources are binarized from their
// rows, which stay bound to the "rawimage" bank.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/zelcore/ZelCore.h"

#ifdef __cplusplus
extern "C" {
#endif

// Loads a bitmap file into lpPageInfo. 1 when loaded; 0 when the file cannot
// be read, its sizes disagree or memory runs out (the page image is then
// left as it was).
int vzLoadImageFile(const char* path);
enum { OCR_MAX_PAGE_WIDTH = 7200, OCR_MAX_PAGE_DPI = 600 };

// Opens an image file through the imaging library and loads it into
// lpPageInfo; 0 when it cannot be opened or is refused (mode above 8 other
// than 16-bit grey, which is reduced to 8 bits; wider than 7,200 pixels; a
// resolution above 600 dpi). 1-bit pages keep white padding past their width.
int vzImageOpen(FSSpec* file);
// The image record vzImageOpen loads (release it with ACC_qxZelRelease), or
// null when the file cannot be opened or is refused as vzImageOpen refuses it.
QX_ZEL_TAG* OCR_OpenPageImage(FSSpec* file);
// Clears the specks of the rows of a one-bit page (ink 1, leftmost pixel in
// the top bit, rowBytes each) and closes its cut strokes as the loader
// clears and closes those of a one-bit page loaded at `dpi`.
void OCR_MendBitPageRows(uint8_t* rows, int rowBytes, int width, int height, int dpi);
// Whether the rows of a one-bit page (as for OCR_MendBitPageRows) have edges
// as rough as the loader's roughest, by its count of notches per edge pixel
// taken before its specks are cleared: 1 when they do; 0 when not or when
// memory runs out.
int OCR_BitPageLooksVeryRough(const uint8_t* rows, int rowBytes, int width, int height);
// A grey Latin page that the loader reads as the one-bit page it was blurred
// from: its paper and ink levels and the blur in pixels.
typedef struct OCR_BLURRED_ONE_BIT {
    int paper, ink;
    double blur;
} OCR_BLURRED_ONE_BIT;
// Whether the 8-bit grey rows (rowBytes each) of a page at `dpi` are such a
// page, as the loader judges a grey page; when they are, 1, `ink` (one byte
// a pixel, width a row, 1 for ink) receives the one-bit page before its
// specks are cleared and its strokes mended, and `found` its levels and
// blur. 0 otherwise or when memory runs out, `ink` then left as it was.
int OCR_OneBitOfBlurredGrey(const uint8_t* grey, int rowBytes, int width, int height, int dpi, uint8_t* ink,
                            OCR_BLURRED_ONE_BIT* found);
// The one-bit page the loader finds under 8-bit grey rows (rowBytes each)
// of a page blurred from one bit by `levels`' blur between its paper and
// ink, as OCR_OneBitOfBlurredGrey finds it when it deblurs the page: `ink`
// (one byte a pixel, width a row) receives 1 for ink. 1, or 0 for sizes
// or levels it cannot take or when memory runs out, `ink` then left as it
// was.
int OCR_DeblurredOneBitOfGrey(const uint8_t* grey, int rowBytes, int width, int height,
                              const OCR_BLURRED_ONE_BIT* levels, uint8_t* ink);
// While `keep` is 1, each 8-bit grey page the loader reads as a blurred
// one-bit page (and each colour page it reads so by its grey) leaves that one-bit page as the loader stores it (as
// OCR_OneBitOfBlurredGrey finds it, then mended by OCR_MendBitPageRows) for
// OCR_KeptBlurredOneBit; 0 stops keeping. Either way the page kept before
// goes.
void OCR_KeepBlurredOneBit(int keep);
// The one-bit page kept from the last page loaded, when it was such a grey
// page of `width` x `height` pixels: packed, 1 for ink, leftmost pixel in
// the top bit, (width + 7) / 8 bytes a row, valid until the next load or
// OCR_KeepBlurredOneBit; `found` receives its levels and blur, `asFound` the
// same page as found, before its specks were cleared and its strokes mended
// (the same rows). Null otherwise.
const uint8_t* OCR_KeptBlurredOneBit(int width, int height, OCR_BLURRED_ONE_BIT* found, const uint8_t** asFound);
// 1 while a turned grey page of `width` x `height` pixels is noted for the
// next load (glyphon::noteTurnedOneBit), 0 otherwise.
int OCR_TurnedOneBitNoted(int width, int height);
// 1 when the page last loaded into lpPageInfo was stored as the turned one-bit
// page a turn noted (its grey rows the noted ones byte for byte: the page the
// deskew entry levelled, read back as that entry saved it), 0 otherwise.
int OCR_LoadedTurnedOneBit(void);
// The blur the loader judges a grey page's by: the one-bit ink (one byte a
// pixel, width a row, 1 for ink) blurred by a Gaussian of `blur` pixels
// out to three, written as grey levels from `paper` to `inkLevel` into
// `grey` (rowBytes each). 0 for sizes or levels it cannot hold.
int OCR_BlurOneBitAsGrey(const uint8_t* ink, int width, int height, double blur, int paper, int inkLevel,
                         uint8_t* grey, int rowBytes);
// The most blur in pixels of a grey page read as a blurred one-bit page
// that the loader reads by cutting it halfway between paper and ink, without
// deblurring it first.
double OCR_SharpOneBitBlur(void);
// Loads an image record into lpPageInfo; 1, or 0 when memory runs out.
int AccLoadImageFile(QX_ZEL_TAG* record);
// Blank-page test over the pixel rows (by imaging-library mode): 1 when more
// than 99.5 % of the steps between neighbouring pixels are below 16.
int xIsBlankPage(const uint8_t* pixels, int width, int height, int rowBytes, int mode);
// 0 when the image is blank, 1 otherwise.
int IsblankImage(QX_ZEL_TAG* record);
// Releases the source rows kept for page's raw bank, freeing that bank
// first so that no bank is left over freed rows.
void vzReleasePageRows(PAGEINFO* page);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include "libs/glyphon/Kernel/PageMemory.h"

#include <array>
#include <vector>

namespace glyphon {

// `count` colour records of the imaging library (pad, red, green, blue) as
// the page's pixels (blue, green, red), 3 * count bytes written.
void blueGreenRedOfRecords(const uint8_t* records, uint8_t* pixels, size_t count);

// Whether the loader keeps the pages it loads for the deskew entry
// (OCR_KeepBlurredOneBit): a turn of such a page notes what it made then.
bool keepsTurnedOneBit();
// While it keeps, the grey page a turn made of a turned one-bit page (`ink`
// packed, 1 ink, (width + 7) / 8 bytes a row) blurred as `blurredAs` says
// (`grey` width bytes a row) is noted for the next load, which takes or
// drops it: grey rows that are these byte for byte, judged blurred so, are
// stored as that one-bit page instead of being deblurred to find it again.
// Ignored while the loader does not keep.
void noteTurnedOneBit(int width, int height, const OCR_BLURRED_ONE_BIT& blurredAs, std::vector<uint8_t>&& ink,
                      std::vector<uint8_t, PageRowAllocator<uint8_t>>&& grey);

// OCR_BlurOneBitAsGrey row by row, the same grey: the ink goes in a row at a
// time from the top, and each grey row comes out as soon as the ink rows its
// blur reaches down to are in, so that a page turned row by row is blurred
// without a whole page of ink and of grey held at once.
class OneBitRowBlur {
public:
    // The blur's reach in rows and columns.
    static constexpr int kReach = 3;
    // Whether OCR_BlurOneBitAsGrey blurs a page of these sizes and levels.
    static bool takes(int width, int height, double blur, int paper, int inkLevel);
    // For a page that `takes` accepts; std::bad_alloc when memory runs out.
    OneBitRowBlur(int width, int height, double blur, int paper, int inkLevel);
    // The page's next ink row, packed (1 ink, the leftmost pixel in the top
    // bit) or a byte a pixel (non-zero ink). The grey row it completes
    // (width bytes, valid until the next call; its number in `y`), or null
    // while the blur waits for the rows below or the page is complete.
    const uint8_t* pushPacked(const uint8_t* bits, int* y);
    const uint8_t* pushBytes(const uint8_t* ink, int* y);
    // After the page's last ink row: the grey rows still to come, one a
    // call; null when the page is out.
    const uint8_t* next(int* y);

private:
    static constexpr int kRing = 2 * kReach + 1;
    size_t slot(int y) const { return static_cast<size_t>((y + kRing) % kRing); }
    float* clearedRow(int y);
    void reachOf(int y, int x);
    const uint8_t* greyRow(int* y);

    int width_ = 0, height_ = 0;
    // Ink rows blurred across so far (from -kReach, rows above the page
    // paper) and grey rows given out.
    int across_ = -kReach, out_ = 0;
    float paper_ = 0, depth_ = 0;
    // The taps and a nothing after them: a pixel's reach is added four
    // columns at a time, the eighth adding nothing.
    std::array<float, kRing + 1> taps_{};
    // Each ink row's blur across, in a ring of the rows the blur down
    // reaches, with the columns it reaches (first past last on paper).
    std::vector<float> rows_;
    std::array<int, kRing> first_{}, last_{};
    // The columns each ink row's blur across reaches, in chunks of
    // kChunkPixels (bit k of a slot's words for columns 16k to 16k + 15): a
    // grey row is worked out only in the chunks its rows reach, since most
    // of a turned page is paper between its lines and words all round.
    static constexpr int kChunkPixels = 16;
    static constexpr int kChunksAWord = 64;
    size_t chunkWords_ = 0;
    std::vector<uint64_t> chunks_, reached_;
    std::vector<uint8_t> grey_;
};

}  // namespace glyphon
#endif
