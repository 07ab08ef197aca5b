/*
 * Shows where a scan goes, on one of three pages: an application or mail program, a folder, or the
 * printer. All pages are built once, and the first two each get their own set of the same file
 * controls. An edit travels in a circle: a widget's signal calls an action of the destination
 * controller, then the page is written again from the controller's shown values and the project.
 * While that writing goes on a flag is set, so that the signals it causes are not taken for the
 * user's edits.
 */
#include "apps/trigly/app/SWDestinationTabView.h"

#include "apps/trigly/core/SWDestinationTabController.h"
#include "apps/trigly/core/Utility.h"
#include "libs/texttruncation/DsTextTruncation.h"
#include "platform/files/Files.h"
#include "platform/launch/Applications.h"
#include "platform/launch/Thumbnailers.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/Panels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString text(const char* key) { return QString::fromStdString(suite::ui::localizedString(key, "Trigly")); }

// The position of a key matters: the chosen index goes to the controller as it is, and stored
// values are used as indexes when the page is refreshed. Reordering the keys would change what a
// stored value means.
QComboBox* popUp(QWidget* parent, const QString& name, std::initializer_list<const char*> keys) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  for (const char* k : keys) c->addItem(text(k));
  return c;
}

void fillLanguages(QComboBox* c) {
  // Clearing and filling a combo box moves its current index and emits signals; they are held back
  // until this function returns.
  const QSignalBlocker block(c);
  c->clear();
  for (const SWLanguage& l : Utility::defaultUtility().ocrLanguageList()) c->addItem(QString::fromStdString(l.LanName));
}

// A named icon of the theme, a desktop entry's icon, or a picture file.
QPixmap applicationIcon(const std::string& path) {
  // The null pixmap returned here, and at each failure below, is what makes refresh() hide the
  // icon label.
  if (path.empty() || !suite::files::exists(path)) return {};
  const std::string named = suite::launch::applicationIconName(path);
  std::string file;
  // A name that starts with a slash is a picture file and is loaded directly. Other names are
  // looked up in the icon theme, with the generic executable icon as second choice; an empty name
  // asks for the generic icon straight away.
  if (!named.empty() && named.front() == '/') file = named;
  else file = suite::launch::themeIconFile({named.empty() ? "application-x-executable" : named, "application-x-executable"},
                                           SWDestinationTabView::kAppIconSide);
  if (file.empty()) return {};
  const QPixmap p(QString::fromStdString(file));
  if (p.isNull()) return {};
  // The picture is fitted into the square without distortion: one twice as wide as high fills the
  // width and half the height.
  return p.scaled(SWDestinationTabView::kAppIconSide, SWDestinationTabView::kAppIconSide, Qt::KeepAspectRatio,
                  Qt::SmoothTransformation);
}

}  // namespace

