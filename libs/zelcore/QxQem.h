/* Enhancement: contrast and brightness, tone and density maps, Gaussian blur
 * and unsharp mask, automatic corrections, colour adjustments and effects.
 *
 * Every call reads `source` and writes the result into *destination: a record
 * there of the source's width, height and mode is reused as it is, anything
 * else there is released and a new record made in the source's mode (with
 * its palette). A null `destination` writes the result back into the source.
 * When the source carries a linked mask, the destination gets a copy of it
 * (a mask the reused destination held before is released). An optional
 * selection `mask` (mode 4, the source's size) limits the change to pixels
 * whose mask byte is 0; palette images (modes 2, 3, 5) are changed through
 * their palettes and ignore the mask. Progress runs from start to end; a
 * non-zero answer from the procedure stops the call and is returned, and a
 * destination the call made is then released (*destination set to null). */
#ifndef LIBS_ZELCORE_QXQEM_H
#define LIBS_ZELCORE_QXQEM_H

#include "libs/zelcore/QxStatus.h"
#include "libs/zelcore/QxTypes.h"

/* 5xxx: enhancement and filters */
enum {
  QX_QEM_ERR_NO_IMAGE = 5001,   /* source missing or without blocks; preview too large */
  QX_QEM_ERR_NO_PARAMS = 5002,  /* contrast and brightness values missing */
  QX_QEM_ERR_BAD_MODE = 5003,   /* the source's mode is not accepted */
  QX_QEM_ERR_NO_MEMORY = 5004,
  QX_QEM_ERR_BAD_MASK = 5005,   /* mask not of mode 4 or not of the source's size */
  QX_QEM_ERR_NO_TABLE = 5006,   /* required map, table or array missing */
  QX_QEM_ERR_NOT_TINT = 5100    /* sampled colour is not a slightly tinted neutral */
};

/* Contrast red, green, blue, then brightness red, green, blue, each clamped
 * to -100..100 in the caller's array. Modes 2, 3, 4, 5, 8, 9, 10, 11 (16-bit
 * samples: the high-order byte is mapped). */
