/*
 * Prints a list of pictures as a grid of cells on pages, through the one registered
 * PrintingManager. SetPrintStyle comes first: it copies the layout and list and derives the cell
 * size, page count and frame mask. DoPrint then settles the paper, shows the dialogs and runs
 * DoPrintLoop, which draws page by page. Each page is planned cell by cell, decoded in parallel
 * and drawn in cell order. Planning and drawing share scratch members (cell_, shown_,
 * destination_, the drawn sizes), so those two steps stay on one thread. Layout lengths are in
 * millimetres, drawing coordinates in points.
 */
#include "apps/tessaly/core/print/CarbonPrintUtil.h"

#include "apps/tessaly/core/CellImage.h"
#include "apps/tessaly/core/CommonUtil.h"
#include "apps/tessaly/core/PictureCheck.h"
#include "apps/tessaly/core/QXINIFileIO.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "apps/tessaly/core/TessalyUtil.h"
#include "libs/zelcore/QxQuickDraw.h"
#include "libs/zelcore/QxZel.h"
#include "platform/events/Log.h"
#include "platform/imageio/Orientation.h"
#include "platform/powerplant/LApplication.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/UModalDialogs.h"
#include "platform/powerplant/UTextUtil.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/ui/FailureAlert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace {

// Borrowed: nothing here deletes it. While it is null, DoPrint shows the cannot-print alert and
// DoPageSetupDialog returns paramErr.
PrintingManager* gManager = nullptr;

constexpr double kPrintPointsPerMM = kPointsPerMM;
constexpr std::int16_t kTextSize = 12;
constexpr std::int32_t kCropMark = 12;
constexpr std::int32_t kTitleRoom = 20;
constexpr std::int32_t kMarkRoom = 13;
constexpr double kMarkGap = 14;
// In millimetres, unlike the title and crop mark limits above, which are in points.
constexpr double kCaptionRoom = 5;
// Page units a cell block may pass the page by without a warning.
constexpr long kBlockSlack = 4;
// Pictures are resampled for the device, up to this many pixels an inch.
constexpr double kMaxPrintPPI = 300;
constexpr double kPrintPointsPerInch = 72;
// Paper sizes this close (points) are the same paper (Letter in inches and
// in millimetres).
constexpr double kSamePaperPoints = 3;
// What a failed job could not do, in the failure alert's sentence.
constexpr char kPrintingAction[] = "print";
constexpr char kBorderlessAction[] = "use the borderless settings in %@";
// The longest side (mm) a borderless profile may give any paper.
constexpr double kMostPaperMM = 2000;

// A function static, so that gflatPageFormat can go on pointing at it after the caller's format is
// gone.
PMPageFormat& savedPageFormat() {
  static PMPageFormat format;
  return format;
}

// Cuts towards zero and does not round: 2.9 gives 2 and -2.9 gives -2. The limits and positions
// below depend on this.
long toLong(double v) { return static_cast<long>(v); }

}  // namespace

PrintingManager* GetPrintingManager() { return gManager; }
void SetPrintingManager(PrintingManager* manager) { gManager = manager; }

// True from a top margin of 29 points up: 29 - 9 is just the 20 that the title needs.
bool CheckGrapToShowTitle(const PaperStyleObject* l) { return toLong(l->topMargin * kPrintPointsPerMM - 9) >= kTitleRoom; }

// Captions go below their cells, so both the space under the last row and the gap between rows
// must hold one. Paper 297 high, top margin 10, four rows of 65 and gaps of 5 leave 297 - 10 - 260
// - 15 = 12 mm below, and the gap of 5 just passes.
bool CheckGrapToShowString(const PaperStyleObject* l) {
  const double below = l->paperHeight - l->topMargin - l->rows * l->cellHeight - (l->rows - 1) * l->verticalGap;
  return toLong(below) >= kCaptionRoom && (l->rows == 1 || l->verticalGap >= kCaptionRoom);
}

// All or nothing for the layout: one margin or gap that is too narrow drops the crop marks of
// every cell, so that marks do not run into a neighbour. A single-cell layout gets none.
bool CheckGrapToPrintTombo(const PaperStyleObject* l) {
  if (l->rows == 1 && l->columns == 1) return false;
  if (l->rows > 1 && l->verticalGap * kPrintPointsPerMM < kMarkGap) return false;
  if (l->columns > 1 && l->horizontalGap * kPrintPointsPerMM < kMarkGap) return false;
  if (toLong(l->leftMargin * kPrintPointsPerMM - 9) <= kMarkRoom) return false;
  if (toLong(l->topMargin * kPrintPointsPerMM - 9) <= kMarkRoom) return false;
  // Cut to whole millimetres before the change to points, so a right margin of 4.9 mm counts as 4.
  const double right = toLong(l->paperWidth - (l->columns - 1) * l->horizontalGap - l->columns * l->cellWidth -
                              l->leftMargin);
  if (toLong(kPrintPointsPerMM * right) - 9 <= kMarkRoom) return false;
  // As the layouts were always checked: the top margin twice and no "- 9".
  const double bottom = toLong(l->paperHeight - 2 * l->topMargin - l->rows * l->cellHeight -
                               (l->rows - 1) * l->verticalGap);
  return toLong(kPrintPointsPerMM * bottom) > kMarkRoom;
}

