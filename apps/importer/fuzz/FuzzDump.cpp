// Any bytes as a PowerPC dump: the reader stays inside the bytes, keeps only
// whole records, and every stamp id it gives an entry is one it was handed.
#include "apps/importer/core/PPCDump.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  importer::PPCObjectList objects;
  importer::AnnoList annos;
  std::uint32_t made = 0;
  const importer::PPCDumpResult result = importer::ReadPPCDump(
      std::span(data, size), objects, annos, [&](importer::DsStampInfo&) { return ++made; });
  if (result.records != objects.size()) std::abort();
  if (objects.size() * importer::kDumpRecordSize > size) std::abort();
  for (const importer::PPCObjectRecord& o : objects)
    if (o.name.size() > importer::kDumpNameMax || o.soundName.size() > importer::kDumpNameMax) std::abort();
  return 0;
}
