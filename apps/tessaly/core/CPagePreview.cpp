/*
 * Turns the job's picture list into a flat list of cell entries and shows one page of it at a time
 * through a fixed set of cell panes. The constructor works in a set order: paper scale, cell and
 * page counts, entry list, cell panes, then the first page's entries. Turning a page builds no
 * panes; SetObjectToArray hands each pane the entry for its place. Clicks, RemovePage and ReBuild
 * change pages_ first and then refill the cells from it. Pages count from 0 but list entries from
 * 1, so the index sums carry a + 1.
 */
#include "apps/tessaly/core/CPagePreview.h"

#include "apps/tessaly/core/TessalyGlobals.h"
#include "platform/powerplant/UTextUtil.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Text.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kPagePointsPerMM = kPointsPerMM;
// The page's drawing area in the view: 376 x 390 at (10, 11).
constexpr std::int32_t kAreaWidth = 376, kAreaHeight = 390;
constexpr std::int32_t kAreaLeft = 10, kAreaTop = 11;
constexpr qd::RGBColor kGreen{0, 0x8000, 0x1100};
constexpr qd::RGBColor kPageWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr qd::RGBColor kPageBlack{0, 0, 0};
constexpr double kTitlePoints = 12;
// No page shows more cells than this (a hand-edited layout).
constexpr long kMaxCellsPerPage = 10000;

}  // namespace

CPagePreview::CPagePreview(const SPaneInfo& info, const PaperStyleObject* style, CPagePreviewHost* host)
    : LView(info), host_(host), pages_(std::make_unique<CPrintObjectArray>()) {
  pages_->SetReleaseImage(false);
  if (style) style_ = *style;
  // Needs style_ already copied, because the cell sizes come from it as well as the paper size.
  SetPaperView(style_.paperWidth, style_.paperHeight);
  totalPictures_ = gHandleArray ? gHandleArray->GetTotalPrintCount() : 0;
  const bool usable = IsUsableLayout(style_);
  // The cell count fixes the page count by rounding up: 7 prints on 4 cells give (7 + 4 - 1) / 4 =
  // 2 pages, and no prints still give one.
  cellsPerPage_ = usable ? std::min<long>(static_cast<long>(style_.rows) * style_.columns, kMaxCellsPerPage) : 0;
  // A layout that cannot be laid out gives one empty page.
  totalPages_ = cellsPerPage_ > 0 ? std::max<long>(1, (totalPictures_ + cellsPerPage_ - 1) / cellsPerPage_) : 1;
  currentPage_ = 0;
  CreateObjectArray();
  CreatePreviewArray();
  SetObjectToArray(0);
}

CPagePreview::~CPagePreview() = default;

void CPagePreview::SetPaperView(float w, float h) {
  // A paper without a usable size leaves the cell sizes at zero, and CreatePreviewArray then makes
  // no cells.
  if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) return;
  paperPointsW_ = static_cast<std::int32_t>(0.5 + w * kPagePointsPerMM);
  paperPointsH_ = static_cast<std::int32_t>(0.5 + h * kPagePointsPerMM);
  paperAspect_ = static_cast<double>(w) / h;
  // A sheet narrower than the limit fills the area's height, any other its width. A 210 x 297
  // sheet taken as narrow becomes 275 x 390 and lands at left (376 - 275 + 0.5) / 2 + 10 = 60, top
  // 11.
  if (paperAspect_ < pgpPreviewRatio) {
    paperWidth_ = static_cast<std::int32_t>(paperAspect_ * kAreaHeight);
    paperHeight_ = kAreaHeight;
  } else {
    paperWidth_ = kAreaWidth;
    paperHeight_ = static_cast<std::int32_t>(kAreaWidth / paperAspect_);
  }
  const auto left = static_cast<std::int32_t>((kAreaWidth - paperWidth_ + 0.5) / 2 + kAreaLeft);
  const auto top = static_cast<std::int32_t>((kAreaHeight - paperHeight_ + 0.5) / 2 + kAreaTop);
  paper_ = {left, top, left + paperWidth_, top + paperHeight_};
  // Pixels per point, not per millimetre, so each layout measure in millimetres is multiplied by
  // both this and kPagePointsPerMM.
  scale_ = paperPointsW_ > 0 ? static_cast<double>(paperWidth_) / paperPointsW_ : 0;
  cellWidth_ = static_cast<std::int32_t>(style_.cellWidth * scale_ * kPagePointsPerMM);
  cellHeight_ = static_cast<std::int32_t>(style_.cellHeight * scale_ * kPagePointsPerMM);
}