// Keeps its own copy, so the caller's format may be a temporary. Each call overwrites the one
// saved before.
OSStatus FlattenAndSavePageFormat(const PMPageFormat& format) {
  savedPageFormat() = format;
  gflatPageFormat = &savedPageFormat();
  return noErr;
}

// The paper is stored upright, with its orientation apart: a 297 x 210 layout gives the width of
// 210 mm, the height of 297 mm and landscape true. The other fields of the format stay as they
// were.
void SetLayoutPaper(PMPageFormat& format, const PaperStyleObject& layout) {
  const double w = layout.paperWidth * kPrintPointsPerMM, h = layout.paperHeight * kPrintPointsPerMM;
  format.paperWidth = std::min(w, h);
  format.paperHeight = std::max(w, h);
  format.landscape = layout.paperWidth > layout.paperHeight;
}

// Orientation is not compared, only the two sides, shorter with shorter; the format must therefore
// hold its paper upright, as SetLayoutPaper writes it.
bool PaperFitsLayout(const PMPageFormat& format, const PaperStyleObject& layout) {
  PMPageFormat wanted;
  SetLayoutPaper(wanted, layout);
  return std::abs(wanted.paperWidth - format.paperWidth) <= kSamePaperPoints &&
         std::abs(wanted.paperHeight - format.paperHeight) <= kSamePaperPoints;
}

namespace {

// The size is in tenths of a millimetre: a layout on 210 x 297 paper gives its name followed by
// "|2100x2970". Layouts with the same name and size share one remembered setup.
std::string layoutKey(const PaperStyleObject& layout) {
  return PP_FromStr255(layout.name) + "|" + std::to_string(toLong(layout.paperWidth * 10)) + "x" +
         std::to_string(toLong(layout.paperHeight * 10));
}

std::map<std::string, PMPageFormat>& rememberedSetups() {
  static std::map<std::string, PMPageFormat> setups;
  return setups;
}

}  // namespace

void RememberPageSetup(const PaperStyleObject& layout, const PMPageFormat& format) {
  rememberedSetups()[layoutKey(layout)] = format;
}

// The pointer leads into the map: it survives later additions, but remembering the same layout
// again changes what it points to, and ForgetPageSetups makes it dangle.
const PMPageFormat* RecalledPageSetup(const PaperStyleObject& layout) {
  const auto found = rememberedSetups().find(layoutKey(layout));
  return found == rememberedSetups().end() ? nullptr : &found->second;
}

void ForgetPageSetups() { rememberedSetups().clear(); }

// With a layout, the format's paper is first reset to the layout's; with null, the format keeps
// the paper it came with. A cancelled or failed dialog leaves the saved format untouched.
OSStatus DoPageSetupDialog(PMPageFormat* format, const PaperStyleObject* layout) {
  if (!format || !gManager) return paramErr;
  if (layout) {
    SetLayoutPaper(*format, *layout);
    gManager->ValidatePageFormat(*format);
  }
  const OSStatus status = gManager->PageSetupDialog(*format);
  if (status == noErr) FlattenAndSavePageFormat(*format);
  return status;
}

CarbonPrintUtil::CarbonPrintUtil()
    : list_(std::make_unique<CPrintObjectArray>()), captionFont_(TessalyUtil::ChooseFont()) {}

CarbonPrintUtil::~CarbonPrintUtil() {
  if (frameMask_) qxZelRelease(frameMask_);
}

// Takes over the caller's reference: the image is released once its size and resolutions are
// copied, so the caller must not use it afterwards. Null just clears the facts.
void CarbonPrintUtil::SetCurrentImage(QX_ZEL_TAG* image) {
  shown_ = {};
  if (!image) return;
  shown_ = {image->width, image->height, image->xResolution, image->yResolution};
  qxZelRelease(image);
}

// Must run after every change of layout_, since these values are derived from it. The cell sides
// are cut to whole points.
void CarbonPrintUtil::ComputeCells() {
  cellsPerPage_ = static_cast<long>(layout_.rows) * layout_.columns;
  cellWidth_ = toLong(layout_.cellWidth * kPrintPointsPerMM);
  cellHeight_ = toLong(layout_.cellHeight * kPrintPointsPerMM);
  captionFlag_ = CheckGrapToShowString(&layout_);
}

// The order matters: the page count needs cellsPerPage_ and the mask needs the cell's size, both
// set by ComputeCells. A null layout keeps the one already set.
void CarbonPrintUtil::SetPrintStyle(LArray* pageList, const PaperStyleObject* layout, bool cropMarks) {
  pageList_ = pageList;
  if (layout) layout_ = *layout;
  cropMarks_ = cropMarks;
  ComputeCells();
  CreateObjectArray();
  CreateFrameMask();
}

// Makes DoPrint skip the page setup dialog and print with this copy.
void CarbonPrintUtil::SetPageSetup(const PMPageFormat& format) {
  stored_ = format;
  storedFormat_ = &stored_;
  noStoredPageSetup_ = false;
}

