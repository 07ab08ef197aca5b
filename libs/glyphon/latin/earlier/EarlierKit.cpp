/*
 * Passes a character state to another recogniser and, while a trace object lives on the calling
 * thread, first notes in it which one is asked.
 */
#include "libs/glyphon/latin/earlier/EarlierKit.h"

namespace fre::earlier {

namespace {
thread_local HandOffTrace* g_handOffs = nullptr;
} // namespace

HandOffTrace::HandOffTrace() : previous_(g_handOffs) { g_handOffs = this; }
HandOffTrace::~HandOffTrace() { g_handOffs = previous_; }

bool handOff(FRE_CHAR_STATE* s, int (*recogniser)(FRE_CHAR_STATE*))
{
    if (g_handOffs)
        g_handOffs->offers.push_back(recogniser);
    return fre::callRecogniser(s, recogniser) == 1;
}

} // namespace fre::earlier