std::int16_t CPagePreview::TitleSize() const { return static_cast<std::int16_t>(kTitlePoints * paperAspect_); }

void CPagePreview::CreateObjectArray() {
  pages_ = std::make_unique<CPrintObjectArray>();
  pages_->SetReleaseImage(false);
  if (gHandleArray) {
    gHandleArray->ResetTo(0);
    while (gHandleArray->Next()) {
      PrintObject copy = *gHandleArray->GetPrintObject();
      // A picture with a print count of 3 becomes three entries of count 1, so a click can change
      // each cell on its own. A count of zero adds no entry.
      const short count = copy.printCount;
      copy.printCount = 1;
      for (short i = 0; i < count; ++i) pages_->AddPrintObject(&copy);
    }
  }
  // Padding to whole pages gives blank cells an entry too, which a click can then overwrite.
  const PrintObject empty{};
  while (pages_->GetCount() < totalPages_ * cellsPerPage_) pages_->AddPrintObject(&empty);
}

void CPagePreview::CreatePreviewArray() {
  if (cellsPerPage_ <= 0 || cellWidth_ <= 0 || cellHeight_ <= 0) return;
  const auto startLeft = static_cast<std::int32_t>(style_.leftMargin * scale_ * kPagePointsPerMM + paper_.left);
  std::int32_t left = startLeft;
  auto top = static_cast<std::int32_t>(style_.topMargin * scale_ * kPagePointsPerMM + paper_.top);
  for (int r = 0; r < style_.rows; ++r) {
    for (int c = 0; c < style_.columns; ++c) {
      SPaneInfo info;
      // The ID encodes the cell's index, row by row; ListenToMessage subtracts kFirstPageCell to
      // get it back, so the creation order must stay as it is.
      info.paneID = kFirstPageCell + static_cast<PaneIDT>(cells_.size());
      info.width = cellWidth_;
      info.height = cellHeight_;
      info.left = left;
      info.top = top;
      // The view owns the pane from here on; cells_ only points to it.
      auto* cell = Adopt(std::make_unique<CCellPreview>(info));
      cell->AddListener(this);
      cells_.push_back(cell);
      // The gap is cut to whole pixels before it is added, so columns stay evenly spaced: a gap of
      // 5.7 beside cells 40 wide steps by 45 each time.
      left += static_cast<std::int32_t>(style_.horizontalGap * scale_ * kPagePointsPerMM) + cellWidth_;
    }
    left = startLeft;
    top += static_cast<std::int32_t>(style_.verticalGap * scale_ * kPagePointsPerMM) + cellHeight_;
  }
}

void CPagePreview::SetObjectToArray(long page) {
  const unsigned char tombo = host_ && host_->GetPrintTombo() ? 1 : 0;
  // Next moves before it reads, so the list is set to the entry before the page's first: page 1
  // with 6 cells starts from 6 and reads entry 7 first.
  pages_->ResetTo(page * cellsPerPage_);
  for (CCellPreview* cell : cells_) {
    // Cells past the end of the list get this blank entry, which clears what they showed on the
    // page before.
    PrintObject entry{};
    if (pages_->Next()) entry = *pages_->GetPrintObject();
    const SPoint32 offset{0, 0};
    const SDimension32 size{cell->GetFrame().width, cell->GetFrame().height};
    cell->SetManualMode(&entry, &style_, &offset, &size, tombo);
  }
  Refresh();
}

void CPagePreview::SetPages(long page) {
  if (page < 0 || page >= totalPages_) return;
  currentPage_ = page;
  SetObjectToArray(page);
}

// Adds the blank page at the end of the list and keeps the list a whole number of pages. The page
// on show does not change.
void CPagePreview::AddPage() {
  const PrintObject empty{};
  for (long i = 0; i < cellsPerPage_; ++i) pages_->AddPrintObject(&empty);
  ++totalPages_;
}

