#include "libs/glyphon/latin/engine/KernelBridge.h"
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The code of a space the engine's space insertion put into a line.
constexpr uint16_t kEngineSpace = 32;

OCR_COORDINATE wide(const OCN_RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

void uniteInto(OCR_COORDINATE& a, const OCR_COORDINATE& b)
{
    a.left = std::min(a.left, b.left);
    a.top = std::min(a.top, b.top);
    a.right = std::max(a.right, b.right);
    a.bottom = std::max(a.bottom, b.bottom);
}

// A kernel character holding one code and the allocator's other defaults.
OCR_CHAR* codeChar(int32_t code)
{
    OCR_CHAR* c = char_alloc();
    if (OCR_ALLOC_FAILED(c))
        return nullptr;
    c->nCandidate = 1;
    c->Code[0] = code;
    return c;
}

OCR_CHAR* lastOf(OCR_CHAR* c)
{
    while (c && c->lpNext)
        c = c->lpNext;
    return c;
}

int countOf(const OCR_CHAR* c)
{
    int n = 0;
    for (; c; c = c->lpNext)
        ++n;
    return n;
}

void freeChars(OCR_LINE* line)
{
    for (OCR_CHAR* c = line->lpChar; c && !OCR_ALLOC_FAILED(c);) {
        OCR_CHAR* next = c->lpNext;
        char_free(c);
        c = next;
    }
    line->lpChar = nullptr;
}

void freeLines(OCR_SUBBLOCK* sblk)
{
    for (OCR_LINE* l = sblk->lpLine; l && !OCR_ALLOC_FAILED(l);) {
        OCR_LINE* next = l->lpNext;
        line_free(l);
        l = next;
    }
    sblk->lpLine = nullptr;
}

// Engine parameters 0..19 land in these page parameter entries.
constexpr int kParamEntries[OCN_PARAM_COUNT] = {0, 1, 2, 3, 4, 5, 6, 12, 13, 19, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

// Builds a turned copy pixel by pixel: to(x, y) gives the turned position.
template <typename To>
int turnInto(OCN_IMAGE* image, int newWidth, int newHeight, int newRowBytes, To to)
{
    if (!image || !image->pixels || image->width == 0 || image->height == 0)
        return 0;
    auto* out = static_cast<uint8_t*>(DUVAD_malloc(newHeight * newRowBytes + 32));
    if (!out)
        return 0;
    std::memset(out, 0, static_cast<size_t>(newHeight) * newRowBytes + 32);
    for (int y = 0; y < image->height; ++y) {
        const uint8_t* row = image->pixels + static_cast<size_t>(y) * image->row_bytes;
        for (int x = 0; x < image->width; ++x)
            if (row[x / 8] & (0x80 >> (x % 8))) {
                const auto [tx, ty] = to(x, y);
                out[static_cast<size_t>(ty) * newRowBytes + tx / 8] |= static_cast<uint8_t>(0x80 >> (tx % 8));
            }
    }
    DUVAD_free(image->pixels);
    image->pixels = out;
    image->width = static_cast<uint16_t>(newWidth);
    image->height = static_cast<uint16_t>(newHeight);
    image->row_bytes = static_cast<uint16_t>(newRowBytes);
    return 1;
}

} // namespace

extern "C" {

unsigned XferLanuageToDUVAD(int language)
{
    static constexpr std::pair<int, unsigned> kMasks[] = {{13, 256}, {14, 64},  {15, 1},   {18, 128}, {20, 4},
                                                          {21, 2},   {28, 16},  {37, 2048}, {38, 4096}, {41, 512},
                                                          {50, 8},   {52, 32},  {56, 1024}};
    for (const auto& [code, mask] : kMasks)
        if (code == language)
            return mask;
    return 1;
}

void XferDCAttributeToDUVAD(const uint8_t* attri, uint32_t* a0, uint32_t* a1, uint32_t* a2)
{
    *a0 = *a1 = *a2 = 0;
    switch (get_attribute(OCR_ATTR_LAYOUT_STYLE, attri, nullptr)) {
    case 0:
    case 3:
        *a0 = 0x50000;
        break;
    case 2:
        *a0 = 0x90000;
        break;
    case 5:
        *a0 = 0x10000;
        break;
    default:
        break;
    }
    *a1 = 0x100;
}

int DuvadProcessFlags(uint32_t a0, uint32_t a1, uint32_t a2)
{
    int flags = 0;
    if (a0 & 0x10000)
        flags |= 0x10000;
    if (a0 & 0x20000)
        flags |= 0x20000;
    if (a1 & 0x100)
        flags |= 0x100;
    if (a1 & 0x200)
        flags |= 0x200;
    if (a2 & 1)
        flags |= 0x1;
    if (a1 & 2)
        flags |= 0x2;
    return flags;
}

int Rotate90(OCN_IMAGE* image)
{
    // The layout's quarter turn (by strips) is this very turn.
    return ocn_Rotate90(image);
}

int Rotate180(OCN_IMAGE* image)
{
    if (!image)
        return 0;
    const int W = image->width, H = image->height;
    return turnInto(image, W, H, image->row_bytes, [&](int x, int y) { return std::pair{W - 1 - x, H - 1 - y}; });
}

int Rotate270(OCN_IMAGE* image)
{
    if (!image)
        return 0;
    const int W = image->width, H = image->height;
    return turnInto(image, H, W, ((H + 31) / 32) * 4, [&](int x, int y) { return std::pair{H - 1 - y, x}; });
}

// Pixel positions run 0 .. W - 1, so rectangles turn about W - 1 and H - 1
// exactly as the pixels do (W - x would put an edge region one row past the
// turned image).
void RotateDUVADCoordinate(OCN_RECT* b, int W, int H, int angle)
{
    const int l = b->left, t = b->top, r = b->right, bo = b->bottom;
    auto set = [&](int a, int c, int d, int e) {
        *b = {static_cast<int16_t>(a), static_cast<int16_t>(c), static_cast<int16_t>(d), static_cast<int16_t>(e)};
    };
    if (angle == 180)
        set(W - 1 - r, H - 1 - bo, W - 1 - l, H - 1 - t);
    else if (angle == 270)
        set(W - 1 - bo, l, W - 1 - t, r);
    else if (angle == 90)
        set(t, H - 1 - r, bo, H - 1 - l);
}

void RotateDCCoordinate(OCR_COORDINATE* c, int W, int H, int angle)
{
    const OCR_COORDINATE o = *c;
    if (angle == 180)
        *c = {W - 1 - o.right, H - 1 - o.bottom, W - 1 - o.left, H - 1 - o.top};
    else if (angle == 270)
        *c = {H - 1 - o.bottom, o.left, H - 1 - o.top, o.right};
    else if (angle == 90)
        *c = {o.top, W - 1 - o.right, o.bottom, W - 1 - o.left};
}

void RotateDCLine(OCR_LINE* line, int W, int H, int angle)
{
    RotateDCCoordinate(&line->ori_coord, W, H, angle);
    RotateDCCoordinate(&line->coord, W, H, angle);
    for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
        RotateDCCoordinate(&c->ori_coord, W, H, angle);
        RotateDCCoordinate(&c->coord, W, H, angle);
    }
}

void XferOCNCharToDC(const OCN_CHAR* from, OCR_CHAR* to)
{
    to->coord = wide(from->deskew_box);
    to->ori_coord = wide(from->box);
    to->nType = 0;
    to->nWidth = to->ori_coord.right - to->ori_coord.left + 1;
    to->nHeight = to->ori_coord.bottom - to->ori_coord.top + 1;
    if (from->confidence == 0 || from->confidence == 1)
        set_attribute(OCR_ATTR_DOUBTFUL, to->attri, from->confidence);
    int n = 0;
    for (; n < OCN_CODE_COUNT && from->codes[n] != 0; ++n)
        to->Code[n] = from->codes[n] == 183 ? OCR_CODE_TAB : CodeToIndex(from->codes[n]);
    // A character the engine left without a code is a reject, not a blank.
    if (n == 0)
        to->Code[n++] = OCR_CODE_REJECT;
    to->nCandidate = n;
}

void XferOCNLineToDC(const OCN_LINE* from, OCR_LINE* to)
{
    to->coord = wide(from->deskew_box);
    to->ori_coord = wide(from->box);
    to->nPresentHigh = from->char_height;
    to->nDirection = OCR_DIR_HORIZONTAL;
    set_attribute(OCR_ATTR_DIRECTION, to->attri, 1);
    freeChars(to);
    to->nCharCount = 0;
    const int gap = from->char_height / 2;
    int sum = 0;
    OCR_CHAR** tail = &to->lpChar;
    auto append = [&](OCR_CHAR* c) {
        *tail = c;
        tail = &c->lpNext;
        ++to->nCharCount;
    };
    // A line the engine's space insertion went through keeps the digits of
    // a number together where it joined them, and a closing mark by the
    // word it ends (the wide side bearings of a 1 look like a space to the
    // one gap limit, before another digit as before a full stop).
    bool spaced = false;
    for (const OCN_CHAR* e = from->char_list; e && !spaced; e = e->next)
        spaced = e->codes[0] == kEngineSpace;
    auto digit = [](const OCN_CHAR* c) { return c->codes[0] >= '0' && c->codes[0] <= '9'; };
    auto closing = [](const OCN_CHAR* c) {
        const uint16_t k = c->codes[0];
        return k == '.' || k == ',' || k == ';' || k == ':' || k == '!' || k == '?' || k == ')';
    };
    const OCN_CHAR* prev = nullptr;
    for (const OCN_CHAR* e = from->char_list; e; prev = e, e = e->next) {
        // Beside a space the engine put, the gap is that space already.
        if (prev && prev->deskew_box.right != 0 && prev->codes[0] != kEngineSpace && e->codes[0] != kEngineSpace &&
            !(spaced && ((digit(prev) && digit(e)) || closing(e))) &&
            static_cast<int16_t>(e->deskew_box.left - prev->deskew_box.right) > gap)
            if (OCR_CHAR* blank = codeChar(OCR_CODE_BLANK))
                append(blank);
        OCR_CHAR* c = char_alloc();
        if (OCR_ALLOC_FAILED(c))
            continue;
        XferOCNCharToDC(e, c);
        append(c);
        sum += e->font_size;
    }
    to->nFontSize = to->nCharCount == 0 ? 8 : sum / to->nCharCount;
}

} // extern "C"

