// Test hook: the passes FRE_Recognation_Flow ran on this thread while a
// PassTraceScope is alive, in order, so a mode's order of passes can be seen,
// and the place on the line each of them read the character at.
#pragma once

#include <cstdint>
#include <vector>

namespace fre {

struct PassTrace {
    std::vector<int> passes;
    // the character's top offset and type each pass started from, in order
    std::vector<int> tops, types;
};

class PassTraceScope {
public:
    explicit PassTraceScope(PassTrace& trace);
    ~PassTraceScope();
    PassTraceScope(const PassTraceScope&) = delete;
    PassTraceScope& operator=(const PassTraceScope&) = delete;

private:
    PassTrace* previous_;
};

} // namespace fre

#include <map>
#include <string>

struct FRE_CHAR_STATE;

namespace fre {

// Test hook: while a RecogniserScriptScope is alive, every stand-in
// recogniser notes its name when called and answers what the script says
// for it (by default 0, writing nothing).
struct ScriptedAnswer {
    int value = 0;
    uint16_t code = 0;  // written through FRE_write_result when non-zero
    uint16_t flags = 0; // ORed into the verifier flags
};
struct RecogniserScript {
    std::vector<std::string> calls;
    std::map<std::string, ScriptedAnswer> answers;
};

class RecogniserScriptScope {
public:
    explicit RecogniserScriptScope(RecogniserScript& script);
    ~RecogniserScriptScope();
    RecogniserScriptScope(const RecogniserScriptScope&) = delete;
    RecogniserScriptScope& operator=(const RecogniserScriptScope&) = delete;

private:
    RecogniserScript* previous_;
};

int pendingAnswer(const char* name, FRE_CHAR_STATE* state);

} // namespace fre
