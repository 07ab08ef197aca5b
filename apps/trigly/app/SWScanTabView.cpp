/*
 * Builds the scan tab's controls and keeps them in step with the project held by the tab
 * controller. A user's act goes from a widget's signal to a method of `tabs_`, and `refresh` then
 * reads the project's `scanRace` back into the widgets, so the widgets hold no settings of their
 * own. `refreshing_` marks the times when code, not the user, changes the controls, and the
 * handlers return at once while it is set. The size pop-up starts empty, so `setSizeMenu` has to
 * run before a `refresh` can show a size. Typing in a number field takes a narrower path that
 * leaves half-typed text alone.
 */
#include "apps/trigly/app/SWScanTabView.h"

#include "apps/trigly/core/SWCapabilityFilter.h"
#include "apps/trigly/core/SWScanSettingController.h"
#include "libs/scanhost/ScanTables.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/Panels.h"
#include "platform/ui/QtPanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The order is shared with `sliders_`, `fields_` and the arrays in the constructor and `refresh`:
// 0 is brightness, 1 contrast, 2 threshold. A change in one place must be made in all of them.
constexpr const char* kFieldKeys[3] = {"brightness", "contrast", "threshold"};

QString scanTabText(const char* key) { return QString::fromStdString(suite::ui::localizedString(key, "Trigly")); }

// Items are added in the order of `keys`, and an item's position is the number that the controller
// receives and `scanRace` stores, so reordering the keys changes the meaning of stored settings.
QComboBox* scanPopUp(QWidget* parent, const char* name, std::initializer_list<const char*> keys) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  for (const char* k : keys) c->addItem(scanTabText(k));
  return c;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* key) {
  auto* c = new QCheckBox(scanTabText(key), parent);
  c->setObjectName(name);
  return c;
}

// Source rows are packed without padding, so row y starts at pixel y * width: in a picture 172
// wide, row 2 starts at pixel 344. The destination goes through `scanLine`, which gives each row's
// own start. Pixels are copied unchanged and so must already be 32-bit ARGB values.
QPixmap pixmapOf(const suite::imageio::Bitmap& picture) {
  QImage image(picture.width, picture.height, QImage::Format_ARGB32);
  for (int y = 0; y < picture.height; ++y)
    std::copy_n(picture.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width),
                picture.width, reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
  return QPixmap::fromImage(image);
}

}  // namespace

