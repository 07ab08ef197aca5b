// Colour data of TIFF pages into the stored pixel layouts: CIE L*a*b*,
// subsampled YCbCr and CMYK. Stored pixels: 4 bytes (not used or alpha, R, G,
// B) or 6 bytes (R, G, B of 16 bits, high byte first).
#pragma once

#include <cstdint>
#include <tiffio.h>

namespace zel::tiff {

// `count` 3-byte L*a*b* pixels (L unsigned, a and b signed) into R, G, B in
// place. 1, or 0 when libtiff's conversion cannot be set up (buffer untouched).
int Tif24bitCIELab2RGB(TIFF* tif, unsigned char* buf, unsigned long count);
// The same on 6-byte pixels of host-order 16-bit samples, taking each
// sample's high byte and writing the 8-bit result into the high byte (bytes
// 0, 2, 4) and the low byte (1, 3, 5) of the stored sample.
int Tif48bitCIELab2RGB(TIFF* tif, unsigned char* buf, unsigned long count);

// A decoded block (strip or tile) of subsampled YCbCr data units covering
// width x height pixels into 4-byte pixels (255, R, G, B). 1, or 0 when the
// conversion cannot be set up. A subsampling outside 1x1, 2x1, 2x2, 4x1, 4x2
// and 4x4 converts nothing (and answers 1). `srcSize` bounds the bytes read.
int TifYCbCr2RGB(TIFF* tif, const unsigned char* src, uint64_t srcSize, uint8_t* dst, uint32_t width, uint32_t height);
// The walk of data units of h x v pixels (the xPutYCbCr11 .. 44 family).
void xPutYCbCr(TIFFYCbCrToRGB* ycbcr, int h, int v, const unsigned char* src, uint64_t srcSize, uint8_t* dst,
               uint32_t width, uint32_t height);

// CMYK bytes into bytes 1, 2, 3 of 4-byte pixels (byte 0 untouched). 1.
int xCvtCMYK32ToARGB(const unsigned char* src, unsigned char* dst, unsigned long count, int stride = 4);
// Host-order 16-bit CMYK samples (`stride` samples a pixel) into 6-byte
// stored pixels; the 8-bit result goes to both bytes of each sample. 1.
int xCvtCMYK64ToRGB48(const unsigned char* src, unsigned char* dst, unsigned long count, int stride = 4);

}  // namespace zel::tiff
