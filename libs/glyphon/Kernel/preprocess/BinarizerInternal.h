// Pieces the binarizer's source files share with each other and with the
// engine's own tests; not part of the engine's interface.
#pragma once

#include "libs/glyphon/Kernel/preprocess/Binarizer.h"
#include "libs/glyphon/Kernel/preprocess/GrayImage.h"

#include "libs/glyphon/Kernel/Matrix.h"
#include "libs/glyphon/Kernel/PageMemory.h"

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace binarizer {

// The rows of a bank that are really there and their byte size; false when
// the handle names no bank in use.
bool bankExtent(int handle, int& rowBytes, int& rows);
uint8_t* bankRow(int handle, int row);
// rect (null: the whole image) cut to the image; false when nothing is left.
bool clipRect(const TF_COORD* rect, int width, int height, int& left, int& top, int& right, int& bottom);

// Average(sum, count) for 0 <= sum <= 255 count by one multiplication: the
// blur divides every pixel by the same window area.
struct RoundedDivider {
    explicit RoundedDivider(int count);
    uint8_t operator()(int32_t sum) const
    {
        uint64_t n = 2ull * static_cast<uint64_t>(sum) + static_cast<uint64_t>(count);
        return static_cast<uint8_t>((n * multiplier) >> 40);
    }
    int count;
    bool exact = false;
    uint64_t multiplier = 0;
};

// The same for windows of up to kMostFloatDividedCount pixels by one float
// multiplication, which the compiler vectorises (a 64-bit product it does
// not). The quotient floor((2 sum + count) / (2 count)) is below 256 and
// 2 sum + count below 2^24, so exact in a float; the reciprocal is rounded
// up, at most 2^-22 of itself above the true one. A quotient k that is
// whole is then never computed below k, and one of k + 1 - 1/(2 count) or
// less stays at least 1/(2 count) - 2^-14 below k + 1, above the half step
// of a float at 256 (2^-16) while 2 count < 13107: truncation gives k.
constexpr int kMostFloatDividedCount = 4096;
struct FloatRoundedDivider {
    explicit FloatRoundedDivider(int count);
    uint8_t operator()(int32_t sum) const
    {
        return static_cast<uint8_t>(static_cast<int32_t>(static_cast<float>(2 * sum + count) * reciprocal));
    }
    int count;
    bool exact = false;
    float reciprocal = 0;
};

// The same for the larger windows (those of 400 dpi and up) by one double
// multiplication, which the compiler vectorises two at a time. 2 sum + count
// is exact in a double; the reciprocal of 2 count is rounded up, at most
// 2^-51 of itself above the true one. A whole quotient k is never computed
// below k (the product is at least k, and rounding keeps it there), and one
// of at most k + 1 - 1/(2 count) stays below k + 1 by far more than the
// error (256 x 2^-51 and a rounding of 2^-44 at 256) while count is below
// kMostDoubleDividedCount: truncation gives k.
constexpr int kMostDoubleDividedCount = 1 << 20;
struct DoubleRoundedDivider {
    explicit DoubleRoundedDivider(int count);
    uint8_t operator()(int32_t sum) const
    {
        return static_cast<uint8_t>(static_cast<int32_t>((2.0 * static_cast<double>(sum) + count) * reciprocal));
    }
    double count = 0;
    bool exact = false;
    double reciprocal = 0;
};

// n / d for 0 <= n <= 255 x 255 and 1 <= d <= 255 by a multiplication: with
// m = floor(2^24 / d) + 1 the product n m lies above n / d 2^24 by n (m d -
// 2^24) / d, less than 2^24 / d while n d < 2^24, so its top bits are the
// quotient (a division per pixel of the paper's level was a tenth of the
// binarizer's own time).
class ByteQuotients {
public:
    static constexpr int kShift = 24;
    ByteQuotients()
    {
        for (uint32_t d = 1; d < multipliers.size(); ++d)
            multipliers[d] = (uint32_t{1} << kShift) / d + 1;
    }
    int operator()(int n, int d) const
    {
        return static_cast<int>((static_cast<uint64_t>(n) * multipliers[static_cast<size_t>(d)]) >> kShift);
    }

private:
    std::array<uint32_t, 256> multipliers{};
};

// The eight bytes from `bytes` as the bits of one byte of a one-bit row,
// the first byte's in the top bit: 1 where the byte is 0.
uint8_t zeroBytesAsBits(const uint8_t* bytes);

// Reports (a, b, c) through the registered percent callback, if any.
void ShowPercent(int a, int b, int c);

// SmoothBySimpleBlur's square window of `window` pixels (odd), taken only
// at the pixels of even row and even column, the ones the paper estimate
// and the ink analysis sample: the same value there, at about half the
// work. The other pixels of `target` are left as they are. false on a null
// image, a non-positive size or an even window.
bool SmoothEvenSamples(uint8_t** source, int width, int height, int window, uint8_t** target);

// The paper's level at each sample (X, Y) of the half-resolution grid of a
// width x height page: paper[Y][X] holds, on entry, the box blur of the
// light pixels' grey (0 at the dark ones) and share[Y][X] that of their
// share (255 each); the level is the first over the second as a share of
// 255, never below the window's mean mean[2 Y][2 X] (the mean itself where
// no pixel is light).
void PaperOfLightPixels(uint8_t** mean, uint8_t** share, int width, int height, uint8_t** paper);
// Adds each sample of the half-resolution grid no lighter than the paper
// at it to count[the paper's level minus the sample's grey] (256 entries),
// the sample (X, Y) being gray[2 Y][2 X]; answers how many were added.
long long CountDepthsBelowPaper(uint8_t** gray, uint8_t** paper, int width, int height, long long* count);

// One row of a page cut from the paper: pixel x of `grey` (width pixels)
// lies d below halfPaper[x / 2], the paper's level of its sample; it is ink
// (0) where d is at least `least` (1 to 256), else faint (128) where
// bridgeDepth is above 0 and d at least that, else paper (255), into `out`
// (which may be `grey` itself).
void cutRowFromPaper(const uint8_t* grey, const uint8_t* halfPaper, int width, int least, int bridgeDepth,
                     uint8_t* out);

// The labels the ink analysis grows its objects from, one per difference
// of a row (count of them): kSeedLabel where it is at least `seed`, else
// kObjectLabel where at least `normal`, else kGroundLabel. Odd labels are
// the objects' pixels.
constexpr uint8_t kGroundLabel = 0, kObjectLabel = 1, kSeedLabel = 3;
void labelDifferences(const int16_t* diff, int count, int seed, int normal, uint8_t* labels);

// A page cut from the paper holds ink (0), paper (255) and faint pixels
// (128): short of the cut but deep enough to bridge a cut stroke. Each faint
// pixel inside the page's border that bridges ink across it (left and
// right, above and below, or corner to corner), and is no notch (ink on
// three sides), turns ink; every other faint pixel turns paper. Decided on
// the page as it was.
void bridgeCutStrokes(uint8_t** out, int width, int height);

} // namespace binarizer

