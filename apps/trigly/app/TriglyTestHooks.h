// Trigly's test hooks: the test kit's common verbs on the settings window
// while it is open, else on the recognition panel; "menu <title>" for the
// status menu; the settings window's own verbs; and "state" (items,
// enabling, the panel, the last delivery, the settings window). Served only offscreen with TRIGLY_TEST_HOOKS set.
//
// The hooks are a module of their own (tests/hooks), opened only offscreen
// with TRIGLY_TEST_HOOKS or TRIGLY_ALERT_SCRIPT set (platform/ui/HookModule.h).
#pragma once

#include "platform/events/EventServer.h"
#include "platform/ui/HookModule.h"

#include <functional>

class AppController;
class SWScanSettingWindow;
class TriglyStatusView;

// `settings` answers the settings window while it is open (the verbs then
// act on it and "state" holds it under "settings").
inline constexpr const char* kTriglyTestHooksModule = "TriglyTestHooks";

SUITE_HOOK_ENTRY void installTriglyTestHooks(suite::events::EventServer& eventManager, AppController& controller,
                            TriglyStatusView& view, std::function<SWScanSettingWindow*()> settings);
