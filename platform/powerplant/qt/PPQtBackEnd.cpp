/*
 * Shows the class library's windows and panes as Qt widgets and runs its event loop on Qt's.
 * Install hands LWindow a factory that makes one QtWindowBackEnd per window and gives LApplication
 * the loop. The panes hold the state: Sync copies it into the widgets, and what the user does goes
 * through guarded to the pane, whose value is then read back where Qt has already moved the
 * widget. Work that may close a window is queued, and closed windows are deleted only between
 * messages. A shared index from pane to widget, kept in step with each window's own map, serves
 * WidgetOf.
 */
#include "platform/powerplant/qt/PPQtBackEnd.h"

#include "platform/powerplant/LApplication.h"
#include "platform/powerplant/LControls.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/ULayout.h"
#include "platform/powerplant/UMenuBar.h"
#include "platform/ui/QtShortcuts.h"
#include "platform/events/Log.h"
#include "platform/quickdraw/QuickDraw.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

#include <map>
#include <memory>

namespace {

// What a pane does for a click, a key or a choice runs inside Qt's event
// delivery, which no exception may cross: the class library's exceptions end
// the message that raised them, as its event loop would, with a log line.
template <class F>
void guarded(F&& action) {
  // Only exceptions derived from std::exception are caught, so whatever a pane's handler throws
  // has to derive from it.
  try {
    action();
  } catch (const std::exception& e) {
    suite::events::logLine(std::string("powerplant: message ended by ") + e.what());
  }
}

// Nested turns of the event loop (modal dialogs) under way; closed windows
// are deleted only when none is, so that no window goes away beneath a
// message it is handling.
int gNesting = 0;

// Declared ahead because the two functions call each other: while a nested turn runs, the deletion
// puts itself off to a later turn.
void deleteClosedWindowsSoon();

void deleteClosedWindowsWhenIdle() {
  if (gNesting > 0) {
    deleteClosedWindowsSoon();
    return;
  }
  LWindow::DeleteClosedWindows();
}

void deleteClosedWindowsSoon() {
  // A timer of 0 ms fires from the event loop and not inside this call, so the message that closed
  // the window can finish first.
  QTimer::singleShot(0, qApp, [] { deleteClosedWindowsWhenIdle(); });
}

QImage imageOf(const qd::GWorld& world) {
  QImage img(world.width(), world.height(), QImage::Format_RGB32);
  for (int y = 0; y < world.height(); ++y) {
    auto* dst = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
    const std::uint32_t* src = world.row(y);
    // Format_RGB32 expects the top byte of each pixel to be FF, so it is set whatever the source
    // holds there: 00123456 becomes FF123456.
    for (int x = 0; x < world.width(); ++x) dst[x] = 0xFF000000u | src[x];
  }
  return img;
}

// Draws the pane into a new offscreen world of its frame's size and answers the picture, a null
// image when the world cannot be made. It needs no widget, so RenderPane can use it for a pane
// that is not on screen.
QImage drawPane(LPane& pane) {
  const SPaneFrame& f = pane.GetFrame();
  // A frame with no width or height still gets a world of one pixel.
  auto world = qd::GWorld::create(std::max(1, f.width), std::max(1, f.height));
  if (!world) return {};
  // The ground is painted white first, so that parts the pane leaves undrawn have a defined
  // colour.
  world->fillRect(world->bounds(), qd::RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
  pane.Draw(*world);
  return imageOf(*world);
}

// A pane that draws itself; a press is its click.
class CustomWidget : public QWidget {
 public:
  CustomWidget(LPane& pane, QWidget* parent) : QWidget(parent), pane_(pane) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The pane is drawn anew at each paint, so PaneRefresh has only to call update() to show a
    // change.
    p.drawImage(0, 0, drawPane(pane_));
  }
  void mousePressEvent(QMouseEvent*) override {
    if (pane_.IsEnabled()) guarded([this] { pane_.Click(); });
  }

 private:
  LPane& pane_;
};

// A picture by ID.
class PictureWidget : public QWidget {
 public:
  PictureWidget(LPicture& pane, QWidget* parent) : QWidget(parent), pane_(pane) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The ID is read at each paint, so a new picture shows at the next one. A file that cannot be
    // loaded gives a null pixmap, which draws nothing.
    p.drawPixmap(0, 0, QPixmap(QString::fromStdString(ULayout::PicturePath(pane_.GetPictureID()))));
  }
  void mousePressEvent(QMouseEvent*) override {
    if (pane_.IsEnabled()) guarded([this] { pane_.Click(); });
  }