void CPagePreview::RemovePage() {
  if (totalPages_ <= 1) return;
  auto kept = std::make_unique<CPrintObjectArray>();
  kept->SetReleaseImage(false);
  for (long i = 1; i <= pages_->GetCount(); ++i) {
    // Drops the entries of the page on show: with 4 cells and page 1, i from 5 to 8 gives (i - 1)
    // / 4 = 1. Later pages move up by one.
    if ((i - 1) / cellsPerPage_ == currentPage_) continue;
    kept->AddPrintObject(pages_->ItemAt(i));
  }
  pages_ = std::move(kept);
  --totalPages_;
  // The removed page may have been the last, so the view goes back to the first, which exists in
  // every case.
  SetPages(0);
}

void CPagePreview::ReBuild() {
  if (gHandleArray) {
    for (long p = 1; p <= gHandleArray->GetCount(); ++p) {
      const PrintObject* picture = gHandleArray->ItemAt(p);
      for (long i = 1; i <= pages_->GetCount(); ++i) {
        PrintObject* entry = pages_->ItemAt(i);
        if (std::memcmp(&entry->fileSpec, &picture->fileSpec, sizeof(FSSpec)) != 0) continue;
        // The entry keeps its own count while the rest is taken from the job. The job's count
        // covers all copies, and a cell cleared by a click holds 0, which must not come back as a
        // print.
        const short count = entry->printCount;
        *entry = *picture;
        entry->printCount = count;
      }
    }
  }
  SetObjectToArray(currentPage_);
}

void CPagePreview::SetTitleText(const TitleTextFont* title) {
  if (!title) return;
  title_ = *title;
  titleFlag_ = true;
}

// Neither the page total nor the cells change here; SetPages or ReBuild fills the cells from the
// new items.
void CPagePreview::SetArray(std::unique_ptr<LArray> array) { pages_->SetArray(std::move(array)); }

void CPagePreview::ListenToMessage(MessageT message, void* param) {
  (void)param;
  // With no cells per page this range is empty, so the remainder by columns below is never taken
  // with zero columns.
  if (message < kFirstPageCell || message >= kFirstPageCell + cellsPerPage_) return;
  const long cell = message - kFirstPageCell;
  const long column = cell % style_.columns;
  const long start = currentPage_ * cellsPerPage_ + cell + 1;
  const short mode = host_ ? host_->GetSelectMode() : 0;
  const PrintObject* selected = host_ ? host_->GetSelectObject() : nullptr;
  // The end is exclusive. With 3 columns, 2 rows, page 1 and cell 1, start is 8: mode 0 fills
  // entry 8, mode 1 ends at 8 + 3 - 1 = 10 and fills 8 and 9, mode 2 ends at 13 and fills 8 to 12.
  long end = start + 1;
  if (mode == 1) end = start + style_.columns - column;
  else if (mode == 2) end = (currentPage_ + 1) * cellsPerPage_ + 1;
  end = std::max(end, start + 1);
  for (long i = start; i < end; ++i) {
    PrintObject* entry = pages_->ItemAt(i);
    if (!entry) break;
    if (selected) {
      *entry = *selected;
      entry->printCount = 1;
    } else {
      // Only the count is cleared; the entry stays in the list so that the cells after it keep
      // their places.
      entry->printCount = 0;
    }
  }
  SetPages(currentPage_);
}

void CPagePreview::DrawSelf(qd::GWorld& port) {
  SPaneRect local;
  CalcLocalFrameRect(local);
  const qd::Rect frame{local.top, local.left, local.bottom, local.right};
  port.fillRect(frame, kGreen);
  port.foreColor = kPageBlack;
  port.frameRect(frame);
  const qd::Rect paper{paper_.top, paper_.left, paper_.bottom, paper_.right};
  port.fillRect(paper, kPageWhite);
  port.frameRect({paper.top - 1, paper.left - 1, paper.bottom + 1, paper.right + 1});
  if (titleFlag_ && CheckGrapToShowTitle(&style_)) {
    qd::TextStyle style;
    style.font = title_.font;
    style.face = static_cast<std::uint8_t>(title_.face);
    style.size = TitleSize();
    const std::string text = PP_FromStr255(title_.text);
    const std::int32_t width = qd::textWidth(style, text);
    port.foreColor = {title_.red, title_.green, title_.blue};
    // Centred on the paper, not the view: paper at 60, 275 wide, with text 80 wide starts at 60 -
    // 1 + 137 - 40 = 156.
    qd::drawText(port, style, paper_.left - 1 + paperWidth_ / 2 - width / 2,
                 static_cast<std::int32_t>(6 + (style_.topMargin * kPagePointsPerMM - 9) / 2), text);
    port.foreColor = kPageBlack;
  }
}
