// The movie view a video item plays in over its thumbnail cell: the movie
// with a controller bar (play/pause and position), and a small stop button
// in the top-right corner that shows while the pointer is over the movie.
// Playback runs on Qt Multimedia. The widgets are made on the first play,
// on the main thread, whichever thread made the item.
#pragma once

#include "apps/dossimo/core/DsVideoSourceItem.h"

#include <QPointer>

#include <memory>
#include <string>

class QAbstractButton;
class QMediaPlayer;
class QWidget;
class DsMovieWidget;

// A movie file the view can open.
class DsMovie {
 public:
  explicit DsMovie(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class DsQTMovieView : public DsMovieView {
 public:
  DsQTMovieView();
  ~DsQTMovieView() override;
  DsQTMovieView(const DsQTMovieView&) = delete;
  DsQTMovieView& operator=(const DsQTMovieView&) = delete;

  // Installs the maker of these views for every video item made afterwards.
  static void install();

  // A readable, non-empty regular file; the player reports later what it
  // cannot decode (an alert, and the cell stops playing).
  std::shared_ptr<DsMovie> openMovie(const std::string& path) override;
  void setMovie(std::shared_ptr<DsMovie> movie) override;
  void setFrame(DsRect frame) override;
  void setSuperview(DsPresentView* view) override;
  void setHidden(bool hidden) override;
  void playMovie() override;
  void stopMovie() override;

  // The stop button: posts "Ds_VIDEO_ITEM_STOP" with this view as its object.
  void deleteAction();

  // What is on screen, for the program's own checks: nothing before the first play.
  QWidget* widget() const;
  QMediaPlayer* player() const;
  QAbstractButton* deleteButton() const;

 private:
  DsMovieWidget* ensureWidget();
  void placeWidget();

  QPointer<DsMovieWidget> widget_;
  std::shared_ptr<DsMovie> movie_;
  DsPresentView* superview_ = nullptr;
  DsRect frame_{};
};
