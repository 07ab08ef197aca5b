// Neighbouring letters a worn enlargement merged: the darkening that fills
// the coarse pixels' gaps joins an r to the n after it or an h to its e, and
// the recogniser reads the blob as the one wide letter it looks most like or
// as a mark. Cut at its thinnest columns, its parts read as the letters they
// are.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// On a page read from a worn enlargement (WornEnlargementScope) with the
// worn template set loaded: each character of the line wider than one of
// the line's small letters (and not read as an m or a w, as wide by
// themselves) is cut into two or three parts at its thinnest columns and
// outline valleys, and the cut is kept where every part reads as a letter,
// by the structural recogniser and by the worn set alike, clearly nearer
// than the whole reads as its own letter. Other pages and lines are left as
// they are.
void cutWornMerges(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
