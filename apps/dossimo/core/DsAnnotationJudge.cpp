#include "apps/dossimo/core/DsAnnotationJudge.h"

#include <mutex>

namespace {

std::mutex& makerMutex() {
  static std::mutex m;
  return m;
}
DsAnnotationJudge::Maker& installedMaker() {
  static DsAnnotationJudge::Maker maker;
  return maker;
}

}  // namespace

DsAnnotationJudge::Maker DsAnnotationJudge::setJudgeMaker(Maker maker) {
  std::lock_guard g(makerMutex());
  Maker previous = std::move(installedMaker());
  installedMaker() = std::move(maker);
  return previous;
}

std::unique_ptr<DsAnnotationJudge> DsAnnotationJudge::makeJudge() {
  Maker maker;
  {
    std::lock_guard g(makerMutex());
    maker = installedMaker();
  }
  return maker ? maker() : nullptr;
}

bool DsAnnotationJudge::imageFileHasAnnotations(const std::string& path, int atPageIndex) {
  auto judge = makeJudge();
  return judge && judge->isImageFileHasAnnotations(path, atPageIndex);
}

bool DsAnnotationJudge::tiffImageFileHasAnnotations(const std::string& path) {
  auto judge = makeJudge();
  return judge && judge->isTIFFImageFileHasAnnotations(path);
}
