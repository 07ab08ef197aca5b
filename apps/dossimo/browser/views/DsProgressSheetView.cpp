#include "apps/dossimo/browser/views/DsProgressSheetView.h"

#include "apps/dossimo/browser/views/DsViewResources.h"
#include "apps/dossimo/core/DsUtility.h"

#include <QProgressBar>
#include <QProgressDialog>

DsProgressSheetView::~DsProgressSheetView() { closeSheet(); }

void DsProgressSheetView::showSheet(const std::string& title, std::function<void()> cancel) {
  closeSheet();
  dialog_ = new QProgressDialog(window_);
  dialog_->setObjectName("progressSheet");
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setWindowTitle(QString::fromStdString(title));
  dialog_->setLabelText(QString::fromStdString(title));
  dialog_->setCancelButtonText(dsLocalized("CANCEL_BUTTON"));
  dialog_->setMinimumDuration(0);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  // The bar is moved on its own (see updateSheet); the dialog owns it.
  bar_ = new QProgressBar(dialog_);
  dialog_->setBar(bar_);
  dialog_->setRange(0, 1000);
  QObject::connect(dialog_, &QProgressDialog::canceled, dialog_, [cancel] {
    if (cancel) cancel();
  });
  dialog_->show();
}

void DsProgressSheetView::updateSheet(const DsProgress& p) {
  if (!dialog_) return;
  const double share = p.bytesTotal > 0   ? double(p.bytesDone) / double(p.bytesTotal)
                       : p.itemsTotal > 0 ? double(p.itemsDone) / double(p.itemsTotal)
                                          : 0;
  QString text = dsLocalized("Progress.Items")
                     .replace("%1", QString::number(p.itemsDone))
                     .replace("%2", QString::number(p.itemsTotal))
                     .replace("%3", QString::fromStdString(DsUtility::formatFreeSize(float(p.bytesDone))))
                     .replace("%4", QString::fromStdString(DsUtility::formatFreeSize(float(p.bytesTotal))));
  dialog_->setLabelText(text);
  // The bar itself, not the dialog's setValue: a window-modal dialog's
  // setValue runs the event loop, inside this call from the main thread's
  // queue, which then runs nothing else it was handed until the update
  // returns. Whatever waited there for the work's end (its close of the
  // sheet is queued behind this update) waited for good. The work runs on
  // a thread of its own, so the window stays live without that loop.
  if (bar_) bar_->setValue(static_cast<int>(std::clamp(share, 0.0, 1.0) * 1000));
}

void DsProgressSheetView::closeSheet() {
  if (dialog_) {
    // The dialog's own timer that shows it must stop too: it would show the
    // closed sheet again over an alert run right after the work's end, which
    // keeps the sheet from being deleted until the alert is answered.
    dialog_->reset();
    dialog_->hide();
    dialog_->deleteLater();
  }
  dialog_ = nullptr;
  bar_ = nullptr;
}
