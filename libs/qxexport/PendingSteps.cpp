// Stand-ins for steps whose modules are not built yet. Each leaves the
// document as it is; a module that defines the real step deletes its
// stand-in here (the linker reports a duplicate otherwise).
#include "libs/qxexport/Steps.h"

extern "C" {

int32_t EM_DocToTxt(EM_Document*, const char*, int32_t) { return -1; }

}  // extern "C"
