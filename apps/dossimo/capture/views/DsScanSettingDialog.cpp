/*
 * Puts the scan settings on screen and keeps the controls in step with the form held by
 * DsScanSettingController. A change that needs an answer goes round one loop in act(): pull()
 * copies the controls into the form, a controller method works on it, and push() writes the form
 * back. The pushing_ flag stops signals raised by push() itself from starting another round. The
 * custom-size sheet works apart from this loop and writes its fields straight into the form. OK
 * closes the dialog only when the controller's OKAction() agrees.
 */
#include "apps/dossimo/capture/views/DsScanSettingDialog.h"

#include "apps/dossimo/capture/DsScanController.h"
#include "apps/dossimo/browser/DsPreferenceDialogs.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/QtLocalizable.h"
#include "platform/ui/QtPanels.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Used both for the label and for the view size given to the controller, so that the picture is
// made for the space it is shown in.
constexpr int kPreviewSide = 172;
// The slider moves in whole steps while the form holds a fraction, so one step is worth 0.1.
constexpr int kQualitySliderSteps = 10;

using suite::ui::qtLocalized;

// The form stores the chosen position and not the text, so the order of the keys is part of the
// meaning. In the resolution list, for example, "200 dpi" is stored as 3.
QComboBox* combo(QWidget* parent, const char* name, std::initializer_list<const char*> keys) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  for (const char* k : keys) c->addItem(qtLocalized(k));
  return c;
}

QCheckBox* check(QWidget* parent, const char* name, const char* key) {
  auto* c = new QCheckBox(qtLocalized(key), parent);
  c->setObjectName(name);
  return c;
}

