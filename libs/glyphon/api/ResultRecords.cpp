/*
 * Allocates result records and frees them again, one at a time or as a whole tree, and keeps a
 * single process-wide count of those still alive. The count is right as long as each record comes
 * from OCR_NewResultRecord and goes back through OCR_FreeResultRecord; one released with plain
 * free would stay counted for good.
 */
#include "libs/glyphon/api/ResultRecords.h"

#include <cstdlib>

namespace {
long gLiveRecords = 0;
}

extern "C" {

void* OCR_NewResultRecord(size_t size)
{
    void* record = std::calloc(1, size);
    // A failed allocation is not counted, since no record exists that could later be freed.
    if (record)
        ++gLiveRecords;
    return record;
}

void OCR_FreeResultRecord(void* record)
{
    if (!record)
        return;
    --gLiveRecords;
    std::free(record);
}

long OCR_LiveResultRecords(void) { return gLiveRecords; }

int qxFreeResultInfo(RESULTINFOREC* result)
{
    if (!result)
        return 1;
    for (PAGEINFOREC* page = result->kPageList; page;) {
        // Each link is read before its record is freed, here and in the inner loops, because
        // afterwards the memory is gone.
        PAGEINFOREC* nextPage = page->kNextPage;
        if (IMAGELISTREC* images = page->kImageInfo) {
            for (IMAGEINFOREC* image = images->kImageList; image;) {
                IMAGEINFOREC* next = image->kNextImage;
                OCR_FreeResultRecord(image);
                image = next;
            }
            OCR_FreeResultRecord(images);
        }
        if (TEXTINFOREC* text = page->kTextInfo) {
            for (TEXTBLOCKREC* block = text->kBlockList; block;) {
                TEXTBLOCKREC* nextBlock = block->kNextBlock;
                for (TEXTLINEREC* line = block->kLineList; line;) {
                    TEXTLINEREC* nextLine = line->kNextLine;
                    for (TEXTCHARREC* ch = line->kCharList; ch;) {
                        TEXTCHARREC* next = ch->kNextChar;
                        OCR_FreeResultRecord(ch);
                        ch = next;
                    }
                    OCR_FreeResultRecord(line);
                    line = nextLine;
                }
                OCR_FreeResultRecord(block);
                block = nextBlock;
            }
            OCR_FreeResultRecord(text);
        }
        OCR_FreeResultRecord(page);
        page = nextPage;
    }
    OCR_FreeResultRecord(result);
    return 1;
}

}  // extern "C"
