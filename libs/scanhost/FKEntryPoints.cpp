#include "libs/scanhost/FKEntryPoints.h"

#include <dlfcn.h>

namespace scanhost {

FKEntryPoints lookUpEntryPoints(void* handle) {
  FKEntryPoints fk;
  if (!handle) return fk;
#define SCANHOST_FK_LOOKUP(name) fk.name = reinterpret_cast<decltype(fk.name)>(::dlsym(handle, #name));
  SCANHOST_FK_ENTRY_POINTS(SCANHOST_FK_LOOKUP)
#undef SCANHOST_FK_LOOKUP
  return fk;
}

}  // namespace scanhost