// The window over one DsScanSettingController. It keeps no settings of its own: the form is the
// record, and the controls are a picture of it that pull() and push() bring into line.
class Dialog : public QDialog {
 public:
  explicit Dialog(DsScanSettingController& c, QWidget* parent) : QDialog(parent), c_(c) {
    setObjectName("ScanSetting");
    setWindowTitle(qtLocalized("scanSetting:"));
    auto* grid = new QGridLayout(this);
    auto* form = new QFormLayout;
    scanType_ = combo(this, "scanType", {"ScanType.0", "ScanType.1", "ScanType.2", "ScanType.3", "ScanType.4",
                                         "ScanType.5", "ScanType.6"});
    scanMode_ = combo(this, "scanModeButton", {"ScanMode.0", "ScanMode.1", "ScanMode.2"});
    // Left empty here, because its entries are the form's sizeTitles, which push() fills in anew
    // each time.
    scanSize_ = new QComboBox(this);
    scanSize_->setObjectName("scanSize");
    scanResolution_ = combo(this, "scanResolution", {"72 dpi", "100 dpi", "150 dpi", "200 dpi", "300 dpi", "400 dpi",
                                                     "600 dpi", "800 dpi"});
    form->addRow(qtLocalized("ScanTypeLabel"), scanType_);
    form->addRow(qtLocalized("ScanModeLabel"), scanMode_);
    form->addRow(qtLocalized("ScanSizeLabel"), scanSize_);
    form->addRow(qtLocalized("ScanResolutionLabel"), scanResolution_);
    isTWAINUI_ = check(this, "isTWAINUI", "isTWAINUI");
    isFeeder_ = check(this, "isFeeder", "isFeeder");
    isDuplexScan_ = check(this, "isDuplexScan", "isDuplexScan");
    isMatchOrientation_ = check(this, "isMatchOrientation", "isMatchOrientation");
    isDescreen_ = check(this, "isDescreen", "isDescreen");
    isSkewImage_ = check(this, "isSkewImage", "isSkewImage");
    for (QCheckBox* b : {isTWAINUI_, isFeeder_, isDuplexScan_, isMatchOrientation_, isDescreen_, isSkewImage_})
      form->addRow(b);
    const char* sliderNames[3][2] = {{"brightnessSlider", "brightnessField"},
                                     {"contrastSlider", "contrastField"},
                                     {"thresholdSlider", "thresholdField"}};
    const int ranges[3][2] = {{DsScanSettingController::kBrightnessMin, DsScanSettingController::kBrightnessMax},
                              {DsScanSettingController::kContrastMin, DsScanSettingController::kContrastMax},
                              {DsScanSettingController::kThresholdMin, DsScanSettingController::kThresholdMax}};
    const char* sliderLabels[3] = {"BrightnessLabel", "ContrastLabel", "ThresholdLabel"};
    // Index 0 is brightness, 1 contrast and 2 threshold. The same index picks the slider, its
    // field and the number passed to the controller, so the three tables above must keep one
    // order.
    for (int i = 0; i < 3; ++i) {
      sliders_[i] = new QSlider(Qt::Horizontal, this);
      sliders_[i]->setObjectName(sliderNames[i][0]);
      sliders_[i]->setRange(ranges[i][0], ranges[i][1]);
      fields_[i] = new QLineEdit(this);
      fields_[i]->setObjectName(sliderNames[i][1]);
      auto* row = new QHBoxLayout;
      row->addWidget(sliders_[i]);
      row->addWidget(fields_[i]);
      form->addRow(qtLocalized(sliderLabels[i]), row);
    }
    prefixField_ = new QLineEdit(this);
    prefixField_->setObjectName("prefixField");
    prefixNumber_ = new QLineEdit(this);
    prefixNumber_->setObjectName("prefixNumber");
    stepper_ = new QSpinBox(this);
    stepper_->setObjectName("prefixNumberStepper");
    stepper_->setRange(0, DsScanSettingController::kPrefixNumberMax);
    // Stepping up from the maximum goes to 0, and stepping down from 0 goes to the maximum.
    stepper_->setWrapping(true);
    auto* prefixRow = new QHBoxLayout;
    prefixRow->addWidget(prefixField_);
    prefixRow->addWidget(prefixNumber_);
    prefixRow->addWidget(stepper_);
    form->addRow(qtLocalized("PrefixLabel"), prefixRow);
    saveType_ = combo(this, "saveTypeButton", {"JPEG", "TIFF", "PNG", "PICT", "BMP", "PDF"});
    form->addRow(qtLocalized("SaveTypeLabel"), saveType_);
    tiffCompBox_ = new QGroupBox(this);
    tiffCompBox_->setObjectName("tiffCompBox");
    tiffComp_ = combo(tiffCompBox_, "tiffCompPopupButton", {"TIFFComp.0", "TIFFComp.1", "TIFFComp.2"});
    (new QVBoxLayout(tiffCompBox_))->addWidget(tiffComp_);
    optionBox_ = new QGroupBox(this);
    optionBox_->setObjectName("optionBox");
    quality_ = new QSlider(Qt::Horizontal, optionBox_);
    quality_->setObjectName("jpegCompressSlider");
    quality_->setRange(0, kQualitySliderSteps);
    (new QVBoxLayout(optionBox_))->addWidget(quality_);
    formatProperty_ = new QPushButton(qtLocalized("FormatPropertyButton"), this);
    formatProperty_->setObjectName("formatPropertyButton");
    form->addRow(tiffCompBox_);
    form->addRow(optionBox_);
    form->addRow(formatProperty_);
    autoCrop_ = combo(this, "autoCropIndexPopButton", {"AutoCrop.0", "AutoCrop.1", "AutoCrop.2", "AutoCrop.3"});
    form->addRow(qtLocalized("AutoCropLabel"), autoCrop_);
    auto* destRow = new QHBoxLayout;
    destinations_ = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
      auto* r = new QRadioButton(qtLocalized(i == 0 ? "ScanDestination.0" : "ScanDestination.1"), this);
      r->setObjectName(QString("scanDestFolder%1").arg(i));
      // The button's id is the value stored as the form's destination, 0 or 1.
      destinations_->addButton(r, i);
      destRow->addWidget(r);
    }
    form->addRow(qtLocalized("ScanDestinationLabel"), destRow);
    grid->addLayout(form, 0, 0);
    preview_ = new QLabel(this);
    preview_->setObjectName("previewView");
    preview_->setFixedSize(kPreviewSide, kPreviewSide);
    preview_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(preview_, 0, 1, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(qtLocalized("CANCEL_BUTTON"), this);
    cancel->setObjectName("CancelButton");
    auto* ok = new QPushButton(qtLocalized("OK_BUTTON"), this);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    grid->addLayout(buttons, 1, 0, 1, 2);

    // The order matters. The controller prepares the form first, push() then fills the controls,
    // and the signals are connected last. If an action ran before the first push(), pull() would
    // overwrite the form with blank controls, for instance a scanSize of -1 from the empty list.
    c_.previewView().setViewSize(kPreviewSide, kPreviewSide);
    c_.awakeFromNib();
    c_.showScanSettingDialog();
    push();
    connectActions(ok, cancel);
  }

 private:
  // One round for a user's change. The whole form is pulled, not just the control that changed, so
  // the action sees current values everywhere, and the full push shows whatever the action altered
  // elsewhere. During push() it returns at once; otherwise pull() would read controls that are
  // only half written.
  void act(const std::function<void()>& action) {
    if (pushing_) return;
    pull();
    action();
    push();
  }

