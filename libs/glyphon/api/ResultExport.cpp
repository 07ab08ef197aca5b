// Saving a recognition result through the export library.
//
// The engine fills the export records field by field from its result records:
// every position is in pixels of the recognised page image and the page's
// resolution stays 0; the export library's normalisation works from there.
#include "libs/glyphon/api/ResultExport.h"

#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/EngineFolders.h"
#include "libs/glyphon/api/SaveWriters.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

extern "C" {
EM_Layout* m_layout = nullptr;
}

namespace {

constexpr uint32_t kBlank = 32;
constexpr int kMoveTolerance = 4;
constexpr int kNoiseTolerance = 8;

// Output format codes of the export library.
constexpr int32_t kFormatRtf = 2;
constexpr int32_t kFormatExcel = 8;
constexpr int32_t kFormatUtf16Text = 12;
constexpr int32_t kFormatRtfd = 18;

// RTF text layout of a page flowed in section columns.
constexpr uint32_t kLayoutFlowingColumns = 3;
// From this stored resolution on a page is written at its real size.
constexpr int16_t kPointsPerInch = 72;

// The resolution the page image stores (the smaller of its two), 0 when it
// cannot be read.
int16_t imageResolution(FSSpec& image)
{
    QX_IMAGE_INFO_TAG info{};
    if (ACC_qxGetFileInfo(&image, &info) != 0)
        return 0;
    const uint32_t dpi = std::min(info.xResolution, info.yResolution);
    return static_cast<int16_t>(std::min<uint32_t>(dpi, INT16_MAX));
}

// Picture path buffers handed to image blocks: the export library reads them
// while writing and leaves them to us (OwnMem 0).
std::vector<std::unique_ptr<char[]>>& picturePaths()
{
    static std::vector<std::unique_ptr<char[]>> paths;
    return paths;
}

struct Box {
    int left, top, right, bottom;
};

Box boxOf(const RESULTRECT& r) { return {r.left, r.top, r.right, r.bottom}; }

uint32_t nonNegative(int value) { return static_cast<uint32_t>(std::max(value, 0)); }
uint16_t cell16(int value) { return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF)); }

bool overlaps(const Box& l, const Box& t)
{
    return l.right > t.left && l.left < t.right && l.bottom > t.top && l.top < t.bottom;
}

bool within(const Box& l, const Box& t, int tolerance)
{
    return l.left >= t.left - tolerance && l.right <= t.right + tolerance && l.top >= t.top - tolerance &&
           l.bottom <= t.bottom + tolerance;
}

bool isBlank(const TEXTCHARREC* ch) { return ch->kCandidateCount > 0 ? ch->kCandidates[0] == kBlank : false; }

bool isTable(const TEXTBLOCKREC* block) { return block->kTableNo != -1; }

int32_t charSetOf(int language)
{
    switch (language) {
    case 10:
        return 128;
    case 11:
        return 136;
    case 12:
        return 134;
    case 13:
        return 129;
    default:
        return 0;
    }
}

void freeLine(TEXTLINEREC* line)
{
    for (TEXTCHARREC* ch = line->kCharList; ch;) {
        TEXTCHARREC* next = ch->kNextChar;
        OCR_FreeResultRecord(ch);
        ch = next;
    }
    OCR_FreeResultRecord(line);
}

void appendLine(TEXTBLOCKREC* block, TEXTLINEREC* line)
{
    line->kNextLine = nullptr;
    TEXTLINEREC** slot = &block->kLineList;
    while (*slot)
        slot = &(*slot)->kNextLine;
    *slot = line;
    ++block->kLineCount;
}

void lineLeft(TEXTBLOCKREC* block)
{
    if (block->kLineCount > 0)
        --block->kLineCount;
    if (block->kLineCount == 0)
        block->kTableNo = OCR_EMPTIED_BLOCK;
}

