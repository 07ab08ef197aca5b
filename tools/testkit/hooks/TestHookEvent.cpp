// The common verbs of the test event, and the queues that answer panels and
// modal dialogs while the hooks are installed.
#include "tools/testkit/hooks/TestHooks.h"
#include "tools/testkit/PaintCounter.h"

#include "platform/ui/Panels.h"
#include "platform/ui/QtPanels.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QJsonArray>
#include <QDialog>
#include <QFile>
#include <QFontInfo>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <string>
#include <thread>

namespace ev = suite::events;

namespace suite::testhooks {

namespace {

// How long "idle" waits for a program that keeps working.
constexpr auto kIdleDeadline = std::chrono::seconds(30);
constexpr auto kIdlePoll = std::chrono::milliseconds(10);

// Answers for the open and save panels, queued by "panel", for the program's life.
suite::ui::PanelScript& panelScript() {
  static suite::ui::PanelScript script;
  return script;
}

// The longest "paints" watches a widget.
constexpr std::chrono::seconds kPaintsWatchLimit{30};

// The longest a dialog's gone:<name> step waits.
constexpr std::chrono::seconds kGoneWait{300};

// Answers for modal dialogs, queued by "dialog": the field texts, then the button.
struct DialogAnswer {
  std::vector<std::pair<std::string, std::string>> fields;
  std::string button;
};
std::deque<DialogAnswer>& dialogAnswers() {
  static std::deque<DialogAnswer> answers;
  return answers;
}

void grabDialog(QDialog& dialog, const QString& path) {
  QApplication::processEvents();
  dialog.grab().save(path, "PNG");
  QJsonObject labels;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->objectName().isEmpty()) continue;
    // A label that shows a picture: the picture itself beside the grab.
    if (!label->pixmap().isNull()) label->pixmap().save(path + "." + label->objectName() + ".png", "PNG");
    const QPoint at = label->mapTo(&dialog, QPoint(0, 0));
    labels[label->objectName()] = QJsonObject{{"x", at.x()},
                                              {"y", at.y()},
                                              {"width", label->width()},
                                              {"height", label->height()},
                                              {"text", label->text()},
                                              {"family", label->font().family()},
                                              {"pixelSize", QFontInfo(label->font()).pixelSize()}};
  }
  // Named pop-up menus: their items and the chosen one.
  for (const QComboBox* combo : dialog.findChildren<QComboBox*>()) {
    if (combo->objectName().isEmpty()) continue;
    QJsonArray items;
    for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
    labels[combo->objectName()] = QJsonObject{{"items", items}, {"current", combo->currentIndex()}};
  }
  QFile json(path + ".json");
  if (json.open(QIODevice::WriteOnly)) json.write(QJsonDocument(labels).toJson());
}

int answerDialog(QDialog& dialog) {
  if (dialogAnswers().empty()) return QDialog::Rejected;
  const DialogAnswer answer = dialogAnswers().front();
  dialogAnswers().pop_front();
  for (const auto& [name, text] : answer.fields) {
    const QString n = QString::fromStdString(name), t = QString::fromStdString(text);
    if (auto* field = dialog.findChild<QLineEdit*>(n)) field->setText(t);
    else if (auto* box = dialog.findChild<QPlainTextEdit*>(n)) box->setPlainText(t);
    else if (auto* check = dialog.findChild<QAbstractButton*>(n); check && check->isCheckable())
      check->setChecked(text == "1");
    else if (auto* combo = dialog.findChild<QComboBox*>(n)) {
      // "#<n>" chooses the item at that index, anything else the item of that text,
      // as a choice in the pop-up menu does (activated is sent).
      const int index = text.size() > 1 && text[0] == '#' ? std::atoi(text.c_str() + 1) : combo->findText(t);
      if (index >= 0 && index < combo->count()) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
      }
    } else if (auto* list = dialog.findChild<QListWidget*>(n)) {
      // A list: "#<n>" selects the row at that index, anything else the row of that text.
      int row = -1;
      if (text.size() > 1 && text[0] == '#') row = std::atoi(text.c_str() + 1);
      else if (const auto found = list->findItems(t, Qt::MatchExactly); !found.isEmpty()) row = list->row(found.front());
      if (row >= 0 && row < list->count()) list->setCurrentRow(row);
    }
  }
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = answer.button.find(',', from);
    const std::string step = answer.button.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    if (step.rfind("wait:", 0) == 0) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(step.c_str() + 5));
      while (std::chrono::steady_clock::now() < until) QApplication::processEvents(QEventLoop::AllEvents, 10);
    } else if (step.rfind("gone:", 0) == 0) {
      // Events run until no shown widget has that name (a progress sheet's
      // work has ended), at most kGoneWait.
      const QString name = QString::fromStdString(step.substr(5));
      const auto until = std::chrono::steady_clock::now() + kGoneWait;
      auto shown = [&name] {
        for (const QWidget* w : QApplication::allWidgets())
          if (w->objectName() == name && w->isVisible()) return true;
        return false;
      };
      while (shown() && std::chrono::steady_clock::now() < until)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    } else if (step.rfind("grab:", 0) == 0) {
      grabDialog(dialog, QString::fromStdString(step.substr(5)));
    } else {
      auto* button = dialog.findChild<QAbstractButton*>(QString::fromStdString(step));
      if (!button || !button->isEnabled()) return QDialog::Rejected;
      button->click();
    }
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return dialog.result();
}

