/*
 * Gives menu actions the keys of the shortcut table and settles, when such a key is pressed,
 * whether the focused view or the menu gets it. One event filter on the application does the
 * settling: it finds the command of the key, lets the focused view claim it, and otherwise runs
 * the window's validator before Qt matches the menu shortcuts. Views and actions carry their
 * command names as dynamic properties. The validators, the filter and the noted focus widget are
 * static and unlocked, so all of this belongs to the GUI thread.
 */
#include "platform/ui/QtShortcuts.h"

#include "platform/ui/Shortcuts.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace suite::ui {

namespace {

// The first property holds an action's command name, the second a view's list of the commands it
// takes. Both are read back by name, so writer and reader must share these constants.
constexpr const char* kCommandProperty = "suiteCommand";
constexpr const char* kTakesProperty = "suiteTakesCommands";

QKeySequence::StandardKey toQt(StandardKey key) {
  switch (key) {
    case StandardKey::None: return QKeySequence::UnknownKey;
    case StandardKey::New: return QKeySequence::New;
    case StandardKey::Open: return QKeySequence::Open;
    case StandardKey::Close: return QKeySequence::Close;
    case StandardKey::Save: return QKeySequence::Save;
    case StandardKey::SaveAs: return QKeySequence::SaveAs;
    case StandardKey::Print: return QKeySequence::Print;
    case StandardKey::Quit: return QKeySequence::Quit;
    case StandardKey::Undo: return QKeySequence::Undo;
    case StandardKey::Redo: return QKeySequence::Redo;
    case StandardKey::Cut: return QKeySequence::Cut;
    case StandardKey::Copy: return QKeySequence::Copy;
    case StandardKey::Paste: return QKeySequence::Paste;
    case StandardKey::Delete: return QKeySequence::Delete;
    case StandardKey::SelectAll: return QKeySequence::SelectAll;
    case StandardKey::Find: return QKeySequence::Find;
    case StandardKey::FindNext: return QKeySequence::FindNext;
    case StandardKey::Refresh: return QKeySequence::Refresh;
    case StandardKey::ZoomIn: return QKeySequence::ZoomIn;
    case StandardKey::ZoomOut: return QKeySequence::ZoomOut;
    case StandardKey::HelpContents: return QKeySequence::HelpContents;
    case StandardKey::Preferences: return QKeySequence::Preferences;
  }
  return QKeySequence::UnknownKey;
}

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A read-only text widget does not count, so its keys go to the menu unless it, or a widget around
// it, claims the command. A spin box counts whether read-only or not.
bool isTextInput(const QWidget* w) {
  if (auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
  if (auto* text = qobject_cast<const QTextEdit*>(w)) return !text->isReadOnly();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
  if (qobject_cast<const QAbstractSpinBox*>(w)) return true;
  if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
  return false;
}

bool isPageKey(std::string_view c) {
  return c == command::kNextPage || c == command::kPreviousPage || c == command::kFirstPage || c == command::kLastPage;
}

// Every key of the table with its command, made once the application's
// platform (which decides the standard keys) is known.
const std::vector<std::pair<QKeySequence, const Shortcut*>>& tableKeys() {
  // The stored pointers stay good because they point into the static table, not at copies.
  static const auto keys = [] {
    std::vector<std::pair<QKeySequence, const Shortcut*>> all;
    for (const Shortcut& s : shortcuts())
      for (const QKeySequence& k : keySequencesFor(s.command)) all.emplace_back(k, &s);
    return all;
  }();
  return keys;
}

// The command a key press stands for, or nothing.
const Shortcut* commandFor(const QKeyEvent& key) {
  const QKeySequence pressed(key.keyCombination());
  // The first entry in table order wins when two commands share a key. Only an exact match counts,
  // so the first stroke of a longer sequence does not trigger its command.
  for (const auto& [k, s] : tableKeys())
    if (k.matches(pressed) == QKeySequence::ExactMatch) return s;
  return nullptr;
}

// Keyed by the window's address, which is only compared and not followed. An entry must go with
// its window, or a later window at the same address would inherit the validator.
std::map<const QObject*, std::function<void()>>& validators() {
  static std::map<const QObject*, std::function<void()>> v;
  return v;
}

// The widget whose focus the menu bar took for keyboard work, while it has it.
QPointer<QWidget>& focusLentToMenuBar() {
  // A QPointer, so a widget deleted while the menu bar has the focus reads as null here.
  static QPointer<QWidget> lent;
  return lent;
}

// Notes the widget that gives its focus to the menu bar, and forgets it once
// any widget but the bar takes the focus.
void noteFocusChange(QObject* watched, QEvent* event) {
  // The casts rely on the filter passing only focus events of widgets.
  auto* widget = static_cast<QWidget*>(watched);
  const auto reason = static_cast<QFocusEvent*>(event)->reason();
  if (event->type() == QEvent::FocusOut && reason == Qt::MenuBarFocusReason && !qobject_cast<QMenuBar*>(widget))
    focusLentToMenuBar() = widget;
  else if (event->type() == QEvent::FocusIn && !qobject_cast<QMenuBar*>(widget))
    focusLentToMenuBar() = nullptr;
}

// Sees every key press before the menus' shortcuts are matched: the window's
// validation runs first, so an item takes its key exactly when its menu
// would show it enabled; and a focused view that takes the key gets it (a
// widget that accepts the shortcut-override event gets the key press itself).
class FocusRouter : public QObject {
 public:
  using QObject::QObject;
  // Example: Delete pressed in an editable line edit is accepted here and reaches the field;
  // Ctrl+S in the same field is not meant for the focused view, so the validator runs and the menu
  // gets its chance. True is returned only for a key the view takes.
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A filter on the application also sees the events of objects that are not widgets.
    if (!watched->isWidgetType()) return false;
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) noteFocusChange(watched, event);
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Shortcut* s = commandFor(*key);
    if (!s) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (s->toFocusedView && focusedViewTakes(widget, s->command)) {
      key->accept();
      return true;
    }
    // Looked up by the widget's own top-level window, so a key pressed in a dialog does not run
    // the validator of the window behind it.
    if (auto it = validators().find(widget->window()); it != validators().end()) {
      const std::function<void()> validate = it->second;  // it may change the map
      validate();
    }
    return false;
  }
};