// Builds one set of file controls and stores the pointers in c. The prefix keeps object names
// apart between the two sets: "app" gives "appPrefixNameField", "folder" gives
// "folderPrefixNameField". The connection for the prefix name captures c by reference, so c must
// outlive the widgets; both callers pass members of the view.
QWidget* SWDestinationTabView::fileControls(const char* prefix, FileControls& c) {
  const QString p = prefix;
  auto* box = new QWidget(this);
  auto* form = new QFormLayout(box);
  form->setContentsMargins(0, 0, 0, 0);
  c.prefixName = new QLineEdit(box);
  c.prefixName->setObjectName(p + "PrefixNameField");
  c.prefixNumber = new QLineEdit(box);
  c.prefixNumber->setObjectName(p + "PrefixNumberField");
  c.prefixNumber->setMaximumWidth(60);
  c.stepper = new QSpinBox(box);
  c.stepper->setObjectName(p + "PrefixNumberStepper");
  c.stepper->setRange(0, SWDestinationTabController::kMaxNumber);
  auto* prefixRow = new QHBoxLayout;
  prefixRow->addWidget(c.prefixName);
  prefixRow->addWidget(c.prefixNumber);
  prefixRow->addWidget(c.stepper);
  form->addRow(text("PrefixLabel"), prefixRow);
  c.savePath = new QLineEdit(box);
  c.savePath->setObjectName(p + "SavePathField");
  c.savePath->setReadOnly(true);
  c.browse = new QPushButton(text("Browse"), box);
  c.browse->setObjectName(p + "SavePathBrowseButton");
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(c.savePath);
  pathRow->addWidget(c.browse);
  form->addRow(text("ScanDestinationLabel"), pathRow);
  c.format = popUp(box, p + "FileFormatPopupButton",
                   {"Format.0", "Format.1", "Format.2", "Format.3", "Format.4", "Format.5", "Format.6", "Format.7",
                    "Format.8", "Format.9", "Format.10"});
  form->addRow(text("SaveTypeLabel"), c.format);

  c.jpegBox = new QGroupBox(text("JPEGQualityLabel"), box);
  c.jpegBox->setObjectName(p + "JPEGQualityBox");
  c.jpegQuality = new QSlider(Qt::Horizontal, c.jpegBox);
  c.jpegQuality->setObjectName(p + "JPEGQualitySlider");
  c.jpegQuality->setRange(0, kQualitySteps);
  (new QVBoxLayout(c.jpegBox))->addWidget(c.jpegQuality);
  c.otherCompBox = new QGroupBox(text("TIFFCompLabel"), box);
  c.otherCompBox->setObjectName(p + "OtherCompBox");
  c.otherComp = popUp(c.otherCompBox, p + "OtherCompPopupButton", {"TIFFComp.0", "TIFFComp.1", "TIFFComp.2"});
  (new QVBoxLayout(c.otherCompBox))->addWidget(c.otherComp);
  c.pdfBox = new QGroupBox(text("PDFSettingLabel"), box);
  c.pdfBox->setObjectName(p + "PDFSettingBox");
  auto* pdf = new QFormLayout(c.pdfBox);
  c.saveDocumentAs = popUp(c.pdfBox, p + "SaveDocumentAsPopupButton", {"PDFOneDocument", "PDFOnePerPage"});
  c.documentSize = popUp(c.pdfBox, p + "DocumentSizePopupButton", {"PDFOriginalSize", "PDFA4Size", "PDFLetterSize"});
  c.ocrOption = popUp(c.pdfBox, p + "OCROptionPopupButton", {"PDFWithoutOCR", "PDFTextUnderImage", "PDFTextOnly"});
  c.ocrLanguageLabel = new QLabel(text("OCRLanguageLabel"), c.pdfBox);
  c.ocrLanguageLabel->setObjectName(p + "OCRLanguageLabel");
  c.ocrLanguage = new QComboBox(c.pdfBox);
  c.ocrLanguage->setObjectName(p + "OCRLanguagePopupButton");
  pdf->addRow(text("PDFSaveAs"), c.saveDocumentAs);
  pdf->addRow(text("PDFPageSize"), c.documentSize);
  pdf->addRow(text("PDFOCROption"), c.ocrOption);
  pdf->addRow(c.ocrLanguageLabel, c.ocrLanguage);
  c.textBox = new QGroupBox(text("TextOCRLabel"), box);
  c.textBox->setObjectName(p + "TextOCRSettingBox");
  c.textLanguage = new QComboBox(c.textBox);
  c.textLanguage->setObjectName(p + "TextOCRLanguageSettingPopupButton");
  (new QFormLayout(c.textBox))->addRow(text("OCRLanguageLabel"), c.textLanguage);
  // All four setting boxes go into the form together. showFileControls() later leaves visible at
  // most the one that matches the controller's current box.
  for (QGroupBox* b : {c.jpegBox, c.otherCompBox, c.pdfBox, c.textBox}) form->addRow(b);

  SWDestinationTabController& d = destination_;
  // Wraps each edit: it is dropped during a refresh, otherwise the controller acts first and the
  // page is redrawn afterwards. The order matters, since the redraw reads what the action has just
  // changed.
  auto act = [this](auto action) {
    if (refreshing_) return;
    action();
    changed();
  };
  connect(c.prefixName, &QLineEdit::textEdited, this, [this, &d, &c, act](const QString& t) {
    act([&] {
      // When the controller refuses the typed name, the field goes back to the controller's own
      // prefix. Doing it here works even before a project is set, when changed() does nothing.
      if (!d.prefixNameTyped(t.toStdString())) c.prefixName->setText(QString::fromStdString(d.shown().prefixName));
    });
  });
  connect(c.prefixNumber, &QLineEdit::textEdited, this, [&d, act](const QString& t) {
    act([&] { d.prefixNumberTyped(t.toStdString()); });
  });
  // valueChanged also fires when code sets the value, unlike textEdited and activated. Without the
  // refreshing_ test in act, the setValue() of a refresh would come back as a step made by the
  // user. The same holds for the quality slider.
  connect(c.stepper, &QSpinBox::valueChanged, this, [&d, act](int s) { act([&] { d.prefixNumberStepperAction(s); }); });
  connect(c.browse, &QPushButton::clicked, this, [this] { chooseSaveFolder(); });
  connect(c.format, &QComboBox::activated, this, [&d, act](int i) { act([&] { d.fileFormatChangedAction(i); }); });
  connect(c.jpegQuality, &QSlider::valueChanged, this, [&d, act](int v) {
    // The controller gets a fraction from 0 to 1 and not the slider's step: the far right end
    // gives 1.0, the middle 0.5.
    act([&] { d.jpegQualityChangedAction(double(v) / kQualitySteps); });
  });
  connect(c.otherComp, &QComboBox::activated, this, [&d, act](int i) { act([&] { d.otherCompChangedAction(i); }); });
  connect(c.saveDocumentAs, &QComboBox::activated, this, [&d, act](int i) { act([&] { d.saveDocumentAsChangedAction(i); }); });
  connect(c.documentSize, &QComboBox::activated, this, [&d, act](int i) { act([&] { d.documentSizeChangedAction(i); }); });
  connect(c.ocrOption, &QComboBox::activated, this, [&d, act](int i) { act([&] { d.OCROptionChangedAction(i); }); });
  connect(c.ocrLanguage, &QComboBox::activated, this, [&d, act](int i) { act([&] { d.OCRLanguageChangedAction(i); }); });
  // The PDF and the text language lists call the same action, so they edit one shared language; a
  // refresh sets both to the same position.
  connect(c.textLanguage, &QComboBox::activated, this, [&d, act](int i) { act([&] { d.OCRLanguageChangedAction(i); }); });
  return box;
}

