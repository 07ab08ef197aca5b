// Items of movie and sound files. The thumbnail is the file's icon; what the
// item adds is playing the file in place: the presenting view gives the item
// itself and the cell's rectangle, and the item puts its movie view with a
// controller bar over the cell and plays the file there until it is stopped.
//
// The movie view and the movie come from the browser's movie toolkit, which
// installs a maker of movie views; without one (a headless program) no file
// can be opened and play() tells the user so. Main thread only.
#pragma once

#include "apps/dossimo/core/DsSourceItem.h"

#include <functional>

// A movie opened by the toolkit; the toolkit defines it.
class DsMovie;

// The view a movie plays in, with its controller bar.
class DsMovieView {
 public:
  virtual ~DsMovieView() = default;
  // Opens the file as a movie; nothing when the toolkit cannot.
  virtual std::shared_ptr<DsMovie> openMovie(const std::string& path) = 0;
  // Shows the movie with the controller bar, keeping its aspect ratio;
  // nothing takes the movie out of the view.
  virtual void setMovie(std::shared_ptr<DsMovie> movie) = 0;
  virtual void setFrame(DsRect frame) = 0;
  // Adds the view to the presenting view; nothing removes it from its superview.
  virtual void setSuperview(DsPresentView* view) = 0;
  virtual void setHidden(bool hidden) = 0;
  virtual void playMovie() = 0;
  virtual void stopMovie() = 0;
};

class DsVideoSourceItem : public DsSourceItem, public DsSourceItemPresent {
 public:
  // Makes the movie view of a new item; nothing when it cannot be made.
  using MovieViewMaker = std::function<std::unique_ptr<DsMovieView>()>;
  // Installs the maker (an empty one restores the headless view); answers the previous.
  static MovieViewMaker setMovieViewMaker(MovieViewMaker maker);
  // A new item with its movie view, or nothing when the view cannot be made
  // (the factory then makes a plain item).
  static std::shared_ptr<DsVideoSourceItem> makeWithPath(const std::string& path);

  DsVideoSourceItem(const std::string& path, std::unique_ptr<DsMovieView> view);  // use makeWithPath()

  DsMovieView& movieView() const { return *movieView_; }
  // The movie opened by the last play(); nothing before.
  std::shared_ptr<DsMovie> myMovie() const { return movie_; }
  int movieStatus() const { return movieStatus_; }
  void setMovieStatus(int status) { movieStatus_ = status; }
  DsRect showRect() const { return showRect_; }

  // ---- playing in the view ----
  void setPresentView(DsPresentView* view) override;
  // The movie goes 5 points in from the cell's sides, 15 up from its bottom
  // and 5 below its top; the view follows at once.
  void updateShowRect(DsRect rect) override;
  bool isPlaying() const override { return movieStatus_ != 0; }
  bool canPlay() const override { return true; }
  // Opens the file again and plays it over the cell; a file that cannot be
  // opened gives the "NotSupportVideo.Message" alert and nothing else.
  void play() override;
  void stop() override;

 protected:
  DsSourceItemPtr newItemWithPath(const std::string& path) const override;
  bool copyFileToPath(const std::string& from, const std::string& to) const override;

 private:
  std::shared_ptr<DsMovie> movie_;
  std::unique_ptr<DsMovieView> movieView_;
  DsPresentView* superView_ = nullptr;
  DsRect showRect_{};
  int movieStatus_ = 0;
};
