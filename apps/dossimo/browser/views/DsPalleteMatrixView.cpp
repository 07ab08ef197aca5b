/*
 * Paints the palette's cells and turns mouse, key, menu and drop events into calls on the
 * controller and its strip model, which hold the items, the selection and the drop mark. The
 * widget itself keeps just the state of the pointer: the hovered cell, the press point and whether
 * that press hit a cell. A drop relies on the drag moves before it, as they let the model work out
 * the insert index and whether to stack. Model geometry has y pointing upwards, so points and
 * frames pass through toStrip and toWidget. The pane around the strip adds the buttons and lends
 * the settings dialog to its controller.
 */
#include "apps/dossimo/browser/views/DsPalleteMatrixView.h"

#include "libs/nicescaling/DsNiceScaling.h"
#include "apps/dossimo/browser/DsPalleteMatrixCell.h"
#include "apps/dossimo/browser/DsPalleteSettingWindowController.h"
#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/browser/views/DsDrawing.h"
#include "apps/dossimo/browser/views/DsViewResources.h"
#include "apps/dossimo/core/DsImageSourceItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDrag>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

const QColor kBackground(79, 79, 79);
const QColor kSelected(111, 111, 111);

// Null data gives an empty list, and URLs that aren't local files are skipped, so a mixed drop
// yields just its local paths in their original order.
std::vector<std::string> localFiles(const QMimeData* mime) {
  std::vector<std::string> paths;
  if (!mime) return paths;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  return paths;
}

// The format's presence is the whole message: the drag carries empty data under it, and the drop
// reads the selection from the model instead.
constexpr const char* kOwnDrag = "application/x-DsPalleteMatrixDrag";

bool fromContentArea(const QMimeData* mime) {
  return mime && (mime->hasFormat("application/x-DsThumbnailViewDrag") || mime->hasFormat("application/x-DsListViewDrag"));
}

