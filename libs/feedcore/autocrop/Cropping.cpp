/*
 * Runs the cropping of one page and holds the size settings it works with. InitAutoCropping
 * chooses the limits and stores them in globals, which AutoCroppingForImageBuffer later reads.
 * That call builds a reduced edge mask, has frames located in it, scales the frames back to page
 * pixels and refines them on the full image. The globals are shared by the whole process, so
 * settings must not change while a page is being processed.
 */
#include "libs/feedcore/autocrop/Cropping.h"

#include "libs/feedcore/autocrop/Immerse.h"
#include "libs/feedcore/autocrop/border.h"
#include "libs/feedcore/autocrop/edge.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// Selects the parameter set, and is passed on to the edge and locating stages.
int ContentsOfImage = 1;
// Sizes in inches; CalculateSystemLimitation turns them into pixels.
float MinCardWidth = 2.0f, NrmCardWidth = 2.1f, MaxCardWidth = 2.2f, MinCardHeight = 3.4f, NrmCardHeight = 3.5f,
      MaxCardHeight = 3.6f, MinGapBetweenCards = 0.5f;
ACPARAM BizCardParam, PictureParam, AutoDetectParam;

namespace {

// Eight bytes per byte value, one per bit from the most significant down:
// 10 for a set bit, 0 for a clear one.
constexpr std::array<std::array<unsigned char, 8>, 256> makeTransferMap() {
  std::array<std::array<unsigned char, 8>, 256> map{};
  // The byte 0xA0, for example, becomes 10, 0, 10, 0, 0, 0, 0, 0.
  for (int v = 0; v < 256; ++v)
    for (int b = 0; b < 8; ++b) map[v][b] = (v >> (7 - b)) & 1 ? 10 : 0;
  return map;
}
constexpr auto kTransferMap = makeTransferMap();

}  // namespace

// A plain array cannot be initialised from a std::array, so the macros spell out every element.
const unsigned char transfer_map[256][8] = {
#define ROW(v) {kTransferMap[v][0], kTransferMap[v][1], kTransferMap[v][2], kTransferMap[v][3], \
                kTransferMap[v][4], kTransferMap[v][5], kTransferMap[v][6], kTransferMap[v][7]}
#define ROW4(v) ROW(v), ROW(v + 1), ROW(v + 2), ROW(v + 3)
#define ROW16(v) ROW4(v), ROW4(v + 4), ROW4(v + 8), ROW4(v + 12)
    ROW16(0),   ROW16(16),  ROW16(32),  ROW16(48),  ROW16(64),  ROW16(80),  ROW16(96),  ROW16(112),
    ROW16(128), ROW16(144), ROW16(160), ROW16(176), ROW16(192), ROW16(208), ROW16(224), ROW16(240),
#undef ROW16
#undef ROW4
#undef ROW
};

