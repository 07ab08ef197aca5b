// The window's Save to PDF, merge and split commands: the save panel asks
// for the destination, write permission and room are tested, and the file
// utilities or the document converter do the work.
#include "apps/dossimo/browser/DsWindowController.h"

#include "apps/dossimo/browser/DsProgressSheet.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsDocumentConverter.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsImageSourceItem.h"
#include "apps/dossimo/core/DsOCRRequest.h"
#include "apps/dossimo/core/DsPDFSourceItem.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/files/Trash.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Alert.h"
#include "platform/ui/FailureAlert.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/Panels.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace files = suite::files;
namespace ui = suite::ui;

namespace {

constexpr std::string_view kSaveAsPDFAction = "save %@ as PDF";
constexpr std::string_view kSaveAsAction = "save %@";

constexpr std::array<OSType, 17> kPDFKinds{
    DsTypeCode("JPEG"), DsTypeCode("TIFF"), DsTypeCode("PICT"), DsTypeCode("BMP "), DsTypeCode("GIFf"),
    DsTypeCode("PNG "), DsTypeCode("TGA "), DsTypeCode("SGI "), DsTypeCode("PSD "), DsTypeCode("EXR "),
    DsTypeCode("JP2 "), DsTypeCode("TEXT"), DsTypeCode("RTFD"), DsTypeCode("RTF "), DsTypeCode("HTML"),
    DsTypeCode("XML "), DsTypeCode("W8BN")};

void alert(std::string_view message) { ui::runAlertPanel(" ", message, "OK_BUTTON"); }

// Format titles compare without regard to case.
std::string upperTitle(std::string title) {
  std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return std::toupper(c); });
  return title;
}

// The formats whose quality the slider sets: "JPEG" and "JPEG-2000", in any case.
bool takesQuality(const std::string& title) {
  const std::string upper = upperTitle(title);
  return upper == "JPEG" || upper == "JPEG-2000";
}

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

void DsWindowController::runConversion(const char* titleKey, std::function<void(const DsUtility::StepProgress&)> work,
                                       std::function<void(bool cancelled)> done) {
  // The shown folder may take the new files: its refreshes wait for the end.
  if (tabViewController_) tabViewController_->pauseWatching();
  DsProgressSheet::runOrDoNow(
      progressSheet(), ui::localizedString(titleKey),
      [work = std::move(work)](const DsProgressSheet::Report& report) {
        work([&report](std::size_t done, std::size_t total) { return report({done, total, 0, 0}); });
      },
      [this, done = std::move(done)](bool cancelled) {
        if (tabViewController_) tabViewController_->resumeWatching();
        done(cancelled);
      });
}

void DsWindowController::mergeThenRefresh(std::function<bool(const DsUtility::StepProgress&)> merge) {
  auto written = std::make_shared<bool>(false);
  runConversion(
      "Progress.MergingDocuments",
      [merge = std::move(merge), written](const DsUtility::StepProgress& progress) { *written = merge(progress); },
      [this, written](bool) {
        if (*written) refresh();
      });
}

// ---- Save As ----

std::optional<DsConversionRequest> DsWindowController::saveAsRequestForSelection() const {
  if (!tabViewController_) return std::nullopt;
  const auto items = tabViewController_->genarateSelectedItems();
  if (items.empty() || !items.front()) return std::nullopt;
  const DsSourceItemPtr& item = items.front();
  DsConversionRequest request;
  request.path = item->path();
  if (const auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(item)) {
    const DsSourceItemPtr member = stack->currentItem();
    if (!member) return std::nullopt;
    request.path = member->path();
  } else if (const auto pdf = std::dynamic_pointer_cast<DsPDFSourceItem>(item)) {
    request.pageIndex = pdf->currentPageIndex();
  } else if (const auto tiff = std::dynamic_pointer_cast<DsTIFFSourceItem>(item)) {
    request.pageIndex = tiff->currentPageIndex();
  }
  return request;
}