// The settings dialog's window: the controls of the model, OK and Cancel.
bool runSettingsDialog(DsPalleteSettingWindowController& d, QWidget* parent) {
  // The dialog lives on the stack and owns its controls as children, so the lambdas below may
  // capture locals by reference: exec() returns before they go out of scope.
  QDialog dialog(parent);
  dialog.setObjectName("PalleteSetingWindow");
  dialog.setWindowTitle(dsLocalized("Document Pallet.Settings"));
  auto* form = new QFormLayout(&dialog);
  auto* toFolder = new QRadioButton(dsLocalized("Document Pallet.SendToFolder"), &dialog);
  auto* toMail = new QRadioButton(dsLocalized("Document Pallet.SendToMail"), &dialog);
  toFolder->setObjectName("sendTypeRadioMatrix.0");
  toMail->setObjectName("sendTypeRadioMatrix.1");
  (d.sendTypeRow == 1 ? toMail : toFolder)->setChecked(true);
  auto* folder = new QLineEdit(QString::fromStdString(d.folderPathField), &dialog);
  folder->setObjectName("folderPathField");
  auto* browse = new QPushButton(dsLocalized("Document Pallet.Browse"), &dialog);
  browse->setObjectName("browseButton");
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folder, 1);
  folderRow->addWidget(browse);
  auto* mail = new QComboBox(&dialog);
  mail->setObjectName("mailKindMenu");
  for (const std::string& m : d.mailKindMenu) mail->addItem(QString::fromStdString(m));
  mail->setCurrentIndex(d.mailEntry);
  auto* pdf = new QCheckBox(dsLocalized("Document Pallet.ConvertPDF"), &dialog);
  pdf->setObjectName("pdfCheckBox");
  pdf->setChecked(d.pdfCheckBox);
  // Builds a combo box of fixed choices and clamps the stored entry into its range: with three
  // keys, 5 selects entry 2 and -1 selects entry 0. The clamp needs at least one key, since an
  // empty list would make the upper bound -1.
  const auto popUp = [&](const char* name, std::initializer_list<const char*> keys, int entry) {
    auto* box = new QComboBox(&dialog);
    box->setObjectName(name);
    for (const char* k : keys) box->addItem(dsLocalized(k));
    box->setCurrentIndex(std::clamp(entry, 0, box->count() - 1));
    return box;
  };
  auto* type = popUp("documentTypePopUpButton", {"PDFOption.OnePDF", "PDFOption.PDFPerItem"}, d.documentTypeEntry);
  auto* size = popUp("documentSizePopUpButton", {"PDFOption.OriginalSize", "PDFOption.A4", "PDFOption.Letter"},
                     d.documentSizeEntry);
  auto* ocr = popUp("OCROptionPopUpButton", {"PDFOption.NoOCR", "PDFOption.SearchablePDF"}, d.ocrOptionEntry);
  auto* language = new QComboBox(&dialog);
  language->setObjectName("OCRLanguagePopUpButton");
  for (const DsOCRLanguage& l : d.ocrLanguages) language->addItem(QString::fromStdString(l.LanName));
  // With a negative entry the box stays on its first language, which Qt selects when the first
  // item is added. Pressing OK then stores 0 rather than the negative value.
  if (d.languageEntry >= 0) language->setCurrentIndex(d.languageEntry);
  // Copies the model's enabled flags to the controls. It has to run after each call that reports a
  // choice to the model, because the flags are read only here.
  const auto refresh = [&] {
    browse->setEnabled(d.browseEnabled);
    for (QWidget* w : {static_cast<QWidget*>(type), static_cast<QWidget*>(size), static_cast<QWidget*>(ocr)})
      w->setEnabled(d.pdfPopUpsEnabled);
    language->setEnabled(d.languageEnabled);
  };
  // The handlers are connected after the initial values are set, so filling in the dialog doesn't
  // report changes to the model. Listening to one radio button is enough: the two share a parent
  // and exclude each other, so choosing the folder switches this one off and reports row 0.
  QObject::connect(toMail, &QRadioButton::toggled, &dialog, [&](bool on) {
    d.actionToMatrix(on ? 1 : 0);
    refresh();
  });
  QObject::connect(pdf, &QCheckBox::toggled, &dialog, [&](bool on) {
    d.actionToPDFButton(on);
    refresh();
  });
  QObject::connect(ocr, &QComboBox::currentIndexChanged, &dialog, [&](int i) {
    d.selectOCROption(i);
    refresh();
  });
  // The chosen folder comes back through the model's field, so the line edit has to be refilled
  // from it; on OK the text of the edit is what gets stored.
  QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
    d.selectTargetFolder();
    folder->setText(QString::fromStdString(d.folderPathField));
  });
  form->addRow(toFolder, folderRow);
  form->addRow(toMail, mail);
  form->addRow(pdf);
  form->addRow(dsLocalized("PDFOption.Type"), type);
  form->addRow(dsLocalized("PDFOption.Size"), size);
  form->addRow(dsLocalized("PDFOption.OCR"), ocr);
  form->addRow(dsLocalized("PDFOption.Language"), language);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Sets the initial enabled states, since no handler has run yet.
  refresh();
  // Cancel leaves before the fields below are copied. The radio buttons and the PDF box are
  // missing from that copy because their handlers pass each change to the model at once.
  if (dialog.exec() != QDialog::Accepted) return false;
  d.folderPathField = folder->text().toStdString();
  d.mailEntry = mail->currentIndex();
  d.documentTypeEntry = type->currentIndex();
  d.documentSizeEntry = size->currentIndex();
  d.ocrOptionEntry = ocr->currentIndex();
  // An empty language list is stored as -1, meaning no entry.
  d.languageEntry = d.ocrLanguages.empty() ? -1 : language->currentIndex();
  return true;
}

}  // namespace

// The content callback is kept and called only at drop time, so it may return a different
// controller, or none, from one drop to the next. Mouse tracking is needed for hovering, as Qt
// otherwise sends moves only while a button is down, and click focus lets the arrow keys reach the
// strip.
DsPalleteMatrixView::DsPalleteMatrixView(DsPalleteViewController& controller,
                                         std::function<DsTabViewController*()> content, QWidget* parent)
    : QWidget(parent), controller_(controller), content_(std::move(content)) {
  setObjectName("palleteMatrix");
  setAcceptDrops(true);
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
  setMinimumHeight(static_cast<int>(DsPalleteMatrix::kCellHeight + 2 * DsPalleteMatrix::kMargin));
}

