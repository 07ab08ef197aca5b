/*
 * Takes a page from loaded image through segmented blocks to recognised, laid-out text;
 * ProcessSinglePage picks the step from the page's stage and the command. Segmentation builds the
 * block tree at page->lpBlock and the global list seg_rect, which the block editor copies to
 * page->lpSegRgn and back. Recognition cuts the blocks into lines and characters, classifies them
 * or hands Latin ones to the Latin engine, then runs fix-ups in a fixed order. BeAbort and the
 * character counters are globals shared by these steps, so two pages cannot be recognised at once.
 * Work is delegated to a kernel service table whose entries may be null.
 */
#include "libs/glyphon/api/PagePipeline.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/Post/PostGrammar.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/api/KernelSdk.h"
#include "libs/glyphon/api/KernelTextExport.h"
#include "libs/glyphon/api/PageDump.h"
#include "libs/glyphon/api/TextConfidence.h"
#include "libs/glyphon/latin/LatinGlue.h"

#include <algorithm>
#include <cstring>

extern "C" {

// Non-zero stops recognition. The window callback receives its address and may set it;
// to_recognition looks at it before each character it classifies.
int BeAbort = 0;
// Characters done so far, for the progress display. It is 16 bits wide and wraps after 65,535, so
// it must not be used as an exact count.
uint16_t RecogChars = 0;
int TotalChars = 0;
int TotalChineseChars = 0;
int TotalEnglishChars = 0;
// The guess for a pure-English sub-block, whose characters are unknown until the Latin engine has
// read it; reportLatinLines then swaps the guess for the real count.
int EngNumPerSblk = 300;

}  // extern "C"

