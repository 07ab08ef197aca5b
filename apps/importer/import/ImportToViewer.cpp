// The second half of a version 8 import: the viewer's stamp resources put
// in place, then each annotated file's annotations into the viewer database.
#include "apps/importer/core/DsDBManager.h"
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
constexpr std::int32_t kColHasAnno = 26;
constexpr std::uint16_t kTIFFFormat = 5;
}  // namespace

int DsDBManager::ImportUBAnnoDatabaseToVt(std::vector<AnnotatedFile>& list) {
  if (!IsOpen()) return 0;
  auto selection = database_.objectTable.SelectAllRecords();
  if (!selection || selection->get_IsEmpty()) return 0;
  for (fbl::REC_ID id : selection->ids()) {
    // Folders carry no annotations; their own type says so at once.
    std::int32_t type = 0;
    if (GetLongFieldInfoInObject(id, kColFileType, type) != 0 || type == kFileTypeFolder) continue;
    std::uint8_t hasAnno = 0;
    if (GetBooleanFieldInfoInObject(id, kColHasAnno, hasAnno) != 0 || !hasAnno) continue;
    // The record owns its annotations; the file is where the old library's
    // own records put it.
    FSSpec spec{};
    if (!GetFileSpecByOldID(id, spec)) continue;
    if (files::isRegularFile(spec.path)) list.push_back({id, spec});
  }
  return 1;
}

void CAppearanceApp::importUB8DBToVt(const FSSpec& /*file*/) {
  if (!g_DBManager) return;
  const std::string settings = ViewerSettingsFolder();
  if (files::makeFolders(settings, 0755) != noErr) return;
  // The viewer's defaults, never over what is there.
  files::copyNoReplace(suite::bundle::resourcePath("Vistrel", "VtStamps"), files::joinPath(settings, "VtStamps"));
  files::copyNoReplace(suite::bundle::resourcePath("Vistrel", "preDef/StampList.plist"),
                       files::joinPath(settings, VtDBManager::kStampListFileName));
  std::vector<DsDBManager::AnnotatedFile> list;
  g_DBManager->ImportUBAnnoDatabaseToVt(list);
  for (const DsDBManager::AnnotatedFile& item : list) {
    FSSpec file = item.file;
    QX_IMAGE_INFO_TAG info{};
    if (qxGetFileInfo(&file, &info) != 0) continue;
    std::uint16_t pages = 0;
    if (info.format == kTIFFFormat) qxGetFilePageNum(&file, &pages);
    OSType type = GetFileType(file);
    if (pages > 1) type = kMultiPageTIFF;
    DoUB8SaveImageAs(file, type, item.record);
  }
}

std::int16_t CAppearanceApp::DoUB8SaveImageAs(const FSSpec& file, OSType type, fbl::REC_ID record) {
  if (type == kMultiPageTIFF)
    SaveImageToMuti_TIFF(file, record);
  else
    SaveImageNotMuti_TIFF(file, type, record);
  return 0;
}

void CAppearanceApp::SaveImageToMuti_TIFF(const FSSpec& file, fbl::REC_ID record) {
  if (!g_DBManager) return;
  auto list = g_DBManager->GetFileAnnotationsInDB(static_cast<std::int32_t>(record));
  sentAnnoInfoOfMultiFileToVt(list.get(), file);
}

void CAppearanceApp::SaveImageNotMuti_TIFF(const FSSpec& file, OSType type, fbl::REC_ID record) {
  if (type == Code("TEXT") || !g_DBManager) return;
  auto list = g_DBManager->GetFileAnnotationsInDB(static_cast<std::int32_t>(record));
  sentAnnoInfoOfFileToVt(list.get(), file);
}

}  // namespace importer
