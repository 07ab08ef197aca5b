/*
 * Keeps two tables of handlers, one keyed by target and method and one by target alone, and runs a
 * route by looking up its calls in them one after another.
 */
#include "apps/dossimo/browser/DsMenuBinding.h"

#include "platform/events/Log.h"


void DsMenuBinding::bind(DsMenuTarget target, const std::string& method, Handler handler) {
  methods_[{target, method}] = std::move(handler);
}

void DsMenuBinding::bindTarget(DsMenuTarget target, std::function<void(const DsMenuCall&)> handler) {
  targets_[target] = std::move(handler);
}

bool DsMenuBinding::isBound(DsMenuTarget target, const std::string& method) const {
  return methods_.contains({target, method}) || targets_.contains(target);
}

int DsMenuBinding::perform(const DsMenuRoute& route) const {
  int reached = 0;
  for (const DsMenuCall& call : route) {
    // The exact binding wins over the target's general one. An empty handler counts as absent, so
    // the call falls through instead of throwing.
    if (auto m = methods_.find({call.target, call.method}); m != methods_.end() && m->second) {
      m->second(call.argument);
      ++reached;
    } else if (auto t = targets_.find(call.target); t != targets_.end() && t->second) {
      t->second(call);
      ++reached;
    } else {
      suite::events::logLine("menu call " + call.method + " has no receiver yet");
    }
  }
  return reached;
}
