// The settings of the tests' feeder scans, as the scan and preference
// dialogs write them.
#pragma once

#include "apps/dossimo/core/DsEnvironment.h"
#include "platform/plist/Plist.h"

namespace capture_test {

// A feeder scan into the shown folder in the scanner's own window mode,
// pages named Scan001 on, at the dialog's second resolution and the
// JPEG compression the dialog's slider gives at 8.
inline bool writeFeederScanSettings(const DsEnvironment& env) {
  namespace plist = suite::plist;
  plist::Dict prefs;
  for (const char* key : {"isTWAINUI", "isFeeder", "savedDestination", "scanMode"}) prefs.set(key, 1);
  prefs.set("scanResolution", 2);
  prefs.set("CompValue", 8);
  prefs.set("PrefixName", "Scan");
  prefs.set("PrefixNumber", "001");
  return plist::writeFile(env.dsScanPrefsFile(), plist::Value(prefs)) == noErr;
}

// A feeder scan at 300 dpi in grey made one searchable PDF (the scans with
// their recognised English text under them), for the tests that scan
// through the recognition helper; `deskew`: each page straightened first.
inline bool writeSearchableScanSettings(const DsEnvironment& env, bool deskew = false) {
  namespace plist = suite::plist;
  plist::Dict prefs;
  for (const char* key : {"isTWAINUI", "isFeeder", "savedDestination"}) prefs.set(key, 1);
  prefs.set("scanMode", 1);
  prefs.set("scanResolution", 4);  // 300 dpi
  prefs.set("savedType", 5);       // PDF
  prefs.set("PrefixName", "Scan");
  prefs.set("PrefixNumber", "001");
  prefs.set("isSkewImage", deskew ? 1 : 0);
  plist::Dict pdf;
  pdf.set("OCRMatrix", 1);  // searchable: the picture with the text under it
  pdf.set("Multi_PDFMatrix", 0);
  pdf.set("PDFSizeMatrix", 0);
  plist::Dict settings;
  settings.set("ocrLanguage", 2);  // English
  settings.set("PDFOption", pdf);
  return plist::writeFile(env.dsScanPrefsFile(), plist::Value(prefs)) == noErr &&
         plist::writeFile(env.dsPreferenceSettingFile(), plist::Value(settings)) == noErr;
}

}  // namespace capture_test