namespace binarizer {
// Where a stroke's edge lies between paper and ink on a grey page, as a
// share of the stroke's depth: halfway, where a blurred edge crosses. A worn
// Latin page's thin strokes and serifs, blurred into grey, peak short of
// halfway and broke there; cut nearer the paper they are kept. Traditional
// Chinese and Korean pages read no better so (their 200-dpi pages worse:
// close strokes run together); they, and the Simplified Chinese and Japanese
// pages, keep halfway.
constexpr int kStrokeEdgePercent = 50;
constexpr int kLatinStrokeEdgePercent = 35;
constexpr int kTraditionalStrokeEdgePercent = 50;
constexpr int kSimplifiedStrokeEdgePercent = 50;
constexpr int kJapaneseStrokeEdgePercent = 50;
constexpr int kKoreanStrokeEdgePercent = 50;

// The share for the script of the page now being binarized
// (SetGreyPageScript); halfway when none was given.
int strokeEdgePercent();

// A grey page made from a worn one-bit scan keeps the scan's cut strokes: a
// thin stroke broken a pixel across (the top of an o, the bowl of an a, the
// bar of an e) comes out of the blur as a faint grey bridge, short of the
// cut, between two ends of ink. A pixel at least this share of the stroke's
// depth below the paper that lies between ink on both sides (across, up and
// down, on a diagonal) is inked on Latin pages. Wider cuts are left: two
// pixels across are as often the gap between two letters, and a faint pixel
// whose cut runs on to a second faint one below or above it joined more
// letters than it mended. A pixel with ink on three or four of its sides is
// left to the loader's mending of rough pages, which counts those notches to
// tell a rough page. Other scripts keep their strokes as cut (0: no
// bridging): their close strokes are not known to gain.
constexpr int kLatinStrokeBridgePercent = 10;

// The share for the script of the page now being binarized; 0 for none.
int strokeBridgePercent();

// Settings of the adaptive methods (SetQuadeParameter).
extern int32_t bProcessInvertImage;
extern int32_t bAccordingToNoise;
extern int32_t bExportDifference;
extern int32_t bExportBoldImage;
extern int32_t ExportContent;
} // namespace binarizer


