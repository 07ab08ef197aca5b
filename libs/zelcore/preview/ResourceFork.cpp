// AppleDouble sidecars and the resource fork format inside them.

#include "libs/zelcore/preview/ResourceFork.h"

#include "platform/files/Files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

namespace zel::preview {

namespace {

// Reads and writes the sidecar that carries a file's Finder information and resource fork. Reading
// goes from the raw bytes to a map of entries, then from the fork entry to a list of resources and
// from the Finder entry to type and creator. Writing rereads the old sidecar, replaces the fork,
// sets type and creator, and lays the whole file out anew. Nothing is remembered between calls, so
// a caller who wants to keep the other resources must read the list, change it and hand all of it
// back. Numbers are big-endian, and the byte helpers leave bounds checks to their callers.
constexpr uint32_t kMagic = 0x00051607;
constexpr uint32_t kVersion = 0x00020000;
constexpr uint32_t kEntryResourceFork = 2;
constexpr uint32_t kEntryFinderInfo = 9;
constexpr size_t kForkHeader = 256;  // header and reserved bytes before the data

uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
  // Each byte is widened before its shift: a byte of 128 or more promoted to int would not fit
  // after moving up 24 bits.
  return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
         static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}
uint16_t get16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }
void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}
void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
// Overwrites bytes already in the buffer, where the put helpers append. It serves fields whose
// values are known only after later parts are laid out.
void set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void set16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}

bool readWhole(const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  // A failed tellg gives -1, which the size test refuses together with files above 64 MiB.
  const std::streamoff size = in.tellg();
  // A sidecar holds previews and small records; anything huge is not ours.
  if (size < 0 || size > (std::streamoff{64} << 20)) return false;
  in.seekg(0);
  out->resize(static_cast<size_t>(size));
  return size == 0 || static_cast<bool>(in.read(reinterpret_cast<char*>(out->data()), size));
}

// The entries of an AppleDouble file: id → bytes.
bool parseAppleDouble(const std::vector<uint8_t>& file, std::map<uint32_t, std::vector<uint8_t>>* entries) {
  // The fixed header takes 26 bytes: magic, version, 16 filler bytes and, at offset 24, the entry
  // count. The version is not compared.
  if (file.size() < 26 || get32(file, 0) != kMagic) return false;
  const uint16_t count = get16(file, 24);
  // Each descriptor has 12 bytes for id, offset and length, so two entries need 26 + 24 = 50 bytes
  // before their data.
  if (26 + size_t{count} * 12 > file.size()) return false;
  for (uint16_t i = 0; i < count; ++i) {
    const size_t at = 26 + size_t{i} * 12;
    const uint32_t id = get32(file, at), offset = get32(file, at + 4), length = get32(file, at + 8);
    // The sum is made in 64 bits; in 32 bits, offset 0xFFFFFFF0 plus length 0x20 would wrap to
    // 0x10 and pass. If an id occurs twice, the later entry wins.
    if (uint64_t{offset} + length > file.size()) return false;
    (*entries)[id] = std::vector<uint8_t>(file.begin() + offset, file.begin() + offset + length);
  }
  return true;
}

}  // namespace

std::string sidecarPath(const std::string& path) {
  return suite::files::joinPath(suite::files::parentPath(path), "._" + suite::files::fileName(path));
}

