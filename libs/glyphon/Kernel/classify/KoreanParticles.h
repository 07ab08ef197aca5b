// Korean syllables settled by the grammar of the word they end: the object
// particle 을 stands after a syllable with a final consonant, and the
// honorific ending 십시오 (십시다) is never written 심시오. Their look-alikes
// (올, 울, 읖 one short stroke or turn from 을; 심 one stroke from 십) are
// what the classifier's nearest shape gives where the image alone cannot
// tell them apart.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the character is read as a Hangul syllable with a final consonant
// (각, 을), 0 for one without (가) and for anything else.
int ksc_syllable_has_final(int code);

// Each syllable of the line that ends a word (a blank, a mark or the line's
// end after it), read as 올, 울 or 읖 right after a syllable of the same word
// with a final consonant (or after such a syllable's closing quotation mark
// or bracket: "배포판"을), takes 을 when 을 is among its candidates (the
// nouns of the word lists that end so, 방울 망울 멍울 암울 and 에탄올, keep
// their reading); a syllable read 심 before 시오 or 시다 takes 십 when 십 is
// among its candidates. The others keep their order behind the new first
// code. Answers how many characters changed; -2 for a null line.
int settle_korean_particles(OCR_LINE* line);

#ifdef __cplusplus
}
#endif
