/*
 * Builds the backup and restore windows and ties their widgets to a DsBackupController, which
 * holds the values and decides when OK is allowed. User actions go to the controller, and a
 * refresh step then copies its values back into the widgets. The controller reaches the window the
 * other way through hooks: the progress sheet, closing the dialog and the password windows. Dialog
 * and controller live on the stack of the run function, which therefore returns only when the
 * modal run is over and the sheet has stopped running.
 */
#include "apps/dossimo/capture/views/DsBackupDialogs.h"

#include "apps/dossimo/browser/DsProgressSheet.h"
#include "apps/dossimo/browser/DsWindowController.h"
#include "apps/dossimo/browser/views/DsProgressSheetView.h"
#include "apps/dossimo/browser/views/DsViewResources.h"
#include "apps/dossimo/capture/DsAnnoJudgementController.h"
#include "apps/dossimo/capture/DsBackupController.h"
#include "platform/ui/QtPanels.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* button(QWidget* parent, const char* name, const char* key) {
  auto* b = new QPushButton(dsLocalized(key), parent);
  b->setObjectName(name);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field
  // would then press one of them.
  b->setAutoDefault(false);
  return b;
}

// Read-only fields show values that the controller sets, such as folders picked with Browse; they
// cannot be typed into.
QLineEdit* field(QWidget* parent, const char* name, bool readOnly = false) {
  auto* f = new QLineEdit(parent);
  f->setObjectName(name);
  f->setReadOnly(readOnly);
  return f;
}

// A folder field with its Browse button beside it.
QHBoxLayout* folderRow(QLineEdit* folder, QPushButton* browse) {
  // Created without a parent: the form layout takes ownership when the row is added to it.
  auto* row = new QHBoxLayout;
  row->addWidget(folder);
  row->addWidget(browse);
  return row;
}

// The two password windows: the fields, then OK asks the controller.
class PasswordDialog : public QDialog {
 public:
  // ok receives the texts in the order of fields and returns whether the window may close. cancel
  // may be empty.
  PasswordDialog(QWidget* parent, const char* name, std::vector<const char*> fields,
                 std::function<bool(const std::vector<std::string>&)> ok, std::function<void()> cancel)
      : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(dsLocalized("Ds.Backup.PasswordTitle"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The name serves twice, as the object name and as the end of the label's key:
    // "backupSetPasswordField" is labelled by "Ds.Backup.backupSetPasswordField". Renaming a field
    // therefore needs a matching text.
    for (const char* f : fields) {
      auto* e = field(this, f);
      e->setEchoMode(QLineEdit::Password);
      form->addRow(dsLocalized(std::string("Ds.Backup.") + f), e);
      edits_.push_back(e);
    }
    v->addLayout(form);
    auto* row = new QHBoxLayout;
    auto* cancelButton = button(this, "passwordCancel", "CANCEL_BUTTON");
    auto* okButton = button(this, "passwordOK", "OK_BUTTON");
    row->addStretch();
    row->addWidget(cancelButton);
    row->addWidget(okButton);
    v->addLayout(row);
    // ok is captured by value, because the constructor's parameter is gone by the time the button
    // is clicked.
    connect(okButton, &QPushButton::clicked, this, [this, ok] {
      std::vector<std::string> texts;
      for (QLineEdit* e : edits_) texts.push_back(e->text().toStdString());
      // A refusal leaves the window open with its texts, so the user can try again.
      if (ok(texts)) done(QDialog::Accepted);
    });
    // Only this button runs cancel. Escape or the window's close box rejects the dialog without
    // it, which a caller that needs to know must handle itself.
    connect(cancelButton, &QPushButton::clicked, this, [this, cancel] {
      if (cancel) cancel();
      done(QDialog::Rejected);
    });
  }

 private:
  std::vector<QLineEdit*> edits_;
};

// What both dialogs share: the sheet the copies run under, and the end of
// the modal run once the work has ended.
class WorkDialog : public QDialog {
 public:
  explicit WorkDialog(QWidget* parent) : QDialog(parent), sheetView_(this), sheet_(sheetView_) {}
  DsProgressSheet* sheet() { return &sheet_; }
  // Handles events for up to 10 ms at a time instead of blocking, so the interface stays alive
  // until the sheet reports that it is no longer running.
  void waitForWork() {
    while (sheet_.isRunning()) QApplication::processEvents(QEventLoop::AllEvents, 10);
  }

