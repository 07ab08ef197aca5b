/*
 * Turns kernel records into fixed-size byte images and back, independent of the compiler's struct
 * padding and pointer width. A Pack function walks the record with a Writer, and its Unpack
 * counterpart walks the image with a Reader in the same field order; shared sub-structures go
 * through overloaded put and get helpers. The position is the running sum of the slots passed so
 * far, so inserting or resizing a field moves all that follow. The closing asserts compare the
 * total with the stored size, but two swapped fields of equal width would pass them, so both
 * directions must be changed together.
 */
#include "libs/glyphon/Kernel/RecordLayout.h"

#include <cassert>
#include <cstring>
#include <initializer_list>

namespace {

// Walks a record's fields in stored order. The same field list serves packing
// (Writer) and unpacking (Reader), so the two can never disagree.
class Writer {
public:
    // Borrows the caller's buffer and does not check its length; the caller provides the record's
    // full stored size.
    explicit Writer(uint8_t* out) : p_(out) {}
    // The unsigned cast keeps the bit pattern: -1 is stored as FF FF FF FF.
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u32(uint32_t v)
    {
        // Shifting fixes the byte order whatever the host uses: 0x12345678 is stored as 78 56 34
        // 12.
        for (int i = 0; i < 4; ++i)
            p_[at_ + i] = static_cast<uint8_t>(v >> (8 * i));
        at_ += 4;
    }
    void u16(uint16_t v)
    {
        p_[at_] = static_cast<uint8_t>(v);
        p_[at_ + 1] = static_cast<uint8_t>(v >> 8);
        at_ += 2;
    }
    void u8(uint8_t v) { p_[at_++] = v; }
    void bytes(const void* src, int n)
    {
        std::memcpy(p_ + at_, src, static_cast<size_t>(n));
        at_ += n;
    }
    void f32(float f)
    {
        uint32_t bits;
        // Copies the float's bits instead of converting its value, so the fraction is kept.
        std::memcpy(&bits, &f, 4);
        u32(bits);
    }
    // An address means nothing in a later run, so just its presence is kept.
    void ptr(const void* p) { u32(p ? 1u : 0u); }
    int at() const { return at_; }

private:
    uint8_t* p_;
    int at_ = 0;
};

// Mirror of Writer; its calls must come in the order and widths used for packing, as nothing in
// the image identifies a field.
class Reader {
public:
    explicit Reader(const uint8_t* in) : p_(in) {}
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint32_t u32()
    {
        uint32_t v = 0;
        // The cast precedes the shift because a byte promotes to signed int, and a top byte of
        // 0x80 or more would reach the sign bit.
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(p_[at_ + i]) << (8 * i);
        at_ += 4;
        return v;
    }
    uint16_t u16()
    {
        auto v = static_cast<uint16_t>(p_[at_] | (p_[at_ + 1] << 8));
        at_ += 2;
        return v;
    }
    uint8_t u8() { return p_[at_++]; }
    void bytes(void* dst, int n)
    {
        std::memcpy(dst, p_ + at_, static_cast<size_t>(n));
        at_ += n;
    }
    float f32()
    {
        uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // Steps over the slot without looking at it. To learn whether a link was set, query the raw
    // image with OCR_StoredLinkSet; T just gives the null its type.
    template <typename T>
    T* ptr()
    {
        at_ += 4;
        return nullptr;
    }
    int at() const { return at_; }

private:
    const uint8_t* p_;
    int at_ = 0;
};

// --- field lists -----------------------------------------------------------

void put(Writer& w, const OCR_COORDINATE& c)
{
    // Left, top, right, bottom fill 16 bytes; this order is part of the stored form.
    w.i32(c.left);
    w.i32(c.top);
    w.i32(c.right);
    w.i32(c.bottom);
}
void get(Reader& r, OCR_COORDINATE& c)
{
    c.left = r.i32();
    c.top = r.i32();
    c.right = r.i32();
    c.bottom = r.i32();
}

void put(Writer& w, const OCR_PAGE_PARAM& p)
{
    // Stored as 128 bytes, so entry holds 32 values; changing its length shifts the fields that
    // follow it in a sub-block and alters the stored sizes.
    for (int32_t v : p.entry)
        w.i32(v);
}
void get(Reader& r, OCR_PAGE_PARAM& p)
{
    for (int32_t& v : p.entry)
        v = r.i32();
}

void put(Writer& w, const AVG_PARA& a)
{
    // Thirteen slots, 52 bytes. The array sets the stored order, whatever the order of declaration
    // in AVG_PARA.
    const int32_t fields[] = {a.avg_width, a.avg_height, a.avg_pitch, a.width_conf, a.height_conf,
                              a.pitch_conf, a.avg_gap, a.gap_before_symbol, a.gap_after_symbol, a.direction,
                              a.line_size, a.valid, a.line_flag};
    for (int32_t v : fields)
        w.i32(v);
}
void get(Reader& r, AVG_PARA& a)
{
    int32_t* fields[] = {&a.avg_width, &a.avg_height, &a.avg_pitch, &a.width_conf, &a.height_conf,
                         &a.pitch_conf, &a.avg_gap, &a.gap_before_symbol, &a.gap_after_symbol, &a.direction,
                         &a.line_size, &a.valid, &a.line_flag};
    for (int32_t* f : fields)
        *f = r.i32();
}

} // namespace

void OCR_PackBlock(const OCR_BLOCK* b, uint8_t* out)
{
    Writer w(out);
    put(w, b->ori_coord);
    w.bytes(b->attri, 8);
    w.ptr(b->lpSubBlock);
    // Lands at byte 28 (16 coordinates + 8 attributes + 4 sub-block link), the place
    // OCR_BLOCK_NEXT_AT names.
    w.ptr(b->lpNext);
    w.bytes(b->open32, 4);
    put(w, b->coord);
    w.ptr(b->lpWord);
    // One presence slot per list head. The stored size of 212 leaves 28 bytes here, which is seven
    // lists.
    for (const seg_component* c : b->lpCpnt)
        w.ptr(c);
    put(w, b->PageParam);
    // Runs in builds with asserts enabled, after the bytes are written; it reports a wrong total
    // but cannot prevent an overrun.
    assert(w.at() == OCR_BLOCK_STORED_SIZE);
}

// Overwrites the links as well, without freeing what they pointed to. Unpack into a fresh record
// and link it into its list afterwards.
void OCR_UnpackBlock(const uint8_t* in, OCR_BLOCK* b)
{
    Reader r(in);
    get(r, b->ori_coord);
    r.bytes(b->attri, 8);
    b->lpSubBlock = r.ptr<OCR_SUBBLOCK>();
    b->lpNext = r.ptr<OCR_BLOCK>();
    r.bytes(b->open32, 4);
    get(r, b->coord);
    b->lpWord = r.ptr<seg_Word>();
    for (seg_component*& c : b->lpCpnt)
        c = r.ptr<seg_component>();
    get(r, b->PageParam);
    assert(r.at() == OCR_BLOCK_STORED_SIZE);
}

void OCR_PackSubBlock(const OCR_SUBBLOCK* s, uint8_t* out)
{
    Writer w(out);
    put(w, s->ori_coord);
    w.bytes(s->open16, 4);
    w.bytes(s->attri, 8);
    w.ptr(s->lpLine);
    // Byte 32: 16 + 4 + 8 + 4, as OCR_SUBBLOCK_NEXT_AT expects.
    w.ptr(s->lpNext);
    w.bytes(s->open36, 4);
    put(w, s->coord);
    w.i32(s->nState);
    w.i32(s->nLineCount);
    w.i32(s->nCharSize);
    w.i32(s->cap_threshold);
    w.i32(s->nKind);
    w.i32(s->cpnt_count);
    w.ptr(s->lpWord);
    w.ptr(s->lpSmallCpnt);
    w.ptr(s->lpWord2);
    put(w, s->AvgPara);
    put(w, s->PageParam);
    w.ptr(s->lpCpnt);
    assert(w.at() == OCR_SUBBLOCK_STORED_SIZE);
}

void OCR_UnpackSubBlock(const uint8_t* in, OCR_SUBBLOCK* s)
{
    Reader r(in);
    get(r, s->ori_coord);
    r.bytes(s->open16, 4);
    r.bytes(s->attri, 8);
    s->lpLine = r.ptr<OCR_LINE>();
    s->lpNext = r.ptr<OCR_SUBBLOCK>();
    r.bytes(s->open36, 4);
    get(r, s->coord);
    s->nState = r.i32();
    s->nLineCount = r.i32();
    s->nCharSize = r.i32();
    s->cap_threshold = r.i32();
    s->nKind = r.i32();
    s->cpnt_count = r.i32();
    s->lpWord = r.ptr<seg_Word>();
    s->lpSmallCpnt = r.ptr<seg_component>();
    s->lpWord2 = r.ptr<seg_Word>();
    get(r, s->AvgPara);
    get(r, s->PageParam);
    s->lpCpnt = r.ptr<seg_component>();
    assert(r.at() == OCR_SUBBLOCK_STORED_SIZE);
}

void OCR_PackLine(const OCR_LINE* l, uint8_t* out)
{
    Writer w(out);
    put(w, l->ori_coord);
    w.bytes(l->attri, 8);
    w.i32(l->nDirection);
    w.ptr(l->lpChar);
    // Also byte 32, here from 16 + 8 + 4 + 4; OCR_LINE_NEXT_AT depends on it.
    w.ptr(l->lpNext);
    put(w, l->coord);
    w.u32(l->nState);
    w.i32(l->nCharCount);
    w.i32(l->nPresentHigh);
    w.i32(l->nFontSize);
    w.i32(l->cap_threshold);
    w.i32(l->error_level);
    w.i32(l->nLineType);
    w.i32(l->small_attached);
    w.i32(l->no_recut);
    w.bytes(l->open88, 4);
    w.ptr(l->lpCpnt);
    w.i32(l->reversed[0]);
    w.i32(l->reversed[1]);
    // Carried raw; the first two bytes hold the class written by OCR_SetLineSizeClass.
    w.bytes(l->open104, 4);
    assert(w.at() == OCR_LINE_STORED_SIZE);
}

void OCR_UnpackLine(const uint8_t* in, OCR_LINE* l)
{
    Reader r(in);
    get(r, l->ori_coord);
    r.bytes(l->attri, 8);
    l->nDirection = r.i32();
    l->lpChar = r.ptr<OCR_CHAR>();
    l->lpNext = r.ptr<OCR_LINE>();
    get(r, l->coord);
    l->nState = r.u32();
    l->nCharCount = r.i32();
    l->nPresentHigh = r.i32();
    l->nFontSize = r.i32();
    l->cap_threshold = r.i32();
    l->error_level = r.i32();
    l->nLineType = r.i32();
    l->small_attached = r.i32();
    l->no_recut = r.i32();
    r.bytes(l->open88, 4);
    l->lpCpnt = r.ptr<seg_component>();
    l->reversed[0] = r.i32();
    l->reversed[1] = r.i32();
    r.bytes(l->open104, 4);
    assert(r.at() == OCR_LINE_STORED_SIZE);
}

void OCR_PackChar(const OCR_CHAR* c, uint8_t* out)
{
    Writer w(out);
    put(w, c->ori_coord);
    w.bytes(c->attri, 8);
    w.i32(c->nCandidate);
    // Distances come as a whole array before the codes, not in pairs; together they fill bytes 28
    // to 107.
    for (int32_t d : c->Distance)
        w.i32(d);
    for (int32_t k : c->Code)
        w.i32(k);
    w.u8(c->work_mark);
    // These 11 bytes bring the position from 109 to 120, where OCR_CHAR_NEXT_AT looks for the
    // link.
    w.bytes(c->open109, 11);
    w.ptr(c->lpNext);
    w.i32(c->nType);
    w.i32(c->nWidth);
    w.i32(c->nHeight);
    put(w, c->coord);
    w.ptr(c->lpCpnt);
    // Signed one-byte fields pass through the unsigned slot with their bits unchanged: -1 becomes
    // 0xFF, and OCR_UnpackChar casts it back to -1.
    w.u8(static_cast<uint8_t>(c->cMark));
    w.u8(static_cast<uint8_t>(c->cWall));
    w.u16(c->bStyle);
    w.u8(c->cFontFace);
    w.u8(c->rotated);
    w.u8(c->part_count);
    w.u8(static_cast<uint8_t>(c->cluster_count));
    w.u8(c->lang_class);
    w.u8(c->fixed_mark);
    w.u8(c->recog_method);
    w.u8(c->recheck_mark);
    w.i32(c->eval_status);
    w.i32(c->recheck_code);
    // The last index runs fastest. The table fills bytes 176 to 207, eight values, and the reader
    // nests its loops the same way.
    for (const auto& a : c->work_table)
        for (const auto& b : a)
            for (int32_t v : b)
                w.i32(v);
    w.u32(c->flag_word);
    w.u8(c->flags);
    w.bytes(c->open213, 15);
    assert(w.at() == OCR_CHAR_STORED_SIZE);
}

void OCR_UnpackChar(const uint8_t* in, OCR_CHAR* c)
{
    Reader r(in);
    get(r, c->ori_coord);
    r.bytes(c->attri, 8);
    c->nCandidate = r.i32();
    for (int32_t& d : c->Distance)
        d = r.i32();
    for (int32_t& k : c->Code)
        k = r.i32();
    c->work_mark = r.u8();
    r.bytes(c->open109, 11);
    // Reset to null even when another character followed; the image still holds that fact at byte
    // 120.
    c->lpNext = r.ptr<OCR_CHAR>();
    c->nType = r.i32();
    c->nWidth = r.i32();
    c->nHeight = r.i32();
    get(r, c->coord);
    c->lpCpnt = r.ptr<seg_component>();
    c->cMark = static_cast<int8_t>(r.u8());
    c->cWall = static_cast<int8_t>(r.u8());
    c->bStyle = r.u16();
    c->cFontFace = r.u8();
    c->rotated = r.u8();
    c->part_count = r.u8();
    c->cluster_count = static_cast<int8_t>(r.u8());
    c->lang_class = r.u8();
    c->fixed_mark = r.u8();
    c->recog_method = r.u8();
    c->recheck_mark = r.u8();
    c->eval_status = r.i32();
    c->recheck_code = r.i32();
    for (auto& a : c->work_table)
        for (auto& b : a)
            for (int32_t& v : b)
                v = r.i32();
    c->flag_word = r.u32();
    c->flags = r.u8();
    r.bytes(c->open213, 15);
    assert(r.at() == OCR_CHAR_STORED_SIZE);
}

void OCR_PackComponent(const seg_component* c, uint8_t* out)
{
    Writer w(out);
    // The braces build a temporary list of values, so the stored order is set here: twelve slots,
    // 48 bytes, with the next link right after.
    for (int32_t v : {c->x1, c->x2, c->y1, c->y2, c->ox1, c->ox2, c->oy1, c->oy2, c->nLabel, c->nLineFlag,
                      c->nRun, c->nPixel})
        w.i32(v);
    w.ptr(c->lpNext);
    w.ptr(c->lpNext2);
    assert(w.at() == SEG_COMPONENT_STORED_SIZE);
}

void OCR_UnpackComponent(const uint8_t* in, seg_component* c)
{
    Reader r(in);
    // Pointers rather than values, because the loop has to assign to the record's fields.
    for (int32_t* f : {&c->x1, &c->x2, &c->y1, &c->y2, &c->ox1, &c->ox2, &c->oy1, &c->oy2, &c->nLabel,
                       &c->nLineFlag, &c->nRun, &c->nPixel})
        *f = r.i32();
    c->lpNext = r.ptr<seg_component>();
    c->lpNext2 = r.ptr<seg_component>();
    assert(r.at() == SEG_COMPONENT_STORED_SIZE);
}

void OCR_PackWord(const seg_Word* wd, uint8_t* out)
{
    Writer w(out);
    for (int32_t v : {wd->x1, wd->x2, wd->y1, wd->y2, wd->ox1, wd->ox2, wd->oy1, wd->oy2, wd->nState,
                      wd->nCpntCount, wd->nSize, wd->nWordType})
        w.i32(v);
    // Keeps lpCpnt at 52 and lpNext at 56, the value of SEG_WORD_NEXT_AT.
    w.bytes(wd->open48, 4);
    w.ptr(wd->lpCpnt);
    w.ptr(wd->lpNext);
    assert(w.at() == SEG_WORD_STORED_SIZE);
}

void OCR_UnpackWord(const uint8_t* in, seg_Word* wd)
{
    Reader r(in);
    for (int32_t* f : {&wd->x1, &wd->x2, &wd->y1, &wd->y2, &wd->ox1, &wd->ox2, &wd->oy1, &wd->oy2, &wd->nState,
                       &wd->nCpntCount, &wd->nSize, &wd->nWordType})
        *f = r.i32();
    r.bytes(wd->open48, 4);
    wd->lpCpnt = r.ptr<seg_component>();
    wd->lpNext = r.ptr<seg_Word>();
    assert(r.at() == SEG_WORD_STORED_SIZE);
}

// A flat record without links, 16 + 8 + 4 bytes, so there are no pointers to re-create after
// unpacking.
void OCR_PackRectangle(const OCR_RECTANGLE* rc, uint8_t* out)
{
    Writer w(out);
    put(w, rc->coord);
    w.bytes(rc->attri, 8);
    w.bytes(rc->spare, 4);
    assert(w.at() == OCR_RECTANGLE_STORED_SIZE);
}

void OCR_UnpackRectangle(const uint8_t* in, OCR_RECTANGLE* rc)
{
    Reader r(in);
    get(r, rc->coord);
    r.bytes(rc->attri, 8);
    r.bytes(rc->spare, 4);
    assert(r.at() == OCR_RECTANGLE_STORED_SIZE);
}

namespace {

// Part of the page record; its 44 bytes are checked just through the total in OCR_PackPageInfo.
void put(Writer& w, const PAGEIMG& g)
{
    w.i32(g.nImageKind);
    w.i32(g.nBinHandle);
    w.u16(g.wWidth);
    w.u16(g.wHeight);
    w.u16(g.wWidthByte);
    w.u8(g.bFlag);
    w.u8(g.bFiBit);
    w.u16(g.wXReso);
    w.u16(g.wYReso);
    w.ptr(g.lpWorkBuf);
    w.i32(g.swAutoThreshold);
    w.u16(g.wScale);
    // Fills the gap after the 16-bit wScale, so the float's slot starts at 32.
    w.bytes(g.pad30, 2);
    w.f32(g.fSkewAngle);
    w.i32(g.nRawHandle);
    w.u16(g.wScanXReso);
    w.u16(g.wScanYReso);
}

void get(Reader& r, PAGEIMG& g)
{
    g.nImageKind = r.i32();
    g.nBinHandle = r.i32();
    g.wWidth = r.u16();
    g.wHeight = r.u16();
    g.wWidthByte = r.u16();
    g.bFlag = r.u8();
    g.bFiBit = r.u8();
    g.wXReso = r.u16();
    g.wYReso = r.u16();
    g.lpWorkBuf = r.ptr<void>();
    g.swAutoThreshold = r.i32();
    g.wScale = r.u16();
    r.bytes(g.pad30, 2);
    g.fSkewAngle = r.f32();
    g.nRawHandle = r.i32();
    g.wScanXReso = r.u16();
    g.wScanYReso = r.u16();
}

} // namespace

void OCR_PackPageInfo(const PAGEINFO* p, uint8_t* out)
{
    Writer w(out);
    w.bytes(p->reserved0, 4);
    w.ptr(p->lpBlock);
    w.ptr(p->lpCurLine);
    w.ptr(p->lpTopLine);
    w.ptr(p->lpCurChar);
    // Both path fields are written whole, including bytes after the terminator. Each takes 4096
    // bytes: together they run from 20 to 8211.
    w.bytes(p->szImageFile, OCR_PATH_SIZE);
    w.bytes(p->szAuxFile, OCR_PATH_SIZE);
    w.i32(p->nCurRegion);
    w.u16(p->wLineCount);
    w.u16(p->wCharIndex);
    w.u8(p->bStage);
    w.u8(p->bTextLayout);
    w.u16(p->wTotalChars);
    w.u16(p->wMarkedChars);
    // Numbers in the reserved names are stored offsets: this one lands at 8226.
    w.u16(p->reserved8226[0]);
    w.u16(p->reserved8226[1]);
    w.bytes(p->pad8230, 2);
    w.i32(p->nSelRgn);
    w.i32(p->nSegRgn);
    w.ptr(p->lpSelRgn);
    w.ptr(p->lpSegRgn);
    // Eleven 32-bit slots from 8248; reserved8264 is the fifth, 8248 + 4 * 4.
    for (int32_t v : {p->bResultSaved, p->bImageSaved, p->bImageDirty, p->bEditDone, p->reserved8264, p->swTable,
                      p->swClassIIFilter, p->swUserTrainedDB, p->swHongKongFont, p->swSpellingCheck,
                      p->swInlineEnglish})
        w.i32(v);
    put(w, p->PageImg);
    w.bytes(p->command, 4);
    w.ptr(p->lpErasedRgn);
    w.i32(p->nErasedRgn);
    w.i32(p->reserved8348);
    w.ptr(p->lpWorkArray);
    w.bytes(p->reserved8356, 4);
    w.i32(p->swEntirePage);
    w.bytes(p->Attri, 8);
    w.i32(p->nExtraSize);
    w.ptr(p->lpExtra);
    w.bytes(p->reserved8380, 4);
    w.u8(p->bRecogLanguage);
    w.u8(p->bForeignLanguage);
    w.u8(p->bDisplayCode);
    w.bytes(p->reserved8387, 5);
    w.i32(p->nSelBlk);
    w.i32(p->nSegBlk);
    w.ptr(p->lpSelBlk);
    w.ptr(p->lpSegBlk);
    w.ptr(p->lpSelBlkAttri);
    w.ptr(p->lpSegBlkAttri);
    assert(w.at() == PAGEINFO_STORED_SIZE);
}

void OCR_UnpackPageInfo(const uint8_t* in, PAGEINFO* p)
{
    Reader r(in);
    r.bytes(p->reserved0, 4);
    p->lpBlock = r.ptr<OCR_BLOCK>();
    p->lpCurLine = r.ptr<OCR_LINE>();
    p->lpTopLine = r.ptr<OCR_LINE>();
    p->lpCurChar = r.ptr<OCR_CHAR>();
    r.bytes(p->szImageFile, OCR_PATH_SIZE);
    r.bytes(p->szAuxFile, OCR_PATH_SIZE);
    // A stored path always ends inside its field.
    p->szImageFile[OCR_PATH_SIZE - 1] = '\0';
    p->szAuxFile[OCR_PATH_SIZE - 1] = '\0';
    p->nCurRegion = r.i32();
    p->wLineCount = r.u16();
    p->wCharIndex = r.u16();
    p->bStage = r.u8();
    p->bTextLayout = r.u8();
    p->wTotalChars = r.u16();
    p->wMarkedChars = r.u16();
    p->reserved8226[0] = r.u16();
    p->reserved8226[1] = r.u16();
    r.bytes(p->pad8230, 2);
    // The stored numbers return while their pointers stay null, so nSelRgn may be non-zero with no
    // array behind lpSelRgn until the reader attaches one.
    p->nSelRgn = r.i32();
    p->nSegRgn = r.i32();
    p->lpSelRgn = r.ptr<OCR_RECTANGLE>();
    p->lpSegRgn = r.ptr<OCR_RECTANGLE>();
    for (int32_t* f : {&p->bResultSaved, &p->bImageSaved, &p->bImageDirty, &p->bEditDone, &p->reserved8264,
                       &p->swTable, &p->swClassIIFilter, &p->swUserTrainedDB, &p->swHongKongFont,
                       &p->swSpellingCheck, &p->swInlineEnglish})
        *f = r.i32();
    get(r, p->PageImg);
    r.bytes(p->command, 4);
    p->lpErasedRgn = r.ptr<OCR_COORDINATE>();
    p->nErasedRgn = r.i32();
    p->reserved8348 = r.i32();
    p->lpWorkArray = r.ptr<int32_t>();
    r.bytes(p->reserved8356, 4);
    p->swEntirePage = r.i32();
    r.bytes(p->Attri, 8);
    p->nExtraSize = r.i32();
    p->lpExtra = r.ptr<uint8_t>();
    r.bytes(p->reserved8380, 4);
    p->bRecogLanguage = r.u8();
    p->bForeignLanguage = r.u8();
    p->bDisplayCode = r.u8();
    r.bytes(p->reserved8387, 5);
    p->nSelBlk = r.i32();
    p->nSegBlk = r.i32();
    p->lpSelBlk = r.ptr<OCR_COORDINATE>();
    p->lpSegBlk = r.ptr<OCR_COORDINATE>();
    p->lpSelBlkAttri = r.ptr<uint8_t>();
    p->lpSegBlkAttri = r.ptr<uint8_t>();
    assert(r.at() == PAGEINFO_STORED_SIZE);
}

// ORs the four slot bytes, so a value other than 1 counts as set too. There is no upper limit
// check: offset + 3 must lie inside the image. With OCR_LINE_NEXT_AT it reads bytes 32 to 35 of a
// stored line.
int OCR_StoredLinkSet(const uint8_t* stored, int offset)
{
    if (!stored || offset < 0)
        return 0;
    return (stored[offset] | stored[offset + 1] | stored[offset + 2] | stored[offset + 3]) != 0 ? 1 : 0;
}
