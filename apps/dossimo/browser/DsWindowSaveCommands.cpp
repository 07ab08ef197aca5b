// The window's Save to PDF, merge and split commands: the save panel asks
// for the destination, write permission and room are tested, and the file
// utilities or the document converter do the work.
#include "apps/dossimo/browser/DsWindowController.h"

#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsDocumentConverter.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/files/Trash.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/Panels.h"

#include <algorithm>
#include <array>

namespace files = suite::files;
namespace ui = suite::ui;

namespace {

constexpr std::array<OSType, 17> kPDFKinds{
    DsTypeCode("JPEG"), DsTypeCode("TIFF"), DsTypeCode("PICT"), DsTypeCode("BMP "), DsTypeCode("GIFf"),
    DsTypeCode("PNG "), DsTypeCode("TGA "), DsTypeCode("SGI "), DsTypeCode("PSD "), DsTypeCode("EXR "),
    DsTypeCode("JP2 "), DsTypeCode("TEXT"), DsTypeCode("RTFD"), DsTypeCode("RTF "), DsTypeCode("HTML"),
    DsTypeCode("XML "), DsTypeCode("W8BN")};

void alert(std::string_view message) { ui::runAlertPanel(" ", message, "OK_BUTTON"); }

std::string stemOf(const std::string& path) { return files::splitExtension(files::fileName(path)).first; }

// The path without its extension.
std::string withoutExtension(const std::string& path) {
  return files::joinPath(files::parentPath(path), stemOf(path));
}

// The chosen path from a save panel that proposes name in the file's folder; nothing on Cancel.
std::optional<std::string> askSavePath(const std::string& near, const std::string& name) {
  ui::PanelRequest request;
  request.kind = ui::PanelRequest::Kind::save;
  request.directory = files::parentPath(near);
  request.fileName = name;
  const ui::PanelResult result = ui::runPanel(request);
  if (!result.ok || result.paths.empty() || result.paths.front().empty()) return std::nullopt;
  return result.paths.front();
}

int pdfOption(std::string_view key) {
  suite::plist::Value root;
  if (suite::plist::readFile(DsEnvironment::defaultDsEnvironment().dsPreferenceSettingFile(), root) !=
      suite::plist::Status::ok)
    return 0;
  const auto* prefs = root.get<suite::plist::Dict>();
  const auto* option = prefs ? prefs->find("PDFOption") : nullptr;
  const auto* dict = option ? option->get<suite::plist::Dict>() : nullptr;
  return dict ? static_cast<int>(dict->integer(key, 0)) : 0;
}

// The merge alert: the localised text with every "%s" replaced by the
// extensions; a text without one (no translation) names them after it.
void reportUnmergeable(std::string_view key, const std::string& extensions) {
  std::string text = ui::localizedString(key);
  if (text.find("%s") == std::string::npos) text += ": %s";
  for (std::size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + extensions.size()))
    text.replace(at, 2, extensions);
  ui::runAlertPanel(" ", text, "OK_BUTTON");
}

}  // namespace

bool DsWindowController::canWriteInto(const std::string& folder, const std::vector<std::string>& sources) const {
  const DsUtility util;
  if (!util.folderIsWritable(folder)) {
    alert("NoWritePermissionMsg");
    return false;
  }
  if (!util.compareSpaceSize(sources, folder)) {
    alert("DiskFreeSpace.NotEnough");
    return false;
  }
  return true;
}

// ---- Save to PDF ----

void DsWindowController::doSaveToPDF() {
  if (!tabViewController_) return;
  const std::vector<std::string> paths = tabViewController_->genarateSelectedItemsPath();
  if (paths.empty()) return;
  const DsUtility util;
  std::vector<std::string> taken;
  std::copy_if(paths.begin(), paths.end(), std::back_inserter(taken), [&](const std::string& p) {
    const OSType type = util.getFileTypeByExtension(p);
    return std::find(kPDFKinds.begin(), kPDFKinds.end(), type) != kPDFKinds.end();
  });
  if (taken.empty()) return;
  if (taken.size() != paths.size() &&
      ui::runAlertPanel(" ", "SupportFileAlertMessage", "ContinueButton", "CancelButton") != ui::NSAlertDefaultReturn)
    return;
  saveAllSelectFilesToPDF(taken);
}

void DsWindowController::saveAllSelectFilesToPDF(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  if (const auto chosen = askSavePath(paths.front(), stemOf(paths.front()) + ".pdf"))
    saveAllFileToPDFDidEnd(*chosen, paths);
}

