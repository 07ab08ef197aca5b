// The picture adjustments a viewer chains after the colour controls, each
// with its formula, on the image library's bitmaps (0xAARRGGBB, channels
// taken as 0..1). Alpha always stays. Values that are no finite number
// leave the picture as it is.
#pragma once

#include "platform/imageio/ImageIO.h"

namespace suite::filters {

// Each colour channel c becomes 1 - c.
void invert(imageio::Bitmap& image);

// Each channel the median of its 3 x 3 neighbourhood (edge pixels repeated
// outward). Removes isolated specks and keeps straight edges.
imageio::Bitmap median3x3(const imageio::Bitmap& image);

// Noise reduction: each channel becomes the mean of the values of its 3 x 3
// neighbourhood that lie within `noiseLevel` of it (so small ripples are
// smoothed and edges larger than the level are kept), then that result s is
// sharpened by `sharpness`: s + sharpness * (s - box3(s)). Level 0 and
// sharpness 0 keep the picture.
imageio::Bitmap noiseReduction(const imageio::Bitmap& image, float noiseLevel, float sharpness);

// Hue turned by `angle` radians: each pixel's (r, g, b) rotated about the
// grey axis (1, 1, 1), which keeps greys and the channel sum; 0 keeps the
// picture, pi takes red to cyan.
void hueAdjust(imageio::Bitmap& image, float angle);

// Exposure: each channel taken to linear light (the sRGB curve), multiplied
// by 2^ev, and back; ev 0 keeps the picture, +1 doubles linear values.
void exposureAdjust(imageio::Bitmap& image, float ev);

// The picture made smaller by a whole factor: each pixel the mean of a
// factor x factor block (the last row and column of blocks may be partial).
// A factor below 2 gives a copy.
imageio::Bitmap reduceByBlocks(const imageio::Bitmap& image, int factor);

// The part (x, y, width, height) of the picture, rows from the top; the part
// is clipped to the picture.
imageio::Bitmap cropPixels(const imageio::Bitmap& image, int x, int y, int width, int height);

}  // namespace suite::filters
