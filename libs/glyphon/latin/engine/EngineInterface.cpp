#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/LayoutAdjust.h"
#include "libs/glyphon/latin/engine/LevelledPage.h"
#include "libs/glyphon/latin/engine/PageImageOps.h"
#include "libs/glyphon/latin/engine/PendingServices.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

// The resolution the space insertion measures in (its gaps are normalised
// to the line's height, whatever the page's).
constexpr int kSpaceResolution = 300;
// Small print of at most 15 pixels is read enlarged twice, so the
// recognisers read lines of 16 to 30 pixels as they are, and their sizes and
// places hold up to three times the small print's limit (body text at
// 600 dpi, 44 pixels). Taller print is reduced to at most 30 pixels: its
// punctuation and marks otherwise fall outside the pixel bounds the
// recognisers tell them by (a large comma reads as an "i").
constexpr int kLargestReadHeight = 45;
constexpr int kReducedHeight = 30;

bool bSystemEnabled = false;
int EnabledSysFlag = 0;
std::string szDicPath, szPengPath;
OCN_PERCENT_CALLBACK DuvadShowPercent = nullptr, DuvadShowPercentBackup = nullptr;

struct Pool {
    int bit;
    int (*open)();
    int (*close)();
};
constexpr std::array<Pool, 5> kPools = {{{1, ocn_init_block, ocn_close_block},
                                         {2, ocn_init_subblock, ocn_close_subblock},
                                         {4, ocn_init_line, ocn_close_line},
                                         {16, ocn_init_char, ocn_close_char},
                                         {32, ocn_init_cpnt, ocn_close_cpnt}}};

void closePools()
{
    for (const Pool& p : kPools)
        if (EnabledSysFlag & p.bit)
            p.close();
    EnabledSysFlag = 0;
}

// ":" for a folder with a colon, else "/" for one with a slash, else none.
std::string separatorOf(const std::string& folder)
{
    if (folder.find(':') != std::string::npos)
        return ":";
    if (folder.find('/') != std::string::npos)
        return "/";
    return "";
}

int storeFolder(std::string& store, const char* folder)
{
    // Any length is kept: a long folder is not cut to a prefix that names
    // another place.
    if (!folder) {
        store.clear();
        return 2;
    }
    store = folder;
    const std::string sep = separatorOf(store);
    if (!sep.empty() && (store.empty() || store.back() != sep[0]))
        store += sep;
    return 1;
}

void handCallbackToAll(OCN_PERCENT_CALLBACK cb)
{
    RegisterPreprocPercentCallbackFunc(cb);
    ocn::handCallback(cb);
}

// The first layout bit set: its layout mode, or -1.
int layoutMode(int flags, bool withSkew)
{
    if (flags & OCN_FLAG_LAYOUT_ANALYSIS)
        return 0;
    if (flags & OCN_FLAG_LAYOUT_KEEP)
        return 1;
    if (flags & OCN_FLAG_LAYOUT_TABLE)
        return 5;
    if (withSkew && (flags & OCN_FLAG_LAYOUT_SKEW))
        return 6;
    return -1;
}

// Driver mode: 1 for the layout's characters, 0 for lines cut anew, -1 none.
int driverMode(int flags)
{
    if (flags & OCN_FLAG_RECOG_CHARS)
        return 1;
    if (flags & OCN_FLAG_RECOG_CUT)
        return 0;
    return -1;
}

int postMode(int flags)
{
    if (flags & OCN_FLAG_POST_0)
        return 0;
    if (flags & OCN_FLAG_POST_1)
        return 1;
    if (flags & OCN_FLAG_POST_2)
        return 2;
    return -1;
}

// The engine's working image over the caller's page; false when the page
// is missing, not 1 bit a pixel, or beyond the 16-bit sizes.
bool workingImage(const OCN_PAGE_IMAGE* page, OCN_IMAGE& img)
{
    constexpr uint32_t kMax = std::numeric_limits<uint16_t>::max();
    if (!page || !page->pixels || page->bits != 1 || page->width == 0 || page->height == 0 ||
        page->width > kMax || page->height > kMax || page->row_bytes > kMax ||
        page->row_bytes < (page->width + 7) / 8)
        return false;
    img = {static_cast<uint16_t>(page->width),  static_cast<uint16_t>(page->height),
           static_cast<uint16_t>(page->row_bytes), page->bits,
           page->x_dpi,                          page->y_dpi,
           page->pixels};
    return true;
}