 private:
  LPicture& pane_;
};

// A button drawn with its normal picture, and its pushed one while pressed.
class GraphicButton : public QAbstractButton {
 public:
  GraphicButton(LButton& pane, QWidget* parent) : QAbstractButton(parent), pane_(pane) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // isDown() is true only while the press would count as a click: dragging off the button brings
    // the normal picture back.
    const ResIDT id = isDown() ? pane_.GetPushedGraphic() : pane_.GetNormalGraphic();
    p.drawPixmap(0, 0, QPixmap(QString::fromStdString(ULayout::PicturePath(id))));
  }

 private:
  LButton& pane_;
};

// The window: its close box sends the close command instead of closing.
class WindowWidget : public QWidget {
 public:
  explicit WindowWidget(LWindow& window) : window_(window) {}

 protected:
  // Return (or Enter) in a dialog presses its default button and Escape its
  // Cancel, where they can be pressed; a field or list that takes the key
  // for itself (an open pop-up's Escape) keeps it.
  void keyPressEvent(QKeyEvent* e) override {
    // The Enter key of the number pad carries KeypadModifier, which must not count as a modifier
    // here; with Shift, Control or Alt the key is left to Qt.
    const bool plain = !(e->modifiers() & ~Qt::KeypadModifier);
    LPushButton* button = nullptr;
    if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) button = window_.GetDefaultButton();
    else if (plain && e->key() == Qt::Key_Escape) button = window_.GetCancelButton();
    if (!button) return QWidget::keyPressEvent(e);
    // The key is taken even when the button is disabled or hidden, so it goes no further up. It is
    // the pane that is clicked, not its widget.
    e->accept();
    if (button->IsEnabled() && button->IsVisible()) guarded([button] { button->Click(); });
  }
  void closeEvent(QCloseEvent* e) override {
    // Ignoring the event keeps the widget open; the window goes away only if it acts on cmd_Close.
    e->ignore();
    // Queued: the command may delete this widget's window.
    QPointer<WindowWidget> self(this);
    QTimer::singleShot(0, qApp, [self, w = &window_] {
      // self turns null when the widget is deleted before the timer fires. It must be tested
      // first, because w may only be used while the widget, and with it the window, still exists.
      if (self && !w->IsClosed()) guarded([w] { w->ProcessCommand(cmd_Close, nullptr); });
    });
  }

 private:
  LWindow& window_;
};

// The widgets of all open windows in one map, for WidgetOf. A window stands here with its
// outermost widget, while widgets_ gives its content area.
std::map<const LPane*, QWidget*>& widgetIndex() {
  static std::map<const LPane*, QWidget*> index;
  return index;
}

class QtWindowBackEnd : public LWindowBackEnd {
 public:
  explicit QtWindowBackEnd(LWindow& window) : window_(window) {
    top_ = std::make_unique<WindowWidget>(window);
    top_->setObjectName(QString("pane%1").arg(window.GetPaneID()));
    // Without a menu bar the panes lie directly on top_. MakeMenuBar replaces content_, so it has
    // to run before content_ is entered in widgets_ as the parent of the panes.
    content_ = top_.get();
    // Dialogs have no menu bar: their commands are their buttons.
    if (!UMenuBar::Get().empty() && !window.IsModal()) MakeMenuBar();
    widgets_[&window] = content_;
    widgetIndex()[&window] = top_.get();
    std::vector<LPane*> panes;
    window.CollectPanes(panes);
    // Make looks up the widget of the view that holds a pane, so a view has to be made before the
    // panes in it. State is copied in only after all widgets exist.
    for (LPane* p : panes) Make(*p);
    Sync(window);
    for (LPane* p : panes) Sync(*p);
  }

  ~QtWindowBackEnd() override {
    // The widgets are deleted by top_, which owns them as their Qt ancestor. The shared index
    // would keep pointing at them if the entries were not taken out here.
    for (const auto& [pane, w] : widgets_) widgetIndex().erase(pane);
    widgets_.clear();
  }

