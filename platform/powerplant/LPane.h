// Panes and views. A pane is a rectangle of a window with an ID, a frame in
// its super view, visible and enabled flags and a user constant; a view is a
// pane that holds sub panes (and owns them). Pane state lives here, free of
// any toolkit: a window's back end (when one is installed) is told of every
// change and draws the panes; without one the windows run headless.
//
// Panes that draw themselves override DrawSelf, which paints into an
// offscreen port of the pane's size whose origin is the pane's top left.
#pragma once

#include "platform/powerplant/PPTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace qd {
class GWorld;
}
class LView;
class LWindow;

struct SPaneInfo {
  PaneIDT paneID = PaneIDT_Undefined;
  std::int32_t width = 0, height = 0;
  bool visible = true, enabled = true;
  std::int32_t left = 0, top = 0;
  std::int32_t userCon = 0;
};

class LPane {
 public:
  // What a back end makes of the pane.
  enum class Kind {
    custom,        // drawn by DrawSelf
    view,          // holds sub panes
    window,
    pushButton,    // a titled button
    graphicButton, // a button drawn with pictures by ID (normal, pushed)
    editText,
    checkBox,
    radioButton,
    popup,
    scrollBar,
    slider,
    staticText,
    picture,       // a picture by ID
  };

  explicit LPane(const SPaneInfo& info);
  virtual ~LPane();
  LPane(const LPane&) = delete;
  LPane& operator=(const LPane&) = delete;

  virtual Kind GetKind() const { return Kind::custom; }
  // The class ID it was built under (0 when made in code).
  ClassIDT GetClassID() const { return classID_; }
  void SetClassID(ClassIDT id) { classID_ = id; }

  PaneIDT GetPaneID() const { return paneID_; }
  void SetPaneID(PaneIDT id) { paneID_ = id; }
  std::int32_t GetUserCon() const { return userCon_; }
  void SetUserCon(std::int32_t userCon) { userCon_ = userCon; }

  LView* GetSuperView() const { return super_; }
  // The window the pane lies in (itself for a window), null when none.
  virtual LWindow* GetWindow() const;

  const SPaneFrame& GetFrame() const { return frame_; }
  void PlaceInSuperFrameAt(std::int32_t left, std::int32_t top, bool refresh = true);
  void MoveBy(std::int32_t dh, std::int32_t dv, bool refresh = true);
  void ResizeFrameTo(std::int32_t width, std::int32_t height, bool refresh = true);
  // The frame in the pane's own drawing coordinates: (0, 0) to its size.
  void CalcLocalFrameRect(SPaneRect& rect) const;

  // Its own flags; IsVisible and IsEnabled also need the super views'.
  bool IsVisibleFlag() const { return visible_; }
  bool IsEnabledFlag() const { return enabled_; }
  bool IsVisible() const;
  bool IsEnabled() const;
  virtual void Show();
  virtual void Hide();
  void Enable();
  void Disable();
  void SetVisible(bool visible) { visible ? Show() : Hide(); }
  void SetEnabled(bool enabled) { enabled ? Enable() : Disable(); }

  // Asks for the pane to be drawn again.
  void Refresh();
  virtual void DrawSelf(qd::GWorld& port);
  // Draws the pane (when visible) into a port of its size.
  void Draw(qd::GWorld& port);

  // A click in the pane (or a control's hot spot); nothing by default.
  virtual void Click() {}
  // Typing into the pane, for panes that take text; nothing by default.
  virtual void UserTyped(const std::string& text) { (void)text; }

  // The value and the text a pane shows; 0 and "" for panes without.
  virtual std::int32_t GetValue() const { return 0; }
  virtual void SetValue(std::int32_t value) { (void)value; }
  virtual std::string GetDescriptor() const { return {}; }
  virtual void SetDescriptor(const std::string& text) { (void)text; }

  // The help shown when the pointer rests on the pane ("" for none): why a
  // control is disabled, for one.
  const std::string& GetHelpText() const { return helpText_; }
  void SetHelpText(const std::string& text) {
    if (text == helpText_) return;
    helpText_ = text;
    Changed();
  }

 protected:
  // Tells the window's back end that the pane's state (frame, flags, value,
  // text) changed.
  void Changed();

 private:
  friend class LView;
  std::string helpText_;
  PaneIDT paneID_;
  ClassIDT classID_ = 0;
  std::int32_t userCon_;
  SPaneFrame frame_;
  bool visible_, enabled_;
  LView* super_ = nullptr;
};

class LView : public LPane {
 public:
  explicit LView(const SPaneInfo& info) : LPane(info) {}
  ~LView() override;

  Kind GetKind() const override { return Kind::view; }

  // Takes the pane as a sub pane (it is deleted with the view); answers it.
  LPane* AdoptSubPane(std::unique_ptr<LPane> pane);
  template <class T>
  T* Adopt(std::unique_ptr<T> pane) {
    T* raw = pane.get();
    AdoptSubPane(std::move(pane));
    return raw;
  }
  // Removes and deletes a sub pane.
  void DeleteSubPane(LPane* pane);
  const std::vector<std::unique_ptr<LPane>>& GetSubPanes() const { return subs_; }

  // The pane of that ID: the view itself or any pane inside it, depth first;
  // null when there is none.
  LPane* FindPaneByID(PaneIDT id);
  // Lets the view place a pane that was added after it was shown: the back
  // end makes and positions what shows it.
  void OrientSubPane(LPane* pane);

  // Every pane inside, depth first.
  void CollectPanes(std::vector<LPane*>& out) const;

  void Show() override;
  void Hide() override;

 private:
  std::vector<std::unique_ptr<LPane>> subs_;
};