void CarbonPrintUtil::SetTitleText(const TitleTextFont* title) {
  if (!title) return;
  title_ = *title;
  titleFlag_ = true;
}

// The job prints from copies of the entries as they are now; a later change to the page list has
// no effect until this runs again.
void CarbonPrintUtil::CreateObjectArray() {
  list_ = std::make_unique<CPrintObjectArray>();
  list_->SetReleaseImage(false);
  if (pageList_) {
    for (LArray::ArrayIndexT i = 1; i <= pageList_->GetCount(); ++i) {
      PrintObject* item = nullptr;
      pageList_->FetchItemAt(i, &item);
      if (!item) continue;
      PrintObject copy = *item;
      // The preview stays with the original entry. Cells are decoded from the picture's file when
      // their page is drawn.
      copy.previewImage = nullptr;
      list_->AddPrintObject(&copy);
    }
  }
  entries_ = list_->GetCount();
  // Rounded up: 10 entries with 4 cells a page make (10 + 3) / 4 = 3 pages. A layout without cells
  // has no pages, which also avoids dividing by zero.
  pages_ = cellsPerPage_ > 0 ? (entries_ + cellsPerPage_ - 1) / cellsPerPage_ : 0;
}

// Depends on the cell size and on deviceScale_, so it has to be made again when either changes. A
// null mask afterwards means that cells are drawn as plain rectangles.
void CarbonPrintUtil::CreateFrameMask() {
  if (frameMask_) qxZelRelease(frameMask_);
  frameMask_ = nullptr;
  if (layout_.frameShape == kFrameNone || cellWidth_ <= 0 || cellHeight_ <= 0) return;
  // At the resolution the cell's picture is printed with, so that a framed
  // cell is as sharp as a rectangular one.
  const auto w = std::max<std::int32_t>(1, static_cast<std::int32_t>(cellWidth_ * deviceScale_));
  const auto h = std::max<std::int32_t>(1, static_cast<std::int32_t>(cellHeight_ * deviceScale_));
  const qd::Rect cell{0, 0, h, w};
  RgnHandle region = NewRgn();
  if (!region) return;
  *qd::regionOf(region) = FrameShapeRegion(cell, layout_.frameShape, &cell);
  // If the conversion fails, the mask stays null and the job prints unframed shapes; the region is
  // disposed of either way.
  QX_ZEL_TAG* mask = nullptr;
  if (qxConvertRgnToMask(region, w, h, &mask) == 0) frameMask_ = mask;
  DisposeRgn(region);
}

// Both rectangles describe upright paper in millimetres, so a landscape layout swaps their sides.
// A 148 x 100 layout with paper 100 x 148 and area 94 x 142 gets margins of 3 and its cells scaled
// by 142/148 across and 94/100 down. An area larger than the paper gives negative margins, and the
// cells run past the edge. The old margins are replaced, not scaled.
void CarbonPrintUtil::RebuildPaperStyle(const PMRect& area, const PMRect& paper) {
  const double BH = area.bottom - area.top, BW = area.right - area.left;
  const double CH = paper.bottom - paper.top, CW = paper.right - paper.left;
  const PaperStyleObject old = layout_;
  const bool landscape = old.paperWidth > old.paperHeight;
  PaperStyleObject l = old;
  l.paperWidth = static_cast<float>(landscape ? CH : CW);
  l.paperHeight = static_cast<float>(landscape ? CW : CH);
  l.topMargin = static_cast<float>(landscape ? (CW - BW) / 2 : (CH - BH) / 2);
  l.leftMargin = static_cast<float>(landscape ? (CH - BH) / 2 : (CW - BW) / 2);
  const double across = landscape ? BH : BW, down = landscape ? BW : BH;
  l.cellWidth = static_cast<float>(old.cellWidth * across / old.paperWidth);
  l.cellHeight = static_cast<float>(old.cellHeight * down / old.paperHeight);
  l.horizontalGap = static_cast<float>(old.horizontalGap * across / old.paperWidth);
  l.verticalGap = static_cast<float>(old.verticalGap * down / old.paperHeight);
  layout_ = l;
  ComputeCells();
  CreateFrameMask();
}

// A file used by several entries is checked and reported once. Entries with a print count of 0 are
// passed over before their path is noted, so they cannot hide a printing entry with the same file.
std::vector<PictureProblem> CarbonPrintUtil::MissingPictures() const {
  std::vector<PictureProblem> missing;
  std::set<std::string> seen;
  for (long i = 0; i < list_->GetCount(); ++i) {
    const PrintObject* entry = list_->ItemAt(i + 1);
    if (!entry || entry->printCount == 0 || !seen.insert(entry->fileSpec.path).second) continue;
    if (auto problem = CheckPictureStillThere(entry->fileSpec.path)) missing.push_back(std::move(*problem));
  }
  return missing;
}

