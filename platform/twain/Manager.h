// The data source manager behind DSM_Entry. The default one serves the SANE
// devices; tests and the fuzz target install a scripted one for what the
// SANE devices cannot show (vendor makers, long lists, odd answers).
#pragma once

#include "platform/twain/Twain.h"

#include <functional>
#include <memory>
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

// Product names for devices: the model cut to 32 characters, plus the device
// index where two would otherwise be equal.
std::vector<std::string> uniqueProductNames(const std::vector<std::string>& models);

}  // namespace suite::twain