// The widget of that object name in the window ("window": the window itself).
// Mouse events of a scroll area go to its viewport, as a real click does.
QWidget* namedWidget(QWidget* window, const std::string& name) {
  if (name == "window") return window;
  auto* widget = window->findChild<QWidget*>(QString::fromStdString(name));
  if (auto* scroll = qobject_cast<QAbstractScrollArea*>(widget)) return scroll->viewport();
  return widget;
}

std::string mouse(QWidget* window, const std::vector<std::string>& cmd) {
  if (cmd.size() != 5) return {};
  QWidget* target = namedWidget(window, cmd[1]);
  if (!target) return {};
  // Given in the window's coordinates, as the states report frames.
  const QPointF at = target->mapFrom(window, QPointF(std::atof(cmd[3].c_str()), std::atof(cmd[4].c_str())));
  QEvent::Type type;
  Qt::MouseButtons held;
  Qt::MouseButton button = Qt::LeftButton;
  if (cmd[2] == "press") {
    type = QEvent::MouseButtonPress;
    held = Qt::LeftButton;
  } else if (cmd[2] == "drag") {
    type = QEvent::MouseMove;
    held = Qt::LeftButton;
    button = Qt::NoButton;
  } else if (cmd[2] == "release") {
    type = QEvent::MouseButtonRelease;
    held = Qt::NoButton;
  } else if (cmd[2] == "double") {
    type = QEvent::MouseButtonDblClick;
    held = Qt::LeftButton;
  } else {
    return {};
  }
  QMouseEvent e(type, at, target->mapToGlobal(at), button, held, QApplication::keyboardModifiers());
  QApplication::sendEvent(target, &e);
  settle();
  return "ran";
}

std::string common(const HookProgram& program, QWidget* w, const std::vector<std::string>& cmd) {
  const std::string& verb = cmd[0];
  auto arg = [&](std::size_t i) { return i < cmd.size() ? cmd[i] : std::string(); };
  if (verb == "click") {
    auto* button = w->findChild<QAbstractButton*>(QString::fromStdString(arg(1)));
    if (!button) return {};
    button->click();
    settle();
    return "ran";
  }
  if (verb == "type") {
    auto* target = w->findChild<QWidget*>(QString::fromStdString(arg(1)));
    if (!target) return {};
    target->setFocus();
    for (const QChar ch : QString::fromStdString(arg(2))) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(target, &press);
      QApplication::sendEvent(target, &release);
    }
    settle();
    return "ran";
  }
  if (verb == "mouse") return mouse(w, cmd);
  if (verb == "panel") {
    // panel ok <path>... | panel cancel: the answer of the next panel.
    if (arg(1) != "ok" && arg(1) != "cancel") return {};
    suite::ui::PanelResult result;
    result.ok = arg(1) == "ok";
    if (result.ok) result.paths.assign(cmd.begin() + 2, cmd.end());
    panelScript().answer(result);
    return "queued";
  }
  if (verb == "dialog") {
    if (cmd.size() < 2) return {};
    DialogAnswer answer;
    for (std::size_t i = 1; i + 1 < cmd.size(); ++i) {
      const auto eq = cmd[i].find('=');
      if (eq == std::string::npos) return {};
      answer.fields.emplace_back(cmd[i].substr(0, eq), cmd[i].substr(eq + 1));
    }
    answer.button = cmd.back();
    dialogAnswers().push_back(std::move(answer));
    return "queued";
  }
  if (verb == "paints") {
    // paints <name> <ms>: events run for that long; the paints the named
    // widget got meanwhile.
    auto* target = w->findChild<QWidget*>(QString::fromStdString(arg(1)));
    const long ms = std::atol(arg(2).c_str());
    if (!target || ms <= 0 || ms > std::chrono::milliseconds(kPaintsWatchLimit).count()) return {};
    suite::test::PaintCounter counter;
    target->installEventFilter(&counter);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    target->removeEventFilter(&counter);
    return std::to_string(counter.paints);
  }
  if (verb == "close") {
    w->close();
    settle();
    return "ran";
  }
  if (verb == "grab") {
    settle();
    return !arg(1).empty() && w->grab().save(QString::fromStdString(arg(1)), "PNG") ? "ran" : std::string();
  }
  if (verb == "state") {
    settle();
    const QJsonObject o = program.state ? program.state() : QJsonObject();
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
  }
  if (verb == "idle") {
    const auto deadline = std::chrono::steady_clock::now() + kIdleDeadline;
    for (;;) {
      settle();
      if (!program.busy || !program.busy()) return "idle";
      if (std::chrono::steady_clock::now() > deadline) return "busy";
      std::this_thread::sleep_for(kIdlePoll);
    }
  }
  return {};
}

}  // namespace

void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void installTestHooks(ev::EventServer& eventManager, OSType code, HookProgram program) {
  panelScript();  // panels are answered from the script from now on
  static suite::ui::DialogScript dialogs(answerDialog);  // and modal dialogs from their queue
  eventManager.installHandler(code, code, [program = std::move(program)](const ev::AppleEvent& e, ev::AppleEvent& r) {
    const ev::Descriptor* d = e.directObject();
    const auto cmd = d ? d->textList() : std::nullopt;
    if (!cmd || cmd->empty()) return OSErr(paramErr);
    QWidget* w = program.window ? program.window() : nullptr;
    if (!w) return OSErr(paramErr);
    std::string answer = program.verb ? program.verb(*cmd) : std::string();
    if (answer.empty()) answer = common(program, w, *cmd);
    if (answer.empty()) return OSErr(paramErr);
    r.setDirectObject(ev::Descriptor::text(answer));
    return OSErr(noErr);
  });
}

}  // namespace suite::testhooks
