/*
 * Shows the file, folder and inbox windows as modal dialogs over one DsFileInfoWindowController.
 * Each window is filled from the controller's public fields, runs its own event loop, and writes
 * the edited values back before calling the controller's OK method. The handlers hold references
 * to the controller and to locals of the window function, which is sound because that function
 * does not return until the dialog has closed. The inbox window is opened from the folder window
 * and works on the same controller. The presenters are registered as static hooks and are cleared
 * by a separate call.
 */
#include "apps/dossimo/browser/views/DsFileInfoDialogs.h"

#include "apps/dossimo/browser/DsAudioMemoController.h"
#include "apps/dossimo/browser/DsFileInfoWindowController.h"
#include "apps/dossimo/browser/views/DsDrawing.h"
#include "apps/dossimo/browser/views/DsViewResources.h"
#include "platform/ui/QtPanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Modal on top of the window that raised it, so that window and its entries are still there once
// the alert is answered.
void showAlert(QWidget* parent, DsFileInfoWindowController::Alert alert) {
  QMessageBox box(parent);
  box.setWindowTitle(QString());
  box.setText(dsLocalized(DsFileInfoWindowController::alertMessage(alert)));
  box.addButton(dsLocalized("OK_BUTTON"), QMessageBox::AcceptRole);
  suite::ui::runModal(box);
}

// A comment field: line breaks are taken out as they are typed, and the
// whole text is selected then.
QPlainTextEdit* commentField(QWidget* parent, const std::string& text) {
  auto* field = new QPlainTextEdit(q(text), parent);
  field->setObjectName("commentField");
  QObject::connect(field, &QPlainTextEdit::textChanged, field, [field] {
    std::string t = field->toPlainText().toStdString();
    // A false answer means the text needs no change, and the cursor and selection are left alone.
    if (!DsFileInfoWindowController::textDidChange(t)) return;
    // setPlainText would emit textChanged again and re-enter this handler.
    const QSignalBlocker block(field);
    field->setPlainText(q(t));
    field->selectAll();
  });
  return field;
}

