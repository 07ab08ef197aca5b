// Renaming a cell's document in place: an editor over the title, the name
// rules every view shares, and the content area's rename.
#include "apps/dossimo/browser/DsFileNameCheck.h"
#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/browser/DsThumbnailCellGeometry.h"
#include "apps/dossimo/browser/views/DsThumbnailView.h"
#include "apps/dossimo/browser/views/DsViewResources.h"
#include "apps/dossimo/core/DsAlert.h"

#include <QApplication>

#include <algorithm>
#include <utility>

void DsThumbnailView::editItemIndex(int index) {
  if (index < 0 || index >= static_cast<int>(model_.items().size())) return;
  model_.setCurrentEditingItem(index);
  if (editor_) return;  // that cell's name is being edited already
  const DsSourceItemPtr item = model_.items()[index];
  // A locked file keeps its name.
  if (DsTabViewController::isFileLocked(item->path())) return;
  setFocus();
  DsRect r = DsThumbnailCellGeometry::titleFrame(model_.cellFrame(index), titleSize(index));
  r.y += 2;
  r.width += 5;
  editor_ = new QLineEdit(this);
  editor_->setObjectName("cellNameEditor");
  editor_->setFrame(false);
  editor_->setAlignment(Qt::AlignCenter);
  editor_->setFont(titleFont_);
  editor_->setGeometry(toWidget(r));
  editor_->setText(QString::fromStdString(item->displayName()));
  editor_->setProperty("path", QString::fromStdString(item->path()));
  editor_->selectAll();
  connect(editor_, &QLineEdit::textEdited, this, [this] { textDidChange(); });
  connect(editor_, &QLineEdit::editingFinished, this, [this] { textDidEndEditing(); });
  editor_->show();
  editor_->setFocus();
  update();
}

void DsThumbnailView::textDidChange() {
  if (!editor_) return;
  std::string name = editor_->text().toStdString();
  if (!DsLimitFileNameLength(name)) return;
  QApplication::beep();
  const int cursor = editor_->cursorPosition();
  editor_->setText(QString::fromStdString(name));
  editor_->setCursorPosition(std::min(cursor, static_cast<int>(editor_->text().size())));
}

void DsThumbnailView::endCellEditView() {
  if (editor_) textDidEndEditing();
}

void DsThumbnailView::textDidEndEditing() {
  // Focus loss and Return both end editing; only the first one counts.
  if (!editor_) return;
  QLineEdit* editor = std::exchange(editor_, nullptr);
  const std::string typed = editor->text().toStdString();
  const std::string oldPath = editor->property("path").toString().toStdString();
  editor->hide();
  editor->deleteLater();
  update();
  model_.setCurrentEditingItem(-1);
  // The same refusals and alerts as the list's name editor.
  if (!DsTabViewController::acceptsTypedName(oldPath, typed)) return;
  if (DsTabViewController* c = controller_()) c->rename(typed, oldPath);
}
