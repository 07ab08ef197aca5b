// A hook module for the tests of HookModule: one entry that calls back into
// the program that opened it, and (built with HOOK_STUB_UNFIT) a call to a
// function no program has.
#include "platform/ui/HookModule.h"

extern "C" int hookModuleTestTwice(int value);

#ifdef HOOK_STUB_UNFIT
extern "C" int hookModuleTestNowhere(int value);
SUITE_HOOK_ENTRY int hookStubAnswer(int value) { return hookModuleTestNowhere(value); }
#else
SUITE_HOOK_ENTRY int hookStubAnswer(int value) { return hookModuleTestTwice(value) + 1; }
#endif
