// The small views of the browser's own look beside the split views: the
// divider between the list and the cover-flow strip, the list headers'
// cells and the corner beside them, and the list's text cell. Also: no
// text field or text view of the application shows a context menu.
#pragma once

#include <QHeaderView>
#include <QImage>
#include <QSplitter>
#include <QSplitterHandle>
#include <QWidget>

class QApplication;
class QPainter;

// White at 29.9 % over what lies behind: the list headers and their corner.
QColor dsHeaderColour();

// The list view over the cover-flow strip: no divider while the strip is
// hidden, a 16-point one with its image while it is shown.
class DsListSplitView : public QSplitter {
 public:
  explicit DsListSplitView(QWidget* parent = nullptr);
  // 16 while the strip is shown, 0 while hidden.
  void setDividerSize(double height);
  double dividerThickness() const { return dividerHeight_; }
  const QImage& dividerImage() const { return dividerImage_; }

 protected:
  QSplitterHandle* createHandle() override;

 private:
  QImage dividerImage_;
  double dividerHeight_ = 0;
};

// A header cell: the header colour, the title in white bold, left aligned.
class DsTableColumnHeader : public QHeaderView {
 public:
  explicit DsTableColumnHeader(QWidget* parent = nullptr);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

// The corner between the header and the vertical scroller (12 x 17).
class DsTableCornerView : public QWidget {
 public:
  explicit DsTableCornerView(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The list's text cell: nothing for an empty text; otherwise the text in
// white, shortened in the middle to the frame's width less 6, centred
// vertically, without background.
void drawListTextCell(QPainter& painter, const QRectF& frame, const QString& text, const QFont& font);

// Takes the context menu away from every text field and text view.
void removeTextContextMenus(QApplication& app);
