// The main menu's actions bound to the objects that carry them out. Each
// action's route (DsMenuCommands) names calls on targets; the window
// controller and the pane controllers bind their methods here, and running
// an action runs each call of its route on what is bound. A call nothing is
// bound to is logged and skipped, so a menu item whose controller does not
// exist yet does nothing.
#pragma once

#include "apps/dossimo/core/DsMenuCommands.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

class DsMenuBinding {
 public:
  using Handler = std::function<void(std::optional<int> argument)>;

  // Replaces what was bound to the method of the target.
  void bind(DsMenuTarget target, const std::string& method, Handler handler);
  // Binds every method of a target to one handler that is told the method.
  void bindTarget(DsMenuTarget target, std::function<void(const DsMenuCall&)> handler);
  bool isBound(DsMenuTarget target, const std::string& method) const;

  // Runs the calls in order; answers how many reached a handler.
  int perform(const DsMenuRoute& route) const;

 private:
  std::map<std::pair<DsMenuTarget, std::string>, Handler> methods_;
  std::map<DsMenuTarget, std::function<void(const DsMenuCall&)>> targets_;
};
