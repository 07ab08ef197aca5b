/*
 * Turns the identifier list of DsToolbar into actions and small widgets on the given QToolBar, and
 * keeps them enabled and labelled as the window controller says. Clicks on image items and the
 * history arrows go through runAction to the controller's menu binding, while the search field and
 * the view switch call the controller directly. The items_ map, filled once in the constructor,
 * ties an identifier to its QAction for all later updates. Handlers capture this object but are
 * bound to the toolbar's lifetime, so this object must exist for as long as the toolbar can emit.
 */
#include "apps/dossimo/browser/views/DsMainToolbar.h"

#include "apps/dossimo/browser/DsToolbar.h"
#include "apps/dossimo/browser/DsWindowController.h"
#include "apps/dossimo/browser/views/DsViewResources.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

namespace {

// Icon-theme names standing in for the item images the suite does not draw.
const char* toolbarIconName(std::string_view identifier) {
  static const std::pair<const char*, const char*> table[] = {
      {"Acquire", "scanner"},        {"Print", "document-print"},  {"Stack", "view-list-icons"},
      {"UnStack", "view-list-details"}, {"OCR", "document-edit"}, {"Trigly", "input-keyboard"},
      {"SaveAs", "document-save-as"}, {"LinkToCorvane", "go-home"}, {"MergePDF", "document-new"}};
  for (const auto& [id, icon] : table)
    if (identifier == id) return icon;
  return "";
}

// The item's own image wins; the icon theme is asked only when that image cannot be loaded.
QIcon itemIcon(const DsToolbarItem& item) {
  const QImage named = dsNamedImage(item.image);
  if (!named.isNull()) return QIcon(QPixmap::fromImage(named));
  return QIcon::fromTheme(QString::fromLatin1(toolbarIconName(item.identifier)));
}

}  // namespace