// C++ helpers of the line joining below (no C linkage: one returns a pair).
namespace {

bool isBlank(const OCR_CHAR* c) { return c->Code[0] == OCR_CODE_BLANK; }

// The gap from which two neighbours of a line stand a word apart: halfway
// between the gaps the line's words keep inside (median) and those its
// blanks stand in (median), at most half the line's height (the limit of
// a blank between engine characters); that half when the line has no blank
// or no letter gap to tell them.
int wordGapOf(const OCR_LINE* line)
{
    std::vector<int> letters, spaces;
    const OCR_CHAR* prev = nullptr;
    bool blankBetween = false;
    for (const OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
        if (isBlank(c)) {
            blankBetween = true;
            continue;
        }
        if (prev)
            (blankBetween ? spaces : letters).push_back(c->coord.left - prev->coord.right);
        prev = c;
        blankBetween = false;
    }
    const int half = line->nPresentHigh / 2;
    if (letters.empty() || spaces.empty())
        return half;
    auto median = [](std::vector<int>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    // A gap wider than half the line's height is a word gap all the same
    // (the gap the other line fills counts among the spaces).
    const int between = (median(letters) + median(spaces) + 1) / 2;
    return half > 0 ? std::min(between, half) : between;
}

// M's characters put among L's where they stand (M lies across L's extent: a
// word the layout made a line of its own inside its line). The characters
// of both keep their order and the blanks between two neighbours of one
// line stay; the blanks a line had in a gap the other's characters now fill
// go (the space insertion measured that gap without them), and a blank goes
// between neighbours of the two lines where their gap is a word gap. False
// (nothing changed) when a blank cannot be had.
bool joinAlong(OCR_LINE* L, OCR_LINE* M)
{
    const int wordGap = wordGapOf(L);
    struct Item {
        OCR_CHAR* c;
        bool fromM;
        std::vector<OCR_CHAR*> blanksBefore; // of its own line, since the character before it there
    };
    std::vector<Item> items;
    std::vector<OCR_CHAR*> lead, trail; // blanks before the first and after the last character
    for (OCR_LINE* line : {L, M}) {
        std::vector<OCR_CHAR*> pending;
        bool first = true;
        for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
            if (isBlank(c)) {
                pending.push_back(c);
                continue;
            }
            if (first)
                lead.insert(lead.end(), pending.begin(), pending.end());
            items.push_back({c, line == M, first ? std::vector<OCR_CHAR*>{} : pending});
            pending.clear();
            first = false;
        }
        trail.insert(trail.end(), pending.begin(), pending.end());
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.c->coord.left < b.c->coord.left; });
    std::vector<OCR_CHAR*> order(lead), made, dropped;
    for (size_t k = 0; k < items.size(); ++k) {
        const Item& it = items[k];
        if (k > 0 && items[k - 1].fromM != it.fromM) {
            dropped.insert(dropped.end(), it.blanksBefore.begin(), it.blanksBefore.end());
            if (it.c->coord.left - items[k - 1].c->coord.right >= wordGap) {
                OCR_CHAR* blank = codeChar(OCR_CODE_BLANK);
                if (!blank) {
                    for (OCR_CHAR* b : made)
                        char_free(b);
                    return false;
                }
                made.push_back(blank);
                order.push_back(blank);
            }
        } else {
            order.insert(order.end(), it.blanksBefore.begin(), it.blanksBefore.end());
        }
        order.push_back(it.c);
    }
    order.insert(order.end(), trail.begin(), trail.end());
    for (OCR_CHAR* b : dropped) {
        b->lpNext = nullptr;
        char_free(b);
    }
    for (size_t k = 0; k + 1 < order.size(); ++k)
        order[k]->lpNext = order[k + 1];
    order.back()->lpNext = nullptr;
    L->lpChar = order.front();
    M->lpChar = nullptr;
    return true;
}

