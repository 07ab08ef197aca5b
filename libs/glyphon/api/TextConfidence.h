// How far the classifiers took a recognised block for text, and the pass
// that gives no text for blocks they rejected as a whole: a photograph or a
// drawing segmented as text reads as rejects and stray signs ("@ p '",
// "(li@ll!@"), which a user would otherwise find in a "searchable" PDF or
// an editor.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"

namespace glyphon {

// What a text sub-block's characters were read as.
struct BlockReading {
    int characters = 0; // every character but blanks, tabs and rules
    int rejected = 0;   // no reading, or the reject code
    int letters = 0;    // single-byte letters and digits, and double-byte readings
    int longestLetterRun = 0; // most letters in a row within a line
    int wordRuns = 0;         // runs of three letters or more in a row within a line
};

BlockReading OCR_MeasureBlockReading(const OCR_SUBBLOCK& subBlock);

// What the readings make of a block: words (text beyond doubt), a few
// plausible characters (a page number, a label: text when the page has
// words elsewhere), or a picture's rejects and stray signs.
enum class BlockConfidence { Words, Plausible, Rejected };
BlockConfidence OCR_JudgeBlockReading(const BlockReading& reading);

} // namespace glyphon

extern "C" {
// Empties the text sub-blocks of a recognised page that do not read as text
// (their lines are freed): every Rejected block, and the Plausible ones too
// when no block of the page holds words, so that a photograph gives no
// character at all (a picture's texture reads as a scatter of one- and
// two-letter blocks as often as a page number does). The number of sub-blocks emptied.
int OCR_DropUnreadBlocks(PAGEINFO* page);
}
