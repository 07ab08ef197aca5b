/* Painting tools on image records of any mode: brushes that fill rectangles,
 * ellipses, regions and masks with a colour or a hatch pattern; pens and
 * airbrushes that stamp a nib along lines and outlines; a smudge tool that
 * drags pixels along a stroke; texts rendered once into a coverage image and
 * painted into records.
 *
 * Nibs and coverage images are mode-4 masks: 0 paints fully, 255 leaves the
 * image as it is, values between blend. Rectangles are inclusive. Painting
 * that falls outside the image is dropped. The tool records belong to the
 * caller, who frees them with the matching release call (null accepted). */
#ifndef LIBS_ZELCORE_QXPAINT_H
#define LIBS_ZELCORE_QXPAINT_H

#include "libs/zelcore/QxStatus.h"
#include "libs/zelcore/QxTypes.h"
#include "platform/quickdraw/QdTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 8xxx: painting tools */
enum {
  QX_PAINT_ERR_NO_PEN = 8000,
  QX_PAINT_ERR_EMPTY_RECT = 8001,   /* right < left or bottom < top */
  QX_PAINT_ERR_NO_BRUSH = 8002,     /* also a null rectangle for the brush painters */
  QX_PAINT_ERR_NO_IMAGE = 8003,
  QX_PAINT_ERR_NO_SMUDGE = 8004,
  QX_PAINT_ERR_NO_TEXT = 8005,
  QX_PAINT_ERR_NO_AIRBRUSH = 8006   /* also a mask that is null or not of mode 4 */
};

/* Hatch patterns 0 to 5 (horizontal, vertical, two diagonals, cross,
 * diagonal cross), anchored to the image: a set bit takes the fore colour, a
 * clear bit the back colour. 6 and above paint the fore colour. */
typedef struct QX_BRUSH_TAG {
  uint16_t pattern;
  uint8_t foreRed, foreGreen, foreBlue;
  uint8_t backRed, backGreen, backBlue;
} QX_BRUSH_TAG;

/* Nib shapes: 0 circle, 1 square, 2 flat ellipse lying, 3 the same at 45
 * degrees, 4 standing, 5 at 135 degrees. Pens and smudge tools below 16
 * pixels take the circle for shapes 2 to 5. */
typedef struct QX_PEN_TAG {
  QX_ZEL_TAG* nib; /* null for a 1-pixel pen */
  int32_t x, y;    /* current point */
  int16_t size;    /* odd */
  uint16_t shape;
  uint16_t falloff; /* percent */
  uint8_t red, green, blue;
} QX_PEN_TAG;

typedef struct QX_FINGER_TAG {
  QX_ZEL_TAG* nib;
  int32_t x, y;
  int16_t size; /* odd, at least 5 */
  uint16_t shape;
  uint16_t falloff;
} QX_FINGER_TAG;

typedef struct QX_AIRBRUSH_TAG {
  QX_ZEL_TAG* nib; /* null for a 1-pixel airbrush */
  int32_t x, y;
  int16_t size; /* odd */
  uint16_t shape;
  uint16_t level; /* percent */
  uint16_t solid;
  uint8_t red, green, blue;
} QX_AIRBRUSH_TAG;

typedef struct QX_TEXT_TAG {
  QX_ZEL_TAG* coverage; /* mode 4: 0 where the text is */
  uint8_t red, green, blue;
} QX_TEXT_TAG;

#ifdef __cplusplus
}
#endif

/* Brushes. Accessors answer 8002 for a null brush, else 0; getters skip
 * null out-pointers. */
QX_API QX_BRUSH_TAG* qxBrushCreate(uint16_t pattern, uint8_t foreRed, uint8_t foreGreen, uint8_t foreBlue,
                                   uint8_t backRed, uint8_t backGreen, uint8_t backBlue);
QX_API void qxBrushRelease(QX_BRUSH_TAG* brush);
QX_API int16_t qxBrushSetForeColor(QX_BRUSH_TAG* brush, uint8_t red, uint8_t green, uint8_t blue);
QX_API int16_t qxBrushGetForeColor(QX_BRUSH_TAG* brush, uint8_t* red, uint8_t* green, uint8_t* blue);
QX_API int16_t qxBrushSetBackColor(QX_BRUSH_TAG* brush, uint8_t red, uint8_t green, uint8_t blue);
QX_API int16_t qxBrushGetBackColor(QX_BRUSH_TAG* brush, uint8_t* red, uint8_t* green, uint8_t* blue);
QX_API int16_t qxBrushSetPattern(QX_BRUSH_TAG* brush, uint16_t pattern);
QX_API int16_t qxBrushGetPattern(QX_BRUSH_TAG* brush, uint16_t* pattern);
/* Fill the inclusive rectangle / its inscribed ellipse: 8002 null brush or
 * rectangle, 8003 null image, 8001 empty rectangle. */
