// One page of the print job at screen scale: the paper, an optional title and
// one cell preview per cell (pane IDs 14000 and up, row by row). The job's
// pages are the view's own page list: each picture as many times as its
// print count, padded with empty cells to whole pages. A click on a cell puts
// the host's selected picture there (one cell, to the end of the row or to
// the end of the page, by the host's select mode).
#pragma once

#include "apps/tessaly/core/CCellPreview.h"
#include "apps/tessaly/core/CPrintObjectArray.h"
#include "apps/tessaly/core/PaperStyle.h"
#include "apps/tessaly/core/print/CarbonPrintUtil.h"
#include "platform/powerplant/LBroadcaster.h"
#include "platform/powerplant/LPane.h"

#include <memory>
#include <vector>

inline constexpr PaneIDT kFirstPageCell = 14000;

// What the page preview asks of the window that holds it.
class CPagePreviewHost {
 public:
  virtual ~CPagePreviewHost() = default;
  virtual short GetSelectMode() = 0;          // 0 this cell, 1 to the end of the row, 2 to the end of the page
  virtual PrintObject* GetSelectObject() = 0;  // null: the cell becomes empty
  virtual bool GetPrintTombo() = 0;            // crop marks shown
};

class CPagePreview : public LView, public LListener {
 public:
  CPagePreview(const SPaneInfo& info, const PaperStyleObject* style, CPagePreviewHost* host);
  ~CPagePreview() override;

  void SetPages(long page);
  void AddPage();
  void RemovePage();
  void ReBuild();
  void SetTitleText(const TitleTextFont* title);
  // Replaces the page list's items (kept across a rebuilt view).
  void SetArray(std::unique_ptr<LArray> array);
  LArray* GetArray() const { return pages_->GetArray(); }
  long GetTotalPage() const { return totalPages_; }
  long GetPage() const { return currentPage_; }
  long GetCellsPerPage() const { return cellsPerPage_; }
  // The page list's entry (from 1).
  const PrintObject* EntryAt(long position) const { return pages_->ItemAt(position); }
  std::int16_t TitleSize() const;
  const tagRECT& GetPaperRect() const { return paper_; }

  void ListenToMessage(MessageT message, void* param) override;
  void DrawSelf(qd::GWorld& port) override;
  // A view that draws itself under its cells.
  Kind GetKind() const override { return Kind::custom; }

 private:
  void SetPaperView(float widthMM, float heightMM);
  void CreatePreviewArray();
  void CreateObjectArray();
  void SetObjectToArray(long page);

  CPagePreviewHost* host_;
  bool titleFlag_ = false;
  TitleTextFont title_{};
  std::unique_ptr<CPrintObjectArray> pages_;
  PaperStyleObject style_{};
  std::int32_t paperPointsW_ = 0, paperPointsH_ = 0;
  std::int32_t paperWidth_ = 0, paperHeight_ = 0;
  double paperAspect_ = 0, scale_ = 0;
  std::int32_t cellWidth_ = 0, cellHeight_ = 0;
  tagRECT paper_{};
  long totalPictures_ = 0, cellsPerPage_ = 0, totalPages_ = 0, currentPage_ = 0;
  std::vector<CCellPreview*> cells_;
};