void DsWindowController::doSaveAs() {
  const auto request = saveAsRequestForSelection();
  if (!request) return;
  const auto converter = DsDocumentConverter::initWithPath(request->path);
  if (!converter) return;
  saveAsToOtherFormat(request->path, converter->supportedFormats(), request->pageIndex, converter->fileCategory());
}

int DsWindowController::saveAsToOtherFormat(const std::string& path, const std::vector<std::string>& formats, int index,
                                            int category) {
  DsConversionRequest request{path, index, category, 0.8f};
  if (formats.empty()) return 0;
  const auto converter = DsDocumentConverter::initWithPath(path);
  if (!converter) return 0;
  // The file's own format is offered first when it is among them.
  std::string title = formats.front();
  if (const auto own = converter->transferExtToMenuTitle(files::splitExtension(files::fileName(path)).second);
      own && std::find(formats.begin(), formats.end(), *own) != formats.end())
    title = *own;
  ui::PanelRequest panel;
  panel.kind = ui::PanelRequest::Kind::save;
  panel.directory = files::parentPath(path);
  panel.fileName = stemOf(path) + converter->transferFileTypeFromMenu(title).value_or("");
  // The format pop-up: the converter's titles, the file's own chosen; the
  // quality slider (0.8) shows for the JPEG kinds.
  ui::PanelFormatPopUp popUp;
  popUp.quality = request.quality;
  for (const std::string& f : formats) {
    const std::string ext = converter->transferFileTypeFromMenu(f).value_or("");
    const std::string bare = ext.size() > 1 ? ext.substr(1) : std::string();
    if (!bare.empty() && std::find(panel.extensions.begin(), panel.extensions.end(), bare) == panel.extensions.end())
      panel.extensions.push_back(bare);
    if (f == title) popUp.selected = popUp.titles.size();
    popUp.titles.push_back(f);
    popUp.extensions.push_back(bare);
    popUp.takesQuality.push_back(takesQuality(f));
  }
  // The panel also lists files under the other spelling of an extension
  // (.tif beside .tiff, .jpg beside .jpeg): they are of the same formats.
  for (const auto& [one, other] : {std::pair{"tiff", "tif"}, {"tif", "tiff"}, {"jpeg", "jpg"}, {"jpg", "jpeg"}})
    if (std::find(panel.extensions.begin(), panel.extensions.end(), one) != panel.extensions.end() &&
        std::find(panel.extensions.begin(), panel.extensions.end(), other) == panel.extensions.end())
      panel.extensions.push_back(other);
  // The PDF properties button opens the PDF options as Save As has them.
  popUp.buttonTitle = ui::localizedString("PDFProperties");
  popUp.showsButton = pdfPropertiesShown(formats);
  popUp.buttonPressed = [this] { showPDFSettingDialog(); };
  popUp.chosen = [this, formats](std::size_t i) {
    if (i < formats.size()) actionToFormatMenu(formats[i]);
  };
  panel.formatPopUp = popUp;
  const std::string proposedType = files::splitExtension(panel.fileName).second;
  const ui::PanelResult result = ui::runPanel(panel);
  if (!result.ok || result.paths.empty() || result.paths.front().empty()) return 0;
  std::string chosen = result.paths.front();
  if (result.formatSelected && *result.formatSelected < formats.size() && formats[*result.formatSelected] != title) {
    title = formats[*result.formatSelected];
    // A format picked in the pop-up while the name kept the type first
    // proposed is the user's choice: the name takes the picked format's type
    // (a type the user typed in the name still decides).
    if (!proposedType.empty() && files::splitExtension(files::fileName(chosen)).second == proposedType)
      chosen = withoutExtension(chosen) + converter->transferFileTypeFromMenu(title).value_or("");
  }
  if (result.quality) request.quality = static_cast<float>(std::clamp(*result.quality, 0.0, 1.0));
  saveAsToOtherTypePanelDidEnd(chosen, request, title);
  return 0;
}

