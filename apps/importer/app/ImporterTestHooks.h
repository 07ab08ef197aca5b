// The importer's test hooks: its alerts answered from the file
// IMPORTDSOLDDATA_ALERT_SCRIPT names, and the waits for a helper shortened
// by IMPORTDSOLDDATA_HELPER_WAITS ("<serve ms>,<end ms>").
//
// The hooks are a module of their own (tests/hooks), opened only offscreen
// with one of those variables set (platform/ui/HookModule.h).
#pragma once

#include "platform/ui/HookModule.h"

namespace importer {
class CAppearanceApp;
}

inline constexpr const char* kImporterTestHooksModule = "ImporterTestHooks";

SUITE_HOOK_ENTRY void applyImporterTestWaits(importer::CAppearanceApp& app);
