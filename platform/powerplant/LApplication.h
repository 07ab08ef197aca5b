// The application: the top commander. Run builds the menu bar, starts up
// (StartUp) and turns the event loop until the quit command (10) ends it.
// The event loop is the back end's; without one (headless) Run returns after
// StartUp, and the caller drives the windows directly.
#pragma once

#include "platform/powerplant/LCommander.h"

#include <functional>

// What turns events (the Qt back end's loop).
class LEventLoop {
 public:
  virtual ~LEventLoop() = default;
  virtual void Run() = 0;   // until Quit
  virtual void Quit() = 0;
  // Handles what is pending, waiting up to `waitMs` for something to come.
  virtual void ProcessEvents(int waitMs) = 0;
  // Runs the action once the loop turns, after what start-up shows has been
  // drawn (at once where there is no loop of a toolkit).
  virtual void Later(std::function<void()> action) { action(); }
};

class LApplication : public LCommander {
 public:
  LApplication();
  ~LApplication() override;

  // The application object (null when none exists).
  static LApplication* GetApplication();
  static void SetEventLoop(LEventLoop* loop);
  static LEventLoop* GetEventLoop();

  virtual void Run();
  virtual void StartUp() {}
  virtual void MakeMenuBar() {}
  // Closes every window and ends the event loop.
  virtual void DoQuit();
  bool IsQuitting() const { return quitting_; }

  bool ObeyCommand(CommandT command, void* param) override;
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, std::uint16_t& mark, Str255 name) override;

 private:
  bool quitting_ = false;
};
