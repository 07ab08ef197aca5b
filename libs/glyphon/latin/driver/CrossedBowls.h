// The e of a worn coarse scan's enlargement whose bowl the darkening
// closed: its bar still crosses the bowl and its mouth still opens to the
// right under it, but the structural rules, seeing a round bowl, read it as
// an o or a c ("tho", "cafo" for "the", "cafe").
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// On a page read from a worn enlargement: each o or c of the recognised
// line standing within the x-height whose image is crossed by a bar with a
// mouth under it (LostBars' crossedByBar), or whose nearest letter of the
// x-height in the worn set is an e (the wear took the bar too), reads as e,
// its reading kept behind, where the word is then one the dictionary knows.
// Other pages are left as they are.
void readCrossedBowlsAsEs(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
