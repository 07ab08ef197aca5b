/*
 * Takes a page image through the kernel and turns what it reads into linked result records.
 * vzPrepareRecognize comes first: it makes the document and loads its databases. vzDoRecognize
 * then adds a page, has the kernel process it and converts the block tree into resultInfo, or into
 * one whole-page picture when nothing converts. vzFinishRecognize frees the document, the page
 * record and the databases. These steps share lpDocu, lpPageInfo and the recognition context,
 * whose options and language are copied into each page before it is processed.
 */
#include "libs/glyphon/api/RecognitionDriver.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/api/DocumentStore.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/KernelSdk.h"
#include "libs/glyphon/api/PageLoader.h"
#include "libs/glyphon/api/RecognitionState.h"
#include "libs/glyphon/api/TiltedScan.h"
#include "platform/events/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

extern "C" {

// OCR_FillRecognitionState rewrites this from the context on every context change, so text written
// here directly lasts only until the next one.
char OutPath[OCR_PATH_SIZE] = {};

// These are the starting values of the context's options. Pages take their switches from the
// context, not from here, so the constants matter only when initialContext() first reads them.
const int UsingFilter = 0;
const int bRecogNewCh = 1;
const int bRecogHKFont = 0;
const int bSpellingCheck = 1;
const int bInlineEnglish = 1;
const int bInlinePostil = 0;

}  // extern "C"

