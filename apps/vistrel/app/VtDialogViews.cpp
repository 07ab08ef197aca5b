#include "apps/vistrel/app/VtDialogViews.h"

#include "platform/ui/Localizable.h"
#include "platform/ui/QtPanels.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kAnnotationRows = 3;

QString dialogText(const char* key) { return QString::fromStdString(suite::ui::localizedString(key)); }

QComboBox* popUp(QDialog& d, const char* name, const QStringList& items) {
  auto* box = new QComboBox(&d);
  box->setObjectName(name);
  box->addItems(items);
  return box;
}

// OK and Cancel, each ending the modal session with its answer.
QHBoxLayout* buttons(QDialog& d, const char* ok, const char* cancel) {
  auto* row = new QHBoxLayout;
  auto* cancelButton = new QPushButton(dialogText("Cancel"), &d);
  cancelButton->setObjectName(cancel);
  auto* okButton = new QPushButton(dialogText("OK"), &d);
  okButton->setObjectName(ok);
  okButton->setDefault(true);
  QObject::connect(okButton, &QPushButton::clicked, &d, &QDialog::accept);
  QObject::connect(cancelButton, &QPushButton::clicked, &d, &QDialog::reject);
  row->addStretch();
  row->addWidget(cancelButton);
  row->addWidget(okButton);
  return row;
}

}  // namespace

void vtRunPDFOptionDialog(VtSavePDFOptionController& c, QWidget* parent) {
  QDialog d(parent);
  d.setObjectName("PDFSaveOptionDialog");
  d.setWindowTitle(" ");
  auto* form = new QFormLayout;
  QComboBox* as = popUp(d, "saveDocAsPopButton", {dialogText("PDFDocument")});
  QComboBox* size = popUp(d, "saveDocSizePopButton", {dialogText("PDFOriginalSize"), dialogText("PDFA4Size"), dialogText("PDFLetterSize")});
  // In the order of the helper's text modes the index is handed over as: 1
  // the recognised text with the page's pictures, 2 the text under the image.
  QComboBox* option = popUp(d, "ocrOptionPopButton", {dialogText("PDFWithoutOCR"), dialogText("PDFTextOnly"), dialogText("PDFTextUnderImage")});
  QStringList languages;
  for (const VtLanguageRecord& r : c.lanArray()) languages << QString::fromStdString(r.lanName);
  QComboBox* language = popUp(d, "ocrLanguagePopButton", languages);
  as->setCurrentIndex(c.saveDocAsPopButton);
  as->setEnabled(c.saveDocAsEnabled);
  size->setCurrentIndex(c.saveDocSizePopButton);
  option->setCurrentIndex(c.ocrOptionPopButton);
  language->setCurrentIndex(c.ocrLanguagePopButton);
  language->setEnabled(c.ocrLanguageEnabled);
  QObject::connect(option, &QComboBox::currentIndexChanged, &d, [&](int i) {
    c.ocrOptionPopButtonChanged(i);
    language->setEnabled(c.ocrLanguageEnabled);
  });
  form->addRow(dialogText("PDFSaveAs"), as);
  form->addRow(dialogText("PDFPageSize"), size);
  form->addRow(dialogText("PDFOCROption"), option);
  form->addRow(dialogText("OCRLanguage"), language);
  auto* layout = new QVBoxLayout(&d);
  layout->addLayout(form);
  layout->addLayout(buttons(d, "okButton", "cancelButton"));
  const bool ok = suite::ui::runModal(d) == QDialog::Accepted;
  c.saveDocAsPopButton = as->currentIndex();
  c.saveDocSizePopButton = size->currentIndex();
  c.ocrOptionPopButton = option->currentIndex();
  c.ocrLanguagePopButton = language->currentIndex();
  c.okOrCancelButtonAction(ok);
}

void vtRunSaveAnnotationSettingDialog(VtSaveAnnotationSettingController& c, QWidget* parent) {
  const bool image = c.saveAnnoSettingType() == VtSaveAnnotationSettingController::forImage;
  QDialog d(parent);
  d.setObjectName(image ? "saveImageWindow" : "savePDFWindow");
  d.setWindowTitle(" ");
  auto* layout = new QVBoxLayout(&d);
  auto* group = new QButtonGroup(&d);
  const char* keys[kAnnotationRows] = {image ? "AnnoDrawIntoImage" : "AnnoDrawIntoPDF",
                                       image ? "AnnoKeepInDatabase" : "AnnoSaveNowhere", "AnnoSaveNowhere"};
  const int rows = image ? kAnnotationRows : kAnnotationRows - 1;
  for (int i = 0; i < rows; ++i) {
    auto* radio = new QRadioButton(dialogText(keys[i]), &d);
    radio->setObjectName(QString("row%1").arg(i));
    group->addButton(radio, i);
    layout->addWidget(radio);
  }
  if (QAbstractButton* b = group->button(c.selectedRow)) b->setChecked(true);
  else if (QAbstractButton* first = group->button(0)) first->setChecked(true);
  layout->addLayout(buttons(d, image ? "saveImageOK" : "savePDFOK", image ? "saveImageCancel" : "savePDFCancel"));
  const bool ok = suite::ui::runModal(d) == QDialog::Accepted;
  c.selectedRow = std::max(0, group->checkedId());
  c.okOrCancelAction(ok);
}

void vtRunSetOCRLanDialog(VtSetOCRLanController& c, QWidget* parent) {
  QDialog d(parent);
  d.setObjectName("SetOCRLanDialog");
  d.setWindowTitle(" ");
  auto* layout = new QVBoxLayout(&d);
  auto* table = new QListWidget(&d);
  table->setObjectName("languageTable");
  for (int row = 0; row < c.numberOfRowsInTableView(); ++row)
    table->addItem(QString::fromStdString(c.objectValueForTableColumn("LanName", row)));
  table->setCurrentRow(c.selectedRow);
  layout->addWidget(table);
  layout->addLayout(buttons(d, "okButton", "cancelButton"));
  const bool ok = suite::ui::runModal(d) == QDialog::Accepted;
  c.selectedRow = table->selectedItems().isEmpty() ? -1 : table->currentRow();
  c.setLanOKOrCancel(ok);
}