// The page enlarged by the block's scale, or reduced for large print,
// freed with the object.
struct Enlarged {
    std::vector<uint8_t> pixels;
    OCN_IMAGE img{};
    int reduction = 1;  // the page's pixels per pixel of img when reduced

    // Each pixel of the reduced page stands for a square of factor x factor
    // pixels and is black when at least half of them are: strokes keep their
    // width, divided by the factor.
    bool reduce(const OCN_IMAGE& page, int factor)
    {
        const int w = page.width / factor, h = page.height / factor;
        if (factor < 2 || w < 1 || h < 1)
            return false;
        const int rowBytes = (w + 7) / 8;
        pixels.assign(static_cast<size_t>(h) * rowBytes + 32, 0);
        img = {static_cast<uint16_t>(w), static_cast<uint16_t>(h), static_cast<uint16_t>(rowBytes), page.bits,
               page.x_dpi,                page.y_dpi,                pixels.data()};
        if (ReduceRecongImage(&page, &img, factor, factor) != 1)
            return false;
        reduction = factor;
        return true;
    }

    bool make(const OCN_IMAGE& page, int scale)
    {
        const long w = static_cast<long>(page.width) * scale, h = static_cast<long>(page.height) * scale;
        const long rowBytes = (w + 7) / 8;
        if (w > std::numeric_limits<uint16_t>::max() || h > std::numeric_limits<uint16_t>::max())
            return false;
        pixels.assign(static_cast<size_t>(h * rowBytes + 32), 0);
        img = {static_cast<uint16_t>(w), static_cast<uint16_t>(h), static_cast<uint16_t>(rowBytes), page.bits,
               page.x_dpi,                page.y_dpi,                pixels.data()};
        return ResizeRecongImage(&page, &img, scale) == 1;
    }
};

// The recognisers' resolution, which a finer page is read reduced to
// (ReadReductionOf).
constexpr int kReadResolution = 300;

struct ReadResolution {
    std::vector<uint8_t> pixels;
    OCN_IMAGE img{};
    double across = 1.0, down = 1.0;

    // The page reduced and the block's rectangle with it; false (nothing
    // changed) when the page is read as it lies.
    bool make(const OCN_IMAGE& page, OCN_BLOCK* block)
    {
        const double a = ReadReductionOf(page.x_dpi), d = ReadReductionOf(page.y_dpi);
        const int w = static_cast<int>(page.width / a), h = static_cast<int>(page.height / d);
        if ((a == 1.0 && d == 1.0) || w < 1 || h < 1)
            return false;
        const int rowBytes = (w + 7) / 8;
        pixels.assign(static_cast<size_t>(h) * rowBytes + 32, 0);
        img = {static_cast<uint16_t>(w),
               static_cast<uint16_t>(h),
               static_cast<uint16_t>(rowBytes),
               page.bits,
               static_cast<uint16_t>(a > 1.0 ? kReadResolution : page.x_dpi),
               static_cast<uint16_t>(d > 1.0 ? kReadResolution : page.y_dpi),
               pixels.data()};
        if (ReduceRecongImage(&page, &img, a, d) != 1)
            return false;
        across = a;
        down = d;
        auto to = [](int v, double factor, int last) {
            return static_cast<int16_t>(std::clamp(static_cast<int>(v / factor), 0, last));
        };
        OCN_RECT& r = block->box;
        r = {to(r.left, a, w - 1), to(r.top, d, h - 1), to(r.right, a, w - 1), to(r.bottom, d, h - 1)};
        return true;
    }

    // The tree read on the reduced page brought back to the page's pixels.
    void handBack(OCN_BLOCK* block) const
    {
        if (across > 1.0 || down > 1.0)
            ExpandCoordBy(block, across, down);
    }
};

void storeScale(OCN_BLOCK* block, int scale)
{
    block->scale = static_cast<uint16_t>(scale);
    for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next) {
        s->scale = static_cast<uint16_t>(scale);
        for (OCN_LINE* l = s->line_list; l; l = l->next)
            l->scale = static_cast<uint16_t>(scale);
    }
}

void storeLanguage(OCN_LINE* line, unsigned lang)
{
    line->lang_mask = lang;
    for (OCN_CHAR* c = line->char_list; c; c = c->next)
        c->lang_mask = lang;
}

void storeLanguage(OCN_SUBBLOCK* sblk, unsigned lang)
{
    for (OCN_SUBBLOCK* s = sblk; s; s = s->next) {
        s->lang_mask = lang;
        for (OCN_LINE* l = s->line_list; l; l = l->next)
            storeLanguage(l, lang);
    }
}

