// The spelling service. No lexicon is opened yet, so every word is unknown
// and the dictionary steps of space insertion never change a line.
#include "libs/glyphon/latin/post/LinePost.h"

extern "C" int QX_CheckWord(const uint16_t* /*word*/) { return 0; }
