// What every recogniser goes through: the one result write, the scripted
// answers tests put in place of pending recognisers, and the re-reading of a
// character whose overlapping parts were parted, which the passes above the
// verifier tables offer.
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreTrace.h"

namespace {

thread_local fre::RecogniserScript* g_script = nullptr;
constinit fre::OverlapReader g_overlapReader = nullptr;

} // namespace

namespace fre {

RecogniserScriptScope::RecogniserScriptScope(RecogniserScript& script) : previous_(g_script) { g_script = &script; }
RecogniserScriptScope::~RecogniserScriptScope() { g_script = previous_; }

int pendingAnswer(const char* name, FRE_CHAR_STATE* s)
{
    if (!g_script)
        return 0;
    g_script->calls.emplace_back(name);
    const auto it = g_script->answers.find(name);
    if (it == g_script->answers.end())
        return 0;
    if (it->second.code)
        FRE_write_result(s, it->second.code, 0, 0, 1);
    s->verifier_flags = static_cast<uint16_t>(s->verifier_flags | it->second.flags);
    return it->second.value;
}

void offerOverlapReader(OverlapReader reader) { g_overlapReader = reader; }

} // namespace fre

extern "C" {

void FRE_write_result(FRE_CHAR_STATE* s, uint16_t code, uint16_t second, uint16_t third, uint8_t count)
{
    s->result_code = code;
    s->second_code = second;
    s->third_code = third;
    s->code_count = count;
    ++s->result_writes;
}

int32_t FRE_Overlap_Char_Eng(FRE_CHAR_STATE* s, int32_t m0, int32_t m1, int32_t m2)
{
    return g_overlapReader ? g_overlapReader(s, m0, m1, m2) : 0;
}

} // extern "C"