bool parseResourceFork(const std::vector<uint8_t>& fork, std::vector<Resource>* out) {
  // A failure further down leaves the resources read so far in the list, so it counts only when
  // the result is true.
  out->clear();
  if (fork.empty()) return true;
  if (fork.size() < 16) return false;
  const uint32_t dataOffset = get32(fork, 0), mapOffset = get32(fork, 4), dataLength = get32(fork, 8),
                 mapLength = get32(fork, 12);
  // The map needs its 28-byte header plus the 2-byte type count, hence 30. That also covers the
  // two offsets read at map + 24 and map + 26.
  if (uint64_t{dataOffset} + dataLength > fork.size() || uint64_t{mapOffset} + mapLength > fork.size() ||
      mapLength < 30)
    return false;
  const size_t map = mapOffset;
  const size_t typeList = map + get16(fork, map + 24);
  const size_t nameList = map + get16(fork, map + 26);
  const size_t mapEnd = map + mapLength;
  if (typeList + 2 > mapEnd || nameList > mapEnd) return false;
  // Counts are stored less one: 2 stands for three types, and 0xFFFF, read as -1, for none.
  const int types = static_cast<int16_t>(get16(fork, typeList)) + 1;
  if (types < 0 || typeList + 2 + size_t(types) * 8 > mapEnd) return false;
  for (int t = 0; t < types; ++t) {
    const size_t at = typeList + 2 + size_t(t) * 8;
    const uint32_t type = get32(fork, at);
    const int count = static_cast<int16_t>(get16(fork, at + 4)) + 1;
    // Reference offsets count from the type list, not from the start of the map.
    const size_t refs = typeList + get16(fork, at + 6);
    if (count < 0 || refs + size_t(count) * 12 > mapEnd) return false;
    for (int r = 0; r < count; ++r) {
      const size_t ref = refs + size_t(r) * 12;
      Resource res;
      res.type = type;
      res.id = static_cast<int16_t>(get16(fork, ref));
      const uint16_t nameOffset = get16(fork, ref + 2);
      res.attributes = fork[ref + 4];
      // One word holds the attributes in its top byte and a 24-bit data offset below: 0x20000100
      // gives offset 0x100.
      const uint32_t dataAt = get32(fork, ref + 4) & 0x00FFFFFF;
      if (nameOffset != 0xFFFF) {
        const size_t n = nameList + nameOffset;
        // A name is a length byte followed by its characters. The first test must come first,
        // because the second one reads that length byte.
        if (n >= mapEnd || n + 1 + fork[n] > mapEnd) return false;
        res.name.assign(reinterpret_cast<const char*>(&fork[n + 1]), fork[n]);
      }
      const uint64_t d = uint64_t{dataOffset} + dataAt;
      // The resource's own 4-byte length must lie inside the data area before it can be read and
      // used in the next check.
      if (d + 4 > uint64_t{dataOffset} + dataLength) return false;
      const uint32_t length = get32(fork, static_cast<size_t>(d));
      if (d + 4 + length > uint64_t{dataOffset} + dataLength) return false;
      res.data.assign(fork.begin() + static_cast<ptrdiff_t>(d + 4), fork.begin() + static_cast<ptrdiff_t>(d + 4 + length));
      out->push_back(std::move(res));
    }
  }
  return true;
}

std::vector<uint8_t> buildResourceFork(const std::vector<Resource>& resources) {
  std::vector<uint8_t> fork(kForkHeader, 0);
  // Data: each resource's length, then its bytes.
  std::vector<uint32_t> offsets;
  for (const Resource& r : resources) {
    // Offsets count from the start of the data area and point at the length word. After a 14-byte
    // first resource, the second one is at 4 + 14 = 18.
    offsets.push_back(static_cast<uint32_t>(fork.size() - kForkHeader));
    put32(fork, static_cast<uint32_t>(r.data.size()));
    fork.insert(fork.end(), r.data.begin(), r.data.end());
  }
  const uint32_t dataLength = static_cast<uint32_t>(fork.size() - kForkHeader);
  const size_t map = fork.size();
  // Map header: a copy of the fork header, next map, file ref, attributes,
  // type list and name list offsets.
  fork.resize(map + 28, 0);
  // Grouping brings the resources of a type together, in list order. The type entries and the
  // references below both walk this map, and the offsets hold only while the two orders agree.
  std::map<uint32_t, std::vector<size_t>> byType;
  for (size_t i = 0; i < resources.size(); ++i) byType[resources[i].type].push_back(i);
  const size_t typeList = fork.size();
  set16(fork, map + 24, static_cast<uint32_t>(typeList - map));
  // With no resources the subtraction wraps and the low 16 bits become 0xFFFF, which the parser
  // takes as zero types.
  put16(fork, static_cast<uint32_t>(byType.size() - 1));
  // Two types put the first reference at 2 + 16 = 18; if the first type has one resource, the
  // second type's references start at 30.
  size_t refAt = 2 + byType.size() * 8;  // from the type list
  for (const auto& [type, list] : byType) {
    put32(fork, type);
    put16(fork, static_cast<uint32_t>(list.size() - 1));
    put16(fork, static_cast<uint32_t>(refAt));
    refAt += list.size() * 12;
  }
  std::vector<uint8_t> names;
  for (const auto& [type, list] : byType)
    for (size_t i : list) {
      const Resource& r = resources[i];
      put16(fork, static_cast<uint16_t>(r.id));
      if (r.name.empty()) {
        put16(fork, 0xFFFF);
      } else {
        put16(fork, static_cast<uint32_t>(names.size()));
        // The length has to fit one byte, so a longer name is cut to 255 bytes.
        const size_t n = std::min<size_t>(r.name.size(), 255);
        names.push_back(static_cast<uint8_t>(n));
        names.insert(names.end(), r.name.begin(), r.name.begin() + static_cast<ptrdiff_t>(n));
      }
      put32(fork, static_cast<uint32_t>(r.attributes) << 24 | (offsets[i] & 0x00FFFFFF));
      put32(fork, 0);
    }
  set16(fork, map + 26, static_cast<uint32_t>(fork.size() - map));
  fork.insert(fork.end(), names.begin(), names.end());
  const uint32_t mapLength = static_cast<uint32_t>(fork.size() - map);
  // The same 16 bytes go to the start of the fork and the start of the map. They come last because
  // the map's length is settled only once the names are in.
  for (size_t at : {size_t{0}, map}) {
    set32(fork, at, kForkHeader);
    set32(fork, at + 4, static_cast<uint32_t>(map));
    set32(fork, at + 8, dataLength);
    set32(fork, at + 12, mapLength);
  }
  return fork;
}

