// A scanner library made of recording functions: each call is written to
// the log with its arguments; answers and saved pages are scripted.
#pragma once

#include "libs/scanhost/FKEntryPoints.h"
#include "libs/scanhost/UniqueName.h"

#include <filesystem>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace scanhost_test {

// The script and the record that the entry points share. A test sets the answers before the code
// under test runs and reads the record afterwards. No lock guards it, so a test must not read it
// while another thread may still be calling the library.
struct FakeLibrary {
  std::vector<std::string> calls;
  std::int16_t initialize = 0;
  std::int16_t autoDetect = 0;
  bool duplex = false;
  std::int16_t imageList = 0;
  std::vector<std::string> pages;  // written into the reference buffer
  std::int16_t reportedCount = -1; // -1: the number of pages
  std::string deviceName = "frontend-tester 1";
  std::int16_t deviceStatus = 0;
  std::int16_t settingStatus = 0;
  FKTWAINSetting setting{};
  // The thread the device's settings were last asked on.
  std::thread::id settingAskedOn;
  // Set by initValue. The asynchronous answer calls through it, so initValue must have run before
  // FKGetImageList when asynchronous is set.
  FKScanClient* host = nullptr;
  // Pages the library saves itself: this many copies of `pageSource`, named
  // as the library names them (the name, then the next numbers), with the
  // extension of the type; they replace `pages`.
  int savePages = 0;
  std::string pageSource;
  // 21000: the pages are reported later, through the host's runLater.
  bool asynchronous = false;
  // Held here and not in a local of FKGetImageList, because the delayed report hands out a pointer
  // to them after that call has returned.
  std::vector<FSRef> asyncRefs;
  // The scanners listed, and the one last made the default.
  std::vector<std::string> devices{"frontend-tester 1", "frontend-tester 2"};
  std::string defaultDevice;
};

// The fake that is installed now, null when there is none. The entry points are lambdas without
// captures, so they cannot carry a pointer to it and look it up here on each call; one must be
// installed before any of them runs.
inline FakeLibrary*& fake() {
  static FakeLibrary* f = nullptr;
  return f;
}
inline void log(const std::string& s) { fake()->calls.push_back(s); }

