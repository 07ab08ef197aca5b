// Saving the transferred pages: each page becomes a file in the host's
// folder under the run's numbered names, in the host's image type with the
// scan resolution stamped, optionally descreened, and is listed in the
// saved-file table handed back to the host.
#pragma once

#include "libs/feedcore/FKImage.h"
#include "libs/feedcore/FKPageWriter.h"
#include "libs/feedcore/autocrop/Cropping.h"
#include "platform/twain/Twain.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace feedcore {

// The scan run's saving state (set by FKGetImageList).
extern std::vector<FKPage> scanArray;  // pages waiting to be saved
extern std::string path;               // destination folder
extern std::string frtName;            // first file name, without extension
extern std::string saveType;           // image type identifier
extern int32_t typeIndex;              // the host's file-format index
extern int32_t composition;            // JPEG quality in tenths, TIFF compression kind; -1 none
extern TW_IMAGEINFO oneImageInfo;      // the page being saved
// A page written to its file as it was transferred, waiting to be named in
// the saved-file table (set when its transfer ended).
extern std::unique_ptr<FKTiffPageStream> streamedPage;
// The status that ended saving in this acquisition (a file system error, or
// -108 when a page could not be held); 0 while pages are kept.
extern int16_t gSaveStatus;

// The extension and writer format for a save type; a type no writer here
// produces is written as TIFF under ".tiff".
struct FKSaveFormat {
  const char* extension;
  const char* writer;
};
FKSaveFormat FKSaveFormatFor(const std::string& type);

// The name that follows `previous` in the run: the number after frtName's
// prefix (frtName without its last three characters; characters that are not
// digits count as 0) plus one, at least three digits.
std::string FKNextFileName(const std::string& previous, const std::string& first);

// The page about to be transferred, written to its file as its strips come:
// only when the run's callbacks are the library's own (gOwnCallbacks), nothing is
// done to the page before it is saved (no turn of back pages, descreening or
// cropping) and the file type takes rows as they are (uncompressed TIFF);
// null when the page is to be held whole and saved once complete. The file
// is the one the page would be saved as.
std::unique_ptr<FKTiffPageStream> FKStreamFor(const FKPage& shape, const TW_IMAGEINFO& info);
// Whether the acquisition in progress runs on the library's own transfer
// callbacks (set for its length by the calls that start one).
extern bool gOwnCallbacks;

// What ends a transfer: a saving failure, or before a new page a full
// saved-file table (the acquisition then ends as a cancel, the rest of the
// pages left in the source).
int16_t FKXferStopStatus(bool beforeImage);

// A card frame's skew in degrees brought near 0 (45..135 less 90, 135..180
// plus 180), and the turn that uprights it, in radians (the degrees over
// 57.296, as the cropping code has always divided).
float FKNormalisedSkew(float degrees);
double FKSkewTurn(float degrees);

// The size a found card is cut to: the means of its opposite sides, measured
// between its refined corners and rounded; Width the shorter, Height the
// longer, as in the engine's frames (whose own Width and Height are those of
// the coarse frame, before the corners were refined).
struct FKCardSize {
  int32_t Width = 0, Height = 0;
};
FKCardSize FKCardSizeOf(const AC_FRAME& frame);

class Feedcore {
 public:
  void setImageInfo(const TW_IMAGEINFO& info) { m_ImageInfo = info; }
  int RunAlways(int unused);
  int16_t SaveImage(const TW_IMAGEINFO& info);
  bool saveImage(const FKPage* image, const std::string& folder, const TW_IMAGEINFO& info);
  // Without a context: the median-filtered page, brought back to black and
  // white or grey when the scan mode asks for one.
  std::optional<FKPage> DescreenBuffer(const FKPage& image);
  FKPage convertImageColorToGrayOrBWTIFF(const FKPage& image, int grayOrBW);
  // Cropping: the engine's parameters for a mode (bit value 1 cards, else
  // bit value 2 pictures), and the cutting, turning and saving of every card
  // frame of a result, in the page's own depth. Only cards written are
  // counted.
  bool InitAutoCrop(int mode);
  bool AutoCropBuffer(int mode);
  bool FindCardsInsideImage(const TW_IMAGEINFO& info);
  bool RunAutoCroped(const AC_RESULT* result, const TW_IMAGEINFO& info, const FKPage& page);

 private:
  TW_IMAGEINFO m_ImageInfo{};
};

}  // namespace feedcore
