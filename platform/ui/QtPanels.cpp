#include "platform/ui/QtPanels.h"

#include "platform/events/Log.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/PluginModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace suite::ui {

namespace {
DialogScript*& currentDialogScript() {
  static DialogScript* s = nullptr;
  return s;
}
QString q(const std::string& s) { return QString::fromStdString(s); }

// The next alert's box, made ahead while the program waits, its window on the
// display with it: the window thread that has an alert to show then builds
// no box and waits on the display server for no new window, at a moment
// (a run that failed) when it is busy already.
// It is owned here until an alert takes it or the application object goes
// (releaseSpareAlertBox); never deleted by the program's exit, after the
// toolkit has gone.
QPointer<QMessageBox>& spareBox() {
  static QPointer<QMessageBox> box;
  return box;
}

// Whether boxes are made ahead: from the presenters' install until the box
// is released, so that none is made once the shell that releases it is gone.
bool& makingAhead() {
  static bool making = false;
  return making;
}

void makeSpareBoxWhenIdle() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!qobject_cast<QApplication*>(app) || spareBox() || !makingAhead()) return;
  QTimer::singleShot(0, app, [] {
    if (spareBox() || !makingAhead() || QCoreApplication::closingDown()) return;
    auto box = std::make_unique<QMessageBox>();
    box->setIcon(QMessageBox::NoIcon);
    box->ensurePolished();
    box->winId();
    spareBox() = box.release();
  });
}

// The box made ahead, else a new one (an alert raised while another is up).
std::unique_ptr<QMessageBox> takeBox() {
  std::unique_ptr<QMessageBox> box(spareBox().data());
  spareBox().clear();
  if (!box) box = std::make_unique<QMessageBox>();
  return box;
}
}  // namespace

void releaseSpareAlertBox() {
  makingAhead() = false;
  const std::unique_ptr<QMessageBox> box(spareBox().data());
  spareBox().clear();
}

int presentAlert(const Alert& alert) {
  const std::unique_ptr<QMessageBox> made = takeBox();
  QMessageBox& box = *made;
  box.setWindowTitle(q(alert.title));
  box.setText(q(alert.message));
  box.setIcon(QMessageBox::NoIcon);
  QPushButton* def = box.addButton(q(alert.defaultButton.empty() ? std::string("OK") : alert.defaultButton),
                                   QMessageBox::AcceptRole);
  QPushButton* alt = alert.alternateButton.empty() ? nullptr : box.addButton(q(alert.alternateButton), QMessageBox::RejectRole);
  QPushButton* other = alert.otherButton.empty() ? nullptr : box.addButton(q(alert.otherButton), QMessageBox::ActionRole);
  box.setDefaultButton(def);
  box.setEscapeButton(alt ? alt : def);
  // What the user was told, for a developer reading the log (SUITE_DEBUG)
  // after a report: the words of the alert as shown, its lines on one line.
  std::string said = alert.message;
  std::replace(said.begin(), said.end(), '\n', ' ');
  events::logLine("alert: " + said);

  // A test script presses the chosen button of the real box once it is up.
  QTimer::singleShot(0, &box, [&] {
    auto answer = AlertScript::answerFor(alert);
    if (!answer) return;
    QPushButton* b = *answer == NSAlertAlternateReturn ? alt : *answer == NSAlertOtherReturn ? other : def;
    (b ? b : def)->click();
  });
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  const int answer = clicked && clicked == alt     ? NSAlertAlternateReturn
                     : clicked && clicked == other ? NSAlertOtherReturn
                                                   : NSAlertDefaultReturn;
  makeSpareBoxWhenIdle();
  return answer;
}

