// The two Latin dispatchers over their tables, and the result write every
// recogniser goes through.
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreTrace.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

namespace {

// A count rather than a flag, so nested guards on one thread work: with two alive, destroying one
// leaves 1 and the table stays off until the second goes.
thread_local int g_newTableOff = 0;
thread_local int g_earlierTableOff = 0;
thread_local fre::RecogniserScript* g_script = nullptr;
thread_local fre::NewLatinEntrySwap* g_swaps = nullptr;

} // namespace

namespace fre {

NewLatinTableOff::NewLatinTableOff() { ++g_newTableOff; }
NewLatinTableOff::~NewLatinTableOff() { --g_newTableOff; }
EarlierLatinTableOff::EarlierLatinTableOff() { ++g_earlierTableOff; }
EarlierLatinTableOff::~EarlierLatinTableOff() { --g_earlierTableOff; }

NewLatinEntrySwap::NewLatinEntrySwap(int16_t key, size_t index, Recogniser stand_in)
    : key_(key), index_(index), standIn_(stand_in), previous_(g_swaps)
{
    // Pushes this object onto a per-thread stack linked through previous_. The destructor puts
    // previous_ back, so swaps must be destroyed in reverse order of construction, on the thread
    // that made them.
    g_swaps = this;
}
NewLatinEntrySwap::~NewLatinEntrySwap() { g_swaps = previous_; }

Recogniser NewLatinEntrySwap::at(int16_t key, size_t index, Recogniser listed)
{
    // Walks from the newest swap to the oldest, so when two share a key and index the later one
    // wins.
    for (const NewLatinEntrySwap* w = g_swaps; w; w = w->previous_)
        if (w->key_ == key && w->index_ == index)
            return w->standIn_;
    return listed;
}

RecogniserScriptScope::RecogniserScriptScope(RecogniserScript& script) : previous_(g_script) { g_script = &script; }
RecogniserScriptScope::~RecogniserScriptScope() { g_script = previous_; }

int pendingAnswer(const char* name, FRE_CHAR_STATE* s)
{
    if (!g_script)
        return 0;
    // Logged before the lookup, so a name with no scripted answer still appears in calls.
    g_script->calls.emplace_back(name);
    const auto it = g_script->answers.find(name);
    if (it == g_script->answers.end())
        return 0;
    // A zero code leaves the state's result fields alone; the flags below are merged in either
    // way.
    if (it->second.code)
        FRE_write_result(s, it->second.code, 0, 0, 1);
    s->verifier_flags = static_cast<uint16_t>(s->verifier_flags | it->second.flags);
    return it->second.value;
}

} // namespace fre

extern "C" {

void FRE_write_result(FRE_CHAR_STATE* s, uint16_t code, uint16_t second, uint16_t third, uint8_t count)
{
    s->result_code = code;
    s->second_code = second;
    s->third_code = third;
    s->code_count = count;
    // Counts every write, even one that repeats the same code.
    ++s->result_writes;
}

int FRE_latin_classify_new(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* s)
{
    if (g_newTableOff)
        return 0;
    const int16_t key = s->shape_key;
    const auto list = fre::newLatinList(key);
    for (size_t i = 0; i < list.size(); ++i) {
        // The index is the position in the listed table, so a swap can replace an entry but never
        // extend the list.
        const fre::Recogniser r = g_swaps ? fre::NewLatinEntrySwap::at(key, i, list[i]) : list[i];
        // Only exactly 1 ends the walk; an answer of 0 or -1 moves on to the next entry.
        if (fre::callRecogniser(s, [&](FRE_CHAR_STATE* st) { return r(m0, m1, m2, st); }) == 1)
            return 1;
    }
    return 0;
}

int FRE_latin_classify_old(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* s)
{
    if (g_earlierTableOff)
        return 0;
    const int16_t key = s->shape_key;
    const auto list = fre::earlierLatinList(key);
    if (list.empty())
        return fre::callRecogniser(s, [&](FRE_CHAR_STATE* st) { return FRE_broken_char_recog(st, key); });
    // The loop reduces answers to 1 or 0, while a lone entry under another key has its answer
    // returned unchanged. A single entry answering -1 thus gives 0 for key -1, but -1 for key 5.
    if (key == -1 || list.size() > 1) {
        for (fre::Recogniser r : list)
            if (fre::callRecogniser(s, [&](FRE_CHAR_STATE* st) { return r(m0, m1, m2, st); }) == 1)
                return 1;
        return 0;
    }
    return fre::callRecogniser(s, [&](FRE_CHAR_STATE* st) { return list[0](m0, m1, m2, st); });
}

} // extern "C"
