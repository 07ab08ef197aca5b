// Alert panels: a title, a message and up to three buttons (default,
// alternate, other), each given by its message key and shown with its
// localized text. The answer says which button was pressed.
//
// Who shows the panel is pluggable: the Qt application shell installs a
// presenter that runs a modal message box; without one (faceless programs,
// headless tests) an alert is logged and answers the default button.
// Tests answer alerts through AlertScript. Alerts are raised on the GUI thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace suite::ui {

enum AlertReturn : int {
  NSAlertDefaultReturn = 1,
  NSAlertAlternateReturn = 0,
  NSAlertOtherReturn = -1,
};

struct Alert {
  // The keys as the caller gave them.
  std::string titleKey, messageKey, defaultButtonKey, alternateButtonKey, otherButtonKey;
  // The texts shown (localized; an empty button key means no such button).
  std::string title, message, defaultButton, alternateButton, otherButton;
};

// Shows an alert and answers the button pressed. A title or key without a
// localized text is shown as it stands (" ", "").
int runAlertPanel(std::string_view titleKey, std::string_view messageKey, std::string_view defaultButtonKey,
                  std::string_view alternateButtonKey = {}, std::string_view otherButtonKey = {});
// The same with an alert already built (texts as given).
int runAlert(const Alert& alert);
// Builds the alert with its localized texts.
Alert makeAlert(std::string_view titleKey, std::string_view messageKey, std::string_view defaultButtonKey,
                std::string_view alternateButtonKey = {}, std::string_view otherButtonKey = {});

// What shows alerts in this program; returns the answer. Returns the old one.
using AlertPresenter = std::function<int(const Alert&)>;
AlertPresenter setAlertPresenter(AlertPresenter presenter);

// The test hook. While an AlertScript lives, every alert is recorded and
// answered by it: by the next queued answer, else by the responder, else
// with the default button. A presenter still shows the panel and then
// presses the chosen button itself, so the real panel is exercised.
class AlertScript {
 public:
  AlertScript();
  ~AlertScript();
  AlertScript(const AlertScript&) = delete;
  AlertScript& operator=(const AlertScript&) = delete;

  // Answers for the next alerts, in order.
  void answer(int button);
  // Decides for alerts without a queued answer.
  void respondWith(std::function<int(const Alert&)> responder);
  // Every alert raised so far.
  const std::vector<Alert>& alerts() const { return alerts_; }

  // For presenters: the scripted answer of an alert being shown, or nothing
  // when no script runs.
  static std::optional<int> answerFor(const Alert& alert);

 private:
  std::vector<int> queued_;
  std::function<int(const Alert&)> responder_;
  std::vector<Alert> alerts_;
  AlertScript* previous_ = nullptr;
};

}  // namespace suite::ui
