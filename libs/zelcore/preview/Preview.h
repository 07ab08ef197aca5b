// Internal pieces of the preview pictures.
#pragma once

#include "libs/zelcore/QxPreview.h"

#include <vector>

namespace zel::preview {

// The preview size of an image fitted into width x height: the width when
// the image is not taller than wide, else the height, the other side in
// proportion (truncated, at least 1).
void fitSize(const QX_ZEL_TAG* image, int32_t width, int32_t height, int32_t* fittedWidth, int32_t* fittedHeight);
// The preview picture of the image fitted into width x height; null when it
// cannot be made.
PicHandle XUtilZELToPicHandle(QX_ZEL_TAG* image, int32_t width, int32_t height);
// The 14-byte 'pnot' record pointing at 'PICT' 128.
std::vector<uint8_t> pnotRecord();
// The preview step of the file calls: adds the preview while previews are on.
void addPreviewAfterSave(FSSpec* spec, QX_ZEL_TAG* image, OSType fileType, int32_t width, int32_t height);
bool previewsEnabled();

}  // namespace zel::preview