void installFocusRouter() {
  static FocusRouter* router = nullptr;
  // Without an application nothing is installed and nothing is remembered, so a later call tries
  // again. A second filter would run each validator twice.
  if (router || !qApp) return;
  router = new FocusRouter(qApp);  // owned by the application
  qApp->installEventFilter(router);
}

}  // namespace

QList<QKeySequence> keySequencesFor(std::string_view name) {
  QList<QKeySequence> keys;
  const Shortcut* s = findShortcut(name);
  if (!s) return keys;
  // Standard bindings come first because Qt treats the first of an action's shortcuts as the
  // primary one, shown in the menu. For Save, a fixed Ctrl+S already among the bindings is skipped
  // below; for NewFolder, which has no standard key, Ctrl+Shift+N is all there is.
  if (s->standard != StandardKey::None) keys = QKeySequence::keyBindings(toQt(s->standard));
  if (!s->sequences.empty())
    for (const QKeySequence& k : QKeySequence::listFromString(qs(s->sequences), QKeySequence::PortableText))
      if (!keys.contains(k)) keys.append(k);
  return keys;
}

bool applyShortcut(QAction* action, std::string_view name) {
  const QList<QKeySequence> keys = keySequencesFor(name);
  // An empty list alone is no error: FindNext has no fixed sequence, so on a desktop without a
  // standard binding it is a known command with no keys, and the action still gets its name.
  if (keys.isEmpty() && !findShortcut(name)) {
    std::fprintf(stderr, "ui: no shortcut command %.*s\n", static_cast<int>(name.size()), name.data());
    return false;
  }
  action->setProperty(kCommandProperty, qs(name));
  action->setShortcuts(keys);
  action->setShortcutVisibleInContextMenu(true);
  installFocusRouter();
  return true;
}

// The item is added and returned even when the command is unknown; it then has no keys from the
// table.
QAction* addCommand(QMenu* menu, const QString& title, std::string_view name) {
  QAction* action = menu->addAction(title);
  applyShortcut(action, name);
  return action;
}

std::string commandOf(const QAction* action) { return action->property(kCommandProperty).toString().toStdString(); }

void takeCommandKeys(QWidget* view, std::initializer_list<std::string_view> commands) {
  // Adds to what earlier calls named rather than replacing it, each command once.
  QStringList taken = view->property(kTakesProperty).toStringList();
  for (std::string_view c : commands)
    if (!taken.contains(qs(c))) taken.append(qs(c));
  view->setProperty(kTakesProperty, taken);
  installFocusRouter();
}

void validateBeforeShortcuts(QWidget* window, std::function<void()> validate) {
  installFocusRouter();
  const QObject* key = window;
  if (!validate) {
    validators().erase(key);
    return;
  }
  // True only for a new entry, so replacing a window's validator does not connect the clean-up
  // again.
  const bool fresh = validators().insert_or_assign(key, std::move(validate)).second;
  if (fresh) QObject::connect(window, &QObject::destroyed, [key] { validators().erase(key); });
}

// Works in one pass from left to right. After File has taken F, Format becomes F&ormat, and a
// following Options finds O taken and becomes O&ptions. A title whose letters and digits are all
// taken stays as it is.
void giveMenuBarAltKeys(QMenuBar* bar) {
  if (!bar) return;
  QString taken;
  for (QAction* menu : bar->actions()) {
    QString title = menu->text();
    const qsizetype marked = title.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
    if (marked >= 0) {
      taken += title.at(marked + 1).toLower();
      continue;
    }
    for (qsizetype i = 0; i < title.size(); ++i) {
      const QChar c = title.at(i);
      if (!c.isLetterOrNumber() || taken.contains(c.toLower())) continue;
      taken += c.toLower();
      title.insert(i, QLatin1Char('&'));
      menu->setText(title);
      break;
    }
  }
  // hasCommandFocus depends on the focus changes this filter notes; without it, a widget would
  // seem to lose its commands once Alt moves the focus to the bar.
  installFocusRouter();
}

bool hasCommandFocus(const QWidget* widget) {
  if (!widget) return false;
  if (widget->hasFocus()) return true;
  // The noted widget alone is not enough: the bar must still hold the focus.
  return focusLentToMenuBar() == widget && qobject_cast<const QMenuBar*>(QApplication::focusWidget());
}

// Does not look at the entry's toFocusedView flag, which the filter tests first; a text input
// answers true here for any command name.
bool focusedViewTakes(const QWidget* widget, std::string_view name) {
  if (!widget) return false;
  if (isTextInput(widget)) return true;
  if (isPageKey(name) && qobject_cast<const QAbstractItemView*>(widget)) return true;
  // The walk includes the window itself and stops there, so a dialog does not inherit the commands
  // its parent window takes.
  for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
    if (w->property(kTakesProperty).toStringList().contains(qs(name))) return true;
  return false;
}

}  // namespace suite::ui
