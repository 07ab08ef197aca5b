// Test hook: the passes FRE_Recognation_Flow ran on this thread while a
// PassTraceScope is alive, in order, so a mode's order of passes can be seen.
#pragma once

#include <vector>

namespace fre {

struct PassTrace {
    std::vector<int> passes;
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
