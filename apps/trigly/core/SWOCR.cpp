/*
 * Loads and stores a project's recognition choices and packs them, with the scanned images and the
 * run's file settings, into one event for the recognition helper. The choices come from a property
 * list; the file name, resolution and deskew values must be filled in by the owner before
 * requestFor or sendToOCR is called.
 */
#include "apps/trigly/core/SWOCR.h"

#include "apps/trigly/core/SWServices.h"
#include "apps/trigly/core/Utility.h"
#include "libs/scanhost/ScanTables.h"
#include "platform/events/Log.h"
#include "platform/plist/Plist.h"

#include <algorithm>
#include <cstdint>

namespace ev = suite::events;
namespace plist = suite::plist;

namespace {

// Limits the value before narrowing it, so 5000000000 becomes the largest int instead of wrapping
// to an unrelated number.
int intOf(const plist::Dict& d, const char* key) {
  return static_cast<int>(std::clamp<std::int64_t>(d.integer(key, 0), INT32_MIN, INT32_MAX));
}

}  // namespace

void SWOCR::setOCRSetting(const std::string& file) {
  plist::Value v;
  plist::Dict d;
  // An unreadable file leaves the dictionary empty, so all four settings read as 0, the language
  // included: 0 is in range and is not replaced by the system's.
  if (plist::readFile(file, v) == plist::Status::ok)
    if (const auto* dict = v.get<plist::Dict>()) d = *dict;
  saveDocType = intOf(d, "SaveDucType");
  saveDocSize = intOf(d, "SaveDocSize");
  OCROptions = std::max(0, intOf(d, "OCROptions"));
  OCRLanguage = intOf(d, "OCRLanguage");
  if (OCRLanguage < 0 || OCRLanguage > kLanguageMax) OCRLanguage = Utility::defaultUtility().currentSystemLanguageID();
}

void SWOCR::makeOCRSetting(plist::Dict& d) const {
  d.set("OCRLanguage", OCRLanguage);
  // The key's spelling is part of the file format and must match the one setOCRSetting reads.
  d.set("SaveDucType", saveDocType);
  d.set("SaveDocSize", saveDocSize);
  d.set("OCROptions", OCROptions);
}

bool SWOCR::saveSettingToFile(const std::string& path) const {
  plist::Dict d;
  makeOCRSetting(d);
  return plist::writeFile(path, plist::Value(d)) == noErr;
}

bool SWOCR::isEqualtoOCR(const SWOCR& o) const {
  // Compares only the four stored choices; the values copied in for a run do not count as a
  // difference.
  return saveDocType == o.saveDocType && saveDocSize == o.saveDocSize && OCROptions == o.OCROptions &&
         OCRLanguage == o.OCRLanguage;
}

bool SWOCR::launchOCRApplication() const {
  auto& s = SWServices::shared();
  // Without an installed check to call, the helper counts as missing.
  if (s.helperInstalled && s.helperInstalled()) return true;
  ev::logLine("Launch OCR Application failure !");
  return false;
}

std::int32_t SWOCR::pdfTextMode(int options) {
  // The settings' choices in the order the menu shows them, and the helper's
  // text modes that write what their names say.
  switch (options) {
    // The two numberings cross: choice 1 is helper mode 2 and choice 2 is mode 1. An unknown
    // choice writes the image alone.
    case kTextUnderImage: return kHelperTextUnderImage;
    case kTextOnly: return kHelperTextOnly;
    default: return kHelperImageOnly;
  }
}

ev::AppleEvent SWOCR::requestFor(const std::vector<std::string>& images) const {
  ev::Descriptor list = ev::Descriptor::list();
  // The items carry no keys, so the helper can tell them apart only by position: order and types
  // are the protocol.
  list.append(ev::textList(images))
      .append(ev::Descriptor::text(saveFilePath))
      .append(ev::Descriptor::text(prefixName))
      .append(ev::Descriptor::text(prefixNumber))
      .append(ev::Descriptor::boolean(deskew != 0))
      .append(ev::Descriptor::int32(saveType))
      .append(ev::Descriptor::int32(scanhost::resolutionAt(fileDPI)))
      .append(ev::Descriptor::int32(pdfTextMode(OCROptions)))
      .append(ev::Descriptor::int32(OCRLanguage))
      .append(ev::Descriptor::int32(saveDocType))
      .append(ev::Descriptor::int32(saveDocSize));
  return ev::AppleEvent::make(kRequest, kHelperSignature, std::move(list));
}

bool SWOCR::sendToOCR(const std::vector<std::string>& images, std::function<void(OSErr)> onFailure) const {
  // On false the failure callback never runs, so the caller has to deal with the images itself.
  if (!launchOCRApplication()) return false;
  auto& s = SWServices::shared();
  if (!s.sendToHelper) return false;
  s.sendToHelper(requestFor(images), [onFailure = std::move(onFailure)](OSErr err) {
    ev::logLine("Send AppleEvent to OCR application failed for do image deskew function!");
    if (onFailure) onFailure(err);
  });
  return true;
}
