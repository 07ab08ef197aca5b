/*
 * Turns a result tree of pages, picture regions, text blocks, lines and characters into a flat
 * byte stream and back, and saves or loads that stream as a file. Writer appends fields to a
 * growing byte vector and Reader consumes them in the same order, so a field added on one side has
 * to be added at the same place on the other, with its record size constant. Lists are stored as a
 * count followed by their records, nested depth first. Loading checks each count against the bytes
 * left before trusting it, and a failure part way frees the partly built tree.
 */
#include "libs/glyphon/api/ResultFile.h"

#include "platform/files/Files.h"

#include <cstring>
#include <algorithm>
#include <span>
#include <string_view>

namespace {

// Sizes of the records as written, not of the structs in memory. They must equal the bytes the
// pack functions emit, because the checks on loading rest on them. A page is 2 + 4 + 1 + 63 + 2 +
// 4 + 4 + 3 * 4 = 92 bytes, and its path length and path come after that.
constexpr size_t kResultInfoSize = 8;
constexpr size_t kPageInfoSize = 92;
constexpr size_t kImageListSize = 8;
constexpr size_t kImageInfoSize = 12;
constexpr size_t kTextInfoSize = 8;
constexpr size_t kBlockSize = 24;
constexpr size_t kLineSize = 20;
constexpr size_t kCharSize = 76;
constexpr size_t kSpecNameBytes = 63;

class Writer {
public:
    void u8(uint8_t v) { bytes_.push_back(v); }
    // Low byte first whatever the machine's byte order: 0x1234 is stored as 34 12. u32 builds on
    // this, low half first.
    void u16(uint16_t v)
    {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    // A pointer is stored only as 1 or 0 for present or null. Loading skips these words and
    // rebuilds the links from the counts.
    void link(const void* p) { u32(p ? 1u : 0u); }
    void raw(const void* p, size_t n)
    {
        auto* b = static_cast<const uint8_t*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
    }
    void zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    void rect(const RESULTRECT& r)
    {
        i16(r.top);
        i16(r.left);
        i16(r.bottom);
        i16(r.right);
    }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    // The difference is unsigned, so it holds only while pos_ stays within the span. skip() and
    // raw() do not check, which leaves that to their callers.
    bool has(size_t n) const { return bytes_.size() - pos_ >= n; }
    size_t left() const { return bytes_.size() - pos_; }
    // The callers check has() for a whole record before reading its fields.
    uint8_t u8() { return bytes_[pos_++]; }
    uint16_t u16()
    {
        // The low byte is read in a statement of its own: two u8() calls in one expression could
        // run in either order and swap the bytes.
        uint16_t lo = u8();
        return static_cast<uint16_t>(lo | (u8() << 8));
    }
    uint32_t u32()
    {
        uint32_t lo = u16();
        return lo | (static_cast<uint32_t>(u16()) << 16);
    }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    void skip(size_t n) { pos_ += n; }
    void raw(void* out, size_t n)
    {
        std::memcpy(out, bytes_.data() + pos_, n);
        pos_ += n;
    }
    RESULTRECT rect()
    {
        RESULTRECT r;
        r.top = i16();
        r.left = i16();
        r.bottom = i16();
        r.right = i16();
        return r;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

// Counts the nodes by walking the list through the given link member, 0 for a null head. The
// stored number thus matches the records that follow even if a record's own count field has
// drifted.
template <class Node, class Next>
uint32_t countList(const Node* head, Next next)
{
    uint32_t n = 0;
    for (const Node* p = head; p; p = p->*next)
        ++n;
    return n;
}

// Every candidate slot is written, whatever kCandidateCount says, so a character has a fixed 76
// bytes: 36 for the fields before the candidates and 40 for ten codes.
void packChar(Writer& w, const TEXTCHARREC& c)
{
    w.rect(c.kRect);
    w.link(c.kNextChar);
    w.u16(c.kVertical);
    w.u16(c.reserved14);
    w.i16(c.kFontSize);
    w.u16(c.kStyle);
    w.u16(c.kUncertain);
    w.u16(c.kCodeLength);
    w.raw(c.kCode, 2);
    w.raw(c.reserved26, 2);
    w.u32(c.reserved28);
    w.u32(c.kCandidateCount);
    for (uint32_t code : c.kCandidates)
        w.u32(code);
}

void packPage(Writer& w, const PAGEINFOREC& page)
{
    const FSSpec& spec = page.kImageSpec;
    // A path without its terminator inside the FSSpec is not a path: none is stored.
    size_t pathLength = strnlen(spec.path, sizeof spec.path);
    if (pathLength == sizeof spec.path)
        pathLength = 0;
    const std::string_view path(spec.path, pathLength);
    // The short name is what follows the last slash, cut to 63 bytes and padded with zeros. For
    // /scan/page.tif the path length is 14 and the name is page.tif, 8 bytes plus 55 of padding.
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t nameLength = std::min(name.size(), kSpecNameBytes);

    w.i16(spec.vRefNum);
    w.i32(spec.parID);
    w.u8(static_cast<uint8_t>(nameLength));
    w.raw(name.data(), nameLength);
    w.zeros(kSpecNameBytes - nameLength);
    w.zeros(2);
    w.u32(page.kImageWidth);
    w.u32(page.kImageHeight);
    w.link(page.kNextPage);
    w.link(page.kImageInfo);
    w.link(page.kTextInfo);
    w.u32(static_cast<uint32_t>(pathLength));
    w.raw(spec.path, pathLength);

    // A page without an image list is written like one with an empty list, count 0 and link 0.
    // Loading makes the list record in both cases, so a null kImageInfo comes back as an empty
    // list; kTextInfo behaves the same.
    const IMAGEINFOREC* images = page.kImageInfo ? page.kImageInfo->kImageList : nullptr;
    w.u32(countList(images, &IMAGEINFOREC::kNextImage));
    w.link(images);
    for (const IMAGEINFOREC* image = images; image; image = image->kNextImage) {
        w.rect(image->kRect);
        w.link(image->kNextImage);
    }

    const TEXTBLOCKREC* blocks = page.kTextInfo ? page.kTextInfo->kBlockList : nullptr;
    w.u32(countList(blocks, &TEXTBLOCKREC::kNextBlock));
    w.link(blocks);
    for (const TEXTBLOCKREC* block = blocks; block; block = block->kNextBlock) {
        w.rect(block->kRect);
        w.link(block->kNextBlock);
        w.u32(countList(block->kLineList, &TEXTLINEREC::kNextLine));
        w.link(block->kLineList);
        w.i32(block->kTableNo);
        for (const TEXTLINEREC* line = block->kLineList; line; line = line->kNextLine) {
            w.rect(line->kRect);
            w.link(line->kNextLine);
            w.u32(countList(line->kCharList, &TEXTCHARREC::kNextChar));
            w.link(line->kCharList);
            for (const TEXTCHARREC* c = line->kCharList; c; c = c->kNextChar)
                packChar(w, *c);
        }
    }
}

// Reads one page into `page` (already linked into the tree, so a failure
// midway frees everything through qxFreeResultInfo). False when damaged.
bool unpackPage(Reader& r, PAGEINFOREC& page)
{
    // Covers the fixed page record and the path length after it, 96 bytes, so the reads down to
    // pathLength need no further check.
    if (!r.has(kPageInfoSize + 4))
        return false;
    page.kImageSpec.vRefNum = r.i16();
    page.kImageSpec.parID = r.i32();
    r.skip(1 + kSpecNameBytes + 2);  // the short name: the full path follows
    page.kImageWidth = r.u32();
    page.kImageHeight = r.u32();
    r.skip(12);
    const uint32_t pathLength = r.u32();
    // The length must leave room for the terminator added below. The strlen comparison then
    // rejects a path with a zero byte inside it.
    if (pathLength >= sizeof page.kImageSpec.path || !r.has(pathLength))
        return false;
    r.raw(page.kImageSpec.path, pathLength);
    page.kImageSpec.path[pathLength] = '\0';
    if (std::strlen(page.kImageSpec.path) != pathLength)
        return false;

    if (!r.has(kImageListSize))
        return false;
    page.kImageInfo = OCR_NewResult<IMAGELISTREC>();
    if (!page.kImageInfo)
        return false;
    const uint32_t imageCount = r.u32();
    r.skip(4);
    // Dividing the bytes left, rather than multiplying the count, cannot overflow. Image records
    // have a fixed size and stand back to back, so this one check covers the whole loop.
    if (imageCount > r.left() / kImageInfoSize)
        return false;
    for (uint32_t i = 0; i < imageCount; ++i) {
        auto* image = OCR_NewResult<IMAGEINFOREC>();
        if (!image)
            return false;
        image->kRect = r.rect();
        r.skip(4);
        // Added at the head, so the regions come out in the reverse of their stored order. Blocks,
        // lines and characters go through a tail pointer and keep theirs.
        image->kNextImage = page.kImageInfo->kImageList;
        page.kImageInfo->kImageList = image;
        ++page.kImageInfo->kImageCount;
    }

    if (!r.has(kTextInfoSize))
        return false;
    page.kTextInfo = OCR_NewResult<TEXTINFOREC>();
    if (!page.kTextInfo)
        return false;
    const uint32_t blockCount = r.u32();
    r.skip(4);
    // Only an upper bound, since each block is followed by its lines. The loop therefore checks
    // again before each block, and the line loop does the same.
    if (blockCount > r.left() / kBlockSize)
        return false;
    TEXTBLOCKREC** blockTail = &page.kTextInfo->kBlockList;
    for (uint32_t b = 0; b < blockCount; ++b) {
        if (!r.has(kBlockSize))
            return false;
        // Each new record is linked before its fields are read, so any return from here on leaves
        // it within reach of qxFreeResultInfo.
        auto* block = OCR_NewResult<TEXTBLOCKREC>();
        if (!block)
            return false;
        *blockTail = block;
        blockTail = &block->kNextBlock;
        ++page.kTextInfo->kBlockCount;
        block->kRect = r.rect();
        r.skip(4);
        const uint32_t lineCount = r.u32();
        r.skip(4);
        block->kTableNo = r.i32();
        if (lineCount > r.left() / kLineSize)
            return false;
        TEXTLINEREC** lineTail = &block->kLineList;
        for (uint32_t l = 0; l < lineCount; ++l) {
            if (!r.has(kLineSize))
                return false;
            auto* line = OCR_NewResult<TEXTLINEREC>();
            if (!line)
                return false;
            *lineTail = line;
            lineTail = &line->kNextLine;
            ++block->kLineCount;
            line->kRect = r.rect();
            r.skip(4);
            const uint32_t charCount = r.u32();
            r.skip(4);
            // Characters have nothing nested behind them, so this check covers the whole run: with
            // 200 bytes left, at most 200 / 76 = 2 are accepted.
            if (charCount > r.left() / kCharSize)
                return false;
            TEXTCHARREC** charTail = &line->kCharList;
            for (uint32_t k = 0; k < charCount; ++k) {
                auto* c = OCR_NewResult<TEXTCHARREC>();
                if (!c)
                    return false;
                *charTail = c;
                charTail = &c->kNextChar;
                ++line->kCharCount;
                c->kRect = r.rect();
                r.skip(4);
                c->kVertical = r.u16();
                c->reserved14 = r.u16();
                c->kFontSize = r.i16();
                c->kStyle = r.u16();
                c->kUncertain = r.u16();
                c->kCodeLength = r.u16();
                r.raw(c->kCode, 2);
                r.raw(c->reserved26, 2);
                c->reserved28 = r.u32();
                c->kCandidateCount = r.u32();
                for (uint32_t& code : c->kCandidates)
                    code = r.u32();
                // kCandidates holds ten codes, and a larger count would lead users of the record
                // past its end.
                if (c->kCandidateCount > 10)
                    return false;
            }
        }
    }
    return true;
}

}  // namespace

std::vector<uint8_t> OCR_PackResultInfo(const RESULTINFOREC& result)
{
    Writer w;
    w.i32(static_cast<int32_t>(countList(result.kPageList, &PAGEINFOREC::kNextPage)));
    w.link(result.kPageList);
    for (const PAGEINFOREC* page = result.kPageList; page; page = page->kNextPage)
        packPage(w, *page);
    // bytes() returns a reference, so the move is what hands the buffer over without copying it.
    return std::move(w.bytes());
}

// On success the caller owns the tree and frees it with qxFreeResultInfo; on failure *out is null.
// Running out of memory is reported as damage too.
int OCR_UnpackResultInfo(const std::vector<uint8_t>& bytes, RESULTINFOREC** out)
{
    if (!out)
        return OCR_RESULT_FILE_DAMAGED;
    *out = nullptr;
    Reader r(bytes);
    if (!r.has(kResultInfoSize))
        return OCR_RESULT_FILE_DAMAGED;
    const int32_t pageCount = r.i32();
    r.skip(4);
    // Every page takes at least its record, the path length and two heads.
    constexpr size_t kLeastPage = kPageInfoSize + 4 + kImageListSize + kTextInfoSize;
    // The least page is 92 + 4 + 8 + 8 = 112 bytes, so 300 bytes after the header allow at most 2
    // pages. The sign is tested first because a negative count would turn into a huge unsigned
    // one.
    if (pageCount < 0 || static_cast<uint32_t>(pageCount) > r.left() / kLeastPage)
        return OCR_RESULT_FILE_DAMAGED;

    RESULTINFOREC* result = OCR_NewResult<RESULTINFOREC>();
    if (!result)
        return OCR_RESULT_FILE_DAMAGED;
    for (int32_t i = 0; i < pageCount; ++i) {
        auto* page = OCR_NewResult<PAGEINFOREC>();
        if (!page) {
            qxFreeResultInfo(result);
            return OCR_RESULT_FILE_DAMAGED;
        }
        // Pages are put at the head, so stored pages A, B give the list B, A. Linking comes before
        // unpackPage so that the single free below also releases a half-read page.
        page->kNextPage = result->kPageList;
        result->kPageList = page;
        ++result->kPageCount;
        if (!unpackPage(r, *page)) {
            qxFreeResultInfo(result);
            return OCR_RESULT_FILE_DAMAGED;
        }
    }
    if (r.left() != 0) {  // bytes the counts do not account for
        qxFreeResultInfo(result);
        return OCR_RESULT_FILE_DAMAGED;
    }
    *out = result;
    return OCR_RESULT_FILE_OK;
}

extern "C" {

int qxWriteResultInfoToFile(FSSpec* file, RESULTINFOREC* result)
{
    // Saving takes absolute paths only. The memchr makes sure the path ends within its array
    // before it is used as a C string.
    if (!file || !result || file->path[0] != '/' || !memchr(file->path, '\0', sizeof file->path))
        return OCR_RESULT_FILE_CANNOT_OPEN;
    const std::vector<uint8_t> bytes = OCR_PackResultInfo(*result);
    if (suite::files::writeFileAtomically(file->path, std::span<const uint8_t>(bytes)) != noErr)
        return OCR_RESULT_FILE_CANNOT_OPEN;
    return OCR_RESULT_FILE_OK;
}

int qxReadResultInfoFromFile(FSSpec* file, RESULTINFOREC** out)
{
    // Cleared ahead of the other checks, so a caller passing a valid out sees null after every
    // failure, including a file that cannot be read.
    if (out)
        *out = nullptr;
    if (!file || !out || !memchr(file->path, '\0', sizeof file->path))
        return OCR_RESULT_FILE_CANNOT_OPEN;
    std::string text;
    if (suite::files::readFile(file->path, text) != noErr)
        return OCR_RESULT_FILE_CANNOT_OPEN;
    return OCR_UnpackResultInfo(std::vector<uint8_t>(text.begin(), text.end()), out);
}

}  // extern "C"
