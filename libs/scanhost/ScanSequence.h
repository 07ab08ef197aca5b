// One acquisition through the scanner library, as both scanning programs run
// it: open the library, let the program check the scanner, pass the
// settings, acquire and save the pages, and close the library again, on
// every path but the asynchronous one (whose end the library reports later).
#pragma once

#include "libs/scanhost/FKEntryPoints.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace scanhost {

inline constexpr std::int16_t kNoScanner = 10006;
inline constexpr std::int16_t kAsynchronousScan = 21000;
inline constexpr std::int16_t kAreaTooLarge = 10020;
inline constexpr std::int16_t kCancelled = 3;
inline constexpr std::int16_t kTransferDone = 6;
inline constexpr std::int16_t kNoneUIRefused = 10010;
inline constexpr std::int16_t kFeederEmpty = 10009;
inline constexpr std::int16_t kSourceNotOpened = 10007;
// Not the library's: a session start refused while another one holds it.
inline constexpr std::int16_t kSessionBusy = 10008;
// Device faults during a run (jam, cover open, busy, I/O error, device gone),
// and file-services errors saving a page (negative, a full disk's dskFulErr):
// the pages saved before the fault are listed with them.
inline constexpr std::int16_t kFirstDeviceFault = 10030;
inline constexpr std::int16_t kLastDeviceFault = 10034;

// The colour modes of the settings: 0 colour, 1 grey, 2 black and white; the
// library's image mode is 2 - mode.
inline constexpr int kColourMode = 0;
inline constexpr int kBlackAndWhiteMode = 2;

struct ScanSettings {
  // Scan with these settings, without the scanner's own dialog.
  bool noneUI = false;
  bool feeder = false;
  bool duplex = false;
  bool matchOrientation = false;
  int scanMode = kColourMode;
  int brightness = 0;
  int contrast = 0;
  int threshold = 0;
  int resolutionIndex = 0;
  // The area's height and width in thousandths of an inch (set only with
  // noneUI); none: the library's own.
  struct Area {
    std::int32_t height = 0;
    std::int32_t width = 0;
  };
  std::optional<Area> area;
  bool descreen = false;
  int autoCropIndex = 0;

  // Where and how the pages are saved.
  std::string folder;
  std::string name;            // the first page's name: prefix and three-digit number
  std::string typeIdentifier;  // "public.jpeg", ...
  std::int32_t typeIndex = 0;
  std::int32_t compression = -1;
};

// A run that stopped after it began to save pages: a device fault, or a
// page that could not be saved (a full disk). The pages saved before it
// are kept; the user is told why and where they are.
struct ScanFault {
  std::int16_t status = 0;
  // What could not be done ("scan", "save the scanned pages") and why.
  std::string action;
  std::string reason;
  std::size_t keptPages = 0;
  std::string keptFolder;
};

// What the program adds to the run.
struct ScanHooks {
  // Shows the alert of a message key.
  std::function<void(const std::string& key)> alert;
  // Runs once the library is open, before any setting: the program's check
  // of the scanner. A non-zero status ends the scan with it (library closed).
  // It may fill in the settings (the paper size).
  std::function<std::int16_t(ScanSettings&)> checkScanner;
  // Runs just before the check, where the library is used (a background
  // scan's reading thread): what the check needs to ask the scanner, asked
  // there rather than by the check, which a background scan runs on the
  // main thread, as a scanner on a cable or a network takes its time to
  // answer.
  std::function<void()> askScanner;
  // Without the scanner's dialog, a failed scan is followed by an alert that
  // names its cause (refused dialog-less scan, empty feeder, lost scanner).
  bool causeAlerts = false;
  // Where the user finds the pages of a run that stopped (the save folder;
  // empty: the folder the pages are saved into).
  std::string keptFolder;
  // Tells of a fault; without it one failure alert is shown.
  std::function<void(const ScanFault&)> fault;
};

struct ScanOutcome {
  std::int16_t status = 0;
  // The saved pages in the library's order (none for 21000 or a failure
  // other than a device fault, whose pages before the fault are kept).
  std::vector<std::string> paths;
  // Whether the library is still open (21000: its end comes through the host).
  bool pending() const { return status == kAsynchronousScan; }
};

// The whole run; `host` is what initValue registers.
ScanOutcome runScan(const FKEntryPoints& fk, FKScanClient* host, ScanSettings settings, const ScanHooks& hooks);

// runScan in its three steps, for a run whose pages are read on a thread of
// their own while the program's window goes on.
//
// Opens the library, lets the program check the scanner and passes the
// settings (main thread). An outcome when the run ended there, the library
// closed; none when the pages are to be read.
std::optional<ScanOutcome> openForScan(const FKEntryPoints& fk, FKScanClient* host, ScanSettings& settings,
                                       const ScanHooks& hooks);
// What the library read and saved: its status and the saved pages' references.
struct AcquiredPages {
  std::int16_t status = 0;
  std::vector<FSRef> saved;
  std::int16_t count = 0;
};
// Reads and saves the pages (any thread; the library's run lock holds others off).
AcquiredPages acquirePages(const FKEntryPoints& fk, const ScanSettings& settings);
// Closes the library and tells what the run's end asks for (main thread).
ScanOutcome endScan(const FKEntryPoints& fk, const ScanSettings& settings, const ScanHooks& hooks,
                    const AcquiredPages& acquired);

// Closes the library after a scan: FKTerminate, then deallocValue.
void closeLibrary(const FKEntryPoints& fk);

// The library's image mode for a settings colour mode (clamped to 0..2).
std::int16_t imageModeFor(int scanMode);

}  // namespace scanhost
