// Letters of a worn one-bit scan of small type, enlarged to the recognisers'
// resolution: the hairlines were never in its coarse pixels and the
// enlargement's darkening thickens what is left, so an e is a c with a stub,
// an s its spine, an a a blot on a stem. The structural rules, made for
// clean strokes, read most of them as other letters or marks; the template
// set made from worn renderings of the build faces knows these shapes.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

namespace ocn {

// On a page read from a worn enlargement (WornEnlargementScope) with the
// worn template set loaded: each character of the recognised line whose
// image the worn set finds much nearer a letter than the character's own
// reading reads as that letter, its reading kept behind. Other pages and
// lines are left as they are.
void readWornLetters(OCN_IMAGE* page, OCN_LINE* line);

} // namespace ocn
