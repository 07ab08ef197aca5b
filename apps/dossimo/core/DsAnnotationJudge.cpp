/*
 * Keeps one process-wide maker behind a mutex; each static question makes a judge, asks it and
 * destroys it on return.
 */
#include "apps/dossimo/core/DsAnnotationJudge.h"

#include <mutex>

namespace {

std::mutex& judgeMakerMutex() {
  static std::mutex m;
  return m;
}
DsAnnotationJudge::Maker& installedJudgeMaker() {
  static DsAnnotationJudge::Maker maker;
  return maker;
}

}  // namespace

DsAnnotationJudge::Maker DsAnnotationJudge::setJudgeMaker(Maker maker) {
  std::lock_guard g(judgeMakerMutex());
  Maker previous = std::move(installedJudgeMaker());
  installedJudgeMaker() = std::move(maker);
  return previous;
}

std::unique_ptr<DsAnnotationJudge> DsAnnotationJudge::makeJudge() {
  Maker maker;
  {
    // The maker runs outside the lock, so it may call setJudgeMaker itself.
    std::lock_guard g(judgeMakerMutex());
    maker = installedJudgeMaker();
  }
  // An installed maker can also answer null, so callers test the judge and not only the maker.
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