// Connects Cancel alone. Each caller connects OK itself, because the file window closes at once
// while the folder and inbox windows first ask the controller.
QDialogButtonBox* okCancel(QDialog& dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

// The comment and the lock are copied to the controller after OK, whereas a change of unit reaches
// it at once.
void runFileWindow(DsFileInfoWindowController& c, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName("fileInfoDlg");
  auto* column = new QVBoxLayout(&dialog);
  // The document's thumbnail above its facts.
  auto* thumbnail = new QLabel(&dialog);
  thumbnail->setObjectName("thumbnailView");
  thumbnail->setAlignment(Qt::AlignCenter);
  // The height is fixed, so the space stays reserved when there is no item or no usable thumbnail.
  thumbnail->setFixedHeight(128);
  if (const QImage image = dsImageToQImage(c.item() ? c.item()->thumbnail() : nullptr); !image.isNull())
    thumbnail->setPixmap(QPixmap::fromImage(image.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  column->addWidget(thumbnail);
  auto* form = new QFormLayout;
  column->addLayout(form);
  auto* units = new QComboBox(&dialog);
  units->setObjectName("widthUnitField");
  // The entry's index is what imageUnitChanged receives, so the order of these three must not
  // change.
  units->addItems({dsLocalized("Pixels"), dsLocalized("Inches"), dsLocalized("Centimeters")});
  units->setEnabled(c.unitsEnabled);
  auto* width = new QLabel(q(c.widthText), &dialog);
  auto* height = new QLabel(q(c.heightText), &dialog);
  width->setObjectName("widthField");
  height->setObjectName("heightField");
  // Connected after the entries are added: the first entry changes the current index, and the
  // controller would otherwise be called while the window is being built.
  QObject::connect(units, &QComboBox::currentIndexChanged, &dialog, [&c, width, height](int entry) {
    c.imageUnitChanged(entry);
    // The controller works out both texts for the new unit, so both labels are read again.
    width->setText(q(c.widthText));
    height->setText(q(c.heightText));
  });
  form->addRow(dsLocalized("Path"), new QLabel(q(c.filePath), &dialog));
  form->addRow(dsLocalized("Kind"), new QLabel(q(c.imageType), &dialog));
  form->addRow(dsLocalized("Width"), width);
  form->addRow(dsLocalized("Height"), height);
  form->addRow(dsLocalized("Unit"), units);
  auto* resolution = new QLabel(q(c.resolution), &dialog);
  resolution->setObjectName("resolutionField");
  form->addRow(dsLocalized("Resolution"), resolution);
  form->addRow(dsLocalized("Size"), new QLabel(q(c.fileSize), &dialog));
  form->addRow(dsLocalized("Created"), new QLabel(q(c.createDate), &dialog));
  form->addRow(dsLocalized("Modified"), new QLabel(q(c.modifyDate), &dialog));
  auto* comment = commentField(&dialog, c.comment);
  form->addRow(dsLocalized("Comment"), comment);
  auto* lock = new QCheckBox(dsLocalized("Locked"), &dialog);
  lock->setObjectName("readOnlyButton");
  lock->setChecked(c.readOnly);
  column->addWidget(lock);
  // The memo's group: the memo controller keeps the memo until OK or Cancel.
  DsAudioMemoController audio(&c);
  auto* audioGroup = new QGroupBox(dsLocalized("AudioMemo"), &dialog);
  audioGroup->setObjectName("audioGroup");
  auto* audioRow = new QHBoxLayout(audioGroup);
  auto* add = new QPushButton(dsLocalized("AddSound"), audioGroup);
  add->setObjectName("addAudioBt");
  auto* recordBt = new QPushButton(dsLocalized("Record"), audioGroup);
  recordBt->setObjectName("showRecordAudioBt");
  auto* playBt = new QPushButton(dsLocalized("Play"), audioGroup);
  playBt->setObjectName("showPlayAudioBt");
  auto* memo = new QPushButton(dsLocalized("Delete"), audioGroup);
  memo->setObjectName("deleteAudioBt");
  for (QPushButton* b : {add, recordBt, playBt, memo}) audioRow->addWidget(b);
  // Copies the memo controller's two flags to the buttons. It is called once at the start and
  // again after deleting, adding and recording; playing does not refresh them.
  const auto showMemoButtons = [&audio, playBt, memo] {
    playBt->setEnabled(audio.showPlayAudioBt);
    memo->setEnabled(audio.deleteAudioBt);
  };
  showMemoButtons();
  QObject::connect(memo, &QPushButton::clicked, &dialog, [&audio, showMemoButtons] {
    audio.deleteAudio();
    showMemoButtons();
  });
  QObject::connect(add, &QPushButton::clicked, &dialog, [&audio, &dialog, showMemoButtons] {
    // A cancelled chooser returns an empty path, which goes to addAudio like any other.
    const QString chosen = QFileDialog::getOpenFileName(&dialog, QString(), QString(),
                                                        QStringLiteral("Sound (*.wav *.WAV *.mp3 *.MP3)"));
    audio.addAudio(chosen.toStdString());
    showMemoButtons();
  });
  QObject::connect(recordBt, &QPushButton::clicked, &dialog, [&audio, showMemoButtons] {
    audio.showRecordAudio();
    showMemoButtons();
  });
  QObject::connect(playBt, &QPushButton::clicked, &dialog, [&audio] { audio.showPlayAudio(); });
  column->addWidget(audioGroup);
  auto* buttons = okCancel(dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  column->addWidget(buttons);
  // Escape and closing the window count as Cancel too. Either way the controller is called while
  // the memo controller is still in scope.
  if (suite::ui::runModal(dialog) != QDialog::Accepted) {
    c.fileInfoCancel();
    return;
  }
  // The fields must be set before fileInfoOK(), which takes no arguments and so has just the
  // controller's own state to work from.
  c.comment = comment->toPlainText().toStdString();
  c.readOnly = lock->isChecked();
  c.fileInfoOK();
}

void runInboxWindow(DsFileInfoWindowController& c, QWidget* parent) {
  // Called before the fields are read, so the window shows the values as this call leaves them.
  c.inboxSettingAction();
  QDialog dialog(parent);
  dialog.setObjectName("inBoxSettingDlg");
  auto* column = new QVBoxLayout(&dialog);
  auto* box = new QCheckBox(dsLocalized("InboxSource"), &dialog);
  box->setObjectName("inboxSelectCheckBox");
  box->setChecked(c.inboxSelectCheckBox);
  auto* path = new QLineEdit(q(c.inboxSrcPath), &dialog);
  path->setObjectName("inboxSrcPath");
  // The path cannot be typed; it changes through Browse.
  path->setReadOnly(true);
  auto* browse = new QPushButton(dsLocalized("Browse"), &dialog);
  browse->setObjectName("inboxBrowserButton");
  auto enable = [path, browse](bool on) {
    path->setEnabled(on);
    browse->setEnabled(on);
  };
  // Applied once by hand, because toggled reports changes and not the state the box starts with.
  enable(box->isChecked());
  QObject::connect(box, &QCheckBox::toggled, &dialog, enable);
  QObject::connect(browse, &QPushButton::clicked, &dialog, [&dialog, path] {
    const QString chosen = QFileDialog::getExistingDirectory(&dialog);
    // An empty result means the chooser was cancelled, and the path shown stays.
    if (!chosen.isEmpty()) path->setText(chosen);
  });
  column->addWidget(box);
  column->addWidget(path);
  column->addWidget(browse);
  auto* buttons = okCancel(dialog);
  // The values go to the controller first, since inboxSettingOK() judges them there. Any alert but
  // none keeps the window open, with the entries intact for another try.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    c.inboxSelectCheckBox = box->isChecked();
    c.inboxSrcPath = path->text().toStdString();
    const auto alert = c.inboxSettingOK();
    if (alert == DsFileInfoWindowController::Alert::none) dialog.accept();
    else showAlert(&dialog, alert);
  });
  column->addWidget(buttons);
  suite::ui::runModal(dialog);
}

void runFolderWindow(DsFileInfoWindowController& c, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName("folderInfoDlg");
  auto* column = new QVBoxLayout(&dialog);
  column->addWidget(new QLabel(q(c.getFolderPath()), &dialog));
  column->addWidget(new QLabel(q(c.folderCreateDate), &dialog));
  column->addWidget(new QLabel(q(c.folderModifyDate), &dialog));
  auto* size = new QLabel(q(c.folderSize()), &dialog);
  size->setObjectName("folderSizeField");
  column->addWidget(size);
  // The count runs in the background; its figure appears when it ends.
  auto* poll = new QTimer(&dialog);
  // An empty text means the count has not finished, so the timer asks again every 200 ms. The
  // first figure is shown and stops the timer. If the figure was there from the start, the first
  // tick sets it once more and stops.
  QObject::connect(poll, &QTimer::timeout, &dialog, [&c, size, poll] {
    const std::string text = c.folderSize();
    if (text.empty()) return;
    size->setText(q(text));
    poll->stop();
  });
  poll->start(200);
  auto* comment = commentField(&dialog, c.folderComment);
  column->addWidget(comment);
  auto* lock = new QCheckBox(dsLocalized("Locked"), &dialog);
  lock->setObjectName("folderReadOnlyButton");
  lock->setChecked(c.folderReadOnly);
  column->addWidget(lock);
  auto* inbox = new QCheckBox(dsLocalized("Inbox"), &dialog);
  inbox->setObjectName("folderInBoxButon");
  inbox->setChecked(c.inboxCheckBox);
  inbox->setEnabled(c.inboxCheckBoxEnabled);
  auto* settings = new QPushButton(dsLocalized("InboxSetting"), &dialog);
  settings->setObjectName("folderInBoxSetting");
  settings->setEnabled(c.inboxSettingButtonEnabled());
  QObject::connect(inbox, &QCheckBox::toggled, &dialog, [&c, settings](bool on) {
    // Stored at once and not just on OK, because inboxSettingButtonEnabled() answers from the
    // controller's state.
    c.inboxCheckBox = on;
    settings->setEnabled(c.inboxSettingButtonEnabled());
  });
  // The inbox window gets this dialog as parent, so it runs modally above it and returns here when
  // closed.
  QObject::connect(settings, &QPushButton::clicked, &dialog, [&c, &dialog] { runInboxWindow(c, &dialog); });
  column->addWidget(inbox);
  column->addWidget(settings);
  auto* buttons = okCancel(dialog);
  // OK does not close the dialog by itself. The edits are stored, folderInfoOK() checks them, and
  // an alert leaves the dialog open for correction.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    c.folderComment = comment->toPlainText().toStdString();
    c.folderReadOnly = lock->isChecked();
    c.inboxCheckBox = inbox->isChecked();
    const auto alert = c.folderInfoOK();
    if (alert == DsFileInfoWindowController::Alert::none) dialog.accept();
    else showAlert(&dialog, alert);
  });
  column->addWidget(buttons);
  // After OK nothing is left to do, as the handler above has already called folderInfoOK(); every
  // other ending is reported as a cancel.
  if (suite::ui::runModal(dialog) != QDialog::Accepted) c.folderInfoCancel();
}

}  // namespace

// The parent pointer is kept inside both hooks, so the widget must live until
// removeFileInfoPresenters() is called or the hooks are replaced.
void installFileInfoPresenters(QWidget* parent) {
  DsFileInfoWindowController::setFilePresenter([parent](DsFileInfoWindowController& c) { runFileWindow(c, parent); });
  DsFileInfoWindowController::setFolderPresenter(
      [parent](DsFileInfoWindowController& c) { runFolderWindow(c, parent); });
}

// Empty functions take the place of both hooks and release the captured parent pointer.
void removeFileInfoPresenters() {
  DsFileInfoWindowController::setFilePresenter({});
  DsFileInfoWindowController::setFolderPresenter({});
}