// The spelling service and the template recogniser for one call: whatever
// opened is closed on every way out. Without either the call runs on.
struct Services {
    bool spelling = false, peng = false;
    explicit Services(unsigned lang)
    {
        spelling = ocn::openSpelling(szDicPath.c_str(), lang);
        peng = InitialPengSys(lang) == 1;
    }
    ~Services()
    {
        if (peng)
            PENG_Term_System();
        if (spelling)
            ocn::closeSpelling();
    }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
};

// The pages a block is laid out and read on besides the caller's: the
// block's region turned level, and that (or the caller's page) enlarged or
// reduced. Rectangles go back through both, the scale first.
struct WorkPages {
    ocn::LevelledPage level;
    Enlarged big;
    bool scaled = false; // the layout stands on big

    // The page the block's layout stands on.
    OCN_IMAGE* read(OCN_IMAGE& img)
    {
        if (scaled)
            return &big.img;
        return level.made() ? level.image() : &img;
    }
};

// Layout of a block, the levelling of a tilted one and the enlargement of
// small print: 1, or 0 when the layout ran out of memory. Only the full
// analysis is run again on the levelled or enlarged page: the other modes
// keep or read a layout that freeing the block would lose, so they stay at
// scale 1 on the page as it lies.
int layoutBlock(int flags, OCN_IMAGE& page, OCN_BLOCK* block, WorkPages& work)
{
    const int mode = layoutMode(flags, true);
    const OCN_RECT asked = block->box;
    if (mode >= 0 && PerformPreProcess(mode, &page, block) < 0)
        return 0;
    if (mode != 0) {
        storeScale(block, 1);
        return 1;
    }
    // A block the layout had to level is laid out again on the region it
    // was asked for (the layout shrinks the block's box to what it found)
    // turned level; what follows measures and reads that page.
    if (ocn::levelsPage(block->skew_angle) && work.level.make(page, asked, block->skew_angle)) {
        OCN_IMAGE* level = work.level.image();
        ocn_resetblock_free(block);
        block->box = {0, 0, static_cast<int16_t>(level->width - 1), static_cast<int16_t>(level->height - 1)};
        block->skew_angle = 0.0f;
        if (PerformPreProcess(mode, level, block) < 0)
            return 0;
    }
    OCN_IMAGE& img = *work.read(page);
    Enlarged& big = work.big;
    const OCN_RECT region = work.level.made() ? OCN_RECT{0, 0, static_cast<int16_t>(img.width - 1),
                                                          static_cast<int16_t>(img.height - 1)}
                                              : asked;
    DecideEnlargeScale(block);
    const int scale = block->scale;
    if (scale < 2) {
        // Large print is read on the page reduced to the size of body text;
        // the caller brings the rectangles back (ExpandCoord).
        const int reduction = DecideReduceScale(block);
        if (reduction < 2 || !big.reduce(img, reduction))
            return 1;
        ocn_resetblock_free(block);
        block->box = {static_cast<int16_t>(region.left / reduction), static_cast<int16_t>(region.top / reduction),
                      static_cast<int16_t>(std::min(region.right / reduction, big.img.width - 1)),
                      static_cast<int16_t>(std::min(region.bottom / reduction, big.img.height - 1))};
        work.scaled = true;
        if (PerformPreProcess(mode, &big.img, block) < 0)
            return 0;
        storeScale(block, 1);
        return 1;
    }
    if (!big.make(img, scale)) {
        storeScale(block, 1);
        return 1;
    }
    ocn_resetblock_free(block);
    block->box.right = static_cast<int16_t>(big.img.width - 1);
    block->box.bottom = static_cast<int16_t>(big.img.height - 1);
    work.scaled = true;
    if (PerformPreProcess(mode, &big.img, block) < 0)
        return 0;
    storeScale(block, scale);
    return 1;
}

// A form passes over a picture sub-block unless on some axis it only
// reaches in from one side by less than a fifth of the sub-block.
bool formCovers(const OCN_FORM* f, const OCN_SUBBLOCK* s)
{
    auto axis = [](long s0, long s1, long f0, long f1) {
        const long fifth = (s1 - s0) / 5;
        return !(f0 < s0 && f1 - s0 < fifth) && !(f1 > s1 && s1 - f0 < fifth);
    };
    return axis(s->box.left, s->box.right, f->box.left, f->box.right) &&
           axis(s->box.top, s->box.bottom, f->box.top, f->box.bottom);
}

} // namespace

