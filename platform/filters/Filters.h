// Image filters with the documented formulas of the desktop's colour
// controls and affine scaling, on the image library's bitmaps.
#pragma once

#include "platform/imageio/ImageIO.h"

namespace suite::filters {

// Colour controls on every pixel, channels taken as 0..1: saturation mixes
// the pixel with its luminance (0.2125 R + 0.7154 G + 0.0721 B), brightness
// is added, contrast scales the distance from 0.5; results are clamped.
// Alpha stays.
void colorControls(imageio::Bitmap& image, float saturation, float brightness, float contrast);

// The image scaled by one factor both ways (bilinear); its size is the
// scaled size rounded, at least one pixel. An empty image or a factor that
// is no positive finite number gives an empty image.
imageio::Bitmap scaleUniformly(const imageio::Bitmap& image, double scale);

}  // namespace suite::filters
