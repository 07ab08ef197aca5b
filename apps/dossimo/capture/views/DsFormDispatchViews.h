// The Qt faces of the forms feature: the wizard ("FormDispatching"), the
// new-form window and the result window ("FormDispatchResult"), and their
// installation behind the main window's form-dispatching commands.
#pragma once

#include <QJsonObject>

class DsFileDispatchRestulController;
class DsFormDispatchController;
class DsWindowController;
class QWidget;

// Runs the wizard modally over a controller of its own, released at the end.
void runFormDispatchWizard(QWidget* parent);
// Runs the result window modally.
void runFormDispatchResultWindow(DsFileDispatchRestulController& result, QWidget* parent);
// The dispatcher behind Automatic Form Dispatching (a controller per run,
// released once its result window has closed) and the wizard behind the
// manager command.
void installFormDispatch(DsWindowController& window);
// For the test hooks: the rows of the last result window shown, and the
// wizard's state while it is open.
QJsonObject formDispatchState();