// The extent of a line's characters that are no blanks (left > right when
// it has none).
std::pair<int, int> inkExtent(const OCR_LINE* line)
{
    int left = 32767, right = -32768;
    for (const OCR_CHAR* c = line->lpChar; c; c = c->lpNext)
        if (!isBlank(c)) {
            left = std::min<int>(left, c->coord.left);
            right = std::max<int>(right, c->coord.right);
        }
    return {left, right};
}

} // namespace

extern "C" {

void POSTOCNSubBlock4DC(OCR_SUBBLOCK* sblk)
{
    if (!sblk)
        return;
    const int h = sblk->PageParam.entry[29];
    const int v = std::min(h, 50) / 2, d = std::min(h, 100);
    for (OCR_LINE* L = sblk->lpLine; L; L = L->lpNext) {
        if (!L->lpChar)
            continue;
        for (bool took = true; took;) {
            took = false;
            for (OCR_LINE* M = L->lpNext; M && M->lpChar; M = M->lpNext) {
                const int overlap = std::min(L->coord.bottom, M->coord.bottom) - std::max(L->coord.top, M->coord.top);
                const int gap = std::max(L->coord.left, M->coord.left) - std::min(L->coord.right, M->coord.right);
                if (overlap <= v || gap >= d)
                    continue;
                // A line lying across the other's characters is read where
                // it stands, not after the other's last word.
                const auto lInk = inkExtent(L), mInk = inkExtent(M);
                const bool across = lInk.first <= lInk.second && mInk.first <= mInk.second &&
                                    mInk.first < lInk.second && lInk.first < mInk.second;
                OCR_CHAR* blank = across ? nullptr : codeChar(OCR_CODE_BLANK);
                if (across) {
                    if (!joinAlong(L, M))
                        continue;
                } else if (!blank) {
                    continue;
                } else if (L->coord.left < M->coord.left) {
                    lastOf(L->lpChar)->lpNext = blank;
                    blank->lpNext = M->lpChar;
                } else {
                    lastOf(M->lpChar)->lpNext = blank;
                    blank->lpNext = L->lpChar;
                    L->lpChar = M->lpChar;
                }
                M->lpChar = nullptr;
                uniteInto(L->coord, M->coord);
                uniteInto(L->ori_coord, M->ori_coord);
                // The count follows the characters the line now holds.
                L->nCharCount = countOf(L->lpChar);
                took = true;
            }
        }
    }
    OCR_LINE** link = &sblk->lpLine;
    while (OCR_LINE* l = *link) {
        if (l->lpChar) {
            link = &l->lpNext;
            continue;
        }
        *link = l->lpNext;
        l->lpNext = nullptr;
        line_free(l);
    }
}

void XferOCNSubBlockToDC(const OCN_SUBBLOCK* from, OCR_SUBBLOCK* to)
{
    for (int k = 0; k < OCN_PARAM_COUNT; ++k)
        to->PageParam.entry[kParamEntries[k]] = from->param[k];
    to->coord = wide(from->deskew_box);
    to->ori_coord = wide(from->box);
    freeLines(to);
    OCR_LINE** tail = &to->lpLine;
    for (const OCN_LINE* e = from->line_list; e; e = e->next) {
        OCR_LINE* l = line_alloc();
        if (OCR_ALLOC_FAILED(l))
            continue;
        XferOCNLineToDC(e, l);
        *tail = l;
        tail = &l->lpNext;
    }
    to->nCharSize = from->char_height;
    POSTOCNSubBlock4DC(to);
}

void XferOCNBlockToDC(const OCN_BLOCK* from, OCR_BLOCK* to)
{
    // A block the layout found nothing in has an empty (reversed) box; the
    // kernel block keeps its own rectangles then.
    if (from->box.left <= from->box.right && from->box.top <= from->box.bottom) {
        to->coord = wide(from->deskew_box);
        to->ori_coord = wide(from->box);
    }
    const int dataType = get_attribute(OCR_ATTR_DATA_TYPE, to->attri, nullptr);
    OCR_SUBBLOCK* head = nullptr;
    OCR_SUBBLOCK** tail = &head;
    for (const OCN_SUBBLOCK* e = from->sblk_list; e; e = e->next) {
        OCR_SUBBLOCK* s = subblock_alloc();
        if (OCR_ALLOC_FAILED(s))
            continue;
        XferOCNSubBlockToDC(e, s);
        s->PageParam = to->PageParam;
        s->nKind = OCR_DIR_HORIZONTAL;
        set_attribute(OCR_ATTR_TYPE, s->attri, e->type == 4 ? 4 : 3);
        if (dataType >= 0)
            set_attribute(OCR_ATTR_DATA_TYPE, s->attri, dataType);
        set_attribute(OCR_ATTR_DIRECTION, s->attri, 1);
        *tail = s;
        tail = &s->lpNext;
    }
    // The former sub-blocks are freed, not dropped.
    for (OCR_SUBBLOCK* s = to->lpSubBlock; s && !OCR_ALLOC_FAILED(s);) {
        OCR_SUBBLOCK* next = s->lpNext;
        subblock_free(s);
        s = next;
    }
    to->lpSubBlock = head;
}

} // extern "C"

