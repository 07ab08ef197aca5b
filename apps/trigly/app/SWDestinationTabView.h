// The destination tab of the settings window: one view per destination type
// (application or mail program, folder, printer), each with the file-name
// prefix and number, the save folder, the format and the option box of the
// format. Every control acts through SWDestinationTabController and then
// shows the working copy again.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class SWDestinationTabController;
class SWProject;

class SWDestinationTabView : public QWidget {
 public:
  // The JPEG quality slider's steps (0 to 1 in tenths).
  static constexpr int kQualitySteps = 10;
  // The application icon's side.
  static constexpr int kAppIconSide = 64;

  explicit SWDestinationTabView(SWDestinationTabController& destination, QWidget* parent = nullptr);

  // The view of the working copy's type and every control from it.
  void refresh(const SWProject& project);

 private:
  // The file controls of one view (the folder view's or the application view's).
  struct FileControls {
    QLineEdit* prefixName;
    QLineEdit* prefixNumber;
    QSpinBox* stepper;
    QLineEdit* savePath;
    QPushButton* browse;
    QComboBox* format;
    QGroupBox* jpegBox;
    QSlider* jpegQuality;
    QGroupBox* otherCompBox;
    QComboBox* otherComp;
    QGroupBox* pdfBox;
    QComboBox* saveDocumentAs;
    QComboBox* documentSize;
    QComboBox* ocrOption;
    QLabel* ocrLanguageLabel;
    QComboBox* ocrLanguage;
    QGroupBox* textBox;
    QComboBox* textLanguage;
  };
  QWidget* fileControls(const char* prefix, FileControls& c);
  void showFileControls(FileControls& c, const SWProject& project);
  void chooseSaveFolder();
  void chooseApplication();
  void changed();

  SWDestinationTabController& destination_;
  const SWProject* project_ = nullptr;
  bool refreshing_ = false;
  QStackedWidget* views_;
  QWidget *appView_, *folderView_, *printView_;
  FileControls folder_{}, app_{};
  QCheckBox* openFolder_;
  QLabel *openWithLabel_, *mailLabel_, *appIcon_;
  QLineEdit* appPath_;
  QComboBox* mailSystem_;
  QPushButton* appBrowse_;
};
