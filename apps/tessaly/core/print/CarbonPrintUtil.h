// The printing engine: lays the page list's pictures into the layout's cells
// row by row, page after page, with title, crop marks, captions, frames and
// the frame shape, and prints the pages through the printing system. Lengths
// of the layout are millimetres; drawing is in points.
#pragma once

#include "apps/tessaly/core/CPrintObjectArray.h"
#include "apps/tessaly/core/PaperStyle.h"
#include "apps/tessaly/core/PictureCheck.h"
#include "apps/tessaly/core/print/PrintingManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr double kPointsPerMM = 2.83464;

// The page title: text, font number, text face and colour, copied whole.
struct TitleTextFont {
  Str255 text;
  std::int16_t font;
  std::int16_t face;
  std::uint16_t red, green, blue;
};

inline constexpr ResIDT kAlertCannotPrint = 132;
inline constexpr ResIDT kDialogBlockTooLarge = 130;

bool CheckGrapToShowTitle(const PaperStyleObject* layout);
// What is wrong with a borderless profile's area (BH, BW), paper (CH, CW) and
// paper rectangle: "" when nothing, else e.g. "BH is 0".
std::string BorderlessDamage(const PMRect& area, const PMRect& paper, const PMRect& rect);
bool CheckGrapToShowString(const PaperStyleObject* layout);
bool CheckGrapToPrintTombo(const PaperStyleObject* layout);

// Sets the paper size and orientation from the layout, runs the page setup
// dialog and keeps an accepted page setup (FlattenAndSavePageFormat).
// kPMCancel when left.
OSStatus DoPageSetupDialog(PMPageFormat* format, const PaperStyleObject* layout);

// The layout's paper (size, and landscape when wider than high) on a page
// format; the printing system validates it.
void SetLayoutPaper(PMPageFormat& format, const PaperStyleObject& layout);
// Whether a page format's paper is the layout's, in either orientation.
bool PaperFitsLayout(const PMPageFormat& format, const PaperStyleObject& layout);
// The page setup the user accepted for a layout (by its name and paper),
// for this run of the program; null when none.
void RememberPageSetup(const PaperStyleObject& layout, const PMPageFormat& format);
const PMPageFormat* RecalledPageSetup(const PaperStyleObject& layout);
void ForgetPageSetups();
OSStatus FlattenAndSavePageFormat(const PMPageFormat& format);

class CarbonPrintUtil {
 public:
  CarbonPrintUtil();
  ~CarbonPrintUtil();

  void SetPrintStyle(LArray* pageList, const PaperStyleObject* layout, bool cropMarks);
  void SetPageSetup(const PMPageFormat& format);
  void SetTitleText(const TitleTextFont* title);
  // 0 when printing could not begin, 1 when the job ran or was cancelled,
  // 0 too when it failed (with an alert).
  bool DoPrint();

  // The steps, public for the tests of the geometry.
  void DrawPage(PrintPort& port, std::uint32_t pageNumber);
  void DrawCellImage(PrintPort& port, PrintObject* entry, const tagRECT& cell);
  void AdjustSizeInCell(PrintObject* entry);
  void CalcBynAlignment(PrintObject* entry);
  void RebuildPaperStyle(const PMRect& area, const PMRect& paper);
  // The first `maxCells` cells of a page, row by row, in points from the
  // imageable area of a printer whose physical paper lies at `paper`.
  static std::vector<tagRECT> CellRects(const PaperStyleObject& layout, const PMRect& paper,
                                        std::size_t maxCells = SIZE_MAX);
  long DetermineNumberOfPagesInDoc() const { return pages_; }
  const PaperStyleObject& GetLayout() const { return layout_; }
  const tagRECT& GetDestination() const { return destination_; }
  long GetDrawnWidth() const { return drawnWidth_; }
  long GetDrawnHeight() const { return drawnHeight_; }
  short GetSourceOffsetLeft() const { return sourceLeft_; }
  short GetSourceOffsetTop() const { return sourceTop_; }
  void SetPhysicalPaper(const PMRect& paper) { paper_ = paper; }
  // The size in pixels and resolutions of the picture AdjustSizeInCell
  // places, taken from an image record (which is released), for the tests
  // without a file.
  void SetCurrentImage(QX_ZEL_TAG* image);
  // Image pixels a point when printing (device resolution, at most 300 ppi).
  void SetDeviceScale(double scale) { deviceScale_ = scale; }
  void SetCell(const tagRECT& cell) { cell_ = cell; }

 private:
  OSStatus DoPrintDialog(PMPageFormat& format, PMPrintSettings& settings);
  OSStatus DoPrintLoop(PMPageFormat& format, PMPrintSettings& settings);
  // One cell of a page made ready to draw.
  struct CellJob;
  // Where the cell's picture goes and the size it prints at, from the
  // picture file's stated size, without decoding it.
  CellJob PlanCell(const PrintObject& entry, const tagRECT& cell);
  // Decodes the picture at the size it prints, turned as the entry says; on
  // any thread, several cells at once.
  static void PreparePicture(CellJob& job);
  void DrawPlannedCell(PrintPort& port, CellJob& job);
  void CreateObjectArray();
  void CreateFrameMask();
  // The pictures of the job that are gone or no longer open.
  std::vector<PictureProblem> MissingPictures() const;
  void ComputeCells();

  LArray* pageList_ = nullptr;
  PaperStyleObject layout_{};
  std::unique_ptr<CPrintObjectArray> list_;
  PMRect paper_;
  long drawnWidth_ = 0, drawnHeight_ = 0;
  long cellWidth_ = 0, cellHeight_ = 0;
  short sourceTop_ = 0, sourceLeft_ = 0;
  tagRECT destination_{}, cell_{};
  const PMPageFormat* storedFormat_ = nullptr;
  PMPageFormat stored_{};
  bool noStoredPageSetup_ = true;
  // The picture being placed: its size and resolutions as it prints
  // (turned by the entry's rotation).
  PictureFacts shown_{};
  bool titleFlag_ = false;
  TitleTextFont title_{};
  bool captionFlag_ = false;
  bool cropMarks_ = false;
  long entries_ = 0, cellsPerPage_ = 0, pages_ = 0;
  QX_ZEL_TAG* frameMask_ = nullptr;
  std::int16_t captionFont_ = 0;
  double deviceScale_ = 1;
};