SWScanTabView::SWScanTabView(SWSettingTabController& tabs, QWidget* parent) : QWidget(parent), tabs_(tabs) {
  setObjectName("Scan Settings");
  auto* columns = new QHBoxLayout(this);
  auto* form = new QFormLayout;
  columns->addLayout(form);
  type_ = scanPopUp(this, "scanTypePopButton",
                {"ScanType.0", "ScanType.1", "ScanType.2", "ScanType.3", "ScanType.4", "ScanType.5", "ScanType.6"});
  mode_ = scanPopUp(this, "scanModePopButton", {"ScanMode.0", "ScanMode.1", "ScanMode.2"});
  size_ = new QComboBox(this);
  size_->setObjectName("scanSizePopButton");
  resolution_ = new QComboBox(this);
  resolution_->setObjectName("scanResoPopButton");
  // The position in `kResolutions`, not the dpi figure, is what `scanResolution` holds, so the
  // items must follow the table's order.
  for (int dpi : scanhost::kResolutions) resolution_->addItem(QString("%1 dpi").arg(dpi));
  autoCrop_ = scanPopUp(this, "autoCropIndexPopButton", {"AutoCrop.0", "AutoCrop.1", "AutoCrop.2", "AutoCrop.3"});
  form->addRow(scanTabText("ScanTypeLabel"), type_);
  form->addRow(scanTabText("ScanModeLabel"), mode_);
  form->addRow(scanTabText("ScanSizeLabel"), size_);
  form->addRow(scanTabText("ScanResolutionLabel"), resolution_);
  form->addRow(scanTabText("AutoCropLabel"), autoCrop_);
  noneUI_ = checkBox(this, "isNoneUICheckButton", "isNoneUI");
  feeder_ = checkBox(this, "isDocFeederCheckButton", "isFeeder");
  duplex_ = checkBox(this, "isDuplexScanCheckButton", "isDuplexScan");
  matchOrientation_ = checkBox(this, "isMatchOrientationCheckButton", "isMatchOrientation");
  descreen_ = checkBox(this, "isDescreenCheckButton", "isDescreen");
  deskew_ = checkBox(this, "isDeskewImageCheckButton", "isDeskew");
  for (QCheckBox* b : {noneUI_, feeder_, duplex_, matchOrientation_, descreen_, deskew_}) form->addRow(b);

  auto* right = new QVBoxLayout;
  columns->addLayout(right);
  sampleView_ = new QLabel(this);
  sampleView_->setObjectName("swSampleView");
  sampleView_->setFixedSize(kSampleWidth, kSampleHeight);
  sampleView_->setAlignment(Qt::AlignCenter);
  right->addWidget(sampleView_);
  sample_.setViewSize(kSampleWidth, kSampleHeight);
  auto* sliders = new QFormLayout;
  right->addLayout(sliders);
  const char* names[3][2] = {{"brightnessSlider", "brightnessTextField"},
                             {"contrastSlider", "contrastTextField"},
                             {"thresholdSlider", "thresholdTextField"}};
  const int ranges[3][2] = {{scanhost::kSliderMin, scanhost::kSliderMax},
                            {scanhost::kSliderMin, scanhost::kSliderMax},
                            {0, scanhost::kThresholdMax}};
  const char* labels[3] = {"BrightnessLabel", "ContrastLabel", "ThresholdLabel"};
  for (int i = 0; i < 3; ++i) {
    sliders_[i] = new QSlider(Qt::Horizontal, this);
    sliders_[i]->setObjectName(names[i][0]);
    // The range is set before `valueChanged` is connected, so a value moved by the new limits does
    // not reach `sliderMoved`.
    sliders_[i]->setRange(ranges[i][0], ranges[i][1]);
    fields_[i] = new QLineEdit(this);
    fields_[i]->setObjectName(names[i][1]);
    fields_[i]->setMaximumWidth(60);
    auto* row = new QHBoxLayout;
    row->addWidget(sliders_[i]);
    row->addWidget(fields_[i]);
    sliders->addRow(scanTabText(labels[i]), row);
    // `valueChanged` also fires when code calls `setValue`, which is why `sliderMoved` checks
    // `refreshing_`. `textEdited` fires for the user's typing only, and `editingFinished` on
    // Return or when the field loses focus.
    connect(sliders_[i], &QSlider::valueChanged, this, [this, i] { sliderMoved(i); });
    connect(fields_[i], &QLineEdit::textEdited, this, [this, i](const QString& t) { fieldTyped(i, t); });
    connect(fields_[i], &QLineEdit::editingFinished, this, [this, i] { fieldConfirmed(i); });
  }
  auto* profiles = new QHBoxLayout;
  auto* save = new QPushButton(scanTabText("SaveProfile"), this);
  save->setObjectName("saveScanProfileButton");
  auto* load = new QPushButton(scanTabText("LoadProfile"), this);
  load->setObjectName("loadScanProfileButton");
  profiles->addWidget(save);
  profiles->addWidget(load);
  right->addLayout(profiles);
  right->addStretch();
  connect(save, &QPushButton::clicked, this, [this] { saveProfile(); });
  connect(load, &QPushButton::clicked, this, [this] { loadProfile(); });

  // Runs one act of the user and then shows the whole project again, since one choice can alter
  // other values or what is enabled. The connections below copy it, as this local ends with the
  // constructor. The inner lambdas may capture by reference because `act` calls them before it
  // returns.
  auto act = [this](auto action) {
    if (refreshing_) return;
    action();
    refresh();
  };
  // `activated` fires only when the user picks an item, so the `setCurrentIndex` calls in
  // `refresh` do not come back here as choices.
  connect(type_, &QComboBox::activated, this, [this, act](int i) { act([&] { tabs_.scanTypeChangeActions(i); }); });
  connect(mode_, &QComboBox::activated, this, [this, act](int i) { act([&] { tabs_.scanModeChangeActions(i); }); });
  connect(resolution_, &QComboBox::activated, this, [this, act](int i) { act([&] { tabs_.scanResoChangeActions(i); }); });
  connect(autoCrop_, &QComboBox::activated, this, [this, act](int i) { act([&] { tabs_.autoCropChangeActions(i); }); });
  // Size does not use `act`, because a choice may have to run the custom size dialog between the
  // controller's call and the refresh.
  connect(size_, &QComboBox::activated, this, [this](int i) { sizeChosen(i); });
  // Pairs each box with the controller method that takes its new state as 1 or 0. `clicked` is
  // used because, unlike `toggled`, it stays silent when `refresh` calls `setChecked`.
  const std::pair<QCheckBox*, void (SWSettingTabController::*)(int)> boxes[] = {
      {noneUI_, &SWSettingTabController::suppressUIChangedActions},
      {feeder_, &SWSettingTabController::docFeederActions},
      {duplex_, &SWSettingTabController::duplexScanActions},
      {matchOrientation_, &SWSettingTabController::matchOrientationActions},
      {descreen_, &SWSettingTabController::descreenActions},
      {deskew_, &SWSettingTabController::deskewImageActions}};
  for (const auto& [box, action] : boxes)
    connect(box, &QCheckBox::clicked, this,
            [this, act, action = action](bool on) { act([&] { (tabs_.*action)(on ? 1 : 0); }); });
}

