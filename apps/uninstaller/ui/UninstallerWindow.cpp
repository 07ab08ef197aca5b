/*
 * Builds the uninstaller's window and shows the state its controller holds. The constructor puts
 * the controls of all looks into one column, and refresh() shows or hides them by the controller's
 * ViewState, so the window keeps no look of its own. A click on the uninstall button goes to the
 * controller's uninstAction(); changes come back only through a call of refresh(). Set the
 * controller before showing the window, because until then refresh() returns at once and the
 * controls of all looks would appear together.
 */
#include "apps/uninstaller/ui/UninstallerWindow.h"

#include "apps/uninstaller/ui/AppView.h"
#include "platform/bundle/Bundle.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/QtShortcuts.h"
#include "platform/ui/Shortcuts.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kWindowWidth = 480;
constexpr int kWindowHeight = 260;

QString text(const char* key) { return QString::fromStdString(suite::ui::localizedString(key)); }

QLabel* label(const char* name, const char* key, QWidget* parent) {
  auto* l = new QLabel(text(key), parent);
  l->setObjectName(name);
  l->setWordWrap(true);
  return l;
}

}  // namespace

UninstallerWindow::UninstallerWindow(QWidget* parent) : QWidget(parent) {
  setObjectName("manWindow");
  setWindowTitle(text("WindowTitle"));
  resize(kWindowWidth, kWindowHeight);
  // The window's background picture, when the program has one.
  const QPixmap background(QString::fromStdString(suite::bundle::resourcePath("uninstaller", "background.png")));
  if (!background.isNull()) {
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, QBrush(background));
    setPalette(pal);
    setAutoFillBackground(true);
  }
  view_ = new AppView(this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(view_);
  auto* column = new QVBoxLayout(view_);
  descriptionTextField_ = label("descriptionTextField", "DescriptionText", view_);
  directiveTextField_ = label("directiveTextField", "DirectiveText", view_);
  finishedTextField_ = label("finishedTextField", "FinishedText", view_);
  progressIndicator_ = new QProgressBar(view_);
  progressIndicator_->setObjectName("progressIndicator");
  progressIndicator_->setRange(0, 0);  // indeterminate until the steps start
  uninstButton_ = new QPushButton(text("UninstallButton"), view_);
  uninstButton_->setObjectName("uninstButton");
  finishButton_ = new QPushButton(text("FinishButton"), view_);
  finishButton_->setObjectName("finishButton");
  column->addWidget(descriptionTextField_);
  column->addWidget(directiveTextField_);
  column->addWidget(finishedTextField_);
  column->addStretch();
  column->addWidget(progressIndicator_);
  // Made without a parent: addLayout() below hands it to the column, which then owns it.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(uninstButton_);
  buttons->addWidget(finishButton_);
  column->addLayout(buttons);
  connect(finishButton_, &QPushButton::clicked, this, &QWidget::close);
  // Close and Quit end the program as Finish does, except while it removes
  // files: that runs to its end.
  for (std::string_view command : {suite::ui::command::kClose, suite::ui::command::kQuit}) {
    auto* key = new QAction(this);
    suite::ui::applyShortcut(key, command);
    addAction(key);
    connect(key, &QAction::triggered, this, [this] {
      if (!controller_ || controller_->viewState().look != uninstaller::Look::working) close();
    });
  }
  // Centres by the size set above: on a 1920 by 1080 area starting at 0,0 the centres are 959,539
  // and 239,129, so the window moves to 720,410. Without a screen the position is left alone.
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

// Call it once per window: each call adds a connection, so after a second one a single click would
// call uninstAction() twice.
void UninstallerWindow::setController(uninstaller::AppController* controller) {
  controller_ = controller;
  connect(uninstButton_, &QPushButton::clicked, this, [this] {
    if (controller_) controller_->uninstAction();
  });
  refresh();
}

void UninstallerWindow::refresh() {
  if (!controller_) return;
  using uninstaller::Look;
  const uninstaller::ViewState& s = controller_->viewState();
  descriptionTextField_->setVisible(s.look == Look::initial);
  // The button stays in place during the working look too; uninstButtonEnabled alone decides
  // whether it can be pressed.
  uninstButton_->setVisible(s.look != Look::finished);
  uninstButton_->setEnabled(s.uninstButtonEnabled);
  directiveTextField_->setVisible(s.look == Look::working);
  progressIndicator_->setVisible(s.look == Look::working);
  // The range of 0 to 100 replaces the indeterminate one at the first sign of work and is not set
  // back, so a progress of 45 then fills 45 percent.
  if (s.animating || s.progress > 0) progressIndicator_->setRange(0, 100);
  progressIndicator_->setValue(s.progress);
  finishedTextField_->setVisible(s.look == Look::finished);
  finishButton_->setVisible(s.look == Look::finished);
  finishButton_->setDefault(s.look == Look::finished);
  if (s.look == Look::finished) finishButton_->setFocus();
  // repaint() draws before it returns, where update() would wait for the event loop, so the bar
  // moves even while the steps keep that loop from running.
  if (isVisible()) repaint();
}
