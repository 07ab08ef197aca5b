/*
 * Shows the form wizard, the new-form prompt and the dispatch results as Qt dialogs, while
 * DsFormDispatchController holds the forms and decides what may happen. In the wizard a click goes
 * to the controller, whose changed hook calls refresh(), which redraws the widgets from the
 * controller's getters. A dispatch run works with a separate controller, made on first need and
 * dropped after its results have been shown. Both paths leave a JSON record of what was shown in
 * one static object, which formDispatchState() hands out.
 */
#include "apps/dossimo/capture/views/DsFormDispatchViews.h"

#include "apps/dossimo/browser/DsProgressSheet.h"
#include "apps/dossimo/browser/DsWindowController.h"
#include "apps/dossimo/browser/views/DsProgressSheetView.h"
#include "apps/dossimo/browser/views/DsViewResources.h"
#include "apps/dossimo/capture/DsFileDispatchRestulController.h"
#include "apps/dossimo/capture/DsFormDispatchController.h"
#include "platform/files/Files.h"
#include "platform/ui/QtPanels.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// The label's fixed size and the scaling in refresh() both use this box, so a scaled picture
// cannot outgrow its label.
constexpr int kThumbnailBoxWidth = 200;
constexpr int kThumbnailBoxHeight = 300;
// These names complete the header keys, and their order has to match the cells array in
// ResultDialog, or values land under the wrong heading.
const char* const kResultColumns[] = {"fileNumber", "fileName", "fileDispatchPath", "fileStatus"};

// One object for the process, made on first use and returned by reference so that callers can add
// or remove keys in place. The wizard and the result window write under different keys and leave
// each other's entry alone.
QJsonObject& lastState() {
  static QJsonObject state;
  return state;
}