  void PaneChanged(LPane& pane) override {
    // A pane may report changes before it has a widget; they are not lost, because Sync reads the
    // whole state once the widget is made.
    if (widgets_.count(&pane)) Sync(pane);
  }
  void PaneRefresh(LPane& pane) override {
    if (const auto it = widgets_.find(&pane); it != widgets_.end()) it->second->update();
  }
  void PaneAdded(LPane& pane) override {
    if (!widgets_.count(&pane)) Make(pane);
    Sync(pane);
    // A view can arrive with panes already in it. Some may have a widget from an earlier call, so
    // only those without one are made, but all are brought up to date.
    if (auto* view = dynamic_cast<LView*>(&pane)) {
      std::vector<LPane*> inner;
      view->CollectPanes(inner);
      for (LPane* p : inner) {
        if (!widgets_.count(p)) Make(*p);
        Sync(*p);
      }
    }
  }
  // Forgets the pane and, for a view, everything inside it, then drops the one outer widget, which
  // takes its child widgets along.
  void PaneRemoved(LPane& pane) override {
    std::vector<LPane*> gone{&pane};
    if (auto* view = dynamic_cast<LView*>(&pane)) view->CollectPanes(gone);
    QWidget* w = nullptr;
    // The widget has to be looked up before the loop below erases its entry.
    if (const auto it = widgets_.find(&pane); it != widgets_.end()) w = it->second;
    for (LPane* p : gone) {
      widgets_.erase(p);
      widgetIndex().erase(p);
    }
    if (w) {
      w->hide();
      // The pane may be removed from within its own widget's click. deleteLater keeps the widget
      // alive until that signal has returned, and the handlers in Make test widgets_ before they
      // touch the pane again.
      w->deleteLater();
    }
  }
  void WindowShown() override {
    top_->show();
    top_->raise();
  }
  void WindowHidden() override {
    top_->hide();
    // Hiding may be part of a message this window is still handling, so a closed window is only
    // marked for deletion in a later turn.
    if (window_.IsClosed()) deleteClosedWindowsSoon();
  }
  void WindowSelected() override {
    top_->raise();
    top_->activateWindow();
  }
  // The window's panes, without its menu bar.
  bool Grab(const std::string& path) override {
    return content_->grab().save(QString::fromStdString(path), "PNG");
  }

  QImage GrabImage() { return content_->grab().toImage(); }

 private:
  // The application's menus above the panes; each item sends its command to
  // this window and is enabled as the window finds the command's status.
  void MakeMenuBar() {
    menuBar_ = new QMenuBar(top_.get());
    // Keeps the bar inside the window on macOS too, where Qt would move it to the top of the
    // screen; Sync counts on its height being part of the window.
    menuBar_->setNativeMenuBar(false);
    for (const SMenu& m : UMenuBar::Get()) {
      QMenu* menu = menuBar_->addMenu(QString::fromStdString(m.title));
      for (const SMenuItem& item : m.items) {
        // An item without a command is a separator and gets no entry in commands_.
        if (item.command == cmd_Nothing) {
          menu->addSeparator();
          continue;
        }
        QAction* action = item.shortcutName.empty()
                              ? menu->addAction(QString::fromStdString(item.title))
                              : suite::ui::addCommand(menu, QString::fromStdString(item.title), item.shortcutName);
        const CommandT command = item.command;
        commands_.emplace_back(action, command);
        QObject::connect(action, &QAction::triggered, top_.get(), [w = &window_, command] {
          // Queued: the command may close this window.
          QTimer::singleShot(0, qApp, [w, command] {
            // The window may be gone by the time the timer fires, so w is compared with the open
            // windows before it is used.
            for (LWindow* open : LWindow::GetWindowList())
              if (open == w && !w->IsClosed()) guarded([w, command] { w->ProcessCommand(command, nullptr); });
          });
        });
      }
      QObject::connect(menu, &QMenu::aboutToShow, top_.get(), [this] { UpdateMenus(); });
    }
    // Qt does not fire the shortcut of a disabled action, so the states must also be fresh when no
    // menu has been opened.
    suite::ui::validateBeforeShortcuts(top_.get(), [this] { UpdateMenus(); });
    // The panes get a widget of their own below the bar, so their coordinates start at 0, 0 with
    // or without menus.
    content_ = new QWidget(top_.get());
    content_->setObjectName("content");
  }
  void UpdateMenus() {
    for (const auto& [action, command] : commands_) action->setEnabled(window_.IsCommandEnabled(command));
  }
  QWidget* ParentOf(LPane& pane) {
    LView* super = pane.GetSuperView();
    // Panes without a holding view, or whose view has no widget, are put on the outermost widget.
    if (!super) return top_.get();
    const auto it = widgets_.find(super);
    return it != widgets_.end() ? it->second : top_.get();
  }

