// Shared steps of the TIFF page and thumbnail readers.
#pragma once

#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/tiff/TiffPage.h"

namespace zel::tiff {

// The record of a page's mode and palette, stamped with format 5.
int16_t createRecord(const Layout& l, uint32_t width, uint32_t height, QX_ZEL_TAG** out);
// Pages whose 0 means white become their negative (through the palette).
int16_t invertIfNeeded(const Layout& l, QX_ZEL_TAG** record);
// One page of an open file into a new record; -1 is the current (first) page.
int16_t readPage(TIFF* tif, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end, char* userData,
                 int32_t pageIndex);

}  // namespace zel::tiff