QX_API int16_t qxBrushPaintRect(QX_BRUSH_TAG* brush, QX_ZEL_TAG* image, tagRECT* rect);
QX_API int16_t qxBrushPaintOval(QX_BRUSH_TAG* brush, QX_ZEL_TAG* image, tagRECT* rect);
/* Fills the image pixels whose mask pixel (same place) is 0: 8006 for a
 * mask that is null or not of mode 4. */
QX_API int16_t qxBrushPaintMask(QX_BRUSH_TAG* brush, QX_ZEL_TAG* image, QX_ZEL_TAG* mask);
/* Fills the pixels inside the region; answers the status of the region's
 * conversion to a mask (8002 null brush, 8003 null image). */
QX_API int16_t qxBrushPaintRgn(QX_BRUSH_TAG* brush, QX_ZEL_TAG* image, RgnHandle region);

/* Pens. The size is made odd (an even size grows by 1; below 1 counts as 1);
 * the nib fades from the centre outwards over `falloff` percent of its
 * radius (0: a hard nib). Null when memory runs out. */
QX_API QX_PEN_TAG* qxPenCreate(int16_t size, uint16_t shape, uint16_t falloff, uint8_t red, uint8_t green,
                               uint8_t blue);
QX_API void qxPenRelease(QX_PEN_TAG* pen);
QX_API int16_t qxPenMoveTo(QX_PEN_TAG* pen, int32_t x, int32_t y);
/* Stamps from the current point to (x, y), which becomes the current point;
 * answers the last stamp's status (8000 null pen, 8003 null image). */
QX_API int16_t qxPenLineTo(QX_PEN_TAG* pen, QX_ZEL_TAG* image, int32_t x, int32_t y);
QX_API int16_t qxPenFrameRect(QX_PEN_TAG* pen, QX_ZEL_TAG* image, tagRECT* rect);
QX_API int16_t qxPenFrameOval(QX_PEN_TAG* pen, QX_ZEL_TAG* image, tagRECT* rect);
/* Stamps every pixel on the edge of the mask's selected area (value below
 * 255 with a neighbour that is not 0): 8006 for a missing pen, image or mask,
 * or a mask not of mode 4. */
QX_API int16_t qxPenFrameMask(QX_PEN_TAG* pen, QX_ZEL_TAG* image, QX_ZEL_TAG* mask);
/* The same along the edge of a region (8006 also for a null region). */
QX_API int16_t qxPenFrameRgn(QX_PEN_TAG* pen, QX_ZEL_TAG* image, RgnHandle region);

/* Smudge tools: size made odd, at least 5. */
QX_API QX_FINGER_TAG* qxSmudgeCreate(int16_t size, uint16_t shape, uint16_t falloff);
QX_API void qxSmudgeRelease(QX_FINGER_TAG* smudge);
QX_API int16_t qxSmudgeMoveTo(QX_FINGER_TAG* smudge, int32_t x, int32_t y);
/* Drags the pixels under the nib from each point of the stroke to the next;
 * 8004 null tool, 8003 null image. */
QX_API int16_t qxSmudgeLineTo(QX_FINGER_TAG* smudge, QX_ZEL_TAG* image, int32_t x, int32_t y);

/* Airbrushes: the nib sprays `level` percent gray inside the shape, solid or
 * at random dots (drawn once, from the library's own generator). */
QX_API QX_AIRBRUSH_TAG* qxAirBrushCreate(uint16_t size, uint16_t shape, uint16_t level, uint32_t solid, uint8_t red,
                                         uint8_t green, uint8_t blue);
QX_API void qxAirBrushRelease(QX_AIRBRUSH_TAG* airbrush);
QX_API int16_t qxAirBrushMoveTo(QX_AIRBRUSH_TAG* airbrush, int32_t x, int32_t y);
QX_API int16_t qxAirBrushLineTo(QX_AIRBRUSH_TAG* airbrush, QX_ZEL_TAG* image, int32_t x, int32_t y);

/* Texts: the `length` characters (Mac Roman) drawn once with the font
 * number, style bits (bold 1, italic 2, underline 4, outline 8, shadow 16,
 * condense 32, extend 64) and transfer mode as QuickDraw takes them, `size`
 * in points (0: 12), into a coverage image of the text's width and of size +
 * ascent + descent rows, the baseline at the ascent. Null when memory runs
 * out. */
QX_API QX_TEXT_TAG* qxTextCreate(const char* text, int16_t length, int16_t font, int16_t face, int16_t mode,
                                 int16_t size, uint8_t red, uint8_t green, uint8_t blue);
QX_API void qxTextRelease(QX_TEXT_TAG* text);
/* Paints the text in its colour with the coverage image's top-left corner at
 * (x, y): 8005 for a null text, else the status of the masked copy. */
QX_API int16_t qxTextDraw(QX_TEXT_TAG* text, QX_ZEL_TAG* image, int32_t x, int32_t y);

#endif
