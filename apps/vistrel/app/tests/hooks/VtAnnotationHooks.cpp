/*
 * Drives the annotations on the image page from text commands and reports them as JSON. The verb
 * function matches the first word of a command, then acts on the page's image view, the open
 * editor widget or the window controller. It answers "ran", "missing" when the page or editor it
 * needs is absent, or an empty string so that its caller can try other verbs. The state function
 * reads the same image view and lists what its annotation lists hold. Neither function keeps
 * anything between calls.
 */
#include "apps/vistrel/app/tests/hooks/VtPageHooks.h"

#include "apps/vistrel/app/VtAnnotationViews.h"
#include "apps/vistrel/app/VtImagePageView.h"
#include "apps/vistrel/app/VtMainWindow.h"
#include "apps/vistrel/core/VtAppController.h"
#include "apps/vistrel/core/canvas/VtAnnotationObjects.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
QJsonObject rectJson(const VtRect& r) { return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}}; }
QJsonObject colourJson(const VtColor& c) { return {{"red", c.red}, {"green", c.green}, {"blue", c.blue}}; }

}  // namespace

std::string vtAnnotationVerb(VtWindowController& c, VtMainWindow& window, const std::vector<std::string>& cmd) {
  auto arg = [&](std::size_t i) { return i < cmd.size() ? cmd[i] : std::string(); };
  VtImagePageController* page = c.imagePageController();
  if (cmd[0] == "textfield") {
    auto* editor = window.findChild<VtTextFieldWidget*>("vtTextField");
    // Two things must exist besides the page: the widget that takes the keys and the view's own
    // text object, which is null when no field is open.
    if (!page || !editor || !page->vtImageView().vtTextField()) return "missing";
    for (std::size_t i = 1; i < cmd.size(); ++i) {
      // The words Return and Delete stand for keys here, so they cannot be typed as plain text.
      // Delete is sent as Qt's Backspace key with the character 0x7F, Return with a carriage
      // return.
      if (cmd[i] == "Return" || cmd[i] == "Delete") {
        const int key = cmd[i] == "Return" ? Qt::Key_Return : Qt::Key_Backspace;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, cmd[i] == "Return" ? QString("\r") : QString("\x7f"));
        editor->keyPressEvent_(press);
        continue;
      }
      // One key event per code point, not per UTF-16 unit: U+1F600 takes two units in a QString
      // but arrives as a single event carrying both. The key code is 0, so the editor has just the
      // text to go by.
      for (const char32_t u : qs(cmd[i]).toUcs4()) {
        const QString t = QString::fromUcs4(&u, 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, t);
        editor->keyPressEvent_(press);
      }
    }
    return "ran";
  }
  if (cmd[0] == "fontpanel" && cmd.size() == 3) {
    if (!page) return "missing";
    page->vtImageView().fontPanel().pick({arg(1), std::atof(arg(2).c_str())});
    return "ran";
  }
  if (cmd[0] == "colorpanel" && cmd.size() == 4) {
    c.changeColor({std::atof(arg(1).c_str()), std::atof(arg(2).c_str()), std::atof(arg(3).c_str()), 1});
    return "ran";
  }
  // zoom <z>: the zoom slider moved to the value of that zoom.
  if (cmd[0] == "zoom" && cmd.size() == 2) {
    const double z = std::atof(arg(1).c_str());
    // Written as a negation so that NaN is refused along with zero and negative numbers. Text that
    // is not a number reads as 0 and ends here too.
    if (!(z > 0)) return {};
    // The slider value has two linear halves that meet at 0: z - 1 from zoom 1 upwards, (1 - z) *
    // -10 below it. So zoom 3 gives 2, zoom 1 gives 0 and zoom 0.5 gives -5.
    c.changeSliderValue(kVtFilterZoom, z >= 1 ? z - 1 : (1 - z) * -10);
    if (auto* view = window.findChild<QWidget*>("vtImageView")) view->update();
    return "ran";
  }
  if (cmd[0] == "canvaskey" && arg(1) == "delete") {
    c.keyDown(0x7F);
    if (auto* view = window.findChild<QWidget*>("vtImageView")) view->update();
    return "ran";
  }
  return {};
}

QJsonObject vtAnnotationState(VtWindowController& c) {
  QJsonObject o;
  VtImagePageController* page = c.imagePageController();
  // Without an image page the object stays empty, so a reader must tell an absent key from an
  // empty array.
  if (!page) return o;
  VtImageView& v = page->vtImageView();
  QJsonArray stamps, notes, texts;
  // Entries of another class than the one cast to are left out, here and in the loops below. A
  // position in the array equals the list's index only when nothing was skipped.
  for (const auto& item : v.list(VtListKind::stamp).items)
    if (auto s = std::dynamic_pointer_cast<AnnotationStampObject>(item))
      stamps.append(QJsonObject{{"rect", rectJson(s->currentStampRect())},
                                {"text", qs(s->stampText())},
                                {"type", s->stampType()},
                                {"stampIndex", s->stampIndex()},
                                {"imagePath", qs(s->stampImagePath())}});
  for (const auto& item : v.list(VtListKind::stickyNote).items)
    if (auto n = std::dynamic_pointer_cast<AnnotationStickyNoteObject>(item))
      notes.append(QJsonObject{{"rect", rectJson(n->currentStickyNoteRect())},
                               {"text", qs(n->currentObjNoteContent())},
                               {"fontSize", n->textFont().size},
                               {"font", qs(n->textFont().name)},
                               {"bg", colourJson(n->bgColor())}});
  for (const auto& item : v.list(VtListKind::text).items)
    if (auto t = std::dynamic_pointer_cast<AnnotationTextObject>(item))
      texts.append(QJsonObject{{"rect", rectJson(t->currentTextObjRect())},
                               {"text", qs(t->objTextContent())},
                               {"fontSize", t->textFont().size}});
  QJsonArray highlights, curves, lines;
  for (const auto& item : v.list(VtListKind::highlight).items)
    if (auto h = std::dynamic_pointer_cast<AnnotationHighlightTool>(item))
      highlights.append(rectJson(h->currentObjectRect()));
  for (const auto& item : v.list(VtListKind::curveLine).items)
    if (auto l = std::dynamic_pointer_cast<AnnotationLineObject>(item))
      curves.append(rectJson(l->linePointObjectRectangle()));
  for (const auto& item : v.list(VtListKind::sLine).items)
    if (auto l = std::dynamic_pointer_cast<AnnotationLineObject>(item)) {
      // These lines are told by their two end points, flattened to [x0, y0, x1, y1], because a
      // rectangle would not say which diagonal the line follows.
      const VtPoint a = l->pointOfSLineObject(0), b = l->pointOfSLineObject(1);
      lines.append(QJsonArray{a.x, a.y, b.x, b.y});
    }
  o["highlightRects"] = highlights;
  o["curveLines"] = curves;
  o["lines"] = lines;
  o["stamps"] = stamps;
  o["notes"] = notes;
  o["texts"] = texts;
  o["selectedType"] = v.vtCurrentSelectedAnnotationType();
  o["selectedIndex"] = v.vtSelectedAnnoObjectIndex();
  o["frame"] = rectJson(v.selectedFrame());
  o["zoom"] = v.zoomValue();
  // The "editor" key exists only while a text field is open.
  if (const TextObject* t = v.vtTextField())
    o["editor"] = QJsonObject{{"frame", rectJson(t->frame())}, {"text", qs(t->text())}};
  return o;
}
