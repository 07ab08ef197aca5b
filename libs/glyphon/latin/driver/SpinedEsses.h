// The s a worn copy leaves the recogniser reading as a g or a 9 ("gells",
// "wintergtorms", "keepg"): the hairline where the upper bowl turns into
// the spine is gone, and what is left, a bowl over a curve, is taken for
// a g's eye over its loop or a 9's; or, its upper terminal thinned, as an
// r whose arm is the upper bowl ("Ticketr"). But an s stands on the baseline, and
// its two bowls open on opposite sides, the upper one on the right, the
// lower one on the left; a g's loop and a 9's tail reach below the baseline
// and a 9's eye is closed.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>
#include <span>

namespace ocn {

// Whether a character image (one byte a pixel, nonzero ink) shows an s: a
// row of its upper part inked from its left quarter but not past its
// middle (the upper bowl open on the right) above a row of its lower part
// inked past its middle but clear of its left quarter (the lower bowl's
// side and the spine running to it, open on the left), its top reaching
// into its right quarter (the upper terminal) and its foot into its left
// quarter (the lower one).
bool showsSpinedEss(std::span<const uint8_t> pixels, int width, int height, int rowBytes);

// Reads as s each g, 9, r or unread character of a recognised line that
// stands within the small letters' band (its foot no lower under the
// baseline than a sixth of the x-height) and whose image shows an s,
// where the dictionary knows its word with those characters read as s and
// does not know it as read. The old reading stays behind the s. Lines
// whose x-height is lower than 12 rows are left.
void readSpinedEsses(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