  // Makes the widget that fits the pane's kind and connects its user signals. Each case must set
  // w, as the lines after the switch use it; position, texts and values come later from Sync.
  // Every handler calls the pane inside guarded.
  void Make(LPane& pane) {
    QWidget* parent = ParentOf(pane);
    QWidget* w = nullptr;
    switch (pane.GetKind()) {
      case LPane::Kind::window:
        return;
      case LPane::Kind::view:
        w = new QWidget(parent);
        break;
      case LPane::Kind::pushButton: {
        auto* b = new QPushButton(parent);
        // Marks the default button for its looks; WindowWidget asks the window itself which button
        // Return presses.
        b->setDefault(&pane == window_.GetDefaultButton());
        QObject::connect(b, &QPushButton::clicked, b, [&pane] { guarded([&pane] { pane.Click(); }); });
        w = b;
        break;
      }
      case LPane::Kind::graphicButton: {
        auto* b = new GraphicButton(static_cast<LButton&>(pane), parent);
        QObject::connect(b, &QAbstractButton::clicked, b, [&pane] { guarded([&pane] { pane.Click(); }); });
        w = b;
        break;
      }
      case LPane::Kind::editText: {
        auto* e = new QLineEdit(parent);
        // textEdited is sent for the user's typing and not for setText, so a text that Sync puts
        // in does not come back as typed.
        QObject::connect(e, &QLineEdit::textEdited, e, [&pane](const QString& t) { guarded([&] { pane.UserTyped(t.toStdString()); }); });
        w = e;
        break;
      }
      case LPane::Kind::checkBox:
      case LPane::Kind::radioButton: {
        QAbstractButton* b = pane.GetKind() == LPane::Kind::checkBox ? static_cast<QAbstractButton*>(new QCheckBox(parent))
                                                                     : new QRadioButton(parent);
        // Qt would otherwise switch off the other radio buttons of the same parent by itself;
        // which ones are on is for the panes to say.
        b->setAutoExclusive(false);
        QObject::connect(b, &QAbstractButton::clicked, b, [this, &pane, b] {
          guarded([&pane] { pane.Click(); });
          // Qt has switched the widget before it sends clicked, so the pane's value is put back. A
          // radio button already on is switched off by Qt when clicked again, and comes back on if
          // its pane keeps 1. The pane may be gone after its click, hence the test.
          if (widgets_.count(&pane)) b->setChecked(pane.GetValue() != 0);
        });
        w = b;
        break;
      }
      case LPane::Kind::popup: {
        auto* c = new QComboBox(parent);
        // Qt counts items from 0 and the pane from 1: choosing the third sends index 2 and sets
        // value 3. activated is sent only for the user's choices.
        QObject::connect(c, &QComboBox::activated, c, [&pane](int index) { guarded([&] { pane.SetValue(index + 1); }); });
        w = c;
        break;
      }
      case LPane::Kind::scrollBar: {
        auto* s = new QScrollBar(Qt::Vertical, parent);
        auto& bar = static_cast<LScrollBar&>(pane);
        // Qt sends this signal after moving sliderPosition but before the value follows it, so the
        // position set in the handler is the one the bar takes.
        QObject::connect(s, &QScrollBar::actionTriggered, s, [this, &bar, s](int action) {
          std::int16_t part = 0;
          switch (action) {
            case QAbstractSlider::SliderSingleStepSub: part = kControlUpButtonPart; break;
            case QAbstractSlider::SliderSingleStepAdd: part = kControlDownButtonPart; break;
            case QAbstractSlider::SliderPageStepSub: part = kControlPageUpPart; break;
            case QAbstractSlider::SliderPageStepAdd: part = kControlPageDownPart; break;
            // A dragged thumb has no part code; its position goes to the pane directly.
            case QAbstractSlider::SliderMove: guarded([&] { bar.SetValue(s->sliderPosition()); }); return;
            default: return;
          }
          // The owner moves the value; Qt must not move it on its own.
          guarded([&] { bar.ClickPart(part); });
          // If a page step took Qt from 20 to 30 but the owner left the bar at 25, the thumb goes
          // to 25.
          if (widgets_.count(&bar)) s->setSliderPosition(bar.GetValue());
        });
        w = s;
        break;
      }
      case LPane::Kind::slider: {
        auto* s = new QSlider(Qt::Horizontal, parent);
        QObject::connect(s, &QSlider::actionTriggered, s, [this, &pane, s](int) {
          guarded([&] { pane.SetValue(s->sliderPosition()); });
          // The pane may refuse or limit the value, so the widget takes what the pane holds now,
          // not what the user asked for.
          if (widgets_.count(&pane)) s->setSliderPosition(pane.GetValue());
        });
        w = s;
        break;
      }
      case LPane::Kind::staticText:
        w = new QLabel(parent);
        break;
      case LPane::Kind::picture:
        w = new PictureWidget(static_cast<LPicture&>(pane), parent);
        break;
      case LPane::Kind::custom:
        w = new CustomWidget(pane, parent);
        break;
    }
    // Pane 900 is found in the widget tree as "pane900".
    w->setObjectName(QString("pane%1").arg(pane.GetPaneID()));
    // Both maps have to be filled and emptied together; PaneRemoved and the destructor erase from
    // both.
    widgets_[&pane] = w;
    widgetIndex()[&pane] = w;
  }

