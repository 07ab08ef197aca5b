// The e a worn page leaves the recogniser no longer knows as one: the wear
// breaks its thin lower curve, and the bowl's top over its bar reads as the
// arm of an r. What is left is still as wide as an e and crossed by its
// bar with the mouth under it, where an r's stem stands alone below its
// arm.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// Reads as e every r of a recognised line that stands as high as the
// line's small letters (between 4/5 and 23/20 of their middle height), is
// at least three quarters as wide as it is high and whose image is crossed
// by a bar with a mouth under it (crossedByBar), the bar running unbroken
// across at least half the image's ink; the r stays its second reading.
// Lines with fewer than five small letters, and the pages read from a worn
// enlargement, are left.
void readBarredRs(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