DsMainToolbar::DsMainToolbar(QToolBar& toolbar, DsWindowController& controller)
    : toolbar_(toolbar), controller_(controller) {
  for (const std::string& id : DsToolbar::toolbarDefaultItemIdentifiers()) {
    // Spacers get no entry in items_, so validation and setItemEnabled pass them by.
    if (id == DsToolbar::kFlexibleSpace || id == DsToolbar::kSpace) {
      auto* spacer = new QWidget(&toolbar_);
      spacer->setSizePolicy(id == DsToolbar::kFlexibleSpace ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                            QSizePolicy::Preferred);
      spacer->setMinimumWidth(8);
      toolbar_.addWidget(spacer);
      continue;
    }
    const DsToolbarItem* item = DsToolbar::itemForItemIdentifier(id);
    // An identifier without a table entry is skipped entirely and leaves no gap in the bar.
    if (!item) continue;
    const QString label = dsLocalized(item->labelKey);
    const QString tip = dsLocalized(item->toolTipKey);
    // Having an image decides the kind of item: with one it is a plain action, without one it is a
    // box of widgets built below.
    if (item->image) {
      QAction* a = toolbar_.addAction(itemIcon(*item), label);
      a->setObjectName(QString::fromStdString("toolbar." + id));
      a->setToolTip(tip);
      const std::string action = item->action;
      QObject::connect(a, &QAction::triggered, &toolbar_, [this, action] { runAction(action); });
      items_[id] = a;
      continue;
    }
    auto* box = new QWidget(&toolbar_);
    box->setObjectName(QString::fromStdString(id));
    box->setToolTip(tip);
    box->setMinimumSize(static_cast<int>(item->minWidth), static_cast<int>(item->minHeight));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (id == "SearchByName") {
      search_ = new QLineEdit(box);
      search_->setObjectName("searchView");
      search_->setPlaceholderText(label);
      search_->setClearButtonEnabled(true);
      row->addWidget(search_);
      // Every change of the text arrives here, including the one made by the clear button, so an
      // emptied field is reported as an empty string.
      QObject::connect(search_, &QLineEdit::textChanged, &toolbar_,
                       [this](const QString& text) { controller_.controlTextDidChange(text.toStdString()); });
    } else {
      // Whatever has no image and is not the search field ends up here; all but the history item
      // are built as the view switch.
      const bool history = id == "BackForwardView";
      auto* left = new QToolButton(box);
      auto* right = new QToolButton(box);
      left->setText(history ? QStringLiteral("◀") : dsLocalized("AsThumbnail"));
      right->setText(history ? QStringLiteral("▶") : dsLocalized("AsList"));
      left->setObjectName(QString::fromStdString(id + ".0"));
      right->setObjectName(QString::fromStdString(id + ".1"));
      row->addWidget(left);
      row->addWidget(right);
      if (history) {
        QObject::connect(left, &QToolButton::clicked, &toolbar_, [this] { runAction("backAction:"); });
        QObject::connect(right, &QToolButton::clicked, &toolbar_, [this] { runAction("forwardAction:"); });
      } else {
        thumbnails_ = left;
        list_ = right;
        // The two buttons are in no exclusive group, so a click alone does not untick the other
        // one; setSwitchViewSegment keeps the pair in step.
        left->setCheckable(true);
        right->setCheckable(true);
        QObject::connect(left, &QToolButton::clicked, &toolbar_, [this] { controller_.doSwitchView(0); });
        QObject::connect(right, &QToolButton::clicked, &toolbar_, [this] { controller_.doSwitchView(1); });
        // View indexes and segments count differently: view index 1 ticks segment 0 (left), any
        // other index ticks segment 1. Both pointers must be set before this call, or it returns
        // without effect.
        setSwitchViewSegment(controller_.currentViewIndex() == 1 ? 0 : 1);
      }
    }
    // The toolbar wraps the box in an action; disabling that action disables the whole box, so box
    // items and image items are validated alike.
    QAction* a = toolbar_.addWidget(box);
    a->setText(label);
    items_[id] = a;
  }
  auto& center = suite::ui::NotificationCenter::defaultCenter();
  selectionObserver_ = suite::ui::ObserverRegistration(
      center, center.addObserver("Ds_SELECTION_MODIFY", nullptr, [this](const suite::ui::Notification&) { validateItems(); }));
  // Has to follow the loop, since validation walks items_; later runs come from the selection
  // notification.
  validateItems();
}

void DsMainToolbar::runAction(const std::string& action) {
  controller_.menuBinding().perform({DsMenuCall{DsMenuTarget::windowController, action, {}}});
}

void DsMainToolbar::validateItems() {
  for (const auto& [id, action] : items_) {
    action->setEnabled(controller_.validateToolbarItem(id));
    // An item whose program is not installed says so instead of what it does.
    const std::string reason = controller_.unavailableReason(id);
    const DsToolbarItem* item = DsToolbar::itemForItemIdentifier(id);
    // A reason for being unavailable comes first, then the table's tip; an identifier without a
    // table entry keeps the tip it has.
    action->setToolTip(!reason.empty() ? QString::fromStdString(reason)
                                       : item ? dsLocalized(item->toolTipKey) : action->toolTip());
  }
}

void DsMainToolbar::setItemEnabled(const std::string& identifier, bool enabled) {
  // Unknown identifiers are ignored. The state set here lasts until the next validateItems, which
  // overwrites it.
  if (const auto it = items_.find(identifier); it != items_.end()) it->second->setEnabled(enabled);
}

void DsMainToolbar::setSwitchViewSegment(int segment) {
  if (!thumbnails_ || !list_) return;
  // setChecked does not emit clicked, so ticking from here cannot switch the view again. A segment
  // other than 0 or 1 unticks both.
  thumbnails_->setChecked(segment == 0);
  list_->setChecked(segment == 1);
}

void DsMainToolbar::setDisplayMode(int mode) {
  toolbar_.setToolButtonStyle(mode == 1 ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonFollowStyle);
}
