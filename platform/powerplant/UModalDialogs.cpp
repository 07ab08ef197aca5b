#include "platform/powerplant/UModalDialogs.h"

#include "platform/powerplant/LApplication.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/UTextUtil.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"

#include <charconv>
#include <chrono>

namespace {

// One turn of events waits at most this long for something to happen.
constexpr int kDialogTurnMs = 50;

struct ScriptState {
  std::deque<std::vector<SDialogStep>> answers;
  bool cancelUnanswered = false;
  std::vector<ResIDT> shown;
};

ScriptState& script() {
  static ScriptState s;
  return s;
}

bool toNumber(std::string_view s, std::int32_t& out) {
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

namespace UDialogScript {

void Queue(std::vector<SDialogStep> answer) { script().answers.push_back(std::move(answer)); }

bool Parse(const std::string& text, std::vector<SDialogStep>& out) {
  out.clear();
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t comma = text.find(',', from);
    // A grab path or typed text may hold commas only as the last step.
    const std::string step = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    const auto colon = step.find(':');
    if (colon == std::string::npos) return false;
    const std::string kind = step.substr(0, colon), rest = step.substr(colon + 1);
    SDialogStep s;
    if (kind == "click") {
      s.kind = SDialogStep::Kind::click;
      if (!toNumber(rest, s.pane)) return false;
    } else if (kind == "type" || kind == "value") {
      const auto eq = rest.find('=');
      if (eq == std::string::npos || !toNumber(rest.substr(0, eq), s.pane)) return false;
      s.text = rest.substr(eq + 1);
      if (kind == "type") {
        s.kind = SDialogStep::Kind::type;
      } else {
        s.kind = SDialogStep::Kind::value;
        if (!toNumber(s.text, s.number)) return false;
      }
    } else if (kind == "grab") {
      s.kind = SDialogStep::Kind::grab;
      s.text = rest;
    } else if (kind == "wait") {
      s.kind = SDialogStep::Kind::wait;
      if (!toNumber(rest, s.number) || s.number < 0) return false;
    } else {
      return false;
    }
    out.push_back(std::move(s));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return !out.empty();
}

std::size_t Pending() { return script().answers.size(); }
void Clear() { script().answers.clear(); }
void SetCancelUnanswered(bool cancel) { script().cancelUnanswered = cancel; }
std::vector<ResIDT> DialogsShown() { return script().shown; }

}  // namespace UDialogScript

StDialogHandler::StDialogHandler(ResIDT dialogID, LCommander* superCommander)
    : dialog_(LWindow::CreateWindow(dialogID, superCommander)) {
  std::vector<LPane*> panes;
  dialog_->CollectPanes(panes);
  for (LPane* p : panes)
    if (auto* b = dynamic_cast<LBroadcaster*>(p)) b->AddListener(this);
  if (!script().answers.empty()) {
    const auto& answer = script().answers.front();
    steps_.assign(answer.begin(), answer.end());
    script().answers.pop_front();
    scripted_ = true;
  }
  script().shown.push_back(dialogID);
}

StDialogHandler::~StDialogHandler() {
  if (dialog_ && !dialog_->IsClosed()) dialog_->DoClose();
}

void StDialogHandler::ListenToMessage(MessageT message, void* param) {
  (void)param;
  message_ = message;
}

MessageT StDialogHandler::Fallback() { return fallbacks_++ == 0 ? msg_Cancel : msg_OK; }

MessageT StDialogHandler::DoDialog() {
  if (!shown_) {
    dialog_->Show();
    dialog_->Select();
    shown_ = true;
  }
  message_ = msg_Nothing;
  LEventLoop* loop = LApplication::GetEventLoop();
  while (!steps_.empty()) {
    const SDialogStep step = steps_.front();
    steps_.pop_front();
    LPane* pane = step.pane != 0 ? dialog_->FindPaneByID(step.pane) : nullptr;
    switch (step.kind) {
      case SDialogStep::Kind::type:
        if (pane) pane->UserTyped(step.text);
        break;
      case SDialogStep::Kind::value:
        if (pane) pane->SetValue(step.number);
        break;
      case SDialogStep::Kind::click:
        if (pane) pane->Click();
        break;
      case SDialogStep::Kind::grab:
        if (loop) loop->ProcessEvents(0);
        if (LWindowBackEnd* back = dialog_->GetBackEnd()) back->Grab(step.text);
        break;
      case SDialogStep::Kind::wait: {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(step.number);
        while (loop && std::chrono::steady_clock::now() < until) loop->ProcessEvents(kDialogTurnMs);
        break;
      }
    }
    if (message_ != msg_Nothing) return message_;
  }
  if (scripted_ || !loop || script().cancelUnanswered) return Fallback();
  loop->ProcessEvents(kDialogTurnMs);
  return message_;
}

namespace UModalDialogs {

bool AskForOneString(LCommander* superCommander, ResIDT dialogID, PaneIDT editID, std::string& ioText) {
  StDialogHandler handler(dialogID, superCommander);
  LPane* field = ThrowIfNil_(handler.GetDialog()->FindPaneByID(editID));
  field->SetDescriptor(ioText);
  for (;;) {
    const MessageT m = handler.DoDialog();
    if (m == msg_OK) {
      ioText = field->GetDescriptor();
      return true;
    }
    if (m == msg_Cancel) return false;
  }
}

bool AskForOneString(LCommander* superCommander, ResIDT dialogID, PaneIDT editID, Str255 ioString) {
  std::string text = PP_FromStr255(ioString);
  if (!AskForOneString(superCommander, dialogID, editID, text)) return false;
  PP_ToStr255(text, ioString);
  return true;
}

}  // namespace UModalDialogs

namespace UModalAlerts {

std::int16_t Alert(ResIDT alertID) {
  const std::string base = "Alert" + std::to_string(alertID);
  auto present = [](const std::string& key) { return suite::ui::localizedString(key) != key ? key : std::string(); };
  std::string ok = present(base + "OK");
  if (ok.empty()) ok = "OKButton";
  const std::string cancel = present(base + "Cancel"), other = present(base + "Other");
  const int answer = suite::ui::runAlertPanel(base, base + "Message", ok, cancel, other);
  if (answer == suite::ui::NSAlertAlternateReturn) return 2;
  if (answer == suite::ui::NSAlertOtherReturn) return 3;
  return 1;
}

}  // namespace UModalAlerts
