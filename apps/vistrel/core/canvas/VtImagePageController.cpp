/*
 * Ties the canvas to its scroll view and expands a leading tilde before a path reaches the canvas.
 */
#include "apps/vistrel/core/canvas/VtImagePageController.h"

#include <cstdlib>

VtImagePageController::VtImagePageController() { canvas_.setScrollView(&scrollView_); }

void VtImagePageController::loadImageFile(const std::string& path, bool toCrop) {
  std::string expanded = path;
  // Only "~" and "~/..." are expanded; "~other/a.tif" stays as given, as does the path when HOME
  // is unset.
  if (!path.empty() && path[0] == '~' && (path.size() == 1 || path[1] == '/'))
    if (const char* home = std::getenv("HOME")) expanded = std::string(home) + path.substr(1);
  canvas_.setNewImageURL(expanded, toCrop);
}
