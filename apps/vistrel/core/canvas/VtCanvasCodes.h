// The codes the image canvas takes from the window: toolbar operations and
// slider types.
#pragma once

// ---- image operations ----
enum VtImageActionCode : int {
  kVtImageInvert = 1, kVtImageFlipH = 2, kVtImageFlipV = 3,
  kVtImageRotateLeft = 4, kVtImageRotateRight = 5, kVtImageRemoveNoise = 6,
};

// ---- sliders ----
enum VtFilterType : int {
  kVtFilterNone = 0, kVtFilterZoom = 1, kVtFilterBrightness = 2, kVtFilterContrast = 3, kVtFilterSaturation = 4,
  kVtFilterNoiseLevel = 5, kVtFilterSharpness = 6, kVtFilterHue = 7, kVtFilterExposure = 8,
};