// Returns an empty string for a usable section, else the first fault found. The caller reads a
// missing key as 0, so a section without CW gives "CW is 0".
std::string BorderlessDamage(const PMRect& area, const PMRect& paper, const PMRect& rect) {
  const struct {
    const char* key;
    double value;
  } lengths[] = {{"BH", area.bottom}, {"BW", area.right}, {"CH", paper.bottom}, {"CW", paper.right}};
  for (const auto& l : lengths)
    if (!(l.value > 0 && l.value <= kMostPaperMM)) return std::string(l.key) + " is " + std::to_string(toLong(l.value));
  if (rect.right <= rect.left || rect.bottom <= rect.top) return "CRect is empty";
  return {};
}

// Returns false when the job could not be printed and true when it was printed or the user
// cancelled; a caller cannot tell these last two apart.
bool CarbonPrintUtil::DoPrint() {
  // A picture gone since it was laid out is named, not printed as an empty
  // cell; the job stays in the window to print again without it.
  if (const auto missing = MissingPictures(); !missing.empty()) {
    AlertPictureProblems(PictureStage::printing, missing);
    return false;
  }
  PrintingManager* pm = gManager;
  if (!pm || pm->BeginPrinting() != noErr) {
    UModalAlerts::StopAlert(kAlertCannotPrint);
    return false;
  }
  // The page setup starts on what the user chose for this layout before,
  // else on the layout's own paper.
  const PaperStyleObject asLaidOut = layout_;
  // The layout as it was before any borderless change is the key for recalling and remembering,
  // because RebuildPaperStyle alters the paper size that is part of the key.
  const PMPageFormat* recalled = RecalledPageSetup(asLaidOut);
  PMPageFormat format = pm->DefaultPageFormat();
  if (recalled) {
    // Only orientation and paper size come from the remembered setup; the rest stays at the
    // current printer's defaults.
    format.landscape = recalled->landscape;
    format.paperWidth = recalled->paperWidth, format.paperHeight = recalled->paperHeight;
  } else {
    SetLayoutPaper(format, layout_);
  }
  OSStatus status = pm->ValidatePageFormat(format);

  // Borderless: both margins exactly 0 and a profile section for the size.
  Str255 name;
  FSSpec profile;
  if (status == noErr && layout_.topMargin == 0 && layout_.leftMargin == 0 &&
      CommonUtil::GetBordlessPrintingProfrenceFile(name, &profile)) {
    const bool landscape = layout_.paperWidth > layout_.paperHeight;
    // Sections are named shorter side first, in whole millimetres: a 152.4 x 101.6 layout looks
    // for "101x152".
    const long shortSide = toLong(landscape ? layout_.paperHeight : layout_.paperWidth);
    const long longSide = toLong(landscape ? layout_.paperWidth : layout_.paperHeight);
    const std::string section = std::to_string(shortSide) + "x" + std::to_string(longSide);
    // BH stands for the whole section: if it is absent, the default of -1 comes back and the
    // layout prints as it is, without a message.
    if (QX_GetIniProfileInt(section.c_str(), "BH", -1, profile) != -1) {
      auto key = [&](const char* k) { return static_cast<double>(QX_GetIniProfileInt(section.c_str(), k, 0, profile)); };
      const PMRect area{0, 0, key("BH"), key("BW")}, paper{0, 0, key("CH"), key("CW")};
      const PMRect rect{key("CRect.top"), key("CRect.left"), key("CRect.bottom"), key("CRect.right")};
      // A damaged section would scale the cells to nothing and print a blank
      // page: the user is told, and the layout prints as it is.
      if (const std::string damage = BorderlessDamage(area, paper, rect); !damage.empty()) {
        suite::ui::alertFailureMessage(kBorderlessAction, profile.path,
                                       "The section [" + section + "] is damaged: " + damage + ".");
      } else {
        RebuildPaperStyle(area, paper);
        format.hasUnadjustedPaper = true;
        format.unadjustedPaper = rect;
        status = pm->ValidatePageFormat(format);
        const PMRect& least = format.printerMargins;
        // The largest of the four margins is used on all sides, which keeps the layout centred. It
        // is turned into millimetres, the unit of the layout.
        const double margin = std::max({least.top, least.left, least.bottom, least.right}) / kPrintPointsPerMM;
        if (status == noErr && margin > 0) {
          // The printer prints no nearer the paper's edge than its margins:
          // the layout fills its printable area, centred, rather than running
          // off the paper where the printer would cut it.
          layout_ = asLaidOut;
          // Starts again from the layout as laid out, so that the two scalings do not multiply.
          // Paper of 100 x 148 with a margin of 3 leaves an area of 94 x 142.
          RebuildPaperStyle({0, 0, paper.bottom - 2 * margin, paper.right - 2 * margin}, paper);
          format.hasUnadjustedPaper = false;
          status = pm->ValidatePageFormat(format);
        }
      }
    }
  }

  if (status == noErr) {
    if (noStoredPageSetup_) {
      // A recalled setup is shown as it is; passing the layout would put the layout's own paper
      // back over the user's earlier choice.
      status = DoPageSetupDialog(&format, recalled ? nullptr : &layout_);
      if (status == noErr) RememberPageSetup(asLaidOut, format);
    } else {
      // Replaces the whole format worked out above, not just its paper.
      format = *storedFormat_;
    }
  }
  if (status == noErr) {
    // The block is the cells and the gaps between them, without margins, cut to whole millimetres.
    // Two columns of 90 with a gap of 5 are 185 mm, at 72 units an inch 524 units, which passes on
    // a page at least 520 wide.
    const long blockW = toLong(layout_.columns * layout_.cellWidth + (layout_.columns - 1) * layout_.horizontalGap);
    const long blockH = toLong(layout_.rows * layout_.cellHeight + (layout_.rows - 1) * layout_.verticalGap);
    const long unitsW = toLong(format.hResolution * blockW / 25.4);
    const long unitsH = toLong(format.vResolution * blockH / 25.4);
    // A borderless page is the paper rectangle the printer was given.
    const PMRect& page = format.hasUnadjustedPaper ? format.unadjustedPaper : format.pageRect;
    const long pageW = toLong(toLong(page.right) - page.left);
    const long pageH = toLong(toLong(page.bottom) - page.top);
    if (unitsW - pageW > kBlockSlack || unitsH - pageH > kBlockSlack) {
      StDialogHandler dialog(kDialogBlockTooLarge, LApplication::GetApplication());
      // Messages other than OK and Cancel bring the dialog back. OK prints in spite of the size;
      // Cancel ends the job as a cancelled one.
      for (;;) {
        const MessageT m = dialog.DoDialog();
        if (m == msg_OK) break;
        if (m == msg_Cancel) {
          status = kPMCancel;
          break;
        }
      }
    }
  }
  PMPrintSettings settings;
  if (status == noErr) status = DoPrintDialog(format, settings);
  // Checked a second time, as files can disappear while the dialogs are open. In that case no
  // document is begun, but EndPrinting still closes the session.
  std::vector<PictureProblem> missing;
  if (status == noErr) missing = MissingPictures();
  if (status == noErr && missing.empty()) status = DoPrintLoop(format, settings);
  pm->EndPrinting();
  if (!missing.empty()) {
    if (frameMask_) qxZelRelease(frameMask_);
    frameMask_ = nullptr;
    AlertPictureProblems(PictureStage::printing, missing);
    return false;
  }
  // The mask is needed just while printing; DoPrintLoop builds a new one for the next job.
  if (frameMask_) qxZelRelease(frameMask_);
  frameMask_ = nullptr;
  if (status != noErr && status != kPMCancel) {
    // A job that failed says so; a cancelled one stays silent.
    suite::events::logLine("Tessaly: printing failed (" + std::to_string(status) + "): " + pm->LastError());
    suite::ui::alertFailureMessage(kPrintingAction, "", pm->LastError());
    return false;
  }
  return true;
}