// Only builds and connects the widgets. The fields, the language lists and the visible page are
// filled in by the first refresh().
SWDestinationTabView::SWDestinationTabView(SWDestinationTabController& destination, QWidget* parent)
    : QWidget(parent), destination_(destination) {
  setObjectName("Destination");
  auto* layout = new QVBoxLayout(this);
  views_ = new QStackedWidget(this);
  views_->setObjectName("destinationTabView");
  layout->addWidget(views_);

  appView_ = new QWidget(views_);
  appView_->setObjectName("AppDestinationView");
  auto* appLayout = new QVBoxLayout(appView_);
  auto* appRow = new QHBoxLayout;
  appIcon_ = new QLabel(appView_);
  appIcon_->setObjectName("appIconView");
  appIcon_->setFixedSize(kAppIconSide, kAppIconSide);
  openWithLabel_ = new QLabel(text("OpenWithLabel"), appView_);
  openWithLabel_->setObjectName("openWithLabel");
  mailLabel_ = new QLabel(text("MailSystemLabel"), appView_);
  mailLabel_->setObjectName("mailSystenLabel");
  mailSystem_ = new QComboBox(appView_);
  mailSystem_->setObjectName("mailSystemPopupButton");
  appPath_ = new QLineEdit(appView_);
  appPath_->setObjectName("appFullPathField");
  appPath_->setReadOnly(true);
  appBrowse_ = new QPushButton(text("Browse"), appView_);
  appBrowse_->setObjectName("appBrowseButton");
  auto* appColumn = new QVBoxLayout;
  auto* chooser = new QHBoxLayout;
  chooser->addWidget(openWithLabel_);
  chooser->addWidget(mailLabel_);
  chooser->addWidget(mailSystem_);
  chooser->addWidget(appBrowse_);
  appColumn->addLayout(chooser);
  appColumn->addWidget(appPath_);
  appRow->addWidget(appIcon_);
  appRow->addLayout(appColumn);
  appLayout->addLayout(appRow);
  appLayout->addWidget(fileControls("app", app_));
  appLayout->addStretch();
  views_->addWidget(appView_);

  folderView_ = new QWidget(views_);
  folderView_->setObjectName("FolderDestinationView");
  auto* folderLayout = new QVBoxLayout(folderView_);
  folderLayout->addWidget(fileControls("folder", folder_));
  openFolder_ = new QCheckBox(text("OpenFolderLabel"), folderView_);
  openFolder_->setObjectName("folderOpenFolderCheckBox");
  folderLayout->addWidget(openFolder_);
  folderLayout->addStretch();
  views_->addWidget(folderView_);

  printView_ = new QWidget(views_);
  printView_->setObjectName("PrintDestinationView");
  auto* printLayout = new QVBoxLayout(printView_);
  auto* pageSetup = new QPushButton(text("PageSetupLabel"), printView_);
  pageSetup->setObjectName("pageSetupButton");
  printLayout->addWidget(pageSetup);
  printLayout->addStretch();
  views_->addWidget(printView_);

  // clicked comes from the user and not from setChecked(), so refresh() can tick the box without
  // calling the action.
  connect(openFolder_, &QCheckBox::clicked, this, [this](bool on) {
    if (refreshing_) return;
    destination_.openFolderCheckBoxAction(on ? 1 : 0);
    changed();
  });
  connect(mailSystem_, &QComboBox::activated, this, [this](int i) {
    if (refreshing_) return;
    destination_.mailSystemChangedAction(i);
    changed();
  });
  connect(appBrowse_, &QPushButton::clicked, this, [this] { chooseApplication(); });
  // Written at once, whatever the window's buttons do later.
  connect(pageSetup, &QPushButton::clicked, this, [this] { destination_.pageSettingAction(); });
}

