// The chain of command: a command goes to a commander, which obeys it or
// passes it to its super commander; the application is at the top.
#pragma once

#include "platform/powerplant/PPTypes.h"

#include <vector>

class LCommander {
 public:
  explicit LCommander(LCommander* superCommander = nullptr);
  virtual ~LCommander();
  LCommander(const LCommander&) = delete;
  LCommander& operator=(const LCommander&) = delete;

  LCommander* GetSuperCommander() const { return super_; }
  void SetSuperCommander(LCommander* superCommander);

  // Obeys the command here or passes it up; true when someone obeyed it.
  virtual bool ObeyCommand(CommandT command, void* param);
  // What a menu would show for the command; passed up by default, and
  // disabled at the top.
  virtual void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, std::uint16_t& mark, Str255 name);

  bool ProcessCommand(CommandT command, void* param = nullptr) { return ObeyCommand(command, param); }
  bool IsCommandEnabled(CommandT command);

 private:
  LCommander* super_ = nullptr;
  std::vector<LCommander*> subs_;
};
