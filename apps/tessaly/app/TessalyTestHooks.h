// The photo-printing program's test hooks: the common verbs of the test kit
// on its front window, and its own (commands, panes by ID, dialog scripts,
// the state of windows, panes and the print list). Served only offscreen with
// TESSALY_TEST_HOOKS set.
//
// The hooks are a module of their own (tests/hooks), opened only offscreen
// with TESSALY_TEST_HOOKS or TESSALY_ALERT_SCRIPT set (platform/ui/HookModule.h).
#pragma once

#include "platform/events/EventServer.h"
#include "platform/ui/HookModule.h"

class CTessalyApp;

inline constexpr const char* kTessalyTestHooksModule = "TessalyTestHooks";

SUITE_HOOK_ENTRY void installTessalyTestHooks(suite::events::EventServer& eventManager, CTessalyApp& app);
