#include "apps/vistrel/app/toolbar/VtMainToolbar.h"

#include "apps/vistrel/core/VtAppController.h"
#include "apps/vistrel/core/VtWindowController.h"
#include "platform/ui/Localizable.h"

#include <algorithm>

#include <QLayout>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace {

QString toolbarText(const std::string& key) { return QString::fromStdString(suite::ui::localizedString(key)); }

// The desktop theme's icon for each plain item (the toolbar shows icon and label).
QIcon iconFor(const std::string& identifier) {
  static const std::map<std::string, const char*> kThemeIcons = {
      {"Print", "document-print"},          {"SaveAs", "document-save-as"},
      {"RotateL", "object-rotate-left"},    {"RotateR", "object-rotate-right"},
      {"NextPage", "go-down"},              {"PreviousPage", "go-up"},
      {"Backward", "go-previous"},          {"Forward", "go-next"},
      {"Split", "edit-cut"},                {"Merge", "list-add"},
      {"ColorAdjust", "preferences-color"}, {"FlipH", "object-flip-horizontal"},
      {"FlipV", "object-flip-vertical"},    {"Invert", "edit-select-invert"},
      {"RemoveNoise", "edit-clear"},        {"OCR", "scanner"},
  };
  const auto found = kThemeIcons.find(identifier);
  return found == kThemeIcons.end() ? QIcon() : QIcon::fromTheme(found->second);
}

// The segments of the four tool controls, by localisation key.
const std::vector<const char*> kImageToolKeys = {"SelectTool", "MoveTool", "RectSelectionTool", "Crop", "Eraser"};
const std::vector<const char*> kImageAnnoKeys = {"Text", "HighLighter", "FreeHandLine", "StragithLine", "StickyNotes",
                                                 "Stamps"};
const std::vector<const char*> kPDFToolKeys = {"SelectTool", "MoveTool", "Crop"};
const std::vector<const char*> kPDFAnnoKeys = {"Oval", "Free Text", "Text"};

}  // namespace

VtMainToolbar::VtMainToolbar(VtAppController& app, QWidget* parent) : QToolBar(parent), app_(app) {
  setObjectName(QString::fromUtf8(kVtMainToolbarIdentifier.data(), static_cast<qsizetype>(kVtMainToolbarIdentifier.size())));
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  setMovable(false);
  rebuild();
}

VtWindowController* VtMainToolbar::controller() const { return app_.currentWindowController(); }

QWidget* VtMainToolbar::segmented(const char* name, const std::vector<const char*>& keys, bool toolControl, bool pdf) {
  auto* box = new QWidget(this);
  box->setObjectName(name);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
    auto* b = new QToolButton(box);
    b->setObjectName(QString("segment%1").arg(i));
    b->setText(toolbarText(keys[static_cast<std::size_t>(i)]));
    b->setCheckable(true);
    connect(b, &QToolButton::clicked, this, [this, i, toolControl, pdf] {
      VtWindowController* c = controller();
      if (!c) return;
      if (pdf) c->selectPDFTools(toolControl, i);
      else c->selectMouseTool(toolControl, i);
      validate();
    });
    layout->addWidget(b);
  }
  return box;
}

QWidget* VtMainToolbar::viewItem(const std::string& identifier, int width, int height) {
  QWidget* w = nullptr;
  if (identifier == "PageIndex") {
    auto* field = new QLineEdit(this);
    field->setObjectName("toolbarPageIndex");
    field->setAlignment(Qt::AlignCenter);
    connect(field, &QLineEdit::returnPressed, this, [this, field] {
      if (VtWindowController* c = controller()) c->switchToPageIndex(field->text().section('/', 0, 0).toInt());
      validate();
    });
    w = field;
  } else if (identifier == "Tools") {
    w = segmented("toolbarPDFTools", kPDFToolKeys, true, true);
  } else if (identifier == "Annotation") {
    w = segmented("toolbarPDFAnnotation", kPDFAnnoKeys, false, true);
  } else if (identifier == "ImageToolMode") {
    w = segmented("toolbarToolMode", kImageToolKeys, true, false);
  } else if (identifier == "ImageAnnoMode") {
    w = segmented("toolbarAnnoMode", kImageAnnoKeys, false, false);
  } else if (identifier == "Stamps") {
    auto* popup = new QComboBox(this);
    popup->setObjectName("toolbarStampPopupButton");
    if (VtWindowController* c = controller(); c && c->stampTitles)
      for (const std::string& t : c->stampTitles()) popup->addItem(QString::fromStdString(t));
    connect(popup, &QComboBox::activated, this, [this](int index) {
      if (VtWindowController* c = controller()) c->selectStamps(index);
    });
    w = popup;
  } else {
    w = new QWidget(this);
  }
  // A tool control is never narrower than its labels need.
  const bool segments = w->findChild<QToolButton*>() != nullptr;
  w->setFixedSize(segments ? std::max(width, w->sizeHint().width()) : width, height);
  return w;
}

