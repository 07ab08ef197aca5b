// The version 7 conversion: every version 7 record whose file exists and
// that carries something of the user's is copied into the converted
// database with its annotations, their stamps and its sound memo.
#include "apps/importer/core/DsDBManager.h"

#include "apps/importer/core/ImportReport.h"
#include "apps/importer/core/ImporterUtil.h"
#include "libs/zelcore/QxFile.h"
#include "platform/files/Files.h"

namespace importer {

namespace files = suite::files;

namespace {

constexpr std::int16_t kColAuthor = 20, kColKeywords = 21, kColMemo = 22, kColZoomSize = 25, kColHasAnno = 26;

bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

bool DsDBManager::ImportUBDatabaseRecord() {
  applyToAll_ = 0;
  if (!UsesDs7() || !IsOpen()) return false;
  Ds7ObjectTable& old = ds7_->objectTable;
  auto selection = old.SelectAllRecords();
  if (!selection || selection->get_IsEmpty()) return false;
  StampMap map;
  ImportReport& report = CurrentImportReport();
  for (fbl::REC_ID id : selection->ids()) {
    if (!old.GoToRecord(id)) {
      report.leftOut(NameThroughHolders(id), "The record cannot be read.");
      continue;
    }
    if (old.fileType.get_Value()->get_Long() == kFileTypeFolder) continue;
    Str255 author{}, keywords{}, memo{}, audio{};
    StringToStr255(old.author.get_Value()->get_String(-1), author);
    StringToStr255(old.keywords.get_Value()->get_String(-1), keywords);
    StringToStr255(old.memo.get_Value()->get_String(-1), memo);
    StringToStr255(old.audioName.get_Value()->get_String(-1), audio);
    const bool hasAnno = old.hasAnno.get_Value()->get_Boolean();
    const std::int32_t zoom = old.zoomSize.get_Value()->get_Long();
    if (zoom <= 1 && !hasAnno && author[0] == 0 && keywords[0] == 0 && memo[0] == 0 && audio[0] == 0) continue;
    // What the user kept with a file that is no longer there is named.
    FSSpec file{};
    if (!GetFileSpecByOldID(id, file) || !files::isRegularFile(file.path)) {
      report.leftOut(NameThroughHolders(id), "The file is not where the old library says.");
      continue;
    }

    FSSpec folder{};
    if (FSPathMakeSpec(files::parentPath(file.path).c_str(), &folder) != noErr) continue;
    fbl::REC_ID record = SearchRecordInObject(file);
    if (record == 0) {
      record = BuildOneFileRecord(file, folder);
    } else {
      bool replace = applyToAll_ != 0;
      if (!replace) {
        replace = AdjustReplaceDialog();
        // "Skip" with the box on stops the conversion; with it off only this
        // file is skipped, and its record stays whole.
        if (!replace && applyToAll_ != 0) return false;
        if (!replace) continue;
      }
      DeleteDBInfoByDBId(record);
    }
    if (record == 0) continue;

    SetLongFieldInfoInObject(record, kColZoomSize, zoom);
    SetBooleanFieldInfoInObject(record, kColHasAnno, hasAnno ? 1 : 0);
    SetStringFieldInfoInObject(record, kColMemo, memo);
    SetStringFieldInfoInObject(record, kColKeywords, keywords);
    SetStringFieldInfoInObject(record, kColAuthor, author);

    const std::string soundName = Str255Text(audio);
    FSSpec sounds{};
    const FSSpec destination = GetDs8SoundTempFolder();
    if (plainName(soundName) && GetDs7UBSoundTempFolder(sounds) == noErr && !IsEmptySpec(destination)) {
      const std::string source = files::joinPath(sounds.path, soundName);
      std::string copied;
      if (files::isRegularFile(source) && CopyFileAs(source, destination.path, soundName, kCopyRename, &copied) == noErr) {
        Str255 name{};
        SetStr255(name, files::fileName(copied));
        SetStringFieldInfoInObject(record, kColAudioName, name);
      } else {
        report.leftOut("The sound memo \"" + soundName + "\" of " + NameThroughHolders(id),
                       "The sound file is not in the old library's sound folder.");
      }
    }

    std::uint16_t pages = 1;
    if (GetFileType(file) == Code("TIFF")) qxGetFilePageNum(&file, &pages);
    const bool written = ImportAnnotationRec(static_cast<std::int32_t>(id), static_cast<std::int32_t>(record), &map,
                                             pages > 1 ? 1 : 0);
    // "HasAnno" says annotations are there when some were written; a file
    // without any keeps the version 7 value.
    const bool some = written && GetFileAnnotationsInDB(static_cast<std::int32_t>(record)) != nullptr;
    SetBooleanFieldInfoInObject(record, kColHasAnno, some ? 1 : (written && hasAnno ? 1 : 0));
  }
  return true;
}

}  // namespace importer
