#include "platform/ui/QtProgressPanel.h"

#include "platform/ui/QtLocalizable.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>

#include <QCloseEvent>

namespace suite::ui {

namespace {

// Escape and the close box ask for a cancel as the button does, and the
// panel stays until the run has ended.
class StayingProgressDialog : public QProgressDialog {
 public:
  using QProgressDialog::QProgressDialog;

 protected:
  void reject() override { emit canceled(); }
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    emit canceled();
  }
};

}  // namespace

struct ProgressPanel::Dialog {
  QPointer<QProgressDialog> dialog;
  QPointer<QPushButton> cancelButton;
};

ProgressPanel::ProgressPanel() : dialog_(std::make_unique<Dialog>()) {}

ProgressPanel::~ProgressPanel() { close(); }

void ProgressPanel::show(const std::string& name, const std::string& title, const std::string& text,
                         std::function<void()> cancel) {
  close();
  QWidget* over = QApplication::activeWindow();
  auto* d = new StayingProgressDialog(over);
  d->setObjectName(QString::fromStdString(name));
  d->setWindowTitle(QString::fromStdString(title));
  d->setLabelText(QString::fromStdString(text));
  auto* button = new QPushButton(qtLocalized("CANCEL_BUTTON"));
  button->setObjectName(QStringLiteral("cancelButton"));
  d->setCancelButton(button);
  // The dialog's own Escape shortcut would only hide it, the run going on:
  // it asks for the cancel instead.
  for (QShortcut* escape : d->findChildren<QShortcut*>()) {
    QObject::disconnect(escape, nullptr, d, nullptr);
    QObject::connect(escape, &QShortcut::activated, d, [d] { emit d->canceled(); });
  }
  d->setWindowModality(over ? Qt::WindowModal : Qt::NonModal);
  // A busy bar: the number of pages is not known before the feeder is empty.
  d->setRange(0, 0);
  d->setMinimumDuration(0);
  d->setAutoClose(false);
  d->setAutoReset(false);
  // Cancel does not close the panel either: it stays, saying that the run
  // stops, until the run has ended.
  QObject::disconnect(d, SIGNAL(canceled()), d, SLOT(cancel()));
  QObject::connect(d, &QProgressDialog::canceled, d, [cancel] {
    if (cancel) cancel();
  });
  dialog_->dialog = d;
  dialog_->cancelButton = button;
  d->show();
}

void ProgressPanel::setText(const std::string& text) {
  if (dialog_->dialog) dialog_->dialog->setLabelText(QString::fromStdString(text));
}

void ProgressPanel::setCancelEnabled(bool enabled) {
  if (dialog_->cancelButton) dialog_->cancelButton->setEnabled(enabled);
}

void ProgressPanel::close() {
  if (QProgressDialog* d = dialog_->dialog) {
    // Its own timer that shows it must stop too, or it shows again.
    d->reset();
    d->hide();
    d->deleteLater();
  }
  dialog_->dialog = nullptr;
  dialog_->cancelButton = nullptr;
}

bool ProgressPanel::shown() const { return dialog_->dialog && dialog_->dialog->isVisible(); }

}  // namespace suite::ui