// The model derives the width from the number of cells and the parent's width; the height fills
// the parent but never drops below the minimum. For example, a minimum of 120 in a parent 300 high
// gives 300, and in one 80 high gives 120. Call it after anything that may change the number of
// cells, as a plain update() would repaint at the old width.
void DsPalleteMatrixView::sizeToCells() {
  const QWidget* outer = parentWidget();
  const double width = DsPalleteMatrix::sizeToCells(controller_.palleteMatrix().numberOfCells(), outer ? outer->width() : 0);
  resize(static_cast<int>(width), outer ? std::max(outer->height(), minimumHeight()) : minimumHeight());
  update();
}

// Paints from back to front: background, cells, arrow buttons of the hovered cell, rubber band,
// then the drop mark, so that the marks of a running gesture lie over the thumbnails.
void DsPalleteMatrixView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kBackground);
  p.setRenderHint(QPainter::Antialiasing);
  const DsPalleteMatrix& m = controller_.palleteMatrix();
  for (std::size_t i = 0; i < m.numberOfCells(); ++i) {
    const DsSourceItemPtr& item = m.cells()[i];
    const DsImagePtr thumbnail = item->thumbnail();
    if (!thumbnail) continue;  // not made yet: nothing, not even the selection
    const DsRect frame = DsPalleteMatrix::cellFrameAtRow(0, static_cast<int>(i));
    const QRectF cell = toWidget(frame);
    if (item->isSelected()) {
      QPainterPath path;
      path.addRoundedRect(cell, 6, 6);
      p.fillPath(path, kSelected);
      p.setPen(QPen(palette().color(QPalette::Inactive, QPalette::Highlight), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPath(path);
    }
    // typeid matches the exact type only, so an item of a class derived from DsImageSourceItem
    // doesn't count as a plain image here.
    const bool plainImage = typeid(*item) == typeid(DsImageSourceItem);
    const DsRect at = DsPalleteMatrixCell::recaculateImageRect(
        {static_cast<double>(thumbnail->width), static_cast<double>(thumbnail->height)}, frame, plainImage);
    const QImage image = dsImageToQImage(thumbnail);
    if (!image.isNull()) p.drawImage(toWidget(at), image);
  }
  // The hovered cell's arrow buttons.
  if (hoverCell_ && *hoverCell_ < static_cast<int>(m.numberOfCells())) {
    // The index was checked against the current count because hoverCell_ changes only when the
    // pointer moves or leaves, while cells may be removed under a resting pointer.
    const DsRect frame = DsPalleteMatrix::cellFrameAtRow(0, *hoverCell_);
    // mousePressEvent asks for the same list with the same frame, which keeps the painted buttons
    // and their click areas in step.
    for (const auto& b : DsPalleteMatrixCell::iconButtons(m.cells()[static_cast<std::size_t>(*hoverCell_)], frame)) {
      const QRectF r = toWidget(b.frame);
      const QImage named = dsNamedImage(b.image);
      if (!named.isNull()) {
        p.drawImage(r, named);
        continue;
      }
      // Drawn arrows where the suite has no image.
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 255, 255, 200));
      p.drawEllipse(r.adjusted(2, 2, -2, -2));
      p.setBrush(QColor(60, 60, 60));
      const QPointF c = r.center();
      // Offsets are in widget coordinates, with y downwards. For stackUp around the centre (20,
      // 20) the tip is (20, 14) and the base runs from (14, 24) to (26, 24). An action not named
      // below gets the arrow pointing right.
      QPolygonF arrow;
      if (b.action == "stackUp") arrow << c + QPointF(0, -6) << c + QPointF(-6, 4) << c + QPointF(6, 4);
      else if (b.action == "stackDown") arrow << c + QPointF(0, 6) << c + QPointF(-6, -4) << c + QPointF(6, -4);
      else if (b.action == "parseLeftPage") arrow << c + QPointF(-6, 0) << c + QPointF(4, -6) << c + QPointF(4, 6);
      else arrow << c + QPointF(6, 0) << c + QPointF(-4, -6) << c + QPointF(-4, 6);
      p.drawPolygon(arrow);
    }
    // Drops the arrow fill, which would otherwise also fill the rubber band and the rounded drop
    // frame.
    p.setBrush(Qt::NoBrush);
  }
  p.setPen(QPen(Qt::white, 1));
  const DsRect band = m.mutiSelectionRect();
  // One non-zero side is enough, so a band dragged straight sideways, say 40 by 0, still shows as
  // a line.
  if (band.width > 0 || band.height > 0) p.drawRect(toWidget(band));
  const DsRect line = m.devideLineRect();
  // A default rectangle means there is no drop mark. One of zero width is drawn as a vertical
  // line, and a wider one as a rounded frame.
  if (line != DsRect{}) {
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (line.width == 0) {
      const QRectF r = toWidget(line);
      p.drawLine(r.topLeft(), r.bottomLeft());
    } else {
      p.drawRoundedRect(toWidget(line), 6, 6);
    }
  }
}