namespace {

// 180 / pi, rounded. The page keeps its skew in degrees and the kernel image in radians: baseImage
// divides by this and SegmentPage multiplies by it on the way back.
constexpr float kDegreesPerRadian = 57.296f;
constexpr int kTextHorizontal = OCR_DIR_HORIZONTAL;
constexpr int kTextVertical = OCR_DIR_VERTICAL;

// Masks of the erased-region clearing: Lmask keeps the pixels left of the
// left edge, Rmask those from the right edge on (most significant bit first).
constexpr uint8_t Lmask[8] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
// For an erased span of pixels 3 to 5 in one byte, Lmask[3] is 0xE0 and Rmask[6] is 0x03; together
// they give 0xE3, which clears just the three pixels between.
constexpr uint8_t Rmask[8] = {0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};

// An entry of the table may be null, so its pointer is tested before use, either by the caller or
// by `call`.
const OCR_KERNEL_SERVICES& svc() { return *OCR_KernelServices(); }

int attribute(const uint8_t* block, int number) { return get_attribute(number, block, nullptr); }

bool isTextSubBlock(const OCR_SUBBLOCK* s) { return s->nKind == kTextHorizontal || s->nKind == kTextVertical; }

void showPercent(int done, int total, int phase)
{
    if (DudoShowPercent)
        DudoShowPercent(done, total, phase);
}
void updateScreen(int kind)
{
    if (DudoUpdateScreen)
        DudoUpdateScreen(kind);
}
void showError(int code)
{
    if (DudoShowErrMsg)
        DudoShowErrMsg(code);
}
void markRectangle(const OCR_COORDINATE& r, int kind)
{
    if (DudoMarkRectangle)
        DudoMarkRectangle(r.left, r.top, r.right, r.bottom, kind);
}
// Passes BeAbort along so that the callback can ask for a stop. The callback's return value is
// dropped here; opening the window needs that value and so calls DudoRecogWindow directly.
void recogWindow(int phase, OCR_CHAR* ch)
{
    if (DudoRecogWindow)
        DudoRecogWindow(phase, ch, &BeAbort);
}

// Calls a neighbour when it is linked in.
template <class F, class... A>
void call(F f, A... args)
{
    // The service's own result is lost here. A step that depends on it has to test the pointer and
    // call the service itself, as SegmentPage does.
    if (f)
        f(args...);
}

// Fills the fields that segmentation and recognition share. The attributes stay zero, and each
// caller sets those it needs afterwards.
void baseImage(const PAGEINFO& page, OCR_PAGE_IMAGE& image)
{
    std::memset(&image, 0, sizeof image);
    image.nBinHandle = page.PageImg.nBinHandle;
    image.nWidthByte = page.PageImg.wWidthByte;
    image.nHeight = page.PageImg.wHeight;
    std::memcpy(image.command, page.command, sizeof image.command);
    image.nResolution = GetImageResolution(&page.PageImg);
    image.fSkew = page.PageImg.fSkewAngle / kDegreesPerRadian;
}

// Counts the nodes of the character list, blanks included. OCR_ALLOC_FAILED serves as the
// end-of-list test here and in the other list walks, in place of a plain null comparison.
int lineCharacters(const OCR_LINE* line)
{
    int n = 0;
    for (const OCR_CHAR* c = line->lpChar; !OCR_ALLOC_FAILED(c); c = c->lpNext)
        ++n;
    return n;
}

// Counts every line's characters onto the line and the lines onto the
// sub-block; the sub-block's character total.
int countSubBlock(OCR_SUBBLOCK* s)
{
    // An empty sub-block gets a line count of 0 and returns 0. The counts are written into the
    // tree as a side effect, and finishLayout and Get_Text_Layout read them from there.
    int total = 0;
    int lines = 0;
    for (OCR_LINE* l = s->lpLine; !OCR_ALLOC_FAILED(l); l = l->lpNext) {
        l->nCharCount = lineCharacters(l);
        total += l->nCharCount;
        ++lines;
    }
    s->nLineCount = lines;
    return total;
}

// Latin-engine results of a sub-block or table block: each line marked, the
// characters counted into the progress and the estimate corrected.
void reportLatinLines(const OCR_SUBBLOCK* first, bool wholeChain)
{
    // Reads the counts already stored on the lines, so the Latin engine must have set them before
    // this is called.
    int counter = 0;
    for (const OCR_SUBBLOCK* s = first; !OCR_ALLOC_FAILED(s); s = wholeChain ? s->lpNext : nullptr) {
        for (const OCR_LINE* l = s->lpLine; !OCR_ALLOC_FAILED(l); l = l->lpNext) {
            markRectangle(l->ori_coord, 2);
            counter += l->nCharCount;
        }
    }
    RecogChars = static_cast<uint16_t>(RecogChars + counter);
    // With an estimate of 1,000 in total and 240 characters really read, the total becomes 1,000 +
    // 240 - 300 = 940.
    TotalChars += counter - EngNumPerSblk;
    // The total is cut to 16 bits to match the width of RecogChars.
    showPercent(RecogChars, TotalChars & 0xFFFF, 0);
}

// A blank run of k characters between start and end gets evenly spaced
// positions on the line's middle.
void placeBlanks(OCR_CHAR* firstBlank, int k, int start, int end, int mid, bool vertical)
{
    // The k blanks split the gap into k + 1 parts: for a gap from 100 to 139 and three blanks the
    // step is 40 / 4 = 10, giving positions 110, 120 and 130. In a gap narrower than k + 1 the
    // step is 0 and the blanks all sit at `start`; overlapping neighbours can make it negative.
    const int step = (end - start + 1) / (k + 1);
    OCR_CHAR* c = firstBlank;
    for (int i = 1; i <= k && !OCR_ALLOC_FAILED(c); ++i, c = c->lpNext) {
        const int p = start + i * step;
        const OCR_COORDINATE box = vertical ? OCR_COORDINATE{mid - 1, p - 1, mid + 1, p + 1}
                                            : OCR_COORDINATE{p - 1, mid - 1, p + 1, mid + 1};
        // Both coordinate sets get the same small box, one pixel to either side of the computed
        // point.
        c->ori_coord = box;
        c->coord = box;
    }
}

// Gives positions to the blank characters of each line by finding runs of them between printed
// neighbours. The direction comes from the sub-block's attribute, 1 for horizontal and 2 for
// vertical; with other values the blanks keep the coordinates they have.
void assignBlanks(OCR_SUBBLOCK* s)
{
    const int direction = attribute(s->attri, OCR_ATTR_DIRECTION);
    if (direction != 1 && direction != 2)
        return;
    const bool vertical = direction == 2;
    for (OCR_LINE* l = s->lpLine; !OCR_ALLOC_FAILED(l); l = l->lpNext) {
        const int mid = vertical ? (l->ori_coord.left + l->ori_coord.right) / 2
                                 : (l->ori_coord.top + l->ori_coord.bottom) / 2;
        // A run at the head of the line is measured from the sub-block's edge, not the line's; a
        // run at the tail likewise ends at the sub-block's far edge.
        int start = vertical ? s->ori_coord.top : s->ori_coord.left;
        OCR_CHAR* runStart = nullptr;
        int run = 0;
        for (OCR_CHAR* c = l->lpChar; !OCR_ALLOC_FAILED(c); c = c->lpNext) {
            if (c->nType == OCR_CHAR_TYPE_BLANK) {
                // Only the first blank of a run is remembered, since placeBlanks follows the list
                // from there for `run` characters.
                if (run++ == 0)
                    runStart = c;
                continue;
            }
            // A printed character closes the run before it: its near edge ends the gap, and its
            // far edge becomes the start of the next one.
            if (run > 0)
                placeBlanks(runStart, run, start, vertical ? c->ori_coord.top : c->ori_coord.left, mid, vertical);
            run = 0;
            start = vertical ? c->ori_coord.bottom : c->ori_coord.right;
        }
        // Blanks at the end of the line have no printed character after them to close the run in
        // the loop.
        if (run > 0)
            placeBlanks(runStart, run, start, vertical ? s->ori_coord.bottom : s->ori_coord.right, mid, vertical);
    }
}

// Turns recognised blocks into the page's final layout. The order matters: spaces and merges
// change the lists, so blank coordinates and counts come after them, and the text layout after the
// counts it weighs.
void finishLayout(PAGEINFO* page)
{
    const int insert = page->command[3] & OCR_CMD_INSERT_SPACE;
    const int merge = page->command[3] & OCR_CMD_MERGE_SUBBLOCK;
    const bool single = attribute(page->Attri, OCR_ATTR_SINGLE_COLUMN) == 1;
    if (page->swTable && merge)
        Table_Layout(&page->lpBlock);
    // The single-column process is told whether spaces are wanted, so the separate insertion runs
    // only when the page is not single-column.
    if (single)
        call(svc().SingleColumnProcess, &page->lpBlock, page->swTable, insert ? 1 : 0);
    else if (insert)
        call(svc().InsertSpaceBetweenCharacters, page->lpBlock);
    if (merge) {
        // Merging takes the address of the page's block pointer and may change the first block, so
        // the pointer is tested again below and `first` is read only afterwards.
        merge_subblocks(&page->lpBlock);
        if (!OCR_ALLOC_FAILED(page->lpBlock))
            copy_attribute(OCR_ATTR_DATA_TYPE, page->Attri, page->lpBlock->attri);
    }
    AssignCoordinateOfBlankChar(page->lpBlock);
    OCR_BLOCK* first = page->lpBlock;
    if (OCR_ALLOC_FAILED(first))
        return;
    // Counts again because the steps above can add blanks and join lines; the line count and text
    // layout below use these fresh values.
    GetCharacterNumber(first);
    page->bTextLayout = static_cast<uint8_t>(Get_Text_Layout(first));
    page->wCharIndex = 255;
    OCR_SUBBLOCK* s = first->lpSubBlock;
    if (OCR_ALLOC_FAILED(s))
        return;
    page->wLineCount = static_cast<uint16_t>(s->nLineCount);
    // The current line and character start at the first line of the first sub-block; when that
    // sub-block has no line, the top line and current character are left alone.
    page->lpCurLine = s->lpLine;
    if (!OCR_ALLOC_FAILED(page->lpCurLine)) {
        page->lpTopLine = page->lpCurLine;
        page->lpCurChar = page->lpCurLine->lpChar;
    }
}

// The original flow's re-checks between the apostrophe patch and the Latin
// case repairs: dictionary marking, similar characters, suspects, spelling.
void originalMiddle(PAGEINFO* page, OCR_PAGE_IMAGE* image)
{
    // Each of the two similar-character passes and the re-check of suspects between them is
    // preceded by its own dictionary marking, so each works from marks made after the step before
    // it.
    const OCR_KERNEL_SERVICES& s = svc();
    OCR_BLOCK* blocks = page->lpBlock;
    const auto cp = static_cast<signed char>(nDudoLanguage);
    OCR_Timer(1, "RcgPost", TotalChars);
    call(s.SpellingMarkPage, page, 4);
    call(s.process_similar_character, blocks, cp);
    call(s.SpellingMarkPage, page, 4);
    call(s.RecheckSuspensiveCharacter, page);
    call(s.SpellingMarkPage, page, 4);
    call(s.process_similar_character, blocks, cp);
    if (nDudoLanguage == DUDO_CODEPAGE_BIG5)
        call(s.settle_traditional_look_alikes, page, image);
    OCR_Timer(1, "Recheck", TotalChars);
    // The full spelling check comes after the marking and re-check passes, and only when the page
    // asks for it.
    if (page->swSpellingCheck) {
        call(s.SpellingCheckPage, page, 4);
        OCR_Timer(1, "SpellingChk", TotalChars);
    }
    if (nDudoLanguage == DUDO_CODEPAGE_KSC)
        call(s.recog_ksc_similar_char, page, image, 1);
}

// The neural flow's middle: the re-check, then the Japanese grammar when
// spelling is checked.
void neuralMiddle(PAGEINFO* page, OCR_PAGE_IMAGE* /*image*/)
{
    // The image goes unused; the parameter is there to fit OCR_RECHECK_MIDDLE, the type through
    // which the flow receives its middle.
    RecheckByNeuralEngine(page);
    if (page->swSpellingCheck && nDudoLanguage == DUDO_CODEPAGE_JIS)
        Grammar(page);
}

// The fix-ups after classification, in their order, with the flow's own
// re-checks in the middle.
void runFixUps(PAGEINFO* page, OCR_PAGE_IMAGE* image, OCR_RECHECK_MIDDLE middle, bool fontSize)
{
    const OCR_KERNEL_SERVICES& s = svc();
    // The first block is read once and handed to many of the steps, so a fix-up must not replace
    // the page's first block: later steps would go on with the old one.
    OCR_BLOCK* blocks = page->lpBlock;
    const int codePage = nDudoLanguage;
    // One command bit governs two places: which routine handles inline English, and whether the
    // capital and alphanumeric repairs run after the middle.
    const bool originalInline = page->command[3] & OCR_CMD_ORIGINAL_INLINE;

    call(s.check_similar_character_by_size, page, image);
    call(s.remove_Class_II_character, blocks, page->swClassIIFilter);
    call(s.DisableHongKongFont, blocks, page->swHongKongFont);
    call(s.recheck_pure_english, image, blocks);
    if (codePage == DUDO_CODEPAGE_JIS)
        call(s.process_fuzzy_kana, image, blocks);
    if (codePage == DUDO_CODEPAGE_BIG5)
        call(s.process_direction_of_hor_title, blocks);
    if (page->swInlineEnglish) {
        if (originalInline)
            call(s.process_inline_English_character, page);
        else
            call(s.recheck_inline_English_by_Latin_engine, page, 0);
        OCR_Timer(1, "InLine", TotalChars);
    }
    call(s.process_error_reading_of_I, blocks);
    if (codePage == DUDO_CODEPAGE_JIS) {
        call(s.CheckSimilarGanaAndKana, blocks);
        call(s.Distinguish_KANA_By_Size, blocks);
    }
    call(s.recheck_parenthesis, image, blocks);
    call(s.patch_index_for_AP, blocks);
    // The middle comes after patch_index_for_AP and before the late English repairs, so its
    // re-checks see patched indexes. OCR_RecogPageFlow calls the reverse patch at its end.
    if (middle)
        middle(page, image);
    if (originalInline) {
        call(s.process_capital_and_small_english, blocks);
        call(s.process_alpha_numeric, image, blocks);
    }
    call(s.process_En_in_table, blocks);
    call(s.remove_invalid_candidate, blocks);
    call(s.calculate_fone_face_id, page, image);
    // The original flow asks for font sizes and the neural flow does not.
    if (fontSize)
        call(s.calculate_fone_size, page, image);
    OCR_Timer(1, "Font Face", TotalChars);
}

}  // namespace