namespace {

constexpr int kCommandInsertSpace = 1;
constexpr int kInlinePostilBit = 4;
constexpr int kProcessThroughRecognition = 3;
constexpr int kPictureSubBlock = 4;
constexpr int kVerticalText = 2;

OCR_DOCUMENT* document() { return static_cast<OCR_DOCUMENT*>(lpDocu); }

// The finish's notes go to the suite's log: the program that loaded the
// engine keeps its user's terminal quiet unless SUITE_DEBUG asks for them.
void say(const char* line)
{
    suite::events::logLine(line);
}

// Positions run on a scale of 0 to 100; a null callback is allowed and simply reports nothing.
void progress(OCR_PROGRESS_PROC callback, int32_t position)
{
    if (callback)
        callback(0, 100, position);
}

// Result rectangles hold 16-bit coordinates, so a value must lie within -32768 to 32767 to
// survive: 40000 would come out as -25536.
int16_t cut16(int32_t value) { return static_cast<int16_t>(value); }

// The result order is top, left, bottom, right, which the brace lists elsewhere in these functions
// must follow too.
RESULTRECT resultRect(const OCR_COORDINATE& c) { return {cut16(c.top), cut16(c.left), cut16(c.bottom), cut16(c.right)}; }

// A null text gives an empty string, and a text too long for size is cut with its terminator kept.
void copyPath(char* out, size_t size, const char* text)
{
    std::snprintf(out, size, "%s", text ? text : "");
}

// Each next pointer is read before its record is freed, since the link lives inside the record.
// Null is accepted, so a page result without the list can be passed as it is.
void freePictureList(IMAGELISTREC* list)
{
    if (!list)
        return;
    for (IMAGEINFOREC* image = list->kImageList; image;) {
        IMAGEINFOREC* next = image->kNextImage;
        OCR_FreeResultRecord(image);
        image = next;
    }
    OCR_FreeResultRecord(list);
}

// Frees from the inside out: the characters of a line, then the line, then its block, then the
// head, because each level is reachable only through the one above it.
void freeTextInfo(TEXTINFOREC* text)
{
    if (!text)
        return;
    for (TEXTBLOCKREC* block = text->kBlockList; block;) {
        for (TEXTLINEREC* line = block->kLineList; line;) {
            for (TEXTCHARREC* ch = line->kCharList; ch;) {
                TEXTCHARREC* next = ch->kNextChar;
                OCR_FreeResultRecord(ch);
                ch = next;
            }
            TEXTLINEREC* next = line->kNextLine;
            OCR_FreeResultRecord(line);
            line = next;
        }
        TEXTBLOCKREC* next = block->kNextBlock;
        OCR_FreeResultRecord(block);
        block = next;
    }
    OCR_FreeResultRecord(text);
}

// An unset, all-zero rectangle has no area, which is how a line without a deskewed frame is told
// from one that has it.
bool hasArea(const OCR_COORDINATE& c) { return c.right > c.left && c.bottom > c.top; }

// The near and far edge across a horizontal line (its top and bottom) or a
// vertical one (its left and right) that its characters take. A line read
// from a tilted page was read in the deskewed frame, and its rectangle on the
// scan is the box around the whole slanting line: tilted a few degrees, that
// box is as tall as several lines, and a text layer drawn in it piles the
// lines onto each other. Such a line's characters take the line's own height
// from the deskewed frame, centred where the line's middle stands on the
// scan; all of a line keeps one band, so that it reads as one line. On a
// straight line the two rectangles are the same size and the band is the
// line's rectangle as it is.
std::pair<int, int> lineBandOnScan(const OCR_LINE& line, bool vertical)
{
    const OCR_COORDINATE& scan = line.ori_coord;
    const OCR_COORDINATE& deskewed = line.coord;
    // A difference in width or height alone marks the line as tilted; a line merely moved, with
    // the same size in both frames, keeps its scan rectangle.
    const bool tilted = hasArea(deskewed) && (deskewed.right - deskewed.left != scan.right - scan.left ||
                                              deskewed.bottom - deskewed.top != scan.bottom - scan.top);
    const int scanNear = vertical ? scan.left : scan.top, scanFar = vertical ? scan.right : scan.bottom;
    if (!tilted)
        return {scanNear, scanFar};
    const int near = vertical ? deskewed.left : deskewed.top, far = vertical ? deskewed.right : deskewed.bottom;
    // Half the difference of the edge sums is the distance between the two middles. With a scan
    // box of 100 to 220 and a deskewed line of 140 to 170, move is (320 - 310) / 2 = 5 and the
    // band is 145 to 175, centred on 160 like the box.
    const int move = ((scanNear + scanFar) - (near + far)) / 2;
    return {near + move, far + move};
}

// One line of a text sub-block; null when memory runs out.
TEXTLINEREC* convertLine(OCR_LINE* line, bool vertical)
{
    // The caller owns the returned line and hangs it in a block. When memory runs out for a
    // character, the line is still returned with the characters converted so far, and kCharCount
    // matches them.
    auto* result = OCR_NewResult<TEXTLINEREC>();
    if (!result)
        return nullptr;
    result->kRect = resultRect(line->ori_coord);
    const auto [nearEdge, farEdge] = lineBandOnScan(*line, vertical);
    OCR_CHAR* first = line->lpChar;
    // The first character is made to start where the line starts, so that its record leaves no gap
    // at the line's beginning. This changes the kernel's own character, not just the copy.
    if (!OCR_ALLOC_FAILED(first) &&
        (first->ori_coord.left != line->ori_coord.left || first->ori_coord.top != line->ori_coord.top)) {
        first->ori_coord.left = line->ori_coord.left;
        first->ori_coord.top = line->ori_coord.top;
    }
    TEXTCHARREC* tail = nullptr;
    for (OCR_CHAR* ch = line->lpChar; !OCR_ALLOC_FAILED(ch); ch = ch->lpNext) {
        auto* record = OCR_NewResult<TEXTCHARREC>();
        if (!record)
            break;
        // Along the line each character keeps its own extent; across it, all take the line's band.
        // In vertical text that means its own top and bottom with the shared left and right.
        if (vertical) {
            record->kRect = {cut16(ch->ori_coord.top), cut16(nearEdge), cut16(ch->ori_coord.bottom), cut16(farEdge)};
        } else {
            record->kRect = {cut16(nearEdge), cut16(ch->ori_coord.left), cut16(farEdge), cut16(ch->ori_coord.right)};
        }
        record->kFontSize = cut16(line->nFontSize);
        record->reserved28 = 0;
        record->kVertical = vertical ? 1 : 0;
        xTransferCharInfo(ch, record);
        (tail ? tail->kNextChar : result->kCharList) = record;
        tail = record;
        ++result->kCharCount;
    }
    return result;
}

}  // namespace