QX_API int16_t qxQemCBEnhancement(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, int16_t* values, QX_ZEL_TAG* mask,
                                  QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* A 768-byte map: 256 entries for red, then green, then blue (gray pixels
 * use the red plane). Modes 2, 3, 4, 5, 8, 9. */
QX_API int16_t qxQemTone(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, uint8_t* map, QX_ZEL_TAG* mask,
                         QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* Levels: arrays of four elements, element 0 for all channels, 1 to 3 for
 * red, green and blue (perChannel non-zero). Levels outside 0..255 are
 * clamped. `reserved` is not read. Modes 2, 3, 4, 5, 8, 9. */
QX_API int16_t qxQemDensity(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t* inBlack,
                            int16_t* reserved, int16_t* inWhite, uint16_t* outBlack, uint16_t* outWhite, float* gamma,
                            int16_t perChannel, QX_PROGRESS_PROC progress, int32_t start, int32_t end,
                            char* userData);

/* Gaussian blur, radius = standard deviation in pixels (0: a copy). Modes 4,
 * 8, 9; RGB pixels come out with byte 0 set to 255. */
QX_API int16_t qxQemGaussianBlur(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, double radius,
                                 QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* Sharpening: amount in percent, radius in pixels, threshold in levels. */
QX_API int16_t qxQemUnsharpMask(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t amount,
                                int16_t radius, int16_t threshold, QX_PROGRESS_PROC progress, int32_t start,
                                int32_t end, char* userData);
/* The same for preview images of at most 786432 pixels (else 5001). */
QX_API int16_t qxQemUnsharpMaskForPre(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, int16_t amount, int16_t radius,
                                      int16_t threshold);

/* Red-eye removal over the whole image: reddish colours (hue up to 45 or from
 * 315 degrees) keep their hue and lose a quarter to three quarters of their
 * lightness and saturation. Modes 3, 5 (through the palette), 8, 9. No
 * progress reports are made. */
QX_API int16_t qxQemRemoveRedEyeClr(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_PROGRESS_PROC progress,
                                    int32_t start, int32_t end, char* userData);

/* Automatic exposure: the 1-percent levels are stretched when they span at
 * most 244 levels, then the intensity histogram is flattened band by band
 * (strength 0..1, 0.5 unless useStrength; larger flattens more). Hue and
 * saturation are kept. Modes 4, 8, 9; RGB pixels come out with byte 0 = 0. */
QX_API int16_t qxQemAutoExposure(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, uint8_t useStrength, float strength,
                                 QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* The automatic exposure at `strength`, then the focus filter at `focus`. */
QX_API int16_t qxQemAutoEnhancement(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, float strength, int16_t focus,
                                    QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* Laplacian focus: focus > 0 sharpens, < 0 softens (-100..100 usual), 0
 * copies. The outermost columns are kept. Modes 4, 8, 9 (all four bytes). */
QX_API int16_t qxQemImageFocus(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t focus,
                               QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* Colour-cast removal: the colour around (x, y), which must lie inside the
 * source (else 5006), is taken as a tinted neutral and every channel is
 * bent through it to the neutral gray. A sample that is gray or more than
 * slightly coloured gives 5100 and no change. Modes 8, 9. */
QX_API int16_t qxQemColorTintRemove(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, uint16_t x,
                                    uint16_t y, QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);

/* Per-channel levels: highlight red, green, blue, shadow red, green, blue,
 * midtone red, green, blue (values above 100 are lowered to 100 in the
 * caller's array), with a common brightness, contrast and saturation.
 * Modes 8, 9. */
QX_API int16_t qxQemVariations(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t* levels,
                               int16_t brightness, int16_t contrast, int16_t saturation, QX_PROGRESS_PROC progress,
                               int32_t start, int32_t end, char* userData);
/* Pixels of exactly the find colour get the new colour (low bytes); *count
 * (when given) receives how many. Modes 8, 9. */
QX_API int16_t qxQemReplaceColor(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, uint16_t findRed,
                                 uint16_t findGreen, uint16_t findBlue, uint16_t newRed, uint16_t newGreen,
                                 uint16_t newBlue, int32_t* count, QX_PROGRESS_PROC progress, int32_t start,
                                 int32_t end, char* userData);
/* White pixels become black, all others white. Modes 8, 9. */
QX_API int16_t qxQemReplaceColorForLayer(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                                         QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* Raised (raised non-zero) or sunken edges along the area the mask marks
 * (mask bytes other than 255; no mask: the whole image). direction % 8
 * picks the sides lit, size % 3 the ramp width. Modes 4, 8, 9, 10 (16-bit
 * samples: the high-order byte changes). No progress reports are made. */
QX_API int16_t qxQem3DEffect(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, uint16_t direction,
                             uint16_t size, uint8_t raised, QX_PROGRESS_PROC progress, int32_t start, int32_t end,
                             char* userData);
/* A gradient from colour 1 to colour 2 blended half and half over the image.
 * colourMode % 3: 0 RGB, 1 hue rising, 2 hue falling; shape % 3: 0 circular
 * around point 1, 1 rectangle, 2 linear from point 1 toward point 2 (when
 * point 1 lies right of point 2 the points and the caller's colours are
 * exchanged). Modes 8, 9, 10 (16-bit samples: the high-order byte). */
QX_API int16_t qxGrad(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, uint8_t* colour1, uint8_t* colour2,
                      tagPOINT point1, tagPOINT point2, int16_t colourMode, int16_t shape, int16_t reserved,
                      QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);

/* Hue shifts (degrees), saturation and lightness changes (-100..100):
 * element 0 of each group for every colour, 1 to 6 for the colours around
 * red, yellow, green, cyan, blue and magenta. */
typedef struct HSL_ENHANCE {
  int16_t* hueValues;
  int16_t* saturationValues;
  int16_t* lightnessValues;
  uint8_t* colorTable; /* 16 x 16 x 16 grid colours, or null */
} HSL_ENHANCE;

/* The adjustments below take modes 3, 5 (through the palette), 8 and 9. */
/* Saturation -100 (gray) .. 100 (doubled). */
QX_API int16_t qxQemSaturation(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, int16_t amount, QX_ZEL_TAG* mask,
                               QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* A gamma per channel, -100 (darker) .. 100 (brighter); values outside are
 * taken as -100 or 100. */
QX_API int16_t qxQemColorTintAddByRGB(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, int16_t red, int16_t green,
                                      int16_t blue, QX_ZEL_TAG* mask, QX_PROGRESS_PROC progress, int32_t start,
                                      int32_t end, char* userData);
/* The same tint given as a hue (degrees; above 360 taken modulo 360) and a
 * saturation (0 none). */
QX_API int16_t qxQemColorTintAddByHS(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, uint16_t hue, float saturation,
                                     QX_ZEL_TAG* mask, QX_PROGRESS_PROC progress, int32_t start, int32_t end,
                                     char* userData);
/* 21 values: seven hue shifts, seven saturation and seven lightness changes. */
QX_API int16_t qxQemHSLEnhancement(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, int16_t* values, QX_ZEL_TAG* mask,
                                   QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* Every selected colour takes the hue of `colour` (red, green, blue), and its
 * saturation too when withSaturation is non-zero; lightness stays. */
QX_API int16_t qxQemChangeHue(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, uint8_t* colour,
                              int16_t withSaturation, QX_PROGRESS_PROC progress, int32_t start, int32_t end,
                              char* userData);
/* Re-lights the image shot at colour temperature `from` (kelvin) as if at
 * `to`; 1000..25000 K, values beyond act as the nearest end. */
QX_API int16_t qxQemLightAdjustment(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, uint16_t from, uint16_t to,
                                    QX_ZEL_TAG* mask, QX_PROGRESS_PROC progress, int32_t start, int32_t end,
                                    char* userData);

#endif
