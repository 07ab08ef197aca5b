// A main window for controller tests: no toolkit, panes that take what they
// are given.
#pragma once

#include "apps/dossimo/browser/DsMainWindowView.h"

#include <functional>
#include <string>
#include <vector>

// A window of the screen's size whose panes take what they are given, the
// way the split views do: the right column gets the rest of the width, the
// palette and the content area share the right column's height.
class FakeView : public DsMainWindowView {
 public:
  std::vector<DsRect> screens{{0, 0, 1600, 1000}};
  DsRect frame{0, 0, 800, 600};
  std::string title, status, folder;
  bool shown = false, toolbar = true, terminateAsked = false;
  double tree = 200;
  DsTreePaneHeights panes{100, 200, 100};
  double content = 0, palette = 0;
  int paletteTag = -1;
  std::string paletteImage;

  void setWindowTitle(const std::string& t) override { title = t; }
  DsRect windowFrame() const override { return frame; }
  void setWindowFrame(const DsRect& f) override { frame = f; }
  std::vector<DsRect> screenFrames() const override { return screens; }
  void showWindow(bool s) override { shown = s; }
  bool isToolbarVisible() const override { return toolbar; }
  void setToolbarVisible(bool v) override { toolbar = v; }
  void requestTerminate() override { terminateAsked = true; }
  double mainSplitWidth() const override { return frame.width; }
  double treeColumnWidth() const override { return tree; }
  void setTreeColumnWidth(double w) override { tree = w; }
  DsTreePaneHeights treePaneHeights() const override { return panes; }
  void setTreePaneHeights(const DsTreePaneHeights& h) override { panes = h; }
  double rightColumnWidth() const override { return frame.width - tree - 3; }
  double rightSplitHeight() const override { return frame.height - 40; }
  void setRightColumnHeights(double c, double p) override {
    content = c;
    palette = p;
  }
  void setPaletteButton(int tag, const std::string& image) override {
    paletteTag = tag;
    paletteImage = image;
  }
  void setStatusLine(const std::string& text) override { status = text; }
  void showFolder(const std::string& f) override { folder = f; }
  struct : DsProgressPresenter {
    void showSheet(const std::string&, std::function<void()>) override {}
    void updateSheet(const DsProgress&) override {}
    void closeSheet() override {}
  } sheet;
  DsProgressPresenter& progressPresenter() override { return sheet; }
};