// ---------------------------------------------------------------------------
// Requests

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/LayoutAdjust.h"

namespace {

std::string m_DBS_Path;
bool bDuvadInitialized = false;

// The engine's copy of the kernel page: 1 bit a pixel from the page's bank,
// in one engine buffer, freed with the object.
struct EnginePage {
    OCN_IMAGE img{};
    ~EnginePage() { DUVAD_free(img.pixels); }

    bool make(const PAGEINFO* page)
    {
        const PAGEIMG& k = page->PageImg;
        if (k.wWidth == 0 || k.wHeight == 0 || k.wWidthByte < (k.wWidth + 7) / 8)
            return false;
        img.width = k.wWidth;
        img.height = k.wHeight;
        img.row_bytes = k.wWidthByte;
        // The bank holds the binarised page whatever the source's depth.
        img.bits = 1;
        img.x_dpi = k.wXReso ? k.wXReso : 300;
        img.y_dpi = k.wYReso ? k.wYReso : 300;
        const size_t size = static_cast<size_t>(img.height) * img.row_bytes;
        img.pixels = static_cast<uint8_t*>(DUVAD_malloc(static_cast<int>(size + 32)));
        if (!img.pixels)
            return false;
        std::memset(img.pixels, 0, size + 32);
        for (int y = 0; y < img.height; ++y) {
            const auto* row = static_cast<const uint8_t*>(mem_get_bank(k.nBinHandle, y, nullptr, 1));
            if (!row)
                return false;
            std::memcpy(img.pixels + static_cast<size_t>(y) * img.row_bytes, row, img.row_bytes);
        }
        return true;
    }
    void turn(int angle)
    {
        if (angle == 90)
            Rotate90(&img);
        else if (angle == 180)
            Rotate180(&img);
        else if (angle == 270)
            Rotate270(&img);
    }
    OCN_PAGE_IMAGE view()
    {
        return {img.width, img.height, img.row_bytes, img.bits, img.x_dpi, img.y_dpi, img.pixels};
    }
};

int flagsOf(const uint8_t* attri)
{
    uint32_t a0, a1, a2;
    XferDCAttributeToDUVAD(attri, &a0, &a1, &a2);
    return DuvadProcessFlags(a0, a1, a2);
}

// A block, a table's cells or a whole page are read with the word check
// (post-processing mode 0) as a sub-block is: without it the dictionary
// repairs of worn and broken letters ("thc" for "the", "li" for "h") never
// ran on a Latin page.
int blockFlagsOf(const uint8_t* attri) { return flagsOf(attri) | OCN_FLAG_POST_0; }

OCN_RECT narrow(const OCR_COORDINATE& c)
{
    auto n = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); };
    return {n(c.left), n(c.top), n(c.right), n(c.bottom)};
}

