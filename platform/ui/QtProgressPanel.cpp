#include "platform/ui/QtProgressPanel.h"

#include "platform/ui/QtBusyBar.h"
#include "platform/ui/QtLocalizable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace suite::ui {

namespace {

// Wide enough for the longest of the run's texts without the panel
// growing while it counts.
constexpr int kPanelMinimumWidth = 320;

// A plain dialog rather than a progress dialog: that one hides itself on
// Escape through shortcuts and slots of its own, set as it is shown, so a
// run went on behind a panel that was gone. Here Escape, the close box and
// Cancel all ask for the cancel and nothing else; the panel stays, saying
// that the run stops, until the owner closes it.
class CancelPanel : public QDialog {
 public:
  CancelPanel(QWidget* parent, std::function<void()> cancel) : QDialog(parent), cancel_(std::move(cancel)) {
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("progressText"));
    // A busy bar: the number of pages is not known before the feeder is empty.
    auto* bar = new BusyBar(this);
    bar->setObjectName(QStringLiteral("progressBar"));
    button = new QPushButton(qtLocalized("CANCEL_BUTTON"), this);
    button->setObjectName(QStringLiteral("cancelButton"));
    // Return must not end the run by chance: only Cancel and Escape do.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this] { requestCancel(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addLayout(buttons);
    setMinimumWidth(kPanelMinimumWidth);
  }

  QLabel* label = nullptr;
  QPushButton* button = nullptr;

  void setCancel(std::function<void()> cancel) { cancel_ = std::move(cancel); }
  void reject() override { requestCancel(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      requestCancel();
      event->accept();
      return;
    }
    QDialog::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    requestCancel();
  }

 private:
  void requestCancel() {
    if (cancel_) cancel_();
  }
  std::function<void()> cancel_;
};

}  // namespace

struct ProgressPanel::Dialog {
  QPointer<CancelPanel> dialog;
};

ProgressPanel::ProgressPanel() : dialog_(std::make_unique<Dialog>()), spare_(std::make_unique<Dialog>()) {}

ProgressPanel::~ProgressPanel() {
  close();
  // Never after the toolkit has gone.
  if (QCoreApplication::instance()) std::unique_ptr<CancelPanel>(spare_->dialog.data()).reset();
}

void ProgressPanel::prepare() {
  reuse_ = true;
  if (spare_->dialog) return;
  auto* d = new CancelPanel(nullptr, {});
  d->ensurePolished();
  d->winId();
  spare_->dialog = d;
}

void ProgressPanel::show(const std::string& name, const std::string& title, const std::string& text,
                         std::function<void()> cancel) {
  close();
  QWidget* over = QApplication::activeWindow();
  CancelPanel* d = nullptr;
  if (!over && spare_->dialog) {
    d = spare_->dialog;
    spare_->dialog = nullptr;
    d->setCancel(std::move(cancel));
    d->button->setEnabled(true);
  } else {
    d = new CancelPanel(over, std::move(cancel));
  }
  d->setObjectName(QString::fromStdString(name));
  d->setWindowTitle(QString::fromStdString(title));
  d->label->setText(QString::fromStdString(text));
  d->setWindowModality(over ? Qt::WindowModal : Qt::NonModal);
  dialog_->dialog = d;
  d->show();
  d->raise();
  d->activateWindow();
  // The panel takes the keys from the window it covers, Escape first.
  d->button->setFocus();
}

void ProgressPanel::setText(const std::string& text) {
  if (dialog_->dialog) dialog_->dialog->label->setText(QString::fromStdString(text));
}

void ProgressPanel::setCancelEnabled(bool enabled) {
  if (dialog_->dialog) dialog_->dialog->button->setEnabled(enabled);
}

void ProgressPanel::close() {
  if (CancelPanel* d = dialog_->dialog) {
    d->hide();
    // One over no window waits for the next show, its run's cancel gone.
    if (reuse_ && !d->parentWidget() && !spare_->dialog) {
      d->setCancel({});
      spare_->dialog = d;
    } else {
      d->deleteLater();
    }
  }
  dialog_->dialog = nullptr;
}

bool ProgressPanel::shown() const { return dialog_->dialog && dialog_->dialog->isVisible(); }

}  // namespace suite::ui
