// The photo-printing program's test hooks: the common verbs of the test kit
// on its front window, and its own (commands, panes by ID, dialog scripts,
// the state of windows, panes and the print list). Served only offscreen with
// TESSALY_TEST_HOOKS set.
#pragma once

#include "platform/events/EventServer.h"

class CTessalyApp;

void installTessalyTestHooks(suite::events::EventServer& eventManager, CTessalyApp& app);