// A press is tried in a fixed order: context click, arrow button of the hovered cell, then
// selection. The first two return before pressedAt_ is set, so they can't start a drag or a rubber
// band.
void DsPalleteMatrixView::mousePressEvent(QMouseEvent* event) {
  setFocus();
  const DsPoint at = toStrip(event->position());
  // Only tells the model where the press was; the menu itself is opened by contextMenuEvent.
  if (event->button() == Qt::RightButton || event->modifiers().testFlag(Qt::ControlModifier)) {
    controller_.palleteMatrix().rightMouseDown(at);
    update();
    return;
  }
  if (hoverCell_ && *hoverCell_ < static_cast<int>(controller_.palleteMatrix().numberOfCells())) {
    const DsSourceItemPtr& item = controller_.palleteMatrix().cells()[static_cast<std::size_t>(*hoverCell_)];
    for (const auto& b : DsPalleteMatrixCell::iconButtons(item, DsPalleteMatrix::cellFrameAtRow(0, *hoverCell_)))
      if (toWidget(b.frame).contains(event->position())) {
        DsPalleteMatrixCell::perform(item, b.action);
        update();
        return;
      }
  }
  controller_.palleteMatrix().mouseDown(at, event->modifiers().testFlag(Qt::ShiftModifier));
  // The start point and whether it hit a cell are fixed here for the whole gesture: mouseMoveEvent
  // uses them to choose between dragging cells and stretching a rubber band.
  pressedAt_ = at;
  pressedOnCell_ = controller_.palleteMatrix().cellAtPoint(at).has_value();
  update();
}

// The hover part runs with or without a pressed button and repaints only when the cell changes,
// including to or from no cell. The rest needs a press that mousePressEvent recorded.
void DsPalleteMatrixView::mouseMoveEvent(QMouseEvent* event) {
  if (const std::optional<int> over = controller_.palleteMatrix().cellAtPoint(toStrip(event->position()));
      over != hoverCell_) {
    hoverCell_ = over;
    update();
  }
  if (!pressedAt_) return;
  // Only sideways movement counts towards the threshold: after a press at x = 100, 103 does
  // nothing and 104 starts the drag.
  if (pressedOnCell_) {
    // The selected cells move inside the palette (no data travels: the palette knows its selection).
    if (std::abs(toStrip(event->position()).x - pressedAt_->x) < 4) return;
    // Cleared before exec(), which blocks until the drag ends and may swallow the button release.
    // A point left set would let the next move without a button start another drag.
    pressedAt_.reset();
    auto* mime = new QMimeData;
    mime->setData(kOwnDrag, QByteArray());
    // Qt takes over both objects: the drag owns the mime data and is itself deleted by Qt after
    // the drag, so neither is deleted here.
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
    return;
  }
  controller_.palleteMatrix().dragRubberBand(*pressedAt_, toStrip(event->position()));
  update();
}

void DsPalleteMatrixView::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  hoverCell_.reset();
  update();
}

// Ends the press for both drag and rubber band. The model finishes first, so that the send buttons
// are worked out from its state after the release.
void DsPalleteMatrixView::mouseReleaseEvent(QMouseEvent*) {
  pressedAt_.reset();
  controller_.palleteMatrix().mouseUp();
  controller_.resetSendButtonsState();
  update();
}