OSStatus CarbonPrintUtil::DoPrintDialog(PMPageFormat& format, PMPrintSettings& settings) {
  return gManager->PrintDialog(format, settings);
}

// The chosen range is clipped to the pages there are: 2 to 9 of a 3-page job prints 2 and 3. Once
// BeginDocument has succeeded, EndDocument is called even after a failed page, and the page's
// error is the one returned.
OSStatus CarbonPrintUtil::DoPrintLoop(PMPageFormat& format, PMPrintSettings& settings) {
  const long pages = DetermineNumberOfPagesInDoc();
  const long first = std::max<long>(1, settings.firstPage);
  const long last = std::min<long>(settings.lastPage, pages);
  OSStatus status = gManager->BeginDocument(format, settings);
  if (status != noErr) return status;
  // Cell positions are offset by this rectangle's corner, so it must be set before the first page
  // is drawn.
  paper_ = format.paperRect;
  // Pictures are resampled for the device rather than to one pixel a point.
  deviceScale_ = std::clamp(format.deviceResolution, kPrintPointsPerInch, kMaxPrintPPI) / kPrintPointsPerInch;
  // The mask from SetPrintStyle may have been made at another scale. At 600 pixels an inch the
  // scale is held to 300 / 72, and a cell 200 points wide gets a mask of 833 pixels.
  CreateFrameMask();
  for (long page = first; page <= last && status == noErr; ++page) {
    PrintPort* port = nullptr;
    status = gManager->BeginPage(&port);
    if (status != noErr || !port) break;
    DrawPage(*port, static_cast<std::uint32_t>(page));
    status = gManager->EndPage();
  }
  const OSStatus end = gManager->EndDocument();
  return status != noErr ? status : end;
}

// Carries one cell from planning to drawing. It holds all that the decoding needs, so the parallel
// step touches no member of CarbonPrintUtil. Without a source there is nothing to decode, and
// without a picture the cell still gets its marks, caption and frame.
struct CarbonPrintUtil::CellJob {
  PrintObject entry{};
  tagRECT cell{}, destination{};
  // How far the cell's window lies inside the drawn picture, in points; not 0 only when the
  // picture is cropped to fill the cell.
  short sourceLeft = 0, sourceTop = 0;
  // The picture's size in pixels as it prints, and its resolutions.
  std::int32_t pixelWidth = 0, pixelHeight = 0;
  std::int32_t xResolution = 0, yResolution = 0;
  std::unique_ptr<suite::imageio::ImageSource> source;
  std::optional<suite::imageio::Bitmap> picture;
};

