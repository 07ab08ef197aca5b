/*
 * Keeps the current application and the event loop in two file-wide pointers, and takes the quit
 * command from ObeyCommand to DoQuit, which closes the windows before it stops the loop.
 */
#include "platform/powerplant/LApplication.h"

#include "platform/powerplant/LWindow.h"

namespace {
LApplication* gApplication = nullptr;
LEventLoop* gLoop = nullptr;
}  // namespace

LApplication::LApplication() : LCommander(nullptr) { gApplication = this; }

LApplication::~LApplication() {
  // An application created later may have taken the pointer over; it must stay registered.
  if (gApplication == this) gApplication = nullptr;
}

LApplication* LApplication::GetApplication() { return gApplication; }
void LApplication::SetEventLoop(LEventLoop* loop) { gLoop = loop; }
LEventLoop* LApplication::GetEventLoop() { return gLoop; }

void LApplication::Run() {
  MakeMenuBar();
  StartUp();
  // A quit during StartUp skips the loop, whose Quit has already been called.
  if (gLoop && !quitting_) gLoop->Run();
  LWindow::DeleteClosedWindows();
}

void LApplication::DoQuit() {
  if (quitting_) return;
  // Set before the windows close, so a DoQuit called from a closing window returns at once.
  quitting_ = true;
  for (LWindow* w : LWindow::GetWindowList()) w->DoClose();
  if (gLoop) gLoop->Quit();
}

bool LApplication::ObeyCommand(CommandT command, void* param) {
  if (command == cmd_Quit) {
    DoQuit();
    return true;
  }
  return LCommander::ObeyCommand(command, param);
}

void LApplication::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, std::uint16_t& mark,
                                     Str255 name) {
  if (command == cmd_Quit) {
    enabled = true;
    usesMark = false;
    return;
  }
  LCommander::FindCommandStatus(command, enabled, usesMark, mark, name);
}
