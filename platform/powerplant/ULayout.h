// Layout files: the panes of one window or dialog, by view ID, in
// share/<program>/Views/<viewID>.layout. One object a line:
//
//   <class ID> <pane ID> <left> <top> <width> <height> [key=value]...
//
// The first object is the window (left and top on the screen). Keys:
// msg (message), value, min, max, text (a key of the program's texts; title
// or contents), items (pop-up items, keys separated by commas), gfx (picture
// IDs separated by commas), super (pane ID of the view that holds it; the
// window when absent), group (radio group number), limit (longest text in
// bytes), user (user constant), visible and enabled (0 or 1), modal and
// closebox (windows). '#' starts a comment line. Pictures by ID are
// share/<program>/Art/<id>.png.
#pragma once

#include "platform/powerplant/URegistrar.h"

#include <string>
#include <vector>

namespace ULayout {

// The folder of the layout files (share/<program>/Views unless set).
std::string LayoutFolder();
void SetLayoutFolder(const std::string& folder);  // "" restores the default
// The folder of the pictures by ID (share/<program>/Art unless set).
std::string ArtFolder();
void SetArtFolder(const std::string& folder);
std::string PicturePath(ResIDT pictureID);

// Parses a layout's text; false with `why` (line and fault) when it is damaged.
bool ParseLayout(ResIDT viewID, const std::string& text, std::vector<SPaneSpec>& out, std::string* why);
// Reads the layout of a view ID; false with `why` when missing or damaged.
bool ReadLayout(ResIDT viewID, std::vector<SPaneSpec>& out, std::string* why);

}  // namespace ULayout
