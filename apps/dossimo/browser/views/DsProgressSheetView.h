// The progress sheet on Qt: a window-modal progress dialog over the main
// window with the counts and a Cancel button.
#pragma once

#include "apps/dossimo/browser/DsProgressSheet.h"

#include <QPointer>

class QProgressBar;
class QProgressDialog;
class QWidget;

class DsProgressSheetView : public DsProgressPresenter {
 public:
  explicit DsProgressSheetView(QWidget* window) : window_(window) {}
  ~DsProgressSheetView() override;

  void showSheet(const std::string& title, std::function<void()> cancel) override;
  void updateSheet(const DsProgress& progress) override;
  void closeSheet() override;

 private:
  QWidget* window_;
  QPointer<QProgressDialog> dialog_;
  QPointer<QProgressBar> bar_;
};
