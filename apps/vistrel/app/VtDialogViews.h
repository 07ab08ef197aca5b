// The small dialogs on screen: modal Qt dialogs with named fields over the
// toolkit-free controllers (the test hooks answer them like any dialog).
// Each is a controller's runModal.
#pragma once

#include "apps/vistrel/core/VtSmallWindows.h"

class QWidget;

// "PDFSaveOptionDialog": pop-ups saveDocAsPopButton, saveDocSizePopButton,
// ocrOptionPopButton, ocrLanguagePopButton; buttons okButton, cancelButton.
void vtRunPDFOptionDialog(VtSavePDFOptionController& controller, QWidget* parent);
// "SaveAnnotationSettingDialog": the radio column saveImageMatrix or
// savePDFMatrix (rows "row0".."row2"); buttons OK and Cancel of that window.
void vtRunSaveAnnotationSettingDialog(VtSaveAnnotationSettingController& controller, QWidget* parent);

// "SetOCRLanDialog": the list languageTable (one row per installed language,
// its "LanName"), buttons okButton and cancelButton.
void vtRunSetOCRLanDialog(VtSetOCRLanController& controller, QWidget* parent);
