// The preview sidecar on any bytes: as a resource fork image, and as the
// AppleDouble sidecar "._name" of a file. What reads as well formed must
// survive being written back: parse, build, parse gives the same resources
// (grouped by type, as the builder writes them), and a sidecar rewritten with
// its own resources reads back with them.
#include "libs/zelcore/fuzz/FuzzSupport.h"
#include "libs/zelcore/preview/ResourceFork.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using zel::preview::Resource;

bool same(const std::vector<Resource>& a, const std::vector<Resource>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Resource& x, const Resource& y) {
    return x.type == y.type && x.id == y.id && x.name == y.name && x.attributes == y.attributes && x.data == y.data;
  });
}

// The builder writes each resource's place in 24 bits; beyond that it cannot
// hold the data, and a sidecar of previews never comes near it.
bool buildable(const std::vector<Resource>& resources) {
  size_t total = 0;
  for (const Resource& r : resources) total += 4 + r.data.size();
  return total < (size_t{1} << 24);
}

std::vector<Resource> groupedByType(std::vector<Resource> resources) {
  std::stable_sort(resources.begin(), resources.end(),
                   [](const Resource& x, const Resource& y) { return x.type < y.type; });
  return resources;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zelfuzz::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);

  std::vector<Resource> parsed;
  if (zel::preview::parseResourceFork(bytes, &parsed) && buildable(parsed)) {
    std::vector<Resource> again;
    if (!zel::preview::parseResourceFork(zel::preview::buildResourceFork(parsed), &again) ||
        !same(again, groupedByType(parsed)))
      std::abort();
  }

  const std::string file = zelfuzz::folder() + "/page.tif";
  const std::string side = zel::preview::sidecarPath(file);
  FILE* f = std::fopen(side.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  zel::preview::Sidecar sidecar;
  if (zel::preview::readSidecar(file, &sidecar) && buildable(sidecar.resources)) {
    constexpr uint32_t kPict = uint32_t{'P'} << 24 | uint32_t{'I'} << 16 | uint32_t{'C'} << 8 | 'T';
    zel::preview::readResource(file, kPict, 128);
    const zel::preview::FinderInfo info = sidecar.finderInfo.value_or(zel::preview::FinderInfo{});
    if (!zel::preview::writeSidecar(file, sidecar.resources, info)) std::abort();
    zel::preview::Sidecar back;
    if (!zel::preview::readSidecar(file, &back) || !same(back.resources, groupedByType(sidecar.resources)) ||
        !back.finderInfo || back.finderInfo->type != info.type || back.finderInfo->creator != info.creator)
      std::abort();
  }
  std::remove(side.c_str());
  return 0;
}
