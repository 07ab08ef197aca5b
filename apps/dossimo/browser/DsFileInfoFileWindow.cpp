// The document's properties window: its facts, comment, lock and memo.
#include "apps/dossimo/browser/DsFileInfoFacts.h"
#include "apps/dossimo/browser/DsFileInfoWindowController.h"
#include "apps/dossimo/core/DsFileComment.h"
#include "apps/dossimo/core/DsImageSourceItem.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "platform/files/Trash.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

std::string lowerFileExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

std::string number(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

bool inFolder(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// The picture measured for an item: a stack's current member, else the item.
std::shared_ptr<DsImageSourceItem> measured(const DsSourceItemPtr& item) {
  if (auto* stack = dynamic_cast<DsStackSoureItem*>(item.get()))
    return std::dynamic_pointer_cast<DsImageSourceItem>(stack->currentItem());
  return std::dynamic_pointer_cast<DsImageSourceItem>(item);
}

}  // namespace

void DsFileInfoWindowController::setFileInfoValues() {
  if (!item_) return;
  filePath = item_->path();
  imageType = item_->documentType();
  fileSize = DsFileInfoFacts::fileSizeText(item_->size());
  createDate = item_->createDate();
  modifyDate = item_->modifyDate();
  comment = DsFileComment::spotlightCommentAtPath(filePath);
  readOnly = isLocked(filePath);
  audioFile_ = item_->audioFile();
  unit = 0;
  fillDimensions();
}

void DsFileInfoWindowController::fillDimensions() {
  const auto picture = measured(item_);
  unitsEnabled = picture && DsUtility().ISImageFile(picture->path()) && lowerFileExtension(picture->path()) != ".pdf";
  if (!unitsEnabled) {
    widthText = heightText = resolution = "--";
    return;
  }
  const DsSize size = picture->dimensions();
  const DsSize dpi = picture->fileDPI();
  resolution = number(dpi.width) + " x " + number(dpi.height);
  std::tie(widthText, heightText) = DsFileInfoFacts::dimensionText(size.width, size.height, dpi.width, dpi.height, unit);
}

void DsFileInfoWindowController::imageUnitChanged(int entry) {
  if (!unitsEnabled || entry < 0 || entry > 2) return;
  unit = entry;
  fillDimensions();
}

void DsFileInfoWindowController::recordedTake(const std::string& path) {
  takes_.push_back(path);
  audioFile_ = path;
}

void DsFileInfoWindowController::removeTakesExcept(const std::string& kept) {
  for (const std::string& take : takes_)
    if (take != kept) std::remove(take.c_str());
  takes_.clear();
}

std::string DsFileInfoWindowController::copyAudioFile(const std::string& path) {
  const std::string sounds = DsUtility().DsSoundsPath();
  if (inFolder(path, sounds)) return path;
  suite::files::makeFolders(sounds);
  std::string target = suite::files::joinPath(sounds, std::filesystem::path(path).filename().string());
  if (suite::files::exists(target)) target = DsUtility().getUniqueName(target);
  std::error_code ec;
  if (!std::filesystem::copy_file(path, target, ec)) return {};
  return target;
}

void DsFileInfoWindowController::fileInfoOK() {
  if (!item_) return;
  // Failures of the comment and the lock close the dialog as usual.
  if (DsFileComment::changeFileSpotlightComment(comment, filePath)) item_->setComment(comment);
  if (setLocked(filePath, readOnly)) item_->setLock(readOnly);
  const std::string before = item_->audioFile();
  std::string kept = audioFile_.empty() ? std::string() : copyAudioFile(audioFile_);
  // A memo that could not be copied leaves the item's memo as it was.
  if (!audioFile_.empty() && kept.empty()) kept = before;
  item_->setAudioFile(kept);
  removeTakesExcept(kept);
  if (!before.empty() && before != kept && inFolder(before, DsUtility().DsSoundsPath()) && suite::files::exists(before))
    suite::files::moveToTrash(before);
}

void DsFileInfoWindowController::fileInfoCancel() {
  removeTakesExcept(item_ ? item_->audioFile() : std::string());
  audioFile_ = item_ ? item_->audioFile() : std::string();
}
