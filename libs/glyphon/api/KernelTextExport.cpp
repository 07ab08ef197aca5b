/*
 * Turns a page's tree of blocks, sub-blocks, lines and characters into bytes and writes them to a
 * file. A single-page save runs head, body and tail in turn; a document calls the header once to
 * empty the file, then the body for each page, then the tail. The body opens and closes the file
 * itself, so no handle is kept between calls. A line's bytes are gathered from its characters'
 * first candidates, and the line after it decides how the two are joined.
 */
#include "libs/glyphon/api/KernelTextExport.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/RecordUtil.h"

#include <string>

namespace {

// Candidates hold ASCII characters as their negated codes, so a blank (32) is -32 and 'a' (97) is
// -97; appendJoin negates again to compare letters.
constexpr int kBlank = -32;
constexpr char kLineEnd = '\r';

bool usablePath(const char* path) { return path && path[0]; }

int attribute(int number, const uint8_t* attri) { return get_attribute(number, attri, nullptr); }

int firstCandidate(const OCR_CHAR* ch) { return ch->Code[0]; }

void appendCode(std::string& bytes, int index)
{
    // A double-byte code goes out high byte first: 0xB0A1 becomes B0, then A1.
    const uint16_t code = Index_to_code(index);
    if (DBCS(code)) {
        bytes.push_back(static_cast<char>(code >> 8));
        bytes.push_back(static_cast<char>(code & 0xFF));
    } else {
        bytes.push_back(static_cast<char>(code & 0xFF));
    }
}

// What follows a line that is not the last of its sub-block (with the line
// breaks left to the text): a line end, a blank, or nothing.
void appendJoin(std::string& bytes, const OCR_LINE* next)
{
    int leadingBlanks = 0;
    const OCR_CHAR* ch = next->lpChar;
    while (!OCR_ALLOC_FAILED(ch) && firstCandidate(ch) == kBlank) {
        ++leadingBlanks;
        ch = ch->lpNext;
    }
    if (OCR_ALLOC_FAILED(ch)) {
        bytes.push_back(kLineEnd);
        return;
    }
    // Two or more leading blanks look like an indent: before 'A' they start a new paragraph with a
    // line end, but before 'a' (-97, so c is 97) the sentence is taken to run on. An index that is
    // not negative gives c of 0 or less, so with fewer blanks nothing is put between the lines. A
    // hyphen at the end stays in the text and suppresses the blank.
    const int c = -firstCandidate(ch);
    const bool endsWithHyphen = !bytes.empty() && bytes.back() == '-';
    if (leadingBlanks >= 2) {
        if (c >= 'a' && c <= 'z') {
            if (!endsWithHyphen)
                bytes.push_back(' ');
        } else {
            bytes.push_back(kLineEnd);
        }
    } else if (c > ' ' && !endsWithHyphen) {
        bytes.push_back(' ');
    }
}

bool writeBytes(FILE* file, const std::string& bytes)
{
    return bytes.empty() || OCR_fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace

extern "C" {

int ExpSaveCurrentPage(PAGEINFO* page, const char* path, int format, int lineBreak)
{
    return format == OCR_EXPORT_TEXT ? ExpSaveTextFile(page, path, lineBreak) : 0;
}

int ExpSaveTextFile(PAGEINFO* page, const char* path, int lineBreak)
{
    // The head must come first because it empties the file; a step that answers 0 stops the ones
    // after it.
    return write_TEXT_head(path) && write_TEXT_body(path, page, lineBreak) && write_TEXT_tail(path) ? 1 : 0;
}

int ExpSaveDocumentHeader(const char* path, int format)
{
    return format == OCR_EXPORT_TEXT ? write_TEXT_head(path) : 0;
}

int ExpSaveDocumentBody(PAGEINFO* page, const char* path, int format, int lineBreak)
{
    return format == OCR_EXPORT_TEXT ? write_TEXT_body(path, page, lineBreak) : 0;
}

int ExpSaveDocumentTail(const char* path, int format)
{
    return format == OCR_EXPORT_TEXT ? write_TEXT_tail(path) : 0;
}

int write_TEXT_head(const char* path)
{
    if (!usablePath(path))
        return 0;
    FILE* file = OCR_fopen(path, "w+");
    if (!file)
        return 0;
    OCR_fclose(file);
    return 1;
}

int write_TEXT_body(const char* path, PAGEINFO* page, int lineBreak)
{
    if (!usablePath(path) || !page)
        return 0;
    // Append mode keeps the pages already written, so pages land in the order of the calls.
    FILE* file = OCR_fopen(path, "a+");
    if (!file)
        return 0;
    for (OCR_BLOCK* block = page->lpBlock; !OCR_ALLOC_FAILED(block); block = block->lpNext) {
        if (attribute(OCR_ATTR_TABLE, block->attri) != 1) {
            for (OCR_SUBBLOCK* s = block->lpSubBlock; !OCR_ALLOC_FAILED(s); s = s->lpNext)
                if (attribute(OCR_ATTR_TYPE, s->attri) <= 3)
                    SaveTextSubBlock(s, file, lineBreak);
            continue;
        }
        // A table comes out as one run of text, cell after cell.
        OCR_BLOCK* copy = duplicate_block(block);
        // A table that cannot be copied is left out, and the page still counts as written.
        if (OCR_ALLOC_FAILED(copy))
            continue;
        // Merging works on the copy so that the page's own tree keeps its cells; it may change the
        // pointer, hence the address.
        merge_subblocks(&copy);
        for (OCR_SUBBLOCK* s = copy->lpSubBlock; !OCR_ALLOC_FAILED(s); s = s->lpNext)
            SaveTextSubBlock(s, file, lineBreak);
        for (OCR_BLOCK* b = copy; !OCR_ALLOC_FAILED(b);) {
            // The link is read before the block holding it is freed.
            OCR_BLOCK* next = b->lpNext;
            block_free(b);
            b = next;
        }
    }
    // Three bytes without a terminating zero, so sizeof gives exactly what is written; a page with
    // no text gets them too.
    const char pageEnd[3] = {'\r', '\f', '\r'};
    OCR_fwrite(pageEnd, 1, sizeof pageEnd, file);
    OCR_fclose(file);
    return 1;
}

int write_TEXT_tail(const char*) { return 1; }

int SaveTextSubBlock(OCR_SUBBLOCK* subBlock, FILE* file, int lineBreak)
{
    if (OCR_ALLOC_FAILED(subBlock) || !file)
        return 1;
    for (const OCR_LINE* line = subBlock->lpLine; !OCR_ALLOC_FAILED(line); line = line->lpNext) {
        std::string bytes;
        for (const OCR_CHAR* ch = line->lpChar; !OCR_ALLOC_FAILED(ch); ch = ch->lpNext)
            appendCode(bytes, firstCandidate(ch));
        const OCR_LINE* next = line->lpNext;
        // The last line of a sub-block ends with a carriage return whatever lineBreak says, since
        // there is no next line to join.
        if (lineBreak || OCR_ALLOC_FAILED(next))
            bytes.push_back(kLineEnd);
        else
            appendJoin(bytes, next);
        writeBytes(file, bytes);
    }
    return 1;
}

int Table_Layout(OCR_BLOCK**) { return 1; }
int RegisterExpSaveImgCallbackFunc(DUDO_SAVE_IMAGE_CALLBACK) { return 1; }
int Free_RTF_info(void*) { return 1; }
int Write_RTF_info(void*, void*, void*, void*) { return 1; }

}  // extern "C"
