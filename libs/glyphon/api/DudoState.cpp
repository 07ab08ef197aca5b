/*
 * Defines the one shared variable nDudoLanguage, which starts at 255.
 */
#include "libs/glyphon/api/DudoState.h"

uint8_t nDudoLanguage = 255;
