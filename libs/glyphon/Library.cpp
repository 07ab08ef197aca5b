// libglyphon.so is assembled from the engine's static parts (see
// CMakeLists.txt); glyphon.map lists what leaves it.
//
// The command entry is exported under the name `main`. A C++ function cannot
// be called main with the engine's signature, and the test programs that link
// the engine's parts have a main of their own, so the name is an assembler
// alias that exists only in this library.
#include "libs/glyphon/api/EngineEntry.h"

extern "C" __attribute__((visibility("default"), used)) int glyphonExportedMain(int16_t command, void* block,
                                                                                 int16_t* status)
{
    return glyphonMain(command, block, status);
}

__asm__(".globl main\n\t.type main, @function\n\t.set main, glyphonExportedMain\n");
