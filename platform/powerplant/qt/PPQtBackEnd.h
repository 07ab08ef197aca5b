// The Qt 6 Widgets back end of the class library: each window shown becomes
// a top-level widget with one widget per pane (named "pane<ID>"), kept in
// step with the panes' state; clicks, typing, pop-up choices and scroll bar
// parts become the panes' Click, UserTyped and SetValue calls, and the close
// box sends the close command (4) to the window. Panes that draw themselves
// are painted from an offscreen port of their size. The application's event
// loop becomes Qt's.
#pragma once

#include <QImage>

class LPane;
class LWindow;
class QWidget;

namespace PPQt {

// Installs the back end for windows shown from now on, and the event loop.
// A QApplication must exist.
void Install();
void Uninstall();

// The widget that shows a pane (null when the pane's window is not shown).
QWidget* WidgetOf(const LPane& pane);
// The window's picture (null image when it is not shown).
QImage Grab(LWindow& window);
// The pane's own drawing, as its port holds it after DrawSelf.
QImage RenderPane(LPane& pane);

}  // namespace PPQt