namespace ocn {

const std::string& dictPath() { return szDicPath; }
const std::string& pengPath() { return szPengPath; }
bool engineStarted() { return bSystemEnabled; }

std::string pengDatabaseFolder()
{
    std::string folder = szPengPath + "PENG" + separatorOf(szPengPath);
    if (szPengPath.empty() || szPengPath.back() != '/')
        folder += '/';
    return folder;
}

} // namespace ocn

extern "C" {

int QX_InitialDUVADSystem(int flags, const char* folder)
{
    if (bSystemEnabled) {
        // A second start keeps the open pools and their records.
        QX_SetDictPath(folder);
        QX_SetPengDBPath(folder);
        return 1;
    }
    DUVAD_mem_init_bank();
    EnabledSysFlag = 0;
    for (const Pool& p : kPools) {
        if (!(flags & p.bit))
            continue;
        if (p.open() != 1) {
            closePools();
            DUVAD_mem_close_bank();
            return 0;
        }
        EnabledSysFlag |= p.bit;
    }
    QX_SetDictPath(folder);
    QX_SetPengDBPath(folder);
    bSystemEnabled = true;
    return 1;
}

int QX_TerminateDUVADSystem(void)
{
    if (!bSystemEnabled)
        return -1;
    closePools();
    DUVAD_mem_close_bank();
    bSystemEnabled = false;
    return 1;
}

int QX_SetDictPath(const char* folder) { return storeFolder(szDicPath, folder); }
int QX_SetPengDBPath(const char* folder) { return storeFolder(szPengPath, folder); }

int InitialPengSys(unsigned /*lang*/)
{
    return PENG_Init_System(5, ocn::pengDatabaseFolder().c_str()) == 1 ? 1 : 0;
}

int RegisterDUVADPercentCallbackFunc(OCN_PERCENT_CALLBACK callback)
{
    DuvadShowPercent = DuvadShowPercentBackup = callback;
    handCallbackToAll(callback);
    return 1;
}

int DisableDUVADPercentCallbackFunc(void)
{
    DuvadShowPercent = nullptr;
    handCallbackToAll(nullptr);
    return 1;
}

int EnableDUVADPercentCallbackFunc(void)
{
    DuvadShowPercent = DuvadShowPercentBackup;
    handCallbackToAll(DuvadShowPercentBackup);
    return 1;
}

int DecideEnlargeScale(OCN_BLOCK* block)
{
    if (!block)
        return 0;
    block->scale = 1;
    int16_t all = 0, small = 0;
    for (const OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next) {
        if (s->type == 4)
            continue;
        for (const OCN_LINE* l = s->line_list; l; l = l->next) {
            ++all;
            small = static_cast<int16_t>(small + (l->char_width <= 14 && l->char_height <= 15 && l->char_count > 2));
        }
    }
    if (all > 0 && small * 100 / all > 60)
        block->scale = 2;
    return 1;
}

int DecideReduceScale(const OCN_BLOCK* block)
{
    if (!block)
        return 1;
    std::vector<int> heights;
    for (const OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next) {
        if (s->type == 4)
            continue;
        for (const OCN_LINE* l = s->line_list; l; l = l->next)
            if (l->char_count > 2)
                heights.push_back(l->char_height);
    }
    if (heights.empty())
        return 1;
    std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2), heights.end());
    const int height = heights[heights.size() / 2];
    if (height <= kLargestReadHeight)
        return 1;
    return (height + kReducedHeight - 1) / kReducedHeight;
}

int OCN_PreProcess(int flags, OCN_PAGE_IMAGE* page, OCN_BLOCK* block)
{
    if (!bSystemEnabled)
        return -1;
    OCN_IMAGE img{};
    if (!block || !workingImage(page, img))
        return 0;
    ReadResolution fine;
    OCN_IMAGE& read = layoutMode(flags, true) == 0 && fine.make(img, block) ? fine.img : img;
    WorkPages work;
    if (!layoutBlock(flags, read, block, work))
        return 0;
    // The caller gets the tree in the page's frame, whatever the scale, the
    // turn and the resolution.
    if (block->scale >= 2)
        AdjustCoord(block, block->scale);
    if (work.big.reduction >= 2)
        ExpandCoord(block, work.big.reduction);
    work.level.handBack(block);
    fine.handBack(block);
    return 1;
}