// Left and Up step back by one, Right and Down forward by one. Other keys go to the base class and
// return early, which leaves them to the parent widget and skips the refresh.
void DsPalleteMatrixView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: controller_.palleteMatrix().moveSelection(-1); break;
    case Qt::Key_Right:
    case Qt::Key_Down: controller_.palleteMatrix().moveSelection(+1); break;
    default: QWidget::keyPressEvent(event); return;
  }
  controller_.resetSendButtonsState();
  update();
}

void DsPalleteMatrixView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.setObjectName("palleteMenu");
  const std::pair<const char*, void (DsPalleteViewController::*)()> items[] = {
      {"stack", &DsPalleteViewController::stack},
      {"unstack", &DsPalleteViewController::unstack},
      {nullptr, nullptr},
      {"removeLink", &DsPalleteViewController::removeLink},
      {"sendSelectItemsToFolder", &DsPalleteViewController::sendSelectItemsToFolder},
      {"sendSelectItemsToMail", &DsPalleteViewController::sendSelectItemsToMail},
      {"print", &DsPalleteViewController::print},
      {nullptr, nullptr},
      {"refresh", &DsPalleteViewController::refresh}};
  // Runs parallel to items: the titles are matched by index, so both arrays need the same length
  // and their null separators in the same places, now 2 and 7.
  const char* keys[] = {"Stack", "UnStack", nullptr, "RemoveLink", "SendSelectTo", "MailSelectTo", "PrintSelect", nullptr, "Refresh"};
  for (std::size_t i = 0; i < std::size(items); ++i) {
    if (!items[i].first) {
      menu.addSeparator();
      continue;
    }
    QAction* a = menu.addAction(dsLocalized(keys[i]));
    a->setObjectName(items[i].first);
    a->setEnabled(controller_.validateMenuItem(items[i].first));
    const auto call = items[i].second;
    // The strip is resized after each command, since commands such as stacking or removing can
    // change the number of cells. The member pointer is captured by value because it is local to
    // the loop pass.
    connect(a, &QAction::triggered, this, [this, call] {
      (controller_.*call)();
      sizeToCells();
    });
  }
  menu.exec(event->globalPos());
}

// Takes three sources: the strip's own drag, items from the content area, and local files the
// model approves. Qt sends no further moves or a drop to a widget that ignores the enter event.
void DsPalleteMatrixView::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(kOwnDrag) || fromContentArea(event->mimeData()) || DsPalleteMatrix::isViliateDrop(localFiles(event->mimeData())))
    event->acceptProposedAction();
  else
    event->ignore();
}

void DsPalleteMatrixView::dragMoveEvent(QDragMoveEvent* event) {
  const bool acceptable = event->mimeData()->hasFormat(kOwnDrag) || fromContentArea(event->mimeData()) || DsPalleteMatrix::isViliateDrop(localFiles(event->mimeData()));
  // This call has two jobs: it moves the model's drop mark and returns the verdict. It is made for
  // unacceptable data too, so the model hears of each move, and the repaint below follows either
  // answer.
  if (controller_.palleteMatrix().draggingUpdated(toStrip(event->position()), acceptable) ==
      DsPalleteMatrix::DragOperation::move)
    event->acceptProposedAction();
  else
    event->ignore();
  update();
}

void DsPalleteMatrixView::dragLeaveEvent(QDragLeaveEvent*) {
  controller_.palleteMatrix().draggingExited();
  update();
}

// Uses the insert index and stacking choice left in the model by the last dragMoveEvent; the drop
// position itself isn't evaluated again. The event is accepted only if a branch took something.
void DsPalleteMatrixView::dropEvent(QDropEvent* event) {
  DsPalleteMatrix& m = controller_.palleteMatrix();
  const QMimeData* mime = event->mimeData();
  bool taken = false;
  if (mime->hasFormat(kOwnDrag)) {
    controller_.moveItems(m.selectedItems(), m.insertIndex(), m.dragShouldStack());
    taken = true;
  } else if (fromContentArea(mime)) {
    // Fresh items of the content area's items: the palette never shares them.
    const QByteArray data = mime->data(mime->hasFormat("application/x-DsThumbnailViewDrag")
                                           ? "application/x-DsThumbnailViewDrag"
                                           : "application/x-DsListViewDrag");
    std::vector<DsSourceItemPtr> items;
    DsTabViewController* content = content_ ? content_() : nullptr;
    if (content && content->itemPool())
      for (const QByteArray& line : data.split('\n')) {
        bool ok = false;
        const qulonglong index = line.toULongLong(&ok);
        if (!ok || index >= content->itemPool()->itemCount()) continue;
        if (auto fresh = DsPalleteViewController::creatItemWithItem(content->itemPool()->itemAtIndex(index)))
          items.push_back(fresh);
      }
    if (!items.empty()) {
      controller_.addItems(items, m.insertIndex(), m.dragShouldStack());
      taken = true;
    }
  } else {
    taken = controller_.dropFiles(localFiles(mime));
  }
  // Qt sends no leave event after a drop, so the drag is ended here. It has to come after the
  // branches above, which still read the insert index and stacking choice.
  m.draggingExited();
  if (taken) event->acceptProposedAction();
  sizeToCells();
}