extern "C" {

// Values 1 to 9 share one row and differ only in the Latin-engine code, so 4 gives {0, 4, 7, 20}.
// Values 10 to 13 have rows of their own with code 15, and anything else, 0 and negatives
// included, falls back to the Latin row with 15.
OCR_LANGUAGE_ROW OCR_LanguageRow(int language)
{
    static constexpr int latinCodes[] = {13, 14, 15, 20, 21, 28, 41, 50, 52};
    if (language >= 1 && language <= 9)
        return {0, 4, 7, latinCodes[language - 1]};
    switch (language) {
    case 10:
        return {2, 2, 119, 15};
    case 11:
        return {0, 0, 71, 15};
    case 12:
        return {1, 1, 71, 15};
    case 13:
        return {3, 3, 119, 15};
    default:
        return {0, 4, 7, 15};
    }
}

int DsLanguageToPCCMLanguage(void) { return OCR_LanguageRow(mRecognizeLanguage).latinLanguage; }

// The context learns the language first, then the document is made, and only then are databases
// loaded, because loading reads the data type that OCR_StartDocument stores. When loading fails,
// the document stays in lpDocu until the next preparation or a finish frees it.
int vzPrepareRecognize(int16_t language)
{
    const OCR_LANGUAGE_ROW row = OCR_LanguageRow(language);
    OCR_RecognitionLanguageChanged(language, row.latinLanguage);
    OCR_DOCUMENT* created = OCR_StartDocument(row);
    if (!created)
        return 0;
    const int loaded = OCR_LoadDocumentDatabases(created, row.databaseKind, nullptr);
    if (loaded == 0)
        return 0;
    // vzDoRecognize remembers this value as previousCurrent and puts it back when the first page
    // cannot be read.
    created->wCurPage = 65535;
    return loaded == 1 ? 1 : 0;
}

// Does nothing without a current page. vzDoRecognize calls it after Read_Page, which fills the
// same record, so that the context's options have the last word on the switches.
void vzInitialPageInfoCommand(void)
{
    PAGEINFO* page = lpPageInfo;
    if (!page)
        return;
    const OCR_RECOGNITION_OPTIONS& options = OCR_CurrentRecognition()->options;
    page->command[3] = kCommandInsertSpace;
    page->swClassIIFilter = options.classIIFilter;
    page->swUserTrainedDB = options.userTrainedDB;
    page->swHongKongFont = options.hongKongFont;
    page->swSpellingCheck = options.spellingCheck;
    page->swInlineEnglish = options.inlineEnglish;
    page->bForeignLanguage = 15;
    // command[3] was set to 1 above, so it ends as 5 with the option on and 1 with it off.
    if (options.inlinePostil)
        page->command[3] |= kInlinePostilBit;
    else
        page->command[3] &= static_cast<uint8_t>(~kInlinePostilBit);
}

// Needs the document made by vzPrepareRecognize and answers 0 without one or when the document is
// full. The image is added as a new last page, and the loop then runs over the pages of the
// document with one shared page record.
int vzDoRecognize(FSSpec image, OCR_PROGRESS_PROC callback)
{
    OCR_DOCUMENT* doc = document();
    if (!doc || doc->wPageCount >= OCR_DOC_MAX_PAGES)
        return 0;
    // The new record is made before the old one is released, so a failure here returns with
    // lpPageInfo and the page count untouched.
    PAGEINFO* page = nullptr;
    if (Create_PageInfo(&page) != 1 || !page)
        return 0;
    // The record made during preparation is replaced; it is released here
    // instead of being left behind.
    if (lpPageInfo) {
        vzReleasePageRows(lpPageInfo);
        Delete_PageInfo(lpPageInfo);
    }
    lpPageInfo = page;
    page->bRecogLanguage = doc->bCodePage;
    page->bDisplayCode = doc->bDataType;
    const uint16_t previousCurrent = doc->wCurPage;
    // The old count is the index of the new page: with two pages present, the new one gets index 2
    // and the count becomes 3.
    doc->wCurPage = doc->wPageCount;
    ++doc->wPageCount;
    progress(callback, 20);
    OCR_RecognitionImageChanged(image.path);
    // Points into the context, so it is valid only for as long as no later image change rewrites
    // that buffer; it is taken after the change above for that reason.
    const char* const imagePath = OCR_CurrentRecognition()->imagePath;

    const OCR_KERNEL_SERVICES& services = *OCR_KernelServices();
    if (services.UpdateErasedRegion)
        services.UpdateErasedRegion(page);

    // A page scanned tilted is read from its image turned level, and what
    // is read put back where it stands on the scan.
    glyphon::ScanTurn turn;
    for (int i = 0; i < doc->wPageCount; ++i) {
        doc->wCurPage = static_cast<uint16_t>(i);
        Read_Page(doc, i, page);
        const glyphon::ImageRecord scan(OCR_OpenPageImage(&image));
        // Declared after scan and therefore destroyed before it on every way out of the loop body,
        // while the image it was given is still held.
        glyphon::ScanOneBitKept kept(scan.get());
        if (!scan || AccLoadImageFile(scan.get()) != 1) {
            // Recognising an empty page would answer an empty result as a
            // success: the caller learns that the page could not be read.
            doc->wPageCount = static_cast<uint16_t>(doc->wPageCount - 1);
            doc->wCurPage = previousCurrent;
            progress(callback, 0);
            return OCR_ERR_PAGE_UNREADABLE;
        }
        copyPath(page->szImageFile, sizeof page->szImageFile, imagePath);
        vzInitialPageInfoCommand();
        // Replaces the 15 that vzInitialPageInfoCommand has just written, so it has to follow that
        // call.
        page->bForeignLanguage = static_cast<uint8_t>(DsLanguageToPCCMLanguage());
        SetForeignLanguage(page->bForeignLanguage);
        set_attribute(OCR_ATTR_DATA_TYPE, page->Attri, MaxDataType);
        progress(callback, 50);
        OCR_TakeSelectionAttributes(page);
        // Levelling comes after the page's attributes are in place and before processing, since
        // the kernel must read the levelled image. The turn is kept beyond the loop for putting
        // the results back on the scan.
        turn = glyphon::levelTiltedScan(page, scan.get(), kept);
        // A missing ProcessSinglePage counts as 0, the same as a page that could not be processed:
        // the stored page is read back, the loop ends, and a result is still built from it.
        const int r = services.ProcessSinglePage ? services.ProcessSinglePage(page, kProcessThroughRecognition) : 0;
        progress(callback, 70);
        if (r != 0) {
            Save_Page(doc, i, page);
        } else {
            Read_Page(doc, i, page);
            // The scan itself, as it lies, when its image is loaded again.
            if (page->PageImg.nBinHandle <= 0 && page->szImageFile[0]) {
                vzLoadImageFile(page->szImageFile);
                // With the unturned image loaded again, the coordinates must not be turned back
                // and the page's own width and height are the right ones.
                turn = {};
            }
        }
        BackupDocumentInfo(doc);
        if (r == 0)
            break;
    }
    Save_Page(doc, doc->wCurPage, page);
    doc->bStage = OCR_STAGE_RECOGNIZED;
    {
        auto scratch = std::make_unique<PAGEINFO>();
        // The document's stage is that of its least advanced page: starting from the recognised
        // stage, a readable page with a lower bStage pulls it down. The scratch record is cleared
        // each time so that nothing of one page carries into the next.
        for (int i = 0; i < doc->wPageCount; ++i) {
            std::memset(scratch.get(), 0, sizeof(PAGEINFO));
            if (Read_PageInfo(doc, i, scratch.get()) == 1)
                doc->bStage = std::min(doc->bStage, scratch->bStage);
        }
    }
    BackupDocumentInfo(doc);

    // The previous result tree goes here, so pointers into it are no longer valid once a new
    // recognition gets this far.
    qxFreeResultInfo(resultInfo);
    resultInfo = OCR_NewResult<RESULTINFOREC>();
    auto* pageResult = OCR_NewResult<PAGEINFOREC>();
    // Either record may be the one that failed, so both are released and resultInfo is nulled,
    // leaving no half-built tree for the caller.
    if (!resultInfo || !pageResult) {
        OCR_FreeResultRecord(pageResult);
        qxFreeResultInfo(resultInfo);
        resultInfo = nullptr;
        return 0;
    }
    pageResult->kImageSpec = image;
    pageResult->kImageWidth = turn.turned() ? turn.scanWidth : page->PageImg.wWidth;
    pageResult->kImageHeight = turn.turned() ? turn.scanHeight : page->PageImg.wHeight;
    // Must run before the conversion, which copies ori_coord into the result rectangles.
    glyphon::putReadingOnScan(page, turn);
    if (!page->lpBlock || vzTransferPageInfoIntoResultInfo(page, pageResult) == 0) {
        ExpectIntoResultInfo(page, pageResult);
        // The whole page is the scan, not the levelled canvas.
        IMAGEINFOREC* whole = pageResult->kImageInfo ? pageResult->kImageInfo->kImageList : nullptr;
        if (whole && turn.turned())
            whole->kRect = {1, 1, cut16(turn.scanHeight), cut16(turn.scanWidth)};
    }
    pageResult->kNextPage = resultInfo->kPageList;
    resultInfo->kPageList = pageResult;
    ++resultInfo->kPageCount;
    progress(callback, 100);
    progress(callback, 0);
    return 1;
}

// Answers 0 with pageResult untouched when there are no blocks or no memory for the two heads.
// Once the heads are hung, pageResult owns them even if nothing is converted, and
// ExpectIntoResultInfo then replaces them.
int vzTransferPageInfoIntoResultInfo(PAGEINFO* page, PAGEINFOREC* pageResult)
{
    if (!page || !pageResult || OCR_ALLOC_FAILED(page->lpBlock))
        return 0;
    auto* pictures = OCR_NewResult<IMAGELISTREC>();
    auto* text = OCR_NewResult<TEXTINFOREC>();
    if (!pictures || !text) {
        OCR_FreeResultRecord(pictures);
        OCR_FreeResultRecord(text);
        return 0;
    }
    pageResult->kImageInfo = pictures;
    pageResult->kTextInfo = text;

    int converted = 0;
    int tableCounter = 0;
    TEXTBLOCKREC* blockTail = nullptr;
    for (OCR_BLOCK* block = page->lpBlock; !OCR_ALLOC_FAILED(block); block = block->lpNext) {
        // Tables are numbered from 1 in block order, and all text sub-blocks of one table share
        // its number; text outside tables gets -1.
        const bool table = get_attribute(OCR_ATTR_TABLE, block->attri, nullptr) == 1;
        if (table)
            ++tableCounter;
        for (OCR_SUBBLOCK* sub = block->lpSubBlock; !OCR_ALLOC_FAILED(sub); sub = sub->lpNext) {
            if (get_attribute(OCR_ATTR_TYPE, sub->attri, nullptr) == kPictureSubBlock) {
                auto* picture = OCR_NewResult<IMAGEINFOREC>();
                if (!picture)
                    continue;
                picture->kRect = resultRect(sub->ori_coord);
                // Pictures are put at the front, so their list runs in the reverse of the page's
                // order, while text blocks are appended through blockTail and keep it.
                picture->kNextImage = pictures->kImageList;
                pictures->kImageList = picture;
                ++pictures->kImageCount;
                ++converted;
                continue;
            }
            auto* textBlock = OCR_NewResult<TEXTBLOCKREC>();
            if (!textBlock)
                continue;
            textBlock->kTableNo = table ? tableCounter : -1;
            textBlock->kRect = resultRect(sub->ori_coord);
            const bool vertical = get_attribute(OCR_ATTR_DIRECTION, sub->attri, nullptr) == kVerticalText;
            TEXTLINEREC* lineTail = nullptr;
            for (OCR_LINE* line = sub->lpLine; !OCR_ALLOC_FAILED(line); line = line->lpNext) {
                // A line that cannot be allocated ends this block, but the block is still added
                // with the lines it has.
                TEXTLINEREC* record = convertLine(line, vertical);
                if (!record)
                    break;
                (lineTail ? lineTail->kNextLine : textBlock->kLineList) = record;
                lineTail = record;
                ++textBlock->kLineCount;
            }
            (blockTail ? blockTail->kNextBlock : text->kBlockList) = textBlock;
            blockTail = textBlock;
            ++text->kBlockCount;
            ++converted;
        }
    }
    return converted > 0 ? 1 : 0;
}

// Answers 1 even when an argument is missing, in which case the record is left as it was.
int xTransferCharInfo(OCR_CHAR* character, TEXTCHARREC* record)
{
    if (OCR_ALLOC_FAILED(character) || !record)
        return 1;
    record->reserved14 = 0;
    // Uncertain takes both a mark other than 32 and more than one candidate; a single candidate is
    // never flagged.
    record->kUncertain = character->cMark != 32 && character->nCandidate > 1 ? 1 : 0;
    record->kStyle = static_cast<uint16_t>(character->bStyle & 7);
    // Keeps the loop within OCR_MAX_CANDIDATES whatever the kernel counted: -1 becomes 0. Code[0]
    // supplies the character itself below, even with a count of 0.
    const int count = std::clamp(character->nCandidate, 0, int{OCR_MAX_CANDIDATES});
    record->kCandidateCount = static_cast<uint32_t>(count);
    for (int k = 0; k < count; ++k)
        record->kCandidates[k] = Index_to_code(character->Code[k]);
    const uint16_t code = Index_to_code(character->Code[0]);
    // A two-byte code is stored high byte first, so 0xA440 becomes 0xA4, 0x40. Otherwise the code
    // is taken as signed and its magnitude kept: 0xFFBF is -65 and gives the single byte 65.
    if (DBCS(code)) {
        record->kCode[0] = static_cast<uint8_t>(code >> 8);
        record->kCode[1] = static_cast<uint8_t>(code & 0xFF);
        record->kCodeLength = 2;
    } else {
        int value = static_cast<int16_t>(code);
        if (value < 0)
            value = -value;
        record->kCode[0] = static_cast<uint8_t>(value & 0xFF);
        record->kCodeLength = 1;
    }
    return 1;
}

// The picture's size comes from lpPageInfo, not from the first argument; vzDoRecognize has set
// both to the same record. Answers 1 even when memory runs out and the picture is left out.
int ExpectIntoResultInfo(PAGEINFO*, PAGEINFOREC* pageResult)
{
    if (!pageResult)
        return 1;
    // Heads hung by a conversion that found nothing are replaced.
    freePictureList(pageResult->kImageInfo);
    freeTextInfo(pageResult->kTextInfo);
    pageResult->kImageInfo = OCR_NewResult<IMAGELISTREC>();
    pageResult->kTextInfo = OCR_NewResult<TEXTINFOREC>();
    auto* picture = OCR_NewResult<IMAGEINFOREC>();
    const PAGEINFO* current = lpPageInfo;
    if (picture && current) {
        picture->kRect = {1, 1, static_cast<int16_t>(current->PageImg.wHeight),
                          static_cast<int16_t>(current->PageImg.wWidth)};
    }
    if (pageResult->kImageInfo && picture) {
        pageResult->kImageInfo->kImageList = picture;
        pageResult->kImageInfo->kImageCount = 1;
    } else {
        // No list took the picture, so it has to be released here.
        OCR_FreeResultRecord(picture);
    }
    return 1;
}

// With either pointer null it answers 0 and frees nothing, the databases included. Page rows are
// released first, while the record that holds them still exists.
int vzFinishRecognize(void)
{
    if (!lpDocu) {
        say("lpDocu is NULL.");
        return 0;
    }
    if (!lpPageInfo) {
        say("lpPageInfo is NULL.");
        return 0;
    }
    say("Execute normally.");
    vzReleasePageRows(lpPageInfo);
    Delete_Document(document(), lpPageInfo);
    // Both are gone: a second finish must not free them again.
    lpDocu = nullptr;
    lpPageInfo = nullptr;
    DUDO_free_database_and_working_buffer();
    return 1;
}

// Releases the databases only; lpDocu and lpPageInfo are left to vzFinishRecognize or
// OCR_ReleaseDocument.
int qxTermOcrModule(void)
{
    DUDO_free_database_and_working_buffer();
    OmbrinActive = 0;
    return 1;
}

// Writes fixed values and ignores the context's options. It acts on the record that is current
// now; vzDoRecognize makes a new one and sets the switches again from the options.
void ResetPreference(void)
{
    PAGEINFO* page = lpPageInfo;
    if (!page)
        return;
    page->swHongKongFont = 0;
    page->swInlineEnglish = 1;
    page->swSpellingCheck = 1;
    page->swUserTrainedDB = 1;
    page->swClassIIFilter = 0;
    page->command[3] = 1;
    set_attribute(OCR_ATTR_TYPE, page->Attri, 5);
    set_attribute(OCR_ATTR_DATA_TYPE, page->Attri, 119);
    set_attribute(OCR_ATTR_DIRECTION, page->Attri, 0);
    set_attribute(OCR_ATTR_LAYOUT_STYLE, page->Attri, 0);
    set_attribute(OCR_ATTR_REGION_MODE, page->Attri, 0);
}

}  // extern "C"

