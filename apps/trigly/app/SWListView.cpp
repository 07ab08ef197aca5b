/*
 * Shows the project rows held by SWListViewController as a one-column table and turns clicks and
 * arrow keys into requests to show a row. A press or an arrow goes first to the controller, which
 * answers with a row, or with a negative number when nothing is to happen; a real row is handed to
 * the switchToProject callback. reload() rebuilds the items and ends in setRow(), which stores the
 * row in the controller before moving the selection.
 */
#include "apps/trigly/app/SWListView.h"

#include "apps/trigly/app/TileImageAndTextCell.h"
#include "apps/trigly/core/SWListViewController.h"
#include "platform/files/Files.h"
#include "platform/launch/Applications.h"
#include "platform/launch/Thumbnailers.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The row's icon: a theme icon for folders and printers, the desktop
// entry's own icon for applications and mail programs.
QIcon rowIcon(const std::string& icon) {
  if (icon.empty()) return {};
  std::vector<std::string> names;
  if (icon == "folder" || icon == "printer") {
    names = {icon};
  } else {
    const std::string named = suite::launch::applicationIconName(icon);
    // An absolute path is used only if the file is there; a missing one still goes into the theme
    // names, listed ahead of the generic executable icon.
    if (!named.empty() && named.front() == '/' && suite::files::exists(named)) return QIcon(QString::fromStdString(named));
    if (!named.empty()) names.push_back(named);
    names.push_back("application-x-executable");
  }
  const std::string file = suite::launch::themeIconFile(names, SWListViewController::kIconSide);
  if (file.empty()) return {};
  return QIcon(QString::fromStdString(file));
}

}  // namespace

SWListView::SWListView(SWListViewController& rows, QWidget* parent)
    : QTableWidget(parent), rows_(rows), cell_(new TileImageAndTextCell(this)) {
  setObjectName("listView");
  setColumnCount(1);
  setHorizontalHeaderLabels({QString()});
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setItemDelegateForColumn(0, cell_);
  setShowGrid(false);
}

void SWListView::reload(int row) {
  const QSignalBlocker block(this);
  setRowCount(rows_.numberOfRowsInTableView());
  for (int r = 0; r < rowCount(); ++r) {
    auto* item = new QTableWidgetItem(rowIcon(rows_.iconForRow(r)), QString::fromStdString(rows_.objectValue(r)));
    // The editable flag is needed although the edit triggers are off: edit() in
    // mouseDoubleClickEvent() refuses an item without it.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    setItem(r, 0, item);
  }
  setRow(row);
}

void SWListView::setRow(int row) {
  rows_.setRow(row);
  // A row outside the table, such as -1, is still kept by rows_, but the selection stays as it
  // was.
  if (row < 0 || row >= rowCount()) return;
  const QSignalBlocker block(this);
  selectionModel()->select(model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  setCurrentIndex(model()->index(row, 0));
}

void SWListView::mousePressEvent(QMouseEvent* event) {
  QTableWidget::mousePressEvent(event);
  const int row = rows_.mouseDown(rowAt(event->position().toPoint().y()));
  if (row < 0) return;
  rows_.setRow(row);
  if (switchToProject) switchToProject(row);
}

void SWListView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // A press whose switch was turned down leaves curRow() on the old row, so the double click that
  // follows opens no editor.
  if (!index.isValid() || (curRow && index.row() != curRow())) return;
  edit(index);
}

void SWListView::keyPressEvent(QKeyEvent* event) {
  SWListViewController::Arrow arrow;
  switch (event->key()) {
    case Qt::Key_Up: arrow = SWListViewController::Arrow::up; break;
    case Qt::Key_Left: arrow = SWListViewController::Arrow::left; break;
    case Qt::Key_Down: arrow = SWListViewController::Arrow::down; break;
    case Qt::Key_Right: arrow = SWListViewController::Arrow::right; break;
    default: QTableWidget::keyPressEvent(event); return;
  }
  // With curRow set, the step starts at the row the tabs show, not at the highlighted one.
  const int row = rows_.keyDown(arrow, curRow ? curRow() : rows_.getRow());
  if (row < 0) return;
  setRow(row);
  if (switchToProject) switchToProject(row);
}
