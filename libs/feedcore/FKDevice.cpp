// The source list: lookups by name, the current and default source, the
// chooser, device records and the current source's size limits.
#include "libs/feedcore/FKSession.h"
#include "libs/feedcore/TWCapability.h"
#include "libs/feedcore/TWConnection.h"
#include "platform/events/Log.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string countedText(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// A name for comparison: lower case, Latin letters without their accents
// (precomposed or as combining marks), everything else as it stands.
std::string folded(const std::string& s) {
  static constexpr char kLatin1[] = "aaaaaaaceeeeiiiidnooooo*ouuuuyts"   // U+00C0..U+00DF
                                    "aaaaaaaceeeeiiiidnooooo/ouuuuyty";  // U+00E0..U+00FF
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (i + 1 < s.size()) {
      const auto d = static_cast<unsigned char>(s[i + 1]);
      const unsigned cp = ((c & 0x1Fu) << 6) | (d & 0x3Fu);
      if ((c & 0xE0) == 0xC0 && (d & 0xC0) == 0x80 && cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7) {
        out += kLatin1[cp - 0xC0];
        ++i;
        continue;
      }
      if ((c & 0xE0) == 0xC0 && (d & 0xC0) == 0x80 && cp >= 0x300 && cp <= 0x36F) {
        ++i;  // a combining mark
        continue;
      }
    }
    out += static_cast<char>(std::tolower(c));
  }
  return out;
}

void copyCounted(unsigned char* out, const unsigned char* in) {
  std::memcpy(out, in, static_cast<size_t>(in[0]) + 1);
}

bool sessionOpen() { return gSessionOpen && gFKTWSettingPtr && gFKTWSettingPtr->productNames; }

}  // namespace

FKIconHandle FKUtlNewIconSuite() {
  auto* icon = static_cast<FKIconHandle>(std::calloc(1, sizeof(FKIconSuite)));
  if (icon) std::strncpy(icon->themeIconName, "scanner", sizeof icon->themeIconName - 1);
  return icon;
}

int16_t FKUtlCopyIconSuite(FKIconHandle* out, FKIconHandle in) {
  if (!out || !in) return -50;
  *out = static_cast<FKIconHandle>(std::calloc(1, sizeof(FKIconSuite)));
  if (!*out) return -108;
  **out = *in;
  return 0;
}

int16_t FKUtlFindDriverIndex(const void* const* list, int16_t count, const void* name, int16_t mode) {
  if (!list || !name || (mode != 0 && mode != 1)) return 0;
  for (int16_t i = 0; i < count; ++i) {
    if (!list[i]) continue;
    if (mode == 0 && std::strcmp(static_cast<const char*>(list[i]), static_cast<const char*>(name)) == 0)
      return static_cast<int16_t>(i + 1);
    if (mode == 1 && folded(countedText(static_cast<const unsigned char*>(list[i]))) ==
                         folded(countedText(static_cast<const unsigned char*>(name))))
      return static_cast<int16_t>(i + 1);
  }
  return 0;
}

int16_t FKUtlFindMaxSimilarDriverIndex(const char* const* list, int16_t count, const unsigned char* name) {
  if (!list || !name) return 0;
  std::vector<std::string> words;
  const std::string text = countedText(name);
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (words.empty()) return 0;
  int16_t best = 0, bestScore = 0;
  for (int16_t i = 0; i < count; ++i) {
    if (!list[i]) continue;
    const std::string entry = list[i];
    size_t matched = 0;
    for (auto& w : words) matched += entry.find(w) != std::string::npos;
    const auto score = static_cast<int16_t>(static_cast<double>(matched) / words.size() * 1000.0);
    if (score > bestScore) {
      bestScore = score;
      best = static_cast<int16_t>(i + 1);
    }
  }
  return best;
}

int16_t FKUtlGetDSFileNameAndIconList(char** fileNames, FKIconHandle* icons, long* count) {
  if (!icons || !count || !fileNames) return -50;
  *count = 0;
  return 0;
}

