// The data source manager behind DSM_Entry. The default one serves the SANE
// devices; tests and the fuzz target install a scripted one for what the
// SANE devices cannot show (vendor makers, long lists, odd answers).
#pragma once

#include "platform/twain/Twain.h"

#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

namespace suite::twain {

class Manager {
 public:
  virtual ~Manager() = default;
  virtual TW_UINT16 entry(pTW_IDENTITY origin, pTW_IDENTITY dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                          TW_MEMREF data) = 0;
};

// Replaces the manager DSM_Entry forwards to and returns the previous one
// (null: the SANE manager, made on first use).
std::unique_ptr<Manager> installManager(std::unique_ptr<Manager> manager);

// The source chooser of MSG_USERSELECT: gets the product names, answers the
// index chosen or -1 for a cancel. A Qt host installs a list dialog; without
// one the chooser cancels and the default stays.
using Chooser = std::function<int(const std::vector<std::string>& productNames)>;
void setChooser(Chooser chooser);
int runChooser(const std::vector<std::string>& productNames);

// Counted-string helpers shared by the managers and the library.
void setCounted(TW_STR32& field, std::string_view text);
std::string counted(const TW_STR32& field);

// Bytes of one item of a type inside an enumeration or array (0 for types
// whose items are not copied, a frame included).
size_t itemSize(TW_UINT16 type);

// Where the manager keeps the last chosen default source.
std::string defaultSourceFile();

// The manager over the SANE devices.
std::unique_ptr<Manager> makeSaneManager();

// Product names for devices that stay with their device from one listing to
// the next, keyed by the SANE device name: a device keeps the name it was
// first given, also while its twin comes and goes. A new device is named by
// its model cut to 32 characters, or with " N" (the first free N from 1)
// when another listed device has the same model or the plain name is
// already another device's. `remembered` maps device names to the names
// given; the overload without it keeps them in the preferences folder
// ("feedcore/DeviceNames", one "device<TAB>name" line each).
inline constexpr size_t kProductNameMax = 32;
struct DeviceModel {
  std::string deviceName;
  std::string model;
};
std::vector<std::string> stableProductNames(const std::vector<DeviceModel>& devices,
                                            std::map<std::string, std::string>& remembered);
std::vector<std::string> stableProductNames(const std::vector<DeviceModel>& devices);

}  // namespace suite::twain
