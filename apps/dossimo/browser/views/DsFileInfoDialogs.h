// The properties windows of a document and of a folder, and the folder's
// inbox settings window, over DsFileInfoWindowController.
#pragma once

class QWidget;

// Installs the windows as the controller's presenters, above `parent`.
void installFileInfoPresenters(QWidget* parent);
void removeFileInfoPresenters();
