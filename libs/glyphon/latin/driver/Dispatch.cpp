// The two Latin dispatchers over their tables.
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

namespace {

// Counts rather than flags: with two guards alive on a thread, the inner one's end brings 2 down
// to 1 and the table stays off.
thread_local int g_newTableOff = 0;
thread_local int g_earlierTableOff = 0;
thread_local fre::NewLatinEntrySwap* g_swaps = nullptr;

} // namespace

namespace fre {

NewLatinTableOff::NewLatinTableOff() { ++g_newTableOff; }
NewLatinTableOff::~NewLatinTableOff() { --g_newTableOff; }
EarlierLatinTableOff::EarlierLatinTableOff() { ++g_earlierTableOff; }
EarlierLatinTableOff::~EarlierLatinTableOff() { --g_earlierTableOff; }

// Links itself into the thread's chain, so it must stay at its address while alive, and swaps must
// end in reverse order of their making, on the same thread.
NewLatinEntrySwap::NewLatinEntrySwap(int16_t key, size_t index, Recogniser stand_in)
    : key_(key), index_(index), standIn_(stand_in), previous_(g_swaps)
{
    g_swaps = this;
}
NewLatinEntrySwap::~NewLatinEntrySwap() { g_swaps = previous_; }

Recogniser NewLatinEntrySwap::at(int16_t key, size_t index, Recogniser listed)
{
    // Walks from the newest swap back, so of two for the same key and index the inner one wins.
    for (const NewLatinEntrySwap* w = g_swaps; w; w = w->previous_)
        if (w->key_ == key && w->index_ == index)
            return w->standIn_;
    return listed;
}

} // namespace fre

extern "C" {

int FRE_latin_classify_new(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* s)
{
    if (g_newTableOff)
        return 0;
    const int16_t key = s->shape_key;
    const auto list = fre::newLatinList(key);
    for (size_t i = 0; i < list.size(); ++i) {
        // A swap is matched by place in the key's list, so reordering that list changes which
        // entry it replaces.
        const fre::Recogniser r = g_swaps ? fre::NewLatinEntrySwap::at(key, i, list[i]) : list[i];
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
    // Several entries, or key -1 with even one, give strictly 1 or 0; a lone entry under another
    // key has its result passed on unchanged.
    if (key == -1 || list.size() > 1) {
        for (fre::Recogniser r : list)
            if (fre::callRecogniser(s, [&](FRE_CHAR_STATE* st) { return r(m0, m1, m2, st); }) == 1)
                return 1;
        return 0;
    }
    return fre::callRecogniser(s, [&](FRE_CHAR_STATE* st) { return list[0](m0, m1, m2, st); });
}

} // extern "C"
