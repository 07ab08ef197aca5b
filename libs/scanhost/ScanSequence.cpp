/*
 * Runs one scan through the library's entry points in three steps. openForScan starts the session,
 * lets the program check the scanner and passes the settings; acquirePages brings back a status, a
 * count and the saved references; endScan turns these into alerts, paths and the closing of the
 * library. An outcome from openForScan means the run is over and the other two steps must not
 * follow. The steps share only their arguments, so the settings that openForScan may have changed
 * are the ones to hand on.
 */
#include "libs/scanhost/ScanSequence.h"

#include "libs/scanhost/ScannerPresence.h"

#include "libs/scanhost/ScanClient.h"
#include "libs/scanhost/ScanFailureAlert.h"
#include "libs/scanhost/ScanJobFolder.h"
#include "libs/scanhost/ScanTables.h"
#include "platform/ui/Localizable.h"

#include <algorithm>
#include <array>

namespace scanhost {

namespace {

void alert(const ScanHooks& hooks, const char* key) {
  if (hooks.alert) hooks.alert(key);
}

// The settings passed when the program's own settings replace the scanner's dialog.
void passSettings(const FKEntryPoints& fk, const ScanSettings& s, const ScanHooks& hooks) {
  callIf(fk.FKSetNoneUI);
  // The order of the tests matters: FKSetAutoDectect is called for every feeder scan, one-sided
  // ones too, and a non-zero answer skips the duplex settings.
  if (s.feeder && callOr(fk.FKSetAutoDectect, std::int16_t{0}) == 0 && s.duplex) {
    if (callOr(fk.FKCheckIsDSSupportDuplex, std::uint8_t{0}, static_cast<const unsigned char*>(nullptr))) {
      callIf(fk.FKSetDuplex, std::uint8_t{1});
      if (s.matchOrientation) callIf(fk.FKVDSetDuplexMatchDirection, std::int16_t{1});
    } else {
      alert(hooks, "Alert_NoSupportDuplex_Err");  // the scan goes on one-sided
    }
  }
  callIf(fk.FKSetImageMode, imageModeFor(s.scanMode));
  callIf(fk.FKSetBrightness, static_cast<std::int16_t>(s.brightness));
  callIf(fk.FKSetContrast, static_cast<std::int16_t>(s.contrast));
  callIf(fk.FKSetThreshold, static_cast<std::int16_t>(s.threshold));
  const std::int32_t dpi = resolutionAt(s.resolutionIndex);
  callIf(fk.FKSetXResolution, dpi);
  callIf(fk.FKSetYResolution, dpi);
  // Height goes before width; both have the same type, so a swap would compile unnoticed.
  if (s.area) callIf(fk.FKSetAcquireArea, std::int32_t{0}, std::int32_t{0}, s.area->height, s.area->width);
}

// A page the library could not save: a file-services error, never the
// library's own bad-argument or memory codes.
bool isSavingFault(std::int16_t status) { return status < 0 && status != paramErr && status != memFullErr; }

// The status must lie in 10030..10034, which endScan checks before calling. 10032 gives index 2,
// the busy text. The array's size follows the two constants, so raising kLastDeviceFault without
// adding a key leaves a null entry.
std::string deviceFaultReason(std::int16_t status) {
  static constexpr std::array<const char*, kLastDeviceFault - kFirstDeviceFault + 1> kKeys{
      "Alert_Fault_PaperJam", "Alert_Fault_CoverOpen", "Alert_Fault_Busy", "Alert_Fault_DeviceError",
      "Alert_Fault_DeviceGone"};
  return suite::ui::localizedString(kKeys[static_cast<std::size_t>(status - kFirstDeviceFault)]);
}

}  // namespace

// Clamping comes before the subtraction: a stored 5 becomes 2 and gives 0, and -1 becomes 0 and
// gives 2.
std::int16_t imageModeFor(int scanMode) { return static_cast<std::int16_t>(2 - std::clamp(scanMode, 0, 2)); }

void closeLibrary(const FKEntryPoints& fk) {
  callIf(fk.FKTerminate);
  callIf(fk.deallocValue);
}

std::optional<ScanOutcome> openForScan(const FKEntryPoints& fk, FKScanClient* host, ScanSettings& settings,
                                       const ScanHooks& hooks) {
  ScanOutcome out;
  callIf(fk.initValue, host);
  out.status = startSession(fk);
  if (out.status == kSessionBusy) {
    // Another start holds the library: nothing of it is ours to close.
    callIf(fk.deallocValue);
    alert(hooks, "Alert_Scan_Err");
    return out;
  }
  if (out.status != 0) {
    // Other start failures show nothing here; the caller learns of them from the status.
    if (out.status == kNoScanner) alert(hooks, "Alert_Scan_Err");
    closeLibrary(fk);
    return out;
  }
  if (hooks.checkScanner) {
    // Asked only when there is a check to use the answer.
    if (hooks.askScanner) hooks.askScanner();
    out.status = hooks.checkScanner(settings);
    if (out.status != 0) {
      closeLibrary(fk);
      return out;
    }
  }
  // Passed after the check, because the check may still fill in the paper size.
  if (settings.noneUI) passSettings(fk, settings, hooks);
  callIf(fk.FKSetXferCount, std::int32_t{-1});  // as many pages as the scanner delivers
  callIf(fk.FKSetDescreen, static_cast<std::uint8_t>(settings.descreen ? 1 : 0));
  // Index 0 sends nothing; index 1 is sent as 2.
  if (settings.autoCropIndex > 0) callIf(fk.FKSetAutoCrop, static_cast<std::uint8_t>(settings.autoCropIndex + 1));
  return std::nullopt;
}

AcquiredPages acquirePages(const FKEntryPoints& fk, const ScanSettings& settings) {
  // The library copies up to FK_MAX_SAVED_FILES references: room for all of them.
  AcquiredPages a;
  a.saved.resize(FK_MAX_SAVED_FILES);
  a.status = callOr(fk.FKGetImageList, std::int16_t{0}, a.saved.data(), settings.folder.c_str(), &a.count,
                    settings.name.c_str(), settings.typeIdentifier.c_str(), settings.typeIndex, settings.compression);
  return a;
}

ScanOutcome endScan(const FKEntryPoints& fk, const ScanSettings& settings, const ScanHooks& hooks,
                    const AcquiredPages& acquired) {
  ScanOutcome out;
  out.status = acquired.status;
  // Returns before any alert or closing, since the scan is still running and needs the library
  // open.
  if (out.status == kAsynchronousScan) return out;
  const bool deviceFault = out.status >= kFirstDeviceFault && out.status <= kLastDeviceFault;
  const bool savingFault = isSavingFault(out.status);
  // These ends need no general alert. Cancelled, transfer done and area too large reach the last
  // lines and list their pages just as status 0 does.
  const bool saves = out.status == 0 || out.status == kCancelled || out.status == kTransferDone ||
                     out.status == kAreaTooLarge || deviceFault || savingFault;
  // A fault of the device or of saving has an alert of its own, naming it.
  if (!saves) alert(hooks, "Alert_Scan_Err");
  if (out.status == kAreaTooLarge) alert(hooks, "Alert_ScanSizeMoreLarge_Err");
  closeLibrary(fk);
  if (deviceFault || savingFault) {
    // The references were copied into `acquired`, so they can be resolved after the library is
    // closed.
    out.paths = pathsOfReferences(acquired.saved.data(), acquired.count);
    ScanFault f;
    f.status = out.status;
    f.action = savingFault ? "save the scanned pages" : "scan";
    f.reason = savingFault ? reasonForOSErr(out.status) : deviceFaultReason(out.status);
    f.keptPages = out.paths.size();
    // Names the folder the user sees, not the hidden job folder: pages in /Pics/.scanjob-7 are
    // reported in /Pics.
    f.keptFolder = hooks.keptFolder.empty() ? userFolderOf(settings.folder) : hooks.keptFolder;
    if (hooks.fault) hooks.fault(f);
    else alertScanFailure(f.action, {}, f.reason, f.keptPages, f.keptFolder);
    return out;
  }
  if (!saves) {
    // A second alert, after the general one shown above.
    if (hooks.causeAlerts && settings.noneUI) {
      if (out.status == kNoneUIRefused) alert(hooks, "Alert_NoSupportNoneUI_Err");
      else if (out.status == kFeederEmpty) alert(hooks, "Alert_Scan_ADFNoDocument_Err");
      else if (out.status == kSourceNotOpened) alert(hooks, "Alert_NoScannerLink_Err");
    }
    return out;
  }
  out.paths = pathsOfReferences(acquired.saved.data(), acquired.count);
  return out;
}

ScanOutcome runScan(const FKEntryPoints& fk, FKScanClient* host, ScanSettings settings, const ScanHooks& hooks) {
  // The settings are a copy, so what the check changes does not reach the caller's own.
  if (auto ended = openForScan(fk, host, settings, hooks)) return *ended;
  return endScan(fk, settings, hooks, acquirePages(fk, settings));
}

}  // namespace scanhost