extern "C" {

int16_t FKTWGetDeviceIconSuites(const unsigned char* name, FKIconHandle* icon) {
  if (!sessionOpen()) return 10002;
  if (!name || !icon) return -50;
  *icon = nullptr;
  const int16_t i =
      FKUtlFindMaxSimilarDriverIndex(gFKTWSettingPtr->sourceFileNames, gFKTWSettingPtr->sourceCount, name);
  if (i > 0) *icon = gFKTWSettingPtr->iconSuites[i - 1];
  return 0;
}

int16_t FKTWSetDeviceNameIndex(const unsigned char* name) {
  if (!sessionOpen()) return 10002;
  if (!name) return -50;
  const int16_t p = FKUtlFindDriverIndex(reinterpret_cast<const void* const*>(gFKTWSettingPtr->productNames),
                                         gFKTWSettingPtr->sourceCount, name, 1);
  // A name not listed is refused: taking it as done would leave the host
  // scanning on another device than the one it named.
  if (p <= 0) {
    suite::events::logLine("feedcore: no listed scanner is named \"" + countedText(name) + "\"");
    return kFKParamErr;
  }
  gFKTWSettingPtr->currentIndex = gFKTWSettingPtr->defaultIndex = static_cast<int16_t>(p - 1);
  return 0;
}

int16_t FKTWSetCurrentDevice(const unsigned char* name) { return FKTWSetDeviceNameIndex(name); }

int16_t FKTWSetDefaultDevice(const unsigned char* name) {
  if (!name) return -50;
  if (!sessionOpen()) return 10002;
  const int16_t rc = FKTWSetDeviceNameIndex(name);
  if (rc != 0) return rc;
  return TWSetDefaultDevice(name);
}

int16_t FKTWGetDeviceName(unsigned char* name) {
  if (!sessionOpen()) return 10002;
  if (!name) return -50;
  const unsigned char* current = gFKTWSettingPtr->productNames[gFKTWSettingPtr->currentIndex];
  if (current) copyCounted(name, current);
  return 0;
}

int16_t FKTWGetCurrentDevice(unsigned char* name) {
  if (!name) return -50;
  return FKTWGetDeviceName(name);
}

int16_t FKTWSelectOneDevice(FKDeviceRecord* record) {
  if (!sessionOpen()) return 10002;
  unsigned char name[256] = {0};
  TWSelectandGetDeviceName(name);
  if (record) {
    copyCounted(record->productName, name);
    record->iconSuite = nullptr;
    FKIconHandle icon = nullptr;
    FKTWGetDeviceIconSuites(name, &icon);
    FKUtlCopyIconSuite(&record->iconSuite, icon);
  }
  return FKTWSetDeviceNameIndex(name);
}

int16_t FKTWGetDeviceInfoList(FKDeviceRecord** records, int16_t* count) {
  if (!sessionOpen()) return 10002;
  if (!records || !count) return -50;
  for (int16_t i = 0; i < gFKTWSettingPtr->sourceCount; ++i) {
    auto* r = static_cast<FKDeviceRecord*>(std::calloc(1, sizeof(FKDeviceRecord)));
    if (!r) {
      *count = i;  // the records made so far are the caller's
      return -108;
    }
    const unsigned char* n = gFKTWSettingPtr->productNames[i];
    if (n && n[0]) copyCounted(r->productName, n);
    FKIconHandle icon = nullptr;
    FKTWGetDeviceIconSuites(r->productName, &icon);
    if (icon)
      FKUtlCopyIconSuite(&r->iconSuite, icon);
    else
      r->iconSuite = static_cast<FKIconHandle>(std::calloc(1, sizeof(FKIconSuite)));
    records[i] = r;
  }
  *count = gFKTWSettingPtr->sourceCount;
  return 0;
}

int16_t FKTWGetCurrentDeviceSetting(FKTWAINSetting* setting) {
  if (!sessionOpen()) return 10002;
  if (!setting) return -50;
  unsigned char name[256] = {0};
  FKTWGetDeviceName(name);
  return TWGetCurDSSetting(setting, name);
}

uint8_t FKTWCheckIsDSSupportDuplex(const unsigned char* name) {
  return sessionOpen() ? TWCheckIsDSSupportDuplex(name) : 0;
}

uint8_t FKTWCheckIsDSSupportADF(const unsigned char* name) { return sessionOpen() ? TWCheckIsDSSupportADF(name) : 0; }

int16_t FKTWCheckIsDSSupportCaps(CapSupport* list, uint8_t count, const unsigned char* name) {
  if (!sessionOpen()) return 10002;
  return TWCheckIsDSSupportCaps(list, count, name);
}

int16_t FKTWGetADFMaxWH(FKTWAINSetting* setting, const unsigned char* name) {
  if (!sessionOpen()) return 10002;
  if (!setting) return -50;
  return TWWithOpenSource(name, [&] { return TWGetADFMaxWH(setting, name); });
}

}  // extern "C"
