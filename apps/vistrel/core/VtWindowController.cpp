#include "apps/vistrel/core/VtWindowController.h"

#include "apps/vistrel/core/VtUtility.h"
#include "platform/events/Events.h"
#include "platform/plist/Plist.h"

namespace ev = suite::events;
namespace plist = suite::plist;

namespace {
constexpr OSType kDossimoSignature = ev::fourCC("Ds9x");
constexpr OSType kShowWindowEvent = ev::fourCC("DsSW");
constexpr const char* kSettingFile = "VistrelSetting.plist";
}  // namespace

VtWindowController::VtWindowController(std::string settingsFolder, bool isJapanese)
    : settingsFolder_(std::move(settingsFolder)),
      dbManager_(std::make_unique<VtDBManager>(settingsFolder_, isJapanese)) {
  accept = [](const std::string& path) { return VtUtility().fileIsValide(path); };
  systemLanguageID = [] { return VtUtility().currentSystemLanguageID(); };
}

VtWindowController::~VtWindowController() = default;

void VtWindowController::buildVtFileList(const std::vector<std::string>& paths, bool doOCR, int language) {
  fileList_.clear();
  for (const std::string& p : paths)
    if (!accept || accept(p)) fileList_.push_back(p);
  ocrLanguage_ = language == -1 && systemLanguageID ? systemLanguageID() : language;
  // The language is read whole, changed and written back.
  const std::string file = settingsFolder_ + "/" + kSettingFile;
  // A damaged settings file is left as it is.
  plist::Value root;
  plist::Dict settings;
  const plist::Status read = plist::readFile(file, root);
  if (const auto* d = root.get<plist::Dict>()) settings = *d;
  if (read == plist::Status::ok || read == plist::Status::missing) {
    settings.set("ocrLanguage", plist::Value(ocrLanguage_));
    plist::writeFile(file, plist::Value(settings));
  }
  dsAskedForOCR_ = doOCR && !fileList_.empty();
  if (contentChanged) contentChanged(currentFileType());
}

std::optional<std::string> VtWindowController::fileToAddComments(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= fileList_.size()) return std::nullopt;
  return fileList_[static_cast<std::size_t>(index)];
}

int VtWindowController::currentFileType() const {
  return fileList_.empty() ? kVtKindNone : VtUtility::fileKind(fileList_.front());
}

void VtWindowController::closeOCRProcessingPanel() {
  if (!isOCRProcessingPanelShown()) return;
  remainedOCRFileCount_ = 0;
  panelShown_ = false;
  if (relaunchOCRHelper) relaunchOCRHelper();
}

void VtWindowController::processOCRResultFromDsOCRAction(int, const std::string& resultPath) {
  shownResult_ = resultPath;
}

void VtWindowController::perform(const std::string& operation, int argument) {
  performed_.emplace_back(operation, argument);
}

void VtWindowController::closeVtDBManager() { dbManager_.reset(); }

void VtWindowController::sendAEToShowDsWindow() {
  const VtWindowFrame f = windowFrame();
  ev::Descriptor list = ev::Descriptor::list({ev::Descriptor::boolean(true), ev::Descriptor::int32(f.x),
                                              ev::Descriptor::int32(f.y), ev::Descriptor::int32(f.width),
                                              ev::Descriptor::int32(f.height)});
  const OSErr err = ev::sendEvent(ev::AppleEvent::make(kShowWindowEvent, kDossimoSignature, std::move(list)),
                                  ev::kAEQueueReply);
  if (err != noErr) ev::logLine("Vistrel: the main application did not take 'DsSW' (" + std::to_string(err) + ")");
}
