// The second half of a version 8 import: the viewer's stamp resources put
// in place, then each annotated file's annotations into the viewer database.
#include "apps/importer/core/DsDBManager.h"
#include "apps/importer/core/ImportReport.h"
#include "apps/importer/core/ImporterUtil.h"
#include "apps/importer/import/CAppearanceApp.h"
#include "apps/importer/import/ExportToLibrary.h"
#include "apps/importer/import/VtExport.h"
#include "libs/zelcore/QxFile.h"
#include "platform/bundle/Bundle.h"
#include "platform/files/Files.h"

namespace importer {

namespace files = suite::files;

namespace {
// The same number is written by the dump import as kDumpColHasAnno, so the two constants have to
// stay equal.
constexpr std::int32_t kColHasAnno = 26;
constexpr std::uint16_t kTIFFFormat = 5;

std::string annotationsOf(std::size_t n, const std::string& file) {
  return (n == 1 ? std::string("1 annotation of ") : std::to_string(n) + " annotations of ") + file;
}
}  // namespace

// Found files are appended to the list without clearing it. The result is 0 when the database is
// closed or holds no records, and 1 otherwise, even if nothing was added.
int DsDBManager::ImportUBAnnoDatabaseToVt(std::vector<AnnotatedFile>& list) {
  if (!IsOpen()) return 0;
  auto selection = database_.objectTable.SelectAllRecords();
  if (!selection || selection->get_IsEmpty()) return 0;
  for (fbl::REC_ID id : selection->ids()) {
    // Folders carry no annotations; their own type says so at once.
    std::int32_t type = 0;
    // A nonzero answer from a getter means the field could not be read, and the record is then
    // passed over like a folder.
    if (GetLongFieldInfoInObject(id, kColFileType, type) != 0 || type == kFileTypeFolder) continue;
    std::uint8_t hasAnno = 0;
    if (GetBooleanFieldInfoInObject(id, kColHasAnno, hasAnno) != 0 || !hasAnno) continue;
    auto owned = GetFileAnnotationsInDB(static_cast<std::int32_t>(id));
    const std::size_t count = owned ? owned->size() : 0;
    // Counted before the file is looked for, so annotations whose file is gone still appear as
    // read in the report.
    CurrentImportReport().read(ImportThing::annotation, count);
    // The record owns its annotations; the file is where the old library's
    // own records put it.
    FSSpec spec{};
    if (GetFileSpecByOldID(id, spec) && files::isRegularFile(spec.path))
      list.push_back({id, spec});
    else if (count > 0)
      CurrentImportReport().leftOut(annotationsOf(count, NameThroughHolders(id)), "The file is not where the old library says.");
  }
  return 1;
}

// The work starts from the open g_DBManager, not from the argument. Stamp resources go in first,
// then each listed file is sent on its own.
void CAppearanceApp::importUB8DBToVt(const FSSpec& /*file*/) {
  if (!g_DBManager) return;
  const std::string settings = ViewerSettingsFolder();
  // Without the settings folder nothing further is done, and no annotation is even counted as
  // read.
  if (files::makeFolders(settings, 0755) != noErr) return;
  // The viewer's defaults, never over what is there.
  files::copyNoReplace(suite::bundle::resourcePath("Vistrel", "VtStamps"), files::joinPath(settings, "VtStamps"));
  files::copyNoReplace(suite::bundle::resourcePath("Vistrel", "preDef/StampList.plist"),
                       files::joinPath(settings, VtDBManager::kStampListFileName));
  std::vector<DsDBManager::AnnotatedFile> list;
  g_DBManager->ImportUBAnnoDatabaseToVt(list);
  ImportReport& report = CurrentImportReport();
  for (const DsDBManager::AnnotatedFile& item : list) {
    FSSpec file = item.file;
    // The list carries just the record id and the file, so the annotations are loaded again to
    // know how many are owed. A record flagged as annotated but holding none ends here.
    auto owned = g_DBManager->GetFileAnnotationsInDB(static_cast<std::int32_t>(item.record));
    const std::size_t count = owned ? owned->size() : 0;
    if (count == 0) continue;
    QX_IMAGE_INFO_TAG info{};
    std::size_t sent = 0;
    const bool picture = qxGetFileInfo(&file, &info) == 0;
    if (picture) {
      std::uint16_t pages = 0;
      if (info.format == kTIFFFormat) qxGetFilePageNum(&file, &pages);
      OSType type = GetFileType(file);
      // A TIFF of 3 pages takes the multi-page path; with 1 page, or when the count stays 0, the
      // file's own type decides.
      if (pages > 1) type = kMultiPageTIFF;
      sent = DoUB8SaveImageAs(file, type, item.record);
    }
    report.carried(ImportThing::annotation, sent);
    // With 5 annotations owned and 3 sent, 3 are reported as carried and 2 as left out.
    if (sent < count)
      report.leftOut(annotationsOf(count - sent, GetFullPathString(file)),
                     picture ? "They lie on pages the file does not have." : "The file cannot be read as a picture.");
  }
}

std::size_t CAppearanceApp::DoUB8SaveImageAs(const FSSpec& file, OSType type, fbl::REC_ID record) {
  if (type == kMultiPageTIFF) return SaveImageToMuti_TIFF(file, record);
  return SaveImageNotMuti_TIFF(file, type, record);
}

std::size_t CAppearanceApp::SaveImageToMuti_TIFF(const FSSpec& file, fbl::REC_ID record) {
  if (!g_DBManager) return 0;
  auto list = g_DBManager->GetFileAnnotationsInDB(static_cast<std::int32_t>(record));
  // The call borrows the list, which this function owns until it returns.
  return sentAnnoInfoOfMultiFileToVt(list.get(), file);
}

std::size_t CAppearanceApp::SaveImageNotMuti_TIFF(const FSSpec& file, OSType type, fbl::REC_ID record) {
  // Text files send nothing, whatever annotations their record owns.
  if (type == Code("TEXT") || !g_DBManager) return 0;
  auto list = g_DBManager->GetFileAnnotationsInDB(static_cast<std::int32_t>(record));
  return sentAnnoInfoOfFileToVt(list.get(), file);
}

}  // namespace importer