void DsWindowController::saveAllFileToPDFDidEnd(const std::string& chosen, const std::vector<std::string>& paths) {
  const std::string dest = withoutExtension(chosen) + ".pdf";
  const DsUtility util;
  if (!util.folderIsWritable(files::parentPath(dest))) {
    alert("NoWritePermissionMsg");
    return;
  }
  if (pdfOption("OCRMatrix") != 0) {
    // The helper writes the new file later, or never: the old one waits in
    // the Trash instead of being removed before anything replaces it.
    if (files::exists(dest) && files::moveToTrash(dest) != noErr) {
      alert("NoWritePermissionMsg");
      return;
    }
    util.sendToOCRForSaveAsPDF(paths, dest, false);
    return;
  }
  // Written beside and renamed over the destination: a failed conversion keeps the old file.
  if (!util.convertFilesToPDF(paths, dest, pdfOption("PDFSizeMatrix"), pdfOption("Multi_PDFMatrix")))
    suite::events::logLine("Dossimo: not every file was saved to PDF at " + dest);
  refresh();
}

// ---- Split ----

void DsWindowController::splitePDF() { spliteSelectedFile(false); }

void DsWindowController::doSplitMultiTiffToTiff() { spliteSelectedFile(true); }

void DsWindowController::spliteSelectedFile(bool toTIFF) {
  if (!tabViewController_) return;
  const std::vector<std::string> selected = tabViewController_->genarateSelectedItemsPath();
  if (selected.size() != 1) return;
  const std::string& source = selected.front();
  const auto chosen = askSavePath(source, stemOf(source));
  if (!chosen) return;
  const std::string folder = files::parentPath(*chosen);
  if (!canWriteInto(folder, {source})) return;
  // Any folder takes the pages, on whatever volume it lies.
  const std::string ext = toTIFF ? ".tiff" : ".pdf";
  std::string name = files::fileName(*chosen);
  if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
    name.resize(name.size() - ext.size());
  const std::string dest = files::joinPath(folder, name + ext);
  std::vector<std::string> written;
  if (toTIFF) {
    DsDocumentConverter converter;
    written = converter.spliteSelectedFileToTIFF(source, dest).value_or(std::vector<std::string>{});
  } else {
    written = DsUtility().spliteSelectedFileToPDF(source, dest);
  }
  if (written.empty()) return;
  if (folder == tabViewController_->folderPath())
    tabViewController_->addStackItemToItemListWithFiles(written);
  else
    DsDBManager::defaultDBManager().addStackItemInDBWithFiles(written);
}

// ---- Merge ----

void DsWindowController::mergePDF() {
  if (!tabViewController_) return;
  const std::vector<std::string> selected = tabViewController_->genarateSelectedItemsPath();
  if (selected.size() < 2) return;
  DsDocumentConverter converter;
  converter.determineFilesForMergeToPDF(selected);
  if (!converter.notCanMergeToPDFFileList().empty())
    reportUnmergeable("Ds.Alert.PDFMerger", converter.extensionsString(converter.notCanMergeToPDFFileList()));
  const std::vector<std::string> mergeable = converter.canMergeToPDFFileList();
  if (const auto chosen = askSavePath(selected.front(), stemOf(selected.front()) + ".pdf"))
    mergePDFPanelDidEnd(*chosen, mergeable);
}

void DsWindowController::mergePDFPanelDidEnd(const std::string& chosen, const std::vector<std::string>& paths) {
  if (!canWriteInto(files::parentPath(chosen), paths)) return;
  // With recognition on, the request goes to the helper and the handler
  // records this destination with the merge's own folder.
  if (DsUtility().mergeSelectedFilesToPDF(chosen, paths)) refresh();
}

void DsWindowController::doMergeToMultiTiff() {
  if (!tabViewController_) return;
  const std::vector<std::string> selected = tabViewController_->genarateSelectedItemsPath();
  if (selected.size() < 2) return;
  DsDocumentConverter converter;
  if (!converter.canMergeToMultiTIFF(selected)) return;
  converter.determineFilesForMergeToTiff(selected);
  if (!converter.notCanMergeToTiffFileList().empty())
    reportUnmergeable("Ds.Alert.MultiTIFFMerger", converter.extensionsString(converter.notCanMergeToTiffFileList()));
  const std::vector<std::string> mergeable = converter.canMergeToTiffFileList();
  if (const auto chosen = askSavePath(selected.front(), stemOf(selected.front()) + ".tiff"))
    mergeToMultiTiffPanelDidEnd(*chosen, mergeable);
}

void DsWindowController::mergeToMultiTiffPanelDidEnd(const std::string& chosen,
                                                      const std::vector<std::string>& paths) {
  const std::string dest = withoutExtension(chosen) + ".tiff";
  if (!canWriteInto(files::parentPath(dest), paths)) return;
  if (DsDocumentConverter().mergeToMutiTiffImage(paths, dest) == 1) refresh();
}