// Both results matter to the caller: 5 comes back as 21 with language changed to 3, while 12 comes
// back as 12 with language unchanged.
int xLanguageTransfer(int& language)
{
    if (language >= 1 && language <= 9) {
        const int code = OCR_LanguageRow(language).latinLanguage;
        language = 3;
        return code;
    }
    return language;
}

// Unlike vzFinishRecognize it accepts a document without a page record and does not release the
// databases, so it can be called whenever a document is to be replaced.
void OCR_ReleaseDocument()
{
    if (!lpDocu)
        return;
    if (lpPageInfo)
        vzReleasePageRows(lpPageInfo);
    Delete_Document(document(), lpPageInfo);
    lpDocu = nullptr;
    lpPageInfo = nullptr;
}

OCR_DOCUMENT* OCR_StartDocument(const OCR_LANGUAGE_ROW& row)
{
    // A document left by an earlier preparation without a finish goes first.
    OCR_ReleaseDocument();
    OCR_DOCUMENT* created = nullptr;
    PAGEINFO* page = nullptr;
    // On failure both globals stay null from the release above. On success they are set together,
    // since the two records are later freed together.
    if (Create_Document(&created, &page) != 1)
        return nullptr;
    lpDocu = created;
    lpPageInfo = page;
    created->bDataType = static_cast<uint8_t>(row.dataType);
    page->swUserTrainedDB = 1;
    return created;
}