void VtMainToolbar::layOutWindow() {
  if (QWidget* window = parentWidget(); window && window->layout()) window->layout()->activate();
}

void VtMainToolbar::rebuild() {
  clear();
  VtWindowController* c = controller();
  if (!c) return;
  for (const std::string& id : c->toolbar().items()) {
    const QString name = QString::fromStdString(id);
    if (id == kVtToolbarSpaceItem) {
      auto* space = new QWidget(this);
      space->setFixedWidth(kSpaceWidth);
      addWidget(space)->setObjectName(name);
      continue;
    }
    const VtToolbarItem item = VtToolbarController::itemForItemIdentifier(id);
    if (item.isView()) {
      // A view item's own size is its width; its label goes in the tool tip.
      QWidget* view = viewItem(id, item.viewWidth, item.viewHeight);
      if (!item.toolTip.empty()) view->setToolTip(toolbarText(item.toolTip));
      addWidget(view)->setObjectName(name);
      continue;
    }
    QAction* action = addAction(iconFor(id), item.label.empty() ? name : toolbarText(item.label));
    action->setObjectName(name);
    if (QWidget* button = widgetForAction(action)) button->setObjectName(name);
    if (!item.toolTip.empty()) action->setToolTip(toolbarText(item.toolTip));
    if (item.action.empty()) {
      action->setEnabled(false);  // a bare item of an identifier outside the table
      continue;
    }
    connect(action, &QAction::triggered, this, [this, id] {
      if (VtWindowController* w = controller()) w->toolbarItemAction(id);
      validate();
    });
  }
  validate();
  layOutWindow();
}

void VtMainToolbar::checkSegments(const char* name, int selected, const std::string& stampLabel) {
  auto* box = findChild<QWidget*>(name);
  if (!box) return;
  const auto buttons = box->findChildren<QToolButton*>();
  for (QToolButton* b : buttons) {
    const int index = b->objectName().mid(static_cast<int>(std::string_view("segment").size())).toInt();
    b->setChecked(index == selected);
    // The stamp segment shows the stamp chosen.
    if (!stampLabel.empty() && index == kVtStampTool - kVtImageToolCount) b->setText(QString::fromStdString(stampLabel));
  }
}

void VtMainToolbar::validate() {
  VtWindowController* c = controller();
  if (!c) return;
  if (const bool shown = c->isToolbarShown(); shown == isHidden()) {
    setVisible(shown);
    layOutWindow();
  }
  for (QAction* a : actions()) {
    const std::string id = a->objectName().toStdString();
    if (id.empty() || id == kVtToolbarSpaceItem) continue;
    const VtToolbarItem item = VtToolbarController::itemForItemIdentifier(id);
    if (!item.action.empty()) a->setEnabled(c->validateToolbarItem(id));
  }
  if (auto* field = findChild<QLineEdit*>("toolbarPageIndex"); field && !field->hasFocus())
    field->setText(QString::fromStdString(c->pdfPageIndexText()));
  const VtImageToolControls& image = c->imageToolControls();
  checkSegments("toolbarToolMode", image.toolModeSegment);
  checkSegments("toolbarAnnoMode", image.annoModeSegment, image.stampSegmentLabel);
  checkSegments("toolbarPDFTools", c->pdfToolControls().toolsSegment);
  checkSegments("toolbarPDFAnnotation", c->pdfToolControls().annotationSegment);
  // The stamps pop-up serves the stamp tool only.
  if (auto* popup = findChild<QComboBox*>("toolbarStampPopupButton"))
    popup->setEnabled(image.annoModeSegment == kVtStampTool - kVtImageToolCount);
}

// ---- customisation ----