  // Copies the pane's whole state into its widget, whatever changed, so it can be called at any
  // time and as often as needed. A pane without a widget is skipped.
  void Sync(LPane& pane) {
    const auto it = widgets_.find(&pane);
    if (it == widgets_.end()) return;
    QWidget* w = it->second;
    const SPaneFrame& f = pane.GetFrame();
    // These changes come from the pane, so the widget's signals are held back until the function
    // returns and cannot be taken for input.
    const QSignalBlocker quiet(w);
    if (&pane == &window_) {
      // The bar's height is added to the window's own: a frame of 400 by 300 with a bar of 22
      // gives a widget of 400 by 322, with the content from 22 down.
      const int bar = menuBar_ ? menuBar_->sizeHint().height() : 0;
      if (menuBar_) {
        menuBar_->setGeometry(0, 0, f.width, bar);
        content_->setGeometry(0, bar, f.width, f.height);
      }
      top_->setFixedSize(f.width, f.height + bar);
      top_->setWindowTitle(QString::fromStdString(window_.GetDescriptor()));
      top_->setEnabled(pane.IsEnabledFlag());
      return;
    }
    w->setGeometry(f.left, f.top, f.width, f.height);
    // Qt disables and hides child widgets along with their parent, so each pane passes on just its
    // own flag here and at setVisible below.
    w->setEnabled(pane.IsEnabledFlag());
    w->setToolTip(QString::fromStdString(pane.GetHelpText()));
    const QString text = QString::fromStdString(pane.GetDescriptor());
    switch (pane.GetKind()) {
      case LPane::Kind::pushButton:
        static_cast<QPushButton*>(w)->setText(text);
        break;
      case LPane::Kind::editText:
        // setText moves the cursor to the end, so it is called only for a different text;
        // otherwise typing in the middle of a field would lose its place.
        if (auto* e = static_cast<QLineEdit*>(w); e->text() != text) e->setText(text);
        break;
      case LPane::Kind::checkBox:
      case LPane::Kind::radioButton: {
        auto* b = static_cast<QAbstractButton*>(w);
        b->setText(text);
        b->setChecked(pane.GetValue() != 0);
        break;
      }
      case LPane::Kind::popup: {
        auto& popup = static_cast<LPopupButton&>(pane);
        auto* c = static_cast<QComboBox*>(w);
        QStringList items;
        for (const auto& i : popup.GetMenuItems()) items << QString::fromStdString(i);
        QStringList shown;
        for (int i = 0; i < c->count(); ++i) shown << c->itemText(i);
        // The list is rebuilt only when its items differ, since clear() also drops the current
        // choice.
        if (shown != items) {
          c->clear();
          c->addItems(items);
        }
        // Value 3 selects index 2; value 0 gives index -1, which shows no choice.
        c->setCurrentIndex(popup.GetValue() - 1);
        break;
      }
      case LPane::Kind::scrollBar:
      case LPane::Kind::slider: {
        auto& control = static_cast<LControl&>(pane);
        // QScrollBar and QSlider are both QAbstractSliders, so one cast serves the two kinds.
        auto* s = static_cast<QAbstractSlider*>(w);
        // A scroll bar lies along its longer side, as the toolkit of the
        // layouts drew one.
        if (pane.GetKind() == LPane::Kind::scrollBar)
          s->setOrientation(f.width > f.height ? Qt::Horizontal : Qt::Vertical);
        // The range must come before the value, because Qt limits a value to the range in force:
        // 50 set while the old maximum is 10 would become 10.
        s->setRange(control.GetMinValue(), control.GetMaxValue());
        s->setValue(control.GetValue());
        break;
      }
      case LPane::Kind::staticText: {
        auto& st = static_cast<LStaticText&>(pane);
        auto* l = static_cast<QLabel*>(w);
        // Carriage returns break lines, as in the texts the programs keep.
        l->setText(QString(text).replace('\r', '\n'));
        QFont font = l->font();
        // An empty name or a size of 0 keeps what the label's font already has.
        if (!st.GetFontName().empty()) font.setFamily(QString::fromStdString(st.GetFontName()));
        if (st.GetFontSize() > 0) font.setPixelSize(st.GetFontSize());
        // The style is a sum of bits, 1 bold, 2 italic and 4 underline, so 5 is bold and
        // underlined.
        font.setBold(st.GetFontStyle() & 1);
        font.setItalic(st.GetFontStyle() & 2);
        font.setUnderline(st.GetFontStyle() & 4);
        l->setFont(font);
        break;
      }
      default:
        break;
    }
    // A child widget added to a window already on screen stays hidden until it is shown
    // explicitly, so panes that arrive through PaneAdded depend on this call.
    w->setVisible(pane.IsVisibleFlag());
    w->update();
  }