void DsWindowController::actionToFormatMenu(const std::string& title) {
  if (upperTitle(title) != "MULTI-TIFF") return;
  // Only the thumbnail view's selection counts; any other view offers none.
  std::vector<std::string> paths;
  if (tabViewController_ && tabViewController_->viewIndex() == 1)
    paths = tabViewController_->genarateSelectedItemsPath();
  if (!DsUtility().canSaveToMultiTIFF(paths)) alert("SaveAlertMessage");
}

void DsWindowController::saveAsToOtherTypePanelDidEnd(const std::string& chosen, DsConversionRequest request,
                                                      const std::string& title) {
  const auto converter = DsDocumentConverter::initWithPath(request.path);
  if (!converter) return;
  // The chosen name's type picks the format; a name without a known one keeps the pop-up's.
  std::string format = title;
  if (const auto typed = converter->transferExtToMenuTitle(files::splitExtension(files::fileName(chosen)).second);
      typed && std::find(converter->supportedFormats().begin(), converter->supportedFormats().end(), *typed) !=
                   converter->supportedFormats().end())
    format = *typed;
  const std::string folder = files::parentPath(chosen);
  const DsUtility util;
  if (!util.folderIsWritable(folder)) {
    alert("NoWritePermissionMsg");
    return;
  }
  const std::string dest = withoutExtension(chosen) + converter->transferFileTypeFromMenu(format).value_or("");
  if (!util.compareSpaceSize({request.path}, folder)) {
    alert("DiskFreeSpace.NotEnough");
    return;
  }
  // The user asked for the file: a conversion that failed is told, naming it.
  if (converter->convertFileToSave(request, dest, format, util.fileResolution(request.path)) != 1)
    suite::ui::alertFailureMessage(kSaveAsAction, dest, {});
  refresh();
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
  // Written beside and renamed over the destination: a failed or cancelled
  // conversion keeps the old file.
  struct Outcome {
    bool ok = false;
    std::string why;
  };
  auto outcome = std::make_shared<Outcome>();
  runConversion(
      "Progress.SavingPDF",
      [paths, dest, outcome, size = pdfOption("PDFSizeMatrix"), multi = pdfOption("Multi_PDFMatrix")](
          const DsUtility::StepProgress& progress) {
        outcome->ok = DsUtility().convertFilesToPDF(paths, dest, size, multi, progress, &outcome->why);
      },
      [this, outcome, dest](bool cancelled) {
        // The user asked for the file: a save that failed is told, with the writer's reason.
        if (!outcome->ok && !cancelled) suite::ui::alertFailureMessage(kSaveAsPDFAction, dest, outcome->why);
        refresh();
      });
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
  auto written = std::make_shared<std::vector<std::string>>();
  runConversion(
      "Progress.SplittingDocument",
      [toTIFF, source, dest, written](const DsUtility::StepProgress& progress) {
        if (toTIFF)
          *written = DsDocumentConverter().spliteSelectedFileToTIFF(source, dest, progress).value_or(std::vector<std::string>{});
        else
          *written = DsUtility().spliteSelectedFileToPDF(source, dest, progress);
      },
      [this, folder, written](bool) {
        if (written->empty() || !tabViewController_) return;
        if (folder == tabViewController_->folderPath())
          tabViewController_->addStackItemToItemListWithFiles(*written);
        else
          DsDBManager::defaultDBManager().addStackItemInDBWithFiles(*written);
      });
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
  if (DsOCRRequest::currentOptions().ocrMode != 0) {
    DsUtility().mergeSelectedFilesToPDF(chosen, paths);
    return;
  }
  mergeThenRefresh([chosen, paths](const DsUtility::StepProgress& progress) {
    return DsUtility().mergeSelectedFilesToPDF(chosen, paths, progress).has_value();
  });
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
  mergeThenRefresh([paths, dest](const DsUtility::StepProgress& progress) {
    return DsDocumentConverter().mergeToMutiTiffImage(paths, dest, progress) == 1;
  });
}