 private:
  // Must stay declared before sheet_, which is constructed from it: members are built in this
  // order and destroyed in reverse.
  DsProgressSheetView sheetView_;
  DsProgressSheet sheet_;
};

// The hooks keep references to both arguments, so window and dialog must outlive the controller
// that gets them. The sheet stays owned by the dialog.
DsBackupController::Hooks hooksFor(DsWindowController& window, WorkDialog& dialog) {
  DsBackupController::Hooks h;
  h.selectedFolder = [&window] { return window.folderPath(); };
  h.writeShownOrder = [&window] { window.writeDataBase(); };
  h.progressSheet = [&dialog] { return dialog.sheet(); };
  h.closeDialog = [&dialog] { dialog.done(QDialog::Accepted); };
  return h;
}

}  // namespace

void runBackupDialog(DsWindowController& window) {
  WorkDialog dialog(QApplication::activeWindow());
  DsBackupController::Hooks hooks = hooksFor(window, dialog);
  // The hooks are handed to the controller's constructor, yet the password hook needs the
  // controller. It captures this pointer by reference and finds the controller once the pointer is
  // set, so the hook must not run before that.
  DsBackupController* current = nullptr;
  hooks.runSetPasswordWindow = [&dialog, &current] {
    PasswordDialog p(&dialog, "backupSetPasswordWindow", {"backupSetPasswordField", "backupConfirmPasswordField"},
                     [&current](const std::vector<std::string>& t) { return current->setBackupPassword(t[0], t[1]); },
                     {});
    suite::ui::runModal(p);
  };
  // Declared after dialog, so it is destroyed first and its hooks never outlast the window they
  // refer to.
  DsBackupController c(hooks);
  current = &c;
  c.setBackupInitValues();

  dialog.setObjectName("backupWindow");
  dialog.setWindowTitle(dsLocalized("backup:"));
  auto* v = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  auto* source = field(&dialog, "backupSourceFolderField", true);
  auto* dest = field(&dialog, "backupDestFolderField", true);
  auto* name = field(&dialog, "backupFileNameField");
  auto* label = field(&dialog, "backupLableField");
  auto* memo = new QPlainTextEdit(&dialog);
  memo->setObjectName("backupMemoField");
  auto* browseSource = button(&dialog, "backupBrowseSource", "Ds.Backup.Browse");
  auto* browseDest = button(&dialog, "backupBrowseDest", "Ds.Backup.Browse");
  auto* sourceRow = folderRow(source, browseSource);
  auto* destRow = folderRow(dest, browseDest);
  form->addRow(dsLocalized("Ds.Backup.Source"), sourceRow);
  form->addRow(dsLocalized("Ds.Backup.Destination"), destRow);
  form->addRow(dsLocalized("Ds.Backup.Name"), name);
  form->addRow(dsLocalized("Ds.Backup.Label"), label);
  form->addRow(dsLocalized("Ds.Backup.Memo"), memo);
  v->addLayout(form);
  auto* row = new QHBoxLayout;
  auto* password = button(&dialog, "showPasswordWindow", "Ds.Backup.SetPassword");
  auto* cancel = button(&dialog, "backupCancelBt", "CANCEL_BUTTON");
  auto* ok = button(&dialog, "backupOKBt", "OK_BUTTON");
  row->addWidget(password);
  row->addStretch();
  row->addWidget(cancel);
  row->addWidget(ok);
  v->addLayout(row);

  // Name, label and memo are left out: they flow only from the widgets to the controller, and
  // writing them back while the user types would disturb the cursor.
  auto refresh = [&] {
    source->setText(QString::fromStdString(c.backupSource));
    dest->setText(QString::fromStdString(c.backupDest));
    ok->setEnabled(c.backupOKEnabled());
  };
  refresh();
  QObject::connect(name, &QLineEdit::textChanged, &dialog, [&](const QString& t) {
    c.backupName = t.toStdString();
    refresh();
  });
  QObject::connect(label, &QLineEdit::textChanged, &dialog, [&](const QString& t) {
    c.backupLabel = t.toStdString();
    refresh();
  });
  // Unlike the name and the label, a change of memo does not ask again whether OK is allowed.
  QObject::connect(memo, &QPlainTextEdit::textChanged, &dialog, [&] { c.backupMemo = memo->toPlainText().toStdString(); });
  QObject::connect(browseSource, &QPushButton::clicked, &dialog, [&] {
    c.backupBrowseSource();
    refresh();
  });
  QObject::connect(browseDest, &QPushButton::clicked, &dialog, [&] {
    c.backupBrowseDest();
    refresh();
  });
  QObject::connect(password, &QPushButton::clicked, &dialog, [&] { c.showPasswordWindow(); });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, [&] { dialog.done(QDialog::Rejected); });
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    // Disabled before the work starts, so a second click cannot start it again. If clickOK returns
    // false, refresh sets the button by the controller's rule; otherwise the window is closed
    // through the closeDialog hook.
    ok->setEnabled(false);
    if (!c.clickOK()) refresh();
  });
  suite::ui::runModal(dialog);
  // The modal run can end while the sheet is still running, and returning then would destroy the
  // sheet and the controller under the work.
  dialog.waitForWork();
}

