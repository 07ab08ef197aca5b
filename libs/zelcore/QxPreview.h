/* Preview pictures that saved image files carry: a reduced colour picture as
 * 'PICT' 128 "Pict" and its 14-byte index 'pnot' 128 "one" in the file's
 * resource fork, which here is the AppleDouble sidecar "._name" beside the
 * file. qxSaveFile adds them after a successful write while previews are on;
 * they are off until qxEnablePreviewResources(1), so that library folders do
 * not fill with sidecars unless asked. */
#ifndef LIBS_ZELCORE_QXPREVIEW_H
#define LIBS_ZELCORE_QXPREVIEW_H

#include "libs/zelcore/QxStatus.h"
#include "libs/zelcore/QxTypes.h"
#include "platform/quickdraw/QdTypes.h"

/* Whether saves add previews (off at start). Answers the previous setting. */
QX_API uint8_t qxEnablePreviewResources(uint8_t on);
/* Adds the preview of the image fitted into width x height and its 'pnot'
 * to the file's resource fork and sets the file's type (0: keep it). Answers
 * the result of updating the file's Finder information (0 on success), or 0
 * when the resource fork can be neither opened nor created. */
QX_API OSErr qxUtilAddPnotRes(FSSpec spec, QX_ZEL_TAG* image, OSType fileType, int32_t width, int32_t height);
/* The file's image as a preview picture fitted into *width x *height (the
 * fitted size is written back); null when the file cannot be opened. */
QX_API PicHandle qxUtilGetThumbnail(FSSpec* spec, int32_t* width, int32_t* height);

#endif
