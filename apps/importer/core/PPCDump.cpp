// Reading the PowerPC dump, bounded by the file's own size.
#include "apps/importer/core/PPCDump.h"

#include <cstring>
#include <optional>

namespace importer {

namespace {

constexpr std::uint32_t kStampPendingNone = 0xFFFFFFFFu;

class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t left() const { return bytes_.size() - at_; }
  std::size_t at() const { return at_; }
  bool take(std::size_t n, std::span<const std::uint8_t>& out) {
    if (n > left()) return false;
    out = bytes_.subspan(at_, n);
    at_ += n;
    return true;
  }
  bool u8(std::uint8_t& v) {
    std::span<const std::uint8_t> b;
    if (!take(1, b)) return false;
    v = b[0];
    return true;
  }
  bool be32(std::uint32_t& v) {
    std::span<const std::uint8_t> b;
    if (!take(4, b)) return false;
    v = Be32(b.data());
    return true;
  }
  static std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
  static std::uint32_t Be32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// A length-prefixed name of a 64-byte field; nothing when its length byte
// claims more than the field holds.
std::optional<std::string> shortName(const std::uint8_t* field) {
  if (field[0] > kDumpNameMax) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}

void copyStr255(const std::uint8_t* field, Str255 out) { std::memcpy(out, field, sizeof(Str255)); }

bool isLineKind(std::uint16_t kind) { return kind == kAnnoFreehand || kind == kAnnoLine; }

// Points of line data: pairs of big-endian 16-bit numbers to host order;
// trailing bytes of a partial point stay as read.
void pointsToHost(std::vector<std::uint8_t>& data) {
  for (std::size_t i = 0; i + 4 <= data.size(); i += 4)
    for (std::size_t j = i; j < i + 4; j += 2) {
      const std::uint16_t v = Cursor::Be16(data.data() + j);
      std::memcpy(data.data() + j, &v, 2);
    }
}

// A stamp block waiting for its record to be whole.
struct PendingStamp {
  std::uint32_t oldID = 0;
  std::optional<DsStampInfo> picture;  // nothing: a text stamp or an unreadable one, new id 0
};

// One record with everything that follows it.
struct PendingRecord {
  PPCObjectRecord object;
  bool refused = false;
  std::vector<UBAnnoInfo> annos;
  std::vector<std::uint32_t> annoStamp;  // index into stamps, or kStampPendingNone
  std::vector<PendingStamp> stamps;
};

const StampMapEntry* findMapped(const StampMap& map, std::uint32_t oldID) {
  for (const StampMapEntry& e : map)
    if (e.oldID == oldID) return &e;
  return nullptr;
}

// Reads one record and its blocks; false when any of it is cut short.
bool readRecord(Cursor& in, const StampMap& map, PendingRecord& rec) {
  std::span<const std::uint8_t> raw;
  if (!in.take(kDumpRecordSize, raw)) return false;
  const std::uint8_t* r = raw.data();
  PPCObjectRecord& o = rec.object;
  o.vRefNum = static_cast<std::int16_t>(Cursor::Be16(r + 0));
  o.parID = static_cast<std::int32_t>(Cursor::Be32(r + 2));
  const std::optional<std::string> name = shortName(r + 6);
  o.oldID = Cursor::Be32(r + 72);
  o.unusedValue = Cursor::Be16(r + 76);
  copyStr255(r + 78, o.author);
  copyStr255(r + 334, o.keywords);
  copyStr255(r + 590, o.memo);
  o.zoomSize = static_cast<std::int16_t>(Cursor::Be16(r + 846));
  o.hasAnno = r[848];
  o.soundVRefNum = static_cast<std::int16_t>(Cursor::Be16(r + 850));
  o.soundParID = static_cast<std::int32_t>(Cursor::Be32(r + 852));
  const std::optional<std::string> sound = shortName(r + 856);
  rec.refused = !name || !sound;
  if (name) o.name = *name;
  if (sound) o.soundName = *sound;
  if (o.hasAnno == 0) return true;

  std::uint32_t count = 0;
  if (!in.be32(count)) return false;
  for (std::uint32_t n = 0; n < count; ++n) {
    // Every entry takes at least an item and a length: a count past the
    // end fails here, before anything is kept for it.
    std::span<const std::uint8_t> itemBytes;
    UBAnnoInfo item{};
    if (!in.take(kAnnoInfoSize, itemBytes) || !ParseAnnoInfo(itemBytes, item)) return false;
    std::uint32_t length = 0;
    std::span<const std::uint8_t> data;
    if (!in.be32(length) || !in.take(length, data)) return false;
    if (length != 0) {
      std::vector<std::uint8_t> block(data.begin(), data.end());
      if (isLineKind(item.annoKind)) pointsToHost(block);
      item.data = std::move(block);
    } else {
      item.data = std::nullopt;
    }
    std::uint32_t pending = kStampPendingNone;
    if (item.annoKind == kAnnoStamp && item.stamp != 0) {
      if (const StampMapEntry* e = findMapped(map, item.stamp)) {
        item.stamp = e->newID;
      } else {
        std::uint32_t earlier = kStampPendingNone;
        for (std::size_t s = 0; s < rec.stamps.size(); ++s)
          if (rec.stamps[s].oldID == item.stamp) earlier = static_cast<std::uint32_t>(s);
        if (earlier != kStampPendingNone) {
          pending = earlier;
        } else {
          std::uint8_t present = 0;
          if (!in.u8(present)) return false;
          if (present != 0) {
            std::uint8_t prefab = 0;
            std::span<const std::uint8_t> stampBytes;
            if (!in.u8(prefab) || !in.take(kStampInfoSize, stampBytes)) return false;
            const std::uint16_t kind = Cursor::Be16(stampBytes.data());
            PendingStamp stamp;
            stamp.oldID = item.stamp;
            if (IsTextStamp(kind)) {
              // Its text is read past; no stamp is made for it.
              std::uint32_t textLength = 0;
              std::span<const std::uint8_t> text;
              if (!in.be32(textLength) || !in.take(textLength, text)) return false;
            } else {
              DsStampInfo info;
              if (ParseStampInfo(stampBytes, info)) {
                info.isPrefab = prefab;
                stamp.picture = std::move(info);
              }
            }
            pending = static_cast<std::uint32_t>(rec.stamps.size());
            rec.stamps.push_back(std::move(stamp));
          }
          // A stamp-present byte 0: the entry keeps its old id and the next
          // entry naming that id carries the block.
        }
      }
    }
    rec.annos.push_back(std::move(item));
    rec.annoStamp.push_back(pending);
  }
  return true;
}

}  // namespace

PPCDumpResult ReadPPCDump(std::span<const std::uint8_t> bytes, PPCObjectList& objects, AnnoList& annos,
                          const PPCStampCreator& createStamp) {
  PPCDumpResult result;
  Cursor in(bytes);
  std::uint32_t headLength = 0;
  std::span<const std::uint8_t> head;
  if (!in.be32(headLength) || !in.take(headLength, head)) return result;
  StampMap map;
  while (in.left() > 0) {
    PendingRecord rec;
    if (!readRecord(in, map, rec)) {
      result.cutShort = true;
      break;
    }
    // Whole: its stamps are made now, once each, then its entries take
    // their new ids.
    std::vector<std::uint32_t> newIDs;
    for (PendingStamp& s : rec.stamps) {
      std::uint32_t id = 0;
      if (s.picture && createStamp) id = createStamp(*s.picture);
      map.push_back({id, s.oldID});
      newIDs.push_back(id);
    }
    if (rec.refused) {
      ++result.refused;
      continue;
    }
    for (std::size_t i = 0; i < rec.annos.size(); ++i) {
      if (rec.annoStamp[i] != kStampPendingNone) rec.annos[i].stamp = newIDs[rec.annoStamp[i]];
      annos.push_back(std::move(rec.annos[i]));
    }
    objects.push_back(std::move(rec.object));
    ++result.records;
  }
  return result;
}

}  // namespace importer
