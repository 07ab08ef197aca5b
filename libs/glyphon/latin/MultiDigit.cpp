// Upright groups in vertical text: two digits, a digit in brackets or a short
// Latin group set side by side in one character cell are cut as one cell and
// read as one ideograph. A cell whose tall parts stand apart and look like
// digits, letters or brackets is read again by the Latin engine and, when it
// answers with several confident characters of even height, replaced by them.
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/latin/LatinGlue.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

namespace {

constexpr int kExpertsRejected = 64;
constexpr int kEnglishType = 4;
constexpr int kLatinDataType = 7;
// The Latin result buffer's room before the engine grows it.
constexpr int kResultRoom = 16;

constexpr std::array<uint8_t, 128> composingTable()
{
    std::array<uint8_t, 128> t{};
    for (const char c : {'(', ')', '<', '>', '[', ']'})
        t[static_cast<size_t>(c)] = 1;
    for (int c = '0'; c <= '9'; ++c)
        t[static_cast<size_t>(c)] = 1;
    for (int c = 'A'; c <= 'Z'; ++c)
        t[static_cast<size_t>(c)] = 1;
    for (int c = 'a'; c <= 'z'; ++c)
        t[static_cast<size_t>(c)] = 1;
    return t;
}
constexpr std::array<uint8_t, 128> ComposingCharacter = composingTable();

} // namespace

extern "C" {

int ValidComposition(int byte) { return byte >= 0 && byte < 128 ? ComposingCharacter[static_cast<size_t>(byte)] : 0; }

int prepare_char_buffer(OCR_CHAR* buffer, seg_component* part)
{
    if (!buffer || !part)
        return 0;
    std::memset(buffer, 0, sizeof *buffer);
    buffer->ori_coord = OCR_COORDINATE{part->ox1, part->oy1, part->ox2, part->oy2};
    buffer->coord = OCR_COORDINATE{part->x1, part->y1, part->x2, part->y2};
    buffer->nType = kEnglishType;
    buffer->nWidth = part->x2 - part->x1 + 1;
    buffer->nHeight = part->y2 - part->y1 + 1;
    set_attribute(OCR_ATTR_DATA_TYPE, buffer->attri, kLatinDataType);
    return 1;
}

int BeVaildResultForMultiDigit(OCR_CHAR* results, int count)
{
    if (!results || count <= 0)
        return 0;
    const std::span<const OCR_CHAR> read(results, static_cast<size_t>(count));
    int low = read.front().nHeight, high = read.front().nHeight;
    for (const OCR_CHAR& r : read) {
        if (r.cMark < 16)
            return 0;
        low = std::min(low, r.nHeight);
        high = std::max(high, r.nHeight);
    }
    // A result without height says nothing about evenness.
    if (high <= 0 || low <= 0)
        return 0;
    return static_cast<long>(low) * 100 / high > 89 ? 1 : 0;
}

int recognize_multi_digit(PAGEINFO* page, OCR_PAGE_IMAGE* image, OCR_CHAR* before, OCR_CHAR* cell, OCR_CHAR* after,
                          int /*direction*/)
{
    if (!cell || !before)
        return 1;
    const int h = cell->coord.bottom - cell->coord.top + 1;
    const auto experts = recog_engines()->recognize_english_by_experts;
    int bad = 0;
    for (seg_component* p = cell->lpCpnt; p && bad < 2; p = p->lpNext) {
        const int height = p->y2 - p->y1 + 1, width = p->x2 - p->x1 + 1;
        if (height <= 2 * h / 3 || width * 3 <= height)
            continue;
        OCR_CHAR buffer;
        prepare_char_buffer(&buffer, p);
        const int answer = experts ? experts(image, &buffer, 0, 'E', 1) : kExpertsRejected;
        if (answer == kExpertsRejected || ValidComposition(-buffer.Code[0]) == 0)
            ++bad;
    }
    if (bad >= 2)
        return 1;
    recheck::readCellAsDigits(page, before, cell, after);
    return 1;
}

int process_multiple_digit_in_VerLine(OCR_LINE* line, PAGEINFO* page, OCR_PAGE_IMAGE* image, int typical,
                                      int spread)
{
    if (!line)
        return 1;
    const int level = line->error_level;
    const int threshold = typical + spread < level ? (2 * level + typical) / 3 + spread : typical + spread;
    OCR_CHAR head{};
    head.lpNext = line->lpChar;
    OCR_CHAR* previous = &head;
    for (OCR_CHAR* c = head.lpNext; c; c = c->lpNext) {
        OCR_CHAR* next = c->lpNext;
        if (c->nType == OCR_CHAR_TYPE_IDEOGRAPH && c->Distance[0] > threshold && multi_digit_hor(c) == 1)
            recognize_multi_digit(page, image, previous, c, next, line->nDirection);
        previous = c;
    }
    line->lpChar = head.lpNext;
    return 1;
}

} // extern "C"

void recheck::readCellAsDigits(PAGEINFO* page, OCR_CHAR* before, OCR_CHAR* cell, OCR_CHAR* after)
{
    auto* results = static_cast<OCR_CHAR*>(OCR_malloc(kResultRoom * static_cast<int>(sizeof(OCR_CHAR))));
    if (!results)
        return;
    int count = 0, status = 0;
    RecogEngOneRegion(page, &cell->ori_coord, &count, &results, &status, 0);
    if (count > 1 && status == 1 && results && BeVaildResultForMultiDigit(results, count) == 1)
        compare_recognition_result(before, after, 1, count, results, 0, 0);
    OCR_free(results);
}
