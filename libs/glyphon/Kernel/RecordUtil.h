// Small operations on the kernel's records that every kernel stage shares:
// rectangle arithmetic, rotation of a component into the working frame, deep
// copies of record trees, candidate-list edits, recomputing rectangles from
// contents, merging a page into one sub-block, word-space insertion, tests on
// characters, lines and components, and text dumps of a page's records.
//
// Rectangles are inclusive (see OCR_COORDINATE). Kernel routines answer 1 for
// success and 0 (or -1 where stated) for failure; null arguments never crash.
// The Class II filter and the debug folder are library-wide state; the kernel
// is driven by one thread at a time.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>
#include <cstdio>

#ifdef __cplusplus
extern "C" {
#endif

// ---------------------------------------------------------------------------
// Rectangles.

int ResetCoordinate(OCR_COORDINATE* r);                       // empty; 1 (also for null)
int OCR_CopyRect(OCR_COORDINATE* target, const OCR_COORDINATE* source); // 1; 0 for null
// The intersection into out and 1 when it has an inside (touching edges do
// not count); otherwise out = {0,0,0,0} and 0. 0 for a null argument.
int OCR_IntersectRect(OCR_COORDINATE* out, const OCR_COORDINATE* a, const OCR_COORDINATE* b);
int RectangleOverlap(const OCR_COORDINATE* a, const OCR_COORDINATE* b);
int InsideRectangle(const OCR_COORDINATE* a, const OCR_COORDINATE* b); // a within b
void find_rectangle_boundary(OCR_COORDINATE* target, const OCR_COORDINATE* r);
int update_rectangle(OCR_COORDINATE* target, const OCR_COORDINATE* r);

// Relations of BeExistRelationship.
enum {
    OCR_REL_RIGHT_OF = 1,
    OCR_REL_LEFT_OF = 2,
    OCR_REL_ABOVE = 4,
    OCR_REL_BELOW = 8,
    OCR_REL_MOSTLY_OVERLAP = 16,
    OCR_REL_OVERLAP = 32,
    OCR_REL_EQUAL = 64
};
// 1 when a stands in the relation to b. measure (may be null) is first set to
// 32767, then to the distance or overlap measure of the relation.
int BeExistRelationship(const OCR_COORDINATE* a, const OCR_COORDINATE* b, int relation, int* measure);

// ---------------------------------------------------------------------------
// Rotation of a component's page rectangle into the working frame.

// Negates *angle (radians) and gives the cos/sin of the negated angle, those
// of its absolute value and sinAbs^2 - cosAbs^2. Returns 0.
int get_sin_cos_parameter(float* angle, float* cosv, float* sinv, float* cosAbs, float* sinAbs, float* denominator);
// Sets the component's working rectangle from its page rectangle. Returns 0.
int rotate_single_component(seg_component* c, float cosv, float sinv, float cosAbs, float sinAbs, float denominator);

// ---------------------------------------------------------------------------
// Deep copies: the copy, or null when a record cannot be had (nothing of a
// partial copy is kept). The copy's own next link is null.

seg_component* duplicate_cpnt_list(const seg_component* first);
seg_Word* duplicate_word(const seg_Word* word);
OCR_CHAR* duplicate_char(const OCR_CHAR* ch);
OCR_LINE* duplicate_line(const OCR_LINE* line);
OCR_SUBBLOCK* duplicate_subblock(const OCR_SUBBLOCK* sblk);
OCR_BLOCK* duplicate_block(const OCR_BLOCK* block);

// ---------------------------------------------------------------------------
// Candidate lists (a character's Code and Distance arrays, best first).

// Writes 1 to 3 codes (last - first + 1 of a, b, c) at position first, the
// codes from there on moving up; codes pushed past position 9 are lost.
void OCR_InsertCandidate(int32_t* codes, int first, int last, int a, int b, int c);
void OCR_RecordSpaceInformation(OCR_CHAR* ch);
void OCR_RecordHorLineInformation(OCR_CHAR* ch);
void OCR_RecordVerLineInformation(OCR_CHAR* ch);
// Look-alike alternatives behind a single-byte result of the Latin engine.
void OCR_AppendOCRONresult(OCR_CHAR* ch);
void OCR_RemoveHongKongCharacter(OCR_CHAR* ch);
// Last index of the frequent ideographs of the recognition code page.
int OCR_GetLastCodeOfClassI(void);
// Class II filter: list of two-byte codes (high byte first) ended by a NUL.
int OCR_InitClassIIFilter(const char* list);
void OCR_TermClassIIFilter(void);
void OCR_RemoveClassIICharacter(OCR_CHAR* ch);

// ---------------------------------------------------------------------------
// Records from their contents.

int UpdateBoundaryOfCharacter(OCR_CHAR* ch);
int UpdateLineInformation(OCR_LINE* line);
int UpdataSubblockInformation(OCR_SUBBLOCK* sblk);
int DuplicateLineInformation(const OCR_LINE* source, OCR_LINE* target);
int SeparateTwoLine(OCR_LINE* line, OCR_CHAR* ch);
int OCR_AppendLine(OCR_LINE* line, OCR_LINE* other);
int OCR_AppendStringToLineStructure(const char* text, int unused, OCR_LINE* line);
int UpdateBoundaryBetweenCharacters(const OCR_PAGE_IMAGE* image, OCR_CHAR* a, OCR_CHAR* b, int position, int direction);
int RecalculateBoundaryOfComponent(const OCR_PAGE_IMAGE* image, seg_component* c);
int update_geometric_information_by_component_list(OCR_BLOCK* blocks);
void update_attribute(uint8_t* target, const uint8_t* source);
// Makes the page one block with one text sub-block; 1, or -1 when a record
// cannot be had (nothing moved then).
int merge_subblocks(OCR_BLOCK** blocks);
// Inserts blank characters for the word spaces and the indent of a line.
int find_max_tabline_space_num(OCR_LINE* line, int pitch, int vertical, int edge);
// The same for a horizontal Korean line, its word gaps found from its
// syllables' advance (the page's pitch where too few syllables give one,
// the pitch rule where that does not fit them either).
int find_hangul_word_space_num(OCR_LINE* line, int pitch, int edge);

// ---------------------------------------------------------------------------
// Tests.

int BeBothLongBarsInHorLine(const OCR_CHAR* a, const OCR_CHAR* b, int lineHeight);
int BeBothLongBarsInVerLine(const OCR_CHAR* a, const OCR_CHAR* b, int lineWidth);
int BeShortBarInHorLine(const OCR_CHAR* previous, const OCR_CHAR* ch, const OCR_CHAR* next);
int BeShortBarInVerLine(const OCR_CHAR* previous, const OCR_CHAR* ch, const OCR_CHAR* next);
int BeIsolatedBarInHorLine(const OCR_CHAR* previous, const OCR_CHAR* ch, const OCR_CHAR* next, int unit, int wide,
                           int* nearPrevious, int* nearNext, int* gapBefore, int* gapAfter);
int BeIsolatedBarInVerLine(const OCR_CHAR* previous, const OCR_CHAR* ch, const OCR_CHAR* next, int unit, int wide,
                           int* nearPrevious, int* nearNext, int* gapBefore, int* gapAfter);
int MustRerecognize(const OCR_CHAR* ch, int codePage);
int BePureEnglish(const OCR_SUBBLOCK* sblk);
int GetNumberOfCharactersPerLine(const OCR_LINE* line);
int BeEnglishLine(const OCR_LINE* line);
int BeSurroundedByCircle(const OCR_CHAR* ch, int codePage);
int ExistNormalText(const OCR_LINE* line);
int BeNoiseSpotComponent(const seg_component* c, int size);
int BeOutlineComponent(const seg_component* c, const OCR_PAGE_PARAM* param);

// ---------------------------------------------------------------------------
// Dumps and page statistics.

int DumpCoordinateInformation(FILE* stream, const char* label, const OCR_COORDINATE* oriCoord,
                              const OCR_COORDINATE* coord, int newline);
int DumpCharacterInformation(FILE* stream, const OCR_CHAR* ch, int newline);
int DumpBlockListInformationToFile(const OCR_BLOCK* blocks, const char* path);
// The whole page's dump for debugging (the page-information file, a readable
// report and the page's text, written when page dumping is on) is the
// front's; the front offers it when it is in the program. Parts below the
// front dump a page through OCR_DumpPageForDebugging: 0 when none is offered.
typedef int (*OCR_PAGE_DUMP)(PAGEINFO* page);
void OCR_OfferPageDump(OCR_PAGE_DUMP dump);
int OCR_DumpPageForDebugging(PAGEINFO* page);

// Folder that receives the kernel's diagnostic text files (the engine sets it
// while page dumping is on); null or "" switches them off, which is the start
// state. The text is copied.
void OCR_SetDebugFolder(const char* folder);
const char* OCR_GetDebugFolder(void); // "" when off
// The recognised text of the page into <debug folder>/<image base name>.txt;
// 0 when debugging is off, an argument is null or the file cannot be written.
int WriteRecogntionResult(const char* imagePath, const OCR_BLOCK* blocks);

// Sets each line's size class (1..5, 0 when the page has no clear size).
int RecordRelativeSizeOfField(OCR_BLOCK* blocks);
// The 16-bit size class RecordRelativeSizeOfField keeps in the line's open
// word at stored offset 104.
int OCR_GetLineSizeClass(const OCR_LINE* line);
void OCR_SetLineSizeClass(OCR_LINE* line, int sizeClass);

#ifdef __cplusplus
}
#endif
