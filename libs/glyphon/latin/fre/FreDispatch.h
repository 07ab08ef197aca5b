// Passes, language dispatch and results: the stages of recognition, the
// checks before a patch, the two Latin dispatch tables and the calling
// convention every recogniser is held to.
#pragma once

#include "libs/glyphon/latin/fre/Fre.h"

#ifdef __cplusplus
#include <cstddef>
#include <span>

extern "C" {
#endif

// The one way a recogniser writes its result: one to three codes (count 1..3).
void FRE_write_result(FRE_CHAR_STATE* state, uint16_t code, uint16_t second, uint16_t third, uint8_t count);

int32_t FRE_Normal_Char_Eng(FRE_CHAR_STATE* state, int32_t m0, int32_t m1, int32_t m2);
int32_t FRE_Patch_Char_Eng(FRE_CHAR_STATE* state, int32_t m0, int32_t m1, int32_t m2, int32_t first, int32_t last);
int32_t FRE_Noise_Char_Eng(FRE_CHAR_STATE* state, int32_t m0, int32_t m1, int32_t m2);
int32_t FRE_Overlap_Char_Eng(FRE_CHAR_STATE* state, int32_t m0, int32_t m1, int32_t m2);
int32_t FRE_recog_low_quality(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* state);
int32_t FRE_latin_classify(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* state);
int32_t FRE_max_feature_limit(FRE_CHAR_STATE* state);
int32_t FRE_ligature_check(FRE_CHAR_STATE* state);
int32_t FRE_broken_check(FRE_CHAR_STATE* state);
int32_t FRE_low_quality_convert(FRE_CHAR_STATE* state, int32_t remove);
uint32_t ComputeConfidence(uint16_t flags, uint16_t pass_tag);
int FRE_latin_classify_new(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* state);
int FRE_latin_classify_old(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* state);

// Services of neighbouring parts that the passes call.
int FRE_greek_classify(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* state);
int FRE_latin_other_language(FRE_CHAR_STATE* state);
int FRE_star(FRE_CHAR_STATE* state);
int FRE_punc_recog(FRE_CHAR_STATE* state, uint16_t* code, int32_t m0, int32_t m1, int32_t m2, int height,
                   int top_offset, int width, uint16_t black);
// Writes the period, or the comma when the left outline has a tail; answers 1.
int period_final_check(FRE_CHAR_STATE* state, int height, int width, uint16_t* code);
int FRE_char_attribute_detect(FRE_CHAR_STATE* state);
int FRE_common_init(FRE_CHAR_STATE* state);
int32_t FRE_new_cut(OCN_CHAR_IMAGE* image, OCN_CHAR* record, FRE_CHAR_STATE* state, const int16_t* metrics,
                    uint16_t line_top);

#ifdef __cplusplus
}

namespace fre {

// An entry of a dispatch table.
using Recogniser = int (*)(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* state);

template <int (*F)(FRE_CHAR_STATE*)>
int onState(int32_t, int32_t, int32_t, FRE_CHAR_STATE* s)
{
    return F(s);
}

inline int overlapRetry(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* s)
{
    return FRE_Overlap_Char_Eng(s, m0, m1, m2);
}

// The passes (latin/driver) read a character again once its overlapping
// parts are parted; the tables and verifiers below them reach that reading
// through FRE_Overlap_Char_Eng, which answers 0 until the passes offer it.
using OverlapReader = int32_t (*)(FRE_CHAR_STATE* state, int32_t m0, int32_t m1, int32_t m2);
void offerOverlapReader(OverlapReader reader);

// Calls one recogniser. Its answer of 1 counts only when it wrote a result
// during the call; the flag bits it ORs in are kept apart, so an accepted
// character carries exactly the bits of the recogniser that accepted it
// (a rejecting one's bits are added back to the word). Other answers are
// handed back unchanged.
template <typename F>
int callRecogniser(FRE_CHAR_STATE* s, F&& f)
{
    const uint16_t saved = s->verifier_flags;
    const uint32_t writes = s->result_writes;
    s->verifier_flags = 0;
    const int r = f(s);
    const uint16_t own = s->verifier_flags;
    if (r == 1 && s->result_writes != writes) {
        s->verifier_flags = own;
        return 1;
    }
    s->verifier_flags = static_cast<uint16_t>(saved | own);
    return r == 1 ? 0 : r;
}

std::span<const Recogniser> newLatinList(int16_t key);
std::span<const Recogniser> earlierLatinList(int16_t key);
size_t newLatinKeyCount();
size_t newLatinListCount();
// The Greek table: the list of a key (empty without one) and its sizes.
std::span<const Recogniser> greekList(int16_t key);
size_t greekKeyCount();
size_t greekListCount();

// Test hook: while alive, the new Latin table answers 0 for every key, so a
// character can be proved through the earlier table alone.
class NewLatinTableOff {
public:
    NewLatinTableOff();
    ~NewLatinTableOff();
    NewLatinTableOff(const NewLatinTableOff&) = delete;
    NewLatinTableOff& operator=(const NewLatinTableOff&) = delete;
};

// Test hook: while alive, the earlier Latin key switch answers 0 for every
// key and calls nothing, so a test looking at the order of passes sees each
// pass refuse, and a character can be proved through the new table alone.
class EarlierLatinTableOff {
public:
    EarlierLatinTableOff();
    ~EarlierLatinTableOff();
    EarlierLatinTableOff(const EarlierLatinTableOff&) = delete;
    EarlierLatinTableOff& operator=(const EarlierLatinTableOff&) = delete;
};

// Test hook: while alive, entry `index` of key `key`'s list in the new
// table calls `stand_in` in its place, so a test can script the walk over a
// list whose recognisers are all built. Hooks nest; the newest wins.
class NewLatinEntrySwap {
public:
    NewLatinEntrySwap(int16_t key, size_t index, Recogniser stand_in);
    ~NewLatinEntrySwap();
    NewLatinEntrySwap(const NewLatinEntrySwap&) = delete;
    NewLatinEntrySwap& operator=(const NewLatinEntrySwap&) = delete;

    // The recogniser entry `index` of key `key`'s list answers through.
    static Recogniser at(int16_t key, size_t index, Recogniser listed);

private:
    int16_t key_;
    size_t index_;
    Recogniser standIn_;
    NewLatinEntrySwap* previous_;
};

} // namespace fre
#endif
