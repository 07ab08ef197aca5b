// A file's resource fork and Finder information, kept where Mac files keep
// them on other file systems: the AppleDouble sidecar "._name" beside the
// file. Reading checks every offset against the sidecar's size; writing
// replaces the sidecar atomically and keeps the entries and resources it does
// not change.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zel::preview {

struct Resource {
  uint32_t type = 0;
  int16_t id = 0;
  std::string name;
  uint8_t attributes = 0;
  std::vector<uint8_t> data;
};

struct FinderInfo {
  uint32_t type = 0, creator = 0;
};

// The sidecar's path: "<folder>/._<name>".
std::string sidecarPath(const std::string& path);

// The resources of a resource fork image; false when it is malformed.
bool parseResourceFork(const std::vector<uint8_t>& fork, std::vector<Resource>* out);
std::vector<uint8_t> buildResourceFork(const std::vector<Resource>& resources);

// What a sidecar holds: its resource fork (parsed) and Finder information.
struct Sidecar {
  bool exists = false;
  std::vector<Resource> resources;
  std::optional<FinderInfo> finderInfo;
};
// False when the sidecar exists but is not a well-formed AppleDouble file.
bool readSidecar(const std::string& path, Sidecar* out);
// Writes the file's sidecar with these resources and Finder information,
// keeping its other entries. False when it cannot be written.
bool writeSidecar(const std::string& path, const std::vector<Resource>& resources, const FinderInfo& info);

// The resource of a type and id in the file's sidecar; nothing when absent.
std::optional<Resource> readResource(const std::string& path, uint32_t type, int16_t id);

}  // namespace zel::preview