// Filling an emptied combo box makes its first item current, whatever size the project has. Call
// `refresh` afterwards to select the project's size again; it also relies on the new item count.
void SWScanTabView::setSizeMenu() {
  const QSignalBlocker block(size_);
  size_->clear();
  for (const std::string& name : tabs_.sizeMenu()) size_->addItem(QString::fromStdString(name));
}

void SWScanTabView::refresh() {
  // Without the flag, the first `setValue` below that changes a slider would enter `sliderMoved`,
  // which would write to the project and start another refresh halfway through this one.
  refreshing_ = true;
  const ScanRace& r = tabs_.project().scanRace;
  type_->setCurrentIndex(r.scanType);
  mode_->setCurrentIndex(r.scanMode);
  // A position past the offered sizes (a profile's) shows no size.
  size_->setCurrentIndex(r.scanSizeIndex < size_->count() ? r.scanSizeIndex : -1);
  resolution_->setCurrentIndex(r.scanResolution);
  autoCrop_->setCurrentIndex(r.autoCropIndex);
  noneUI_->setChecked(r.isShowNoneUI != 0);
  feeder_->setChecked(r.isFeeder != 0);
  duplex_->setChecked(r.isDuplexScan != 0);
  matchOrientation_->setChecked(r.isDuplexMatchScan != 0);
  descreen_->setChecked(r.isDescreen != 0);
  deskew_->setChecked(r.isDeskew != 0);
  const int values[3] = {r.brightness, r.contrast, r.threshold};
  for (int i = 0; i < 3; ++i) {
    sliders_[i]->setValue(values[i]);
    fields_[i]->setText(QString::number(values[i]));
  }
  // Enabling is asked for again on each refresh, as it may depend on the values just shown.
  // Brightness and contrast share one rule and threshold has its own; `noneUI_` is not touched by
  // these rules.
  const SWSettingTabController::Enabling e = tabs_.updateUIStatus();
  for (QWidget* w : {static_cast<QWidget*>(type_), static_cast<QWidget*>(mode_), static_cast<QWidget*>(size_),
                     static_cast<QWidget*>(resolution_), static_cast<QWidget*>(autoCrop_)})
    w->setEnabled(e.popups);
  feeder_->setEnabled(e.feeder);
  duplex_->setEnabled(e.duplex);
  matchOrientation_->setEnabled(e.matchOrientation);
  descreen_->setEnabled(e.descreen);
  deskew_->setEnabled(e.deskew);
  for (int i = 0; i < 2; ++i) {
    sliders_[i]->setEnabled(e.brightnessContrast);
    fields_[i]->setEnabled(e.brightnessContrast);
  }
  sliders_[2]->setEnabled(e.threshold);
  fields_[2]->setEnabled(e.threshold);
  // Has to come after the sliders are set, because the sample is drawn from their positions.
  renderSample();
  refreshing_ = false;
}

