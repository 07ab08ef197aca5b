#include "libs/glyphon/Kernel/DudoState.h"

uint8_t nDudoLanguage = 255;
