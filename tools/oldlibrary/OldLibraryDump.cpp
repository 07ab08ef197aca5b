// The PowerPC program's dump of a version 7 library: written from the
// version 7 library the tool makes for the same description, then put
// where the PowerPC program's database lies, with empty companions.
//
// Layout (big-endian): a head length and head; then per file a 920-byte
// record, and when it has annotations a count and per annotation a 52-byte
// item, a data length and the data (line points as 16-bit pairs), and the
// first time a picture or text stamp is named: a stamp-present byte, a
// prefab byte, the 352-byte stamp record and, for text stamps, a data
// length and the data.
#include "tools/oldlibrary/OldLibrary.h"

#include "apps/importer/core/AnnoRecords.h"
#include "apps/importer/core/DsDatabase.h"
#include "apps/importer/core/ImporterUtil.h"
#include "platform/files/Files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <set>

namespace oldlibrary {

namespace {

constexpr std::size_t kRecordSize = 920;
constexpr std::uint32_t kHeadLength = 16;
constexpr std::size_t kRecordIDOffset = 72;    // the record's own id in the 920 bytes
constexpr std::size_t kHasAnnoOffset = 848;    // its annotation flag
constexpr std::uint32_t kRepeatedIDBase = 0x01000000;  // ids of the repeated records, past any real one

void be16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}
void be32(std::string& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(v >> s);
}
// A length-prefixed string in a field of `size` bytes; `claimed` overrides the length byte.
void counted(std::string& out, const std::string& text, std::size_t size, int claimed = -1) {
  std::string field(size, '\0');
  const std::size_t n = std::min(text.size(), size - 1);
  field[0] = static_cast<char>(claimed >= 0 ? claimed : static_cast<int>(n));
  std::memcpy(field.data() + 1, text.data(), n);
  out += field;
}

std::string utf8(const fbl::String& s) { return s.utf8(); }

std::vector<std::uint8_t> blob(fbl::VDK_BLOB& field) {
  std::vector<std::uint8_t> bytes(field.get_DataSize());
  bytes.resize(field.ReadData(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
  return bytes;
}

}  // namespace

bool MakeDump(const Request& request, std::string& manifestJson, std::string& error) {
  QJsonObject desc = QJsonDocument::fromJson(QByteArray::fromStdString(request.descriptionJson)).object();
  desc["version"] = 7;
  const QJsonArray dumpDamage = desc["dumpDamage"].toArray();
  desc.remove("dumpDamage");
  const std::string prefs = suite::files::preferencesFolder();
  const std::string dump = request.library.empty() ? prefs + "/Dossimo Preferences/Ds7DataBase/DsDatabase" : request.library;
  if (suite::files::exists(dump)) {
    error = dump + " exists already";
    return false;
  }
  // The version 7 library of the description, beside the dump while it is written.
  Request inner = request;
  inner.library = dump + ".source/DsDatabase";
  inner.manifestPath.clear();
  inner.descriptionJson = QJsonDocument(desc).toJson().toStdString();
  if (!MakeLibrary(inner, manifestJson, error)) return false;

  importer::Ds7Database db;
  db.SetLocation(inner.library);
  if (db.Open() != fbl::errNone) {
    error = "cannot read back " + inner.library;
    return false;
  }
  // The old program read a version 7 annotation (which has no page) as page
  // 1 of a file of several pages and page 0 of any other; its dump says so.
  std::set<fbl::REC_ID> severalPages;
  for (const QJsonValue& f : QJsonDocument::fromJson(QByteArray::fromStdString(manifestJson)).object()["files"].toArray())
    if (f["pages"].toInt(1) > 1) severalPages.insert(static_cast<fbl::REC_ID>(f["record"].toInteger()));
  const bool foreign = QJsonDocument::fromJson(QByteArray::fromStdString(manifestJson)).object()["foreignIds"].toBool();
  std::set<std::string> damage;
  for (const QJsonValue& d : dumpDamage) damage.insert(d.toString().toStdString());

  std::string out;
  be32(out, kHeadLength);
  out += std::string(kHeadLength, 'H');
  std::set<std::uint32_t> stampsWritten;
  std::uint32_t records = 0;
  std::string firstRecord;
  auto& t = db.objectTable;
  auto all = t.SelectAllRecords();
  for (fbl::REC_ID id : all ? all->ids() : std::vector<fbl::REC_ID>{}) {
    if (!t.GoToRecord(id) || t.fileType.get_Value()->get_Long() == importer::kFileTypeFolder) continue;
    ++records;
    std::string rec;
    be16(rec, static_cast<std::uint16_t>(t.objectRefNum.get_Value()->get_Long()));
    be32(rec, static_cast<std::uint32_t>(t.objectParID.get_Value()->get_Long()));
    counted(rec, utf8(t.fileSpecName.get_Value()->get_String(-1)), 64, damage.count("name-200") && records == 1 ? 200 : -1);
    be16(rec, 0);
    be32(rec, id);
    be16(rec, 0);
    counted(rec, utf8(t.author.get_Value()->get_String(-1)), 256);
    counted(rec, utf8(t.keywords.get_Value()->get_String(-1)), 256);
    counted(rec, utf8(t.memo.get_Value()->get_String(-1)), 256);
    be16(rec, static_cast<std::uint16_t>(t.zoomSize.get_Value()->get_Long()));
    // The annotations of this file.
    auto key = db.annoTable.fileRecID.get_Value()->Clone(true);
    key->put_Long(static_cast<std::int32_t>(id));
    auto annos = db.annoTable.fileRecID.FindValue(*key, nullptr, 0);
    const bool has = annos && !annos->get_IsEmpty();
    rec += static_cast<char>(has ? 1 : 0);
    rec += '\0';
    const std::string sound = utf8(t.audioName.get_Value()->get_String(-1));
    const std::string soundPath = prefs + "/Ds7UB Preferences/Ds7Data/DsSound/" + sound;
    FSSpec soundSpec{};
    const bool hasSound = !sound.empty() && suite::files::isRegularFile(soundPath) &&
                          FSPathMakeSpec(soundPath.c_str(), &soundSpec) == noErr;
    // The sound folder in the numbers of the machine the library records.
    be16(rec, static_cast<std::uint16_t>(!hasSound ? 0 : foreign ? ForeignVolume(soundSpec.vRefNum) : soundSpec.vRefNum));
    be32(rec, static_cast<std::uint32_t>(!hasSound ? 0 : foreign ? ForeignFolder(soundSpec.parID) : soundSpec.parID));
    counted(rec, hasSound ? sound : std::string(), 64);
    rec.resize(kRecordSize, '\0');
    if (firstRecord.empty()) firstRecord = rec;
    out += rec;
    if (!has) continue;
    be32(out, damage.count("count-max") ? 0xFFFFFFFFu : annos->get_Count());
    for (fbl::REC_ID a : annos->ids()) {
      auto& at = db.annoTable;
      if (!at.GoToRecord(a)) continue;
      importer::UBAnnoInfo item;
      item.fileRecID = id;
      item.filePage = severalPages.count(id) ? 1 : 0;
      item.annoKind = static_cast<std::uint16_t>(at.annoKind.get_Value()->get_Long());
      item.frameTop = static_cast<std::int16_t>(at.frameTop.get_Value()->get_Long());
      item.frameLeft = static_cast<std::int16_t>(at.frameLeft.get_Value()->get_Long());
      item.frameBottom = static_cast<std::int16_t>(at.frameBottom.get_Value()->get_Long());
      item.frameRight = static_cast<std::int16_t>(at.frameRight.get_Value()->get_Long());
      item.size = static_cast<std::int16_t>(at.size.get_Value()->get_Long());
      item.style = static_cast<std::int16_t>(at.style.get_Value()->get_Long());
      item.stamp = static_cast<std::uint32_t>(at.stamp.get_Value()->get_Long());
      const auto bytes = importer::SerializeAnnoInfo(item);
      out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      std::vector<std::uint8_t> data = blob(at.data);
      if (item.annoKind == importer::kAnnoFreehand || item.annoKind == importer::kAnnoLine)
        for (std::size_t i = 0; i + 1 < data.size(); i += 2) {  // host-order pairs to big-endian
          std::int16_t v;
          std::memcpy(&v, data.data() + i, 2);
          data[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
          data[i + 1] = static_cast<std::uint8_t>(v);
        }
      be32(out, damage.count("data-past-end") ? static_cast<std::uint32_t>(data.size() + 1000000) : static_cast<std::uint32_t>(data.size()));
      out.append(reinterpret_cast<const char*>(data.data()), data.size());
      if (item.annoKind != importer::kAnnoStamp || item.stamp == 0 || stampsWritten.count(item.stamp)) continue;
      if (damage.count("stamp-later") && stampsWritten.insert(item.stamp | 0x80000000u).second) {
        out += '\0';  // no stamp here: the next entry naming it carries the block
        continue;
      }
      stampsWritten.insert(item.stamp);
      auto& st = db.stampTable;
      if (!st.GoToRecord(item.stamp)) {
        out += '\0';
        continue;
      }
      importer::DsStampInfo s;
      s.stampKind = static_cast<std::uint16_t>(st.stampKind.get_Value()->get_Long());
      importer::SetStr255(s.stampName, utf8(st.stampName.get_Value()->get_String(-1)));
      out += '\1';
      out += static_cast<char>(st.isPrefab.get_Value()->get_Boolean() ? 1 : 0);
      const auto stampBytes = importer::SerializeStampInfo(s);
      out.append(reinterpret_cast<const char*>(stampBytes.data()), stampBytes.size());
      if (importer::IsTextStamp(s.stampKind)) {
        const std::vector<std::uint8_t> text = blob(st.stampData);
        be32(out, static_cast<std::uint32_t>(text.size()));
        out.append(reinterpret_cast<const char*>(text.data()), text.size());
      }
    }
  }
  db.Close();
  suite::files::removeAll(dump + ".source");
  // "records:<n>": more records than a 16-bit count holds, cheaply: copies of
  // the first file's record, without annotations, each with its own id.
  for (const std::string& d : damage) {
    if (d.rfind("records:", 0) != 0 || firstRecord.empty()) continue;
    const auto wanted = static_cast<std::uint32_t>(std::stoul(d.substr(8)));
    std::string copy = firstRecord;
    copy[kHasAnnoOffset] = '\0';
    out.reserve(out.size() + static_cast<std::size_t>(wanted > records ? wanted - records : 0) * kRecordSize);
    for (std::uint32_t n = 0; records < wanted; ++records, ++n) {
      std::string id;
      be32(id, kRepeatedIDBase + n);
      copy.replace(kRecordIDOffset, 4, id);
      out += copy;
    }
  }
  // A cut anywhere: "cut:<offset>".
  for (const std::string& d : damage)
    if (d.rfind("cut:", 0) == 0) out.resize(std::min(out.size(), static_cast<std::size_t>(std::stoul(d.substr(4)))));
  if (suite::files::makeFolders(suite::files::parentPath(dump), 0755) != noErr ||
      suite::files::writeFileAtomically(dump, out) != noErr) {
    error = "cannot write " + dump;
    return false;
  }
  for (const char* e : fbl::kCompanionEndings) suite::files::writeFileAtomically(dump + e, std::string());
  QJsonObject manifest = QJsonDocument::fromJson(QByteArray::fromStdString(manifestJson)).object();
  manifest["dump"] = QString::fromStdString(dump);
  manifest["dumpRecords"] = static_cast<qint64>(records);
  manifest["dumpBytes"] = static_cast<qint64>(out.size());
  manifestJson = QJsonDocument(manifest).toJson(QJsonDocument::Indented).toStdString();
  if (!request.manifestPath.empty()) suite::files::writeFileAtomically(request.manifestPath, manifestJson);
  return true;
}

}  // namespace oldlibrary