bool readSidecar(const std::string& path, Sidecar* out) {
  *out = Sidecar{};
  std::vector<uint8_t> file;
  const std::string side = sidecarPath(path);
  if (!suite::files::exists(side)) return true;
  // Set before parsing, so after a failure the caller can still tell a damaged sidecar from a
  // missing one, which returns true with this flag off.
  out->exists = true;
  std::map<uint32_t, std::vector<uint8_t>> entries;
  if (!readWhole(side, &file) || !parseAppleDouble(file, &entries)) return false;
  if (auto it = entries.find(kEntryResourceFork); it != entries.end())
    if (!parseResourceFork(it->second, &out->resources)) return false;
  // A Finder entry too short for type and creator is passed over and leaves finderInfo empty; it
  // is not a failure.
  if (auto it = entries.find(kEntryFinderInfo); it != entries.end() && it->second.size() >= 8)
    out->finderInfo = FinderInfo{get32(it->second, 0), get32(it->second, 4)};
  return true;
}

bool writeSidecar(const std::string& path, const std::vector<Resource>& resources, const FinderInfo& info) {
  const std::string side = sidecarPath(path);
  std::map<uint32_t, std::vector<uint8_t>> entries;
  std::vector<uint8_t> old;
  // Other entries of a well-formed sidecar are kept; a damaged one is replaced.
  if (suite::files::exists(side) && readWhole(side, &old)) parseAppleDouble(old, &entries);
  // The lookup creates the entry when there is none. Bytes past the first eight keep their old
  // values, or zero where the entry grows to 32.
  std::vector<uint8_t>& finder = entries[kEntryFinderInfo];
  finder.resize(std::max<size_t>(finder.size(), 32), 0);
  set32(finder, 0, info.type);
  set32(finder, 4, info.creator);
  entries[kEntryResourceFork] = buildResourceFork(resources);
  std::vector<uint8_t> file;
  put32(file, kMagic);
  put32(file, kVersion);
  file.resize(24, 0);
  put16(file, static_cast<uint32_t>(entries.size()));
  // Finder information first, the resource fork last (it is the one that grows).
  std::vector<uint32_t> order;
  for (const auto& [id, bytes] : entries)
    if (id != kEntryResourceFork) order.push_back(id);
  order.push_back(kEntryResourceFork);
  // Data begins behind the descriptors. With only these two entries, a 32-byte Finder entry lies
  // at 26 + 24 = 50 and the fork at 82.
  size_t offset = 26 + entries.size() * 12;
  for (uint32_t id : order) {
    put32(file, id);
    put32(file, static_cast<uint32_t>(offset));
    put32(file, static_cast<uint32_t>(entries[id].size()));
    offset += entries[id].size();
  }
  // The data must follow in the order of the descriptors, since their offsets were summed that
  // way.
  for (uint32_t id : order) file.insert(file.end(), entries[id].begin(), entries[id].end());
  return suite::files::writeFileAtomically(side, std::span<const uint8_t>(file)) == 0;
}

// Returns a copy of the first match in stored order. A damaged sidecar gives nothing, just as a
// missing one does.
std::optional<Resource> readResource(const std::string& path, uint32_t type, int16_t id) {
  Sidecar side;
  if (!readSidecar(path, &side)) return std::nullopt;
  for (const Resource& r : side.resources)
    if (r.type == type && r.id == id) return r;
  return std::nullopt;
}

}  // namespace zel::preview