PanelResult presentPanel(const PanelRequest& r) {
  QFileDialog dialog(nullptr, q(r.title), q(r.directory));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (!r.message.empty()) dialog.setLabelText(QFileDialog::LookIn, q(r.message));
  switch (r.kind) {
    case PanelRequest::Kind::open:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(r.multipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
      break;
    case PanelRequest::Kind::save:
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      if (!r.fileName.empty()) dialog.selectFile(q(r.fileName));
      break;
    case PanelRequest::Kind::chooseFolder:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly);
      break;
  }
  if (!r.extensions.empty()) {
    QStringList patterns;
    for (auto& e : r.extensions) patterns << "*." + q(e);
    dialog.setNameFilter(patterns.join(' '));
  }
  QCheckBox* checkBox = nullptr;
  if (r.checkBox) {
    checkBox = new QCheckBox(q(r.checkBox->title), &dialog);  // owned by the dialog
    checkBox->setObjectName("panelCheckBox");
    checkBox->setChecked(r.checkBox->checked);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) grid->addWidget(checkBox, grid->rowCount(), 0, 1, -1);
    else if (dialog.layout()) dialog.layout()->addWidget(checkBox);
  }
  QComboBox* formats = nullptr;
  QSlider* quality = nullptr;
  if (r.formatPopUp && !r.formatPopUp->titles.empty()) {
    const PanelFormatPopUp& f = *r.formatPopUp;
    formats = new QComboBox(&dialog);
    formats->setObjectName("formatPopButton");
    for (const auto& t : f.titles) formats->addItem(q(t));
    formats->setCurrentIndex(static_cast<int>(std::min(f.selected, f.titles.size() - 1)));
    quality = new QSlider(Qt::Horizontal, &dialog);
    quality->setObjectName("jpegCompressSlider");
    quality->setRange(0, 100);
    quality->setValue(static_cast<int>(std::lround(std::clamp(f.quality, 0.0, 1.0) * 100)));
    auto takesQuality = [f](int i) {
      return i >= 0 && static_cast<std::size_t>(i) < f.takesQuality.size() && f.takesQuality[static_cast<std::size_t>(i)];
    };
    quality->setVisible(takesQuality(formats->currentIndex()));
    auto* properties = new QPushButton(q(f.buttonTitle), &dialog);
    properties->setObjectName("formatPropertyButton");
    auto showsButton = [f](int i) {
      return i >= 0 && static_cast<std::size_t>(i) < f.showsButton.size() && f.showsButton[static_cast<std::size_t>(i)];
    };
    // Shown for the title the panel opens on too: with one title there is no other choice to make.
    properties->setVisible(showsButton(formats->currentIndex()));
    QObject::connect(properties, &QPushButton::clicked, &dialog, [&f] {
      if (f.buttonPressed) f.buttonPressed();
    });
    QObject::connect(formats, &QComboBox::currentIndexChanged, &dialog,
                     [&dialog, f, quality, takesQuality, showsButton, properties](int i) {
      quality->setVisible(takesQuality(i));
      if (f.chosen && i >= 0) f.chosen(static_cast<std::size_t>(i));
      const bool shows = showsButton(i);
      properties->setVisible(shows);
      properties->setEnabled(shows);
      // The typed name takes the chosen format's extension.
      auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
      if (!name || i < 0 || static_cast<std::size_t>(i) >= f.extensions.size() || f.extensions[static_cast<std::size_t>(i)].empty())
        return;
      QString stem = name->text();
      if (const int dot = stem.lastIndexOf('.'); dot > 0) stem.truncate(dot);
      name->setText(stem + "." + q(f.extensions[static_cast<std::size_t>(i)]));
    });
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
      const int row = grid->rowCount();
      grid->addWidget(formats, row, 0, 1, 2);
      grid->addWidget(quality, row, 2, 1, 1);
      grid->addWidget(properties, row, 3, 1, -1);
    } else if (dialog.layout()) {
      dialog.layout()->addWidget(formats);
      dialog.layout()->addWidget(quality);
      dialog.layout()->addWidget(properties);
    }
  }
  std::optional<PanelResult> scripted;
  QTimer::singleShot(0, &dialog, [&] {
    scripted = PanelScript::answerFor(r);
    if (!scripted) return;
    // A scripted answer clicks the box as a user would.
    if (checkBox && scripted->checkBoxChecked && *scripted->checkBoxChecked != checkBox->isChecked()) checkBox->click();
    static_cast<QDialog&>(dialog).done(scripted->ok ? QDialog::Accepted : QDialog::Rejected);
  });
  int rc = dialog.exec();
  PanelResult result;
  if (scripted) {
    result = *scripted;
  } else {
    result.ok = rc == QDialog::Accepted;
    if (result.ok)
      for (auto& f : dialog.selectedFiles()) result.paths.push_back(f.toStdString());
  }
  if (checkBox) result.checkBoxChecked = checkBox->isChecked();
  if (formats && !scripted) {
    result.formatSelected = static_cast<std::size_t>(std::max(0, formats->currentIndex()));
    result.quality = quality->value() / 100.0;
  }
  return result;
}

void installQtPresenters() {
  setAlertPresenter(presentAlert);
  setPanelPresenter(presentPanel);
  makingAhead() = true;
  makeSpareBoxWhenIdle();
}

namespace {
// Plug-ins find the program's runModal here while a script answers dialogs.
void publishRunModal(bool scripted) {
  if (QCoreApplication* app = QCoreApplication::instance())
    app->setProperty(kScriptedRunModalProperty,
                     scripted ? QVariant::fromValue(reinterpret_cast<quintptr>(&runModal)) : QVariant());
}
}  // namespace

DialogScript::DialogScript(std::function<int(QDialog&)> responder) : responder_(std::move(responder)) {
  previous_ = currentDialogScript();
  currentDialogScript() = this;
  publishRunModal(true);
}

DialogScript::~DialogScript() {
  currentDialogScript() = previous_;
  publishRunModal(previous_ != nullptr);
}

int runModal(QDialog& dialog) {
  if (DialogScript* s = currentDialogScript()) {
    QTimer::singleShot(0, &dialog, [s, &dialog] {
      ++s->shown_;
      dialog.done(s->responder_(dialog));
    });
  }
  return dialog.exec();
}

int chooseFromList(std::string_view titleKey, std::string_view promptKey, const std::vector<std::string>& items,
                   const std::string& current) {
  if (items.empty()) return -1;
  // Wide enough for its title and the longer device names.
  constexpr int kChooserMinWidth = 340;
  QInputDialog dialog;
  dialog.setObjectName("chooseFromList");
  dialog.setMinimumWidth(kChooserMinWidth);
  dialog.setWindowTitle(QString::fromStdString(localizedString(titleKey)));
  dialog.setLabelText(QString::fromStdString(localizedString(promptKey)));
  QStringList list;
  for (const std::string& item : items) list.push_back(QString::fromStdString(item));
  dialog.setComboBoxItems(list);
  dialog.setComboBoxEditable(false);
  if (std::find(items.begin(), items.end(), current) != items.end())
    dialog.setTextValue(QString::fromStdString(current));
  if (runModal(dialog) != QDialog::Accepted) return -1;
  const auto at = std::find(items.begin(), items.end(), dialog.textValue().toStdString());
  return at == items.end() ? -1 : static_cast<int>(at - items.begin());
}

}  // namespace suite::ui
