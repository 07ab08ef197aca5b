// Stand-ins for steps whose modules are not built yet. Each leaves the
// document as it is; a module that defines the real step deletes its
// stand-in here (the linker reports a duplicate otherwise).
#include "libs/qxexport/Steps.h"

extern "C" {


}  // extern "C"
