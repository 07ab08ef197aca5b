// Look-alikes settled by the neural classifier with the language's character
// counts: the first code of a character against the next readings of its
// candidates, each neural distance weighed by how rare the reading is, so
// that a rare look-alike beats a frequent character only where the image is
// clearly nearer it.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#ifdef __cplusplus
#include <functional>
#include <vector>
#endif

#ifdef __cplusplus
namespace glyphon::classify {

// Of the candidates in slots[0..n) (slot 0, the first code, first), the one
// the neural classifier finds nearest, each distance weighed by the counts
// of the code page, goes first with its distance and those before it move
// one down. 1 when the first code changed; 0 when not, when n < 2, or when
// the character cannot be read or no code is a class of the neural database.
int settleAmongCandidates(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, const int* slots, int n, int codePage);

// Settles a character of a Traditional Chinese page as
// settle_traditional_by_neural_engine does, and weighs too the rarer
// candidates the T classifier left close to the first code for which
// named(code) answers true: those the caller found making a word of the
// list with the character's neighbours. A frequent first code is otherwise
// never weighed against its rare look-alikes. Answers as that function does.
int settleTraditional(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, const std::function<bool(int code)>& named);

// A line's characters other than blank records, and the middle width and
// height of those a script's test takes for its cells (syllables,
// ideographs; 0 when there are none).
struct LineCells {
    std::vector<OCR_CHAR*> chars;
    int width = 0, height = 0;
};
// False when the line has no such cell (or no memory to list it).
bool lineCells(OCR_LINE* line, bool (*cell)(int code), LineCells& out);

// How a script's cells read as Latin are read again: which codes are its
// cells, which first codes of the CJK re-read are worth settling, and the
// settling.
struct CellScript {
    bool (*cell)(int code);
    bool (*reread)(int code);
    int (*settle)(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);
    // Makes a character and the one after it one record (its box and
    // components both); null where the script's cells are not tried as two
    // halves.
    void (*join)(OCR_CHAR* first) = nullptr;
    // Whether a lone letter or digit smaller than a cell whose image is a
    // closed box with square corners (口 read as D) is read again too.
    bool boxes = false;
};

// A line's cells that came out as one Latin letter or digit (니 as N, 了 as
// 7, 之 as 2): a letter or digit with no letter or digit beside it (blank
// records passed over) whose box is about a cell's (as tall as the line's
// cells and most of their width, or as wide and most of their height) is
// read again as a CJK character and settled; it takes that reading when it
// is a cell. Letters and digits beside one another (USB, 12) and those
// smaller than a cell (the 3 of 제3장, the X of X선) keep their reading.
// With a join, two letters or digits side by side, alone as above, whose
// joint box is a cell's (as tall as the cells, most of a cell's width and
// no more than about one) are read again together, and become one
// character when that reading is a cell: a left-right ideograph whose
// halves the cutting parted (打 as f and 7). Pairs of Latin text are lower
// than the cells (A4, 12) or wider than one. With boxes, a lone letter or
// digit of any size whose binarised image is a box (a bar in its top and
// one in its bottom quarter each running from its left edge to its right
// one, and two strokes down its middle rows) is read again too: 口 is
// smaller than a cell, and the letters it is read as (D, O, 0) curve where
// its corners are square. Answers how many characters
// changed; nothing changes without the neural database.
int settleCellsReadAsLatin(OCR_PAGE_IMAGE* page, OCR_LINE* line, const CellScript& script);

} // namespace glyphon::classify

extern "C" {
#endif

// Puts the candidate in that place first, with its distance; those before it
// move one place back. Nothing changes for a null character or a place
// outside 1..9.
void move_candidate_first(OCR_CHAR* ch, int slot);

// A character of a Traditional Chinese page read as an ideograph: the
// neural classifier weighs its first code against the next ideographs of its
// candidates (marks the re-checks put among the codes are passed over), each
// distance weighed by how rare the ideograph is in the Traditional words
// (the Big5 counts of the common folder), and the nearest goes in front.
// Nothing changes without the neural database. Answers 1 when the first code
// changed, 0 when not, -2 for a null page or character.
int settle_traditional_by_neural_engine(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);

// A Traditional Chinese line's ideographs that came out as one Latin letter
// or digit (了 as 7, 之 as 2, 工 as i), or as two whose halves join makes
// (打 as f and 7; join makes a character and the next one record, null when
// halves are not tried), or as a letter whose image is a box (口 as D), read
// again as above; Latin text beside them keeps
// its reading. Answers how many characters changed; -2 for a null page or
// line.
int settle_traditional_read_as_latin(OCR_PAGE_IMAGE* page, OCR_LINE* line, void (*join)(OCR_CHAR* first));

#ifdef __cplusplus
}
#endif
