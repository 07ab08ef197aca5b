// The maker of old libraries (see OldLibrary.h).
#include "tools/oldlibrary/OldLibrary.h"

#include "apps/importer/core/DsDatabase.h"
#include "apps/importer/core/ImporterUtil.h"
#include "libs/zelcore/QxFile.h"
#include "libs/zelcore/QxFill.h"
#include "libs/zelcore/QxZel.h"
#include "platform/files/Files.h"
#include "tools/oldlibrary/OldLibraryDamage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace oldlibrary {

namespace {

using importer::kMacEpochOffset;

struct Kinds {
  const char* name;
  std::int32_t code;
};
// Annotation kinds of the old programs.
const Kinds kAnnoKinds[] = {{"text", 4323},     {"stamp", 4324}, {"highlighter", 4325},
                            {"freehand", 4326}, {"line", 4327},  {"note", 4328}};
// Imaging library format codes of the pictures the tool writes.
const std::map<std::string, std::int16_t> kPictureFormats = {{"bmp", 1}, {"jpeg", 2}, {"png", 4}, {"tiff", 5}};

std::u16string u16(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), s.size()); }
QString qs(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

std::string fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// One value to put into a field.
struct Value {
  std::int64_t number = 0;
  std::u16string text;
  std::vector<std::uint8_t> blob;
};

class Writer {
 public:
  Writer(fbl::I_Database& db, int version, bool foreign) : db_(db), version_(version), foreign_(foreign) {}

  // A place as the library records it: this machine's, or the old computer's.
  std::int16_t volume(std::int16_t here) const { return foreign_ ? ForeignVolume(here) : here; }
  std::int32_t folderID(std::int32_t here) const { return foreign_ ? ForeignFolder(here) : here; }

  // Adds a record: given values by field name, every other field a value
  // that no other field holds. Answers its id (0 on failure).
  fbl::REC_ID add(const char* table, const std::map<std::string, Value>& given) {
    fbl::I_Table* t = db_.get_Table(table);
    if (!t) return 0;
    t->SetBlank(fbl::forAdd);
    std::map<std::string, Value> all;
    for (fbl::I_Field* f : t->fields()) {
      Value v;
      auto it = given.find(f->get_Name());
      if (it != given.end()) {
        v = it->second;
      } else {
        ++unique_;
        if (f->get_Type() == fbl::EFieldType::kString)
          v.text = u16(QString("%1-%2").arg(QString::fromStdString(f->get_Name())).arg(unique_));
        else if (f->get_Type() == fbl::EFieldType::kBoolean)
          v.number = unique_ % 2;
        else if (f->get_Type() == fbl::EFieldType::kBLOB)
          v.blob = {static_cast<std::uint8_t>(unique_), static_cast<std::uint8_t>(unique_ >> 8), 0x5A};
        else
          v.number = 100000 + unique_;
      }
      put(*f, v, fbl::forAdd);
      all[f->get_Name()] = v;
    }
    fbl::REC_ID id = t->AddRecord();
    t->Flush();
    if (id != 0) records_[table][id] = std::move(all);
    return id;
  }

  // Changes fields of a stored record (through the engine).
  bool set(const char* table, fbl::REC_ID id, const std::map<std::string, Value>& values) {
    fbl::I_Table* t = db_.get_Table(table);
    if (!t || !t->GoToRecord(id)) return false;
    for (const auto& [name, v] : values) {
      fbl::I_Field* f = t->get_Field(name);
      if (!f) return false;
      if (f->get_Type() == fbl::EFieldType::kString || f->get_Type() == fbl::EFieldType::kBLOB)
        f->SetBlank(fbl::forUpdate);
      put(*f, v, fbl::forUpdate);
      records_[table][id][name] = v;
    }
    bool ok = t->UpdateRecord(0);
    t->Flush();
    return ok;
  }

  void forget(const char* table, fbl::REC_ID id) { records_[table].erase(id); }

  QJsonObject tablesJson() const {
    QJsonObject tables;
    for (fbl::I_Table* t : db_.tables()) {
      QJsonArray rows;
      auto found = records_.find(t->get_Name());
      if (found != records_.end())
        for (const auto& [id, fields] : found->second) {
          QJsonObject values;
          for (fbl::I_Field* f : t->fields()) {
            const Value& v = fields.at(f->get_Name());
            switch (f->get_Type()) {
              case fbl::EFieldType::kString:
                values[QString::fromStdString(f->get_Name())] = qs(fbl::CutUnits(v.text, f->get_MaxLength()));
                break;
              case fbl::EFieldType::kBLOB:
                values[QString::fromStdString(f->get_Name())] =
                    QJsonObject{{"size", static_cast<qint64>(v.blob.size())}, {"fnv1a", QString::fromStdString(fnv1a(v.blob))}};
                break;
              case fbl::EFieldType::kLong:
                values[QString::fromStdString(f->get_Name())] = static_cast<qint64>(static_cast<std::int32_t>(v.number));
                break;
              case fbl::EFieldType::kULong:
                values[QString::fromStdString(f->get_Name())] = static_cast<qint64>(static_cast<std::uint32_t>(v.number));
                break;
              case fbl::EFieldType::kBoolean:
                values[QString::fromStdString(f->get_Name())] = v.number != 0;
                break;
            }
          }
          rows.append(QJsonObject{{"id", static_cast<qint64>(id)}, {"fields", values}});
        }
      tables[QString::fromStdString(t->get_Name())] = rows;
    }
    return tables;
  }

  int version() const { return version_; }
  fbl::I_Database& db() { return db_; }

 private:
  static void put(fbl::I_Field& f, const Value& v, int access) {
    switch (f.get_Type()) {
      case fbl::EFieldType::kString: f.get_Value(access)->put_Units(v.text); break;
      case fbl::EFieldType::kLong: f.get_Value(access)->put_Long(static_cast<std::int32_t>(v.number)); break;
      case fbl::EFieldType::kULong: f.get_Value(access)->put_ULong(static_cast<std::uint32_t>(v.number)); break;
      case fbl::EFieldType::kBoolean: f.get_Value(access)->put_Boolean(v.number != 0); break;
      case fbl::EFieldType::kBLOB:
        static_cast<fbl::I_FldBlob&>(f).WriteData(v.blob.data(), static_cast<std::uint32_t>(v.blob.size()));
        break;
    }
  }

  fbl::I_Database& db_;
  int version_;
  bool foreign_;
  std::int64_t unique_ = 0;
  std::map<std::string, std::map<fbl::REC_ID, std::map<std::string, Value>>> records_;
};

Value num(std::int64_t n) {
  Value v;
  v.number = n;
  return v;
}
Value txt(const QString& s) {
  Value v;
  v.text = u16(s);
  return v;
}
Value txt16(std::u16string s) {
  Value v;
  v.text = std::move(s);
  return v;
}

bool writePicture(const std::string& path, std::int16_t format, int width, int height, int dpi, std::uint8_t shade,
                  std::string& error, int pages = 1) {
  QX_ZEL_TAG* image = nullptr;
  constexpr std::int16_t kRGB = 8;
  if (qxZelCreate(&image, kRGB, width, height, dpi, dpi, nullptr) != 0 || !image) {
    error = "cannot make a picture for " + path;
    return false;
  }
  qxZelFill(image, shade, static_cast<std::uint8_t>(255 - shade), static_cast<std::uint8_t>(shade / 2), nullptr);
  FSSpec spec{};
  FSPathMakeSpec(path.c_str(), &spec);
  std::int16_t err = qxSaveFile(&spec, image, format, nullptr, nullptr, 0, 0, nullptr);
  // Further pages of a TIFF file, each a shade apart.
  for (int page = 1; err == 0 && page < pages; ++page) {
    qxZelFill(image, static_cast<std::uint8_t>(shade + 40 * page), shade, shade, nullptr);
    err = qxAppendFile(&spec, image, format, nullptr, nullptr, 0, 0, nullptr);
  }
  qxZelRelease(image);
  if (err != 0) {
    error = "cannot write " + path + " (" + std::to_string(err) + ")";
    return false;
  }
  return true;
}

std::string pdfBytes(const std::string& text) {
  std::string stream = "BT /F1 12 Tf 72 720 Td (" + text + ") Tj ET";
  std::vector<std::string> objs = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objs.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objs[i] + "\nendobj\n";
  }
  std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objs.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t o : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objs.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// A short sound: an AIFF header and a few silent frames.
std::string soundBytes(int seed) {
  std::string frames(64, static_cast<char>(seed & 0x7F));
  auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  std::string comm = "COMM" + be32(18) + std::string("\0\1", 2) + be32(64) + std::string("\0\x08", 2) +
                     std::string("\x40\x0B\xAC\x44\0\0\0\0\0\0", 10);
  std::string ssnd = "SSND" + be32(8 + 64) + be32(0) + be32(0) + frames;
  return "FORM" + be32(static_cast<std::uint32_t>(4 + comm.size() + ssnd.size())) + "AIFF" + comm + ssnd;
}

bool writeBytes(const std::string& path, const std::string& bytes, std::string& error) {
  if (suite::files::writeFileAtomically(path, bytes) != noErr) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

void setDates(const std::string& path, std::uint32_t modify) {
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(modify) - static_cast<time_t>(kMacEpochOffset);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// A line's points as the old programs kept them: 16-bit pairs, vertical
// then horizontal, in the machine's order; the description gives x, y.
std::vector<std::uint8_t> pointPairs(const QJsonArray& points) {
  std::vector<std::uint8_t> out;
  for (qsizetype i = 0; i + 1 < points.size(); i += 2) {
    const std::int16_t pair[2] = {static_cast<std::int16_t>(points[i + 1].toInt()),
                                  static_cast<std::int16_t>(points[i].toInt())};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pair);
    out.insert(out.end(), bytes, bytes + sizeof pair);
  }
  return out;
}

// A text's bytes: the old programs kept 8-bit text; UTF-8 holds every script.
std::vector<std::uint8_t> textBytes(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return {utf8.begin(), utf8.end()};
}

class Maker {
 public:
  Maker(Writer& w, const QJsonObject& desc, std::string root, QJsonObject& manifest)
      : w_(w), desc_(desc), root_(std::move(root)), manifest_(manifest) {}

  bool run(std::string& error) {
    if (suite::files::makeFolders(root_, 0755) != noErr) {
      error = "cannot make " + root_;
      return false;
    }
    if (!makeCompanionFolders(error)) return false;
    for (const QJsonValue& s : desc_["stamps"].toArray())
      if (!stamp(s.toObject(), error)) return false;
    // As the old programs built it: the volume's record, then one record a
    // folder from the volume's root down to the library's root, which holds
    // the described folders.
    fbl::REC_ID top = 0;
    if (desc_["volumeRecords"].toBool() && !volumeChain(top, error)) return false;
    for (const QJsonValue& f : desc_["folders"].toArray())
      if (!folder(f.toObject(), root_, top, error)) return false;
    for (auto& [fileID, annos] : pendingAnnotations_)
      for (const QJsonObject& a : annos)
        if (!annotation(fileID, a, error)) return false;
    manifest_["files"] = files_;
    manifest_["companions"] = companions_;
    return true;
  }

  const std::vector<fbl::REC_ID>& fileRecords() const { return fileIDs_; }
  const std::vector<fbl::REC_ID>& folderRecords() const { return folderIDs_; }
  const std::vector<fbl::REC_ID>& stackFirsts() const { return stackFirsts_; }
  const std::vector<fbl::REC_ID>& annoRecords() const { return annoIDs_; }

 private:
  bool makeCompanionFolders(std::string& error) {
    std::string prefs = suite::files::preferencesFolder();
    std::string data = w_.version() == 8 ? prefs + "/Dossimo Preferences/Ds8UBPreferences/Ds8Data"
                                         : prefs + "/Ds7UB Preferences/Ds7Data";
    soundFolder_ = data + "/DsSound";
    ocrFolder_ = data + "/OCRTempFolder";
    stampFolder_ = w_.version() == 8 ? prefs + "/Dossimo Preferences/Ds8UBPreferences/Ds8DataBase/DsStampZELInfo"
                                     : prefs + "/Ds7UB Preferences/Ds7UBDataBase/DsStampZELInfo";
    for (const std::string& f : {soundFolder_, ocrFolder_, stampFolder_})
      if (suite::files::makeFolders(f, 0755) != noErr) {
        error = "cannot make " + f;
        return false;
      }
    return true;
  }

  bool stamp(const QJsonObject& s, std::string& error) {
    QString name = s["name"].toString();
    std::map<std::string, Value> v;
    v["Stamp Kind"] = num(s["kind"].toInt(1));
    v["Stamp Name"] = txt(name);
    v["Is Prefab"] = num(s["prefab"].toBool() ? 1 : 0);
    if (s.contains("picture")) {
      QJsonObject p = s["picture"].toObject();
      std::string file = stampFolder_ + "/" + name.toStdString();
      if (!writePicture(file, 1, p["width"].toInt(32), p["height"].toInt(32), 72, 200, error)) return false;
      companions_.append(QString::fromStdString(file));
      FSSpec spec{};
      FSPathMakeSpec(file.c_str(), &spec);
      std::u16string fileName = u16(QString::fromStdString(suite::files::fileName(file)));
      v["ImageRefNum"] = num(w_.volume(spec.vRefNum));
      v["ImageParID"] = num(w_.folderID(spec.parID));
      v["Image Name"] = txt16(fileName);
      v["Spec Name"] = txt16(fileName);
      v["NameLength"] = num(static_cast<std::int64_t>(fileName.size()));
      if (s["mask"].toBool()) {
        std::string mask = stampFolder_ + "/" + name.toStdString() + ".mask";
        if (!writePicture(mask, 1, p["width"].toInt(32), p["height"].toInt(32), 72, 0, error)) return false;
        companions_.append(QString::fromStdString(mask));
      }
    }
    fbl::REC_ID id = w_.add(importer::kStampTableName, v);
    if (id == 0) {
      error = "cannot add the stamp " + name.toStdString();
      return false;
    }
    stamps_[name] = id;
    return true;
  }

  bool writeFile(const QJsonObject& f, const std::string& path, std::map<std::string, Value>& v, std::string& error) {
    QString kind = f["kind"].toString("text");
    int width = f["width"].toInt(64), height = f["height"].toInt(48), dpi = f["dpi"].toInt(72);
    auto format = kPictureFormats.find(kind.toStdString());
    if (format != kPictureFormats.end()) {
      if (!writePicture(path, format->second, width, height, dpi, static_cast<std::uint8_t>(37 * (files_.size() + 1)),
                        error, f["pages"].toInt(1)))
        return false;
      v["ImageW"] = num(width);
      v["ImageH"] = num(height);
      v["XDPI"] = num(dpi);
      v["YDPI"] = num(dpi);
      v["FileFormat"] = num(format->second);
    } else if (kind == "pdf") {
      if (!writeBytes(path, pdfBytes(f["text"].toString("page").toStdString()), error)) return false;
    } else if (kind == "bytes") {
      std::string bytes(static_cast<std::size_t>(f["size"].toInt(16)), '\0');
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + files_.size());
      if (!writeBytes(path, bytes, error)) return false;
    } else {
      if (!writeBytes(path, f["text"].toString(QString::fromStdString("Text of " + path)).toStdString(), error))
        return false;
    }
    return true;
  }

  bool folder(const QJsonObject& d, const std::string& parentPath, fbl::REC_ID parentRecord, std::string& error) {
    QString name = d["name"].toString();
    if (name.isEmpty() || name.contains('/') || name == "." || name == "..") {
      error = "a folder needs a plain name";
      return false;
    }
    std::string path = parentPath + "/" + name.toStdString();
    if (suite::files::makeFolders(path, 0755) != noErr) {
      error = "cannot make " + path;
      return false;
    }
    FSSpec spec{};
    FSPathMakeSpec(path.c_str(), &spec);
    std::map<std::string, Value> v = itemFields(name, spec, parentRecord);
    v["FileType"] = num(importer::kFileTypeFolder);
    v["NextID"] = num(0);
    fbl::REC_ID id = w_.add(importer::kObjectTableName, v);
    if (id == 0) {
      error = "cannot add the folder " + path;
      return false;
    }
    w_.set(importer::kObjectTableName, id, {{"My RecID", num(id)}});
    folderIDs_.push_back(id);
    files_.append(QJsonObject{{"path", QString::fromStdString(path)}, {"record", static_cast<qint64>(id)}, {"kind", "folder"}});

    // Files, chained from the folder's record in their order.
    std::map<QString, fbl::REC_ID> byName;
    fbl::REC_ID previous = id;
    for (const QJsonValue& fv : d["files"].toArray()) {
      QJsonObject f = fv.toObject();
      QString fileName = f["name"].toString();
      if (fileName.isEmpty() || fileName.contains('/') || fileName == "." || fileName == "..") {
        error = "a file needs a plain name";
        return false;
      }
      std::string filePath = path + "/" + fileName.toStdString();
      std::map<std::string, Value> fvals;
      if (!writeFile(f, filePath, fvals, error)) return false;
      FSSpec fspec{};
      FSPathMakeSpec(filePath.c_str(), &fspec);
      std::map<std::string, Value> values = itemFields(fileName, fspec, id);
      for (auto& [k, val] : fvals) values[k] = val;
      values["FileType"] = num(2);
      values["StackID"] = num(0);
      values["StackIndex"] = num(0);
      values["NextID"] = num(0);
      // What the user typed, or nothing, as the old programs left it.
      for (const char* key : {"author", "keywords", "memo"}) {
        std::string field = key == std::string("author") ? "Author" : key == std::string("keywords") ? "Keywords" : "Memo";
        values[field] = txt(f[key].toString());
      }
      if (f.contains("category"))
        values["Category"] = w_.version() == 8 ? txt(f["category"].toString()) : num(f["category"].toInt());
      std::uint32_t modify = static_cast<std::uint32_t>(f["modifyDate"].toDouble(0));
      if (modify != 0) {
        values["ModifyDate"] = num(modify);
        setDates(filePath, modify);
      }
      if (f.contains("createDate")) values["CreateDate"] = num(static_cast<std::uint32_t>(f["createDate"].toDouble()));
      // A file without a memo has no memo's name, as the old programs left it.
      if (!f.contains("sound")) values["AudioName"] = txt(QString());
      if (f.contains("sound")) {
        std::string sound = soundFolder_ + "/" + f["sound"].toString().toStdString();
        if (!writeBytes(sound, soundBytes(static_cast<int>(files_.size())), error)) return false;
        companions_.append(QString::fromStdString(sound));
        values["AudioName"] = txt(f["sound"].toString());
      }
      if (f.contains("ocr")) {
        std::string ocr = ocrFolder_ + "/" + f["ocr"].toString().toStdString();
        if (!writeBytes(ocr, "Recognised text of " + fileName.toStdString(), error)) return false;
        companions_.append(QString::fromStdString(ocr));
        values[w_.version() == 8 ? "OCRFileName" : "OCRFile"] = txt(f["ocr"].toString());
      }
      if (f.contains("thumbnail")) values["ThumbnailName"] = txt(f["thumbnail"].toString());
      if (f.contains("zoom")) values["ZoomSize"] = num(f["zoom"].toInt());
      values["HasAnno"] = num(f["annotations"].toArray().isEmpty() ? 0 : 1);
      fbl::REC_ID fid = w_.add(importer::kObjectTableName, values);
      if (fid == 0) {
        error = "cannot add " + filePath;
        return false;
      }
      w_.set(importer::kObjectTableName, fid, {{"My RecID", num(fid)}});
      w_.set(importer::kObjectTableName, previous, {{"NextID", num(fid)}});
      previous = fid;
      byName[fileName] = fid;
      fileIDs_.push_back(fid);
      files_.append(QJsonObject{{"path", QString::fromStdString(filePath)}, {"record", static_cast<qint64>(fid)},
                                {"kind", f["kind"].toString("text")}, {"pages", f["pages"].toInt(1)}});
      for (const QJsonValue& a : f["annotations"].toArray()) pendingAnnotations_[fid].push_back(a.toObject());
    }
    // Stacks: members chained through "StackID", the first holding the current index.
    for (const QJsonValue& sv : d["stacks"].toArray()) {
      QJsonObject s = sv.toObject();
      QJsonArray members = s["members"].toArray();
      std::vector<fbl::REC_ID> ids;
      for (const QJsonValue& m : members) {
        auto it = byName.find(m.toString());
        if (it == byName.end()) {
          error = "a stack member is not a file of its folder: " + m.toString().toStdString();
          return false;
        }
        ids.push_back(it->second);
      }
      for (std::size_t i = 0; i < ids.size(); ++i)
        w_.set(importer::kObjectTableName, ids[i],
               {{"FileType", num(importer::kFileTypeStackMember)},
                {"StackID", num(i + 1 < ids.size() ? ids[i + 1] : 0)},
                {"StackIndex", num(i == 0 ? s["current"].toInt(1) : 0)}});
      if (!ids.empty()) stackFirsts_.push_back(ids.front());
    }
    for (const QJsonValue& sub : d["folders"].toArray())
      if (!folder(sub.toObject(), path, id, error)) return false;
    return true;
  }

  bool volumeChain(fbl::REC_ID& top, std::string& error) {
    const std::string root = suite::files::normalizePath(root_);
    const std::string mount = suite::files::mountPoint(root);
    if (mount.empty()) {
      error = "no volume holds " + root;
      return false;
    }
    std::vector<std::pair<QString, std::string>> chain{
        {QString::fromStdString(suite::files::volumeName(mount)), mount}};
    std::string rest = root.substr(mount.size());
    std::string at = mount;
    for (std::size_t start = 0; start <= rest.size();) {
      std::size_t end = rest.find('/', start);
      if (end == std::string::npos) end = rest.size();
      if (end > start) {
        std::string name = rest.substr(start, end - start);
        at = suite::files::joinPath(at, name);
        chain.emplace_back(QString::fromStdString(name), at);
      }
      start = end + 1;
    }
    fbl::REC_ID parent = 0;
    QJsonArray ancestors;
    for (const auto& [name, path] : chain) {
      FSSpec spec{};
      FSPathMakeSpec(path.c_str(), &spec);
      std::map<std::string, Value> v = itemFields(name, spec, parent);
      v["FileType"] = num(importer::kFileTypeFolder);
      v["NextID"] = num(0);
      fbl::REC_ID id = w_.add(importer::kObjectTableName, v);
      if (id == 0) {
        error = "cannot add the folder " + path;
        return false;
      }
      w_.set(importer::kObjectTableName, id, {{"My RecID", num(id)}});
      ancestors.append(QJsonObject{{"path", QString::fromStdString(path)}, {"record", static_cast<qint64>(id)}});
      parent = id;
    }
    manifest_["ancestors"] = ancestors;
    top = parent;
    return true;
  }

  std::map<std::string, Value> itemFields(const QString& name, const FSSpec& spec, fbl::REC_ID parent) {
    std::map<std::string, Value> v;
    std::u16string units = u16(name);
    v["FileName"] = txt16(units);
    v["ParID"] = num(parent);
    v["Object RefNum"] = num(w_.volume(spec.vRefNum));
    v["Object ParID"] = num(w_.folderID(spec.parID));
    v[w_.version() == 8 ? "SpecName" : "FileSpecName"] = txt16(fbl::CutUnits(units, 63));
    v["NameLength"] = num(static_cast<std::int64_t>(units.size()));
    unsigned long date = 0;
    importer::GetModifiedTimeInFinder(spec, &date);
    v["ModifyDate"] = num(date);
    importer::GetCreateTimeInFinder(spec, &date);
    v["CreateDate"] = num(date);
    return v;
  }

  bool annotation(fbl::REC_ID fileID, const QJsonObject& a, std::string& error) {
    std::map<std::string, Value> v;
    v["File RecID"] = num(fileID);
    std::int64_t kind = a["kind"].toInt(0);
    for (const Kinds& k : kAnnoKinds)
      if (a["kind"].toString() == k.name) kind = k.code;
    v["AnnoKind"] = num(kind);
    if (w_.version() == 8) v["File Page"] = num(a["page"].toInt(0));
    QJsonArray frame = a["frame"].toArray();
    const char* sides[] = {"Frame top", "Frame left", "Frame bottom", "Frame right"};
    for (int i = 0; i < 4 && i < frame.size(); ++i) v[sides[i]] = num(frame[i].toInt());
    // Colours as 16-bit components; size and style as the old records kept them.
    const std::pair<const char*, std::array<const char*, 3>> colours[] = {
        {"color", {"AnnoColorR", "AnnoColorG", "AnnoColorB"}},
        {"textColor", {"Text Color R", "Text Color G", "Text Color B"}}};
    for (const auto& [key, fields] : colours)
      if (a.contains(key))
        for (int i = 0; i < 3; ++i) v[fields[static_cast<std::size_t>(i)]] = num(a[key].toArray()[i].toInt());
    if (a.contains("size")) v["Size"] = num(a["size"].toInt());
    if (a.contains("style")) v["Style"] = num(a["style"].toInt());
    if (a.contains("font")) v["Text Font"] = num(a["font"].toInt());
    if (a.contains("stamp")) {
      auto it = stamps_.find(a["stamp"].toString());
      v["Stamp"] = num(it == stamps_.end() ? 0 : it->second);
    }
    Value data;
    if (a.contains("points"))
      data.blob = pointPairs(a["points"].toArray());
    else if (a.contains("text"))
      data.blob = textBytes(a["text"].toString());
    else if (a.contains("dataSize"))
      data.blob.assign(static_cast<std::size_t>(a["dataSize"].toInt()), 0xA5);
    if (a.contains("points") || a.contains("text") || a.contains("dataSize")) v["Data"] = data;
    if (w_.version() == 7 && a.contains("text")) v["Text String"] = txt(a["text"].toString());
    fbl::REC_ID id = w_.add(importer::kAnnoTableName, v);
    if (id == 0) {
      error = "cannot add an annotation";
      return false;
    }
    annoIDs_.push_back(id);
    return true;
  }

  Writer& w_;
  const QJsonObject& desc_;
  std::string root_;
  QJsonObject& manifest_;
  std::string soundFolder_, ocrFolder_, stampFolder_;
  std::map<QString, fbl::REC_ID> stamps_;
  std::map<fbl::REC_ID, std::vector<QJsonObject>> pendingAnnotations_;
  QJsonArray files_, companions_;
  std::vector<fbl::REC_ID> fileIDs_, folderIDs_, stackFirsts_, annoIDs_;
};

std::string defaultLibrary(int version) {
  std::string prefs = suite::files::preferencesFolder();
  std::string dir = version == 8 ? prefs + "/Dossimo Preferences/Ds8UBPreferences/Ds8DataBase"
                                 : prefs + "/Ds7UB Preferences/Ds7UBDataBase";
  return dir + "/" + importer::kOldDatabaseName;
}

template <class Database>
bool makeWith(int version, const QJsonObject& desc, const std::string& library, const std::string& root,
              const std::vector<std::string>& damage, bool foreign, QJsonObject& manifest, std::string& error) {
  Database db;
  db.SetLocation(library);
  if (fbl::ERR_TYPE err = db.Create(); err != fbl::errNone) {
    error = "cannot create " + library + ": " + db.get_LastMessage();
    return false;
  }
  Writer w(db, version, foreign);
  Maker m(w, desc, root, manifest);
  if (!m.run(error)) return false;
  DamageContext ctx{db, version, m.fileRecords(), m.folderRecords(), m.stackFirsts(), m.annoRecords(),
                    [&](const char* table, fbl::REC_ID id, const std::string& field, const DamageValue& dv) {
                      Value v;
                      v.number = dv.number;
                      v.text = dv.text;
                      v.blob = dv.blob;
                      return w.set(table, id, {{field, v}});
                    }};
  for (const std::string& d : damage)
    if (!ApplyEngineDamage(ctx, d, error)) return false;
  manifest["tables"] = w.tablesJson();
  db.Close();
  for (const std::string& d : damage)
    if (!ApplyFileDamage(library, version, d, error)) return false;
  return true;
}

}  // namespace