// One request: the engine started around the work, which gets the page
// (nullptr when its buffer is not available). Answers 0 when the engine did
// not start, else what the work answers.
template <typename Work>
int request(const PAGEINFO* page, int angle, Work&& work)
{
    if (!page || ocn::bridge::init() == 0)
        return 0;
    int result;
    {
        EnginePage engine;
        if (engine.make(page)) {
            engine.turn(angle);
            OCN_PAGE_IMAGE view = engine.view();
            result = work(&view);
        } else {
            result = work(nullptr);
        }
    }
    ocn::bridge::term();
    return result;
}

// The kernel's tables as blocks of cell sub-blocks on the front of the
// page's block list; the blocks made, first to last.
std::vector<OCR_BLOCK*> pushTableBlocks(PAGEINFO* page, const OCR_TABLE_INFO* tables, int count)
{
    auto mark = [](uint8_t* attri) {
        set_attribute(OCR_ATTR_TYPE, attri, 8);
        set_attribute(OCR_ATTR_TABLE, attri, 1);
        set_attribute(OCR_ATTR_DIRECTION, attri, 1);
        set_attribute(OCR_ATTR_LATIN_BRIDGE, attri, 0);
        set_attribute(OCR_ATTR_DATA_TYPE, attri, 7);
    };
    std::vector<OCR_BLOCK*> made;
    for (int t = count - 1; t >= 0; --t) {
        OCR_BLOCK* b = block_alloc();
        if (OCR_ALLOC_FAILED(b))
            continue;
        mark(b->attri);
        b->coord = b->ori_coord = tables[t].rect;
        for (int k = (tables[t].lpCell ? tables[t].nCellCount : 0) - 1; k >= 0; --k) {
            OCR_SUBBLOCK* s = subblock_alloc();
            if (OCR_ALLOC_FAILED(s))
                continue;
            mark(s->attri);
            s->coord = s->ori_coord = tables[t].lpCell[k];
            s->lpNext = b->lpSubBlock;
            b->lpSubBlock = s;
        }
        b->lpNext = page->lpBlock;
        page->lpBlock = b;
        made.insert(made.begin(), b);
    }
    return made;
}

