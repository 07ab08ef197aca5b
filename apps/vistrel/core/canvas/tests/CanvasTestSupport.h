// Pictures for the canvas tests and a canvas in a scroll view of a chosen
// size, with the window's zoom store and slider fields stood in.
#pragma once

#include "apps/vistrel/core/canvas/VtImagePageController.h"
#include "platform/imageio/ImageIO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vtcanvas {

using suite::imageio::Bitmap;

inline Bitmap uniform(int w, int h, std::uint32_t pixel) {
  return Bitmap{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), pixel)};
}

inline Bitmap drawn(int w, int h, const std::function<std::uint32_t(int x, int y)>& f) {
  Bitmap b{w, h, {}};
  b.pixels.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.pixels.push_back(f(x, y));
  return b;
}

inline int red(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int green(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
inline int blue(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

// The largest difference of any colour channel of two pictures of one size
// (1000 when the sizes differ).
inline int maxDifference(const Bitmap& a, const Bitmap& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return 1000;
  int d = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    for (int s = 0; s <= 16; s += 8)
      d = std::max(d, std::abs(static_cast<int>((a.pixels[i] >> s) & 0xFF) - static_cast<int>((b.pixels[i] >> s) & 0xFF)));
  return d;
}

inline double meanOf(const Bitmap& b, int (*channel)(std::uint32_t)) {
  double s = 0;
  for (std::uint32_t p : b.pixels) s += channel(p);
  return b.pixels.empty() ? 0 : s / static_cast<double>(b.pixels.size());
}

// A page controller whose scroll view is `viewW` x `viewH`, with the zoom
// kept as the window keeps it per file and the sliders' last status.
struct Canvas {
  explicit Canvas(double viewW = 1000, double viewH = 700) {
    page.vtScrollView().setFrameSize({viewW, viewH});
    VtImageViewHost host;
    host.currentFileZoomValue = [this] { return storedZoom; };
    host.setCurrentFileZoomValue = [this](double z) { storedZoom = z; };
    host.setSliderValue = [this](const VtImageProcessStatus& s) { sliders = s; };
    host.setColorPanelColor = [this](const VtColor& c) { panel = c; };
    page.vtImageView().setHost(std::move(host));
  }
  VtImageView& view() { return page.vtImageView(); }
  Bitmap whole() {
    const VtSize f = view().frameSize();
    return view().render({0, 0, std::round(f.width), std::round(f.height)});
  }
  VtImagePageController page;
  double storedZoom = -1;
  VtImageProcessStatus sliders;
  VtColor panel;
};

}  // namespace vtcanvas
