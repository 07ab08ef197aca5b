// Trigly's test hooks: the test kit's common verbs on the recognition panel,
// "menu <title>" for the status menu, and "state" (items, enabling, the
// panel, the last delivery). Served only offscreen with TRIGLY_TEST_HOOKS set.
#pragma once

#include "platform/events/EventServer.h"

class AppController;
class TriglyStatusView;

void installTriglyTestHooks(suite::events::EventServer& eventManager, AppController& controller,
                            TriglyStatusView& view);