bool holds(const OCR_COORDINATE& r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

// The cells of one table block read the way the engine reads a table: the
// page goes through the table analysis and recognition (the page's flags
// with the table layout in place of its layout bits), and every line of a
// cell the analysis found goes to the kernel cell holding its centre.
// Returns the kernel cells that received text.
std::vector<const OCR_SUBBLOCK*> DuvadRecognizeTableCells(OCN_PAGE_IMAGE* image, OCR_BLOCK* table, int flags,
                                                          unsigned mask)
{
    std::vector<OCR_SUBBLOCK*> cells;
    for (OCR_SUBBLOCK* s = table->lpSubBlock; s && !OCR_ALLOC_FAILED(s); s = s->lpNext)
        cells.push_back(s);
    if (cells.empty())
        return {};
    OCN_BLOCK* engine = ocn_block_alloc();
    if (!engine)
        return {};
    engine->box = {0, 0, static_cast<int16_t>(std::min<uint32_t>(image->width - 1, 32767)),
                   static_cast<int16_t>(std::min<uint32_t>(image->height - 1, 32767))};
    constexpr int kLayoutBits =
        OCN_FLAG_LAYOUT_ANALYSIS | OCN_FLAG_LAYOUT_KEEP | OCN_FLAG_LAYOUT_TABLE | OCN_FLAG_LAYOUT_SKEW;
    std::vector<const OCR_SUBBLOCK*> filled;
    if (OCN_ProcessBlock((flags & ~kLayoutBits) | OCN_FLAG_LAYOUT_TABLE, image, engine, mask) == 1) {
        std::vector<OCN_SUBBLOCK*> gathered(cells.size(), nullptr);
        // Only the table blocks' cells: the rest of the page was read by the
        // page's own layout.
        for (const OCN_BLOCK* b = engine->next; b; b = b->next) {
            if (b->type != 2)
                continue;
            for (OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next)
                for (OCN_LINE** link = &s->line_list; OCN_LINE* l = *link;) {
                    const int x = (l->box.left + l->box.right) / 2, y = (l->box.top + l->box.bottom) / 2;
                    size_t k = 0;
                    while (k < cells.size() && !holds(cells[k]->ori_coord, x, y))
                        ++k;
                    if (k < cells.size() && !gathered[k] && (gathered[k] = ocn_subblock_alloc())) {
                        gathered[k]->box = gathered[k]->deskew_box = narrow(cells[k]->ori_coord);
                        gathered[k]->type = 3;
                        std::memcpy(gathered[k]->param, s->param, sizeof s->param);
                    }
                    if (k == cells.size() || !gathered[k]) {
                        link = &l->next;
                        continue;
                    }
                    *link = l->next;
                    l->next = nullptr;
                    OCN_LINE** tail = &gathered[k]->line_list;
                    while (*tail)
                        tail = &(*tail)->next;
                    *tail = l;
                }
        }
        for (size_t k = 0; k < cells.size(); ++k) {
            if (!gathered[k])
                continue;
            OCN_LINE head{};
            head.next = gathered[k]->line_list;
            LineSort(&head);
            gathered[k]->line_list = head.next;
            obtain_sblk_info(gathered[k]);
            XferOCNSubBlockToDC(gathered[k], cells[k]);
            ocn_subblock_free(gathered[k]);
            if (cells[k]->lpLine)
                filled.push_back(cells[k]);
        }
    }
    while (engine) {
        OCN_BLOCK* next = engine->next;
        engine->next = nullptr;
        ocn_block_free(engine);
        engine = next;
    }
    return filled;
}

// Clears the page's pixels inside each rectangle: the cells the table
// reading filled are read there, and the page's own layout must not read
// their words a second time.
void whiten(OCN_PAGE_IMAGE* image, const std::vector<const OCR_SUBBLOCK*>& cells)
{
    const int w = static_cast<int>(image->width), h = static_cast<int>(image->height);
    for (const OCR_SUBBLOCK* s : cells) {
        const int left = std::max(s->ori_coord.left, 0), right = std::min(s->ori_coord.right, w - 1);
        const int top = std::max(s->ori_coord.top, 0), bottom = std::min(s->ori_coord.bottom, h - 1);
        for (int y = top; y <= bottom; ++y) {
            uint8_t* row = image->pixels + static_cast<size_t>(y) * image->row_bytes;
            for (int x = left; x <= right; ++x)
                row[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
        }
    }
}

// The engine's block tree of one block's reading, freed with it.
struct BlockTree {
    OCN_BLOCK* engine = nullptr;
    BlockTree() = default;
    BlockTree(const BlockTree&) = delete;
    BlockTree& operator=(const BlockTree&) = delete;
    ~BlockTree()
    {
        if (engine)
            ocn_block_free(engine);
    }
};

// The engine's reading of one block into `tree`: false when the engine
// could not read it.
bool readBlockTree(OCN_PAGE_IMAGE* image, const OCR_BLOCK* block, unsigned mask, ocn::EnlargedGreyPage* enlarged,
                   BlockTree& tree)
{
    tree.engine = ocn_block_alloc();
    if (!tree.engine)
        return false;
    OCN_BLOCK* engine = tree.engine;
    engine->box = narrow(block->ori_coord);
    OCN_PAGE_IMAGE fine{};
    if (enlarged) {
        fine = enlarged->view();
        image = &fine;
        engine->box = enlarged->enlarged(engine->box);
    }
    const int result = OCN_ProcessBlock(blockFlagsOf(block->attri), image, engine, mask);
    // The reading of an enlarged page (or of a fine page's reduced one)
    // comes back in the page's pixels.
    if (result == 1 && enlarged) {
        if (enlarged->across() > 1.0 || enlarged->down() > 1.0)
            ExpandCoordBy(engine, enlarged->across(), enlarged->down());
        else
            ReduceCoordBy(engine, enlarged->across(), enlarged->down());
    }
    return result == 1;
}

// The engine's reading of one block (DuvadRecognizeBlock): 1, or 0 when the
// engine could not read it (nothing copied back).
int DuvadRecognizeBlock(OCN_PAGE_IMAGE* image, OCR_BLOCK* block, unsigned mask, const OCR_TABLE_INFO* tables,
                        int count, ocn::EnlargedGreyPage* enlarged = nullptr)
{
    BlockTree tree;
    if (!readBlockTree(image, block, mask, enlarged, tree))
        return 0;
    if (tables && count > 0)
        OCN_ProcessFormToDuvad(tables, count, tree.engine);
    XferOCNBlockToDC(tree.engine, block);
    return 1;
}

// How many of a reading's characters are pieces of letters read alone: an
// unread character, a mark no text sets inside a word (a backslash, an at
// sign, an angle bracket ...), or any other mark between two letters or
// digits of a word (the "<," of an o in two arcs, the ":i" of an a). A
// reading's share of them: kPiecesShareNum / kPiecesShareDen of its
// characters and more is a page whose wear cut its letters at their
// hairlines (worn office pages whose letters hold read 1 to 13 in 1000 of
// them, worn pages of light faces whose hairlines the wear cut 75 to 180;
// their grey and colour scans alike, 2 to 8 and 60 to 180).
constexpr int kPiecesShareNum = 1, kPiecesShareDen = 25;
struct PieceCount {
    long pieces = 0, characters = 0;
};

bool letterOrDigit(uint16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool strayMark(uint16_t c)
{
    constexpr std::string_view kStray = "\\@<>[]^#|{}~_`";
    return c == 0 || (c < 0x80 && kStray.find(static_cast<char>(c)) != std::string_view::npos);
}

PieceCount piecesOf(const OCN_BLOCK* block)
{
    PieceCount n;
    for (const OCN_BLOCK* b = block; b; b = b->next)
        for (const OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next)
            for (const OCN_LINE* l = s->line_list; l; l = l->next) {
                uint16_t before = ' ';
                for (const OCN_CHAR* c = l->char_list; c; c = c->next) {
                    const uint16_t code = c->codes[0];
                    if (code == ' ') {
                        before = code;
                        continue;
                    }
                    ++n.characters;
                    const uint16_t after = c->next ? c->next->codes[0] : ' ';
                    if (strayMark(code) || (!letterOrDigit(code) && letterOrDigit(before) && letterOrDigit(after)))
                        ++n.pieces;
                    before = code;
                }
            }
    return n;
}

bool inPieces(const PieceCount& n)
{
    return n.characters > 0 && n.pieces * kPiecesShareDen >= n.characters * kPiecesShareNum;
}

// Fewer pieces for each character read.
bool fewerPieces(const PieceCount& a, const PieceCount& b)
{
    return a.characters > 0 && a.pieces * std::max<long>(b.characters, 1) < b.pieces * a.characters;
}

// The page's block read as it lies (from `enlarged` when given); when the
// wear cut its letters into pieces at their hairlines, read again from its
// pixels (a grey or colour page's one-bit image, a resampled one-bit scan's
// page found under its enlarged grey) blurred and darkened at their own
// scale, and that reading kept where it holds fewer pieces. 1, or 0 when the
// engine could not read it.
int recogniseWornAtOwnScale(const PAGEINFO* page, OCN_PAGE_IMAGE* image, OCR_BLOCK* block, unsigned mask,
                            ocn::EnlargedGreyPage* enlarged = nullptr)
{
    BlockTree asItLies;
    if (!readBlockTree(image, block, mask, enlarged, asItLies))
        return 0;
    OCN_BLOCK* kept = asItLies.engine;
    const PieceCount first = piecesOf(asItLies.engine);
    BlockTree mended;
    ocn::EnlargedGreyPage healed;
    if (inPieces(first) && healed.makeWornAtOwnScale(page)) {
        // (its letters read with the references made for worn pages, as a
        // worn coarse scan's are)
        ocn::WornEnlargementScope wornPage(true, true);
        if (readBlockTree(image, block, mask, &healed, mended) && fewerPieces(piecesOf(mended.engine), first))
            kept = mended.engine;
    }
    XferOCNBlockToDC(kept, block);
    return 1;
}

// The engine's reading of each line of a list, the page turned by angle:
// 1, or 0 when some line could not be read (the others keep their reading).
int DuvadRecognizeLines(OCN_PAGE_IMAGE* image, OCR_LINE* first, int angle)
{
    int all = 1;
    for (OCR_LINE* line = first; line && !OCR_ALLOC_FAILED(line); line = line->lpNext) {
        OCN_LINE* engine = ocn_line_alloc();
        if (!engine) {
            all = 0;
            continue;
        }
        engine->box = narrow(line->ori_coord);
        RotateDUVADCoordinate(&engine->box, static_cast<int>(image->width), static_cast<int>(image->height), angle);
        engine->deskew_box = engine->box;
        // The engine gets the line without characters: it cuts it first.
        int flags = flagsOf(line->attri);
        if (flags & 0x100)
            flags = (flags & ~0x100) | 0x200;
        if (OCN_ProcessLine(flags, image, engine, 1) == 1) {
            XferOCNLineToDC(engine, line);
            RotateDCLine(line, static_cast<int>(image->width), static_cast<int>(image->height), 360 - angle);
        } else {
            all = 0;
        }
        ocn_line_free(engine);
    }
    return all;
}

} // namespace

namespace ocn::bridge {

int setDbsPath(const char* folder)
{
    if (!folder)
        return 0;
    m_DBS_Path = std::string(folder) + "../../";
    return 1;
}

const std::string& dbsPath() { return m_DBS_Path; }

int init()
{
    if (m_DBS_Path.empty())
        return setDbsPath(nullptr);
    if (bDuvadInitialized)
        return 2;
    if (QX_InitialDUVADSystem(55, m_DBS_Path.c_str()) != 1)
        return 0;
    bDuvadInitialized = true;
    return 1;
}

int term()
{
    if (!bDuvadInitialized)
        return 1;
    if (QX_TerminateDUVADSystem() != 1)
        return 0;
    bDuvadInitialized = false;
    return 1;
}

int recogEngPage(PAGEINFO* page, int language, const OCR_TABLE_INFO* tables, int tableCount)
{
    if (!page)
        return 0;
    if (!page->lpBlock || OCR_ALLOC_FAILED(page->lpBlock)) {
        OCR_BLOCK* b = block_alloc();
        if (OCR_ALLOC_FAILED(b))
            return 0;
        page->lpBlock = b;
    }
    page->lpBlock->ori_coord = {0, 0, page->PageImg.wWidth - 1, page->PageImg.wHeight - 1};
    OCR_BLOCK* block = page->lpBlock;
    const int count = tables ? std::max(tableCount, 0) : 0;
    // A failed reading answers 0 (the kernel then keeps what it has); the
    // tables become blocks whenever the engine started. Each table's cells
    // are read first, as the engine reads a table; the page's own layout
    // then reads the page without the cells it filled.
    return request(page, 0, [&](OCN_PAGE_IMAGE* image) {
        const unsigned mask = XferLanuageToDUVAD(language);
        const std::vector<OCR_BLOCK*> made = pushTableBlocks(page, tables, count);
        if (!image)
            return 0;
        std::vector<const OCR_SUBBLOCK*> filled;
        for (OCR_BLOCK* t : made) {
            const auto read = DuvadRecognizeTableCells(image, t, blockFlagsOf(block->attri), mask);
            filled.insert(filled.end(), read.begin(), read.end());
        }
        whiten(image, filled);
        // A page scanned coarse (grey, colour or one bit) is read from its
        // grey enlarged to the recognisers' resolution; a page with tables
        // is read where the tables' cells lie. An enlarged page not cut as
        // a worn one is read again at its own scale when its letters come
        // back in pieces (a resampled one-bit scan's, from the one-bit page
        // its load found under its grey).
        ocn::EnlargedGreyPage enlarged;
        if (count == 0 && enlarged.make(page)) {
            if (!enlarged.worn())
                return recogniseWornAtOwnScale(page, image, block, mask, &enlarged);
            ocn::WornEnlargementScope wornPage(true);
            // (a worn page's word gaps measured on its scan)
            const ocn::WornScan scan = enlarged.scan();
            ocn::WornScanScope wornScan(scan);
            return DuvadRecognizeBlock(image, block, mask, tables, count, &enlarged);
        }
        if (count == 0)
            return recogniseWornAtOwnScale(page, image, block, mask);
        return DuvadRecognizeBlock(image, block, mask, tables, count);
    });
}

int recogEngTableBlock(PAGEINFO* page, OCR_BLOCK* block, int language)
{
    if (!block)
        return 0;
    return request(page, 0, [&](OCN_PAGE_IMAGE* image) {
        return image ? DuvadRecognizeBlock(image, block, XferLanuageToDUVAD(language), nullptr, 0) : 0;
    });
}

int recogEngSubBlock(PAGEINFO* page, OCR_SUBBLOCK* sblk)
{
    if (!sblk)
        return 0;
    return request(page, 0, [&](OCN_PAGE_IMAGE* image) {
        if (!image)
            return 0;
        OCN_SUBBLOCK* engine = ocn_subblock_alloc();
        if (!engine)
            return 0;
        engine->box = engine->deskew_box = narrow(sblk->ori_coord);
        const int result = OCN_ProcessSubBlock(flagsOf(sblk->attri) | 0x1, image, engine, 1);
        if (result == 1)
            XferOCNSubBlockToDC(engine, sblk);
        ocn_subblock_free(engine);
        return result == 1 ? 1 : 0;
    });
}

int recogEngLineRegions(PAGEINFO* page, OCR_SUBBLOCK* sblk, const OCR_COORDINATE* regions, int count, int angle)
{
    if (!sblk)
        return 0;
    OCR_LINE* head = nullptr;
    OCR_LINE** tail = &head;
    for (int k = 0; regions && k < count; ++k) {
        OCR_LINE* l = line_alloc();
        if (OCR_ALLOC_FAILED(l))
            continue;
        l->ori_coord = l->coord = regions[k];
        *tail = l;
        tail = &l->lpNext;
    }
    if (head) {
        *tail = sblk->lpLine;
        sblk->lpLine = head;
    }
    return request(page, angle, [&](OCN_PAGE_IMAGE* image) {
        return image ? DuvadRecognizeLines(image, sblk->lpLine, angle) : 0;
    });
}

int recogEngOneRegion(PAGEINFO* page, const OCR_COORDINATE* region, int* count, OCR_CHAR** characters, int* done,
                      int angle)
{
    if (count)
        *count = 0;
    if (done)
        *done = 0;
    if (!region || !count || !characters || !done)
        return 0;
    OCR_LINE* line = line_alloc();
    if (OCR_ALLOC_FAILED(line))
        return 0;
    line->ori_coord = line->coord = *region;
    line->lpNext = nullptr;
    int result = request(page, angle, [&](OCN_PAGE_IMAGE* image) {
        return image ? DuvadRecognizeLines(image, line, angle) : 0;
    });
    if (result == 1) {
        const int n = countOf(line->lpChar);
        if (n > 0) {
            auto* buffer = static_cast<OCR_CHAR*>(
                OCR_realloc(*characters, static_cast<int>(2 * static_cast<size_t>(n) * sizeof(OCR_CHAR))));
            if (!buffer) {
                result = 0;
            } else {
                *characters = buffer;
                int k = 0;
                // Copies point nowhere: their line is freed below.
                for (const OCR_CHAR* c = line->lpChar; c; c = c->lpNext, ++k) {
                    buffer[k] = *c;
                    buffer[k].lpNext = nullptr;
                    buffer[k].lpCpnt = nullptr;
                }
            }
        }
        if (result == 1) {
            *count = n;
            *done = 1;
        }
    }
    line_free(line);
    return result;
}

int segmentEngPage(PAGEINFO* page)
{
    if (!page || !page->lpBlock || OCR_ALLOC_FAILED(page->lpBlock))
        return 0;
    OCR_BLOCK* block = page->lpBlock;
    return request(page, 0, [&](OCN_PAGE_IMAGE* image) {
        if (!image)
            return 0;
        OCN_BLOCK* engine = ocn_block_alloc();
        if (!engine)
            return 0;
        engine->box = narrow(block->ori_coord);
        const int laidOut = OCN_PreProcess(flagsOf(block->attri) & 0x30000, image, engine);
        if (laidOut == 1)
            XferOCNBlockToDC(engine, block);
        ocn_block_free(engine);
        if (laidOut != 1)
            return 0;
        if (!block->lpSubBlock) {
            OCR_SUBBLOCK* s = subblock_alloc();
            if (!OCR_ALLOC_FAILED(s)) {
                s->coord = s->ori_coord = block->ori_coord;
                s->PageParam = block->PageParam;
                s->nKind = OCR_DIR_HORIZONTAL;
                const int dataType = get_attribute(OCR_ATTR_DATA_TYPE, block->attri, nullptr);
                if (dataType >= 0)
                    set_attribute(OCR_ATTR_DATA_TYPE, s->attri, dataType);
                set_attribute(OCR_ATTR_TYPE, s->attri, 3);
                set_attribute(OCR_ATTR_DIRECTION, s->attri, 1);
                set_attribute(OCR_ATTR_LATIN_BRIDGE, s->attri, 1);
                block->lpSubBlock = s;
            }
        }
        return 1;
    });
}

} // namespace ocn::bridge
