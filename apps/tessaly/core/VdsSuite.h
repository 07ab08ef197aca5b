// The printer maker's colour-matching library, bound by name at run time
// (lib/libVdQtf2.so) to probe JPEG and TIFF pictures. It is not part of the
// suite: where it is absent, or lacks any of its entries, every picture is
// unsupported.
#pragma once

#include "apps/tessaly/core/PrintObject.h"

#include <cstdint>

// Slots 1 to 15 in the library's order; slot 14 is not used.
struct VDSFunctionTable {
  void* connection;
  void* entries[15];
};

using VD_CreateQtfHandleProc = long (*)(PrintObject* picture, std::int32_t* value);

inline constexpr const char* kVdsLibraryName = "VdQtf2";

// Binds the library and looks up its entries: 0, else a failure status with
// nothing left bound.
short VDS_SetupSuite(VDSFunctionTable* table);
// Releases what VDS_SetupSuite bound.
void VDS_CloseSuite(VDSFunctionTable* table);
