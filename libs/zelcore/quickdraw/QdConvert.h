// Internal helpers of the QuickDraw conversions, shared with the screen
// display and the preview pictures.
#pragma once

#include "libs/zelcore/QxQuickDraw.h"

namespace zel::qdconv {

// A colour table handle of the palette: (count + 2) x 8 bytes, a random
// seed, flags 0xFFFF, ctSize count - 1 (the field holds entries - 1 as
// QuickDraw reads it), entry i = (i, the palette's colour in the high and
// low bytes). 3003 for a null or empty palette, 3004 without memory. The
// second palette is not read.
int16_t xCreateLogicalCTable(const QX_PALETTE_TAG* palette, const QX_PALETTE_TAG* ignored, CTabHandle* out);
// A palette of a colour table: 2 entries when the table has at most 2, else
// 256 (the table's first, black after); null for an empty table.
QX_PALETTE_TAG* xCTableToPalette(CTabHandle table);
// The usable entries of a colour table handle (0 to 256).
int tableEntries(CTabHandle table);

}  // namespace zel::qdconv
