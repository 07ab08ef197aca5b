// The placed kinds' windows on screen: the sticky-note dialog, the stamp
// settings dialog with its picture and text sub-dialogs (modal Qt dialogs
// with named controls over the toolkit-free controllers, answered by the test
// hooks like any dialog), the in-place text editor over the canvas, and the
// shared font panel.
#pragma once

#include "apps/vistrel/core/VtAnnotationSettingController.h"
#include "apps/vistrel/core/canvas/VtImagePageController.h"
#include "apps/vistrel/core/canvas/VtStickyNoteDialogController.h"

#include <QJsonObject>
#include <QPlainTextEdit>

#include <string>
#include <vector>

class QWidget;

// "StickyNoteDialog": the text box vtTextField, the check box vtAutoSize,
// buttons vtFontButton, vtBgButton, vtCancelButton, vtOKButton.
void vtRunStickyNoteDialog(VtStickyNoteDialogController& controller, QWidget* parent);

// "AnnoSettingDialog": the list vtAnnoTable, the previews vtAnnoPreview and
// vtAnnoTextPreview, buttons vtAddImageButton, vtAddTextButton,
// vtDeleteButton, vtModifyButton, vtCancel, vtOK. Its sub-dialogs
// "AddImageStampDialog" (imageStampNameField, imageStampPathField,
// browerImageButton, addImageOKButton, addImageCancelButton) and
// "AddTextStampDialog" (textStampNameField, textStampContentField,
// textStampPreviewField, addTextFontButton, addTextTimeButton,
// addTextDateButton, addTextOKButton, addTextCancelButton).
void vtRunAnnoSettingDialog(VtAnnotationSettingController& controller, QWidget* parent);

// The in-place editor ("vtTextField") over the canvas view: it shows the
// canvas's open editor at its frame in its font and colour, and reports
// each key to it so that it grows as the rules say.
class VtTextFieldWidget : public QPlainTextEdit {
 public:
  VtTextFieldWidget(VtImagePageController& page, QWidget* canvasView);
  // Follows the canvas's editor: shown at its frame, or hidden when none.
  void follow();
  // A key as the keyboard delivers it (the test hooks type through it).
  void keyPressEvent_(QKeyEvent& event) { keyPressEvent(&event); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  VtImagePageController& page_;
  QWidget* canvasView_;
  bool inKey_ = false;
};

// The shared font panel on screen: a font dialog whose choice is the
// canvas's font panel's pick.
void vtShowFontPanel(VtFontPanel& panel, QWidget* parent);

class VtAppController;
class VtMainWindow;
class VtWindowController;
// Joins the above to the window: the dialogs, the editor over the canvas
// (made with the image page), the font panel, the stamps menu rebuilt.
void installVtAnnotationViews(VtAppController& app, VtWindowController& controller, VtMainWindow& window);
