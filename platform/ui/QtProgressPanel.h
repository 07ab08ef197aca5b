// A small window telling how far a long run is, with a Cancel button: over
// the active window when there is one (window-modal), else on its own. The
// text is the caller's; the bar only shows that work goes on.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QProgressDialog;

namespace suite::ui {

class ProgressPanel {
 public:
  ProgressPanel();
  ~ProgressPanel();
  ProgressPanel(const ProgressPanel&) = delete;
  ProgressPanel& operator=(const ProgressPanel&) = delete;

  // Makes the panel's window ahead, hidden, for a show over no window: the
  // window thread that starts a run then builds no dialog and waits on the
  // display server for no new window. From then on a panel shown over no
  // window is kept for the next show the same way once closed.
  void prepare();
  // Shows the panel; `cancel` is what its Cancel button (or Escape) calls.
  // `name` is the panel's object name, for tests to find it.
  void show(const std::string& name, const std::string& title, const std::string& text, std::function<void()> cancel);
  void setText(const std::string& text);
  // Cancel shown pressed: the run stops at its next step.
  void setCancelEnabled(bool enabled);
  void close();
  bool shown() const;

 private:
  struct Dialog;
  std::unique_ptr<Dialog> dialog_;
  std::unique_ptr<Dialog> spare_;
  bool reuse_ = false;
};

}  // namespace suite::ui
