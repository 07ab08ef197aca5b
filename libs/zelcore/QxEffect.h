/* Artistic effects: relief, compass edges, contour tracing and solarising;
 * offset copies, noise, diffusion, mosaic blocks and displaced tiles.
 *
 * Images of mode 4, 8 and 9 as the neighbourhood filters take them
 * (QxFilter.h): R, G and B are worked as channels, byte 0 keeps the source's
 * value; the optional selection `mask` limits the change to pixels whose mask
 * byte is 0 (the contour tracing and the mosaic check it but change every
 * pixel); a destination handle is required (5001). Colours are three bytes R,
 * G, B. The random effects draw from the library's own generator, which
 * starts, like an unseeded C library generator, from seed 1 when the library
 * is loaded and is touched by nothing else, so a run of calls gives the same
 * result every time. Statuses as in QxFilter.h. */
#ifndef LIBS_ZELCORE_QXEFFECT_H
#define LIBS_ZELCORE_QXEFFECT_H

#include "libs/zelcore/QxQem.h"
#include "libs/zelcore/QxTypes.h"

/* Relief in direction 0..7 (taken modulo 8 of its magnitude): each pixel
 * becomes base + amount x (b - a) of two samples across it; the base is
 * colour2 when useColour2 is set, else colour1 (gray images: its G byte, 0
 * without a colour; colour images: the colour, blue without one). */
QX_API int16_t qxQemEmboss(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t direction,
                           int16_t amount, uint8_t* colour1, uint8_t* colour2, uint8_t useColour2,
                           QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* Compass edge detection: dark edges on white. */
QX_API int16_t qxQemFindEdge(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                             QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* One-pixel outlines of the regions of the image thresholded at `level`
 * (0..255): values above it (below it with `invert`) become the dark class. */
QX_API int16_t qxQemTraceContour(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t level,
                                 uint8_t invert, QX_PROGRESS_PROC progress, int32_t start, int32_t end,
                                 char* userData);
/* Values above 127 become 255 - value. */
QX_API int16_t qxQemSolarize(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                             QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);

/* The mean of copies of the image moved by `offset` (1..16) pixels left and
 * right, then up and down. */
QX_API int16_t qxQemFragment(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t offset,
                             QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* Random pixels pulled toward white: `density` percent of each row's pixels
 * by up to `amount` percent. Both are taken by magnitude and capped at 100; 0
 * gives a copy. */
QX_API int16_t qxQemAddNoise(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t amount,
                             int16_t density, QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* Each inner pixel takes the value of a randomly chosen neighbour. */
QX_API int16_t qxQemDiffuse(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                            QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* Blocks of |size| x |size| pixels filled with their mean; size 0 gives a
 * copy. */
QX_API int16_t qxQemMosaic(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t size,
                           QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* Square tiles of tileSize pixels moved at random by up to `displacement`
 * percent of their size over a background: colour1 (background 0), colour2
 * (background 1) or the source (any other value). 5006 for a tile size below
 * 1 or a missing colour that the background needs. */
QX_API int16_t qxQemTile(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, int16_t background, int16_t displacement,
                         int16_t tileSize, uint8_t* colour1, uint8_t* colour2, QX_PROGRESS_PROC progress,
                         int32_t start, int32_t end, char* userData);

#endif
