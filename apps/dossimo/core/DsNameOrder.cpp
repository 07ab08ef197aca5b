#include "apps/dossimo/core/DsNameOrder.h"

#include "platform/files/Files.h"

#include <unicode/ucol.h>
#include <unicode/uiter.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>

namespace {

// One collator for the program: the user's language, ignoring case but not
// accents (secondary strength). Comparing with a shared collator is safe
// from any thread.
const UCollator* collator() {
  static const std::unique_ptr<UCollator, void (*)(UCollator*)> shared = [] {
    UErrorCode status = U_ZERO_ERROR;
    // The C locale names no language; its collation would put every capital
    // before every small letter, so names are then read in the common order.
    const std::string_view language = uloc_getDefault();
    const bool posix = language.find("POSIX") != std::string_view::npos;
    UCollator* c = ucol_open(posix ? "" : uloc_getDefault(), &status);
    if (U_FAILURE(status) || !c) {
      status = U_ZERO_ERROR;
      c = ucol_open("", &status);
    }
    if (c) ucol_setStrength(c, UCOL_SECONDARY);
    return std::unique_ptr<UCollator, void (*)(UCollator*)>(c, [](UCollator* p) {
      if (p) ucol_close(p);
    });
  }();
  return shared.get();
}

int byteOrder(std::string_view a, std::string_view b) {
  const int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// The collator's sort key of a UTF-8 name: comparing keys byte by byte
// orders as comparing the names, and a key is made once per name.
std::string sortKey(const UCollator* c, std::string_view name) {
  std::string key(name.size() * 4 + 16, '\0');
  for (int round = 0; round < 2; ++round) {
    UCharIterator it;
    uiter_setUTF8(&it, name.data(), static_cast<int32_t>(name.size()));
    uint32_t state[2] = {0, 0};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucol_nextSortKeyPart(c, &it, state, reinterpret_cast<uint8_t*>(key.data()),
                                           static_cast<int32_t>(key.size()), &status);
    if (U_FAILURE(status)) return std::string(name);
    if (n < static_cast<int32_t>(key.size())) {
      key.resize(static_cast<std::size_t>(n));
      return key;
    }
    key.assign(key.size() * 4, '\0');  // a key longer than the guess: once more with room
  }
  return std::string(name);
}

}  // namespace

int dsCompareNames(std::string_view a, std::string_view b) {
  const UCollator* c = collator();
  if (!c) return byteOrder(a, b);
  UErrorCode status = U_ZERO_ERROR;
  // Ill-formed UTF-8 is read with replacement characters, never past the end.
  const UCollationResult r =
      ucol_strcollUTF8(c, a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()), &status);
  if (U_FAILURE(status)) return byteOrder(a, b);
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

void dsSortPathsByName(std::vector<std::string>& paths) {
  const UCollator* c = collator();
  std::vector<std::string> keys;
  keys.reserve(paths.size());
  for (const std::string& p : paths) {
    const std::string name = suite::files::fileName(p);
    keys.push_back(c ? sortKey(c, name) : name);
  }
  std::vector<std::size_t> order(paths.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return keys[x] < keys[y]; });
  std::vector<std::string> sorted;
  sorted.reserve(paths.size());
  for (std::size_t i : order) sorted.push_back(std::move(paths[i]));
  paths = std::move(sorted);
}
