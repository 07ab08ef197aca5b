// Letters the enlargement of a worn coarse scan joined: the blur and the
// darkening grow each stroke by more than a scan pixel, which closes the
// gaps of two or three scan pixels between letters where they run only a
// few rows (beside the round side of an e, an o or an s), so that two
// letters are one character and read as a third letter or as nothing. On
// the scan itself nearly all of them still stand apart, a column or more of
// paper between them.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// On a page read from a worn enlargement (WornEnlargementScope) whose scan
// is at hand (WornScanScope), with the worn template set loaded: each word
// the dictionary does not know is read with characters cut in two at
// columns where the scan holds no ink under the character's box, each part
// read by the worn set as one of its nearest letters of the part's height.
// The cut is kept where the word is then one the dictionary knows, the
// fewest cuts and the nearest readings first; where no cut alone does, one
// cut with up to two of the word's characters (or parts) read as their next
// letters, the cheapest. Parts read as two stems side by side (the counter
// of a worn h, n or u) are no cut. The left part keeps the components, each
// other part is a character of its own after it. Other pages, lines and
// words are left as they are.
void cutAtScanGaps(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