// Splits line L of a text block at table block T: the characters of L inside
// T (with the move tolerance) go into a new line of T. false when the new
// line cannot be had.
bool splitLine(TEXTLINEREC* line, TEXTBLOCKREC* table)
{
    auto* collected = OCR_NewResult<TEXTLINEREC>();
    if (!collected)
        return false;
    const Box t = boxOf(table->kRect);
    TEXTCHARREC** slot = &line->kCharList;
    TEXTCHARREC* tail = nullptr;
    while (TEXTCHARREC* ch = *slot) {
        if (!within(boxOf(ch->kRect), t, kMoveTolerance)) {
            slot = &ch->kNextChar;
            continue;
        }
        const bool wasFirst = slot == &line->kCharList;
        const bool wasLast = ch->kNextChar == nullptr;
        *slot = ch->kNextChar;  // out of L either way
        if (line->kCharCount > 0)
            --line->kCharCount;
        if (isBlank(ch) && ch->kNextChar && (isBlank(ch->kNextChar) || collected->kCharCount == 0)) {
            OCR_FreeResultRecord(ch);
            continue;
        }
        ch->kNextChar = nullptr;
        if (collected->kCharCount == 0) {
            collected->kRect.top = static_cast<int16_t>(ch->kRect.top - 1);
            collected->kRect.left = static_cast<int16_t>(ch->kRect.left - 1);
        }
        collected->kRect.bottom = static_cast<int16_t>(ch->kRect.bottom + 1);
        collected->kRect.right = static_cast<int16_t>(ch->kRect.right + 1);
        (tail ? tail->kNextChar : collected->kCharList) = ch;
        tail = ch;
        ++collected->kCharCount;
        if (wasFirst && line->kCharList)
            line->kRect.left = line->kCharList->kRect.left;
        if (wasLast && line->kCharList) {
            const TEXTCHARREC* last = line->kCharList;
            while (last->kNextChar)
                last = last->kNextChar;
            line->kRect.right = last->kRect.right;
        }
    }
    if (collected->kCharCount > 0)
        appendLine(table, collected);
    else
        OCR_FreeResultRecord(collected);
    return true;
}

// Pass 1 for one table block T and one text block B.
bool moveLinesInto(TEXTBLOCKREC* table, TEXTBLOCKREC* text)
{
    const Box t = boxOf(table->kRect);
    TEXTLINEREC** slot = &text->kLineList;
    while (TEXTLINEREC* line = *slot) {
        const Box l = boxOf(line->kRect);
        if (!overlaps(l, t)) {
            slot = &line->kNextLine;
            continue;
        }
        if (within(l, t, kMoveTolerance)) {
            const bool singleBlank = line->kCharCount == 1 && line->kCharList && isBlank(line->kCharList);
            if (singleBlank) {
                slot = &line->kNextLine;
                continue;
            }
            *slot = line->kNextLine;
            appendLine(table, line);
            lineLeft(text);
            continue;
        }
        if (!splitLine(line, table))
            return false;
        slot = &line->kNextLine;
    }
    return true;
}

void fillBlockGeometry(EM_BlockItem* block, const RESULTRECT& r)
{
    block->LocalX = nonNegative(r.left);
    block->LocalY = nonNegative(r.top);
    block->Width = nonNegative(r.right - r.left);
    block->Height = nonNegative(r.bottom - r.top);
}

void indentAgainst(EM_Phrase* phrase, int containerLeft, int containerWidth)
{
    phrase->IndentL = static_cast<int32_t>(phrase->LocalX) - containerLeft;
    phrase->IndentR = containerLeft + containerWidth - static_cast<int32_t>(phrase->LocalX + phrase->Width);
}

// Converts each line of `block` to a phrase; `add` hangs a made phrase on its
// container. The direction of the last converted line is left in *direction.
template <class Add>
void linesToPhrases(TEXTBLOCKREC* block, EM_Direction* direction, int containerLeft, int containerWidth, Add add)
{
    for (TEXTLINEREC* line = block->kLineList; line; line = line->kNextLine) {
        EM_Phrase* phrase = EM_NewPhrase();
        if (!phrase)
            continue;
        if (LineToPhrase(line, phrase, direction) == 1) {
            indentAgainst(phrase, containerLeft, containerWidth);
            add(phrase);
        } else {
            EM_DeletePhrase(phrase);
        }
    }
}


struct SaveKind {
    bool header;
    bool latinCleanUp;
    bool pictures;
    int32_t format;
};