  // Menus and text fields use signals that only the user can raise, but check boxes, sliders and
  // the stepper also signal when code sets them, which is why act() needs its flag. The
  // compression, crop and destination controls have no handler; their values are picked up by the
  // next pull(), at the latest on OK.
  void connectActions(QPushButton* ok, QPushButton* cancel) {
    auto& c = c_;
    connect(scanType_, &QComboBox::activated, this, [this, &c] { act([&c] { c.documentTypeChanged(); }); });
    connect(scanMode_, &QComboBox::activated, this, [this, &c] { act([&c] { c.setScanMode(); }); });
    connect(scanSize_, &QComboBox::activated, this, [this, &c] {
      act([&c] { c.documentSizeChanged(); });
      // Choosing a size can make the controller ask for custom measures, which it does by setting
      // sheetShown. The sheet is run after act() has finished, so its own push() starts from a
      // settled form.
      if (c.form().sheetShown) runCustomSheet();
    });
    for (QCheckBox* b : {isTWAINUI_, isFeeder_, isDuplexScan_, isMatchOrientation_, isDescreen_, isSkewImage_})
      connect(b, &QCheckBox::toggled, this, [this, &c] { act([&c] { c.checkBoxActions(); }); });
    for (int i = 0; i < 3; ++i) {
      // pull() copies both the slider and its field, so the method called here is what tells the
      // controller which of the two the user moved.
      connect(sliders_[i], &QSlider::valueChanged, this, [this, &c, i] { act([&c, i] { c.sliderChanged(i); }); });
      connect(fields_[i], &QLineEdit::textEdited, this, [this, &c, i] { act([&c, i] { c.controlTextDidChange(i); }); });
    }
    // Sliders and text fields are numbered separately: 3 means quality for sliderChanged() but the
    // prefix for controlTextDidChange(). In the latter, 4 is the prefix number, and 5 and 6 are
    // the custom width and height.
    connect(quality_, &QSlider::valueChanged, this, [this, &c] { act([&c] { c.sliderChanged(3); }); });
    connect(prefixField_, &QLineEdit::textEdited, this, [this, &c] { act([&c] { c.controlTextDidChange(3); }); });
    connect(prefixNumber_, &QLineEdit::textEdited, this, [this, &c] { act([&c] { c.controlTextDidChange(4); }); });
    connect(stepper_, &QSpinBox::valueChanged, this, [this, &c] { act([&c] { c.prefixNumberStepperAction(); }); });
    connect(saveType_, &QComboBox::activated, this, [this, &c] { act([&c] { c.saveASTypeChanged(); }); });
    // Does not go through act(), as this dialog's form is neither read nor changed here.
    connect(formatProperty_, &QPushButton::clicked, this, [] { DsSaveAsPDFController().showPDFOptionDialog(); });
    connect(ok, &QPushButton::clicked, this, [this, &c] {
      pull();
      // The push comes in both cases, so if the controller refuses, the dialog stays open and
      // shows the form as OKAction() left it.
      const bool close = c.OKAction();
      push();
      if (close) accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  }

  // Runs the custom-size window while the form's sheetShown is set. pull() and push() do not cover
  // the custom fields, so the handlers here write them directly. They capture local variables by
  // reference, which holds because the sheet and its connections end inside this function.
  void runCustomSheet() {
    auto& c = c_;
    QDialog sheet(this);
    sheet.setObjectName("customSizeWindow");
    auto* layout = new QFormLayout(&sheet);
    auto* width = new QLineEdit(&sheet);
    width->setObjectName("customWidth");
    auto* height = new QLineEdit(&sheet);
    height->setObjectName("customHeight");
    auto* unit = combo(&sheet, "customType", {"CustomUnit.Inch", "CustomUnit.Millimeter"});
    auto* ok = new QPushButton(qtLocalized("OK_BUTTON"), &sheet);
    ok->setObjectName("customOKButton");
    auto* cancel = new QPushButton(qtLocalized("CANCEL_BUTTON"), &sheet);
    cancel->setObjectName("customCancelButton");
    layout->addRow(qtLocalized("CustomWidthLabel"), width);
    layout->addRow(qtLocalized("CustomHeightLabel"), height);
    layout->addRow(qtLocalized("CustomUnitLabel"), unit);
    layout->addRow(cancel, ok);
    auto show = [&] {
      width->setText(QString::fromStdString(c.form().customWidthField));
      height->setText(QString::fromStdString(c.form().customHeightField));
      unit->setCurrentIndex(c.form().customUnit);
    };
    // Called before the connections are made, so the first fill does not reach the controller as
    // an edit.
    show();
    // Unlike textEdited, textChanged also fires when show() sets a new text, so a value rewritten
    // after a unit change passes through the controller again.
    connect(width, &QLineEdit::textChanged, &sheet, [&] {
      c.form().customWidthField = width->text().toStdString();
      c.controlTextDidChange(5);
    });
    connect(height, &QLineEdit::textChanged, &sheet, [&] {
      c.form().customHeightField = height->text().toStdString();
      c.controlTextDidChange(6);
    });
    // The controller works on the measures for the new unit first; show() then brings its result
    // into the fields.
    connect(unit, &QComboBox::activated, &sheet, [&] {
      c.form().customUnit = unit->currentIndex();
      c.documentSizeTypeChanged();
      show();
    });
    connect(ok, &QPushButton::clicked, &sheet, [&] {
      c.form().customWidthField = width->text().toStdString();
      c.form().customHeightField = height->text().toStdString();
      c.documnetSizeChangedOKOrCancel(true);
      // The controller clears sheetShown when it takes the size. If the flag is still set, the
      // sheet stays open and shows the form's values again.
      if (!c.form().sheetShown) sheet.accept();
      else show();
    });
    connect(cancel, &QPushButton::clicked, &sheet, [&] { sheet.reject(); });
    // Cancel, Escape and the close button all end here, so the controller is told once, whichever
    // was used. The flag test skips the call if the sheet is no longer pending.
    if (suite::ui::runModal(sheet) != QDialog::Accepted && c.form().sheetShown) c.documnetSizeChangedOKOrCancel(false);
    // Brings the outcome into the main dialog, including the size list and its selected row.
    push();
  }

  // Controls into the form.
  void pull() {
    // Reads disabled and hidden controls too, so their values survive a round unchanged.
    auto& f = c_.form();
    f.scanType = scanType_->currentIndex();
    f.scanMode = scanMode_->currentIndex();
    f.scanSize = scanSize_->currentIndex();
    f.scanResolution = scanResolution_->currentIndex();
    f.isTWAINUI = isTWAINUI_->isChecked();
    f.isFeeder = isFeeder_->isChecked();
    f.isDuplexScan = isDuplexScan_->isChecked();
    f.isMatchOrientation = isMatchOrientation_->isChecked();
    f.isDescreen = isDescreen_->isChecked();
    f.isSkewImage = isSkewImage_->isChecked();
    f.brightness = sliders_[0]->value();
    f.contrast = sliders_[1]->value();
    f.threshold = sliders_[2]->value();
    f.brightnessField = fields_[0]->text().toStdString();
    f.contrastField = fields_[1]->text().toStdString();
    f.thresholdField = fields_[2]->text().toStdString();
    f.prefix = prefixField_->text().toStdString();
    f.prefixNumber = prefixNumber_->text().toStdString();
    f.stepper = stepper_->value();
    f.saveType = saveType_->currentIndex();
    f.tiffComp = tiffComp_->currentIndex();
    // Step 7 of 10 becomes 0.7.
    f.jpegQuality = static_cast<float>(quality_->value()) / kQualitySliderSteps;
    f.autoCrop = autoCrop_->currentIndex();
    // checkedId() is -1 when no button is checked; that is stored as destination 0.
    f.destination = std::max(0, destinations_->checkedId());
  }

  // The form into the controls, without their signals.
  void push() {
    // Must be cleared again on every way out of push(), or act() would ignore all later changes.
    pushing_ = true;
    const auto& f = c_.form();
    // The titles can differ from one round to the next. Clearing the list also drops its
    // selection, so the index is set again after the refill.
    scanSize_->clear();
    for (const auto& t : f.sizeTitles) scanSize_->addItem(QString::fromStdString(t));
    scanType_->setCurrentIndex(f.scanType);
    scanMode_->setCurrentIndex(f.scanMode);
    scanSize_->setCurrentIndex(f.scanSize);
    scanResolution_->setCurrentIndex(f.scanResolution);
    isTWAINUI_->setChecked(f.isTWAINUI);
    isFeeder_->setChecked(f.isFeeder);
    isDuplexScan_->setChecked(f.isDuplexScan);
    isMatchOrientation_->setChecked(f.isMatchOrientation);
    isDescreen_->setChecked(f.isDescreen);
    isSkewImage_->setChecked(f.isSkewImage);
    const int values[3] = {f.brightness, f.contrast, f.threshold};
    const std::string* texts[3] = {&f.brightnessField, &f.contrastField, &f.thresholdField};
    for (int i = 0; i < 3; ++i) {
      sliders_[i]->setValue(values[i]);
      // setText() moves the cursor to the end, so a field is rewritten only if its text differs.
      // Someone typing in the middle of a number keeps their place.
      if (fields_[i]->text().toStdString() != *texts[i]) fields_[i]->setText(QString::fromStdString(*texts[i]));
    }
    prefixField_->setText(QString::fromStdString(f.prefix));
    prefixNumber_->setText(QString::fromStdString(f.prefixNumber));
    stepper_->setValue(f.stepper);
    saveType_->setCurrentIndex(f.saveType);
    tiffComp_->setCurrentIndex(f.tiffComp);
    // Rounds to the nearest step, as a plain cast would cut 6.99 down to 6. A quality of 0.75
    // gives 7.5, is shown as step 8 and is read back as 0.8.
    quality_->setValue(static_cast<int>(std::lround(f.jpegQuality * kQualitySliderSteps)));
    autoCrop_->setCurrentIndex(f.autoCrop);
    // An id without a button yields null, and the present choice stays.
    if (auto* b = destinations_->button(f.destination)) b->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(scanType_), static_cast<QWidget*>(scanMode_),
                       static_cast<QWidget*>(scanSize_), static_cast<QWidget*>(scanResolution_)})
      w->setEnabled(f.menusEnabled);
    isFeeder_->setEnabled(f.feederEnabled);
    isDuplexScan_->setEnabled(f.duplexEnabled);
    isMatchOrientation_->setEnabled(f.matchEnabled);
    // Brightness and contrast are switched together; threshold has its own flag below.
    for (int i = 0; i < 2; ++i) {
      sliders_[i]->setEnabled(f.brightnessContrastEnabled);
      fields_[i]->setEnabled(f.brightnessContrastEnabled);
    }
    sliders_[2]->setEnabled(f.thresholdEnabled);
    fields_[2]->setEnabled(f.thresholdEnabled);
    optionBox_->setVisible(f.qualityShown);
    tiffCompBox_->setVisible(f.tiffShown);
    formatProperty_->setVisible(f.formatPropertyShown);
    // push() runs after each change, so the picture is converted only when the preview's
    // generation has moved on. If there is no picture, the generation is still noted and the label
    // keeps what it shows.
    if (c_.previewView().generation() != shownGeneration_) {
      shownGeneration_ = c_.previewView().generation();
      if (const auto& picture = c_.previewView().picture()) {
        QImage image(picture->width, picture->height, QImage::Format_ARGB32);
        // The source rows lie one after another without gaps, so row y starts at y times width:
        // with a width of 172, row 2 starts at pixel 344. The target address is asked for row by
        // row, because QImage sets its own line length.
        for (int y = 0; y < picture->height; ++y)
          std::copy_n(picture->pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture->width),
                      picture->width, reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
        preview_->setPixmap(QPixmap::fromImage(image));
      }
    }
    pushing_ = false;
  }

