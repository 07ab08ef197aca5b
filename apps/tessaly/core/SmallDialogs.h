// The program's small modal dialogs, each a static function of its own
// class, run from its layout with the application as super commander. A
// pane missing from a layout raises 'nilP' before the dialog shows.
#pragma once

#include "platform/powerplant/PPTypes.h"

#include <string>
#include <vector>

inline constexpr ResIDT kSetAllDialog = 129;
inline constexpr ResIDT kApplyDialog = 133;
inline constexpr ResIDT kSetTitleDialog = 134;
inline constexpr ResIDT kSetFontDialog = 135;
inline constexpr ResIDT kQueryYesNoDialog = 139;

// Largest and smallest number of copies of a picture.
inline constexpr std::int32_t kMaxCopies = 99;
inline constexpr std::int32_t kMinCopies = 1;

class CApplyDlg {
 public:
  // 1 when the first choice is on at OK, 0 when the second is. Only OK ends it.
  static int DoSetDlg();
};

class CQueryYesNoDlg {
 public:
  // 1 for OK (yes), 0 for Cancel (no).
  static int DoQueryYesNoDlg(const unsigned char* firstText, const unsigned char* secondText);
};

class CSetAllDlg {
 public:
  // The number entered (1 to 99) on OK, -1 on Cancel; a number outside 1 to
  // 99 when the dialog is closed raises 'asrt'.
  static int DoSetAllDlg();
};

class CSetFontDlg {
 public:
  // Always 0: nothing picked is kept.
  static int DoSetFontDlg();
  // The installed font families, sorted.
  static std::vector<std::string> InstalledFonts();
};

class CSetTitleDlg {
 public:
  // On OK the title (kept for the program's life, shown the next time), on
  // Cancel null.
  static unsigned char* DoSetTitleDlg();
};
