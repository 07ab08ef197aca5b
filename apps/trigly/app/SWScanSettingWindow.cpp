/*
 * Runs the modal settings dialog around SWScanSettingController, which holds the project list and
 * the working copy. List clicks, the copy, delete, restore and apply controls and the startup box
 * go through act(), which runs the controller's action and then refresh(), so the list, the
 * buttons and both tabs are read again from the controller. OK and Cancel call the controller
 * directly, with no refresh after. state() writes a JSON snapshot of the widgets and the working
 * copy, and verb() drives the same widgets by object name, so a text command ends in the handlers
 * a user's action would reach.
 */
#include "apps/trigly/app/SWScanSettingWindow.h"

#include "apps/trigly/app/SWDestinationTabView.h"
#include "apps/trigly/app/SWListView.h"
#include "apps/trigly/app/SWScanTabView.h"
#include "apps/trigly/app/TileImageAndTextCell.h"
#include "apps/trigly/core/AppController.h"
#include "apps/trigly/core/Utility.h"
#include "platform/launch/Thumbnailers.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"

#include "platform/ui/QtShortcuts.h"
#include "platform/ui/Shortcuts.h"

#include <QAction>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QImage>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <map>

namespace {

constexpr int kListWidth = 200;

QString settingText(const char* key) { return QString::fromStdString(suite::ui::localizedString(key, "Trigly")); }

QIcon themeIcon(const std::vector<std::string>& names) {
  // A null icon comes back when the theme has no file for the names; the constructor tests for
  // that and puts "+" or "-" on the button instead.
  const std::string file = suite::launch::themeIconFile(names, 16);
  return file.empty() ? QIcon() : QIcon(QString::fromStdString(file));
}

QJsonObject frame(const QRect& r) {
  return QJsonObject{{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
}

}  // namespace

SWScanSettingWindow::SWScanSettingWindow(AppController& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName("swScanSettingWindow");
  setWindowTitle(settingText("ScanSettingTitle"));
  setWindowModality(Qt::ApplicationModal);

  // The hooks are filled in before the controller is built because it receives them through its
  // constructor. They capture this window, so the controller must not outlive it; controller_ owns
  // it.
  SWScanSettingController::Hooks h;
  h.setProjectArray = [this](SWScanSettingController::Projects list) { app_.setProjectArray(std::move(list)); };
  h.updateMenuIcon = [this] { app_.updateMenuIcon(); };
  h.setMenuItemStatus = [this](bool on) { app_.setMenuItemStatus(on); };
  // Leaves the exec() loop started in showSettingWindow(). The result is Accepted however the
  // controller came to close, so it doesn't tell OK from Cancel.
  h.close = [this] { hide(); done(QDialog::Accepted); };
  h.library = [this] { return app_.library ? app_.library() : Utility::defaultUtility().feedcore(); };
  controller_ = std::make_unique<SWScanSettingController>(h);
  SWSettingTabController& tabs = controller_->settingTabController();
  tabs.destinationTabController().alert = [](const std::string& title, const std::string& key) {
    suite::ui::runAlertPanel(title, key, "OK_BUTTON");
  };

  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  layout->addLayout(body);
  auto* left = new QVBoxLayout;
  body->addLayout(left);
  list_ = new SWListView(rows_, this);
  list_->setFixedWidth(kListWidth);
  left->addWidget(list_);
  auto* listButtons = new QHBoxLayout;
  left->addLayout(listButtons);
  copy_ = new QPushButton(themeIcon({"list-add"}), QString(), this);
  if (copy_->icon().isNull()) copy_->setText("+");
  copy_->setObjectName("copyButton");
  copy_->setToolTip(settingText("CopyProject"));
  delete_ = new QPushButton(themeIcon({"list-remove"}), QString(), this);
  if (delete_->icon().isNull()) delete_->setText("-");
  delete_->setObjectName("deleteButton");
  delete_->setToolTip(settingText("DeleteProject"));
  setDefault_ = new QComboBox(this);
  setDefault_->setObjectName("setDefaultButton");
  setDefault_->addItem(themeIcon({"preferences-system", "emblem-system"}), QString());
  setDefault_->addItem(settingText("RestoreSettings"));
  listButtons->addWidget(copy_);
  listButtons->addWidget(delete_);
  listButtons->addWidget(setDefault_);
  listButtons->addStretch();

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("settingTabView");
  scanTab_ = new SWScanTabView(tabs, tabs_);
  destinationTab_ = new SWDestinationTabView(tabs.destinationTabController(), tabs_);
  tabs_->addTab(scanTab_, settingText("ScanSettingsTab"));
  tabs_->addTab(destinationTab_, settingText("DestinationTab"));
  body->addWidget(tabs_);

  auto* bottom = new QHBoxLayout;
  layout->addLayout(bottom);
  startup_ = new QCheckBox(settingText("StartAtLogin"), this);
  startup_->setObjectName("startupCheckBox");
  bottom->addWidget(startup_);
  bottom->addStretch();
  cancel_ = new QPushButton(settingText("CANCEL_BUTTON"), this);
  cancel_->setObjectName("cancelButton");
  apply_ = new QPushButton(settingText("APPLY_BUTTON"), this);
  apply_->setObjectName("applyButton");
  ok_ = new QPushButton(settingText("OK_BUTTON"), this);
  ok_->setObjectName("okButton");
  ok_->setDefault(true);
  for (QPushButton* b : {cancel_, apply_, ok_}) bottom->addWidget(b);

  SWScanSettingController& c = *controller_;
  list_->curRow = [&c] { return c.curRow(); };
  list_->switchToProject = [this, &c](int row) {
    act([&c, row] {
      // The clicked row is made the selected one first, then the switch is asked for; the refresh
      // in act() puts the highlight on whatever row the controller ends up with as selectedRow().
      c.selectRow(row);
      c.switchToProject(row, true);
    });
  };
  list_->cell().textChanged = [this](QLineEdit* field, const QString& t) { rename(field, t); };
  connect(copy_, &QPushButton::clicked, this, [this, &c] { act([&c] { c.copyAction(); }); });
  connect(delete_, &QPushButton::clicked, this, [this, &c] { act([&c] { c.deleteAction(); }); });
  connect(setDefault_, &QComboBox::activated, this, [this, &c](int item) {
    // Back to the icon before anything else. setCurrentIndex() doesn't emit activated, so this
    // doesn't call the handler again.
    setDefault_->setCurrentIndex(0);
    if (item == 1) act([&c] { c.setDefaultAction(); });
  });
  // clicked is sent for the user's click but not for setChecked(), so refresh() can set the box
  // without starting startupAction().
  connect(startup_, &QCheckBox::clicked, this, [this, &c](bool on) { act([&c, on] { c.startupAction(on); }); });
  connect(apply_, &QPushButton::clicked, this, [this, &c] { act([&c] { c.ApplyAction(); }); });
  connect(ok_, &QPushButton::clicked, this, [&c] { c.OKAction(); });
  connect(cancel_, &QPushButton::clicked, this, [&c] { c.CancelAction(); });
  // The window's Close key does what its close box does.
  auto* closeKey = new QAction(this);
  suite::ui::applyShortcut(closeKey, suite::ui::command::kClose);
  addAction(closeKey);
  connect(closeKey, &QAction::triggered, this, &QWidget::close);
}

SWScanSettingWindow::~SWScanSettingWindow() = default;

void SWScanSettingWindow::addProjectMenu(QMenu* menu) {
  auto* bar = new QMenuBar(this);
  bar->setObjectName("projectMenuBar");
  // addMenu() takes no ownership: the bar belongs to this window, but the menu stays with its
  // owner, who must keep it alive.
  bar->addMenu(menu);
  layout()->setMenuBar(bar);
}

void SWScanSettingWindow::showSettingWindow() {
  controller_->showSettingWindow(app_.projectArray());
  scanTab_->setSizeMenu();
  refresh();
  tabs_->setCurrentWidget(scanTab_);
  show();
  // Blocks here until the dialog is closed, so the caller goes on only after that. Without an open
  // session in the controller no loop is started.
  if (controller_->isOpen()) exec();
}

void SWScanSettingWindow::closeEvent(QCloseEvent* event) {
  // The close box is Cancel.
  if (controller_->isOpen()) controller_->CancelAction();
  event->accept();
}

void SWScanSettingWindow::act(const std::function<void()>& action) {
  // Only the address is kept, to see whether the action put another working copy in place; it
  // isn't read through afterwards, as the old copy may be gone. Changing a value in the same copy
  // keeps the address, so the current tab stays in front.
  const SWProject* before = &controller_->settingTabController().project();
  action();
  // Another working copy: the tabs show the scan tab first.
  if (&controller_->settingTabController().project() != before) tabs_->setCurrentWidget(scanTab_);
  // Also run when the action changed nothing, which puts a highlight or a check mark moved by the
  // click back to the controller's state.
  refresh();
}

void SWScanSettingWindow::refresh() {
  SWScanSettingController& c = *controller_;
  rows_.setProjectArray(c.projectList());
  // The rows are built again (icons looked up) only when a name or an icon
  // changed; a slider or a pop-up only moves the selection.
  std::vector<std::pair<std::string, std::string>> shown;
  for (int r = 0; r < rows_.numberOfRowsInTableView(); ++r) shown.emplace_back(rows_.objectValue(r), rows_.iconForRow(r));
  // An open name editor holds off the rebuild, since new items would replace the one being edited.
  // shownRows_ keeps its old value meanwhile, so the next refresh after the edit still finds the
  // difference and reloads.
  if (shown != shownRows_ && !list_->editing()) {
    shownRows_ = std::move(shown);
    list_->reload(c.selectedRow());
  } else {
    list_->setRow(c.selectedRow());
  }
  copy_->setEnabled(c.copyEnabled());
  delete_->setEnabled(c.deleteEnabled());
  setDefault_->setEnabled(c.restoreEnabled());
  startup_->setChecked(c.startupChecked());
  scanTab_->refresh();
  destinationTab_->refresh(c.settingTabController().project());
}

// An accepted text goes into rows_ and the table item at once, without refresh(). A refused one
// never reaches rows_, so the name read back from there is the one before this change.
void SWScanSettingWindow::rename(QLineEdit* field, const QString& typed) {
  SWScanSettingController& c = *controller_;
  if (c.controlTextDidChange(typed.toStdString())) {
    rows_.setName(c.selectedRow(), typed.toStdString());
    if (auto* item = list_->item(c.selectedRow(), 0)) {
      const QSignalBlocker block(list_);
      item->setText(typed);
    }
    return;
  }
  // Refused: the last accepted name again.
  field->setText(QString::fromStdString(rows_.objectValue(c.curRow())));
}

// Gives both sides at once: "controls" is what the widgets show and "working" what the controllers
// hold, so a control that wasn't refreshed appears as a difference between the two.
QJsonObject SWScanSettingWindow::state() const {
  QJsonArray rows;
  const QFont font = list_->font();
  for (int r = 0; r < rows_.numberOfRowsInTableView(); ++r) {
    // visualRect() is in the viewport's coordinates; the text area is mapped to the window's
    // below, so textFrame counts from the window's top left corner.
    const QRect cell = list_->visualRect(list_->model()->index(r, 0));
    // The icon actually loaded counts, not the icon's name: a row whose icon wasn't found gives
    // hasImage false and a text area laid out without a picture.
    const bool withImage = list_->item(r, 0) && !list_->item(r, 0)->icon().isNull();
    const QRect textArea = TileImageAndTextCell::textRect(cell, withImage);
    const QRect inWindow(list_->viewport()->mapTo(this, textArea.topLeft()), textArea.size());
    rows.append(QJsonObject{
        {"name", QString::fromStdString(rows_.objectValue(r))},
        {"shown", QString::fromStdString(TileImageAndTextCell::shownName(rows_.objectValue(r), font,
                                                                          textArea.width() + TileImageAndTextCell::kTextOffset))},
        {"icon", QString::fromStdString(rows_.iconForRow(r))},
        {"hasImage", withImage},
        {"textFrame", frame(inWindow)}});
  }
  QJsonObject controls;
  for (const QWidget* w : findChildren<QWidget*>()) {
    // The object name is the key, so unnamed widgets are left out, and so are Qt's inner parts,
    // such as the line edit inside a spin box. Names must be unique in the window: a second widget
    // with the same name would overwrite the first entry.
    if (w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
    // isVisibleTo() answers for the widget inside this window even while the window itself is
    // hidden; controls on the tab that isn't in front give false.
    QJsonObject o{{"enabled", w->isEnabled()}, {"visible", w->isVisibleTo(this)}};
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
      QJsonArray items;
      for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
      o["items"] = items;
      o["current"] = combo->currentIndex();
    } else if (const auto* check = qobject_cast<const QCheckBox*>(w)) {
      o["checked"] = check->isChecked();
    } else if (const auto* field = qobject_cast<const QLineEdit*>(w)) {
      o["text"] = field->text();
    } else if (const auto* slider = qobject_cast<const QAbstractSlider*>(w)) {
      o["value"] = slider->value();
    } else if (const auto* spin = qobject_cast<const QSpinBox*>(w)) {
      o["value"] = spin->value();
    } else if (const auto* stack = qobject_cast<const QStackedWidget*>(w)) {
      o["current"] = stack->currentWidget() ? stack->currentWidget()->objectName() : QString();
    } else if (const auto* tab = qobject_cast<const QTabWidget*>(w)) {
      o["current"] = tab->currentWidget() ? tab->currentWidget()->objectName() : QString();
    } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
      o["text"] = label->text();
      o["hasPicture"] = !label->pixmap().isNull();
    }
    controls[w->objectName()] = o;
  }
  const SWProject& p = controller_->settingTabController().project();
  const SWDestinationTabController::Shown& shown = controller_->settingTabController().destinationTabController().shown();
  return QJsonObject{{"rows", rows},
                     {"selectedRow", controller_->selectedRow()},
                     {"curRow", controller_->curRow()},
                     {"font", QJsonObject{{"family", font.family()}, {"pixelSize", QFontInfo(font).pixelSize()}}},
                     {"controls", controls},
                     {"customSizeAlert", QString::fromStdString(scanTab_->customSizeAlert())},
                     {"customDialog",
                      QJsonObject{{"width", QString::fromStdString(controller_->settingTabController().customDialog().width)},
                                  {"height", QString::fromStdString(controller_->settingTabController().customDialog().height)},
                                  {"unit", controller_->settingTabController().customDialog().unit}}},
                     {"working",
                      QJsonObject{{"name", QString::fromStdString(p.projectName)},
                                  {"scanType", p.scanRace.scanType},
                                  {"scanMode", p.scanRace.scanMode},
                                  {"scanResolution", p.scanRace.scanResolution},
                                  {"scanSizeIndex", p.scanRace.scanSizeIndex},
                                  {"isCustomSize", p.scanRace.isCustomSize},
                                  {"customWidth", p.scanRace.customWidth},
                                  {"customHeight", p.scanRace.customHeight},
                                  {"customUnit", p.scanRace.customUnit},
                                  {"isDescreen", p.scanRace.isDescreen},
                                  {"autoCropIndex", p.scanRace.autoCropIndex},
                                  {"isShowNoneUI", p.scanRace.isShowNoneUI},
                                  {"isFeeder", p.scanRace.isFeeder},
                                  {"isDuplexScan", p.scanRace.isDuplexScan},
                                  {"isDuplexMatchScan", p.scanRace.isDuplexMatchScan},
                                  {"isDeskew", p.scanRace.isDeskew},
                                  {"OCROptions", p.ocr.OCROptions},
                                  {"brightness", p.scanRace.brightness},
                                  {"contrast", p.scanRace.contrast},
                                  {"threshold", p.scanRace.threshold},
                                  {"saveFormat", p.scanRace.saveFormat},
                                  {"compValue", p.scanRace.compValue},
                                  {"prefixName", QString::fromStdString(p.scanRace.prefixName)},
                                  {"prefixNumber", QString::fromStdString(p.scanRace.prefixNumber)},
                                  {"savePath", QString::fromStdString(p.scanRace.savePath)},
                                  {"jpegQuality", shown.jpegQuality},
                                  {"previewContrast", controller_->settingTabController().previewContrast()}}}};
}

// Runs one text command on the widgets and answers "ran", "notFound" for a missing or unusable
// target or, for sample, "failed". The argument count must fit the command, so surplus words fall
// through to the empty answer just like an unknown command. Events are sent, not posted, so their
// handlers have finished when the answer goes back.
std::string SWScanSettingWindow::verb(const std::vector<std::string>& args) {
  auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : std::string(); };
  const QString name = QString::fromStdString(arg(1));
  // choose <pop-up> <index>: the item chosen as from the menu.
  if (args.size() == 3 && args[0] == "choose") {
    auto* combo = findChild<QComboBox*>(name);
    const int i = std::atoi(args[2].c_str());
    if (!combo || !combo->isEnabled() || i < 0 || i >= combo->count()) return "notFound";
    // setCurrentIndex() doesn't emit activated, which the restore handler listens to, so the
    // signal is sent by hand. For "choose setDefaultButton 1" the pop-up goes to 1, the handler
    // gets 1, sets it back to 0 and runs setDefaultAction().
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    return "ran";
  }
  // slide <slider or stepper> <value>: moved there by the user.
  if (args.size() == 3 && args[0] == "slide") {
    if (auto* slider = findChild<QAbstractSlider*>(name); slider && slider->isEnabled()) {
      // setValue() keeps the number inside the slider's range and sends valueChanged only when the
      // value differs: 15 on a range of 0 to 10 becomes 10.
      slider->setValue(std::atoi(args[2].c_str()));
      return "ran";
    }
    if (auto* stepper = findChild<QSpinBox*>(name); stepper && stepper->isEnabled()) {
      stepper->setValue(std::atoi(args[2].c_str()));
      return "ran";
    }
    return "notFound";
  }
  // settext <field> <text>: the field's whole text replaced as by a paste.
  if (args.size() == 3 && args[0] == "settext") {
    auto* field = findChild<QLineEdit*>(name);
    if (!field || !field->isEnabled()) return "notFound";
    // insert() over a full selection goes through the field's validator, which setText() would
    // pass by.
    field->selectAll();
    field->insert(QString::fromStdString(args[2]));
    return "ran";
  }
  // confirm <field>: Return pressed in the field.
  if (args.size() == 2 && args[0] == "confirm") {
    auto* field = findChild<QLineEdit*>(name);
    if (!field) return "notFound";
    // Only the signal is sent, no key event, so the dialog's default button, OK, isn't pressed
    // along with it.
    emit field->editingFinished();
    return "ran";
  }
  // row <n> [double]: a click (or double click) on the row.
  if ((args.size() == 2 || args.size() == 3) && args[0] == "row") {
    const int row = std::atoi(args[1].c_str());
    if (row < 0 || row >= list_->rowCount()) return "notFound";
    const QPointF at = list_->visualRect(list_->model()->index(row, 0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, list_->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Mouse events go to the viewport, where Qt delivers real ones, and reach
    // SWListView::mousePressEvent() from there. The press alone already asks for the switch.
    QApplication::sendEvent(list_->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list_->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(list_->viewport(), &release);
    if (arg(2) == "double") {
      // Follows a full click, as with a real mouse, so the row has been asked for by now and the
      // editor opens only if that switch went through.
      QMouseEvent twice(QEvent::MouseButtonDblClick, at, list_->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(list_->viewport(), &twice);
    }
    return "ran";
  }
  // key up|down|left|right: an arrow key in the list.
  if (args.size() == 2 && args[0] == "key") {
    const std::map<std::string, int> keys{{"up", Qt::Key_Up}, {"down", Qt::Key_Down}, {"left", Qt::Key_Left},
                                          {"right", Qt::Key_Right}};
    const auto k = keys.find(args[1]);
    if (k == keys.end()) return "notFound";
    QKeyEvent press(QEvent::KeyPress, k->second, Qt::NoModifier);
    // Sent to the list itself, so it reaches SWListView::keyPressEvent() whether or not the list
    // has the keyboard focus.
    QApplication::sendEvent(list_, &press);
    return "ran";
  }
  // tab <n>: the tab of that index in front (0 scan settings, 1 destination).
  if (args.size() == 2 && args[0] == "tab") {
    const int i = std::atoi(args[1].c_str());
    if (i < 0 || i >= tabs_->count()) return "notFound";
    tabs_->setCurrentIndex(i);
    return "ran";
  }
  // sample <path>: the sample picture as shown, as PNG.
  if (args.size() == 2 && args[0] == "sample") {
    // A label without a picture also gives "failed", since saving a null pixmap returns false.
    const auto* label = findChild<QLabel*>("swSampleView");
    return label && label->pixmap().save(QString::fromStdString(args[1]), "PNG") ? "ran" : "failed";
  }
  // Empty means that no command matched, as with "tab" without its index.
  return {};
}