namespace {

// The orientation that turns an upright picture by an entry's rotation (1: a
// quarter turn left, 2: half a turn, 3: a quarter turn right).
constexpr int kOrientationOfRotation[] = {1, 8, 3, 6};
// The last index of the table above; PlanCell checks rotations against it before the table is
// read.
constexpr std::int16_t kMostRotation = 3;

bool turnsSides(std::int16_t rotation) { return rotation % 2 == 1; }

}  // namespace

// Pages count from 1, and a number past the last page draws nothing.
void CarbonPrintUtil::DrawPage(PrintPort& port, std::uint32_t pageNumber) {
  if (pageNumber > static_cast<std::uint32_t>(pages_)) return;
  if (titleFlag_ && CheckGrapToShowTitle(&layout_)) {
    const std::string text = PP_FromStr255(title_.text);
    const long width = toLong(port.TextWidth(text, title_.font, kTextSize, title_.face));
    // Centred in the paper's width less 18 points: 612 points and a text 100 wide give 594 / 2 -
    // 50 = 247.
    const long x = toLong((layout_.paperWidth * kPrintPointsPerMM - 18) / 2 - width / 2);
    const long y = toLong(6 + (layout_.topMargin * kPrintPointsPerMM - 9) / 2);
    port.Text(x, y, text, title_.font, kTextSize, title_.face, title_.red, title_.green, title_.blue);
  }
  // Skips the entries of earlier pages: page 3 with 4 cells a page starts after 8. Of 10 entries,
  // 2 are then left, and just 2 cells are worked out.
  list_->ResetTo(static_cast<long>(pageNumber - 1) * cellsPerPage_);
  // Only as many cells as the page has entries (a hand-edited layout may
  // claim millions).
  const long left = list_->GetCount() - static_cast<long>(pageNumber - 1) * cellsPerPage_;
  const auto wanted = static_cast<std::size_t>(std::max<long>(0, std::min(left, cellsPerPage_)));
  std::vector<CellJob> jobs;
  for (const tagRECT& cell : CellRects(layout_, paper_, wanted)) {
    if (!list_->Next()) break;
    jobs.push_back(PlanCell(*list_->GetPrintObject(), cell));
  }
  // The page's pictures are independent: they are decoded all at once, then
  // drawn in the order of the cells.
  ForEachInParallel(jobs.size(), [&jobs](std::size_t i) { PreparePicture(jobs[i]); });
  // Back on one thread, since drawing uses the scratch members and the port.
  for (CellJob& job : jobs) DrawPlannedCell(port, job);
}

// Goes along each row, then down. Each position is cut to a whole point before the next step is
// added, so steps of 10.9 from 0 give 10 and 20, not 21. All cells have the same size.
std::vector<tagRECT> CarbonPrintUtil::CellRects(const PaperStyleObject& layout, const PMRect& paper,
                                                std::size_t maxCells) {
  std::vector<tagRECT> cells;
  if (layout.rows <= 0 || layout.columns <= 0) return cells;
  const long cellW = toLong(layout.cellWidth * kPrintPointsPerMM), cellH = toLong(layout.cellHeight * kPrintPointsPerMM);
  const long startLeft = toLong(layout.leftMargin * kPrintPointsPerMM + paper.left);
  long left = startLeft;
  long top = toLong(layout.topMargin * kPrintPointsPerMM + paper.top);
  for (int r = 0; r < layout.rows; ++r) {
    for (int c = 0; c < layout.columns; ++c) {
      if (cells.size() >= maxCells) return cells;
      cells.push_back({static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                       static_cast<std::int32_t>(left + cellW), static_cast<std::int32_t>(top + cellH)});
      left = toLong(kPrintPointsPerMM * (layout.cellWidth + layout.horizontalGap) + left);
    }
    left = startLeft;
    top = toLong(kPrintPointsPerMM * (layout.cellHeight + layout.verticalGap) + top);
  }
  return cells;
}

// Works through cell_, shown_ and the other scratch members and copies the results into the job,
// so it must not run in parallel. An entry with a print count of 0 gives an empty job but still
// takes up its cell.
CarbonPrintUtil::CellJob CarbonPrintUtil::PlanCell(const PrintObject& entry, const tagRECT& cell) {
  CellJob job;
  job.entry = entry;
  job.cell = cell;
  if (entry.printCount == 0) return job;
  // A picture that is gone prints without it: its frame, caption and crop
  // marks still do, and the job goes on.
  auto source = suite::imageio::ImageSource::open(entry.fileSpec.path);
  const auto properties = source ? source->properties(0) : std::nullopt;
  if (!properties) return job;
  if (entry.rotation < 0 || entry.rotation > kMostRotation)
    Throw_(err_AssertFailed, "rotation " + std::to_string(entry.rotation));
  PictureFacts facts = FactsOf(*properties);
  // The fit is worked out for the picture as it will print: 3000 x 2000 after a quarter turn is
  // fitted as 2000 x 3000.
  if (turnsSides(entry.rotation)) {
    std::swap(facts.width, facts.height);
    std::swap(facts.xResolution, facts.yResolution);
  }
  cell_ = cell;
  shown_ = facts;
  AdjustSizeInCell(&job.entry);
  const double k = deviceScale_;
  // At least one pixel, even where a very narrow picture comes out 0 points wide.
  const auto scaled = [k](long points) { return std::max<std::int32_t>(1, static_cast<std::int32_t>(points * k)); };
  job.destination = destination_;
  job.sourceLeft = sourceLeft_, job.sourceTop = sourceTop_;
  job.pixelWidth = scaled(drawnWidth_), job.pixelHeight = scaled(drawnHeight_);
  job.xResolution = facts.xResolution, job.yResolution = facts.yResolution;
  job.source = std::move(source);
  return job;
}

