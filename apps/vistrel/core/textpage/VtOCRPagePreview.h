// The floating preview of a page's source picture beside its recognised
// text: the zoom slider's scale, where the panel stands, and how a drag
// moves the picture inside its scroll view. The panel on screen applies them.
#pragma once

#include <optional>

struct VtPreviewPoint {
  double x = 0;
  double y = 0;
  bool operator==(const VtPreviewPoint&) const = default;
};

namespace VtOCRPagePreview {

// The panel's origin is the main window's origin moved by this much
// (screen coordinates, y upwards: the windows' lower left corners).
inline constexpr double kPanelOffsetX = 208;
inline constexpr double kPanelOffsetY = 30;
inline constexpr double kMinimumScale = 0.1;
inline constexpr double kShrinkDivisor = 10;

// Slider value v: 1 + v from 0 up; below 0, 1 + v / 10 but at least 0.1.
double zoomScale(double sliderValue);

// The panel's lower left corner for a main window whose lower left corner is
// at `windowOrigin` (y upwards).
VtPreviewPoint panelOrigin(VtPreviewPoint windowOrigin);

struct DragGeometry {
  double viewWidth = 0, viewHeight = 0;      // the picture's view
  double scrollWidth = 0, scrollHeight = 0;  // the scroll view's frame
  VtPreviewPoint clipOrigin;                 // the clip view's bounds origin (y upwards)
};
// The clip view's new bounds origin after a drag by (dx, dy) (dy positive
// downwards, as the pointer's movement is measured); none when nothing
// moves: a picture that fits, or a move past an edge on both axes.
std::optional<VtPreviewPoint> draggedOrigin(const DragGeometry& g, double dx, double dy);

}  // namespace VtOCRPagePreview
