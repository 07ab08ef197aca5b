/*
 * Plays a movie file over its cell through a view that an installed maker supplies. makeWithPath()
 * builds the view, updateShowRect() and setPresentView() store where it belongs, and play() uses
 * both when it attaches the view. The maker is shared by the process and guarded by a mutex, while
 * everything else belongs to the single item.
 */
#include "apps/dossimo/core/DsVideoSourceItem.h"

#include "apps/dossimo/core/DsAlert.h"
#include "platform/files/Files.h"

#include <mutex>

namespace {

// The view of a program without a movie toolkit: it opens nothing.
class HeadlessMovieView : public DsMovieView {
 public:
  std::shared_ptr<DsMovie> openMovie(const std::string&) override { return nullptr; }
  void setMovie(std::shared_ptr<DsMovie>) override {}
  void setFrame(DsRect) override {}
  void setSuperview(DsPresentView*) override {}
  void setHidden(bool) override {}
  void playMovie() override {}
  void stopMovie() override {}
};

std::mutex& makerMutex() {
  static std::mutex m;
  return m;
}
DsVideoSourceItem::MovieViewMaker& installedMaker() {
  static DsVideoSourceItem::MovieViewMaker maker;
  return maker;
}

}  // namespace

DsVideoSourceItem::MovieViewMaker DsVideoSourceItem::setMovieViewMaker(MovieViewMaker maker) {
  std::lock_guard g(makerMutex());
  MovieViewMaker previous = std::move(installedMaker());
  installedMaker() = std::move(maker);
  return previous;
}

std::shared_ptr<DsVideoSourceItem> DsVideoSourceItem::makeWithPath(const std::string& path) {
  MovieViewMaker maker;
  {
    std::lock_guard g(makerMutex());
    maker = installedMaker();
  }
  std::unique_ptr<DsMovieView> view = maker ? maker() : std::make_unique<HeadlessMovieView>();
  // An installed maker may answer nothing, and the later methods use the view without testing it,
  // so no item is made then.
  if (!view) return nullptr;
  view->setFrame({10, 10, 10, 10});
  return std::make_shared<DsVideoSourceItem>(path, std::move(view));
}

DsVideoSourceItem::DsVideoSourceItem(const std::string& path, std::unique_ptr<DsMovieView> view)
    : DsSourceItem(path), movieView_(std::move(view)) {}

void DsVideoSourceItem::setPresentView(DsPresentView* view) { superView_ = view; }

void DsVideoSourceItem::updateShowRect(DsRect rect) {
  // A cell of {100, 200, 120, 90} gives {105, 215, 110, 70}, which leaves 90 - 15 - 70 = 5 points
  // at the top.
  showRect_ = {rect.x + 5, rect.y + 15, rect.width - 10, rect.height - 20};
  movieView_->setFrame(showRect_);
}

void DsVideoSourceItem::play() {
  // Opening comes before any change of state, so a failure leaves the status, the last movie and
  // the view as they were.
  std::shared_ptr<DsMovie> movie = movieView_->openMovie(path());
  if (!movie) {
    DsAlert::run({" ", "NotSupportVideo.Message", {"OK_BUTTON"}});
    return;
  }
  movie_ = movie;
  movieView_->setMovie(std::move(movie));
  movieStatus_ = 1;
  movieView_->setSuperview(superView_);
  movieView_->setFrame(showRect_);
  movieView_->setHidden(false);
  movieView_->playMovie();
}

void DsVideoSourceItem::stop() {
  // The movie is stopped before it is taken out of the view. movie_ keeps its reference, so
  // myMovie() still answers it after a stop.
  movieStatus_ = 0;
  movieView_->stopMovie();
  movieView_->setMovie(nullptr);
  movieView_->setHidden(true);
  movieView_->setSuperview(nullptr);
}

DsSourceItemPtr DsVideoSourceItem::newItemWithPath(const std::string& path) const {
  // Falls back to a plain item when no view can be made.
  if (auto item = makeWithPath(path)) return item;
  return make<DsSourceItem>(path);
}

bool DsVideoSourceItem::copyFileToPath(const std::string& from, const std::string& to) const {
  return suite::files::copyNoReplace(from, to) == noErr;
}