extern "C" {

bool LoadFactorySetting(void) {
  BizCardParam = {2.0f, 2.1f, 2.2f, 3.4f, 3.5f, 3.6f, 0.5f};
  PictureParam = {0.6f, 1.2f, 6.0f, 1.0f, 2.0f, 10.0f, 0.4f};
  AutoDetectParam = {0.6f, 2.2f, 6.0f, 1.0f, 3.6f, 10.0f, 0.4f};
  return true;
}

bool SetSystemParameter(LPACPARAM p) {
  if (!p) return false;
  MinCardWidth = p->MinCardWidth;
  NrmCardWidth = p->NrmCardWidth;
  MaxCardWidth = p->MaxCardWidth;
  MinCardHeight = p->MinCardHeight;
  NrmCardHeight = p->NrmCardHeight;
  MaxCardHeight = p->MaxCardHeight;
  MinGapBetweenCards = p->MinGapBetweenCards;
  return true;
}

// Restores the three built-in sets first, which discards edits made to them. Parameters given by
// the caller take precedence; otherwise content 1 takes the card set, 2 the picture set and other
// values the automatic one.
bool InitAutoCropping(int Contents, LPACPARAM lpParam) {
  LoadFactorySetting();
  ContentsOfImage = Contents;
  SetSystemParameter(lpParam ? lpParam : Contents == 1 ? &BizCardParam : Contents == 2 ? &PictureParam : &AutoDetectParam);
  return true;
}

// Zeroed memory gives null frame lists and zero counts, so the result can be freed or reset before
// any page was run. Null when out of memory.
LPACRESULT CreateBufferForAutoCroppingResult(void) { return static_cast<LPACRESULT>(std::calloc(1, sizeof(AC_RESULT))); }

bool DeleteBufferForAutoCroppingResult(LPACRESULT Result) {
  if (!Result) return false;
  std::free(Result->lpCardFrame);
  std::free(Result->lpImperfectFrame);
  std::free(Result);
  return true;
}

// Converts inches to pixels of the reduced mask, rounding down: 3.5 inches at resolution 300 and
// scale 4 is 262.
bool CalculateSystemLimitation(LPACLIMITATION l, int Resolution, int Scale) {
  if (!l || Resolution <= 0 || Scale <= 0) return false;
  const auto limit = [&](float inches) {
    return static_cast<int>(static_cast<float>(Resolution) * inches / static_cast<float>(Scale));
  };
  l->MinShortSide = limit(MinCardWidth);
  l->NrmShortSide = limit(NrmCardWidth);
  l->MaxShortSide = limit(MaxCardWidth);
  l->MinLongSide = limit(MinCardHeight);
  l->NrmLongSide = limit(NrmCardHeight);
  l->MaxLongSide = limit(MaxCardHeight);
  l->MinGap = limit(MinGapBetweenCards);
  return true;
}

// Rounds down, so (0,0) to (5,5) gives 7. A null point gives 0, the same as two equal points.
int DistanceBetween(LPACPOINT p1, LPACPOINT p2) {
  if (!p1 || !p2) return 0;
  const double dx = p1->x - p2->x, dy = p1->y - p2->y;
  return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

// Scales the corners in place, then derives the size from them, so a second call would scale
// again. Width is the smaller average of opposite sides: 630 by 1050 gives Width 630 whichever way
// the frame lies.
bool RescaleCoordinateOfFrames(LPACFRAME Frame, int FrmCnt, int Scale) {
  if (!Frame && FrmCnt > 0) return false;
  for (int i = 0; i < FrmCnt; ++i) {
    AC_FRAME& f = Frame[i];
    for (ACPOINT* p : {&f.UL, &f.UR, &f.LL, &f.LR}) {
      p->x = static_cast<short>(p->x * Scale);
      p->y = static_cast<short>(p->y * Scale);
    }
    const int left = DistanceBetween(&f.UL, &f.LL), right = DistanceBetween(&f.UR, &f.LR);
    const int upper = DistanceBetween(&f.UL, &f.UR), lower = DistanceBetween(&f.LL, &f.LR);
    const int hor = (upper + lower) / 2, ver = (left + right) / 2;
    f.Width = static_cast<short>(ver < hor ? ver : hor);
    f.Height = static_cast<short>(ver < hor ? hor : ver);
  }
  return true;
}

// Destination bytes not covered by whole groups of eight are left alone, so the caller clears pic
// first.
bool PrepareExpandedImageBuffer(unsigned char* ImgBuff, int WidthBytes, int height, unsigned char* pic, int width) {
  if (!ImgBuff || !pic) return false;
  // Each source row's bytes become eight grey bytes; a destination row
  // narrower than that takes only what fits.
  const int room = width / 8 < WidthBytes ? width / 8 : WidthBytes;
  for (int r = 0; r < height; ++r) {
    const unsigned char* src = ImgBuff + static_cast<size_t>(r) * static_cast<size_t>(WidthBytes);
    unsigned char* dst = pic + static_cast<size_t>(r) * static_cast<size_t>(width);
    for (int b = 0; b < room; ++b) std::memcpy(dst + static_cast<size_t>(b) * 8, transfer_map[src[b]], 8);
  }
  return true;
}

// Frames in lpResult must be null or heap memory, since the failure path frees them. An
// unsupported pixel depth returns false with lpResult untouched; later failures leave it empty.
bool AutoCroppingForImageBuffer(unsigned char* pImage, LPACIMAGEINFO OriImgInfo, LPACRESULT lpResult) {
  if (!pImage || !OriImgInfo || !lpResult) return false;
  const ACIMAGEINFO& ori = *OriImgInfo;
  const int bits = ori.PixelBits;
  const auto emptyResult = [&] {
    std::free(lpResult->lpCardFrame);
    std::free(lpResult->lpImperfectFrame);
    *lpResult = AC_RESULT{};
    return false;
  };
  if (bits != 1 && bits != 8 && bits != 24) return false;
  // Frames are 16-bit: larger pages are not taken; rows must hold the width.
  if (ori.Width <= 0 || ori.Height <= 0 || ori.Width > 32767 || ori.Height > 32767 || ori.Resolution <= 0 ||
      static_cast<long>(ori.WidthByte) * 8 < static_cast<long>(ori.Width) * bits)
    return emptyResult();
  ACIMAGEINFO work = ori;
  std::vector<unsigned char> expanded;
  unsigned char* image = pImage;
  try {
    if (bits == 1) {
      // One byte per pixel now, so a row needs eight times the bytes while width and height stay
      // the same.
      work.WidthByte = ori.WidthByte * 8;
      work.PixelBits = 8;
      expanded.assign(static_cast<size_t>(work.WidthByte) * static_cast<size_t>(ori.Height), 0);
      PrepareExpandedImageBuffer(pImage, ori.WidthByte, ori.Height, expanded.data(), work.WidthByte);
      image = expanded.data();
    }
    const int scale = ACWorkingScale(ori.Resolution);
    int maskW = 0, maskH = 0;
    ACMaskSize(&ori, &maskW, &maskH);
    std::vector<char> mask(static_cast<size_t>(std::max(maskW, 0)) * static_cast<size_t>(std::max(maskH, 0)), 0);
    ACBACKGROUND back{};
    // A mask under 3 by 3 skips the edge search and reaches the next stage all zero.
    if (maskW >= 3 && maskH >= 3) FindEdgeInformation(image, &work, scale, mask.data(), maskW, maskH, ContentsOfImage, &back);
    ACLIMITATION limits{};
    CalculateSystemLimitation(&limits, ori.Resolution, scale);
    LocateCardsByImmersion(mask.data(), maskW, maskH, ContentsOfImage, &limits, &back, lpResult);
    // A count without its list cannot be walked, so the whole result is dropped.
    if ((lpResult->CardCnt > 0 && !lpResult->lpCardFrame) || (lpResult->ImperfectCnt > 0 && !lpResult->lpImperfectFrame))
      return emptyResult();
    // Must come before the border search, which works in pixels of the full image.
    RescaleCoordinateOfFrames(lpResult->lpCardFrame, lpResult->CardCnt, scale);
    RescaleCoordinateOfFrames(lpResult->lpImperfectFrame, lpResult->ImperfectCnt, scale);
    // Half the smallest gap between cards, in page pixels: 300 * 0.5 / 2 = 75.
    const int scope = static_cast<int>(static_cast<float>(ori.Resolution) * MinGapBetweenCards / 2);
    // One-bit pages are refined on the 8-bit copy the other stages read.
    FindExactBorderAccordingToOriginalImage(image, &work, lpResult->lpCardFrame, lpResult->CardCnt, scope, &back);
  } catch (const std::bad_alloc&) {
    return emptyResult();
  }
  return true;
}

// Brings the page to about 75 dots per inch: 300 gives 4, 200 gives 2. It is never 0, so callers
// may divide by it.
int ACWorkingScale(int Resolution) { return Resolution >= 75 ? Resolution / 75 : 1; }

// Rounds down, so leftover columns and rows at the far edges have no mask cell. Null info gives 0
// by 0.
void ACMaskSize(const ACIMAGEINFO* info, int* MaskWidth, int* MaskHeight) {
  const int scale = info ? ACWorkingScale(info->Resolution) : 1;
  if (MaskWidth) *MaskWidth = info ? info->Width / scale : 0;
  if (MaskHeight) *MaskHeight = info ? info->Height / scale : 0;
}

}  // extern "C"