// Takes the mode from the project but the three values from the sliders, so it shows figures
// already limited to the sliders' ranges. Brightness is scaled down by 100, so a position of 50
// becomes 0.5, while contrast is passed as it is. When there is no picture, the label keeps the
// one it had.
void SWScanTabView::renderSample() {
  const ScanRace& r = tabs_.project().scanRace;
  sample_.setThumbnailMode(r.scanMode);
  sample_.setValues(static_cast<float>(sliders_[0]->value() / 100.0), static_cast<float>(sliders_[1]->value()),
                    scanhost::previewThreshold(sliders_[2]->value()));
  sample_.setThumbnailImage();
  if (const auto& picture = sample_.picture()) sampleView_->setPixmap(pixmapOf(*picture));
}

void SWScanTabView::sliderMoved(int which) {
  if (refreshing_) return;
  tabs_.controlTextDidChange(kFieldKeys[which], std::to_string(sliders_[which]->value()));
  refresh();
}

// Sends each keystroke to the controller and shows the number it answers with. It avoids
// `refresh`, which would write a number over an empty field or a lone "-" and make a negative
// value impossible to type.
void SWScanTabView::fieldTyped(int which, const QString& typed) {
  if (refreshing_) return;
  const int v = tabs_.controlTextDidChange(kFieldKeys[which], typed.toStdString());
  // An emptied field or a sign alone stays as typed until a number follows.
  const QString shown = QString::number(v);
  refreshing_ = true;
  // The text is replaced only when it differs from the accepted number, since `setText` moves the
  // cursor to the end. If the controller answers 7 to "07", the field turns to "7".
  if (!typed.isEmpty() && typed != "-" && typed != shown) fields_[which]->setText(shown);
  sliders_[which]->setValue(v);
  refreshing_ = false;
  renderSample();
}

// Uses the slider to limit the typed number: `setValue` clamps it, and the clamped value is what
// the controller gets. In the threshold field, whose range starts at 0, "-5" ends as 0. Text that
// is no number, an empty field included, counts as 0 before clamping.
void SWScanTabView::fieldConfirmed(int which) {
  if (refreshing_) return;
  refreshing_ = true;
  sliders_[which]->setValue(fields_[which]->text().toInt());
  refreshing_ = false;
  tabs_.controlTextDidChange(kFieldKeys[which], std::to_string(sliders_[which]->value()));
  refresh();
}

void SWScanTabView::sizeChosen(int index) {
  if (refreshing_) return;
  tabs_.scanSizeChangeActions(index);
  // The controller decides whether the choice needs the dialog. The refresh follows even when the
  // dialog is cancelled, so that the pop-up returns to the size the project really has.
  if (tabs_.customDialog().open) runCustomSizeDialog();
  refresh();
}

