// Lists of old annotation records from the fuzzer's bytes (any kind, frame,
// style, font and data) through the conversion for the viewer and the
// burn-in onto a small page: no fault, whatever the records hold.
#include "apps/importer/burn/AnnoBurnIn.h"
#include "apps/importer/import/VtExport.h"
#include "libs/zelcore/QxFill.h"
#include "libs/zelcore/QxZel.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr std::size_t kMaxRecords = 8;
constexpr std::int32_t kPage = 64;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(*argc, *argv);
  qxZelInit(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  importer::AnnoList list;
  std::size_t at = 0;
  while (list.size() < kMaxRecords && size - at >= importer::kAnnoInfoSize + 1) {
    importer::UBAnnoInfo a;
    importer::ParseAnnoInfo({data + at, importer::kAnnoInfoSize}, a);
    at += importer::kAnnoInfoSize;
    const std::size_t wanted = data[at++];
    const std::size_t n = std::min(wanted, size - at);
    if (n > 0) a.data = std::vector<std::uint8_t>(data + at, data + at + n);
    at += n;
    list.push_back(std::move(a));
  }
  // The conversion works on copies: it lets each record's data go.
  for (importer::UBAnnoInfo a : list) importer::ConvertOldAnnotation(a, static_cast<std::uint32_t>(kPage), 0);
  QX_ZEL_TAG* page = nullptr;
  if (qxZelCreate(&page, size % 2 ? 8 : 4, kPage, kPage, 72, 72, nullptr) != 0) return 0;
  qxZelFill(page, 255, 255, 255, nullptr);
  importer::SaveDBAnnoToZEL(&list, page);
  qxZelRelease(page);
  return 0;
}
