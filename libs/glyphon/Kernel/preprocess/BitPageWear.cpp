#include "libs/glyphon/Kernel/preprocess/BitPageWear.h"

namespace {

// One page is loaded at a time: the note of the last one.
struct Note {
    int binHandle = 0;
    double share = 0;
};
Note lastNote;

} // namespace

void NoteBitPageNotches(int binHandle, double share)
{
    lastNote = binHandle > 0 && share > 0 ? Note{binHandle, share} : Note{};
}

double BitPageNotchesOf(int binHandle)
{
    return binHandle > 0 && binHandle == lastNote.binHandle ? lastNote.share : 0;
}