extern "C" {

// Unlike SegmentPage, this does not copy the page's attributes into the image: apart from the
// user-database switch they stay zero.
void OCR_BuildRecognitionImage(const PAGEINFO* page, OCR_PAGE_IMAGE* image)
{
    baseImage(*page, *image);
    set_attribute(OCR_ATTR_USER_DB, image->attri, page->swUserTrainedDB);
}

// Language numbers 1 to 3 pass through as the cutting mode; others give 0, so 2 stays 2 and 4
// becomes 0.
int OCR_CuttingCodePageMode(void)
{
    return nDudoLanguage >= 1 && nDudoLanguage <= 3 ? nDudoLanguage : 0;
}

void OCR_ClassifyCutCharacter(OCR_PAGE_IMAGE* image, OCR_CHAR* ch, int vertical, int remap, int half, int mode)
{
    if (ch->Code[0] == OCR_CODE_BLANK)
        return;
    // Type 4 is settled by size against half the nominal character size. With `half` at 20, a 12 x
    // 15 box becomes type 2 and a 30 x 28 box type 1, while a 10 x 30 box stays type 4. This must
    // precede the recognizer, which receives the character with its type.
    if (remap && ch->nType == 4) {
        if (std::max(ch->nWidth, ch->nHeight) < half)
            ch->nType = 2;
        else if (std::min(ch->nWidth, ch->nHeight) > half)
            ch->nType = 1;
    }
    // A negative mode keeps the method already on the character. Calls from to_recognition never
    // take that path, since the mode is forced into 0 to 2 there.
    if (mode >= 0)
        ch->recog_method = static_cast<uint8_t>(mode);
    if (svc().recognize_one_character)
        svc().recognize_one_character(image, ch, vertical);
    if (ch->Code[0] == OCR_CODE_REJECT)
        set_attribute(OCR_ATTR_RECOGNISED, ch->attri, 1);
}

// The result tells whether the command suits the stage and was not aborted. A segmentation or
// recognition that fails otherwise still returns 1, so a caller learns from bStage whether the
// page moved on.
int ProcessSinglePage(PAGEINFO* page, int command)
{
    if (!page)
        return 0;
    int result = 1;
    int abort = 0;
    // Kept to tell a page recognised by this call from one that arrived recognised. The later test
    // compares stages by order, so their values must rise from loaded through segmented to
    // recognised.
    const uint8_t stageBefore = page->bStage;
    switch (page->bStage) {
    case OCR_STAGE_FILELOADED:
        if (command == OCR_PROCESS_SEGMENT) {
            if (SegmentPage(page) == 1) {
                page->bStage = OCR_STAGE_SEGMENTED;
                InitBlockEditor(page);
            }
            page->nCurRegion = 0;
        } else if (command == OCR_PROCESS_RECOGNIZE) {
            // A one-pass page goes straight to the Latin engine, without SegmentPage or the block
            // editor.
            if (BeProcessByOnePass(page) == 1) {
                SetForeignLanguage(page->bForeignLanguage);
                if (RecogEngPage(page) == 1) {
                    // A Latin page's blocks read from a picture give no text.
                    OCR_DropUnreadBlocks(page);
                    updateScreen(DUDO_SCREEN_RECOGNIZED);
                    page->bStage = OCR_STAGE_RECOGNIZED;
                }
                updateScreen(DUDO_SCREEN_DONE);
            } else if (SegmentPage(page) == 1) {
                if (BeSkipBlockEdit(page) == 1)
                    set_attribute(OCR_ATTR_NO_EDIT, page->lpBlock->attri, 1);
                // Here the editor's region list serves as a check that there is something to read.
                // EndBlockEditor is not called on this path, so recognition uses seg_rect as
                // SegmentPage left it.
                if (InitBlockEditor(page) != 0) {
                    updateScreen(DUDO_SCREEN_START);
                    if (RecogPage(page, &abort) == 1) {
                        updateScreen(DUDO_SCREEN_RECOGNIZED);
                        page->bStage = OCR_STAGE_RECOGNIZED;
                    } else if (abort != 0) {
                        reset_working_space(page);
                        result = 0;
                    }
                    updateScreen(DUDO_SCREEN_DONE);
                }
            }
        } else {
            result = 0;
        }
        break;
    case OCR_STAGE_SEGMENTED:
        if (command == OCR_PROCESS_RECOGNIZE) {
            // Brings the regions in page->lpSegRgn, with any edits made between the two calls,
            // back into seg_rect, from which recognition builds its blocks.
            EndBlockEditor(page);
            if (RecogPage(page, &abort) == 1) {
                updateScreen(DUDO_SCREEN_RECOGNIZED);
                page->bStage = OCR_STAGE_RECOGNIZED;
            } else if (abort != 0) {
                // An abort here leaves the page at the segmented stage without a reset, unlike the
                // abort of a page segmented and recognised in one command.
                result = 0;
            }
            updateScreen(DUDO_SCREEN_DONE);
        } else {
            result = 0;
        }
        break;
    default:
        result = 0;
        break;
    }
    // Only a page this call has recognised is laid out: a refused command on
    // a recognised page would otherwise insert its spaces or merge it again.
    if (page->bStage > OCR_STAGE_SEGMENTED && stageBefore <= OCR_STAGE_SEGMENTED)
        finishLayout(page);
    DumpPageInfoToDiskForDebugging(page);
    return result;
}

// Builds the block tree from the whole page or from the selected regions, segments it and fills
// seg_rect. On failure it reports the error, resets the working space and returns 0.
int SegmentPage(PAGEINFO* page)
{
    if (!page)
        return 0;
    OCR_PAGE_IMAGE image;
    baseImage(*page, image);
    std::memcpy(image.attri, page->Attri, sizeof image.attri);

    // A tree left on the page would be lost when the new one replaces it.
    if (!OCR_ALLOC_FAILED(page->lpBlock))
        close_blocking_per_image(page->lpBlock);
    page->lpBlock = nullptr;

    OCR_PAGE_PARAM param{};
    // The width given is that of the padded row: 126 bytes a row count as 1,008 pixels, even when
    // the page itself is narrower.
    call(svc().InitBlockParam, image.nResolution, image.nWidthByte * 8, image.nHeight, &param);

    const int width = page->PageImg.wWidth;
    const int height = page->PageImg.wHeight;
    bool built = false;
    if (page->nSelRgn == 0) {
        OCR_RECTANGLE region{};
        region.coord = OCR_COORDINATE{0, 0, width, height};
        copy_attribute(OCR_ATTR_DATA_TYPE, page->Attri, region.attri);
        set_attribute(OCR_ATTR_TYPE, region.attri, 1);
        for (int number : {OCR_ATTR_LAYOUT_STYLE, OCR_ATTR_SINGLE_COLUMN, OCR_ATTR_DIRECTION})
            copy_attribute(number, page->Attri, region.attri);
        // The whole-page region is also stored in the first selection slot, but nSelRgn stays 0,
        // so later steps still treat the page as having no selection.
        if (page->lpSelRgn)
            page->lpSelRgn[0] = region;
        OCR_BLOCK* block = block_alloc();
        if (!OCR_ALLOC_FAILED(block)) {
            block->ori_coord = OCR_COORDINATE{0, 0, width, height - 1};
            block->coord = block->ori_coord;
            std::memcpy(block->attri, region.attri, OCR_ATTRI_SIZE);
            block->PageParam = param;
            page->lpBlock = block;
            built = true;
        }
    } else if (page->lpSelRgn && svc().CreateBlockHead) {
        int spare = 0;
        svc().CreateBlockHead(page->nSelRgn, page->lpSelRgn, &page->lpBlock, &spare, &param);
        built = !OCR_ALLOC_FAILED(page->lpBlock);
    }
    if (!built) {
        page->lpBlock = nullptr;
        showError(OCR_ERR_NO_REGION);
        reset_working_space(page);
        return 0;
    }
    for (OCR_BLOCK* b = page->lpBlock; !OCR_ALLOC_FAILED(b); b = b->lpNext)
        copy_attribute(OCR_ATTR_LAYOUT_STYLE, page->Attri, b->attri);

    const auto segment = svc().seg_image_to_block;
    // Data types up to 7 also go through the Latin segmentation. BeProcessByOnePass and the table
    // branch of to_recognition draw the same line at 7.
    if (attribute(page->Attri, OCR_ATTR_DATA_TYPE) > 7) {
        if (segment && segment(&image, &page->lpBlock, 1) == 1) {
            showPercent(98, 100, 0);
            page->swTable = exist_table(page->lpBlock);
        }
    } else {
        // A failure here does not end the function: swTable keeps its old value, and
        // init_edit_block below decides the result.
        if (segment && segment(&image, &page->lpBlock, 0) == 1) {
            showPercent(95, 100, 0);
            page->swTable = exist_table(page->lpBlock);
        }
        SegmentEngPage(page);
    }
    showPercent(100, 100, 0);

    int result = 0;
    // Both globals are passed by address, so the service can replace the list as well as its
    // count. EndBlockEditor later resizes the same list with OCR_realloc, so it has to come from
    // that allocator.
    if (svc().init_edit_block && svc().init_edit_block(page->lpBlock, &seg_rect, &seg_rect_num) == 1) {
        result = 1;
    } else {
        showError(OCR_ERR_NO_REGION);
        reset_working_space(page);
    }
    // Takes over the skew held in the image after segmentation, turned back into degrees: 0.02
    // radians become about 1.15.
    page->PageImg.fSkewAngle = image.fSkew * kDegreesPerRadian;
    return result;
}

// One pass needs a page without selected regions, a data type up to 7 and Latin engine 2 or 5,
// because RecogEngPage is given the page as a whole.
int BeProcessByOnePass(PAGEINFO* page)
{
    if (!page || page->nSelRgn > 0)
        return 0;
    if (attribute(page->Attri, OCR_ATTR_DATA_TYPE) > 7)
        return 0;
    const int engine = Get_LatinEngine();
    return engine == 2 || engine == 5 ? 1 : 0;
}

// Every block must have region mode 1; a single other block, or an empty tree, gives 0.
int BeSkipBlockEdit(PAGEINFO* page)
{
    if (!page || OCR_ALLOC_FAILED(page->lpBlock))
        return 0;
    for (const OCR_BLOCK* b = page->lpBlock; !OCR_ALLOC_FAILED(b); b = b->lpNext)
        if (attribute(b->attri, OCR_ATTR_REGION_MODE) != 1)
            return 0;
    return 1;
}

// Copies the segmented rectangles into page->lpSegRgn for editing, cut to the selected regions if
// there are any. With nothing to copy, or no memory, it reports an error, resets the working space
// and returns 0.
int InitBlockEditor(PAGEINFO* page)
{
    if (!page)
        return 0;
    int capacity = std::max(seg_rect_num, 0);
    // Allocates eight entries beyond the expected number. If this fails the page keeps its old
    // array, though the region count is set to 0 below.
    auto* regions = static_cast<OCR_RECTANGLE*>(
        OCR_realloc(page->lpSegRgn, (capacity + 8) * static_cast<int>(sizeof(OCR_RECTANGLE))));
    int count = 0;
    bool failed = regions == nullptr;
    if (regions)
        page->lpSegRgn = regions;
    auto append = [&](const OCR_COORDINATE& r, const uint8_t* attri) {
        if (failed)
            return;
        OCR_RECTANGLE& target = page->lpSegRgn[count++];
        target = OCR_RECTANGLE{};
        target.coord = r;
        std::memcpy(target.attri, attri, OCR_ATTRI_SIZE);
        // Growing after the write keeps at least one free entry for the next append. With 5
        // rectangles there is room for 13 at first; the fifth append raises `capacity` to 13, and
        // the thirteenth raises it to 21.
        if (count >= capacity) {
            capacity += 8;
            auto* grown = static_cast<OCR_RECTANGLE*>(
                OCR_realloc(page->lpSegRgn, capacity * static_cast<int>(sizeof(OCR_RECTANGLE))));
            // The old array is still valid after a failed resize, so it stays on the page and
            // `failed` ends both loops.
            if (!grown)
                failed = true;
            else
                page->lpSegRgn = grown;
        }
    };
    // Each selection goes through the whole list, so a rectangle crossing two selections is added
    // twice, once for each part. That is how the count can exceed seg_rect_num and why the array
    // may have to grow.
    for (int k = 0; k < std::max(page->nSelRgn, 1) && !failed && seg_rect; ++k) {
        for (int i = 0; i < seg_rect_num && !failed; ++i) {
            const OCR_SEG_RECT& e = seg_rect[i];
            if (attribute(e.attri, OCR_ATTR_TYPE) > 4)
                continue;
            if (page->nSelRgn == 0 || !page->lpSelRgn) {
                append(e.ori_coord, e.attri);
                continue;
            }
            OCR_COORDINATE cut{};
            if (OCR_IntersectRect(&cut, &e.ori_coord, &page->lpSelRgn[k].coord))
                append(cut, e.attri);
        }
        // Without usable selections one pass has already added the rectangles whole; another would
        // duplicate them.
        if (page->nSelRgn == 0 || !page->lpSelRgn)
            break;
    }
    if (failed || count == 0) {
        page->nSegRgn = 0;
        showError(OCR_ERR_NO_REGION);
        reset_working_space(page);
        return 0;
    }
    page->nSegRgn = count;
    return 1;
}

// Rebuilds seg_rect from the page's regions. The count is zeroed first and set again only after
// the copy, so a failure leaves an empty list instead of a half-filled one.
int EndBlockEditor(PAGEINFO* page)
{
    if (!page)
        return 0;
    if (page->nSegRgn > 0 && page->lpSegRgn) {
        seg_rect_num = 0;
        const int room = page->nSegRgn + 8;
        auto* grown = static_cast<OCR_SEG_RECT*>(OCR_realloc(seg_rect, room * static_cast<int>(sizeof(OCR_SEG_RECT))));
        if (grown) {
            seg_rect = grown;
            // Only coordinates and attributes are copied back, so the other fields, and the eight
            // spare entries, have to start from zero.
            std::memset(seg_rect, 0, static_cast<size_t>(room) * sizeof(OCR_SEG_RECT));
            for (int i = 0; i < page->nSegRgn; ++i) {
                seg_rect[i].ori_coord = page->lpSegRgn[i].coord;
                std::memcpy(seg_rect[i].attri, page->lpSegRgn[i].attri, OCR_ATTRI_SIZE);
            }
            seg_rect_num = page->nSegRgn;
            return 1;
        }
    }
    seg_rect_num = 0;
    showError(OCR_ERR_NO_REGION);
    reset_working_space(page);
    return 0;
}

// Sets the pixels of the erased regions to 0 in the binary image, then frees the list, so a second
// call has nothing to do. Right and bottom edges are exclusive.
int UpdateErasedRegion(PAGEINFO* page)
{
    if (!page || page->nErasedRgn <= 0 || !page->lpErasedRgn)
        return 1;
    const PAGEIMG& img = page->PageImg;
    const int widthBytes = img.wWidthByte;
    // The limit is the smaller of the page width and what a row can hold, which keeps the byte
    // index within the row.
    const int rightLimit = std::min<int>(img.wWidth, widthBytes * 8);
    for (int i = 0; i < page->nErasedRgn; ++i) {
        const OCR_COORDINATE& r = page->lpErasedRgn[i];
        const int left = std::max(r.left, 0);
        const int top = std::max(r.top, 0);
        const int right = std::min(r.right, rightLimit);
        const int bottom = std::min<int>(r.bottom, img.wHeight);
        if (left >= right || top >= bottom || img.nBinHandle <= 0)
            continue;
        // For pixels 10 to 28 (right edge 29), `first` is 1 and `last` is 3: byte 1 keeps pixels 8
        // and 9 through 0xC0, byte 2 becomes 0, and byte 3 keeps pixels 29 to 31 through 0x07.
        const int first = left / 8;
        const int last = right / 8;
        for (int y = top; y < bottom; ++y) {
            auto* row = static_cast<uint8_t*>(mem_get_bank(img.nBinHandle, y, nullptr, 1));
            if (!row)
                continue;
            // When both edges fall in one byte the masks must be joined by OR before use; applied
            // one after the other they would clear the whole byte.
            if (first == last) {
                row[first] &= static_cast<uint8_t>(Lmask[left % 8] | Rmask[right % 8]);
                continue;
            }
            row[first] &= Lmask[left % 8];
            for (int x = first + 1; x < last; ++x)
                row[x] = 0;
            // A right edge at the end of the row leaves no last byte to keep.
            if (last < widthBytes)
                row[last] &= Rmask[right % 8];
        }
    }
    OCR_free(page->lpErasedRgn);
    page->lpErasedRgn = nullptr;
    page->nErasedRgn = 0;
    return 1;
}

// The neural flow needs three things: an engine that reports itself launched, the page's command
// bit and a linked entry. Without any one of them the original method reads the page.
int RecogPage(PAGEINFO* page, int* abort)
{
    if (!page)
        return 0;
    if (page->bForeignLanguage)
        SetForeignLanguage(page->bForeignLanguage);
    if (svc().be_neural_engine_launched && svc().be_neural_engine_launched(1) != 0 &&
        (page->command[3] & OCR_CMD_NEURAL_ENGINE) && svc().RecogPageWithNeuralEngine)
        return svc().RecogPageWithNeuralEngine(page, abort);
    return RecogPageByOriginalMethod(page, abort);
}

int RecogPageByOriginalMethod(PAGEINFO* page, int* abort)
{
    return OCR_RecogPageFlow(page, abort, originalMiddle, 1);
}

int RecogPageWithNeuralEngine(PAGEINFO* page, int* abort) { return OCR_RecogPageFlow(page, abort, neuralMiddle, 0); }

// The recognition flow both methods share; `middle` supplies the re-checks in which they differ.
// Returns 1 when it ran to the end and 0 on failure or abort.
int OCR_RecogPageFlow(PAGEINFO* page, int* abort, OCR_RECHECK_MIDDLE middle, int fontSize)
{
    if (!page)
        return 0;
    OCR_Timer(0, "Begin", 0);
    OCR_PAGE_IMAGE image;
    OCR_BuildRecognitionImage(page, &image);

    // Cutting happens once per page: with bEditDone set, a repeated run classifies the characters
    // already in the tree instead of cutting them again.
    if (page->bEditDone == 0 && seg_rect_num > 0) {
        const auto end = svc().end_edit_block;
        // The order is fixed by the && chain: blocks from the edited rectangles, then lines, then
        // characters, each stage working on what the one before left in the tree.
        const bool done = end && end(&image, &page->lpBlock, seg_rect, seg_rect_num) == 1 &&
                          to_line(&image, page->lpBlock) == 1 && to_char(&image, page->lpBlock) == 1;
        if (!done) {
            showError(OCR_ERR_NO_REGION);
            reset_working_space(page);
            return 0;
        }
        page->bEditDone = 1;
    }
    // A return of 0 means the window declined to open. The caller's `abort` is not written then,
    // so this counts as a failure and not as an abort.
    if (DudoRecogWindow && DudoRecogWindow(DUDO_WINDOW_OPEN, nullptr, &BeAbort) == 0) {
        reset_working_space(page);
        return 0;
    }
    showPercent(0, 0, DUDO_PHASE_RECOGNITION);
    // Cleared after the window has opened, so only requests made from here on can stop the page.
    BeAbort = 0;
    // Pure-English sub-blocks have not been cut into characters yet, so each counts as an
    // estimate: two of them beside 950 cut characters give 600 + 950 = 1,550.
    TotalEnglishChars = GetPseudoEnglishNumber(page->lpBlock);
    TotalChineseChars = GetCharacterNumber(page->lpBlock);
    TotalChars = TotalEnglishChars + TotalChineseChars;
    RecogChars = 0;

    OCR_Timer(1, "CutChar", TotalChars);
    to_recognition(page, &image, 0);
    OCR_Timer(1, "Recog", TotalChars);
    // Taken after recognition, once reportLatinLines has replaced estimates by real counts.
    page->wTotalChars = static_cast<uint16_t>(TotalChars);

    int result = 0;
    if (BeAbort == 0) {
        runFixUps(page, &image, middle, fontSize != 0);
        result = 1;
    }
    call(svc().reverse_patch_index_for_AP, page->lpBlock);
    call(svc().RemoveInvalidEnglishResult, page);
    call(svc().ConvertDoubleByteEnglishToSingleByte, page->lpBlock);
    call(svc().WidenMarksOfChineseAndJapanese, page->lpBlock);
    recogWindow(DUDO_WINDOW_CLOSE, nullptr);
    // Read after the window is closed, because the closing call also receives BeAbort's address
    // and can still set it; the return value below tests it again for the same reason.
    if (abort)
        *abort = BeAbort;
    OCR_Timer(2, page->szImageFile, TotalChars);
    return BeAbort ? 0 : result;
}

// Cuts every sub-block into lines except the pure-English ones, which the Latin engine reads
// whole. Returns -1 at the first failure, or when no line cutter is linked, so callers must
// compare with 1 and not just test for non-zero.
int to_line(OCR_PAGE_IMAGE* image, OCR_BLOCK* blocks)
{
    for (OCR_BLOCK* b = blocks; !OCR_ALLOC_FAILED(b); b = b->lpNext) {
        for (OCR_SUBBLOCK* s = b->lpSubBlock; !OCR_ALLOC_FAILED(s); s = s->lpNext) {
            if (BePureEnglish(s))
                continue;
            OCR_LINE* lines = nullptr;
            if (!svc().seg_cut_line || svc().seg_cut_line(image, s, &lines) == -1)
                return -1;
            call(svc().Line_Post, image, s, static_cast<char>(1));
        }
    }
    return 1;
}

// Cuts text sub-blocks into characters. Those in state 5 and pure-English ones are passed over,
// and the result is 1 either way.
int to_char(OCR_PAGE_IMAGE* image, OCR_BLOCK* blocks)
{
    const int mode = OCR_CuttingCodePageMode();
    for (OCR_BLOCK* b = blocks; !OCR_ALLOC_FAILED(b); b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; !OCR_ALLOC_FAILED(s); s = s->lpNext)
            if (isTextSubBlock(s) && s->nState != 5 && !BePureEnglish(s))
                call(svc().cut_char_of_subblock, image, s, mode);
    return 1;
}

// Reads the tree block by block along one of three routes: a Latin table as a whole, a
// pure-English sub-block through the Latin engine, and the rest character by character. Returns 0
// when stopped by BeAbort, leaving the remaining characters unread.
int to_recognition(PAGEINFO* page, OCR_PAGE_IMAGE* image, signed char mode)
{
    if (!page)
        return 0;
    if (mode < 0 || mode > 2)
        mode = 0;
    for (OCR_BLOCK* b = page->lpBlock; !OCR_ALLOC_FAILED(b); b = b->lpNext) {
        const int table = attribute(b->attri, OCR_ATTR_TABLE);
        // If the table reader does not return 1, the block falls through and its sub-blocks are
        // read one at a time below.
        if (table == 1 && attribute(b->attri, OCR_ATTR_DATA_TYPE) <= 7 &&
            RecogEngTableBlock(page, b, b->coord.left, b->coord.top, b->coord.right, b->coord.bottom) == 1) {
            reportLatinLines(b->lpSubBlock, true);
            continue;
        }
        for (OCR_SUBBLOCK* s = b->lpSubBlock; !OCR_ALLOC_FAILED(s); s = s->lpNext) {
            if (!isTextSubBlock(s))
                continue;
            if (BePureEnglish(s)) {
                OCR_COORDINATE region{};
                GetValidEngSubBlock(s, &region, table);
                RecogEngSubBlock(page, s, &region);
                reportLatinLines(s, false);
                continue;
            }
            // Size-based typing is off when the low three bits of the data type are all set: types
            // 7 and 15 give 0, type 8 gives 1.
            const int remap = (attribute(s->attri, OCR_ATTR_DATA_TYPE) & 7) != 7;
            const int half = s->nCharSize / 2;
            for (OCR_LINE* l = s->lpLine; !OCR_ALLOC_FAILED(l); l = l->lpNext) {
                // The direction is taken from each line, not from the sub-block, so lines of both
                // directions can stand in one sub-block.
                const int vertical = l->nDirection == kTextVertical ? 1 : 0;
                markRectangle(l->ori_coord, 2);
                for (OCR_CHAR* c = l->lpChar; !OCR_ALLOC_FAILED(c); c = c->lpNext) {
                    // Tested before each character, so a stop requested by the window callback for
                    // one character takes effect before the next is classified.
                    if (BeAbort != 0)
                        return 0;
                    OCR_ClassifyCutCharacter(image, c, vertical, remap, half, mode);
                    recogWindow(DUDO_WINDOW_CHARACTER, c);
                    showPercent(RecogChars, TotalChars & 0xFFFF, 0);
                    ++RecogChars;
                }
            }
        }
    }
    return 1;
}

// Chooses the area the Latin engine reads: the sub-block's own box, or in a table the tighter box
// round its words. Returns 1 even for null arguments, with nothing written then.
int GetValidEngSubBlock(OCR_SUBBLOCK* subBlock, OCR_COORDINATE* region, int table)
{
    if (!subBlock || !region)
        return 1;
    const OCR_COORDINATE& page = subBlock->ori_coord;
    *region = page;
    if (table != 1)
        return 1;
    // The starting values must lie beyond any real coordinate, on the side that lets the first
    // word's min and max replace them.
    OCR_COORDINATE box{OCR_COORD_EMPTY_MIN, OCR_COORD_EMPTY_MIN, OCR_COORD_EMPTY_MAX, OCR_COORD_EMPTY_MAX};
    for (const seg_Word* w = subBlock->lpWord; !OCR_ALLOC_FAILED(w); w = w->lpNext) {
        box.left = std::min(box.left, w->ox1);
        box.top = std::min(box.top, w->oy1);
        box.right = std::max(box.right, w->ox2);
        box.bottom = std::max(box.bottom, w->oy2);
    }
    auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    // The word box is used only if all four edges lie inside the sub-block; a single stray word
    // makes the whole sub-block the region again.
    if (within(box.left, page.left, page.right) && within(box.right, page.left, page.right) &&
        within(box.top, page.top, page.bottom) && within(box.bottom, page.top, page.bottom))
        *region = box;
    return 1;
}

// Refreshes the line and character counts in the tree as well as returning the total. The total is
// kept in 16 bits, so 70,000 characters would come back as 4,464; the per-line counts are not
// affected.
int GetCharacterNumber(OCR_BLOCK* blocks)
{
    uint16_t total = 0;
    for (OCR_BLOCK* b = blocks; !OCR_ALLOC_FAILED(b); b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; !OCR_ALLOC_FAILED(s); s = s->lpNext)
            if (isTextSubBlock(s))
                total = static_cast<uint16_t>(total + countSubBlock(s));
    return total;
}

// Counts one sub-block without looking at its kind, unlike GetCharacterNumber, which takes text
// sub-blocks only.
int GetCharacterNumberPerSblk(OCR_SUBBLOCK* subBlock)
{
    if (OCR_ALLOC_FAILED(subBlock))
        return 0;
    return static_cast<uint16_t>(countSubBlock(subBlock));
}

// The estimate for sub-blocks the Latin engine has yet to read, EngNumPerSblk for each, wrapped to
// 16 bits like the real count.
int GetPseudoEnglishNumber(OCR_BLOCK* blocks)
{
    uint16_t total = 0;
    for (OCR_BLOCK* b = blocks; !OCR_ALLOC_FAILED(b); b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; !OCR_ALLOC_FAILED(s); s = s->lpNext)
            if (isTextSubBlock(s) && BePureEnglish(s))
                total = static_cast<uint16_t>(total + EngNumPerSblk);
    return total;
}

int AssignCoordinateOfBlankChar(OCR_BLOCK* blocks)
{
    for (OCR_BLOCK* b = blocks; !OCR_ALLOC_FAILED(b); b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; !OCR_ALLOC_FAILED(s); s = s->lpNext)
            assignBlanks(s);
    return 1;
}

int AssignCoordinateOfBlankCharPerSblk(OCR_SUBBLOCK* subBlock)
{
    if (!OCR_ALLOC_FAILED(subBlock))
        assignBlanks(subBlock);
    return 1;
}

// Weighs directions by characters, not lines: 120 vertical against 80 others gives 1, while a tie
// or an empty page gives 0. It relies on the counts stored on the lines, so GetCharacterNumber has
// to run first.
int Get_Text_Layout(OCR_BLOCK* blocks)
{
    long long vertical = 0, other = 0;
    for (OCR_BLOCK* b = blocks; !OCR_ALLOC_FAILED(b); b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; !OCR_ALLOC_FAILED(s); s = s->lpNext)
            if (isTextSubBlock(s))
                for (OCR_LINE* l = s->lpLine; !OCR_ALLOC_FAILED(l); l = l->lpNext)
                    (l->nDirection == kTextVertical ? vertical : other) += l->nCharCount;
    return vertical > other ? 1 : 0;
}

// Stops at the first block marked as a table and looks at block attributes only, not at
// sub-blocks.
int exist_table(OCR_BLOCK* blocks)
{
    for (OCR_BLOCK* b = blocks; !OCR_ALLOC_FAILED(b); b = b->lpNext)
        if (attribute(b->attri, OCR_ATTR_TABLE) == 1)
            return 1;
    return 0;
}

}  // extern "C"
