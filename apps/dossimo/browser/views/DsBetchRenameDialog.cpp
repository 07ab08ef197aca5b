/*
 * Shows the rename window and the question about replacing a file, both as modal dialogs on behalf
 * of DsBetchRenameController. Every edit in either field is passed to the controller, which
 * decides whether OK is enabled, and the two buttons report to it before the window closes. The
 * presenter installed at the end is how the controller reaches both windows; each call returns
 * only when its window is closed.
 */
#include "apps/dossimo/browser/views/DsBetchRenameDialog.h"

#include "apps/dossimo/browser/views/DsViewResources.h"
#include "platform/ui/QtPanels.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QValidator>

namespace {

// The number field's edits, as IntNumFormatter decides them.
class IntNumValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // The answer is never Intermediate, so the line edit refuses a rejected keystroke at once and
  // the field keeps its last accepted text.
  State validate(QString& input, int&) const override {
    return IntNumFormatter::isPartialStringValid(input.toStdString()) ? Acceptable : Invalid;
  }
};

// The length is passed along, so a zero character inside the text does not cut the string short.
std::string utf8(const QString& s) {
  const QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

}  // namespace

// The controller is kept by reference and must outlive the dialog.
DsBetchRenameDialog::DsBetchRenameDialog(DsBetchRenameController& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setObjectName("betchRenameWindow");
  setWindowTitle(dsLocalized("BetchRename.Title"));
  auto* form = new QFormLayout(this);
  prefixField_ = new QLineEdit(this);
  prefixField_->setObjectName("prefixField");
  // The starting number is put in before the signals are connected, so filling the field does not
  // count as an edit.
  startNumberField_ = new QLineEdit(QString::fromStdString(controller_.startNumberFieldText()), this);
  startNumberField_->setObjectName("startNumberField");
  startNumberField_->setValidator(new IntNumValidator(startNumberField_));
  form->addRow(dsLocalized("BetchRename.Prefix"), prefixField_);
  form->addRow(dsLocalized("BetchRename.StartNumber"), startNumberField_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  okButton_ = buttons->button(QDialogButtonBox::Ok);
  okButton_->setObjectName("okButton");
  // The refresh below is not run during construction, so OK stays off until one of the fields
  // changes.
  okButton_->setEnabled(false);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancleButton");
  form->addRow(buttons);
  // Both texts are handed over whichever field changed, and isOKEnabled is read last, so the
  // button reflects the current contents of both.
  auto refresh = [this] {
    controller_.setStartNumberFieldText(utf8(startNumberField_->text()));
    controller_.controlTextDidChange(utf8(prefixField_->text()));
    okButton_->setEnabled(controller_.isOKEnabled());
  };
  connect(prefixField_, &QLineEdit::textChanged, this, refresh);
  connect(startNumberField_, &QLineEdit::textChanged, this, refresh);
  // The controller is told while the window is still open; accept then ends the modal run.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    controller_.clickOKButton();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, [this] {
    controller_.clickCancleButton();
    reject();
  });
}

void installBetchRenamePresenter() {
  DsBetchRenameController::Presenter p;
  p.runRenameWindow = [](DsBetchRenameController& controller) {
    DsBetchRenameDialog dialog(controller);
    // The dialog's result is not needed: the controller has already heard of the choice through
    // the button handlers.
    suite::ui::runModal(dialog);
  };
  p.runReplaceAlert = [](const std::string& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral(" "), QString::fromUtf8(text.c_str()));
    box.setObjectName("betchRenameAlert");
    QPushButton* replace = box.addButton(dsLocalized("BetchRename.Replace"), QMessageBox::AcceptRole);
    replace->setObjectName("replaceButtonForReplaceAlert");
    QPushButton* other = box.addButton(dsLocalized("BetchRename.KeepBoth"), QMessageBox::RejectRole);
    other->setObjectName("cancleButtonForReplaceAlert");
    // Made without a parent because setCheckBox hands it to the box, which deletes it.
    auto* all = new QCheckBox(dsLocalized("BetchRename.ApplyToAll"));
    all->setObjectName("applyToAllBoxForReplaceAlert");
    box.setCheckBox(all);
    suite::ui::runModal(box);
    // Only a click on the replace button gives 1. Every other way out gives 2, so dismissing the
    // box never counts as consent to replace.
    const int answer = box.clickedButton() == replace ? 1 : 2;
    // The tick is read here because the checkbox is destroyed together with the box on return.
    return std::pair<int, bool>{answer, all->isChecked()};
  };
  DsBetchRenameController::setPresenter(std::move(p));
}