int save(RESULTINFOREC* result, const char* path, const SaveKind& kind)
{
    if (!result || !path)
        return EM_ERR_MISSING;
    if (kind.header) {
        WriteRTFHeader(result);
    } else {
        m_layout = EM_NewPage();
    }
    if (!m_layout)
        return EM_ERR_NO_MEMORY;
    if (kind.format == kFormatRtf) {
        // A document to read and edit: the text flows (no positioned frames
        // or cells) at the page's real size, so its points are the page's.
        m_layout->flag = (m_layout->flag & ~EM_FLAG_LAYOUT_MASK) | kLayoutFlowingColumns;
        if (result->kPageList)
            m_layout->Dpi = imageResolution(result->kPageList->kImageSpec);
    }
    if (PAGEINFOREC* page = result->kPageList) {
        TEXTINFOREC* text = page->kTextInfo;
        if (kind.latinCleanUp && mRecognizeLanguage >= 1 && mRecognizeLanguage <= 9)
            ConverDUVADFromInfo(text);
        if (text && text->kBlockCount > 0)
            AddTableTextInfoToLayout(text, &page->kImageSpec);
        if (kind.pictures && page->kImageInfo && page->kImageInfo->kImageCount > 0)
            AddImageInfoToLayout(page->kImageInfo, &page->kImageSpec);
    }
    EM_Document* doc = EM_NewDoc();
    int32_t status = EM_ERR_NO_MEMORY;
    if (doc) {
        EM_AddPageToDoc(doc, m_layout);
        status = EM_WriteDoc(doc, path, kind.format);
        EM_DeleteDoc(doc);
    } else {
        EM_DeletePage(m_layout);
    }
    m_layout = nullptr;
    picturePaths().clear();
    return status;
}

}  // namespace

extern "C" {

void WriteRTFHeader(RESULTINFOREC* result)
{
    m_layout = EM_NewPage();
    if (!m_layout)
        return;
    m_layout->flag |= EM_FLAG_FONT_FROM_GLYPHS;
    if (result && result->kPageList) {
        m_layout->Width = result->kPageList->kImageWidth;
        m_layout->Height = result->kPageList->kImageHeight;
    }
}

void WriteXLSHeader(RESULTINFOREC* result) { WriteRTFHeader(result); }

}  // extern "C"

namespace {

// The band across the line that all its characters stand in (top and
// bottom of a horizontal line, left and right of a vertical one), when they
// share one that lies inside the line's rectangle. A line read from a tilted
// page has the box around the whole slanting line for its rectangle, as tall
// as several lines, while its characters stand in the line's own band: a
// phrase as tall as that box would lie over its neighbours, and the layout
// would drop the shorter of each overlapping pair. On a straight line the
// band is the line's rectangle.
std::optional<std::pair<int, int>> sharedBandOf(const TEXTLINEREC& line, bool vertical)
{
    const TEXTCHARREC* first = line.kCharList;
    if (!first)
        return std::nullopt;
    auto bandOf = [vertical](const RESULTRECT& r) {
        return vertical ? std::pair<int, int>{r.left, r.right} : std::pair<int, int>{r.top, r.bottom};
    };
    const std::pair<int, int> band = bandOf(first->kRect);
    const std::pair<int, int> whole = bandOf(line.kRect);
    if (band.first < whole.first || band.second > whole.second || band.second <= band.first)
        return std::nullopt;
    for (const TEXTCHARREC* ch = first->kNextChar; ch; ch = ch->kNextChar)
        if (bandOf(ch->kRect) != band)
            return std::nullopt;
    return band;
}

// A block with a line whose characters stand in a band narrower than the
// line's rectangle: a block read from a tilted page.
bool readTilted(const TEXTBLOCKREC& block)
{
    for (const TEXTLINEREC* line = block.kLineList; line; line = line->kNextLine) {
        const bool vertical = line->kCharList && line->kCharList->kVertical == 1;
        const auto band = sharedBandOf(*line, vertical);
        const RESULTRECT& r = line->kRect;
        if (band && *band != (vertical ? std::pair<int, int>{r.left, r.right} : std::pair<int, int>{r.top, r.bottom}))
            return true;
    }
    return false;
}

// The block's extent across its lines fitted to its phrases: the box around
// a tilted block's slanting lines reaches over the blocks above and below
// it, and overlapping blocks are laid out in positioned frames, out of the
// page's reading order.
void fitAcrossToPhrases(EM_BlockItem* block)
{
    const bool vertical = block->Text.TextDir == 1;
    int64_t nearEdge = INT64_MAX, farEdge = INT64_MIN;
    for (const EM_Phrase* p = block->Text.FirstPhrase; p; p = p->Next) {
        nearEdge = std::min<int64_t>(nearEdge, vertical ? p->LocalX : p->LocalY);
        farEdge = std::max<int64_t>(farEdge, vertical ? int64_t(p->LocalX) + p->Width : int64_t(p->LocalY) + p->Height);
    }
    if (farEdge <= nearEdge)
        return;
    (vertical ? block->LocalX : block->LocalY) = static_cast<uint32_t>(nearEdge);
    (vertical ? block->Width : block->Height) = static_cast<uint32_t>(farEdge - nearEdge);
}

}  // namespace