int OCN_ProcessBlock(int flags, OCN_PAGE_IMAGE* page, OCN_BLOCK* block, unsigned lang)
{
    if (!bSystemEnabled)
        return -1;
    OCN_IMAGE img{};
    if (!block || !workingImage(page, img))
        return 0;
    Services services(lang);
    // Only a block laid out here is read at another resolution: a layout
    // kept from the caller stands on the page as it lies.
    ReadResolution fine;
    OCN_IMAGE& read = layoutMode(flags, true) == 0 && fine.make(img, block) ? fine.img : img;
    WorkPages work;
    if (!layoutBlock(flags, read, block, work))
        return 0;
    block->lang_mask = lang;
    storeLanguage(block->sblk_list, lang);
    const int scale = block->scale;
    const int reduction = work.big.reduction;
    const bool recognised = driverMode(flags) >= 0;
    if (const int mode = driverMode(flags); mode >= 0)
        ocn::recognise(mode, work.read(read), block);
    work.big = Enlarged{};
    if (const int mode = postMode(flags); mode >= 0)
        ocn::postProcess(mode, block, lang);
    if (scale >= 2)
        AdjustCoord(block, scale);
    // Word spaces as the sub-block entry puts them, from each line's own
    // gaps: without them the bridge's one rule (a gap of more than half the
    // character height) drops the spaces of whole lines of tightly set text
    // and most spaces below 300 dpi. Large print gets them in the frame it
    // was read in.
    if (recognised)
        Insert_space(block, kSpaceResolution);
    if (reduction >= 2)
        ExpandCoord(block, reduction);
    work.level.handBack(block);
    fine.handBack(block);
    return 1;
}

int OCN_ProcessSubBlock(int flags, OCN_PAGE_IMAGE* page, OCN_SUBBLOCK* sblk, unsigned lang)
{
    if (!bSystemEnabled)
        return -1;
    OCN_IMAGE img{};
    if (!sblk || !workingImage(page, img))
        return 0;
    Services services(lang);
    if (const int mode = layoutMode(flags, false); mode >= 0)
        PerformPreProcessSblk(mode, &img, sblk);
    OCN_BLOCK* block = ocn_block_alloc();
    if (!block)
        return 0;
    block->box = sblk->box;
    block->deskew_box = sblk->deskew_box;
    block->type = sblk->type;
    block->scale = 1;
    block->lang_mask = lang;
    block->sblk_list = sblk;
    storeLanguage(sblk, lang);
    if (const int mode = driverMode(flags); mode >= 0)
        ocn::recognise(mode, &img, block);
    if (const int mode = postMode(flags); mode >= 0)
        ocn::postProcess(mode, block, lang);
    AdjustDocumentLayout(block);
    block->sblk_list = nullptr;
    ocn_block_free(block);
    return 1;
}

int OCN_ProcessLine(int flags, OCN_PAGE_IMAGE* page, OCN_LINE* line, unsigned lang)
{
    if (!bSystemEnabled)
        return -1;
    OCN_IMAGE img{};
    if (!line || !workingImage(page, img))
        return 0;
    Services services(lang);
    storeLanguage(line, lang);
    if (const int mode = driverMode(flags); mode >= 0) {
        uint16_t a = 0, b = 0, c = 0;
        ocn::recogniseLine(mode, &img, line, nullptr, &a, &b, &c);
    }
    if (const int mode = postMode(flags); mode >= 0)
        ocn::postProcessLine(mode, line, lang);
    return 1;
}

int OCN_ProcessFormToDuvad(const OCR_TABLE_INFO* tables, int count, OCN_BLOCK* block)
{
    if (!tables || !block)
        return 0;
    // The forms handed before are replaced, and freed rather than dropped.
    for (OCN_FORM* f = block->form_list; f;) {
        OCN_FORM* next = f->next;
        form_free(f);
        f = next;
    }
    block->form_list = nullptr;
    OCN_FORM** tail = &block->form_list;
    for (int t = 0; t < count; ++t) {
        const OCR_TABLE_INFO& info = tables[t];
        OCN_FORM* form = form_alloc();
        if (!form)
            continue;
        form->box = {info.rect.left, info.rect.top, info.rect.right, info.rect.bottom};
        OCN_CELL** cells = &form->cell_list;
        for (int k = 0; info.lpCell && k < info.nCellCount; ++k) {
            OCN_CELL* cell = cell_alloc();
            if (!cell)
                continue;
            const OCR_COORDINATE& r = info.lpCell[k];
            cell->box = {r.left, r.top, r.right, r.bottom};
            *cells = cell;
            cells = &cell->next;
        }
        *tail = form;
        tail = &form->next;
    }
    for (OCN_BLOCK* b = block; b; b = b->next)
        for (OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next) {
            if (s->type != 4)
                continue;
            for (const OCN_FORM* f = b->form_list; f; f = f->next)
                if (formCovers(f, s)) {
                    s->type = 0;
                    break;
                }
        }
    return 1;
}

} // extern "C"
