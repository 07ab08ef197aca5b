// The two readings of a CJK sub-block (the kernel's, C, and the Latin
// engine's, E) held in working buffers: how English each one looks, and the
// repair of the kept reading with the confident parts of the other.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/recheck/WorkingBuffers.h"

#ifdef __cplusplus
extern "C" {
#endif

// --- The page pass of inline English through the Latin engine -----------------------------
// (recheck_inline_English_by_Latin_engine itself is a kernel service.)
int RemarkRecognitionResultByAsianNLP(PAGEINFO* page, char codePage);
int process_inline_English_character_per_sblk(OCR_SUBBLOCK* sblk, PAGEINFO* page, OCR_PAGE_IMAGE* view);
int RerecognizeByEnglishEngine(OCR_SUBBLOCK* sblk, PAGEINFO* page, OCR_SUBBLOCK* copy);
int PrepareWorkingBufferForEnglishSubblock(OCR_SUBBLOCK* sblk, OCR_SUBBLOCK* copy, OCR_COORDINATE* area);
int FixRecognitionResultByEnglishEngine(OCR_SUBBLOCK* sblk);
int DoubleCheckMissRecognitionOf_i(OCR_SUBBLOCK* sblk);
int DoubleCheckSpaceBetween_ll(OCR_SUBBLOCK* sblk);
float GetSkewedAngleOfSubblock(OCR_SUBBLOCK* sblk);
int CalculateLogicCoordinateByDeskew(OCR_SUBBLOCK* sblk, float angle);
int RotateSingleCharacter(float cosA, float sinA, float cosAbs, float sinAbs, float denom, OCR_CHAR* ch);
int process_multiple_digits_per_subblock(OCR_SUBBLOCK* sblk, PAGEINFO* page, OCR_PAGE_IMAGE* view);
int recognize_multiple_digits(PAGEINFO* page, OCR_PAGE_IMAGE* view, OCR_CHAR* before, OCR_CHAR* cell, OCR_CHAR* after,
                              int direction);
int RecheckSymbolBySize(OCR_SUBBLOCK* sblk, int limit);
int RemoveTemporarySpaceCharactersPerSblk(OCR_SUBBLOCK* sblk);
// The decision value of the two scores: sqrt((100 - chinese) x english), truncated.
int InlineEnglishDecision(int chineseScore, int englishScore);

// --- English evidence on a reading -------------------------------------------------------
// The English spelling session over the lexicons of the engine's data folder
// ("wordlist/English/ssceam2.clx" and the optional "UserDict.tlx").
int InitSpellingCheck(void);
// The same over the lexicons of `folder` (ending with '/').
int InitSpellingCheckInFolder(const char* folder);
int TermSpellingCheck(void);
int CheckEnglishWord(char* word, int tryIForL);
int CheckEnglishWordExt(char* word, int minLen, int maxTrim, int* from, int* to);
int GetInterestedTextBuffer(const char* text, int len, int cutFront, int cutBack, char* out, int outSize);
int SpellingCheckByEnglishDictionary(WORK_CHAR* chars, int count, WORK_WORD* words, int* nwords);
int BeValidCharacter(const WORK_CHAR* r, int* softHyphen);
int AdjustInputStringForSpellingCheck(char* text);
int GetNextWordByCapital(const char* text, int len, int* start, int* end, int16_t* pos);
int GetNextWordByDots(const char* text, int len, int* start, int* end, int16_t* pos);
int DuplicateInterestedWordInTextBuffer(const char* text, const int16_t* index, int len, int start, int end,
                                        char* out, int16_t* outIndex);
int RecordWordInformation(const char* text, int from, int to, const int16_t* index, WORK_CHAR* chars,
                          WORK_WORD* word);
int MarkLongEnglishWordByEnglishEnglish(WORK_CHAR* chars, int count, WORK_WORD* words, int nwords, int minLen);
int TaggingByEnglishSpellingCheck(WORK_CHAR* chars, int count, WORK_WORD* words, int nwords);
int BeEmptyGap(const WORK_CHAR* chars, int from, int to);
int MarkEnglishFlag(WORK_CHAR* chars, int from, int to);
int TaggingDigitArea(WORK_CHAR* chars, int count, WORK_WORD* words, int nwords);
int SpellingCheckByEnglishTrigram(WORK_CHAR* chars, int count);
int GetIndexCodeForTrigram(int byte);
int PrepareWorkingBufferForTrigram(const WORK_CHAR* chars, int count, char* text, int8_t* symbols);
// The weight of an ordered triple of trigram symbols (0..29 each); 0 outside.
int TrigramWeight(int a, int b, int c);

// --- Weighing the readings ----------------------------------------------------------
// 1 when the kernel's reading is plainly Chinese (the Latin engine is not asked).
int BePureChineseSubBlock(WORK_CHAR* C, int n);
// Cross-links the readings by largest overlap; marks clones and component
// matches. 1, 0 when a buffer is null.
int FindClones(WORK_CHAR* C, int nC, WORK_CHAR* E, int nE);
int GetOverlapedArea(const int32_t* a, const int32_t* b);
int BeSameRantangle(const int32_t* a, const int32_t* b);
int FoundMatchedComponent(const int32_t* rect, OCR_CHAR* ch);
int TaggingEnglishResultByChineseResult(WORK_CHAR* C, int nC, WORK_CHAR* E, int nE);
int DoubleCheckByInterchangeOpinions(WORK_CHAR* E, int nE, WORK_WORD* EW, int nEW, WORK_CHAR* C, int nC,
                                     OCR_PAGE_IMAGE* view);
int DoubleCheckShortWordByChineseResult(WORK_CHAR* E, int nE, WORK_WORD* EW, int nEW, WORK_CHAR* C, int nC);
int DoubleCheckLonelyCharacter(WORK_CHAR* E, int nE, WORK_WORD* EW, int nEW, WORK_CHAR* C, int nC,
                               OCR_PAGE_IMAGE* view);
int DoubleCheckLongEnglishWord(WORK_CHAR* E, int nE, WORK_CHAR* C, int nC);
int BeConfirmedEnglish(const WORK_CHAR* r);
int BeFoundAnotherChinese(const WORK_CHAR* r, int link, const WORK_CHAR* C, int nC);
int BeLineCharacter(const WORK_CHAR* r);
int similar_pattern(int a, int b, int withFriends);
int BeSameFamily(int a, int b);
int BeFriend(int a, int b);
int BeChineseSymbol(int code);
int BeEnglishSymbol(char byte);
int AnalyseEnglishResult(WORK_CHAR* E, int nE);
int AnalyseChineseResult(WORK_CHAR* C, int nC);
// Both scores are percentages 0..100; each is written only when its pointer
// and the buffers it needs are there. 1.
int GetAttributeOfRecognitionResult(WORK_CHAR* C, int nC, WORK_CHAR* E, int nE, int* chineseScore,
                                    int* englishScore);

// --- Repair by confirmed regions -------------------------------------------------------
int RepareChineseResult(WORK_CHAR* E, int nE, WORK_WORD* EW, int nEW, WORK_CHAR* C, int nC);
int RepareEnglishResult(WORK_CHAR* C, int nC, WORK_WORD* CW, int nCW, WORK_CHAR* E, int nE);
// Puts the characters of A's region first..last in place of the B characters
// they cover (mode 0 by A's links, mode 1 by B's links); 1, 0 when nothing is
// covered or an argument is null or out of range.
int RepareResultByConfirmedRegion(WORK_CHAR* A, int nA, WORK_CHAR* B, int nB, int first, int last, int mode);
int UpdateCharacterInformation(OCR_CHAR* src, OCR_CHAR* dst, int withRect);
int UpdateInformationInSubblock(OCR_SUBBLOCK* subBlock);

#ifdef __cplusplus
}
#endif