  LWindow& window_;
  std::unique_ptr<WindowWidget> top_;
  QMenuBar* menuBar_ = nullptr;  // owned by top_
  QWidget* content_ = nullptr;   // where the panes are: top_ itself, or below the menu bar
  std::vector<std::pair<QAction*, CommandT>> commands_;
  std::map<const LPane*, QWidget*> widgets_;
};

// Runs the program on Qt's events. Run blocks until Quit, while ProcessEvents handles a single
// turn for callers that wait in a loop of their own, such as a modal dialog.
class QtLoop : public LEventLoop {
 public:
  void Run() override {
    QEventLoop loop;
    loop_ = &loop;
    // A Quit that came before Run keeps the loop from starting. quit_ is not reset, so a later Run
    // returns at once as well.
    if (!quit_) loop.exec();
    loop_ = nullptr;
  }
  void Quit() override {
    quit_ = true;
    if (loop_) loop_->exit(0);
  }
  void ProcessEvents(int waitMs) override {
    // Marks the turn as nested, so that a closed window is not deleted while its caller is still
    // at work beneath it.
    ++gNesting;
    QTimer wake;
    wake.setSingleShot(true);
    // WaitForMoreEvents sleeps until something happens; the timer ends that sleep after waitMs.
    // Another event can end it sooner, so a caller must not count on the full time having passed.
    wake.start(std::max(0, waitMs));
    QCoreApplication::processEvents(waitMs > 0 ? QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents
                                               : QEventLoop::AllEvents);
    --gNesting;
  }
  void Later(std::function<void()> action) override {
    // A timer of the loop's own rather than a posted call: start-up itself
    // runs inside one, and a dialog opened there would not be painted.
    auto* timer = new QTimer(qApp);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, action = std::move(action)] {
      timer->deleteLater();
      guarded(action);
    });
    timer->start(0);
  }

 private:
  QEventLoop* loop_ = nullptr;
  bool quit_ = false;
};

// Owns the loop, of which LApplication gets a plain pointer; it has to live until Uninstall takes
// that pointer back.
std::unique_ptr<QtLoop>& theLoop() {
  static std::unique_ptr<QtLoop> loop;
  return loop;
}

}  // namespace

namespace PPQt {

void Install() {
  LWindow::SetBackEndFactory([](LWindow& w) -> std::unique_ptr<LWindowBackEnd> {
    return std::make_unique<QtWindowBackEnd>(w);
  });
  theLoop() = std::make_unique<QtLoop>();
  LApplication::SetEventLoop(theLoop().get());
}

void Uninstall() {
  LWindow::SetBackEndFactory({});
  // LApplication must let go of the loop before the next line destroys it.
  LApplication::SetEventLoop(nullptr);
  theLoop().reset();
}

// Answers null for a pane that has no widget; for a window it is the outermost widget, menu bar
// included.
QWidget* WidgetOf(const LPane& pane) {
  const auto it = widgetIndex().find(&pane);
  return it != widgetIndex().end() ? it->second : nullptr;
}

QImage Grab(LWindow& window) {
  // The cast gives null when the window has no back end or one of another class, and the answer is
  // then a null image.
  auto* back = dynamic_cast<QtWindowBackEnd*>(window.GetBackEnd());
  return back ? back->GrabImage() : QImage();
}

QImage RenderPane(LPane& pane) { return drawPane(pane); }

}  // namespace PPQt
