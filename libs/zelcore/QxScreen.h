/* Drawing image records into the QuickDraw layer's ports.
 *
 * qxScrShowImage draws the source rectangle of the image (null: all of it)
 * scaled into the destination rectangle of the port (null: the image's size
 * at the origin), straight from the image's memory blocks: blocks already in
 * memory first, then those that must be read back. Rectangles are left, top,
 * right, bottom with right and bottom exclusive. The image's linked mask, or
 * else `mask` (a mode-4 record of the image's size: 0 draws, 255 keeps the
 * port, values between blend), limits the drawing. While gamma correction is
 * on (qxScrBaseEnableGamma), images of modes 6 to 10 are corrected.
 *
 * Statuses: 3002 null port, 3004 no memory for work buffers, 3005 an image
 * without memory blocks, 3009 a mask that is not mode 4; else the status of
 * the last block request (0 when every block was found). */
#ifndef LIBS_ZELCORE_QXSCREEN_H
#define LIBS_ZELCORE_QXSCREEN_H

#include "libs/zelcore/QxStatus.h"
#include "libs/zelcore/QxTypes.h"
#include "platform/quickdraw/QdTypes.h"

enum {
  QX_SCR_ERR_NO_PORT = 3002,
  QX_SCR_ERR_NO_BLOCKS = 3005,
  QX_SCR_ERR_BAD_MASK = 3009
};

QX_API int16_t qxScrShowImage(QX_ZEL_TAG* image, CGrafPtr port, tagRECT* destination, tagRECT* source,
                              QX_ZEL_TAG* mask);

#endif
