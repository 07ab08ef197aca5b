// Modal dialogs and alerts. A dialog is a window from a layout run by a
// StDialogHandler: the handler listens to every control of the dialog and
// DoDialog answers the message that arrived during one turn of events.
//
// Tests and the test hooks answer dialogs through UDialogScript: each queued
// answer serves the next dialog made, as a list of steps (type text into a
// field, set a control's value, click a pane, grab the dialog's picture,
// wait). A dialog whose answer runs out, or that has none while unanswered
// dialogs are to be cancelled (or while no event loop runs), gets Cancel
// (901) once and then OK (900), so that no dialog can hang a headless run.
#pragma once

#include "platform/powerplant/LBroadcaster.h"
#include "platform/powerplant/LCommander.h"

#include <deque>
#include <string>
#include <vector>

class LWindow;

struct SDialogStep {
  enum class Kind { type, value, click, grab, wait };
  Kind kind = Kind::click;
  PaneIDT pane = 0;
  std::string text;  // typed text, grab path
  std::int32_t number = 0;  // value, wait in milliseconds
};

namespace UDialogScript {
// Queues the answer of the next dialog.
void Queue(std::vector<SDialogStep> answer);
// Parses "type:1200=5,value:10232=1,click:900,grab:/path.png,wait:100".
bool Parse(const std::string& text, std::vector<SDialogStep>& out);
std::size_t Pending();
void Clear();
// Unanswered dialogs are cancelled (the test hooks set this).
void SetCancelUnanswered(bool cancel);
// The view IDs of the dialogs run so far, oldest first.
std::vector<ResIDT> DialogsShown();
}  // namespace UDialogScript

class StDialogHandler : public LListener {
 public:
  // Makes the dialog from its layout with `superCommander` above it; a
  // dialog that cannot be made raises 'nilP'.
  StDialogHandler(ResIDT dialogID, LCommander* superCommander);
  // Closes the dialog.
  ~StDialogHandler() override;

  LWindow* GetDialog() const { return dialog_; }
  // Shows the dialog (first time) and answers the message that arrived,
  // msg_Nothing when none did.
  MessageT DoDialog();
  void ListenToMessage(MessageT message, void* param) override;

 private:
  MessageT Fallback();
  LWindow* dialog_;
  std::deque<SDialogStep> steps_;
  bool scripted_ = false;
  bool shown_ = false;
  MessageT message_ = msg_Nothing;
  int fallbacks_ = 0;
};

namespace UModalDialogs {
// Runs the dialog with `editID` prefilled with `ioText`; on OK (900) the
// field's text is copied back and true answered; Cancel (901) answers false.
bool AskForOneString(LCommander* superCommander, ResIDT dialogID, PaneIDT editID, std::string& ioText);
bool AskForOneString(LCommander* superCommander, ResIDT dialogID, PaneIDT editID, Str255 ioString);
}  // namespace UModalDialogs

// Alerts by number: the texts are the program's keys "Alert<id>" (title),
// "Alert<id>Message" and the buttons "Alert<id>OK", "Alert<id>Cancel",
// "Alert<id>Other" (a button whose key has no text is left out; the first
// defaults to "OKButton"). The answer is the button: 1 first, 2 second, 3 third.
namespace UModalAlerts {
std::int16_t Alert(ResIDT alertID);
inline std::int16_t StopAlert(ResIDT alertID) { return Alert(alertID); }
inline std::int16_t CautionAlert(ResIDT alertID) { return Alert(alertID); }
inline std::int16_t NoteAlert(ResIDT alertID) { return Alert(alertID); }
}  // namespace UModalAlerts
