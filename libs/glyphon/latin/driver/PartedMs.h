// The m of a light old-style face whose second shoulder the wear took: the
// hairline where its last arch leaves the middle stem is gone, so its ink
// is two components, two characters, the left read as n (its first two
// stems and their arch) and the right as i, l, r or t (its last stem and
// what is left of the arch), or, where its first shoulder went, the left as
// r and the right as n. "from" reads "froni", "small" "snìall".
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// Joins into one m each two characters of a word the dictionary does not
// know that may be such an m's halves: an n (no wider than an n) and a
// stem, or an r and an n, standing no more than a quarter of the x-height
// apart, both within the small letters' height (a stem with a dot over it
// is an i), their joined box as wide as an m and read together as an m or
// as no letter, where the word is one the dictionary knows with the m (with
// the r's of the word hooked as t's read as t's too, where it knows it only
// so: "nìenrion"). The fewest joins that make it known are taken; a word no
// join makes known is left as it is. A word of a darkened page whose words
// stand close may be two or three: where the whole is not mended so, each
// run of it between gaps wider than a quarter of the x-height is tried
// alone. Not the worn enlargements' lines, whose own passes join their
// pieces.
void joinPartedMs(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