  // Not owned; it has to outlive the dialog.
  DsScanSettingController& c_;
  bool pushing_ = false;
  // Starts at -1 so that a first generation of 0 already counts as new.
  int shownGeneration_ = -1;
  // These pointers are set in the constructor, and Qt's parent ownership deletes the widgets with
  // the dialog.
  QComboBox *scanType_, *scanMode_, *scanSize_, *scanResolution_, *saveType_, *tiffComp_, *autoCrop_;
  QCheckBox *isTWAINUI_, *isFeeder_, *isDuplexScan_, *isMatchOrientation_, *isDescreen_, *isSkewImage_;
  QSlider* sliders_[3];
  QLineEdit* fields_[3];
  QLineEdit *prefixField_, *prefixNumber_;
  QSpinBox* stepper_;
  QGroupBox *tiffCompBox_, *optionBox_;
  QSlider* quality_;
  QPushButton* formatProperty_;
  QButtonGroup* destinations_;
  QLabel* preview_;
};

}  // namespace

void showScanSettingDialog(DsScanController* scanController,
                           std::function<std::optional<scanhost::FKEntryPoints>()> library, QWidget* parent) {
  // Declared before the dialog, which refers to it and so is destroyed first. The form lives in
  // this controller, so values that were pulled but not confirmed end with this call.
  DsScanSettingController controller(scanController, std::move(library));
  Dialog dialog(controller, parent);
  suite::ui::runModal(dialog);
}
