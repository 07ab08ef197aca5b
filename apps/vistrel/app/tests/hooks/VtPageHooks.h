// The test hooks' state and verbs of the image page and of its annotations
// (empty answer: not one of their verbs).
#pragma once

#include <QJsonObject>

#include <string>
#include <vector>

class VtMainWindow;
class VtWindowController;

// The image page's state, and its verbs
//   image rotate|flip <tag> | image invert | image noise   the toolbar's commands
//   canvas press|drag|release <x> <y> [clicks]             the mouse on the canvas
//   tool <code>                                            a tool chosen as from the toolbar
//   slider <name> <value>...   the named colour slider dragged through the values and let go
QJsonObject vtImagePageState(VtWindowController& controller, VtMainWindow& window);
std::string vtImagePageVerb(VtWindowController& controller, VtMainWindow& window, const std::vector<std::string>& cmd);

// "textfield <keys>..." (each argument typed into the open editor, "Return"
// and "Delete" as those keys), "fontpanel <name> <size>", "colorpanel <r> <g>
// <b>", "zoom <z>", "canvaskey delete"; the state of the placed kinds and the
// selection.
std::string vtAnnotationVerb(VtWindowController& controller, VtMainWindow& window, const std::vector<std::string>& cmd);
QJsonObject vtAnnotationState(VtWindowController& controller);