// ---- the pane ----

DsPalletePane::DsPalletePane(DsPalleteViewController& controller, std::function<DsTabViewController*()> content,
                             QWidget* parent)
    : QWidget(parent), controller_(controller) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("palleteScrollView");
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->horizontalScrollBar()->setSingleStep(10);
  // Made without a parent because setWidget() takes ownership and puts it inside the viewport,
  // which then is the parent sizeToCells measures. The scroll area isn't told to resize its
  // widget, so the strip sets its own size.
  strip_ = new DsPalleteMatrixView(controller, std::move(content));
  scroll_->setWidget(strip_);
  row->addWidget(scroll_, 1);
  auto* buttons = new QVBoxLayout;
  buttons->setContentsMargins(4, 4, 4, 4);
  sendAll_ = new QPushButton(dsLocalized("Document Pallet.SendAll"), this);
  sendAll_->setObjectName("sendButton");
  sendAll_->setToolTip(dsLocalized("Document Pallet.SendAllButtonToolTip"));
  settings_ = new QPushButton(dsLocalized("Document Pallet.Settings"), this);
  settings_->setObjectName("settingButton");
  settings_->setToolTip(dsLocalized("Document Pallet.SettingsButtonToolTip"));
  sendSelected_ = new QPushButton(dsLocalized("Document Pallet.SendSelected"), this);
  sendSelected_->setObjectName("sendSelectButton");
  sendSelected_->setToolTip(dsLocalized("Document Pallet.SendSelectedButtonToolTip"));
  for (QPushButton* b : {sendAll_, settings_, sendSelected_}) buttons->addWidget(b);
  buttons->addStretch(1);
  row->addLayout(buttons);
  // Sending may change which cells are left, so the strip is measured again afterwards.
  connect(sendAll_, &QPushButton::clicked, this, [this] {
    controller_.sendAllPalleteItems();
    strip_->sizeToCells();
  });
  connect(sendSelected_, &QPushButton::clicked, this, [this] {
    controller_.sendSelectedPalleteItems();
    strip_->sizeToCells();
  });
  connect(settings_, &QPushButton::clicked, this, [this] { controller_.showPalleteSettingWindow(); });
  // Registered only once the buttons and the strip exist, as the controller's calls to
  // setSendButtons and setNeedsDisplay use them without a null check.
  controller_.setView(this);
  // The presenter is shared rather than owned by this pane, so the one it replaces is kept for the
  // destructor to put back.
  previousPresenter_ = DsPalleteSettingWindowController::setPresenter(
      [this](DsPalleteSettingWindowController& d) { return runSettingsDialog(d, this); });
}

// Undoes both registrations. The presenter's lambda captures this pane and the controller holds a
// pointer to it, so either would dangle if left in place.
DsPalletePane::~DsPalletePane() {
  DsPalleteSettingWindowController::setPresenter(std::move(previousPresenter_));
  controller_.setView(nullptr);
}

void DsPalletePane::setSendButtons(bool sendAll, bool sendSelected) {
  sendAll_->setEnabled(sendAll);
  sendSelected_->setEnabled(sendSelected);
}

// Measures the strip rather than just repainting it, because the number of cells may have changed;
// sizeToCells ends with the repaint.
void DsPalletePane::setNeedsDisplay() { strip_->sizeToCells(); }

// The strip's width and height depend on the space around it, so they are worked out again
// whenever the pane changes size.
void DsPalletePane::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  strip_->sizeToCells();
}
