// The running program, volumes, free memory, ticks and temp-file names.
#include "libs/zelcore/QxUtil.h"
#include "libs/zelcore/util/FileRefs.h"
#include "libs/zelcore/util/FilePath.h"

#include "platform/files/Files.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mntent.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace zel::util;

namespace {

// Clamps instead of truncating: 5 GB (5368709120) comes back as 0xFFFFFFFF, where a plain cast
// would leave 1 GB.
uint32_t saturate32(unsigned long long v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(v); }

// Counts in sixtieths of a second on the monotonic clock, so setting the wall clock does not move
// it. 2.5 s gives 120 + 30 = 150.
uint32_t ticksNow() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  unsigned long long t = static_cast<unsigned long long>(ts.tv_sec) * 60ull +
                         static_cast<unsigned long long>(ts.tv_nsec) * 60ull / 1000000000ull;
  // The 32-bit count starts again at 0 after about 828 days, so compare two readings by unsigned
  // subtraction, not by size.
  return static_cast<uint32_t>(t);  // wraps like the system tick count
}

}  // namespace

QX_API uint8_t qxUtilGetApCreater(OSType* creator) {
  if (!creator) return 0;
  *creator = programCreator();
  return 1;
}

QX_API uint8_t qxUtilGetApFileSpec(FSSpec* spec) {
  if (!spec) return 0;
  char buf[SUITE_PATH_MAX];
  // readlink() writes no terminator, so one byte of the buffer is held back for the one added
  // below.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return 0;
  buf[n] = 0;
  OSErr err = FSPathMakeSpec(buf, spec);
  return err == noErr ? 1 : 0;
}

QX_API uint8_t qxUtilGetFileSpecName(FSSpec* spec, StringPtr name) {
  std::string path = specPath(spec);
  if (path.empty() || !name) return 0;
  return toPascal(suite::files::fileName(path), name) ? 1 : 0;
}

QX_API uint8_t qxUtilGetVolSpec(int16_t* from, int16_t* to) {
  if (!from || !to) return 0;
  *to = *from;
  return 1;
}

QX_API uint8_t qxUtilGetDiskFreeSpace(int16_t volume, uint32_t* bytes) {
  if (!bytes) return 0;
  // A volume reference is the low 16 bits of a device number: find the
  // mounted file system it belongs to.
  FILE* mounts = ::setmntent("/proc/self/mounts", "r");
  if (!mounts) return 0;
  uint8_t found = 0;
  while (mntent* m = ::getmntent(mounts)) {
    struct stat st{};
    // Both sides are compared as unsigned 16-bit values, because a reference such as 0xFFF0
    // arrives here as a negative int16_t. Mount points that cannot be examined are passed over,
    // and the first match ends the search.
    if (::stat(m->mnt_dir, &st) != 0 || static_cast<uint16_t>(st.st_dev & 0xFFFF) != static_cast<uint16_t>(volume))
      continue;
    struct statvfs vfs{};
    if (::statvfs(m->mnt_dir, &vfs) != 0) continue;
    // Large volumes report their free space capped at 4 GB - 1 rather than
    // wrapped around to a small number.
    *bytes = saturate32(static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize);
    found = 1;
    break;
  }
  ::endmntent(mounts);
  return found;
}

QX_API uint8_t qxUtilGetMemFreeSpace(uint32_t* bytes) {
  if (!bytes) return 0;
  std::ifstream in("/proc/meminfo");
  std::string key;
  unsigned long long value = 0;
  std::string unit;
  while (in >> key >> value) {
    // Drops the rest of the line (the "kB" unit), so that the next read starts at a key.
    std::getline(in, unit);
    if (key == "MemAvailable:") {
      *bytes = saturate32(value * 1024ull);
      return 1;
    }
  }
  // Reached when no MemAvailable line was read; physical pages free right now are then the
  // measure.
  long pages = ::sysconf(_SC_AVPHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
  if (pages < 0 || size < 0) return 0;
  *bytes = saturate32(static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(size));
  return 1;
}

QX_API uint8_t qxUtilGetTickCount(uint32_t* ticks) {
  if (!ticks) return 0;
  *ticks = ticksNow();
  return 1;
}

// The name has the form that looksLikeTempName() in UtilFolders.cpp recognises, so change both
// together. At tick 1000, index 2 gives 1000 + 26, "qx1026.tmp". Rising indexes keep the names of
// one batch apart even while the tick stands still.
QX_API uint8_t qxUtilGetRandomString(StringPtr name, int32_t index) {
  if (!name) return 0;
  uint32_t number = ticksNow() + 13u * static_cast<uint32_t>(index);
  return toPascal("qx" + std::to_string(number) + ".tmp", name) ? 1 : 0;
}

QX_API int16_t qxUtilGetZELErr(void) { return 0; }
