// The stroke discriminator's stages after its entry, shared by its files:
// the stage for strokes with a wing row and the stages for brackets,
// hand-offs and plain stems.
#pragma once

#include "libs/glyphon/latin/fre/FreState.h"

namespace fre::earlier {

// Strokes with a cross bar or an arm (a wing row).
int strokeWingStage(FRE_CHAR_STATE* s);
// Brackets, the symbol hand-offs, slanted strokes, the re-dispatch by deep
// side steps, then the plain stems.
int strokeStemStages(FRE_CHAR_STATE* s);
// A small, nearly square mark whose top and bottom rows are pulled in from
// the middle's edges on both sides: a ring or a blot, not a stroke.
bool smallRoundMark(const FRE_CHAR_STATE* s);

} // namespace fre::earlier
