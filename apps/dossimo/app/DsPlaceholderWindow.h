// The main window until the library browser takes its place: a plain window
// over the shown folder's item pool, so that the delegate's start-up, quit
// and event handling work end to end.
#pragma once

#include "apps/dossimo/core/DsMainWindowHost.h"

#include <QMainWindow>

#include <memory>

class QLabel;
class DsSourceItemPool;

class DsPlaceholderWindow : public QMainWindow, public DsMainWindowHost {
 public:
  DsPlaceholderWindow();
  ~DsPlaceholderWindow() override;

  std::string folderPath() const override { return folder_; }
  DsSourceItemPool* itemPool() override { return pool_.get(); }
  void addStackItemToItemListWithFiles(const std::vector<std::string>& paths) override;
  void refresh() override;
  void updateView() override;
  void refreshViewsToParseItem() override {}
  void writeDataBase() override;
  void setDsMainWindowPosition(int x, int y, int width, int height) override;
  void hideOrShowDsMainWindow(bool hide) override;
  void closeOCRProcessingPanel() override {}
  void mergeOCRFilesToPDF(const std::vector<std::string>&) override {}
  void selectFolder(const std::string& folder) override;
  bool isQuitFromMainWindow() const override { return false; }
  std::size_t palleteItemCount() const override { return 0; }
  void teardown() override;

 private:
  void showFolder(const std::string& folder);

  std::string folder_;
  std::unique_ptr<DsSourceItemPool> pool_;
  QLabel* label_ = nullptr;
};