// Touches nothing but its own job, which is what lets DrawPage run it in parallel. A print of 400
// x 600 pixels with a quarter turn is decoded at 600 x 400 and then turned.
void CarbonPrintUtil::PreparePicture(CellJob& job) {
  if (!job.source) return;
  // Decoded upright at the size it prints (the reduced decode of a JPEG),
  // then turned: turning the small picture costs least.
  const bool across = turnsSides(job.entry.rotation);
  auto picture = job.source->sizedImage(0, across ? job.pixelHeight : job.pixelWidth,
                                        across ? job.pixelWidth : job.pixelHeight);
  // Lets go of the opened picture as soon as it is decoded. If decoding failed, job.picture stays
  // empty.
  job.source.reset();
  if (picture && job.entry.rotation != 0)
    picture = suite::imageio::turnUpright(std::move(*picture), kOrientationOfRotation[job.entry.rotation]);
  job.picture = std::move(picture);
}

// The same three steps as DrawPage, for a single cell; the caller's entry is copied and stays
// unchanged.
void CarbonPrintUtil::DrawCellImage(PrintPort& port, PrintObject* entry, const tagRECT& cellRect) {
  if (!entry) return;
  CellJob job = PlanCell(*entry, cellRect);
  PreparePicture(job);
  DrawPlannedCell(port, job);
}

// Paints marks, caption, picture and then the frame line, so that the line lies on top of the
// picture.
void CarbonPrintUtil::DrawPlannedCell(PrintPort& port, CellJob& job) {
  const PrintObject* entry = &job.entry;
  const tagRECT& cellRect = job.cell;
  if (entry->printCount == 0) return;
  // Planning the page's later cells has overwritten the scratch members, so this cell's values are
  // put back here and, for the picture, below.
  cell_ = cellRect;
  const double L = cellRect.left, T = cellRect.top, R = cellRect.right, B = cellRect.bottom;
  if (cropMarks_ && CheckGrapToPrintTombo(&layout_)) {
    // Two marks at each corner, outside the cell. The right and bottom edges are exclusive, hence
    // the - 1: a cell from 100 to 300 has upright marks at 100 and 299, and level ones from 98 to
    // 86 and from 301 to 313.
    port.Line(L, T - 2, L, T - 2 - kCropMark);
    port.Line(L - 2, T, L - 2 - kCropMark, T);
    port.Line(L, B + 1, L, B + 1 + kCropMark);
    port.Line(L - 2, B - 1, L - 2 - kCropMark, B - 1);
    port.Line(R - 1, T - 2, R - 1, T - 2 - kCropMark);
    port.Line(R + 1, T, R + 1 + kCropMark, T);
    port.Line(R - 1, B + 1, R - 1, B + 1 + kCropMark);
    port.Line(R + 1, B - 1, R + 1 + kCropMark, B - 1);
  }
  if (captionFlag_ && (entry->showNameFlag || entry->showDateFlag)) {
    std::string text;
    if (entry->showNameFlag) text += entry->fileName;
    if (entry->showNameFlag && entry->showDateFlag) text += " - ";
    if (entry->showDateFlag) text += entry->dateText;
    const long width = toLong(port.TextWidth(text, captionFont_, kTextSize, 0));
    // Centred under the cell; a caption wider than the cell sticks out on both sides.
    port.Text(static_cast<double>((cellRect.right + cellRect.left - width) / 2), B + kTextSize, text, captionFont_,
              kTextSize, 0, 0, 0, 0);
  }
  if (job.picture) {
    destination_ = job.destination;
    sourceLeft_ = job.sourceLeft, sourceTop_ = job.sourceTop;
    const double k = deviceScale_;
    // The effect chosen in the options window is applied to the resampled
    // picture.
    QX_ZEL_TAG* picture = RecordOfBitmap(*job.picture, job.xResolution, job.yResolution, entry->effect);
    job.picture.reset();
    const std::int32_t w = destination_.right - destination_.left, h = destination_.bottom - destination_.top;
    if (picture && !frameMask_) {
      // The destination is in points, the source in pixels of the resampled picture. At a scale of
      // 4, a crop of 10 points and a width of 200 take pixels 40 to 840.
      const tagRECT source{static_cast<std::int32_t>(sourceLeft_ * k), static_cast<std::int32_t>(sourceTop_ * k),
                           static_cast<std::int32_t>((sourceLeft_ + w) * k),
                           static_cast<std::int32_t>((sourceTop_ + h) * k)};
      port.Image(picture, destination_, source);
    } else if (picture) {
      // The whole cell, white outside the frame's shape and the picture.
      const auto left = static_cast<std::int32_t>((destination_.left - cell_.left - sourceLeft_) * k);
      const auto top = static_cast<std::int32_t>((destination_.top - cell_.top - sourceTop_) * k);
      if (QX_ZEL_TAG* framed = FramedCellImage(picture, left, top, frameMask_)) {
        port.Image(framed, cell_, {0, 0, framed->width, framed->height});
        qxZelRelease(framed);
      }
    }
    if (picture) qxZelRelease(picture);
  }
  if (entry->frameFlag) port.FrameRect(T, L, B, R);
}