// doc must already carry its data type, as OCR_StartDocument leaves it. The document's folders and
// code page are written only after a successful load, but commonFolder is filled as soon as the
// folders are found, so it is set even with an answer of -1.
int OCR_LoadDocumentDatabases(OCR_DOCUMENT* doc, long kind, char* commonFolder)
{
    auto ctrl = std::make_unique<OCR_DBS_CTRL>();
    std::memset(ctrl.get(), 0, sizeof(OCR_DBS_CTRL));
    if (vzget_database_path(ctrl->szRecogPath, ctrl->szCommonPath, kind) != 1)
        return 0;
    if (commonFolder)
        copyPath(commonFolder, OCR_PATH_SIZE, ctrl->szCommonPath);
    if (DUDO_load_database(doc->bDataType, ctrl.get(), 1) != 1)
        return -1;
    copyPath(doc->szPath2, sizeof doc->szPath2, ctrl->szRecogPath);
    copyPath(doc->szPath3, sizeof doc->szPath3, ctrl->szCommonPath);
    const int codePage = ctrl->nCodePage;
    // The range is checked on the int before narrowing; otherwise 256 would turn into 0 by
    // wrapping and 257 into a plausible 1.
    doc->bCodePage = static_cast<uint8_t>(codePage >= 0 && codePage <= 3 ? codePage : 0);
    return 1;
}

void OCR_TakeSelectionAttributes(PAGEINFO* page)
{
    // A count of 0 with a region array present still means one region, whose five attributes are
    // taken. With a count, regions are copied in order onto the same page record, so with three
    // regions the last one copied overwrites the earlier two.
    if (page->nSelRgn == 0) {
        if (page->lpSelRgn)
            for (int number : {OCR_ATTR_LAYOUT_STYLE, OCR_ATTR_SINGLE_COLUMN, OCR_ATTR_DIRECTION,
                               OCR_ATTR_FONT_FACE, OCR_ATTR_SIZE_CLASS})
                copy_attribute(number, page->Attri, page->lpSelRgn[0].attri);
    } else if (page->lpSelRgn) {
        for (int k = 0; k < page->nSelRgn; ++k)
            for (int number : {OCR_ATTR_LAYOUT_STYLE, OCR_ATTR_SINGLE_COLUMN, OCR_ATTR_DIRECTION})
                copy_attribute(number, page->Attri, page->lpSelRgn[k].attri);
    }
}