const std::vector<std::string>& DamageOptions() { return AllDamageOptions(); }

namespace {
// The old computer's startup volume, and where its folder ids begin (past
// the root's 2 and the few ids the old system keeps for itself).
constexpr std::int16_t kOldStartupVolume = -100;
constexpr std::int32_t kOldFirstFolderID = 16;
// Folder ids spread over the old computer's range, one for each of ours.
constexpr std::uint32_t kOldFolderIDSpan = 0x3FFFFFF0u;
constexpr std::uint32_t kSpreading = 2654435761u;
}  // namespace

std::int16_t ForeignVolume(std::int16_t here) {
  return static_cast<std::int16_t>(here == kOldStartupVolume ? kOldStartupVolume - 1 : kOldStartupVolume);
}

std::int32_t ForeignFolder(std::int32_t here) {
  if (here == 0) return 0;
  return kOldFirstFolderID + static_cast<std::int32_t>((static_cast<std::uint32_t>(here) * kSpreading) % kOldFolderIDSpan);
}

bool MakeLibrary(const Request& request, std::string& manifestJson, std::string& error) {
  QJsonParseError parse{};
  QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(request.descriptionJson), &parse);
  if (doc.isNull() || !doc.isObject()) {
    error = "the description is not a JSON object: " + parse.errorString().toStdString();
    return false;
  }
  QJsonObject desc = doc.object();
  int version = desc["version"].toInt(8);
  if (version != 7 && version != 8) {
    error = "version must be 7 or 8";
    return false;
  }
  std::vector<std::string> damage = request.damage;
  for (const QJsonValue& d : desc["damage"].toArray()) damage.push_back(d.toString().toStdString());
  for (const std::string& d : damage)
    if (!IsDamageOption(d)) {
      error = "unknown damage option " + d;
      return false;
    }
  std::string library = request.library.empty() ? defaultLibrary(version) : request.library;
  library = suite::files::normalizePath(library);
  if (suite::files::exists(library)) {
    error = library + " exists already: the tool never writes over a library";
    return false;
  }
  if (suite::files::makeFolders(suite::files::parentPath(library), 0755) != noErr) {
    error = "cannot make the folder of " + library;
    return false;
  }
  std::string root = desc["root"].toString("OldLibrary").toStdString();
  if (root.empty() || root[0] != '/') root = suite::files::homeFolder() + "/" + root;
  root = suite::files::normalizePath(root);

  // Pictures are written by the imaging library.
  std::string temp = suite::files::makeTemporaryFolder(suite::files::temporaryFolder(), "oldlibrary");
  FSSpec tempSpec{};
  FSPathMakeSpec(temp.c_str(), &tempSpec);
  bool zel = qxZelInit(&tempSpec) == 0;

  QJsonObject manifest{{"version", version}, {"library", QString::fromStdString(library)},
                       {"root", QString::fromStdString(root)}};
  QJsonArray damageList;
  for (const std::string& d : damage) damageList.append(QString::fromStdString(d));
  manifest["damage"] = damageList;
  const bool foreign = request.foreignIds || desc["foreignIds"].toBool();
  manifest["foreignIds"] = foreign;
  bool ok = version == 8 ? makeWith<importer::DsDatabase>(8, desc, library, root, damage, foreign, manifest, error)
                         : makeWith<importer::Ds7Database>(7, desc, library, root, damage, foreign, manifest, error);
  if (zel) qxZelTerm();
  suite::files::removeAll(temp);
  if (!ok) return false;
  manifestJson = QJsonDocument(manifest).toJson(QJsonDocument::Indented).toStdString();
  if (!request.manifestPath.empty() && suite::files::writeFileAtomically(request.manifestPath, manifestJson) != noErr) {
    error = "cannot write " + request.manifestPath;
    return false;
  }
  return true;
}

std::string SchemaText(int version) {
  std::unique_ptr<fbl::I_Database> db;
  if (version == 7)
    db = std::make_unique<importer::Ds7Database>();
  else
    db = std::make_unique<importer::DsDatabase>();
  std::ostringstream out;
  for (const fbl::I_Table* t : db->tables())
    for (const fbl::I_Field* f : t->fields())
      out << t->get_Name() << "|" << f->get_Position() << "|" << f->get_Name() << "|"
          << fbl::FieldTypeName(f->get_Type()) << "|" << f->get_MaxLength() << "\n";
  return out.str();
}

}  // namespace oldlibrary