// The dialog lives on the stack and owns its widgets. The handlers hold references to locals of
// this method, which works because `runModal` returns before those locals end and the connections
// go with the dialog.
void SWScanTabView::runCustomSizeDialog() {
  QDialog dialog(this);
  dialog.setObjectName("customWindow");
  dialog.setWindowTitle(scanTabText("SizeList.Custom"));
  auto* form = new QFormLayout(&dialog);
  auto* width = new QLineEdit(&dialog);
  width->setObjectName("CustomWidthTextField");
  auto* height = new QLineEdit(&dialog);
  height->setObjectName("CustomHeightTextField");
  QComboBox* unit = scanPopUp(&dialog, "CustomUnitPopButton", {"UnitInches", "UnitMillimetres"});
  auto* ok = new QPushButton(scanTabText("OK_BUTTON"), &dialog);
  ok->setObjectName("CustomSizeOKButton");
  ok->setDefault(true);
  auto* cancel = new QPushButton(scanTabText("CANCEL_BUTTON"), &dialog);
  cancel->setObjectName("CustomSizeCancelButton");
  form->addRow(scanTabText("CustomWidthLabel"), width);
  form->addRow(scanTabText("CustomHeightLabel"), height);
  form->addRow(scanTabText("CustomUnitLabel"), unit);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  form->addRow(buttons);
  auto show = [&] {
    const auto& c = tabs_.customDialog();
    width->setText(QString::fromStdString(c.width));
    height->setText(QString::fromStdString(c.height));
    unit->setCurrentIndex(c.unit);
  };
  // Filled before the fields are connected, so the starting values are not reported as typing.
  // Later calls of `show` do report them when the text differs, because `textChanged` also fires
  // on `setText`.
  show();
  connect(width, &QLineEdit::textChanged, &dialog, [this](const QString& t) { tabs_.customFieldTyped(true, t.toStdString()); });
  connect(height, &QLineEdit::textChanged, &dialog, [this](const QString& t) { tabs_.customFieldTyped(false, t.toStdString()); });
  // The fields are read back after a change of unit, so they show whatever the controller now
  // holds for them.
  connect(unit, &QComboBox::activated, &dialog, [this, show](int i) {
    tabs_.customUnitChangedActions(i);
    show();
  });
  connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  connect(ok, &QPushButton::clicked, &dialog, [&] {
    std::string message;
    // A refused size leaves the dialog open, with the fields showing the controller's values
    // again. The message is stored before the alert runs, so it can already be read through
    // `customSizeAlert` while the alert is up.
    if (tabs_.customSizeOK(SWCapabilityFilter::defaultCapFilter().sizeRange(), message)) {
      dialog.accept();
      return;
    }
    show();
    customSizeAlert_ = message;
    suite::ui::Alert alert = suite::ui::makeAlert("", "Alert_Scan_Custom_Size_Err", "OK_BUTTON");
    alert.message = message;
    suite::ui::runAlert(alert);
  });
  // Cancel, Escape and closing the window all end without `Accepted`. The controller is told only
  // if it still counts the dialog as open.
  if (suite::ui::runModal(dialog) != QDialog::Accepted && tabs_.customDialog().open) tabs_.customSizeCancel();
}

// Only the first path is used, and a dismissed panel changes nothing. Saving alters no setting, so
// no refresh is needed.
void SWScanTabView::saveProfile() {
  suite::ui::PanelRequest request;
  request.kind = suite::ui::PanelRequest::Kind::save;
  const auto result = suite::ui::runPanel(request);
  if (result.ok && !result.paths.empty()) tabs_.saveScanProfile(result.paths.front());
}

void SWScanTabView::loadProfile() {
  suite::ui::PanelRequest request;
  request.kind = suite::ui::PanelRequest::Kind::open;
  request.extensions = {"profile"};
  const auto result = suite::ui::runPanel(request);
  if (!result.ok || result.paths.empty()) return;
  tabs_.loadScanProfile(result.paths.front());
  // A profile can change any of the settings shown, so all the controls are read again.
  refresh();
}
