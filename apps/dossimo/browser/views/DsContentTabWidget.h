// The content area's tab widget: the pages "ThumbnailView" and "TileView",
// one shown at a time, told by the content area controller which one. The
// pages hold the thumbnail grid and the list once those views exist; the
// cover-flow data is kept for the strip above the list.
#pragma once

#include "apps/dossimo/browser/DsContentView.h"

#include <QSplitter>
#include <QStackedWidget>

#include <functional>

class DsTabViewController;

class DsContentTabWidget : public QStackedWidget, public DsContentTabView {
 public:
  // Attaches itself to the controller `controller` answers (which may go
  // first, at quit); detaches when it goes.
  DsContentTabWidget(std::function<DsTabViewController*()> controller, const QColor& background,
                     QWidget* parent = nullptr);
  ~DsContentTabWidget() override;

  QWidget* page(const std::string& identifier) const;
  const std::vector<suite::plist::Dict>& flowdeckData() const { return flowdeckData_; }

  // DsContentTabView.
  void selectTabViewItem(const std::string& identifier) override;
  // The main window's size slider; the program's default before it exists.
  double thumbnailSliderValue() const override;
  void showListFlowdeckView(bool show, double height) override;
  void setupFlowdeckViewData(const std::vector<suite::plist::Dict>& data) override { flowdeckData_ = data; }

 private:
  std::function<DsTabViewController*()> controller_;
  QWidget* thumbnails_ = nullptr;
  QWidget* list_ = nullptr;
  // The list page: the cover-flow pane ("flowdeckView") above the list.
  QSplitter* listSplitView_ = nullptr;
  bool flowdeckShown_ = false;
  double flowdeckHeight_ = 0;
  std::vector<suite::plist::Dict> flowdeckData_;
};