inline scanhost::FKEntryPoints fakeEntryPoints() {
  scanhost::FKEntryPoints fk;
  fk.initValue = [](FKScanClient* h) { fake()->host = h; log("initValue"); };
  fk.deallocValue = [] { log("deallocValue"); };
  fk.FKIntialize = [] { log("FKIntialize"); return fake()->initialize; };
  fk.FKTerminate = [] { log("FKTerminate"); };
  fk.FKSelectOneDevice = [](FKDeviceRecord*) { log("FKSelectOneDevice"); return std::int16_t{0}; };
  fk.FKGetCurrentDevice = [](unsigned char* name) {
    log("FKGetCurrentDevice");
    const std::string& n = fake()->deviceName;
    // A length byte followed by the characters, without a closing zero: "frontend-tester 1" has 17
    // characters, so name[0] is 17. The byte limits a scripted name to 255 characters, and the
    // caller's buffer must hold one byte more than the name.
    name[0] = static_cast<unsigned char>(n.size());
    std::memcpy(name + 1, n.data(), n.size());
    return fake()->deviceStatus;
  };
  fk.FKGetCurrentDeviceSetting = [](FKTWAINSetting* s) {
    log("FKGetCurrentDeviceSetting");
    fake()->settingAskedOn = std::this_thread::get_id();
    // With a failure status the caller's struct is left as it was.
    if (fake()->settingStatus == 0) *s = fake()->setting;
    return fake()->settingStatus;
  };
  fk.FKCheckIsDSSupportDuplex = [](const unsigned char*) {
    log("FKCheckIsDSSupportDuplex");
    return static_cast<std::uint8_t>(fake()->duplex);
  };
  fk.FKSetNoneUI = [] { log("FKSetNoneUI"); return std::int16_t{0}; };
  fk.FKSetAutoDectect = [] { log("FKSetAutoDectect"); return fake()->autoDetect; };
  fk.FKSetDuplex = [](std::uint8_t v) { log("FKSetDuplex " + std::to_string(v)); return std::int16_t{0}; };
  fk.FKVDSetDuplexMatchDirection = [](std::int16_t v) { log("FKVDSetDuplexMatchDirection " + std::to_string(v)); return std::int16_t{0}; };
  fk.FKSetImageMode = [](std::int16_t v) { log("FKSetImageMode " + std::to_string(v)); return std::int16_t{0}; };
  fk.FKSetBrightness = [](std::int16_t v) { log("FKSetBrightness " + std::to_string(v)); return std::int16_t{0}; };
  fk.FKSetContrast = [](std::int16_t v) { log("FKSetContrast " + std::to_string(v)); return std::int16_t{0}; };
  fk.FKSetThreshold = [](std::int16_t v) { log("FKSetThreshold " + std::to_string(v)); return std::int16_t{0}; };
  fk.FKSetXResolution = [](std::int32_t v) { log("FKSetXResolution " + std::to_string(v)); return std::int16_t{0}; };
  fk.FKSetYResolution = [](std::int32_t v) { log("FKSetYResolution " + std::to_string(v)); return std::int16_t{0}; };
  fk.FKSetAcquireArea = [](std::int32_t t, std::int32_t l, std::int32_t b, std::int32_t r) {
    log("FKSetAcquireArea " + std::to_string(t) + " " + std::to_string(l) + " " + std::to_string(b) + " " + std::to_string(r));
    return std::int16_t{0};
  };
  fk.FKSetXferCount = [](std::int32_t v) { log("FKSetXferCount " + std::to_string(v)); return std::int16_t{0}; };
  fk.FKSetDescreen = [](std::uint8_t v) { log("FKSetDescreen " + std::to_string(v)); return std::int16_t{0}; };
  fk.FKSetAutoCrop = [](std::uint8_t v) { log("FKSetAutoCrop " + std::to_string(v)); return std::int16_t{0}; };
  fk.FKGetImageList = [](FSRef* files, const char* folder, std::int16_t* count, const char* name, const char* type,
                         std::int32_t index, std::int32_t comp) {
    log(std::string("FKGetImageList ") + folder + " " + name + " " + type + " " + std::to_string(index) + " " +
        std::to_string(comp));
    FakeLibrary& lib = *fake();
    // Copies real files, so that the names meet what already stands in the folder. With the name
    // Scan001, savePages 2 and a Scan001.jpg already there, the copies become Scan002.jpg and
    // Scan003.jpg.
    if (lib.savePages > 0) {
      lib.pages.clear();
      // A type other than these two is saved as .jpg.
      std::string ext = std::string(type) == "public.tiff" ? ".tiff" : std::string(type) == "public.png" ? ".png" : ".jpg";
      std::string n = name;
      for (int i = 0; i < lib.savePages; ++i) {
        std::string path = std::string(folder) + "/" + n + ext;
        while (std::filesystem::exists(path)) {
          n = scanhost::nextNumberedName(n);
          path = std::string(folder) + "/" + n + ext;
        }
        // This form of copy_file throws when it fails, so a missing pageSource shows up as an
        // exception and not as a short list of pages.
        std::filesystem::copy_file(lib.pageSource, path);
        lib.pages.push_back(path);
        // Moves on even though the loop above would find the name taken, which saves one look at
        // the disk.
        n = scanhost::nextNumberedName(n);
      }
    }
    if (lib.asynchronous) {
      // Starts from zeroed references each time, so nothing is left over from an earlier call.
      lib.asyncRefs.assign(lib.pages.size(), FSRef{});
      for (std::size_t i = 0; i < lib.pages.size(); ++i)
        std::snprintf(lib.asyncRefs[i].path, sizeof lib.asyncRefs[i].path, "%s", lib.pages[i].c_str());
      // The callback also finds the library through fake(), so the same fake must still be
      // installed when the host gets round to running it.
      lib.host->runLater(lib.host->context, 0.1, [](void*) {
        FakeLibrary& l = *fake();
        l.host->scanFinisthWithRelsut(l.host->context, l.asyncRefs.data(), static_cast<std::int32_t>(l.asyncRefs.size()), 0);
      }, nullptr);
      // On this path neither files nor count is written and imageList is not used: the pages reach
      // the host only through the callback.
      return std::int16_t{21000};
    }
    // The references written stop at FK_MAX_SAVED_FILES, but the count does not follow that limit:
    // it is reportedCount when that is zero or more, otherwise the number of scripted pages. A
    // test can thus report a count that differs from the references filled in.
    const auto& pages = fake()->pages;
    for (std::size_t i = 0; i < pages.size() && i < FK_MAX_SAVED_FILES; ++i)
      std::snprintf(files[i].path, sizeof files[i].path, "%s", pages[i].c_str());
    *count = fake()->reportedCount >= 0 ? fake()->reportedCount : static_cast<std::int16_t>(pages.size());
    // Pages and count are filled in before this even when the status is a failure, so a test can
    // script a failed run that still saved pages.
    return fake()->imageList;
  };
  fk.FKGetDeviceInfoList = [](FKDeviceRecord** records, std::int16_t* count) {
    log("FKGetDeviceInfoList");
    const auto& devices = fake()->devices;
    for (std::size_t i = 0; i < devices.size(); ++i) {
      // Each record and its icon are allocated separately and zeroed. The fake keeps no pointer to
      // them, so releasing them is left to the caller, whose array must have room for all the
      // scripted devices.
      auto* r = static_cast<FKDeviceRecord*>(std::calloc(1, sizeof(FKDeviceRecord)));
      r->productName[0] = static_cast<unsigned char>(devices[i].size());
      std::memcpy(r->productName + 1, devices[i].data(), devices[i].size());
      r->iconSuite = static_cast<FKIconHandle>(std::calloc(1, sizeof(FKIconSuite)));
      records[i] = r;
    }
    *count = static_cast<std::int16_t>(devices.size());
    return std::int16_t{0};
  };
  fk.FKSetDefaultDevice = [](const unsigned char* name) {
    // Reads the same form that FKGetCurrentDevice writes: the first byte is the length, and the
    // name starts after it.
    fake()->defaultDevice.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    log("FKSetDefaultDevice " + fake()->defaultDevice);
    return std::int16_t{0};
  };
  return fk;
}

// Installs a fresh fake for one test.
struct FakeScope {
  FakeLibrary library;
  // Use one scope at a time. The destructor sets null and does not bring back an earlier fake, so
  // after a nested scope ends the outer one is no longer installed.
  FakeScope() { fake() = &library; }
  ~FakeScope() { fake() = nullptr; }
};

}  // namespace scanhost_test
