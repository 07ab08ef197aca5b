// The window's toolbar on screen ("mainToolbar"): it mirrors the window
// controller's toolbar items (icon and label), enables them by its
// validation, and holds the view items: the PDF page field, the segmented
// tool controls of PDF pages and images, and the stamps pop-up. Beside it,
// the customisation dialog of the allowed items and the line width panel.
#pragma once

#include <QDialog>
#include <QToolBar>

#include <string>

class QComboBox;
class QLineEdit;
class QListWidget;
class QSlider;
class QToolButton;
class VtAppController;
class VtWindowController;

class VtMainToolbar : public QToolBar {
 public:
  static constexpr int kSpaceWidth = 16;

  VtMainToolbar(VtAppController& app, QWidget* parent);
  // The items again, from the controller's list.
  void rebuild();
  // Enabling, the page field, the segments chosen and the toolbar's visibility.
  void validate();

 private:
  VtWindowController* controller() const;
  // The window lays its content out for the toolbar's height now, so that a
  // page shown next is fitted to the room it really has.
  void layOutWindow();
  QWidget* viewItem(const std::string& identifier, int width, int height);
  QWidget* segmented(const char* name, const std::vector<const char*>& keys, bool toolControl, bool pdf);
  void checkSegments(const char* name, int selected, const std::string& stampLabel = {});

  VtAppController& app_;
};

// The palette of the items allowed for the kind shown: items are added to
// and removed from the toolbar as the user picks them, or the default set
// comes back.
class VtCustomizeToolbarDialog : public QDialog {
 public:
  VtCustomizeToolbarDialog(VtWindowController& controller, QWidget* parent);
  void addSelected();
  void removeSelected();
  void restoreDefault();

 private:
  void fill();
  VtWindowController& controller_;
  QListWidget* allowed_ = nullptr;
  QListWidget* shown_ = nullptr;
};

// The annotation line width: a slider and a field that follow each other;
// letting go of the slider stores the width.
class VtLineWidthPanel : public QWidget {
 public:
  static constexpr int kSliderMinimum = 1;
  static constexpr int kSliderMaximum = 20;
  VtLineWidthPanel(VtAppController& app, QWidget* parent);
  void follow();  // the controller's slider and field values

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  VtWindowController* controller() const;
  VtAppController& app_;
  QSlider* slider_ = nullptr;
  QLineEdit* field_ = nullptr;
};
