#include "apps/tessaly/core/VdsSuite.h"

#include "platform/bundle/Bundle.h"

#include <cstring>
#include <dlfcn.h>

namespace {

// The library's entries in slot order (slot 14 stays empty).
constexpr const char* kEntries[] = {
    "VD_CreateQtfHandle", "VD_DeleteQtfHandle", "VD_SetInputDataType", "VD_StartKroSampling",
    "VD_DoLineKroSampling", "VD_EndKroSampling", "VD_StartEnhance", "VD_SetLineEnhance",
    "VD_GetLineEnhance", "VD_EndEnhance", "VD_ConvertYCCtoRGB", "VD_ConvertRGBtoYCC",
    "VD_NotifyQTFMode", nullptr, "VD_SetCurrentQTFMode"};

// The Code Fragment Manager's answers.
constexpr short cfragNoLibraryErr = -2811;
constexpr short cfragNoSymbolErr = -2813;

}  // namespace

short VDS_SetupSuite(VDSFunctionTable* table) {
  if (!table) return cfragNoLibraryErr;
  std::memset(table, 0, sizeof *table);
  // A private copy, by its full path only: never a library of that name
  // found elsewhere on the system.
  void* library = ::dlopen(suite::bundle::libraryPath(kVdsLibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return cfragNoLibraryErr;
  for (std::size_t slot = 0; slot < std::size(kEntries); ++slot) {
    if (!kEntries[slot]) continue;
    void* entry = ::dlsym(library, kEntries[slot]);
    if (!entry) {
      ::dlclose(library);
      std::memset(table, 0, sizeof *table);
      return cfragNoSymbolErr;
    }
    table->entries[slot] = entry;
  }
  table->connection = library;
  return 0;
}

void VDS_CloseSuite(VDSFunctionTable* table) {
  if (!table || !table->connection) return;
  ::dlclose(table->connection);
  std::memset(table, 0, sizeof *table);
}
