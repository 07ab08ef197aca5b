/*
 * Stores a document's pages on disk, one .IFO file per page, and lists the pages by name in a
 * fixed-size document record. A page file is a run of one-byte tags, each followed by packed data:
 * header, opaque block, selected regions and blocks, then segmented ones and the block tree when
 * the stage is past loaded. Writing and reading walk the same sections in the same order, so a
 * change to one side needs its match on the other. Calls on a document go from slot index to name
 * to path to page file, and a page that cannot be read is reset and, if its slot has a name, saved
 * afresh.
 */
#include "libs/glyphon/api/DocumentStore.h"

#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordLayout.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/api/KernelSdk.h"
#include "libs/glyphon/api/StoredFileInternal.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

static_assert(sizeof(OCR_DOCUMENT) == OCR_DOCUMENT_SIZE, "the document record has its stored size");
static_assert(offsetof(OCR_DOCUMENT, szFolder) == 15 && offsetof(OCR_DOCUMENT, szPageName) == 12303,
              "the document record keeps its stored offsets");

namespace {

constexpr int kCoordSize = 16;
constexpr int kAttriSize = OCR_ATTRI_SIZE;
// Entry k is the tag for lpCpnt[k]. The order is also the order in the file: the reader probes the
// tags in this sequence, so a list stored out of turn would be left unread.
constexpr int kBlockCpntTags[OCR_BLK_CPNT_LISTS] = {OCR_TAG_CPNT_LIST1, OCR_TAG_CPNT_LIST2, OCR_TAG_CPNT_LIST3,
                                                    OCR_TAG_CPNT_LIST4, OCR_TAG_CPNT_LIST5, OCR_TAG_CPNT_LIST,
                                                    OCR_TAG_CPNT_LIST7};

struct FileCloser {
    void operator()(FILE* f) const { OCR_fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// A null path gives an empty handle, the same as a failed open, so callers need a single test. The
// deleter does not run for an empty handle.
File openFile(const char* path, const char* mode) { return File(path ? OCR_fopen(path, mode) : nullptr); }

// Any entry that stat can reach counts, a directory included. A path that stat cannot examine
// counts as absent.
bool fileExists(const char* path)
{
    struct stat st {};
    return ::stat(path, &st) == 0;
}

// The byte size is computed as int, so count times sizeof(T) must stay within the int range.
template <typename T>
T* allocArray(int count)
{
    return static_cast<T*>(OCR_malloc(count * static_cast<int>(sizeof(T))));
}

// A pointer means nothing in a file, so the link field is overwritten with a little-endian flag:
// 01 00 00 00 when another record follows, four zero bytes at the end of a list.
void putLink(uint8_t* stored, int offset, bool set)
{
    const uint32_t v = set ? 1u : 0u;
    for (int i = 0; i < 4; ++i)
        stored[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Stores left, top, right and bottom at byte offsets 0, 4, 8 and 12, low byte first whatever the
// machine's own order. The shift is done on an unsigned value so that negative coordinates work
// too: -2 becomes FE FF FF FF.
void packCoord(const OCR_COORDINATE& c, uint8_t* out)
{
    const int32_t v[4] = {c.left, c.top, c.right, c.bottom};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 4; ++i)
            out[4 * k + i] = static_cast<uint8_t>(static_cast<uint32_t>(v[k]) >> (8 * i));
}

// Inverse of packCoord. The bytes are gathered in an unsigned value and converted last, so FE FF
// FF FF gives 0xFFFFFFFE and then -2.
OCR_COORDINATE unpackCoord(const uint8_t* in)
{
    int32_t v[4];
    for (int k = 0; k < 4; ++k) {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(in[4 * k + i]) << (8 * i);
        v[k] = static_cast<int32_t>(u);
    }
    return OCR_COORDINATE{v[0], v[1], v[2], v[3]};
}

// A size of zero succeeds before data is looked at, so an empty array may come with a null
// pointer. A short write is a failure.
bool writeBytes(FILE* f, const void* data, size_t size)
{
    return size == 0 || OCR_fwrite(data, 1, size, f) == size;
}

bool readBytes(FILE* f, void* data, size_t size)
{
    return size == 0 || OCR_fread(data, 1, size, f) == size;
}

using glyphon_api_internal::bytesLeft;

// Resets the page's working space (the engine's own teardown of the block
// tree and its segmentation data, which also takes the page back to the
// loaded stage) and clears the pointers into the tree.
void releaseTree(PAGEINFO* page)
{
    // Has to come before the pointers are cleared, because afterwards the page no longer leads to
    // its tree.
    reset_working_space(page);
    page->lpBlock = nullptr;
    page->lpCurLine = nullptr;
    page->lpTopLine = nullptr;
    page->lpCurChar = nullptr;
    page->nCurRegion = -1;
    page->reserved8348 = 0;
}

// Leaves a page whose file could not be read with empty working buffers of
// the start sizes, so that it can be reset and saved again.
void resetAfterFailedRead(PAGEINFO* page)
{
    releaseTree(page);
    // The old buffers are released before the same fields receive new ones; the other way round
    // they would be lost.
    free_working_buffer_in_PageInfo(page);
    page->lpSelRgn = allocArray<OCR_RECTANGLE>(OCR_PAGE_ARRAY_STEP);
    page->lpSegRgn = allocArray<OCR_RECTANGLE>(OCR_PAGE_ARRAY_STEP);
    page->lpWorkArray = allocArray<int32_t>(OCR_PAGE_ARRAY_STEP);
    page->lpExtra = allocArray<uint8_t>(OCR_PAGE_EXTRA_SIZE);
    page->lpSelBlk = allocArray<OCR_COORDINATE>(OCR_PAGE_ARRAY_STEP);
    page->lpSegBlk = allocArray<OCR_COORDINATE>(OCR_PAGE_ARRAY_STEP);
    page->lpSelBlkAttri = allocArray<uint8_t>(int{OCR_PAGE_ARRAY_STEP} * kAttriSize);
    page->lpSegBlkAttri = allocArray<uint8_t>(int{OCR_PAGE_ARRAY_STEP} * kAttriSize);
    // With the counts at zero, a later save writes the section tags but no records, and so does
    // not touch the arrays.
    page->nExtraSize = 0;
    page->nSelRgn = page->nSegRgn = page->nSelBlk = page->nSegBlk = 0;
    page->nErasedRgn = 0;
}

// --- writing ---------------------------------------------------------------

bool writeTagged(FILE* f, int tag, const uint8_t* data, size_t size)
{
    return save_rec_type(tag, f) == 1 && writeBytes(f, data, size);
}

// Each rectangle passes through a packed buffer, so the stored form does not depend on how the
// compiler lays out the struct. A count of zero writes nothing and leaves rects alone.
bool writeRects(FILE* f, const OCR_RECTANGLE* rects, int count)
{
    uint8_t buf[OCR_RECTANGLE_STORED_SIZE];
    for (int i = 0; i < count; ++i) {
        OCR_PackRectangle(&rects[i], buf);
        if (!writeBytes(f, buf, sizeof buf))
            return false;
    }
    return true;
}

bool writeCoords(FILE* f, const OCR_COORDINATE* coords, int count)
{
    uint8_t buf[kCoordSize];
    for (int i = 0; i < count; ++i) {
        packCoord(coords[i], buf);
        if (!writeBytes(f, buf, sizeof buf))
            return false;
    }
    return true;
}

// Writes one component list, following lpNext2 for the block's lists and
// lpNext elsewhere; the stored next link says whether another element follows.
bool writeCpntList(seg_component* list, FILE* f, int tag, bool throughNext2)
{
    // An empty list leaves no trace, not even its list tag. The reader takes the missing tag to
    // mean an empty list.
    if (OCR_ALLOC_FAILED(list))
        return true;
    if (save_rec_type(tag, f) != 1)
        return false;
    uint8_t buf[SEG_COMPONENT_STORED_SIZE];
    for (seg_component* c = list; !OCR_ALLOC_FAILED(c);) {
        seg_component* next = throughNext2 ? c->lpNext2 : c->lpNext;
        OCR_PackComponent(c, buf);
        // Must follow the packing, which fills the buffer, so that the flag is what ends up in the
        // link field. A list of three components is stored as the list tag and three tagged
        // records with the flags 1, 1 and 0.
        putLink(buf, SEG_COMPONENT_NEXT_AT, !OCR_ALLOC_FAILED(next));
        if (!writeTagged(f, OCR_TAG_CPNT, buf, sizeof buf))
            return false;
        c = next;
    }
    return true;
}

// Same scheme as writeCpntList, but a word has one chain to follow, lpNext.
bool writeWordList(seg_Word* list, FILE* f, int tag)
{
    if (OCR_ALLOC_FAILED(list))
        return true;
    if (save_rec_type(tag, f) != 1)
        return false;
    uint8_t buf[SEG_WORD_STORED_SIZE];
    for (seg_Word* w = list; !OCR_ALLOC_FAILED(w); w = w->lpNext) {
        OCR_PackWord(w, buf);
        putLink(buf, SEG_WORD_NEXT_AT, !OCR_ALLOC_FAILED(w->lpNext));
        if (!writeTagged(f, OCR_TAG_WORD, buf, sizeof buf))
            return false;
    }
    return true;
}

// Walks the tree depth first: a record is written, then its own lists, then its children. The
// reader depends on this order, because nothing but position tells it which parent a record
// belongs to.
bool writeTree(FILE* f, OCR_BLOCK* blocks)
{
    // One buffer serves blocks, subblocks, lines and characters, so none of their stored sizes may
    // exceed that of a subblock. Reuse in the inner loops does no harm, since a parent is already
    // written when its children are packed.
    std::array<uint8_t, OCR_SUBBLOCK_STORED_SIZE> buf{};
    for (OCR_BLOCK* b = blocks; !OCR_ALLOC_FAILED(b); b = b->lpNext) {
        OCR_PackBlock(b, buf.data());
        putLink(buf.data(), OCR_BLOCK_NEXT_AT, !OCR_ALLOC_FAILED(b->lpNext));
        if (!writeTagged(f, OCR_TAG_BLOCK, buf.data(), OCR_BLOCK_STORED_SIZE) ||
            !writeWordList(b->lpWord, f, OCR_TAG_WORD_LIST))
            return false;
        // These lists are chained through lpNext2, which lets a component be on a block list and
        // on an lpNext list at once. Such a component is stored once for each list and comes back
        // as separate records.
        for (int k = 0; k < OCR_BLK_CPNT_LISTS; ++k)
            if (!writeCpntList(b->lpCpnt[k], f, kBlockCpntTags[k], true))
                return false;
        for (OCR_SUBBLOCK* s = b->lpSubBlock; !OCR_ALLOC_FAILED(s); s = s->lpNext) {
            OCR_PackSubBlock(s, buf.data());
            putLink(buf.data(), OCR_SUBBLOCK_NEXT_AT, !OCR_ALLOC_FAILED(s->lpNext));
            // Two of these component tags also mark block lists. They don't clash, because the
            // subblock record comes first and the reader then probes for the subblock's lists in
            // exactly this order.
            if (!writeTagged(f, OCR_TAG_SUBBLOCK, buf.data(), OCR_SUBBLOCK_STORED_SIZE) ||
                !writeWordList(s->lpWord, f, OCR_TAG_WORD_LIST) ||
                !writeCpntList(s->lpSmallCpnt, f, OCR_TAG_CPNT_LIST1, false) ||
                !writeWordList(s->lpWord2, f, OCR_TAG_WORD_LIST2) ||
                !writeCpntList(s->lpCpnt, f, OCR_TAG_CPNT_LIST, false))
                return false;
            // The component list of a line is not written; the reader sets that field to null.
            // Component lists of characters are stored.
            for (OCR_LINE* l = s->lpLine; !OCR_ALLOC_FAILED(l); l = l->lpNext) {
                OCR_PackLine(l, buf.data());
                putLink(buf.data(), OCR_LINE_NEXT_AT, !OCR_ALLOC_FAILED(l->lpNext));
                if (!writeTagged(f, OCR_TAG_LINE, buf.data(), OCR_LINE_STORED_SIZE))
                    return false;
                for (OCR_CHAR* c = l->lpChar; !OCR_ALLOC_FAILED(c); c = c->lpNext) {
                    OCR_PackChar(c, buf.data());
                    putLink(buf.data(), OCR_CHAR_NEXT_AT, !OCR_ALLOC_FAILED(c->lpNext));
                    if (!writeTagged(f, OCR_TAG_CHAR, buf.data(), OCR_CHAR_STORED_SIZE) ||
                        !writeCpntList(c->lpCpnt, f, OCR_TAG_CPNT_LIST, false))
                        return false;
                }
            }
        }
    }
    return true;
}

// --- reading ---------------------------------------------------------------

// Reads one stored record of `size` bytes into `buf`, takes a fresh record
// from the pool, unpacks into it and links it in at *tail, moving the tail on.
// Returns nullptr when the file ends inside the record or the pool is exhausted.
template <typename T, typename Alloc, typename Unpack>
T* readLinkedRecord(FILE* f, uint8_t* buf, size_t size, T**& tail, Alloc alloc, Unpack unpack)
{
    // The bytes are read before a record is taken, so a truncated file costs the pool nothing.
    if (!readBytes(f, buf, size))
        return nullptr;
    T* r = alloc();
    if (OCR_ALLOC_FAILED(r))
        return nullptr;
    // Nothing here sets r->lpNext until a further record arrives, so unpack has to leave it null;
    // otherwise the last element would not end the list.
    unpack(buf, r);
    *tail = r;
    // tail is a reference to the caller's variable, so the next call links its record behind this
    // one. For the first record it still points at the list head.
    tail = &r->lpNext;
    return r;
}

// Reads one element list whose list tag was already taken. Every record is
// linked in as soon as it is read, so a failure leaves nothing unowned.
// Fails when the pool is exhausted or the file ends inside a record.
bool readCpntList(FILE* f, seg_component** head)
{
    seg_component** tail = head;
    uint8_t buf[SEG_COMPONENT_STORED_SIZE];
    // The loop ends in one of two ways: the next byte is not a component tag, or the record just
    // read has a zero link flag. A list tag without any component gives an empty list and is no
    // failure.
    while (right_rec_type(OCR_TAG_CPNT, f)) {
        if (!readLinkedRecord(f, buf, sizeof buf, tail, cpnt_alloc, OCR_UnpackComponent))
            return false;
        if (!OCR_StoredLinkSet(buf, SEG_COMPONENT_NEXT_AT))
            break;
    }
    // The second link mirrors the first.
    for (seg_component* c = *head; c; c = c->lpNext)
        c->lpNext2 = c->lpNext;
    return true;
}

bool readWordList(FILE* f, seg_Word** head)
{
    seg_Word** tail = head;
    uint8_t buf[SEG_WORD_STORED_SIZE];
    while (right_rec_type(OCR_TAG_WORD, f)) {
        if (!readLinkedRecord(f, buf, sizeof buf, tail, word_alloc, OCR_UnpackWord))
            return false;
        if (!OCR_StoredLinkSet(buf, SEG_WORD_NEXT_AT))
            break;
    }
    return true;
}

// When the next byte is another tag, the list was empty: the call succeeds, consumes nothing and
// leaves the byte for the next probe. A failure can come only from within a list that has begun.
bool readOptionalCpntList(FILE* f, int tag, seg_component** head)
{
    return !right_rec_type(tag, f) || readCpntList(f, head);
}

bool readOptionalWordList(FILE* f, int tag, seg_Word** head)
{
    return !right_rec_type(tag, f) || readWordList(f, head);
}

// Rebuilds the lines of one subblock with their characters. The buffer has the stored size of a
// character and also takes line records, so a stored line must not be larger than a stored
// character.
bool readLines(FILE* f, OCR_SUBBLOCK* s)
{
    std::array<uint8_t, OCR_CHAR_STORED_SIZE> buf{};
    OCR_LINE** lineTail = &s->lpLine;
    while (right_rec_type(OCR_TAG_LINE, f)) {
        OCR_LINE* l =
            readLinkedRecord(f, buf.data(), OCR_LINE_STORED_SIZE, lineTail, line_alloc, OCR_UnpackLine);
        if (!l)
            return false;
        l->lpCpnt = nullptr;
        // Has to be taken now, because the character records read below overwrite the same buffer.
        const bool moreLines = OCR_StoredLinkSet(buf.data(), OCR_LINE_NEXT_AT);
        OCR_CHAR** charTail = &l->lpChar;
        while (right_rec_type(OCR_TAG_CHAR, f)) {
            OCR_CHAR* c =
                readLinkedRecord(f, buf.data(), OCR_CHAR_STORED_SIZE, charTail, char_alloc, OCR_UnpackChar);
            if (!c)
                return false;
            const bool moreChars = OCR_StoredLinkSet(buf.data(), OCR_CHAR_NEXT_AT);
            if (!readOptionalCpntList(f, OCR_TAG_CPNT_LIST, &c->lpCpnt))
                return false;
            if (!moreChars)
                break;
        }
        if (!moreLines)
            break;
    }
    return true;
}

// Mirror image of writeTree. An unexpected byte ends the current level quietly; false means that a
// record was cut short or the pool ran out. What was read by then already hangs on page->lpBlock,
// so the caller can release it through the page.
bool readTree(FILE* f, PAGEINFO* page)
{
    std::array<uint8_t, OCR_SUBBLOCK_STORED_SIZE> buf{};
    OCR_BLOCK** blockTail = &page->lpBlock;
    while (right_rec_type(OCR_TAG_BLOCK, f)) {
        OCR_BLOCK* b =
            readLinkedRecord(f, buf.data(), OCR_BLOCK_STORED_SIZE, blockTail, block_alloc, OCR_UnpackBlock);
        if (!b)
            return false;
        // Saved before the subblocks are read into the same buffer.
        const bool moreBlocks = OCR_StoredLinkSet(buf.data(), OCR_BLOCK_NEXT_AT);
        if (!readOptionalWordList(f, OCR_TAG_WORD_LIST, &b->lpWord))
            return false;
        for (int k = 0; k < OCR_BLK_CPNT_LISTS; ++k)
            if (!readOptionalCpntList(f, kBlockCpntTags[k], &b->lpCpnt[k]))
                return false;
        OCR_SUBBLOCK** sblkTail = &b->lpSubBlock;
        while (right_rec_type(OCR_TAG_SUBBLOCK, f)) {
            OCR_SUBBLOCK* s = readLinkedRecord(f, buf.data(), OCR_SUBBLOCK_STORED_SIZE, sblkTail,
                                               subblock_alloc, OCR_UnpackSubBlock);
            if (!s)
                return false;
            const bool moreSblks = OCR_StoredLinkSet(buf.data(), OCR_SUBBLOCK_NEXT_AT);
            // The order of these calls is the order of the lists in the file, and the first
            // failure stops the rest.
            if (!readOptionalWordList(f, OCR_TAG_WORD_LIST, &s->lpWord) ||
                !readOptionalCpntList(f, OCR_TAG_CPNT_LIST1, &s->lpSmallCpnt) ||
                !readOptionalWordList(f, OCR_TAG_WORD_LIST2, &s->lpWord2) ||
                !readOptionalCpntList(f, OCR_TAG_CPNT_LIST, &s->lpCpnt) || !readLines(f, s))
                return false;
            if (!moreSblks)
                break;
        }
        if (!moreBlocks)
            break;
    }
    return true;
}

// A stored count is usable when it is not negative and its records fit in
// what is left of the file.
bool countFits(int32_t count, long elementSize, long left)
{
    // Dividing the remainder avoids a product that could overflow. With 100 bytes left and 24
    // bytes per record, 100 / 24 = 4, so a count of 4 passes and 5 does not.
    return count >= 0 && count <= left / elementSize;
}

bool readRects(FILE* f, OCR_RECTANGLE* rects, int count)
{
    uint8_t buf[OCR_RECTANGLE_STORED_SIZE];
    for (int i = 0; i < count; ++i) {
        if (!readBytes(f, buf, sizeof buf))
            return false;
        OCR_UnpackRectangle(buf, &rects[i]);
    }
    return true;
}

bool readCoords(FILE* f, OCR_COORDINATE* coords, int count)
{
    uint8_t buf[kCoordSize];
    for (int i = 0; i < count; ++i) {
        if (!readBytes(f, buf, sizeof buf))
            return false;
        coords[i] = unpackCoord(buf);
    }
    return true;
}

bool readPageHeader(FILE* f, std::array<uint8_t, PAGEINFO_STORED_SIZE>& stored)
{
    return right_rec_type(OCR_TAG_PAGEINFO, f) && readBytes(f, stored.data(), stored.size());
}

// An empty name marks an unused slot. The index is tested before the name is looked up, so an
// out-of-range index does not reach the array.
bool validName(const OCR_DOCUMENT* document, int index)
{
    return document && index >= 0 && index < OCR_DOC_MAX_PAGES && document->szPageName[index][0] != '\0';
}

// Gives an empty string for a null document, a bad index or a path that is too long, which is why
// callers may build the path before they check the slot.
std::string pagePath(OCR_DOCUMENT* document, int index, const char* extension)
{
    std::array<char, OCR_PATH_SIZE> path{};
    if (!Get_Temp_File_Name(path.data(), document, index, extension))
        return {};
    return path.data();
}

} // namespace

// Stores the low byte of the tag and returns 1 on success, 0 for a null file or a failed write.
int save_rec_type(int tag, FILE* file)
{
    const uint8_t b = static_cast<uint8_t>(tag);
    return file && OCR_fwrite(&b, 1, 1, file) == 1 ? 1 : 0;
}

// Looks one byte ahead. A match is consumed; any other byte is pushed back, so callers can try
// several tags in turn at the same position. The end of the file matches no tag. One pushed-back
// byte, which the C library guarantees, is enough, since each new probe reads it again first.
int right_rec_type(int tag, FILE* file)
{
    if (!file)
        return 0;
    const int c = std::fgetc(file);
    if (c == EOF)
        return 0;
    if (c == (tag & 0xFF))
        return 1;
    std::ungetc(c, file);
    return 0;
}

int write_down_word_list(seg_Word* list, FILE* file, int tag)
{
    writeWordList(list, file, tag);
    return 1;
}

// Follows lpNext, so it suits lists of the kind that subblocks and characters hold, not block
// lists chained through lpNext2.
int write_down_component_list(seg_component* list, FILE* file, int tag)
{
    writeCpntList(list, file, tag, false);
    return 1;
}

// Writes the whole page and replaces any earlier file at the path. The result is 1 only when all
// sections and the final flush succeed.
int Backup_Page_Information(const char* path, PAGEINFO* page)
{
    if (!page)
        return 0;
    File f = openFile(path, "wb");
    if (!f)
        return 0;
    FILE* fp = f.get();
    std::array<uint8_t, PAGEINFO_STORED_SIZE> stored{};
    OCR_PackPageInfo(page, stored.data());
    bool ok = writeTagged(fp, OCR_TAG_PAGEINFO, stored.data(), stored.size()) && save_rec_type(OCR_TAG_EXTRA, fp);
    // An opaque block without its buffer is stored as zeros.
    const int extra = std::max(page->nExtraSize, 0);
    if (ok && extra > 0) {
        if (page->lpExtra) {
            ok = writeBytes(fp, page->lpExtra, static_cast<size_t>(extra));
        } else {
            // The header already written carries nExtraSize, so that many bytes have to follow.
            // Without them the reader would take the next sections for part of the block.
            std::vector<uint8_t> zeros(static_cast<size_t>(extra));
            ok = writeBytes(fp, zeros.data(), zeros.size());
        }
    }
    // The section tags are written even when the counts are zero, because the reader expects them
    // there.
    ok = ok && save_rec_type(OCR_TAG_SELRGN, fp) && writeRects(fp, page->lpSelRgn, std::max(page->nSelRgn, 0)) &&
         save_rec_type(OCR_TAG_SELBLK, fp) && writeCoords(fp, page->lpSelBlk, std::max(page->nSelBlk, 0)) &&
         save_rec_type(OCR_TAG_SELBLK_ATTRI, fp) &&
         writeBytes(fp, page->lpSelBlkAttri, static_cast<size_t>(std::max(page->nSelBlk, 0)) * kAttriSize);
    // The reader makes the same decision from the stage in the stored header, so both conditions
    // have to stay alike.
    if (ok && page->bStage > OCR_STAGE_FILELOADED) {
        // OCR_TAG_SEGRGN stands twice in the format, first before the rectangles and then before
        // the block coordinates. The reader expects it in both places.
        ok = save_rec_type(OCR_TAG_SEGRGN, fp) && writeRects(fp, page->lpSegRgn, std::max(page->nSegRgn, 0)) &&
             save_rec_type(OCR_TAG_SEGRGN, fp) && writeCoords(fp, page->lpSegBlk, std::max(page->nSegBlk, 0)) &&
             save_rec_type(OCR_TAG_SEGBLK_ATTRI, fp) &&
             writeBytes(fp, page->lpSegBlkAttri, static_cast<size_t>(std::max(page->nSegBlk, 0)) * kAttriSize) &&
             writeTree(fp, page->lpBlock);
    }
    // Data may still sit in the stream's buffer, and a write error can surface as late as this.
    // The closing handle reports nothing, so the flush is the last chance to notice.
    ok = ok && std::fflush(fp) == 0;
    return ok ? 1 : 0;
}

// Loads a whole page file into the page. If the file cannot be opened, the page loses its tree but
// is otherwise left alone; once it is open, failures that return 0 first give the page empty start
// buffers.
int Restore_Page_Information(const char* path, PAGEINFO* page)
{
    if (!page)
        return 0;
    // Done before the stored header replaces the page's fields, while the page still leads to its
    // old tree.
    if (page->lpBlock)
        releaseTree(page);
    File f = openFile(path, "rb");
    if (!f)
        return 0;
    FILE* fp = f.get();
    std::array<uint8_t, PAGEINFO_STORED_SIZE> stored{};
    if (!readPageHeader(fp, stored)) {
        resetAfterFailedRead(page);
        return 0;
    }
    // The arrays allocated below go into the same fields, so the previous ones have to be released
    // first.
    free_working_buffer_in_PageInfo(page);
    // The image in memory stays with the page.
    const PAGEIMG image = page->PageImg;
    OCR_UnpackPageInfo(stored.data(), page);
    page->PageImg = image;
    // Erased rectangles have no section in the file, so a restored page starts without them.
    page->lpErasedRgn = nullptr;
    page->nErasedRgn = 0;

    if (!right_rec_type(OCR_TAG_EXTRA, fp) || !countFits(page->nExtraSize, 1, bytesLeft(fp))) {
        resetAfterFailedRead(page);
        return 0;
    }
    // The additional 8 bytes mean that a stored size of 0 still asks for a real buffer, and a null
    // result can be read as a failure.
    page->lpExtra = allocArray<uint8_t>(page->nExtraSize + 8);
    if (!page->lpExtra || !readBytes(fp, page->lpExtra, static_cast<size_t>(page->nExtraSize))) {
        resetAfterFailedRead(page);
        return 0;
    }
    // The tree pointers are valid only in memory. lpBlock in particular must be null here:
    // readTree hangs the first block on it, and for a page without a tree it stays as set.
    page->lpBlock = nullptr;
    page->lpCurLine = nullptr;
    page->lpTopLine = nullptr;
    page->lpCurChar = nullptr;
    page->nCurRegion = -1;
    page->reserved8348 = 0;

    // The counts come from the file and are checked before they size an allocation. Each is held
    // against the same remainder, so passing does not prove that all the sections fit together; a
    // shortage shows up later as a failed read. A block counts with its coordinates and its
    // attributes, which lie in two sections.
    const long left = bytesLeft(fp);
    if (!countFits(page->nSelRgn, OCR_RECTANGLE_STORED_SIZE, left) ||
        !countFits(page->nSegRgn, OCR_RECTANGLE_STORED_SIZE, left) ||
        !countFits(page->nSelBlk, kCoordSize + kAttriSize, left) ||
        !countFits(page->nSegBlk, kCoordSize + kAttriSize, left)) {
        resetAfterFailedRead(page);
        return 0;
    }
    // The spare OCR_PAGE_ARRAY_STEP entries leave room to add regions and keep the request above
    // zero for an empty list, so null again means failure.
    page->lpSelRgn = allocArray<OCR_RECTANGLE>(page->nSelRgn + OCR_PAGE_ARRAY_STEP);
    page->lpSegRgn = allocArray<OCR_RECTANGLE>(page->nSegRgn + OCR_PAGE_ARRAY_STEP);
    if (!page->lpSelRgn || !page->lpSegRgn || !right_rec_type(OCR_TAG_SELRGN, fp) ||
        !readRects(fp, page->lpSelRgn, page->nSelRgn)) {
        resetAfterFailedRead(page);
        return 0;
    }
    page->lpSelBlk = allocArray<OCR_COORDINATE>(page->nSelBlk + OCR_PAGE_ARRAY_STEP);
    page->lpSelBlkAttri = allocArray<uint8_t>((page->nSelBlk + OCR_PAGE_ARRAY_STEP) * kAttriSize);
    // Sized to match the selected blocks, but its contents are not stored.
    page->lpWorkArray = allocArray<int32_t>(page->nSelBlk + OCR_PAGE_ARRAY_STEP);
    page->lpSegBlk = allocArray<OCR_COORDINATE>(page->nSegBlk + OCR_PAGE_ARRAY_STEP);
    page->lpSegBlkAttri = allocArray<uint8_t>((page->nSegBlk + OCR_PAGE_ARRAY_STEP) * kAttriSize);
    if (!page->lpSelBlk || !page->lpSelBlkAttri || !page->lpWorkArray || !page->lpSegBlk || !page->lpSegBlkAttri) {
        resetAfterFailedRead(page);
        return 0;
    }
    // A file that ends after the selected regions is a page without a tree.
    if (!right_rec_type(OCR_TAG_SELBLK, fp) || !readCoords(fp, page->lpSelBlk, page->nSelBlk) ||
        !right_rec_type(OCR_TAG_SELBLK_ATTRI, fp) ||
        !readBytes(fp, page->lpSelBlkAttri, static_cast<size_t>(page->nSelBlk) * kAttriSize))
        return 1;

    if (page->bStage > OCR_STAGE_FILELOADED) {
        if (!right_rec_type(OCR_TAG_SEGRGN, fp) || !readRects(fp, page->lpSegRgn, page->nSegRgn) ||
            !right_rec_type(OCR_TAG_SEGRGN, fp) || !readCoords(fp, page->lpSegBlk, page->nSegBlk) ||
            !right_rec_type(OCR_TAG_SEGBLK_ATTRI, fp) ||
            !readBytes(fp, page->lpSegBlkAttri, static_cast<size_t>(page->nSegBlk) * kAttriSize) ||
            !readTree(fp, page)) {
            resetAfterFailedRead(page);
            return 0;
        }
    }
    // Places the current and top line on the first line of the first subblock, and the current
    // character on that line's first. Where a level is missing, the pointers below it become null.
    OCR_BLOCK* first = page->lpBlock;
    if (first) {
        OCR_SUBBLOCK* s = first->lpSubBlock;
        page->lpCurLine = s ? s->lpLine : nullptr;
        page->lpTopLine = page->lpCurLine;
        page->lpCurChar = page->lpCurLine ? page->lpCurLine->lpChar : nullptr;
    }
    return 1;
}

// Rewrites the header in place: r+b neither truncates nor creates, and the header has a fixed
// size, so the sections behind it keep their positions. The counts and the stage in the header
// steer the reader through those sections, so they must still describe what the file holds.
int Backup_PageInfo(const char* path, PAGEINFO* page)
{
    if (!page || !path || !fileExists(path))
        return 0;
    File f = openFile(path, "r+b");
    if (!f)
        return 0;
    std::array<uint8_t, PAGEINFO_STORED_SIZE> stored{};
    OCR_PackPageInfo(page, stored.data());
    const bool ok = writeTagged(f.get(), OCR_TAG_PAGEINFO, stored.data(), stored.size()) && std::fflush(f.get()) == 0;
    return ok ? 1 : 0;
}

// Fills the buffer from the stored header alone. No arrays or tree are loaded, so the buffer is
// good for flags, counts and stage, not for following its pointers.
int Restore_PageInfo(const char* path, PAGEINFO* buffer)
{
    if (!buffer)
        return 0;
    File f = openFile(path, "rb");
    std::array<uint8_t, PAGEINFO_STORED_SIZE> stored{};
    if (!f || !readPageHeader(f.get(), stored))
        return 0;
    OCR_UnpackPageInfo(stored.data(), buffer);
    return 1;
}

// Writes plain text, one "name = value" line for each size. The values are constants, so the page
// is not needed.
int Backup_Page_SizeInformation(const char* path, PAGEINFO* /*page*/)
{
    File f = openFile(path, "w+");
    if (!f)
        return 0;
    const int ok = std::fprintf(f.get(), "REC_PAGEINFO = %d\nREC_FIELDNAME = %d\nREC_SELRGN = %d\nREC_SELBLK = %d\n"
                                         "REC_SELATTRI = %d\n",
                                PAGEINFO_STORED_SIZE, 4, OCR_RECTANGLE_STORED_SIZE, kCoordSize, 4);
    return ok > 0 ? 1 : 0;
}

// Joins folder, page name and extension without adding a separator, so szFolder has to end with
// one: "/tmp/doc/", "OCR00042" and ".IFO" give "/tmp/doc/OCR00042.IFO". The out buffer must hold
// OCR_PATH_SIZE bytes.
int Get_Temp_File_Name(char* out, OCR_DOCUMENT* document, int index, const char* extension)
{
    if (!out || !document || index < 0 || index >= OCR_DOC_MAX_PAGES)
        return 0;
    // A stored name may fill its field without a terminator; the additional zero byte ends it.
    char name[OCR_PAGE_NAME_SIZE + 1] = {};
    std::memcpy(name, document->szPageName[index], OCR_PAGE_NAME_SIZE);
    const int n = std::snprintf(out, OCR_PATH_SIZE, "%.*s%s%s", OCR_PATH_SIZE - 1, document->szFolder, name,
                                extension ? extension : "");
    // snprintf returns the length it needed, so a value of OCR_PATH_SIZE or more means the path
    // was cut. It is emptied so that a shortened path cannot name some other file.
    if (n < 0 || n >= OCR_PATH_SIZE) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

// Draws random names until one is free both in the document and on disk. A draw of 42 gives
// "OCR00042", eight characters and a terminator, so out needs room for at least 9 bytes.
int Get_PageInterName(OCR_DOCUMENT* document, char* out)
{
    if (!document || !out)
        return 0;
    // Seeded once and shared by later calls, which carry on the same sequence.
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<unsigned> pick(0, 99999);
    std::array<char, OCR_PATH_SIZE> path{};
    // Twice as many draws as there are names (100000). Draws can repeat, so a nearly full folder
    // may give 0 although a name is still free.
    for (int attempt = 0; attempt < 200000; ++attempt) {
        char name[16];
        std::snprintf(name, sizeof name, "OCR%.5u", pick(generator));
        bool taken = false;
        for (int i = 0; i < OCR_DOC_MAX_PAGES && !taken; ++i)
            taken = std::strncmp(document->szPageName[i], name, OCR_PAGE_NAME_SIZE) == 0;
        // Both extensions are tried, so an image file without its .IFO also blocks the name. A
        // path that is too long counts as taken, and with such a folder the call ends in 0.
        for (const char* ext : {".IFO", ".TIF"}) {
            if (taken)
                break;
            const int n = std::snprintf(path.data(), path.size(), "%.*s%s%s", OCR_PATH_SIZE - 1, document->szFolder,
                                        name, ext);
            taken = n < 0 || n >= OCR_PATH_SIZE || fileExists(path.data());
        }
        if (!taken) {
            std::memcpy(out, name, 9);
            out[8] = '\0';
            return 1;
        }
    }
    return 0;
}

// As with page paths, the folder has to bring its own trailing separator.
int Get_Document_Info_Name(OCR_DOCUMENT* document, char* out)
{
    if (!document || !out)
        return 0;
    const int n = std::snprintf(out, OCR_PATH_SIZE, "%.*socr_doc.ifo", OCR_PATH_SIZE - 1, document->szFolder);
    return n >= 0 && n < OCR_PATH_SIZE ? 1 : 0;
}

// Judges by the first byte of the file alone; the rest is not examined.
int Exist_Document_Backup(OCR_DOCUMENT* document)
{
    std::array<char, OCR_PATH_SIZE> path{};
    if (!Get_Document_Info_Name(document, path.data()))
        return 0;
    File f = openFile(path.data(), "rb");
    return f && std::fgetc(f.get()) == OCR_TAG_DOCUMENT ? 1 : 0;
}

// The first page with an unreadable header or without a saved result decides for 0. A document
// without pages gives 1.
int ResultOfDocumentSaved(OCR_DOCUMENT* document)
{
    if (!document)
        return 0;
    auto header = std::make_unique<PAGEINFO>();
    for (int i = 0; i < document->wPageCount; ++i)
        if (!Read_PageInfo(document, i, header.get()) || !header->bResultSaved)
            return 0;
    return 1;
}

int ImageOfDocumentSaved(OCR_DOCUMENT* document)
{
    if (!document)
        return 0;
    auto header = std::make_unique<PAGEINFO>();
    for (int i = 0; i < document->wPageCount; ++i)
        if (Read_PageInfo(document, i, header.get()) && header->bImageSaved)
            return 0;
    return 1;
}

int RemoveDocumentInfo(OCR_DOCUMENT* /*document*/) { return 1; }
int BackupDocumentInfo(OCR_DOCUMENT* /*document*/) { return 1; }
int RestoreDocumentInfo(OCR_DOCUMENT* /*document*/, int /*option*/) { return 1; }

// Updates just the header, so the page must have been saved in full before; without an existing
// file the result is 0.
int Save_PageInfo(OCR_DOCUMENT* document, int index, PAGEINFO* page)
{
    const std::string path = pagePath(document, index, ".IFO");
    return validName(document, index) && Backup_PageInfo(path.c_str(), page) ? 1 : 0;
}

int Read_PageInfo(OCR_DOCUMENT* document, int index, PAGEINFO* buffer)
{
    const std::string path = pagePath(document, index, ".IFO");
    return validName(document, index) && Restore_PageInfo(path.c_str(), buffer) ? 1 : 0;
}

int Save_Page(OCR_DOCUMENT* document, int index, PAGEINFO* page)
{
    // A slot without a name has no file to write.
    if (!page || !validName(document, index))
        return 0;
    if (page->bImageDirty) {
        const std::string tif = pagePath(document, index, ".TIF");
        // The cast comes first, so the product is formed as unsigned long. A row of 216 bytes and
        // 2200 rows need 475200 + 256 = 475456 bytes.
        const unsigned long bytes = static_cast<unsigned long>(page->PageImg.wWidthByte) * page->PageImg.wHeight + 256;
        if (!tif.empty() && CheckFreeDiskSpace(tif[0], bytes) == 1) {
            // Erased rectangles are whitened into the image before it counts
            // as saved. The binary image copy is not written; the page's
            // image stays in memory.
            if (const auto update = OCR_KernelServices()->UpdateErasedRegion)
                update(page);
            // The flags change before the page file is written below, so the stored header carries
            // them. If the disk check does not pass, the image stays dirty and the next save tries
            // again, while the page information is written all the same.
            page->bImageDirty = 0;
            page->bImageSaved = 1;
        }
    }
    const std::string ifo = pagePath(document, index, ".IFO");
    return Backup_Page_Information(ifo.c_str(), page);
}

// On failure the page is reset to the empty stage, and for a named slot that empty page is written
// to its file. The result is still 0, so the caller can tell a loaded page from a reset one.
int Read_Page(OCR_DOCUMENT* document, int index, PAGEINFO* page)
{
    if (!document || !page || index < 0 || index >= OCR_DOC_MAX_PAGES)
        return 0;
    const std::string path = pagePath(document, index, ".IFO");
    const int result = validName(document, index) ? Restore_Page_Information(path.c_str(), page) : 0;
    if (!result)
        Reset_Page(document, index, OCR_STAGE_DONOTHING, page);
    return result;
}

// The result is that of the save: for a slot without a name it is 0, although the page in memory
// has been reset.
int Reset_Page(OCR_DOCUMENT* document, int index, uint8_t stage, PAGEINFO* page)
{
    if (!page)
        return 0;
    releaseTree(page);
    Reset_PageInfo(stage, page);
    return Save_Page(document, index, page);
}

int Delete_Page(OCR_DOCUMENT* document, int index)
{
    if (!document || index < 0 || index >= document->wPageCount)
        return 0;
    auto header = std::make_unique<PAGEINFO>();
    // Read before the .IFO file is removed, since the header tells whether there is a .TIF file to
    // remove as well.
    const bool haveHeader = Read_PageInfo(document, index, header.get()) == 1;
    if (validName(document, index)) {
        std::string path = pagePath(document, index, ".IFO");
        std::remove(path.c_str());
        if (haveHeader && header->bImageSaved) {
            path = pagePath(document, index, ".TIF");
            std::remove(path.c_str());
        }
    }
    const int count = document->wPageCount;
    // Closes the gap by moving names, not files. Deleting index 1 of 4 moves slot 2 to 1 and slot
    // 3 to 2, clears slot 3 and leaves a count of 3.
    for (int i = index; i + 1 < count; ++i)
        std::memcpy(document->szPageName[i], document->szPageName[i + 1], OCR_PAGE_NAME_SIZE);
    // Left in place, the last name would appear twice and the slot would still pass as used.
    std::memset(document->szPageName[count - 1], 0, OCR_PAGE_NAME_SIZE);
    --document->wPageCount;
    return 1;
}

// Gives the slot a fresh name and saves a reset page under it. wPageCount is not raised here, so
// the caller has to count the new page.
int Create_Page(OCR_DOCUMENT* document, int index, const char* source, PAGEINFO* page)
{
    if (!document || !page || index < 0 || index >= OCR_DOC_MAX_PAGES)
        return 0;
    char name[OCR_PAGE_NAME_SIZE] = {};
    if (!Get_PageInterName(document, name))
        return 0;
    // The name must be in the slot before Reset_Page runs, because Save_Page refuses a slot
    // without one.
    std::memcpy(document->szPageName[index], name, OCR_PAGE_NAME_SIZE);
    if (source) {
        std::snprintf(page->szImageFile, OCR_PATH_SIZE, "%s", source);
        page->szAuxFile[0] = '\0';
    }
    return Reset_Page(document, index, source ? OCR_STAGE_FILELOADED : OCR_STAGE_DONOTHING, page);
}

int Reset_Document(OCR_DOCUMENT* document, uint8_t stage, PAGEINFO* page)
{
    if (!document || !page)
        return 0;
    if (stage == OCR_STAGE_DONOTHING) {
        // Deleting from the end means that no names have to be moved. Delete_Page lowers the count
        // each time, which ends the loop.
        while (document->wPageCount > 0)
            if (!Delete_Page(document, document->wPageCount - 1))
                return 0;
        std::memset(document->szPageName, 0, sizeof document->szPageName);
        document->wPageCount = 0;
        document->wCurPage = 0;
        Reset_PageInfo(OCR_STAGE_DONOTHING, page);
        document->bStage = 0;
        return 1;
    }
    // Starting value for the minimum below: the document ends up at the lowest stage among its
    // pages. Without pages it stays at this value.
    document->bStage = OCR_STAGE_RECOGNIZED;
    for (int i = 0; i < document->wPageCount; ++i) {
        // The result can be ignored, as a failed read leaves a reset page and Reset_Page follows
        // in either case.
        Read_Page(document, i, page);
        if (!Reset_Page(document, i, stage, page))
            return 0;
        document->bStage = std::min(document->bStage, page->bStage);
    }
    document->wCurPage = 0;
    // Leaves the first page in the caller's buffer. Without pages, slot 0 has no name and the
    // buffer is simply reset.
    Read_Page(document, 0, page);
    return 1;
}

// Drops the tree and the image from memory and then updates the header of the current page's file.
// The header now shows the loaded stage, so a later read stops before any segmented sections still
// in that file.
int DiscardPreviousWork(OCR_DOCUMENT* document, PAGEINFO* page)
{
    if (!document || !page)
        return 0;
    releaseTree(page);
    free_working_buffer_in_PageImage(&page->PageImg);
    page->reserved8348 = 0;
    return Save_PageInfo(document, document->wCurPage, page);
}

// Both pointers are set only on success, and the caller then releases them through
// Delete_Document. The folder starts out empty, which makes page paths relative to the working
// directory until it is filled in.
int Create_Document(OCR_DOCUMENT** document, PAGEINFO** page)
{
    if (!document || !page)
        return 0;
    auto* doc = static_cast<OCR_DOCUMENT*>(OCR_malloc(static_cast<int>(sizeof(OCR_DOCUMENT))));
    if (!doc)
        return 0;
    // Zeroed names mark the slots as unused and the count is 0, so the reset below finds no pages
    // to delete.
    std::memset(doc, 0, sizeof *doc);
    PAGEINFO* info = nullptr;
    if (!Create_PageInfo(&info)) {
        OCR_free(doc);
        return 0;
    }
    Reset_Document(doc, OCR_STAGE_DONOTHING, info);
    *document = doc;
    *page = info;
    return 1;
}

// Removes the page files from disk as well as the memory. If either argument is null, no files are
// touched and just the other one is released.
int Delete_Document(OCR_DOCUMENT* document, PAGEINFO* page)
{
    if (document && page) {
        DiscardPreviousWork(document, page);
        Reset_Document(document, OCR_STAGE_DONOTHING, page);
    }
    if (page)
        Delete_PageInfo(page);
    OCR_free(document);
    return 1;
}