namespace binarizer {

// A matrix from AllocMatrix, freed with FreeMatrix when it goes.
// Zero-filled; made with Uncleared, its bytes are what the block's last user
// left, for a matrix that is written whole before it is read (clearing the
// binarizer's working pages first was a fiftieth of a grey page's reading).
struct Uncleared {};

template <class T>
class MatrixHolder {
public:
    MatrixHolder(int rows, int columns)
        : rows_(rows > 0 && columns > 0 ? reinterpret_cast<T**>(AllocMatrix(rows, columns, sizeof(T))) : nullptr)
    {
    }
    MatrixHolder(int rows, int columns, Uncleared)
    {
        if (rows <= 0 || columns <= 0)
            return;
        const long long bytes = static_cast<long long>(rows) * columns * static_cast<long long>(sizeof(T));
        if (bytes > INT_MAX)
            return;  // as AllocMatrix refuses it
        bytes_ = static_cast<size_t>(bytes);
        block_ = MapPageBlock(bytes_, false);
        if (block_)
            rows_ = reinterpret_cast<T**>(AllocMatrixEx(rows, columns, sizeof(T), block_));
    }
    ~MatrixHolder()
    {
        if (rows_)
            FreeMatrix(reinterpret_cast<void**>(rows_));
        UnmapPageBlock(block_, bytes_);
    }
    MatrixHolder(const MatrixHolder&) = delete;
    MatrixHolder& operator=(const MatrixHolder&) = delete;
    T** get() const { return rows_; }
    explicit operator bool() const { return rows_ != nullptr; }

private:
    T** rows_ = nullptr;
    void* block_ = nullptr;  // the caller's block under an uncleared matrix
    size_t bytes_ = 0;
};

} // namespace binarizer


namespace binarizer {

// State of the histogram method: the analysis of the last window.
extern float histogram[64];        // sampled pixels per bin of 4 grey levels
extern float modify_histogram[64]; // smoothed log histogram (h)
extern int32_t LapHito[64];        // average Laplacian x 100 per bin
extern int32_t modify_LapHito[64];
extern int32_t LAP_acc[60];        // Laplacian histogram, -30 .. 29
extern uint8_t max_flag[64];       // local maxima of h
extern int32_t background;         // background class, 2 or 3
extern int32_t bClaerImageRegion;
extern int32_t bCreateSolidImage;

// The steps of one window's analysis; 1, or 3 for a reversed page (only with
// the reversal test on).
int bin_analysis_thresholding(uint8_t** gray, int width, int height, int left, int top, int right, int bottom,
                              TF_THRESHOLD* threshold, int reverseTest);
void bin_get_histogram(uint8_t** gray, int width, int height, int left, int top, int right, int bottom);
void bin_modify_histogram();
void bin_modify_LapHito();
void find_local_max();
void bin_get_lap_threshold(TF_THRESHOLD* threshold);
int bin_get_gray_threshold(TF_THRESHOLD* threshold, int reverseTest);
int bin_Be_Reverse_Image();
// The four band bounds in grey levels: the dark band moves up past a wide
// gap (or always with the solid flag); bounds are kept within 0..255.
void bin_set_bands(TF_THRESHOLD* threshold, int darkLow, int darkHigh, int lightLow, int lightHigh);
// Writes rows top + 1 .. bottom - 1, columns left + 1 .. right - 1 of the
// window into the page's binary bank.
void bin_get_binary_image(const PAGEIMG* page, uint8_t** gray, int left, int top, int right, int bottom,
                          const TF_THRESHOLD* threshold, int smoothing);

} // namespace binarizer