VtCustomizeToolbarDialog::VtCustomizeToolbarDialog(VtWindowController& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setObjectName("customizeToolbarDialog");
  setWindowTitle(toolbarText("CustomizeToolbar"));
  auto* layout = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  allowed_ = new QListWidget(this);
  allowed_->setObjectName("allowedItems");
  shown_ = new QListWidget(this);
  shown_->setObjectName("shownItems");
  lists->addWidget(allowed_);
  lists->addWidget(shown_);
  layout->addLayout(lists);
  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* name, const char* key, void (VtCustomizeToolbarDialog::*act)()) {
    auto* b = new QPushButton(toolbarText(key), this);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, [this, act] { (this->*act)(); });
    buttons->addWidget(b);
  };
  button("addButton", "AddToolbarItem", &VtCustomizeToolbarDialog::addSelected);
  button("removeButton", "RemoveToolbarItem", &VtCustomizeToolbarDialog::removeSelected);
  button("defaultButton", "DefaultToolbarItems", &VtCustomizeToolbarDialog::restoreDefault);
  auto* done = new QPushButton(toolbarText("OK"), this);
  done->setObjectName("doneButton");
  done->setDefault(true);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addWidget(done);
  layout->addLayout(buttons);
  fill();
}

void VtCustomizeToolbarDialog::fill() {
  allowed_->clear();
  shown_->clear();
  const int kind = controller_.currentFileType();
  const bool result = controller_.isCurrentOCRResultView();
  for (const std::string& id : VtToolbarController::decideToolbarItems(false, kind, result)) {
    auto* row = new QListWidgetItem(id == kVtToolbarSpaceItem ? toolbarText("Space") : toolbarText(id), allowed_);
    row->setData(Qt::UserRole, QString::fromStdString(id));
  }
  for (const std::string& id : controller_.toolbar().items()) {
    auto* row = new QListWidgetItem(id == kVtToolbarSpaceItem ? toolbarText("Space") : toolbarText(id), shown_);
    row->setData(Qt::UserRole, QString::fromStdString(id));
  }
}

void VtCustomizeToolbarDialog::addSelected() {
  QListWidgetItem* row = allowed_->currentItem();
  if (!row) return;
  const std::string id = row->data(Qt::UserRole).toString().toStdString();
  // After the item chosen on the toolbar's side, else at the end.
  const int at = shown_->currentRow() >= 0 ? shown_->currentRow() + 1 : shown_->count();
  controller_.toolbar().insertItem(id, static_cast<std::size_t>(at));
  fill();
}

void VtCustomizeToolbarDialog::removeSelected() {
  QListWidgetItem* row = shown_->currentItem();
  if (!row) return;
  controller_.toolbar().removeItem(row->data(Qt::UserRole).toString().toStdString());
  fill();
}

void VtCustomizeToolbarDialog::restoreDefault() {
  VtToolbarController& t = controller_.toolbar();
  while (!t.items().empty()) t.removeItem(t.items().back());
  const auto defaults =
      VtToolbarController::decideToolbarItems(true, controller_.currentFileType(), controller_.isCurrentOCRResultView());
  for (std::size_t i = 0; i < defaults.size(); ++i) t.insertItem(defaults[i], i);
  fill();
}

// ---- line width ----

VtLineWidthPanel::VtLineWidthPanel(VtAppController& app, QWidget* parent) : QWidget(parent, Qt::Tool), app_(app) {
  setObjectName("lineWidthPanel");
  setWindowTitle(toolbarText("LineWidth"));
  auto* layout = new QHBoxLayout(this);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName("lineWidthSlider");
  slider_->setRange(kSliderMinimum, kSliderMaximum);
  field_ = new QLineEdit(this);
  field_->setObjectName("lineWidthField");
  layout->addWidget(slider_);
  layout->addWidget(field_);
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    if (VtWindowController* c = controller()) c->lineWidthSliderChanged(value);
  });
  connect(slider_, &QSlider::sliderReleased, this, [this] {
    if (VtWindowController* c = controller()) c->sliderMouseUp("lineWidthSlider");
  });
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (VtWindowController* c = controller()) c->lineWidthFieldChanged(t.toStdString());
  });
}

VtWindowController* VtLineWidthPanel::controller() const { return app_.currentWindowController(); }

void VtLineWidthPanel::follow() {
  VtWindowController* c = controller();
  if (!c) return;
  const QSignalBlocker quietSlider(slider_);
  slider_->setValue(static_cast<int>(c->lineWidthSlider()));
  if (!field_->hasFocus()) field_->setText(QString::number(c->lineWidthField()));
}

void VtLineWidthPanel::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // Closed by its own button: the menu and the shown state follow.
  if (VtWindowController* c = controller(); c && c->isLineWidthShown()) app_.panelWillClose("lines");
}
