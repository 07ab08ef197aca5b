// Test hook of the accented-letter dispatcher: while a DispatchScriptScope
// is alive on a thread, the dispatcher notes "FRE_foreign_init" and the name
// of every entry it would call, and answers for each what the script says
// (by default 0, writing nothing) instead of calling the verifier; a scope
// that calls through only notes the names and calls the verifiers.
#pragma once

#include "libs/glyphon/latin/fre/FreTrace.h"

namespace fre::accented {

class DispatchScriptScope {
public:
    explicit DispatchScriptScope(RecogniserScript& script, bool callThrough = false);
    ~DispatchScriptScope();
    DispatchScriptScope(const DispatchScriptScope&) = delete;
    DispatchScriptScope& operator=(const DispatchScriptScope&) = delete;

private:
    RecogniserScript* previous_;
    bool previousCallThrough_;
};

} // namespace fre::accented

#include <cstdint>

namespace fre::accented {

// Test hook of the accent check: while a DetectionScriptScope is alive on a
// thread, the mark detection answers `answer`, keeps only the marks of
// `keep` that were asked for and reports `ambiguous` (on an answer 1).
struct ScriptedDetection {
    int answer = 1;
    uint16_t keep = 0xFFFF;
    uint32_t ambiguous = 0;
};

class DetectionScriptScope {
public:
    explicit DetectionScriptScope(const ScriptedDetection& script);
    ~DetectionScriptScope();
    DetectionScriptScope(const DetectionScriptScope&) = delete;
    DetectionScriptScope& operator=(const DetectionScriptScope&) = delete;

private:
    const ScriptedDetection* previous_;
};

} // namespace fre::accented
