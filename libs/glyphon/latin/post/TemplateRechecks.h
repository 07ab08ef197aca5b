// Second opinions of the template recogniser on a finished line: doubtful
// characters read again from their images, and pieces of a word that the
// rules left split read again as one character.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

struct FRE_WORD;

// Codes that may stand on the left and on the right of a split letter
// (0 is an unrecognised character); each ends with -1.
extern const int16_t left_combine_char[];
extern const int16_t right_combine_char[];

// 1 with *code when the template recogniser accepts the image; 0 otherwise,
// for images over 200 pixels a side and for depths other than 1 and 8.
int PECR_Recog_Char(const OCN_CHAR_IMAGE* image, const OCN_CHAR* record, uint16_t* code);
// The same on the record's box cut from the page.
int PECR_Recog_Char2(const OCN_IMAGE* page, const OCN_CHAR* record, uint16_t* code);
// Re-checks the line's doubtful characters; 1, 0 for no line.
uint32_t PECR_Post_Recog_Line(const OCN_IMAGE* page, OCN_LINE* line);
// Re-combines split pieces of the line's words; 0 when the line has no
// characters or no word list, else 1.
uint32_t PECR_Post_Combine_Char(const OCN_IMAGE* page, OCN_LINE* line);
// The digit-only second opinion on the line's numbers (PECR_Post_Combine_Char
// ends with it): in a word holding digits that stand tall on the baseline, a
// letter or mark of their height takes the digit its image matches nearly as
// well as any class, and two or three neighbours of which one at most is a
// digit, together of their height and no wider than their widest digit,
// become the one digit their joined image matches so; 0 without a page or
// characters.
uint32_t PECR_Post_Digit_Opinions(const OCN_IMAGE* page, OCN_LINE* line);
// Cuts words at case changes and punctuation (words it inserts are walked
// too); 1.
int Pretreat_Word(struct FRE_WORD* first);
// Re-combines pieces of one word closer than gap columns: the number of
// characters joined into their left neighbour.
uint32_t PECR_Combine(const OCN_IMAGE* page, struct FRE_WORD* word, int gap);

#ifdef __cplusplus
}

namespace glyphon::latin::fre {

// The template recogniser the re-checks ask (PENG_Recog_Char unless
// replaced); answers the one in force before.
using TemplateRecogniser = int (*)(const uint8_t* pixels, int width, int height, int row_bytes, int mode,
                                   int expert_mode, int16_t* code);
TemplateRecogniser setTemplateRecogniser(TemplateRecogniser recogniser);
// Whether the digit opinions run (on unless turned off, for comparing a
// reading without them); answers the setting in force before.
bool setDigitOpinions(bool on);

} // namespace glyphon::latin::fre
#endif
