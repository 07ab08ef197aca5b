// The window's files written: the current file saved in place, saved under
// another name and format, a PDF page converted to a picture, its text or a
// PDF of its own, an image or text saved as PDF, the save prompt before the
// current file is left, and printing through the print plug-in.
//
// A write never harms the file it replaces: pictures are written beside the
// file and put in its place in one step, PDF documents likewise. When a
// write fails the user is told, the file stays as it was and the window
// keeps its changes and their undo history.
#include "apps/vistrel/core/VtUtility.h"
#include "apps/vistrel/core/VtWindowController.h"
#include "apps/vistrel/core/nav/VtNavBarController.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/files/PendingFile.h"
#include "platform/files/SafeReplace.h"
#include "platform/plist/Plist.h"
#include "platform/imageio/Orientation.h"
#include "platform/print/PrintPlugin.h"
#include "platform/ui/Alert.h"
#include "platform/ui/FailureAlert.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/Panels.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;
namespace plist = suite::plist;
namespace ui = suite::ui;

namespace {

// A row's position in the table below is its type code. The two extensions can differ for one
// format: a JPEG made from an image ends in ".jpg", one made from a PDF page in ".jpeg".
struct ImageType {
  const char* title;
  const char* imageExtension;  // from an image
  const char* pdfExtension;    // from a PDF page
};
// The order is fixed: the panels answer a position in this table, and croppedFileExtensionType
// answers the same numbers, so "png" gives 4 and row 4 is PNG. TXT stays last because only PDF
// pages offer it, and its image extension is empty.
constexpr ImageType kSavedImageTypes[] = {
    {"JPEG", ".jpg", ".jpeg"}, {"TIFF", ".tiff", ".tiff"},     {"PICT", ".pict", ".pict"}, {"BMP", ".bmp", ".bmp"},
    {"PNG", ".png", ".png"},   {"PDF", ".pdf", ".pdf"},        {"GIF", ".gif", ".gif"},    {"JPEG-2000", ".jp2", ".jp2"},
    {"OpenEXR", ".exr", ".exr"}, {"TGA", ".tga", ".tga"},      {"SGI", ".sgi", ".sgi"},    {"PSD", ".psd", ".psd"},
    {"TXT", "", ".txt"}};

// These must name the rows of the table above: 0 is JPEG, 5 is PDF, 7 is JPEG-2000. Moving a row
// means changing them too.
constexpr int kJPEGType = 0, kPDFType = 5, kJPEG2000Type = 7;
// The quality the save panels start with, and the one used when a panel answers none.
constexpr double kDefaultQuality = 0.85;
constexpr const char* kPrintFileName = "tempPrint.jpg";
constexpr const char* kSavingTempDir = "VistrelTempDir";

bool takesQuality(int code) { return code == kJPEGType || code == kJPEG2000Type; }

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// plain char can hold for bytes outside ASCII.
std::string asLowerCase(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The path without its extension.
std::string pathWithoutExtension(const std::string& path) { return fs::path(path).replace_extension().string(); }

// A bare file name has an empty parent path. "." stands in for it, so that the access check looks
// at the working directory and not at an empty name.
std::string folderOf(const std::string& path) {
  const std::string f = fs::path(path).parent_path().string();
  return f.empty() ? std::string(".") : f;
}

// An alert of one message with "***" replaced by a file's name.
void tell(const std::string& messageKey, const std::string& path = {}) {
  ui::Alert a = ui::makeAlert(" ", messageKey, "OK");
  if (!path.empty())
    for (std::size_t at = a.message.find("***"); at != std::string::npos; at = a.message.find("***", at))
      a.message.replace(at, 3, fs::path(path).filename().string());
  ui::runAlert(a);
}

// The text formats offered for a text page of that extension (first: PDF).
std::vector<std::string> textFormatTitles(const std::string& extension) {
  // The extension is expected without its dot. The titles are also the keys decideFileIndexType
  // looks up, so each has to be spelled exactly as in its table.
  const std::string e = asLowerCase(extension);
  if (e == "txt") return {"PDF", "TXT"};
  if (e == "rtfd") return {"PDF", "Rich Text With Graphics Format(RTFD)", "Web Archive"};
  return {"PDF", "Rich Text Format(RTF)", "HTML", "Word Format", "Word XML Format"};
}

int decideFileIndexType(const std::string& title) {
  // Turns a title into the text format code, which is an index into the extensions of
  // textSavedFileName and the format given to saveAsOtherFormat. An unknown title gives -1.
  static const std::pair<const char*, int> table[] = {{"PDF", 0},
                                                      {"Rich Text Format(RTF)", 1},
                                                      {"HTML", 2},
                                                      {"Word Format", 3},
                                                      {"Word XML Format", 4},
                                                      {"TXT", 5},
                                                      {"Rich Text With Graphics Format(RTFD)", 6},
                                                      {"Web Archive", 7}};
  for (const auto& [t, code] : table)
    if (title == t) return code;
  return -1;
}

std::string textSavedFileName(int code) {
  // Ordered by the codes of decideFileIndexType: "Word Format" is 3, and entry 3 is ".doc". A code
  // outside 0 to 7 gives an empty string.
  static const char* const extensions[] = {".pdf", ".rtf", ".html", ".doc", ".xml", ".txt", ".rtfd", ".webarchive"};
  return code >= 0 && code < 8 ? extensions[code] : "";
}

}  // namespace

// ---- names and types ---------------------------------------------------------------------------

std::vector<std::string> VtWindowController::imageFormatTitles(bool forPDF) {
  std::vector<std::string> titles;
  // For a PDF page the list runs one row further than for an image, which adds the text format.
  for (int i = 0; i < kImageTypeCount + (forPDF ? 1 : 0); ++i) titles.emplace_back(kSavedImageTypes[i].title);
  return titles;
}

std::string VtWindowController::imageSavedFileName(int code) {
  return code >= 0 && code < kImageTypeCount ? kSavedImageTypes[code].imageExtension : "";
}

std::string VtWindowController::pdfSavedFileName(int code) {
  // The upper bound is included here, unlike in imageSavedFileName, because the text row is a
  // valid choice for a PDF page.
  return code >= 0 && code <= kPDFTextType ? kSavedImageTypes[code].pdfExtension : "";
}

int VtWindowController::croppedFileExtensionType(const std::string& extension) {
  // Takes the extension with or without its dot and in any case: ".JPG" becomes "jpg" and gives 0.
  // Several spellings share a code, and one that is not in the table counts as JPEG.
  std::string e = asLowerCase(extension);
  if (!e.empty() && e[0] == '.') e.erase(0, 1);
  static const std::pair<const char*, int> table[] = {
      {"jpg", 0},  {"jpeg", 0}, {"jpe", 0}, {"tif", 1}, {"tiff", 1}, {"pict", 2}, {"pct", 2}, {"bmp", 3},
      {"png", 4},  {"pdf", 5},  {"gif", 6}, {"jp2", 7}, {"j2k", 7},  {"jpf", 7},  {"exr", 8}, {"tga", 9},
      {"sgi", 10}, {"rgb", 10}, {"psd", 11}};
  for (const auto& [name, code] : table)
    if (e == name) return code;
  return kJPEGType;
}

// ---- checks and the writer -----------------------------------------------------------------------

bool VtWindowController::canWrite(const std::string& folder, const std::optional<std::string>& file) {
  // The folder must be writable even when the file is, since the new version is written beside the
  // old one. A file that is named must already exist, so the Save As methods pass none for a
  // target that may be new. The errno read below belongs to whichever access call failed; no other
  // call may come between.
  const bool ok = ::access(folder.c_str(), W_OK) == 0 && (!file || ::access(file->c_str(), W_OK) == 0);
  if (ok) return true;
  // A file or folder gone since it was shown is told as that, not as a permission.
  if (errno == ENOENT) ui::alertFailure("save", file.value_or(folder), ENOENT);
  else tell("NoWritePermissionMsg");
  return false;
}

bool VtWindowController::enoughSpace(const std::string& folder) {
  // The file handed to the comparison is the current one, not the output, whose size is not known
  // yet. Without a current file there is nothing to compare and the save goes on.
  const auto current = fileToAddComments(currentFileIndex_);
  if (!current || VtUtility().compareSpaceSize({*current}, folder)) return true;
  tell("DiskFreeSpace.NotEnough");
  return false;
}

bool VtWindowController::writePicture(const suite::imageio::Bitmap& image, const std::string& path, int type, float dpi,
                                      float quality) {
  // An empty picture is refused before anything is created or replaced on disk.
  if (image.width <= 0 || image.height <= 0) return false;
  // Writes to whatever path it is given, so the same code serves the exchange with an existing
  // file and the pending new one. It succeeds only when the writer answers 1 and a regular file is
  // really there.
  const auto write = [&](const std::string& target) {
    int written = -1;
    // When the writeImageFile hook is set it does the writing instead of VtUtility, and it is not
    // given the quality.
    if (writeImageFile) {
      written = writeImageFile(image, target, type, dpi);
    } else {
      VtUtility utility(dbManager_.get());
      // A negative quality means that the caller has none to give, and the utility then keeps its
      // own value.
      if (quality >= 0) utility.setQualityValue(quality);
      written = utility.convertAndSaveImage(&image, nullptr, target, type, dpi);
    }
    std::error_code ec;
    return written == 1 && fs::is_regular_file(target, ec);
  };
  // Written whole beside the file, then put in its place in one step: over a
  // picture that is there by exchanging the two, so that the file itself
  // stays where it is with its permissions; a new one by a rename.
  std::error_code ec;
  if (fs::exists(path, ec)) return suite::files::replaceFileSafely(path, write);
  suite::files::PendingFileOptions options;
  options.make = suite::files::PendingFileOptions::Make::nothing;  // the writer makes the file
  const std::string extension = suite::files::splitExtension(suite::files::fileName(path)).second;
  // The temporary name ends in the target's extension, so a new "a.png" is first written under a
  // name ending in ".png".
  if (!extension.empty()) options.suffix = "." + extension;
  suite::files::PendingFile pending(path, options);
  // The order matters: commit runs only after the writer has succeeded, so a failed write never
  // takes the target's name.
  return pending.isOpen() && write(pending.temporaryPath()) && pending.commit();
}

// ---- saving in place ------------------------------------------------------------------------------

void VtWindowController::saveCurrentFile(bool as) {
  // Save As only picks the method for what is shown. The recognised text is tested first because
  // the file type is still that of the image while its text is on screen.
  if (as) {
    if (isCurrentOCRResultView_ || currentFileType_ == kVtKindText) saveTextFile(true);
    else if (currentFileType_ == kVtKindPDF) convertPDFToOtherType();
    else if (currentFileType_ == kVtKindImage) saveImageToOtherType();
    return;
  }
  const auto path = fileToAddComments(currentFileIndex_);
  if (!path || !canWrite(folderOf(*path), *path)) return;
  if (isCurrentOCRResultView_ || currentFileType_ == kVtKindText) {
    saveTextFile(false);
  } else if (currentFileType_ == kVtKindPDF) {
    // An unchanged document is not written again.
    if (vtCall(pages_.whetherThePDFChanged, true)) writePDFToURL(std::nullopt);
  } else if (currentFileType_ == kVtKindImage && imagePage_) {
    // The shown page is written first, at its present index, and the pages are put in their new
    // order after that. The other way round, the index would point at a different page.
    VtImageView& canvas = imagePage_->vtImageView();
    if (!saveImageFiles()) return;
    const std::vector<int> order = navBar_->vtExtenstionNavView().realMultiTtffOrder();
    // The order is rewritten only when there are at least two pages and the user has moved one.
    if (order.size() > 1 && imagePage_->multiTIffOrderChanged()) {
      if (VtUtility(dbManager_.get()).changeMultiTiffOrder(*path, static_cast<float>(canvas.originalDPI()), order) != 1) {
        suite::events::logLine("Failed to order multi-tiff file");
        tell("ImageSaveFailedMsg", *path);
        // Leaving here keeps the undo and redo stacks, the order flag and currentFileChanged_, so
        // the changes still count as unsaved.
        return;
      }
      navBar_->updateThumbnailList(currentFileIndex_, 0);
      navBar_->vtExtenstionNavView().setExtensionViewThumbnails(*path);
      // After the reordering the old index may stand for another page, so the view starts again at
      // the first one.
      canvas.setMultiTiffIndex(0);
    }
    // Reached only when every write has succeeded. The history is dropped and the file shown again
    // from what is now on disk.
    imagePage_->setMultiTiffOrderChanged(false);
    canvas.emptyUndoStack();
    canvas.emptyRedoStack(false);
    currentFileChanged_ = false;
    switchToProperContentView(currentFileIndex_, true);
  }
}

bool VtWindowController::saveImageFiles() {
  // Writes the shown page or its annotations and answers whether that worked. It leaves the undo
  // stacks and the page order to its callers, saveCurrentFile and saveModifiedImage, which clear
  // them only after a true answer.
  const auto path = fileToAddComments(currentFileIndex_);
  if (!path || !imagePage_) return false;
  VtImageView& canvas = imagePage_->vtImageView();
  // Another program's changes to the file are not written over.
  if (canvas.fileChangedSinceShown(*path)) {
    tell("FileChangedOnDiskMsg", *path);
    return false;
  }
  // The annotations go to the database with the page, never into it.
  canvas.setSaveOrSaveAs(VtImageView::kSaveInPlace, *path);
  // Annotations alone leave the file as it is, byte for byte.
  if (!canvas.pixelsChanged(*path)) {
    // A false answer from the database counts as a failure only when there are annotations to
    // lose. With an empty list it is ignored.
    if (!canvas.saveAnnotationsToDB() && !canvas.annotationsListIsEmpty()) {
      tell("ImageSaveFailedMsg", *path);
      return false;
    }
    // The picture file was not touched, so neither its thumbnail nor the record of what is shown
    // needs renewing.
    return true;
  }
  // Taken after the in-place mode was set above, because the mode tells the canvas how to treat
  // the annotations in the picture it hands out.
  const suite::imageio::Bitmap picture = canvas.currentNSImage();
  const float dpi = static_cast<float>(canvas.originalDPI());
  const int pageCount = navBar_->vtExtenstionNavView().extensionThumbListCount();
  bool written = false;
  if (picture.width <= 0) {
    written = false;
  } else if (writeImageFile || pageCount < 2) {
    // A single page keeps the file's storage where its format allows; a
    // JPEG only turned or mirrored is rearranged without re-encoding.
    const VtUtility utility(dbManager_.get());
    // 1 means the file has been written, 0 that this way does not apply, and any other value that
    // it failed. The lossless turn is tried first; unless it answers 1, the answer of
    // rewritePicturePages replaces its own.
    int kept = 0;
    if (!writeImageFile && canvas.onlyTurnedOrMirrored(*path)) kept = utility.turnJpegLosslessly(*path, picture);
    if (!writeImageFile && kept != 1) kept = utility.rewritePicturePages(*path, dpi, {{0, &picture}});
    // Only a 0 leads on to a full write in the format of the file's extension. With kept at 1 the
    // file is done, and with -1, for example, the save fails without a second attempt.
    written = kept == 1 ||
              (kept == 0 && writePicture(picture, *path, croppedFileExtensionType(fs::path(*path).extension().string()), dpi));
    if (!written) suite::events::logLine("Failed to save file");
  } else {
    // Only the shown page is handed over, with its index, so the index has to be the one the file
    // uses now.
    written = VtUtility(dbManager_.get()).saveMultiTiffImage(picture, *path, dpi, canvas.multiTiffIndex()) == 1;
    if (!written) suite::events::logLine("Failed to save multi-tiff file");
  }
  if (!written) {
    tell("ImageSaveFailedMsg", *path);
    return false;
  }
  // Records the file as it is after this write. Without it the next save would take our own change
  // for another program's and refuse to write.
  canvas.markFileShown(*path);
  navBar_->updateThumbnailList(currentFileIndex_, canvas.multiTiffIndex());
  return true;
}

// Without a url the document is written over the current file; with one, a copy goes to that path.
bool VtWindowController::writePDFToURL(const std::optional<std::string>& url) {
  const auto current = fileToAddComments(currentFileIndex_);
  const std::string target = url ? *url : current.value_or("");
  if (target.empty() || !vtCall(pages_.writePDFDocument, false, target)) {
    tell("PDFSaveFailedMsg", target);
    return false;
  }
  // Only a write in place renews the thumbnails and clears the changed flag. After a copy the
  // current file still lacks the changes, so the flag has to stay.
  if (!url) {
    navBar_->updateThumbnailList(0, target);
    vtCall(pages_.handleActionsFromToolBarOrMenu, kGoToPageCommand, 0);
    setPDFPageIndexField();
    vtCall(pages_.setThePDFChanged, false);
  }
  return true;
}

// ---- Save As ----------------------------------------------------------------------------------------

void VtWindowController::saveImageToOtherType() {
  const auto current = fileToAddComments(currentFileIndex_);
  if (!current || !imagePage_) return;
  // Tells the annotation settings dialog, opened by the panel's button below, which kind of save
  // it is for.
  imageSaveAsType_ = VtSaveAnnotationSettingController::forImage;
  ui::PanelRequest panel;
  panel.kind = ui::PanelRequest::Kind::save;
  panel.directory = folderOf(*current);
  panel.fileName = fs::path(*current).filename().replace_extension(".jpg").string();
  ui::PanelFormatPopUp popUp;
  // The loop ends before the text row, whose image extension is empty: the + 1 that skips the dot
  // would step past the end of that string. ".tiff" becomes "tiff".
  for (int c = 0; c < kImageTypeCount; ++c) {
    popUp.titles.emplace_back(kSavedImageTypes[c].title);
    popUp.extensions.emplace_back(kSavedImageTypes[c].imageExtension + 1);
    popUp.takesQuality.push_back(takesQuality(c));
    popUp.showsButton.push_back(true);
  }
  popUp.quality = kDefaultQuality;
  popUp.buttonTitle = ui::localizedString("AnnotationSettings");
  // The handler runs while the panel is up and reads imageSaveAsType_ at that moment, so the type
  // has to be set before the panel runs. Without a runSaveAnnotationSettingDialog hook the button
  // does nothing.
  popUp.buttonPressed = [this] {
    VtSaveAnnotationSettingController dialog(settingsFolder_);
    dialog.setSaveAnnoSettingType(imageSaveAsType_);
    dialog.runModal = runSaveAnnotationSettingDialog;
    if (dialog.runModal) dialog.showSaveAnnotationSettingDialog();
  };
  panel.formatPopUp = std::move(popUp);
  const ui::PanelResult result = ui::runPanel(panel);
  if (!result.ok || result.paths.empty()) return;
  const int code = static_cast<int>(result.formatSelected.value_or(0));
  if (code < 0 || code >= kImageTypeCount) return;
  // The chosen format decides the extension, whatever was typed: "a.png" saved as TIFF becomes
  // "a.tiff".
  const std::string target = pathWithoutExtension(result.paths[0]) + imageSavedFileName(code);
  // Only the folder is checked, as the target need not exist yet.
  if (!canWrite(folderOf(target), std::nullopt) || !enoughSpace(folderOf(target))) return;
  plist::Value root;
  // Read after the panel has closed, so that a setting stored while it was open counts. When no
  // dictionary comes out of the file, the picture is saved without recognition.
  plist::readFile(settingFile(), root);
  const plist::Dict* settings = root.get<plist::Dict>();
  // With recognition switched on, a PDF is left to the recognition step, which gets the source and
  // the target, and nothing is written here.
  if (code == kPDFType && settings && settings->integer("ocrOption") != 0) {
    sendToOCRForSaveAsPDF({*current}, target);
    return;
  }
  VtImageView& canvas = imagePage_->vtImageView();
  // The mode must be set before the picture is taken, because it governs how the annotations are
  // kept in a Save As.
  canvas.setSaveOrSaveAs(VtImageView::kSaveAsImage, VtUtility().absolutelyPath(target));
  const suite::imageio::Bitmap picture = canvas.currentNSImage();
  // -1 marks a format without a quality, which writePicture then leaves alone. For JPEG and
  // JPEG-2000 the panel's value is used, or 0.85 when it gave none.
  const float quality = takesQuality(code) ? static_cast<float>(result.quality.value_or(kDefaultQuality)) : -1.0f;
  if (!writePicture(picture, target, code, static_cast<float>(canvas.originalDPI()), quality)) {
    suite::events::logLine("Failed to save file");
    tell("ImageSaveFailedMsg", target);
  }
}

void VtWindowController::convertPDFToOtherType() {
  const auto current = fileToAddComments(currentFileIndex_);
  if (!current) return;
  ui::PanelRequest panel;
  panel.kind = ui::PanelRequest::Kind::save;
  panel.directory = folderOf(*current);
  panel.fileName = fs::path(*current).filename().replace_extension(".jpg").string();
  ui::PanelFormatPopUp popUp;
  // Runs up to and including the text row, so the positions in the panel equal the type codes of
  // pdfSavedFileName.
  for (int c = 0; c <= kPDFTextType; ++c) {
    popUp.titles.emplace_back(kSavedImageTypes[c].title);
    popUp.extensions.emplace_back(kSavedImageTypes[c].pdfExtension + 1);
    popUp.takesQuality.push_back(takesQuality(c));
  }
  popUp.quality = kDefaultQuality;
  panel.formatPopUp = std::move(popUp);
  const ui::PanelResult result = ui::runPanel(panel);
  if (!result.ok || result.paths.empty()) return;
  const int code = static_cast<int>(result.formatSelected.value_or(0));
  const std::string base = pathWithoutExtension(result.paths[0]);
  const std::string target = base + pdfSavedFileName(code);
  if (!canWrite(folderOf(target), std::nullopt) || !enoughSpace(folderOf(target))) return;
  // Stays false when the code fits none of the branches, so an unexpected choice ends in the
  // failure message and not in silence.
  bool written = false;
  // Each kind has its own writer in the PDF pages: text answers 1 on success, while the single
  // page as PDF and the page as picture answer true.
  if (code == kPDFTextType) {
    written = vtCall(pages_.savePDFToTextFile, -1, target) == 1;
  } else if (code == kPDFType) {
    written = vtCall(pages_.writePDFPage, false, base + ".pdf");
    if (!written) suite::events::logLine("Save PDF failure!");
  } else if (code >= 0 && code < kImageTypeCount) {
    const float quality = takesQuality(code) ? static_cast<float>(result.quality.value_or(kDefaultQuality)) : -1.0f;
    written = vtCall(pages_.savePDFPageAsImage, false, target, code, quality);
  }
  if (!written) tell("ImageSaveFailedMsg", target);
}

void VtWindowController::saveTextFile(bool withPanel) {
  // Without a panel the text goes back to the OCR page's own file. Its undo history is dropped
  // only when the write answers 1.
  if (!withPanel) {
    if (ocrPage_.saveTextFile() == 1 && ocrPage_.vtOCRView()) ocrPage_.vtOCRView()->removeAllUndoActions();
    return;
  }
  // This is the path of the text, which for a recognition result is not that of the picture in the
  // window.
  const std::string current = ocrPage_.vtCurrentFilePath();
  if (current.empty()) return;
  // Drops the dot, ".rtf" becoming "rtf". A name without an extension starts at 0 instead, because
  // substr(1) on an empty string throws.
  const std::vector<std::string> titles = textFormatTitles(fs::path(current).extension().string().substr(
      fs::path(current).extension().string().empty() ? 0 : 1));
  // A recognised text is proposed beside its picture under the picture's
  // name, not in the hidden folder where the helper left it as "-TempOCR0".
  std::string proposed = current;
  if (isCurrentOCRResultView_)
    if (const auto source = fileToAddComments(currentFileIndex_)) proposed = *source;
  ui::PanelRequest panel;
  panel.kind = ui::PanelRequest::Kind::save;
  panel.directory = folderOf(proposed);
  // Code 0 is PDF, the first title in each of the lists, so the proposed name agrees with the
  // first format in the pop-up.
  panel.fileName = fs::path(proposed).filename().replace_extension(textSavedFileName(0)).string();
  ui::PanelFormatPopUp popUp;
  popUp.titles = titles;
  // Each title passes through its code to an extension: "HTML" gives 2, then ".html", then "html".
  // A title missing from decideFileIndexType would give an empty string here, and substr(1) would
  // throw.
  for (const std::string& t : titles) {
    popUp.extensions.push_back(textSavedFileName(decideFileIndexType(t)).substr(1));
    popUp.takesQuality.push_back(false);
  }
  panel.formatPopUp = std::move(popUp);
  const ui::PanelResult result = ui::runPanel(panel);
  if (!result.ok || result.paths.empty()) return;
  const std::size_t selected = result.formatSelected.value_or(0);
  // The panel answers a position in this page's own list, not a format code. For an RTFD text,
  // position 1 is the RTFD title, whose code is 6.
  const int format = selected < titles.size() ? decideFileIndexType(titles[selected]) : -1;
  const std::string base = pathWithoutExtension(result.paths[0]);
  if (format < 0 || !canWrite(folderOf(base), std::nullopt) || !enoughSpace(folderOf(base))) return;
  // The base goes without an extension; the format code says which kind is wanted.
  ocrPage_.saveAsOtherFormat(base, format);
}

void VtWindowController::saveCurrentFileAsPDF() {
  const auto current = fileToAddComments(currentFileIndex_);
  if (!current) return;
  imageSaveAsType_ = VtSaveAnnotationSettingController::forPDF;
  // False while an image's recognised text is shown, since then the text is what becomes the PDF.
  const bool image = currentFileType_ == kVtKindImage && !isCurrentOCRResultView_;
  ui::PanelRequest panel;
  panel.kind = ui::PanelRequest::Kind::save;
  panel.directory = folderOf(*current);
  panel.fileName = fs::path(*current).filename().replace_extension(".pdf").string();
  ui::PanelFormatPopUp popUp;
  popUp.titles = {"PDF"};
  popUp.extensions = {"pdf"};
  popUp.takesQuality = {false};
  if (image) {
    // The PDF options (recognition) for an image saved as PDF.
    popUp.showsButton = {true};
    popUp.buttonTitle = ui::localizedString("PDFOptions");
    popUp.buttonPressed = [this] {
      VtSavePDFOptionController dialog(settingsFolder_, dsPreferenceFile());
      dialog.ocrLanguageList = ocrLanguageList;
      dialog.runModal = runPDFOptionDialog;
      if (dialog.runModal) dialog.showPDFOptionDialog();
    };
  }
  panel.formatPopUp = std::move(popUp);
  const ui::PanelResult result = ui::runPanel(panel);
  if (!result.ok || result.paths.empty()) return;
  const std::string target = pathWithoutExtension(result.paths[0]) + ".pdf";
  if (!canWrite(folderOf(target), std::nullopt) || !enoughSpace(folderOf(target))) return;
  std::error_code ec;
  // The extension was set to ".pdf" above, so the target can be another file than the one named in
  // the panel: "scan.txt" becomes "scan.pdf". An existing file is therefore asked about here.
  if (fs::exists(target, ec)) {
    ui::Alert ask = ui::makeAlert(" ", "SaveFileAlertMsg", "ReplaceButton", "CancelButton");
    for (std::size_t at = ask.message.find("***"); at != std::string::npos; at = ask.message.find("***", at))
      ask.message.replace(at, 3, fs::path(target).filename().string());
    if (ui::runAlert(ask) != ui::NSAlertDefaultReturn) return;
  }
  // A PDF is written as a copy, an image goes through recognition or is drawn on a page, and text
  // is exported by the OCR page.
  if (currentFileType_ == kVtKindPDF && !isCurrentOCRResultView_) {
    writePDFToURL(target);
  } else if (image && imagePage_) {
    VtImageView& canvas = imagePage_->vtImageView();
    canvas.setSaveOrSaveAs(VtImageView::kSaveAsPDF, *current);
    plist::Value root;
    // Read only now, after the panel and its options button, so that a recognition choice stored
    // meanwhile takes effect.
    plist::readFile(settingFile(), root);
    const plist::Dict* settings = root.get<plist::Dict>();
    if (settings && settings->integer("ocrOption") != 0) {
      sendToOCRForSaveAsPDF({*current}, target);
      return;
    }
    // The picture fitted to the page comes with its own resolution, which has to be passed on in
    // place of the canvas's original one.
    auto [picture, dpi] = canvas.fitToPageSizeCGImageRef();
    if (!writePicture(picture, target, kPDFType, static_cast<float>(dpi))) tell("PDFSaveFailedMsg", target);
  } else {
    ocrPage_.saveAsOtherFormat(pathWithoutExtension(target), 0);
  }
}

// ---- the recognition result left ---------------------------------------------------------------------

void VtWindowController::whetherToSaveAsOCRResult() {
  // Applies only to text recognised from an image. A text file that is open itself is covered by
  // saveModifiedImage.
  if (currentFileType_ == kVtKindImage && isCurrentOCRResultView_) saveAsOCRResult();
}

void VtWindowController::saveAsOCRResult() {
  if (ui::runAlert(ui::makeAlert(" ", "SaveAsMsg", "SaveAsOK", "SaveAsCancel")) != ui::NSAlertDefaultReturn) return;
  saveTextFile(true);
}

// ---- the save prompt --------------------------------------------------------------------------------

bool VtWindowController::saveModifiedImage() {
  // Answers whether the window may leave the current file: true when nothing had changed, or the
  // changes were saved or given up, false when the user cancels or a checked write fails.
  bool changed = false;
  if (currentFileType_ == kVtKindImage && isCurrentOCRResultView_) {
    changed = canUndo(VtUndoTarget::ocrTextView);
  } else if (currentFileType_ == kVtKindImage && imagePage_) {
    VtImageView& canvas = imagePage_->vtImageView();
    // Comes before the count, so that a text annotation it adds to the undo stack is seen as a
    // change.
    canvas.addTextAnnotation(false);
    // A new page order is not read from the undo stack, so it is asked for separately.
    changed = canvas.undoStackCount() > 0 || imagePage_->multiTIffOrderChanged();
  } else if (currentFileType_ == kVtKindPDF) {
    changed = vtCall(pages_.whetherThePDFChanged, false);
  } else if (currentFileType_ == kVtKindText) {
    changed = canUndo(VtUndoTarget::ocrTextView);
  }
  if (!changed) return true;
  VtAlertController alert;
  alert.shwoAlertWindow(" ", "SaveAlertMsg");
  switch (alert.buttonType()) {
    case VtAlertController::okButton: {
      const auto path = fileToAddComments(currentFileIndex_);
      // The user wanted to save but the file cannot be written, so the window stays on it.
      if (!path || !canWrite(folderOf(*path), *path)) return false;
      if (currentFileType_ == kVtKindPDF) {
        if (!writePDFToURL(std::nullopt)) return false;
        navBar_->vtMainNavView().updateItemCellList(currentFileIndex_);
      } else if (currentFileType_ == kVtKindImage && isCurrentOCRResultView_) {
        saveTextFile(false);
      } else if (currentFileType_ == kVtKindImage && imagePage_) {
        VtImageView& canvas = imagePage_->vtImageView();
        // A failed write keeps the window on the file with its changes.
        if (!saveImageFiles()) return false;
        // The same order as in saveCurrentFile: the page first, then the page order. The view is
        // not loaded again, as the window is about to leave the file.
        const std::vector<int> order = navBar_->vtExtenstionNavView().realMultiTtffOrder();
        if (order.size() > 1 && imagePage_->multiTIffOrderChanged()) {
          if (VtUtility(dbManager_.get()).changeMultiTiffOrder(*path, static_cast<float>(canvas.originalDPI()), order) != 1) {
            suite::events::logLine("Failed to order multi-tiff file");
            tell("ImageSaveFailedMsg", *path);
            return false;
          }
          navBar_->updateThumbnailList(currentFileIndex_, 0);
          // The reordering wrote the file again after saveImageFiles had recorded it. Recording it
          // once more keeps that write from looking like another program's.
          canvas.markFileShown(*path);
        }
        imagePage_->setMultiTiffOrderChanged(false);
        canvas.emptyUndoStack();
        canvas.emptyRedoStack(false);
      } else if (currentFileType_ == kVtKindText) {
        saveTextFile(false);
      }
      currentFileChanged_ = false;
      return true;
    }
    case VtAlertController::donotSaveButton:
      if (currentFileType_ == kVtKindPDF || currentFileType_ == kVtKindImage)
        navBar_->vtMainNavView().updateItemCellList(currentFileIndex_);
      // Giving up the changes clears every mark that the test at the top looks at, whatever the
      // file type, so the same changes do not bring up the prompt again.
      vtCall(pages_.setThePDFChanged, false);
      if (imagePage_) {
        imagePage_->setMultiTiffOrderChanged(false);
        imagePage_->vtImageView().emptyUndoStack();
        imagePage_->vtImageView().emptyRedoStack(false);
      }
      if (ocrPage_.vtOCRView()) ocrPage_.vtOCRView()->removeAllUndoActions();
      currentFileChanged_ = false;
      return true;
    case VtAlertController::cancelButton: return false;
    default: return true;
  }
}

// ---- printing ----------------------------------------------------------------------------------------

void VtWindowController::printSelectedFile() {
  const auto current = fileToAddComments(currentFileIndex_);
  if (!current) return;
  std::vector<std::string> list;
  // Stays empty unless a temporary copy is made. The cleanup at the end relies on that, so the
  // user's own file is never the one removed.
  std::string printCopy;
  if (currentFileType_ == kVtKindImage && imagePage_) {
    VtImageView& canvas = imagePage_->vtImageView();
    // The print copy has the annotations drawn in; the stored choice of how
    // a Save As keeps them is the user's and stays as it is.
    canvas.setSaveOrSaveAs(VtImageView::kPrintCopy, std::nullopt);
    // The canvas holds the picture as it is stored: a photo the camera stored
    // turned prints upright by its orientation, the annotations turned with it.
    suite::imageio::Bitmap picture = canvas.currentNSImage();
    // When the source cannot be opened or has no properties for this page, the picture is printed
    // as the canvas gave it.
    if (auto source = suite::imageio::ImageSource::open(canvas.vtOriginImagePath()))
      if (auto properties = source->properties(canvas.multiTiffIndex()))
        picture = suite::imageio::turnUpright(std::move(picture), properties->orientation);
    const std::string folder = settingsFolder_ + "/" + kSavingTempDir;
    std::error_code ec;
    // The error is not looked at: if the folder could not be made, the write below fails and the
    // user is told.
    fs::create_directories(folder, ec);
    printCopy = folder + "/" + kPrintFileName;
    if (!writePicture(picture, printCopy, kJPEGType, static_cast<float>(canvas.originalDPI()))) {
      tell("ImageSaveFailedMsg", printCopy);
      return;
    }
    list.push_back(printCopy);
  } else {
    // Everything but an image page is printed straight from its file.
    list.push_back(*current);
  }
  std::string reason;
  const auto printed = suite::print::printFiles(list, printSettingFile, false, &reason);
  if (printed == suite::print::PluginResult::missing) {
    suite::events::logLine("Could not load print.framework");
    tell("PrintPluginMissingMsg");
  } else if (printed == suite::print::PluginResult::failed) {
    // The job the plug-in or the scheduler refused, with their reason.
    suite::ui::alertFailureMessage("print", *current, reason);
  }
  // Runs after a refused job or a missing plug-in as well, so no copy is left behind. A failed
  // removal is ignored, since the next print replaces the file of that name.
  if (!printCopy.empty()) {
    std::error_code ec;
    fs::remove(printCopy, ec);
  }
}
