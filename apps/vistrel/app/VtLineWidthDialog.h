// The line-width dialog on screen ("LineWidthSetting"): a slider and a field
// that follow each other, OK and Cancel, run modally for its controller.
#pragma once

#include "apps/vistrel/core/VtLinePropertyController.h"

class QWidget;

// Shows the dialog for `controller` (its runModal); OK or Cancel ends it.
void vtRunLinePropertyDialog(VtLinePropertyController& controller, QWidget* parent);
