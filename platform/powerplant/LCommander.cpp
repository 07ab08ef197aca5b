/*
 * Links commanders into a tree through super_ and subs_, kept in step on both sides, and passes
 * commands and status questions upwards until an override answers.
 */
#include "platform/powerplant/LCommander.h"

#include <algorithm>

LCommander::LCommander(LCommander* superCommander) { SetSuperCommander(superCommander); }

LCommander::~LCommander() {
  // Subordinates are not owned: they live on without a super commander.
  for (LCommander* sub : subs_) sub->super_ = nullptr;
  if (super_) std::erase(super_->subs_, this);
}

void LCommander::SetSuperCommander(LCommander* superCommander) {
  // Leaving the old list first keeps a commander from being listed twice, even when the same super
  // commander is set again.
  if (super_) std::erase(super_->subs_, this);
  super_ = superCommander;
  if (super_) super_->subs_.push_back(this);
}

bool LCommander::ObeyCommand(CommandT command, void* param) {
  return super_ ? super_->ObeyCommand(command, param) : false;
}

void LCommander::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, std::uint16_t& mark, Str255 name) {
  if (super_) {
    super_->FindCommandStatus(command, enabled, usesMark, mark, name);
    return;
  }
  // Nobody claimed the command; mark and name keep what the caller put in them.
  enabled = false;
  usesMark = false;
}

bool LCommander::IsCommandEnabled(CommandT command) {
  bool enabled = false, usesMark = false;
  std::uint16_t mark = 0;
  Str255 name = {0};
  FindCommandStatus(command, enabled, usesMark, mark, name);
  return enabled;
}
