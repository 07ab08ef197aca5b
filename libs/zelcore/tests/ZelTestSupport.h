// Shared fixture of the imaging library's tests: a private home, the
// library started with its temp folder in the sandbox's cache folder, and
// row access through the record layout as the library's callers do it.
#pragma once

#include "libs/zelcore/ZelCore.h"
#include "platform/files/Files.h"
#include "tools/testkit/Sandbox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace zeltest {

inline std::string programName() {
  return std::filesystem::read_symlink("/proc/self/exe").filename().string();
}

// Where the temp files go when qxZelInit is given no folder.
inline std::string defaultTempFolder() {
  return suite::files::cacheFolder() + "/" + programName() + "/ZelTempFile";
}

inline std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline std::uintmax_t sizeOf(const std::string& path) { return std::filesystem::file_size(path); }

// Address of stored row y.
inline uint8_t* rowOf(QX_ZEL_TAG* image, int32_t y, bool write) {
  void* block = nullptr;
  int16_t st = qxMemGetBlockAddress(image->blockTable[y / image->rowsPerBlock], &block, write ? 1 : 0, 1);
  EXPECT_EQ(st, 0);
  if (st) return nullptr;
  return static_cast<uint8_t*>(block) + (y % image->rowsPerBlock) * image->rowBytes;
}

inline uint32_t blockCounts(int16_t (*getter)(uint32_t*)) {
  uint32_t n = 0;
  EXPECT_EQ(getter(&n), 0);
  return n;
}

// The library started fresh for every test; ZELCORE_RAM_SLOTS as the test sets it.
class ZelTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    ::unsetenv("ZELCORE_RAM_SLOTS");
    ASSERT_EQ(qxZelInit(nullptr), 0);
  }
  void TearDown() override {
    qxZelTerm();
    ::unsetenv("ZELCORE_RAM_SLOTS");
  }
  // Restarts the library with a RAM budget of `slots` blocks.
  void restartWithSlots(int slots) {
    ASSERT_EQ(qxZelTerm(), 0);
    ::setenv("ZELCORE_RAM_SLOTS", std::to_string(slots).c_str(), 1);
    ASSERT_EQ(qxZelInit(nullptr), 0);
  }
};

}  // namespace zeltest