void runRestoreDialog(DsWindowController& window) {
  WorkDialog dialog(QApplication::activeWindow());
  DsBackupController::Hooks hooks = hooksFor(window, dialog);
  DsBackupController* current = nullptr;
  hooks.runRestorePasswordWindow = [&dialog, &current] {
    PasswordDialog p(&dialog, "restoreConfirmPasswordWindow", {"restoreConfirmPasswordField"},
                     [&current](const std::vector<std::string>& t) { return current->confirmRestorePassword(t[0]); },
                     [&current] { current->cancelRestorePassword(); });
    // Escape or the close box rejects the window without the cancel callback, so the controller is
    // told here. The call is left out when clickMessage() is already 1.
    if (suite::ui::runModal(p) != QDialog::Accepted && current->clickMessage() != 1) current->cancelRestorePassword();
  };
  DsBackupController c(hooks);
  current = &c;
  // Set before the widgets are filled, as the first refresh reads these values.
  c.setRestoreInitValues();

  dialog.setObjectName("restoreWindow");
  dialog.setWindowTitle(dsLocalized("restore:"));
  auto* v = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  auto* source = field(&dialog, "restoreSourceField", true);
  auto* dest = field(&dialog, "restoreDestField", true);
  auto* label = field(&dialog, "restoreLableField", true);
  auto* memo = new QPlainTextEdit(&dialog);
  memo->setObjectName("restoreMemoField");
  memo->setReadOnly(true);
  auto* browseSource = button(&dialog, "restoreBrowseSource", "Ds.Backup.Browse");
  auto* browseDest = button(&dialog, "restoreBrowseDest", "Ds.Backup.Browse");
  auto* sourceRow = folderRow(source, browseSource);
  auto* destRow = folderRow(dest, browseDest);
  form->addRow(dsLocalized("Ds.Backup.BackupFolder"), sourceRow);
  form->addRow(dsLocalized("Ds.Backup.Destination"), destRow);
  form->addRow(dsLocalized("Ds.Backup.Label"), label);
  form->addRow(dsLocalized("Ds.Backup.Memo"), memo);
  v->addLayout(form);
  auto* row = new QHBoxLayout;
  auto* cancel = button(&dialog, "restoreCancelBt", "CANCEL_BUTTON");
  auto* ok = button(&dialog, "restoreOKBt", "OK_BUTTON");
  row->addStretch();
  row->addWidget(cancel);
  row->addWidget(ok);
  v->addLayout(row);
  // Here label and memo are filled from the controller too, because nothing in this window is
  // typed by the user. Choosing another source can thus change all four texts and the state of OK
  // at once.
  auto refresh = [&] {
    source->setText(QString::fromStdString(c.restoreSource));
    dest->setText(QString::fromStdString(c.restoreDest));
    label->setText(QString::fromStdString(c.restoreLabel));
    memo->setPlainText(QString::fromStdString(c.restoreMemo));
    ok->setEnabled(c.restoreOKEnabled);
  };
  refresh();
  QObject::connect(browseSource, &QPushButton::clicked, &dialog, [&] {
    c.restoreBrowseSource();
    refresh();
  });
  QObject::connect(browseDest, &QPushButton::clicked, &dialog, [&] {
    c.restoreBrowseDest();
    refresh();
  });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, [&] { dialog.done(QDialog::Rejected); });
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    // The same guard as in the backup window: OK stays off while the restore runs and is set again
    // only if clickRestoreOK returns false.
    ok->setEnabled(false);
    if (!c.clickRestoreOK()) refresh();
  });
  suite::ui::runModal(dialog);
  dialog.waitForWork();
}

// The bound actions hold window by reference, so it must live as long as they can be called. Each
// menu choice builds a new dialog and controller, so typed values are not carried from one run to
// the next by these functions.
void installBackup(DsWindowController& window) {
  DsAnnoJudgementController::install();
  window.menuBinding().bind(DsMenuTarget::backupController, "showBackupDialog",
                            [&window](auto) { runBackupDialog(window); });
  window.menuBinding().bind(DsMenuTarget::backupController, "showRestoreDialog",
                            [&window](auto) { runRestoreDialog(window); });
}
