// The scan settings dialog ("Scan Settings..."): a thin Qt face over
// DsScanSettingController. Each control carries the name of its field, so
// tests and the program's hooks can find it.
#pragma once

#include "apps/dossimo/capture/DsScanSettingController.h"

class QWidget;

// Opens the dialog modally for the main window's scan controller (nothing:
// the settings are shown and not written).
void showScanSettingDialog(DsScanController* scanController,
                           std::function<std::optional<scanhost::FKEntryPoints>()> library, QWidget* parent = nullptr);
