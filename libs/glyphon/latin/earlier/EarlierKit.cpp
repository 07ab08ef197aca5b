#include "libs/glyphon/latin/earlier/EarlierKit.h"

namespace fre::earlier {

bool handOff(FRE_CHAR_STATE* s, int (*recogniser)(FRE_CHAR_STATE*))
{
    return fre::callRecogniser(s, recogniser) == 1;
}

} // namespace fre::earlier
