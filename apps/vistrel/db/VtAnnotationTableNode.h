// An entry of the stamp list: what the catalogue knows of one stamp, as the
// stamp dialog, the stamps menu and the toolbar show it.
#pragma once

#include "apps/vistrel/db/VtDBTypes.h"

#include <string>

struct VtAnnotationTableNode {
  std::string nodeName;
  std::string nodeTitleName;
  bool canModified = false;
  bool isJapanese = false;
  int stampIndex = -1;
  int stampType = 0;  // 0 image stamp, 1 text stamp
  std::string nodeIcon;
  // Text stamps.
  std::string textContent;
  std::string fontName;
  double fontSize = 0;
  VtColor textColor;
  // Image stamps.
  std::string imagePath;
};