// Redraws from the project last given to refresh(), and does nothing until there has been one.
void SWDestinationTabView::changed() {
  if (project_) refresh(*project_);
}

// Must run with refreshing_ set, as it does from refresh(), because setting the stepper and the
// slider emits valueChanged.
void SWDestinationTabView::showFileControls(FileControls& c, const SWProject& project) {
  const SWDestinationTabController::Shown& s = destination_.shown();
  const ScanRace& r = project.scanRace;
  c.format->setCurrentIndex(r.saveFormat);
  c.prefixName->setText(QString::fromStdString(s.prefixName));
  // Written only when it differs, because setText() moves the cursor to the end. Someone typing in
  // the middle of the number would otherwise lose their place after each digit.
  if (c.prefixNumber->text().toStdString() != s.prefixNumber) c.prefixNumber->setText(QString::fromStdString(s.prefixNumber));
  // The stepper holds the plain number while the field keeps its leading zeros: "007" shows as 7
  // here. An empty field gives 0.
  c.stepper->setValue(std::atoi(s.prefixNumber.c_str()));
  c.savePath->setText(QString::fromStdString(s.savePath));
  using Box = SWDestinationTabController::Box;
  c.jpegBox->setVisible(s.box == Box::jpegQuality);
  c.otherCompBox->setVisible(s.box == Box::tiffCompression);
  c.pdfBox->setVisible(s.box == Box::pdf);
  c.textBox->setVisible(s.box == Box::textRecognition);
  // compValue serves both the JPEG quality and the TIFF compression. Here it is taken directly as
  // a slider step, and the slider limits it to its range.
  c.jpegQuality->setValue(static_cast<int>(std::lround(r.compValue)));
  // Used as a list position only while the TIFF box is the current one. Otherwise it may be a
  // quality such as 75, which is no position in a list of three, so the first item is selected.
  c.otherComp->setCurrentIndex(s.box == Box::tiffCompression ? r.compValue : 0);
  c.saveDocumentAs->setCurrentIndex(project.ocr.saveDocType);
  c.documentSize->setCurrentIndex(project.ocr.saveDocSize);
  c.ocrOption->setCurrentIndex(project.ocr.OCROptions);
  for (QComboBox* languages : {c.ocrLanguage, c.textLanguage}) {
    // Each list is filled the first time its page is shown; later refreshes only move the
    // selection.
    if (languages->count() == 0) fillLanguages(languages);
    languages->setCurrentIndex(s.languagePosition);
  }
  c.ocrLanguageLabel->setEnabled(s.languageEnabled);
  c.ocrLanguage->setEnabled(s.languageEnabled);
  c.textLanguage->setEnabled(s.box == Box::textRecognition);
}

