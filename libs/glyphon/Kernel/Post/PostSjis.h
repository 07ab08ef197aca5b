// Kana look-alike corrections of Japanese pages: a katakana between
// characters that are no katakana becomes the hiragana it resembles, 丸 after
// ま or で becomes す, a ring after a digit a zero, a stroke between letters
// the letter l. Each rule walks a copy of the cursor and answers 1; all but
// the hiragana rule do nothing on a page that is not Shift_JIS.
#pragma once

#include "libs/glyphon/Kernel/Post/PostList.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

int32_t SJIS_Change(POSTLIST* cursor);
int32_t SJIS_Unmark(POSTLIST* cursor);
int32_t IsLastWord(uint16_t code);
int32_t IsCircle(uint16_t code, int32_t* flag);

int32_t SJIS_ChangeHilakana(POSTLIST* cursor);
int32_t SJIS_Change8371(POSTLIST* cursor);
int32_t SJIS_Change838A(POSTLIST* cursor);
int32_t SJIS_Change8389(POSTLIST* cursor);
int32_t SJIS_Change8ADB(POSTLIST* cursor);
int32_t SJIS_Change82AA(POSTLIST* cursor);
int32_t SJIS_Unmark82C5(POSTLIST* cursor);
int32_t SJIS_Change_Vertical_Line(POSTLIST* cursor);
int32_t SJIS_Change_Circle(POSTLIST* cursor);

#ifdef __cplusplus
}
#endif
