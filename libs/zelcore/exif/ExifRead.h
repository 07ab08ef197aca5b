// The Exif reader's calls for the library's own use.
#pragma once

#include "libs/zelcore/QxExif.h"

// Clears the record's resolution group and fills it from the first IFD:
// XResolution, YResolution, ResolutionUnit. 0, or QX_EXIF_ERR_NOT_EXIF.
int16_t qxGetExifTiffInfo(FSSpec* spec, QX_EXIF_INFO* info);

// 1 when the Exif IFD was found (its file offset, the TIFF header's file
// offset and 1 for "MM" are stored), 0 when not, 4021 for a null spec, 4012
// when the file cannot be opened. The outputs are 0 unless the answer is 1.
int16_t xGetExifParam(FSSpec* spec, uint32_t* exifIFD, uint32_t* tiffBase, uint8_t* bigEndian);
