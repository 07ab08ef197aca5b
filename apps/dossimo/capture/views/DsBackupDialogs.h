// The Qt faces of backup and restore: the two dialogs and their password
// windows over a DsBackupController made for each use, and their binding
// to the menu's backup and restore commands. Installing them also installs
// the viewer-annotation judge the library items ask.
#pragma once

class DsWindowController;

void runBackupDialog(DsWindowController& window);
void runRestoreDialog(DsWindowController& window);
void installBackup(DsWindowController& window);