extern "C" {

int LineToPhrase(TEXTLINEREC* line, EM_Phrase* phrase, EM_Direction* direction)
{
    if (!line || !phrase)
        return 0;
    const RESULTRECT& r = line->kRect;
    const bool vertical = line->kCharList && line->kCharList->kVertical == 1;
    const auto [nearEdge, farEdge] =
        sharedBandOf(*line, vertical).value_or(vertical ? std::pair<int, int>{r.left, r.right}
                                                        : std::pair<int, int>{r.top, r.bottom});
    phrase->LocalX = nonNegative(vertical ? nearEdge : r.left);
    phrase->LocalY = nonNegative(vertical ? r.top : nearEdge);
    phrase->Width = nonNegative(vertical ? farEdge - nearEdge : r.right - r.left);
    phrase->Height = nonNegative(vertical ? r.bottom - r.top : farEdge - nearEdge);
    if (direction)
        *direction = vertical ? 1 : 0;
    if (line->kCharCount == 0 || !line->kCharList)
        return 0;
    uint32_t fontSize = vertical ? phrase->Width : phrase->Height;
    const uint32_t lineAlong = vertical ? phrase->Height : phrase->Width;
    const uint32_t pitch = lineAlong / line->kCharCount;
    // Narrow lines (a pitch of a few pixels) still carry their text: each
    // character keeps at least one pixel of room.
    phrase->FontSize = fontSize * 3 / 4;
    phrase->IndentT = 0;
    phrase->CharSet = charSetOf(mRecognizeLanguage);
    // A page written at its real size takes its font sizes from the
    // characters' height: they fill the line across (inset, they would make
    // the text a point smaller than it was printed).
    const uint32_t lineAcross = vertical ? phrase->Width : phrase->Height;
    const bool realSize = m_layout && m_layout->Dpi >= kPointsPerInch;
    const uint32_t inset = realSize ? 0 : 1;
    const uint32_t across = lineAcross > 2 * inset ? lineAcross - 2 * inset : 1;
    // Along the line the characters step by a whole pitch, which leaves up
    // to a pixel per character of the line's end uncovered. On a page at its
    // real size that shortfall shrinks the font size the line's width gives
    // (14-point text came out at 13): there each character starts at its
    // exact share of the line.
    auto startOf = [&](uint64_t k) -> uint32_t {
        return realSize ? static_cast<uint32_t>(k * lineAlong / line->kCharCount) : static_cast<uint32_t>(k * pitch);
    };
    const uint32_t x0 = phrase->LocalX;
    const uint32_t y0 = phrase->LocalY;
    uint64_t placed = 0;
    int blanks = 0;
    for (TEXTCHARREC* ch = line->kCharList; ch; ch = ch->kNextChar) {
        if (isBlank(ch)) {
            if (++blanks > 2)
                continue;
        } else {
            blanks = 0;
        }
        EM_Char* out = EM_NewChar();
        if (!out)
            continue;
        const uint32_t start = startOf(placed);
        const uint32_t step = startOf(placed + 1) - start;
        const uint32_t along = step > 2 ? step - 2 : 1;
        ++placed;
        const uint32_t x = vertical ? x0 : x0 + start;
        const uint32_t y = vertical ? y0 + start : y0;
        out->LocalX = vertical ? x + inset : x + 1;
        out->LocalY = vertical ? y + 1 : y + inset;
        out->Width = vertical ? across : along;
        out->Height = vertical ? along : across;
        out->CharSet = phrase->CharSet;
        out->FontSize = phrase->FontSize;
        const uint32_t first = ch->kCode[0];
        const uint32_t second = ch->kCode[1];
        out->Data = (phrase->CharSet == 0 || second == 0) ? first : first * 256 + second;
        EM_AddCharToPhrase(phrase, out);
    }
    return 1;
}

void AddTableToLayout(TEXTBLOCKREC* first, EM_Layout* page)
{
    if (!first || !page)
        return;
    EM_BlockItem* table = EM_NewBlock(EM_BLOCK_TABLE);
    if (!table)
        return;
    Box bounds = boxOf(first->kRect);
    const int32_t number = first->kTableNo;
    uint16_t column = 0;
    for (TEXTBLOCKREC* block = first; block && block->kTableNo == number; block = block->kNextBlock) {
        const Box b = boxOf(block->kRect);
        bounds.left = std::min(bounds.left, b.left);
        bounds.top = std::min(bounds.top, b.top);
        bounds.right = std::max(bounds.right, b.right);
        bounds.bottom = std::max(bounds.bottom, b.bottom);
        EM_Cell* cell = EM_NewCell();
        if (!cell)
            continue;
        cell->Left = cell16(b.left);
        cell->Top = cell16(b.top);
        cell->Width = cell16(b.right - b.left);
        cell->Height = cell16(b.bottom - b.top);
        cell->ColIndex = column++;
        cell->RowIndex = 0;
        EM_Direction direction = cell->TextDir;
        linesToPhrases(block, &direction, cell->Left, cell->Width,
                       [cell](EM_Phrase* phrase) { EM_AddPhraseToCell(cell, phrase); });
        cell->TextDir = direction;
        if (EM_AddCellToTable(table, cell) != EM_OK)
            EM_DeleteCell(cell);
    }
    table->LocalX = nonNegative(bounds.left);
    table->LocalY = nonNegative(bounds.top);
    table->Width = nonNegative(bounds.right - bounds.left);
    table->Height = nonNegative(bounds.bottom - bounds.top);
    EM_AddBlockToPage(page, table);
}

void AddTableTextInfoToLayout(TEXTINFOREC* text, FSSpec*)
{
    if (!text || text->kBlockCount == 0 || !m_layout)
        return;
    int32_t lastTable = -1;
    for (TEXTBLOCKREC* block = text->kBlockList; block; block = block->kNextBlock) {
        if (!isTable(block)) {
            // A text block ends the table run before it: a later block with
            // the same number starts a table of its own.
            lastTable = -1;
            EM_BlockItem* out = EM_NewBlock(EM_BLOCK_TEXT);
            if (!out)
                continue;
            fillBlockGeometry(out, block->kRect);
            EM_Direction direction = out->Text.TextDir;
            linesToPhrases(block, &direction, static_cast<int>(out->LocalX), static_cast<int>(out->Width),
                           [out](EM_Phrase* phrase) { EM_AddPhraseToText(out, phrase); });
            out->Text.TextDir = direction;
            if (readTilted(*block))
                fitAcrossToPhrases(out);
            EM_AddBlockToPage(m_layout, out);
        } else if (block->kTableNo != lastTable) {
            AddTableToLayout(block, m_layout);
            lastTable = block->kTableNo;
        }
    }
}

void AddImageInfoToLayout(IMAGELISTREC* pictures, FSSpec* imageSpec)
{
    if (!pictures || pictures->kImageCount == 0 || !imageSpec || !m_layout)
        return;
    QX_ZEL_TAG* pageImage = nullptr;
    if (ACC_qxOpenFile(imageSpec, &pageImage, nullptr, 0, 1000, nullptr) != 0 || !pageImage)
        return;
    for (IMAGEINFOREC* region = pictures->kImageList; region; region = region->kNextImage) {
        const RESULTRECT& r = region->kRect;
        const int width = r.right - r.left;
        const int height = r.bottom - r.top;
        if (width <= 0 || height < 0)
            break;
        tagRECT cut{r.left, r.top, r.right, r.bottom};
        QX_ZEL_TAG* piece = nullptr;
        if (ACC_qxZelGenerate(pageImage, &piece, &cut) != 0 || !piece)
            continue;
        FSSpec file = GetTempImageFile();
        const int saved = file.path[0] ? SaveImageToFile(file, piece) : -1;
        ACC_qxZelRelease(piece);
        if (saved != 0)
            continue;
        const size_t size = std::strlen(file.path) + 1;
        auto buffer = std::make_unique<char[]>(size);
        std::memcpy(buffer.get(), file.path, size);
        EM_BlockItem* block = EM_NewBlock(EM_BLOCK_IMAGE);
        if (!block)
            continue;
        block->LocalX = nonNegative(r.left);
        block->LocalY = nonNegative(r.top);
        block->Width = static_cast<uint32_t>(width);
        block->Height = static_cast<uint32_t>(height);
        block->Image.ImageType = 1;
        block->Image.Scale = 100;
        block->Image.DataType = 1;
        block->Image.Data = buffer.get();
        block->Image.DataSize = static_cast<uint32_t>(size);
        block->Image.OwnMem = 0;
        block->Image.EM_Rescale_Image = RescaleImage;
        picturePaths().push_back(std::move(buffer));
        EM_AddBlockToPage(m_layout, block);
    }
    ACC_qxZelRelease(pageImage);
}

void DeleteEmptyLine(TEXTBLOCKREC* block)
{
    if (!block)
        return;
    TEXTLINEREC** slot = &block->kLineList;
    while (TEXTLINEREC* line = *slot) {
        if (line->kCharCount == 0 || !line->kCharList) {
            *slot = line->kNextLine;
            freeLine(line);
            if (block->kLineCount > 0)
                --block->kLineCount;
        } else {
            slot = &line->kNextLine;
        }
    }
}

void DeleteNosieLine(TEXTINFOREC* text)
{
    if (!text)
        return;
    for (TEXTBLOCKREC* table = text->kBlockList; table; table = table->kNextBlock) {
        if (!isTable(table))
            continue;
        DeleteEmptyLine(table);
        const Box t = boxOf(table->kRect);
        for (TEXTBLOCKREC* block = text->kBlockList; block; block = block->kNextBlock) {
            if (isTable(block))
                continue;
            TEXTLINEREC** slot = &block->kLineList;
            while (TEXTLINEREC* line = *slot) {
                if (within(boxOf(line->kRect), t, kNoiseTolerance)) {
                    *slot = line->kNextLine;
                    freeLine(line);
                    lineLeft(block);
                } else {
                    slot = &line->kNextLine;
                }
            }
        }
    }
}

void DeleteEmptyBlock(TEXTINFOREC* text)
{
    if (!text)
        return;
    TEXTBLOCKREC** slot = &text->kBlockList;
    while (TEXTBLOCKREC* block = *slot) {
        if (block->kTableNo == OCR_EMPTIED_BLOCK && block->kLineCount == 0) {
            *slot = block->kNextBlock;
            for (TEXTLINEREC* line = block->kLineList; line;) {
                TEXTLINEREC* next = line->kNextLine;
                freeLine(line);
                line = next;
            }
            OCR_FreeResultRecord(block);
            if (text->kBlockCount > 0)
                --text->kBlockCount;
        } else {
            slot = &block->kNextBlock;
        }
    }
}

int ConverDUVADFromInfo(TEXTINFOREC* text)
{
    if (!text)
        return 1;
    for (TEXTBLOCKREC* table = text->kBlockList; table; table = table->kNextBlock) {
        if (!isTable(table))
            continue;
        for (TEXTBLOCKREC* block = text->kBlockList; block; block = block->kNextBlock) {
            if (block == table || isTable(block))
                continue;
            if (!moveLinesInto(table, block))
                return 0;
        }
    }
    DeleteNosieLine(text);
    DeleteEmptyBlock(text);
    return 1;
}

int SaveOCRResultToTEXT(RESULTINFOREC* result, const char* path)
{
    return save(result, path, {false, false, false, kFormatUtf16Text});
}

int SaveOCRResultToRTF(RESULTINFOREC* result, const char* path)
{
    return save(result, path, {true, true, true, kFormatRtf});
}

int SaveOCRResultToRTFD(RESULTINFOREC* result, const char* path)
{
    return save(result, path, {true, true, true, kFormatRtfd});
}

int SaveOCRResultToXLS(RESULTINFOREC* result, const char* path)
{
    return save(result, path, {true, false, false, kFormatExcel});
}

}  // extern "C"
