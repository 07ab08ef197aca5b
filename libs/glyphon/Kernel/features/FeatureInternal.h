// Shared pieces of the directional features (not part of the engine's interface).
#pragma once

#include "libs/glyphon/Kernel/features/CharImage.h"

#include <cstdint>

namespace glyphon::features {

// Grid boundaries of the T features: hor[0..4]; ver[0..4] for 128 dimensions
// or ver[0..6] for 192. Answers the number of row bands.
int tGrid(const OCR_CHAR_IMAGE* image, int tDim, uint8_t hor[5], uint8_t ver[7]);
// Normalised direction sums of every cell (raw order: cells row by row, eight
// directions each) after having the gradient map computed. Answers the
// gradient computation's result.
int tDirectionSums(const OCR_CHAR_IMAGE* image, const uint8_t* byteMap, int tDim, int32_t* out);

} // namespace glyphon::features
