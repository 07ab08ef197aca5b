// Windows: a view at the top of a pane tree that is also a commander. Windows
// are made from layout files by view ID (CreateWindow) or in code, and live
// in the window list, which owns them. Closing a window takes it off the
// list at once; it is deleted between events (DeleteClosedWindows), so a
// window may close itself from inside one of its own messages.
//
// A back end, when one is installed, shows each window once it is first
// shown; it is told of every pane change through the window.
#pragma once

#include "platform/powerplant/LCommander.h"
#include "platform/powerplant/LControls.h"
#include "platform/powerplant/LPane.h"
#include "platform/powerplant/URegistrar.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class LWindow;
class LPushButton;

// What shows a window (the Qt back end; none when headless).
class LWindowBackEnd {
 public:
  virtual ~LWindowBackEnd() = default;
  virtual void PaneChanged(LPane& pane) = 0;   // frame, flags, value or text
  virtual void PaneRefresh(LPane& pane) = 0;   // draw again
  virtual void PaneAdded(LPane& pane) = 0;     // a pane adopted after showing
  virtual void PaneRemoved(LPane& pane) = 0;   // about to be deleted
  virtual void WindowShown() = 0;
  virtual void WindowHidden() = 0;
  virtual void WindowSelected() = 0;           // brought to the front
  // The window's picture as PNG; false when it cannot be made.
  virtual bool Grab(const std::string& path) = 0;
};

struct SWindowInfo {
  SPaneInfo pane;        // left/top: where on the screen
  std::string title;
  bool modal = false;    // a dialog
  bool closeBox = true;
};

class LWindow : public LView, public LCommander {
 public:
  using BackEndFactory = std::function<std::unique_ptr<LWindowBackEnd>(LWindow&)>;

  LWindow(const SWindowInfo& info, LCommander* superCommander);
  // From a layout (the super commander is set by CreateWindow).
  explicit LWindow(const SPaneSpec& spec);
  ~LWindow() override;

  Kind GetKind() const override { return Kind::window; }
  LWindow* GetWindow() const override { return const_cast<LWindow*>(this); }

  // Builds the window of a layout file (share/<program>/Views/<viewID>.layout)
  // with its panes, puts it on the window list and calls FinishCreate. A
  // missing or damaged layout, or a first object that is not a window,
  // raises 'nilP' after a log line naming the view.
  static LWindow* CreateWindow(ResIDT viewID, LCommander* superCommander);
  // Puts a window made in code on the window list; answers it.
  static LWindow* AdoptWindow(std::unique_ptr<LWindow> window);

  ResIDT GetViewID() const { return viewID_; }
  void SetViewID(ResIDT id) { viewID_ = id; }
  bool IsModal() const { return modal_; }
  bool HasCloseBox() const { return closeBox_; }
  std::string GetDescriptor() const override { return title_; }
  void SetDescriptor(const std::string& text) override;

  // Called once the panes exist.
  void FinishCreate() { FinishCreateSelf(); }
  virtual void FinishCreateSelf() {}

  // Command 4 closes the window (AttemptClose).
  bool ObeyCommand(CommandT command, void* param) override;
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, std::uint16_t& mark, Str255 name) override;
  virtual void AttemptClose() { DoClose(); }
  // Hides the window and takes it off the window list; deleted later.
  virtual void DoClose();
  bool IsClosed() const { return closed_; }

  void Show() override;
  void Hide() override;
  void Select();

  // A dialog's default button, which Return presses: its push button that
  // answers OK (msg_OK); none in a window that is not a dialog.
  LPushButton* GetDefaultButton() const;
  // A dialog's cancel button, which Escape presses: its push button that
  // answers Cancel (msg_Cancel); none in a window that is not a dialog.
  LPushButton* GetCancelButton() const;

  // The radio group of that number in this window, made on first use.
  LRadioGroup* GetRadioGroup(int number);

  LWindowBackEnd* GetBackEnd() const { return backEnd_.get(); }
  static void SetBackEndFactory(BackEndFactory factory);
  static bool HasBackEndFactory();

  // Open windows, oldest first.
  static std::vector<LWindow*> GetWindowList();
  // Deletes the windows closed so far.
  static void DeleteClosedWindows();
  // Closes and deletes every window (at quit).
  static void DeleteAllWindows();

 private:
  friend class LPane;
  friend class LView;
  void NotifyChanged(LPane& pane);
  void NotifyRefresh(LPane& pane);
  void NotifyAdded(LPane& pane);
  void NotifyRemoved(LPane& pane);

  std::string title_;
  ResIDT viewID_ = 0;
  bool modal_, closeBox_;
  bool closed_ = false;
  std::unique_ptr<LWindowBackEnd> backEnd_;
  std::map<int, std::unique_ptr<LRadioGroup>> groups_;
};

// A modal dialog window.
class LDialogBox : public LWindow {
 public:
  explicit LDialogBox(const SPaneSpec& spec);
};

// A view whose edit fields take the keyboard in turn.
class LTabGroupView : public LView {
 public:
  explicit LTabGroupView(const SPaneSpec& spec) : LView(spec.info) {}
};
