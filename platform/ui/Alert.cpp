/*
 * Builds alerts from localization keys and decides who answers them. An installed presenter comes
 * first, and while there is one, scripts neither see nor record alerts. Otherwise the innermost
 * live AlertScript answers, and with no script the alert goes to stderr and counts as accepted.
 * One mutex guards the presenter, the current script and the scripts' contents, and is released
 * before any callback runs.
 */
#include "platform/ui/Alert.h"

#include "platform/ui/Localizable.h"

#include <cstdio>
#include <mutex>

namespace suite::ui {

namespace {
std::mutex& stateMutex() {
  static std::mutex m;
  return m;
}
AlertPresenter& presenter() {
  static AlertPresenter p;
  return p;
}
AlertScript*& currentScript() {
  static AlertScript* s = nullptr;
  return s;
}
// An empty key means that the part is absent, such as a missing button, so it is not looked up.
std::string text(std::string_view key) { return key.empty() ? std::string() : localizedString(key); }
}  // namespace

Alert makeAlert(std::string_view titleKey, std::string_view messageKey, std::string_view defaultButtonKey,
                std::string_view alternateButtonKey, std::string_view otherButtonKey) {
  Alert a;
  a.titleKey = titleKey;
  a.messageKey = messageKey;
  a.defaultButtonKey = defaultButtonKey;
  a.alternateButtonKey = alternateButtonKey;
  a.otherButtonKey = otherButtonKey;
  a.title = text(titleKey);
  a.message = text(messageKey);
  a.defaultButton = text(defaultButtonKey);
  a.alternateButton = text(alternateButtonKey);
  a.otherButton = text(otherButtonKey);
  return a;
}

int runAlertPanel(std::string_view titleKey, std::string_view messageKey, std::string_view defaultButtonKey,
                  std::string_view alternateButtonKey, std::string_view otherButtonKey) {
  return runAlert(makeAlert(titleKey, messageKey, defaultButtonKey, alternateButtonKey, otherButtonKey));
}

int runAlert(const Alert& alert) {
  AlertPresenter show;
  {
    std::lock_guard g(stateMutex());
    // Copied under the lock and called outside it. The mutex is not recursive, so a presenter that
    // raises an alert or replaces itself would otherwise deadlock.
    show = presenter();
  }
  if (show) return show(alert);
  if (auto answer = AlertScript::answerFor(alert)) return *answer;
  std::fprintf(stderr, "alert: %s [%s]\n", alert.message.c_str(), alert.defaultButton.c_str());
  return NSAlertDefaultReturn;
}

AlertPresenter setAlertPresenter(AlertPresenter p) {
  std::lock_guard g(stateMutex());
  AlertPresenter old = std::move(presenter());
  presenter() = std::move(p);
  return old;
}

AlertScript::AlertScript() {
  std::lock_guard g(stateMutex());
  // Scripts nest like a stack, so they must be destroyed in the reverse order of their creation;
  // scoped objects do this by themselves.
  previous_ = currentScript();
  currentScript() = this;
}

AlertScript::~AlertScript() {
  std::lock_guard g(stateMutex());
  currentScript() = previous_;
}

void AlertScript::answer(int button) {
  std::lock_guard g(stateMutex());
  queued_.push_back(button);
}

void AlertScript::respondWith(std::function<int(const Alert&)> responder) {
  std::lock_guard g(stateMutex());
  responder_ = std::move(responder);
}

std::optional<int> AlertScript::answerFor(const Alert& alert) {
  std::function<int(const Alert&)> responder;
  {
    std::lock_guard g(stateMutex());
    AlertScript* s = currentScript();
    if (!s) return std::nullopt;
    // Recorded before an answer is chosen, so default answers leave a trace too.
    s->alerts_.push_back(alert);
    if (!s->queued_.empty()) {
      // Queued answers are used once, oldest first, and go before the responder.
      int a = s->queued_.front();
      s->queued_.erase(s->queued_.begin());
      return a;
    }
    responder = s->responder_;
  }
  return responder ? responder(alert) : NSAlertDefaultReturn;
}

}  // namespace suite::ui