// Auto-default is turned off because QDialog would otherwise let Enter press one of these buttons,
// for instance while a name is being typed.
QPushButton* formButton(QWidget* parent, const char* name, const char* key) {
  auto* b = new QPushButton(dsLocalized(key), parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

QLabel* label(QWidget* parent, const char* name, const char* key) {
  auto* l = new QLabel(dsLocalized(key), parent);
  l->setObjectName(name);
  l->setWordWrap(true);
  return l;
}

QListWidget* list(QWidget* parent, const char* name) {
  auto* l = new QListWidget(parent);
  l->setObjectName(name);
  l->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return l;
}

// The new-form window: OK only with a name; it closes only when the
// controller takes the name.
class NewFormDialog : public QDialog {
 public:
  // The dialog keeps only a reference to the controller inside the OK handler, so the controller
  // has to outlive it. Cancel closes without calling the controller.
  NewFormDialog(DsFormDispatchController& c, QWidget* parent) : QDialog(parent) {
    setObjectName("addNewFormDlg");
    setWindowTitle(dsLocalized("FormNewTitle"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(label(this, "addNewFormTitle", "FormNewTitle"));
    name_ = new QLineEdit(this);
    name_->setObjectName("newFormNameField");
    v->addWidget(name_);
    auto* row = new QHBoxLayout;
    auto* cancel = formButton(this, "addNewFormCancel", "CANCEL_BUTTON");
    ok_ = formButton(this, "addNewFormOK", "OK_BUTTON");
    ok_->setEnabled(false);
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(ok_);
    v->addLayout(row);
    // Only an empty text disables OK. A name of blanks enables it, and the decision is then left
    // to addNewFormOK().
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& t) { ok_->setEnabled(!t.isEmpty()); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(ok_, &QPushButton::clicked, this, [this, &c] {
      // When the controller answers false the window stays open with the typed text intact, so the
      // user can change the name and try again.
      if (c.addNewFormOK(name_->text().toStdString())) done(QDialog::Accepted);
    });
  }

 private:
  QLineEdit* name_;
  QPushButton* ok_;
};

class WizardDialog : public QDialog {
 public:
  // The progress sheet is built on its view, so sheetView_ has to be declared before sheet_. Both
  // exist before build() runs, which lets the progressSheet hook hand out a usable pointer from
  // the start.
  explicit WizardDialog(QWidget* parent) : QDialog(parent), sheetView_(this), sheet_(sheetView_) {}
  // Makes the widgets and ties them to the controller. It is to be called once, before the dialog
  // is shown; until then refresh() does nothing and reject() is the plain Qt one. The handlers
  // keep a reference to the controller, which must stay alive as long as clicks can arrive.
  void build(DsFormDispatchController& c) {
    c_ = &c;
    setObjectName("FormDispatching");
    setWindowTitle(dsLocalized("formDispatchingManager:"));
    auto* v = new QVBoxLayout(this);
    tabs_ = new QStackedWidget(this);
    tabs_->setObjectName("formDispatchTabViwe");
    v->addWidget(tabs_);

    // The three pages are added in step order, since refresh() finds a page by its number alone. A
    // page put in between would shift the later ones.
    auto* w1 = new QWidget(tabs_);
    w1->setObjectName("w1");
    auto* l1 = new QVBoxLayout(w1);
    l1->addWidget(label(w1, "t1TextFiled1", "FormDSStep1"));
    formList_ = list(w1, "formList");
    l1->addWidget(formList_);
    auto* r1 = new QHBoxLayout;
    auto* add = formButton(w1, "addFormButton", "FormDSAddForm");
    edit_ = formButton(w1, "editFormButton", "FormDSEditForm");
    remove_ = formButton(w1, "removeFormButton", "FormDSRemoveForm");
    r1->addWidget(add);
    r1->addWidget(edit_);
    r1->addWidget(remove_);
    l1->addLayout(r1);
    tabs_->addWidget(w1);

    auto* w2 = new QWidget(tabs_);
    w2->setObjectName("w2");
    auto* l2 = new QHBoxLayout(w2);
    auto* left = new QVBoxLayout;
    title2_ = label(w2, "t2TextFiled1", "FormDSStep2");
    left->addWidget(title2_);
    templateList_ = list(w2, "templateList");
    left->addWidget(templateList_);
    auto* r2 = new QHBoxLayout;
    auto* addTemplate = formButton(w2, "addTemplate", "FormDSAddTemplate");
    delete_ = formButton(w2, "deleteTemplate", "FormDSDeleteTemplate");
    r2->addWidget(addTemplate);
    r2->addWidget(delete_);
    left->addLayout(r2);
    l2->addLayout(left);
    thumbnail_ = new QLabel(w2);
    thumbnail_->setObjectName("thumbnailView");
    thumbnail_->setFixedSize(kThumbnailBoxWidth, kThumbnailBoxHeight);
    thumbnail_->setAlignment(Qt::AlignCenter);
    l2->addWidget(thumbnail_);
    tabs_->addWidget(w2);

    auto* w3 = new QWidget(tabs_);
    w3->setObjectName("w3");
    auto* l3 = new QVBoxLayout(w3);
    l3->addWidget(label(w3, "t3TextFiled1", "FormDSStep3"));
    folder_ = new QPlainTextEdit(w3);
    folder_->setObjectName("imageFolderPath");
    folder_->setReadOnly(true);
    l3->addWidget(folder_);
    auto* change = formButton(w3, "changeFolderPath", "FormDSChangeFolder");
    l3->addWidget(change, 0, Qt::AlignRight);
    tabs_->addWidget(w3);

    auto* bottom = new QHBoxLayout;
    cancel_ = formButton(this, "cancelButton", "FormDSButtonClose");
    back_ = formButton(this, "backButton", "FormDSButtonBack");
    next_ = formButton(this, "nextButton", "FormDSButtonNext");
    bottom->addWidget(cancel_);
    bottom->addStretch();
    bottom->addWidget(back_);
    bottom->addWidget(next_);
    v->addLayout(bottom);

    // The handlers only forward to the controller and touch no widget themselves. The window
    // changes when the controller calls its changed hook.
    connect(add, &QPushButton::clicked, this, [&c] { c.addFormButton(); });
    connect(edit_, &QPushButton::clicked, this, [&c] { c.editFormButton(); });
    connect(remove_, &QPushButton::clicked, this, [&c] { c.removeFormButton(); });
    connect(addTemplate, &QPushButton::clicked, this, [&c] { c.addTemplate(); });
    connect(delete_, &QPushButton::clicked, this, [&c] { c.deleteTemplate(); });
    connect(change, &QPushButton::clicked, this, [&c] { c.changeFolderPathAction(); });
    connect(cancel_, &QPushButton::clicked, this, [&c] { c.cancelCloseAction(); });
    connect(back_, &QPushButton::clicked, this, [&c] { c.backAction(); });
    connect(next_, &QPushButton::clicked, this, [&c] { c.nextAction(); });
    // Qt sends currentRowChanged for changes made by code as well as by the user. Without the
    // test, clearing the list in refresh() would reach the controller as a selection of row -1.
    connect(formList_, &QListWidget::currentRowChanged, this, [this, &c](int row) {
      if (!refreshing_) c.selectForm(row);
    });
    connect(templateList_, &QListWidget::currentRowChanged, this, [this, &c](int row) {
      if (!refreshing_) c.selectTemplate(row);
    });
  }

  // Redraws everything from the controller, with no attempt to find out what changed, so it can be
  // called after any change. The early return covers a changed hook that fires before build().
  void refresh() {
    if (!c_) return;
    const DsFormDispatchController& c = *c_;
    refreshing_ = true;
    // The controller counts tabs from 1 and the stack from 0, so tab 1 shows the page at index 0
    // and tab 3 the one at index 2.
    tabs_->setCurrentIndex(c.currentTabIndex() - 1);
    formList_->clear();
    for (const DsFormInfo& f : c.formArray()) formList_->addItem(QString::fromStdString(f.formName));
    // The row can be set only after the list is filled again. A row outside the list, such as -1,
    // leaves nothing selected.
    formList_->setCurrentRow(c.selectedForm());
    templateList_->clear();
    for (const DsTemplateInfo& t : c.currentFormTemplateArray())
      templateList_->addItem(QString::fromStdString(suite::files::fileName(t.templatePath)));
    templateList_->setCurrentRow(c.selectedTemplate());
    const std::string thumbnail = c.shownThumbnail();
    const QPixmap picture(QString::fromStdString(thumbnail));
    // An empty path or a file Qt cannot read clears the picture. Others are fitted into the box
    // with their proportions kept: 1000 by 1500 becomes 200 by 300, and 600 by 600 becomes 200 by
    // 200.
    thumbnail_->setPixmap(thumbnail.empty() || picture.isNull()
                              ? QPixmap()
                              : picture.scaled(kThumbnailBoxWidth, kThumbnailBoxHeight, Qt::KeepAspectRatio));
    folder_->setPlainText(QString::fromStdString(c.shownFolder()));
    const DsFormDispatchController::Buttons b = c.buttons();
    cancel_->setText(dsLocalized(b.cancelTitle));
    // An empty title from the controller falls back to the button's usual text, so the label is
    // never looked up under an empty key.
    back_->setText(dsLocalized(b.backTitle.empty() ? "FormDSButtonBack" : b.backTitle));
    next_->setText(dsLocalized(b.nextTitle.empty() ? "FormDSButtonNext" : b.nextTitle));
    back_->setVisible(b.backVisible);
    next_->setVisible(b.nextVisible);
    next_->setEnabled(b.nextEnabled);
    edit_->setEnabled(b.editEnabled);
    remove_->setEnabled(b.removeEnabled);
    delete_->setEnabled(b.deleteEnabled);
    // Cleared only after both lists have their final row; from here on a row change counts as the
    // user's.
    refreshing_ = false;

    QJsonArray forms, templates;
    for (const DsFormInfo& f : c.formArray())
      forms.append(QJsonObject{{"formName", QString::fromStdString(f.formName)},
                               {"formFolder", QString::fromStdString(f.formFolder)}});
    for (const DsTemplateInfo& t : c.currentFormTemplateArray())
      templates.append(QString::fromStdString(t.templatePath));
    // Replaces the previous record on each redraw, so the record follows the open wizard.
    lastState()["wizard"] = QJsonObject{{"tab", c.currentTabIndex()}, {"forms", forms}, {"templates", templates},
                                        {"adding", c.templateAdding()}};
  }

  // The close button and Escape act as Cancel / Close.
  void reject() override {
    // The controller decides whether the wizard may close. If it agrees it calls the closeWizard
    // hook, which uses done() and not reject(), so this method is not entered again.
    if (c_) c_->cancelCloseAction();
    else QDialog::reject();
  }

  DsProgressSheet* sheet() { return &sheet_; }

 private:
  // Not owned, and null until build().
  DsFormDispatchController* c_ = nullptr;
  // True while refresh() is filling the lists; the row handlers then ignore their signals.
  bool refreshing_ = false;
  QStackedWidget* tabs_ = nullptr;
  QListWidget* formList_ = nullptr;
  QListWidget* templateList_ = nullptr;
  QLabel* title2_ = nullptr;
  QLabel* thumbnail_ = nullptr;
  QPlainTextEdit* folder_ = nullptr;
  QPushButton *cancel_ = nullptr, *back_ = nullptr, *next_ = nullptr;
  QPushButton *edit_ = nullptr, *remove_ = nullptr, *delete_ = nullptr;
  DsProgressSheetView sheetView_;
  // Last: it ends the template work before the window's parts go.
  DsProgressSheet sheet_;
};

// The results as a read-only table. Summary and rows are copied in once at construction, but
// Export calls back into the controller, which therefore has to outlive the window.
class ResultDialog : public QDialog {
 public:
  ResultDialog(DsFileDispatchRestulController& r, QWidget* parent) : QDialog(parent) {
    setObjectName("FormDispatchResult");
    setWindowTitle(dsLocalized("FormDSResultTitle"));
    auto* v = new QVBoxLayout(this);
    auto* summary = new QLabel(QString::fromStdString(r.summaryText()), this);
    summary->setObjectName("textField2");
    v->addWidget(summary);
    auto* table = new QTableWidget(static_cast<int>(r.resultArray().size()), 4, this);
    table->setObjectName("resultTable");
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList headers;
    for (const char* column : kResultColumns) headers << dsLocalized(std::string("FormDSColumn.") + column);
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setStretchLastSection(true);
    int row = 0;
    for (const DsDispatchResult& d : r.resultArray()) {
      // Same order as kResultColumns; the column count of 4 has to change together with both.
      const std::string cells[] = {d.fileNumber, d.fileName, d.fileDispatchPath, d.fileStatus};
      for (int col = 0; col < 4; ++col)
        table->setItem(row, col, new QTableWidgetItem(QString::fromStdString(cells[col])));
      ++row;
    }
    v->addWidget(table);
    auto* bottom = new QHBoxLayout;
    auto* exportButton = formButton(this, "exportButton", "FormDSExport");
    auto* ok = formButton(this, "okButton", "OK_BUTTON");
    bottom->addWidget(exportButton);
    bottom->addStretch();
    bottom->addWidget(ok);
    v->addLayout(bottom);
    connect(exportButton, &QPushButton::clicked, this, [&r] { r.exportAction(); });
    connect(ok, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  }
};

// Null when no window of the program is active; the dialog then opens without a parent.
QWidget* activeWindow() { return QApplication::activeWindow(); }

}  // namespace

void runFormDispatchWizard(QWidget* parent) {
  WizardDialog dialog(parent);
  // The new-form hook needs the controller, which cannot exist before its hooks do. The hook
  // therefore captures this pointer by reference and reads it only when it runs, after it has been
  // set below.
  DsFormDispatchController* current = nullptr;
  DsFormDispatchController::Hooks hooks;
  hooks.changed = [&dialog] { dialog.refresh(); };
  hooks.closeWizard = [&dialog] { dialog.done(QDialog::Accepted); };
  hooks.progressSheet = [&dialog] { return dialog.sheet(); };
  hooks.runNewFormDialog = [&dialog, &current] {
    NewFormDialog newForm(*current, &dialog);
    suite::ui::runModal(newForm);
  };
  // Declared after the dialog, so it goes first; the dialog's sheet has
  // then ended any template work (the controller answers it on this thread).
  DsFormDispatchController controller(hooks);
  current = &controller;
  dialog.build(controller);
  controller.showFormDispatchDialog();
  suite::ui::runModal(dialog);
  // Template work still running (the window closed some other way) ends
  // before the controller it works for.
  while (dialog.sheet()->isRunning()) {
    // The events are processed between requests because the work's answers come in on this thread
    // and would otherwise wait forever. The dialog and the controller are both still alive here,
    // so hooks called by those answers are valid.
    dialog.sheet()->cancel();
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // The wizard's record exists only while it is open; a dispatch result recorded earlier stays.
  lastState().remove("wizard");
}

void runFormDispatchResultWindow(DsFileDispatchRestulController& result, QWidget* parent) {
  QJsonArray rows;
  for (const DsDispatchResult& d : result.resultArray())
    rows.append(QJsonObject{{"fileNumber", QString::fromStdString(d.fileNumber)},
                            {"fileName", QString::fromStdString(d.fileName)},
                            {"fileDispatchPath", QString::fromStdString(d.fileDispatchPath)},
                            {"fileStatus", QString::fromStdString(d.fileStatus)}});
  // Recorded before the window opens, so it can be read while the modal loop runs. It is kept
  // after closing, until the next result replaces it.
  lastState()["dispatchResult"] = QJsonObject{{"rows", rows},
                                              {"totalFiles", result.totalFiles()},
                                              {"dispatchSuccessFiles", result.dispatchSuccessFiles()},
                                              {"summary", QString::fromStdString(result.summaryText())}};
  ResultDialog dialog(result, parent);
  suite::ui::runModal(dialog);
}

void installFormDispatch(DsWindowController& window) {
  // The callbacks below are copied into the window and outlive this function, so they share one
  // holder. The extra pointer inside lets one of them drop the controller and another make a new
  // one.
  auto holder = std::make_shared<std::unique_ptr<DsFormDispatchController>>();
  auto controller = [holder]() -> DsFormDispatchController& {
    if (!*holder) {
      DsFormDispatchController::Hooks hooks;
      // Only this hook is set, as a dispatch run has no wizard to redraw or close.
      hooks.showResultWindow = [](DsFileDispatchRestulController& r) { runFormDispatchResultWindow(r, activeWindow()); };
      *holder = std::make_unique<DsFormDispatchController>(std::move(hooks));
    }
    return **holder;
  };
  DsFormDispatchCalls calls;
  calls.showFormDispatchDialog = [] { runFormDispatchWizard(activeWindow()); };
  // Finding a template and moving the file go through the same controller, so what it keeps
  // between the two calls is still there.
  calls.findDispatchImageTemplateID = [controller](const std::string& path, int& id,
                                                   const std::function<bool()>& cancelled) {
    return controller().findDispatchImageTemplateID(path, id, cancelled);
  };
  calls.moveFileToDestFormFolder = [controller](const std::string& path, int index) {
    return controller().moveFileToDestFormFolder(path, index);
  };
  // The run ends with its result window; its controller goes with it.
  calls.showDispatchStatus = [holder, controller](const std::vector<int>& flags, const std::vector<std::string>& files) {
    // The result window is modal, so this returns after it has closed, and only then may the
    // controller it refers to be released. The next call makes a fresh one.
    controller().showDispatchStatus(flags, files);
    holder->reset();
  };
  window.setFormDispatcher(std::move(calls));
}

// Returns a copy, which later redraws do not change.
QJsonObject formDispatchState() { return lastState(); }
