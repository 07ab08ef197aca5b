// A program that scans as the suite's programs do, through libfeedcore.so:
// "scan-host <lineart|grey|colour> <dpi> <pages> <folder>" scans a feeder run
// (or one flatbed page when pages is 1) of SANE's test device into <folder>
// as TIFF; with no folder it opens the session and scans nothing. The bench
// starts it once per run, so its time includes a program's start, as
// scanimage's does.
#include "libs/feedcore/FeedCore.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kSideThousandths = 7874;  // 200 mm in thousandths of an inch

void noFinish(void*, FSRef*, int32_t, int16_t) {}
void noAlert(void*) {}
void noLater(void*, double, void (*)(void*), void*) {}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return 2;
  const int16_t mode = std::strcmp(argv[1], "lineart") == 0 ? 0 : std::strcmp(argv[1], "grey") == 0 ? 1 : 2;
  const int32_t dpi = std::atoi(argv[2]);
  const int pages = std::atoi(argv[3]);
  FKScanClient host{nullptr, noFinish, noAlert, noLater, nullptr};
  initValue(&host);
  bool ok = FKIntialize() == 0 && FKSetNoneUI() == 0 && FKSetImageMode(mode) == 0 && FKSetXResolution(dpi) == 0 &&
            FKSetYResolution(dpi) == 0 && FKSetAcquireArea(0, 0, kSideThousandths, kSideThousandths) == 0 &&
            (pages == 1 || FKSetADF() == 0) && FKSetXferCount(pages == 1 ? 1 : -1) == 0;
  FSRef refs[FK_MAX_SAVED_FILES];
  int16_t count = 0;
  ok = ok && (argc == 4 || (FKGetImageList(refs, argv[4], &count, "Page001", "public.tiff", 1, 0) == 0 &&
                            count == pages));
  FKTerminate();
  deallocValue();
  return ok ? 0 : 1;
}