// Sets the drawn size and crop in points from the facts in shown_, then places the result through
// CalcBynAlignment. PlanCell must have set cell_ and shown_ before.
void CarbonPrintUtil::AdjustSizeInCell(PrintObject* entry) {
  if (shown_.width <= 0 || shown_.height <= 0) return;
  const double w = shown_.width, h = shown_.height;
  const double xr = entry->xResolution > 0 ? entry->xResolution : kDefaultResolution;
  const double yr = entry->yResolution > 0 ? entry->yResolution : kDefaultResolution;
  const double ixr = shown_.xResolution > 0 ? shown_.xResolution : kDefaultResolution;
  const double iyr = shown_.yResolution > 0 ? shown_.yResolution : kDefaultResolution;
  // Width to height as printed, not in pixels: 200 x 100 pixels at 200 across and 100 down give 1,
  // a square.
  const double a = (w * yr) / (h * xr);
  const bool wider = a > static_cast<double>(layout_.cellWidth) / layout_.cellHeight;
  const double cw = static_cast<double>(cellWidth_), ch = static_cast<double>(cellHeight_);
  sourceLeft_ = sourceTop_ = 0;
  // The largest size that shows the whole picture: with a ratio of 1.5, a cell of 200 x 100 is
  // filled in height and the picture is 150 x 100.
  auto fit = [&] {
    if (wider) {
      drawnWidth_ = cellWidth_;
      drawnHeight_ = toLong(cw / a);
    } else {
      drawnHeight_ = cellHeight_;
      drawnWidth_ = toLong(ch * a);
    }
  };
  switch (entry->sizeMode) {
    case 1: {
      // The size by the picture's own resolution: 600 pixels at 300 an inch are 144 points. It is
      // used if both sides fit the cell; otherwise the picture is shrunk to fit.
      const long aw = toLong(w * kPrintPointsPerInch / ixr), ah = toLong(h * kPrintPointsPerInch / iyr);
      if (aw <= cellWidth_ && ah <= cellHeight_) {
        drawnWidth_ = aw;
        drawnHeight_ = ah;
      } else {
        fit();
      }
      break;
    }
    case 3:
      // Fills the cell and crops the longer side equally at both ends: a ratio of 2 in a cell of
      // 100 x 100 draws 200 x 100 with 50 points cut from each side.
      if (wider) {
        drawnHeight_ = cellHeight_;
        drawnWidth_ = toLong(ch * a);
        sourceLeft_ = static_cast<short>((drawnWidth_ - cellWidth_) / 2);
      } else {
        drawnWidth_ = cellWidth_;
        drawnHeight_ = toLong(cw / a);
        sourceTop_ = static_cast<short>((drawnHeight_ - cellHeight_) / 2);
      }
      break;
    case 4:
      fit();
      // A percentage of the fitted size: 50 turns 150 x 100 into 75 x 50. Above 100 the picture
      // can outgrow its cell, and the free space computed for the alignment becomes negative.
      drawnWidth_ = toLong(entry->percentage / 100.0 * drawnWidth_);
      drawnHeight_ = toLong(entry->percentage / 100.0 * drawnHeight_);
      break;
    default:
      fit();
      break;
  }
  CalcBynAlignment(entry);
}

void CarbonPrintUtil::CalcBynAlignment(PrintObject* entry) {
  // A filling picture covers the cell exactly, so its alignment is neither used nor checked.
  if (entry->sizeMode == 3) {
    destination_ = cell_;
    return;
  }
  if (entry->alignment < 1 || entry->alignment > 9) Throw_(err_AssertFailed, "alignment");
  const long x = cellWidth_ - drawnWidth_, y = cellHeight_ - drawnHeight_;
  // Alignments run along the rows of a 3 x 3 grid: 1 is top left, 5 the centre, 9 bottom right. 6
  // gives column 2 and row 1, the middle of the right edge.
  const int column = (entry->alignment - 1) % 3, row = (entry->alignment - 1) / 3;
  // When centring, an odd point goes to the left or top: 5 free points leave 3 before the picture
  // and 2 after it.
  const long left = cell_.left + (column == 0 ? 0 : column == 1 ? (x + 1) / 2 : x);
  const long top = cell_.top + (row == 0 ? 0 : row == 1 ? (y + 1) / 2 : y);
  destination_ = {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                  static_cast<std::int32_t>(left + drawnWidth_), static_cast<std::int32_t>(top + drawnHeight_)};
}