void SWDestinationTabView::refresh(const SWProject& project) {
  // The address is kept, not a copy, so the project must stay alive until another one is passed
  // in.
  project_ = &project;
  // Set before the first widget is written and cleared after the last. A return added in between
  // would leave it set, and the guarded controls would then ignore the user's edits.
  refreshing_ = true;
  const SWDestinationTabController::Shown& s = destination_.shown();
  // A view name that is neither of the two tested here falls to the application page.
  QWidget* view = s.view == "PrintDestinationView" ? printView_ : s.view == "FolderDestinationView" ? folderView_ : appView_;
  views_->setCurrentWidget(view);
  if (view == folderView_) {
    showFileControls(folder_, project);
    // The cast gives null when the project's action is not a folder action, and the box is then
    // unticked.
    const auto* folder = dynamic_cast<const SWFolderAction*>(project.theAction.get());
    openFolder_->setChecked(folder && folder->isOpenFolder());
  } else if (view == appView_) {
    showFileControls(app_, project);
    // Mail shares the application page: the mail label and list take the place of the "open with"
    // label and the browse button.
    const bool mail = project.actionType() == 2;
    openWithLabel_->setVisible(!mail);
    appBrowse_->setVisible(!mail);
    mailLabel_->setVisible(mail);
    mailSystem_->setVisible(mail);
    // The list is rebuilt at every refresh. Its connection listens to activated, which only the
    // user's choice emits, so this calls no action.
    mailSystem_->clear();
    for (const std::string& item : s.mailItems) mailSystem_->addItem(QString::fromStdString(item));
    mailSystem_->setCurrentIndex(s.mailSelected);
    // The path cut in the middle to the field's width.
    const QFontMetricsF metrics(appPath_->font());
    const DsTextMeasurer measure = [&metrics](std::string_view t) {
      // The length is passed along because a string_view need not end in a zero byte.
      return metrics.horizontalAdvance(QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())));
    };
    // The field holds only the shortened text, cut for the width it has now, so it must not be
    // read back as a path. The tooltip carries the full one.
    appPath_->setText(QString::fromStdString(DsTruncateText(s.appPath, measure, appPath_->width(), DsTruncateMiddle)));
    appPath_->setToolTip(QString::fromStdString(s.appPath));
    const QPixmap icon = applicationIcon(s.appPath);
    appIcon_->setPixmap(icon);
    appIcon_->setVisible(!icon.isNull());
  }
  refreshing_ = false;
}

void SWDestinationTabView::chooseSaveFolder() {
  if (!project_) return;
  // A folder that is missing or cannot be written is told, and the panel opens again.
  for (;;) {
    suite::ui::PanelRequest request;
    request.kind = suite::ui::PanelRequest::Kind::chooseFolder;
    request.directory = project_->scanRace.savePath;
    const auto result = suite::ui::runPanel(request);
    // Cancelling the panel, or a result without a path, ends the loop and leaves the folder as it
    // was.
    if (!result.ok || result.paths.empty()) break;
    // True means the controller took the folder. On false the page is refreshed and the next round
    // builds a new request, reading the start folder from the project again.
    if (destination_.saveFolderChosen(result.paths.front())) break;
    changed();
  }
  changed();
}

void SWDestinationTabView::chooseApplication() {
  suite::ui::PanelRequest request;
  request.kind = suite::ui::PanelRequest::Kind::open;
  request.extensions = {"desktop"};
  request.directory = "/usr/share/applications";
  const auto result = suite::ui::runPanel(request);
  // Asked once, without the repeat used for folders. After a cancel the controller is not called,
  // and changed() just draws the page again.
  if (result.ok && !result.paths.empty()) destination_.appChosen(result.paths.front());
  changed();
}
