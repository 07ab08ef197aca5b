// Neighbouring letters a worn enlargement merged: the darkening that fills
// the coarse pixels' gaps joins an r to the n after it or an h to its e, and
// the recogniser reads the blob as the one wide letter it looks most like or
// as a mark. Cut at its thinnest columns, its parts read as the letters they
// are.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// On a page read from a worn enlargement (WornEnlargementScope) with the
// worn template set loaded: each character of the line too wide for the
// letter it reads as (an n as wide as an n and a half of the line's small
// letters, an r as wide as an n; an m or a w only when wider than an m is)
// or a mark as wide as a letter and a half is cut into two or three parts
// at its thinnest columns and outline valleys. The worn set's distances
// favour thin parts (a stem reads near an l), so a part counts only as a
// letter it fits: within the x-height for a small letter, above or below
// it for the others, and no wider than that letter. The cut is kept where
// every part so reads as a letter, of the structural recogniser or else of
// the worn set, clearly nearer than the whole reads as its own letter.
// Other pages and lines are left as they are.
void cutWornMerges(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
