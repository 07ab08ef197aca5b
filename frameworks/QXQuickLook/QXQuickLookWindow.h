// The preview window: one file at a time, its picture fitted into the
// window (or its name where it has none), with buttons and the arrow keys
// to page through the files; Escape or the space bar closes it.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QToolButton;

namespace qxquicklook {

class QXQuickLookWindow : public QWidget {
 public:
  QXQuickLookWindow();

  // Shows the first of the files (at least one).
  void setPaths(std::vector<std::string> paths);
  const std::vector<std::string>& paths() const { return paths_; }
  int shownIndex() const { return index_; }
  void showIndex(int index);
  // Places the window beside a screen rectangle (the document's cell),
  // inside the screen that holds it; a null rectangle leaves it where it is.
  void placeBeside(const QRect& anchor);
  // The picture of the shown file (null when it has none).
  const QImage& picture() const { return picture_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitPicture();

  std::vector<std::string> paths_;
  int index_ = -1;
  QImage picture_;
  QLabel* title_ = nullptr;
  QLabel* pictureLabel_ = nullptr;
  QToolButton* previous_ = nullptr;
  QToolButton* next_ = nullptr;
};

}  // namespace qxquicklook
