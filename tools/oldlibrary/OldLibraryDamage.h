// The damage options of the maker of old libraries: some spoil records
// through the engine while the library is open (links, lengths, names,
// data), others the files once it is closed (the main file, a companion,
// the layout).
#pragma once

#include "platform/valentina/Valentina.h"

#include <functional>
#include <string>
#include <vector>

namespace oldlibrary {

struct DamageValue {
  std::int64_t number = 0;
  std::u16string text;
  std::vector<std::uint8_t> blob;
};

struct DamageContext {
  fbl::I_Database& db;
  int version;
  const std::vector<fbl::REC_ID>& files;
  const std::vector<fbl::REC_ID>& folders;
  const std::vector<fbl::REC_ID>& stackFirsts;
  const std::vector<fbl::REC_ID>& annotations;
  // Changes one field of a record through the engine (and the manifest).
  std::function<bool(const char* table, fbl::REC_ID id, const std::string& field, const DamageValue& value)> set;
};

const std::vector<std::string>& AllDamageOptions();
bool IsDamageOption(const std::string& option);
// Options that act on records; others are left alone here.
bool ApplyEngineDamage(DamageContext& ctx, const std::string& option, std::string& error);
// Options that act on the closed files; others are left alone here.
bool ApplyFileDamage(const std::string& library, int version, const std::string& option, std::string& error);

// A record that no library holds (links to it dangle).
inline constexpr fbl::REC_ID kDanglingID = 999999;
// What "namelength-300" writes, and how long "strings-past-n" makes a text.
inline constexpr std::int32_t kOverlongNameLength = 300;
inline constexpr std::size_t kOverlongText = 400;
// The size of "big-blob" and of "odd-line-data".
inline constexpr std::size_t kBigBlobBytes = 10u * 1024 * 1024;
inline constexpr std::size_t kOddLineBytes = 7;

}  // namespace oldlibrary
