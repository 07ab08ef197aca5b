/*
 * Runs the image page's toolbar, mouse, tool and colour slider commands and reports the page's
 * state as JSON. Most commands go through the window controller, as the toolbar's would; mouse
 * commands go straight to the image view and slider drags to the colour panel. Each command that
 * ran calls settle() before it answers, so a state read afterwards follows that step. An empty
 * answer means the command was not recognised and may be offered to other verbs.
 */
#include "apps/vistrel/app/tests/hooks/VtPageHooks.h"

#include "apps/vistrel/app/VtImagePageView.h"
#include "apps/vistrel/app/VtMainWindow.h"
#include "apps/vistrel/core/VtAppController.h"
#include "tools/testkit/hooks/TestHooks.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <cstdlib>

namespace {
QJsonObject statusJson(const VtImageProcessStatus& s) {
  return {{"saturation", s.saturation}, {"brightness", s.brightness}, {"contrast", s.contrast},
          {"noiseLevel", s.noiseLevel}, {"sharpness", s.sharpness},   {"hue", s.hue},
          {"exposure", s.exposure}};
}
QJsonObject sizeJson(VtSize s) { return {{"width", s.width}, {"height", s.height}}; }
}  // namespace

// Builds the state in two parts. Panel, focus, slider and edited values come first and need no
// image page; everything from "path" on is added only when one exists.
QJsonObject vtImagePageState(VtWindowController& c, VtMainWindow& window) {
  QJsonObject o;
  // The widget is found by its object name and the cast is unchecked, so that name must stay
  // reserved for a VtColorAdjustPanel. The same holds for "vtImageView" further down.
  auto* panel = static_cast<VtColorAdjustPanel*>(window.findChild<QWidget*>("colorAdjustPanel"));
  if (panel) {
    o["panelShown"] = panel->isVisible();
    o["panelSliders"] = statusJson(panel->values());
    // The window flag says the panel refuses focus, hence the negation.
    o["panelTakesFocus"] = !(panel->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  }
  const QWidget* focus = QApplication::focusWidget();
  // Names the top-level window that owns the focused widget, not the widget itself; with no focus
  // the value is an empty string.
  o["focusWindow"] = focus ? focus->window()->objectName() : QString();
  o["activeWindowIsMain"] = QApplication::activeWindow() == &window;
  // These values come from the controller, while "panelSliders" above comes from the panel and
  // "values" below from the image view. Reading all three lets a test see whether they agree.
  o["sliders"] = QJsonObject{{"saturation", c.sliderValue("saturationSlider")},
                             {"brightness", c.sliderValue("brightnessSlider")},
                             {"contrast", c.sliderValue("contrastSlider")},
                             {"hue", c.sliderValue("hueSlider")}};
  o["edited"] = c.documentEdited();
  VtImagePageController* page = c.imagePageController();
  if (!page) return o;
  VtImageView& v = page->vtImageView();
  o["path"] = QString::fromStdString(v.vtOriginImagePath());
  o["page"] = v.multiTiffIndex();
  o["shown"] = v.hasImage();
  o["loadError"] = QString::fromStdString(v.loadError());
  o["zoom"] = v.zoomValue();
  o["dpi"] = v.originalDPI();
  o["frame"] = sizeJson(v.frameSize());
  o["originalSize"] = sizeJson(v.vtOriginalImageSize());
  o["scrollView"] = sizeJson(page->vtScrollView().frameSize());
  const VtPoint origin = page->vtScrollView().clipOrigin();
  o["clipOrigin"] = QJsonObject{{"x", origin.x}, {"y", origin.y}};
  o["rotation"] = v.rotationAngle();
  o["hFlip"] = v.hFlip();
  o["vFlip"] = v.vFlip();
  o["invert"] = v.isInvert();
  o["removeNoise"] = v.isRemoveNoise();
  o["values"] = statusJson(v.sliderValues());
  o["undo"] = v.undoStackCount();
  o["redo"] = static_cast<int>(v.redoStack().size());
  o["tool"] = v.currentMouseTool();
  const VtRect sel = v.vtCurrentSelectionRect();
  o["selectionRect"] = QJsonObject{{"x", sel.x}, {"y", sel.y}, {"width", sel.width}, {"height", sel.height}};
  o["counts"] = QJsonObject{{"eraser", v.vtEraserListCount()},
                            {"curveLine", v.vtCurveLineListCount()},
                            {"sLine", v.vtSLineListCount()},
                            {"highlight", v.vtHighlighterListCount()},
                            {"select", v.vtSelectListCount()}};
  const VtColor pc = c.colorPanelColor();
  o["colorPanel"] = QJsonArray{pc.red, pc.green, pc.blue};
  QJsonArray marks;
  // Marks keep the order in which drawing() returns them, and "kind" is the enum's number, so
  // reordering that enum changes what tests read.
  for (const VtCanvasMark& m : v.drawing()) {
    QJsonArray pts;
    for (VtPoint q : m.points) pts.append(QJsonArray{q.x, q.y});
    marks.append(QJsonObject{
        {"kind", static_cast<int>(m.kind)},
        {"points", pts},
        {"rect", QJsonObject{{"x", m.rect.x}, {"y", m.rect.y}, {"width", m.rect.width}, {"height", m.rect.height}}},
        {"width", m.width},
        {"colour", QJsonArray{m.colour.red, m.colour.green, m.colour.blue, m.colour.alpha}},
        {"string", QString::fromStdString(m.string)},
        {"fontSize", m.font.size}});
  }
  o["marks"] = marks;
  if (auto* view = static_cast<VtImageViewWidget*>(window.findChild<QWidget*>("vtImageView"))) {
    // The canvas is first cut to what the widget can show, then moved into window coordinates. A
    // canvas of 400 by 300 at (-20, 0) in a view of 300 by 200 is cut to (0, 0, 300, 200); with
    // the view at (150, 80) in the window it is reported as (150, 80, 300, 200).
    const QRect r = view->canvasRect().intersected(view->rect()).translated(view->mapTo(&window, QPoint(0, 0)));
    o["canvasRect"] = QJsonObject{{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
    o["cursor"] = static_cast<int>(view->cursor().shape());
  }
  return o;
}

std::string vtImagePageVerb(VtWindowController& c, VtMainWindow& window, const std::vector<std::string>& cmd) {
  // Arguments left out read as an empty string, which atoi and atof turn into 0, so "image rotate"
  // without a tag passes tag 0.
  auto arg = [&](std::size_t i) { return i < cmd.size() ? cmd[i] : std::string(); };
  if (cmd[0] == "image") {
    const int tag = std::atoi(arg(2).c_str());
    if (arg(1) == "rotate") c.rotateLeftOrRight(tag);
    else if (arg(1) == "flip") c.flipImage(tag);
    else if (arg(1) == "invert") c.invertImage();
    else if (arg(1) == "noise") c.removeImageNoise();
    else return {};
    suite::testhooks::settle();
    return "ran";
  }
  // canvas press|drag|release <x> <y> [clicks]: at canvas points (y upward).
  if (cmd[0] == "canvas" && cmd.size() >= 4) {
    VtImagePageController* page = c.imagePageController();
    if (!page) return "missing";
    VtImageView& v = page->vtImageView();
    const VtPoint p = vtPoint(std::atof(arg(2).c_str()), std::atof(arg(3).c_str()));
    // The click count matters only for a press and is 1 when left out; a fifth word of 2 makes it
    // a double click.
    if (arg(1) == "press") v.mouseDown(p, cmd.size() > 4 ? std::atoi(arg(4).c_str()) : 1);
    else if (arg(1) == "drag") v.mouseDragged(p);
    else if (arg(1) == "release") v.mouseUp(p);
    else return {};
    suite::testhooks::settle();
    return "ran";
  }
  // tool <code>: the tool chosen as from the toolbar.
  if (cmd[0] == "tool" && cmd.size() == 2) {
    c.selectMouseToolsItems(std::atoi(arg(1).c_str()));
    suite::testhooks::settle();
    return "ran";
  }
  // At least one value must follow the slider's name. All values go to the panel in one drag call,
  // which is the whole gesture, and a false result from it is answered as "missing".
  if (cmd[0] == "slider" && cmd.size() > 2) {
    auto* panel = static_cast<VtColorAdjustPanel*>(window.findChild<QWidget*>("colorAdjustPanel"));
    if (!panel) return "missing";
    std::vector<double> values;
    for (std::size_t i = 2; i < cmd.size(); ++i) values.push_back(std::atof(cmd[i].c_str()));
    if (!panel->drag(arg(1), values)) return "missing";
    suite::testhooks::settle();
    return "ran";
  }
  return {};
}
