// Where the viewer's window opens: the frame the main application left in
// currentWindowStatus.plist (window-system coordinates, y downwards, as it
// writes them), the default frame when that file is missing or holds no
// usable frame, and a frame on no attached screen moved onto the primary one.
#pragma once

#include "apps/vistrel/core/VtWindowController.h"

#include <optional>
#include <string>
#include <vector>

// What the window manager draws around a window: its title bar and borders.
struct VtWindowMargins {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct VtWindowPlacement {
  static constexpr int kDefaultX = 166, kDefaultY = 95, kDefaultWidth = 1150, kDefaultHeight = 702;
  // Frames larger than this on a side, or farther out, are no real window's.
  static constexpr double kLargestCoordinate = 100000;

  // The stored frame: four finite numbers, sizes above 0, nothing huge.
  static std::optional<VtWindowFrame> readWindowStatus(const std::string& file);
  // The frame to use on these screens (their available areas; the first is
  // the primary): the stored one when it lies on a screen, else moved (and
  // if need be shrunk) onto the primary screen; the default frame without a
  // stored one.
  static VtWindowFrame place(const std::optional<VtWindowFrame>& stored, const std::vector<VtWindowFrame>& screens);
  // The window's frame (its inside, as `place` answers it) moved and if need
  // be shrunk so that it and the `margins` around it lie inside the
  // available area of the screen it covers most (the primary when none).
  static VtWindowFrame fit(VtWindowFrame frame, const std::vector<VtWindowFrame>& screens, const VtWindowMargins& margins);
};
