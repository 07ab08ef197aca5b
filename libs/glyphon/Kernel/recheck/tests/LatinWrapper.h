// A Latin engine that answers as the test scripts it: one-region reads,
// line regions and whole sub-blocks go through the kernel service table to
// a script that says, per region, which characters come back and whether
// the request succeeded. Calls and regions are recorded.
#pragma once

#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/recheck/tests/RecheckPage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace rechecktest {

struct LatinScript {
    // The characters read in a region (empty: nothing read).
    std::function<std::vector<OCR_CHAR>(const OCR_COORDINATE&)> read = [](const OCR_COORDINATE&) {
        return std::vector<OCR_CHAR>{};
    };
    int status = 1;          // the one-region request's success flag
    int subBlockAnswer = 1;  // what a whole sub-block request answers
    int lineRegionsAnswer = 1;
    std::vector<OCR_COORDINATE> oneRegions, lineRegions, subBlocks;
    std::vector<int> angles;
};

inline LatinScript* latinScript = nullptr;

// A Latin result: code, page rectangle, confidence and height.
// (kBoxHeight: the box's own height).
constexpr int kBoxHeight = INT32_MIN;
inline OCR_CHAR latinResult(int code, OCR_COORDINATE box, int confirm = 32, int height = kBoxHeight)
{
    OCR_CHAR c{};
    c.ori_coord = c.coord = box;
    c.Code[0] = code;
    c.Distance[0] = 100;
    c.nCandidate = 1;
    c.nType = 4;
    c.cMark = static_cast<int8_t>(confirm);
    c.nWidth = box.right - box.left + 1;
    c.nHeight = height != kBoxHeight ? height : box.bottom - box.top + 1;
    return c;
}

namespace latinfake {

inline OCR_LINE* lineOf(const OCR_COORDINATE& region)
{
    OCR_LINE* l = line_alloc();
    if (OCR_ALLOC_FAILED(l))
        return nullptr;
    l->ori_coord = l->coord = region;
    l->nDirection = OCR_DIR_HORIZONTAL;
    OCR_CHAR* tail = nullptr;
    for (const OCR_CHAR& r : latinScript->read(region)) {
        OCR_CHAR* c = char_alloc();
        if (OCR_ALLOC_FAILED(c))
            break;
        *c = r;
        c->lpNext = nullptr;
        c->lpCpnt = nullptr;
        (tail ? tail->lpNext : l->lpChar) = c;
        tail = c;
    }
    return l;
}

inline int oneRegion(PAGEINFO*, OCR_COORDINATE* region, int* count, OCR_CHAR** chars, int* done, int, int)
{
    *count = 0;
    *done = 0;
    latinScript->oneRegions.push_back(*region);
    const std::vector<OCR_CHAR> read = latinScript->read(*region);
    if (read.empty())
        return latinScript->status == 1;
    const int n = static_cast<int>(read.size());
    auto* grown = static_cast<OCR_CHAR*>(OCR_realloc(*chars, 2 * n * static_cast<int>(sizeof(OCR_CHAR))));
    if (!grown)
        return 0;
    *chars = grown;
    std::memcpy(grown, read.data(), read.size() * sizeof(OCR_CHAR));
    *count = n;
    *done = latinScript->status;
    return 1;
}

inline int lineRegions(PAGEINFO*, OCR_SUBBLOCK* holder, OCR_SUBBLOCK*, OCR_COORDINATE* regions, int count, int, int angle,
                       uint8_t, int)
{
    latinScript->angles.push_back(angle);
    OCR_LINE* tail = nullptr;
    OCR_LINE* first = nullptr;
    for (int i = 0; i < count; ++i) {
        latinScript->lineRegions.push_back(regions[i]);
        OCR_LINE* l = lineOf(regions[i]);
        if (!l)
            break;
        (tail ? tail->lpNext : first) = l;
        tail = l;
    }
    if (tail) {
        tail->lpNext = holder->lpLine;
        holder->lpLine = first;
    }
    return latinScript->lineRegionsAnswer;
}

// A whole sub-block: one line of what the script reads in the region, also
// when the request fails (the caller must not keep it then).
inline int subBlock(PAGEINFO*, OCR_SUBBLOCK* s, OCR_COORDINATE* region, int)
{
    latinScript->subBlocks.push_back(*region);
    if (OCR_LINE* l = lineOf(*region)) {
        l->lpNext = s->lpLine;
        s->lpLine = l;
        s->nLineCount = 1;
    }
    return latinScript->subBlockAnswer;
}

} // namespace latinfake

// Pages read with stand-in recognisers and the scripted Latin engine.
class LatinPageTest : public EnginePageTest {
protected:
    void SetUp() override
    {
        EnginePageTest::SetUp();
        latinScript = &latin;
        OCR_KERNEL_SERVICES s = *OCR_KernelServices();
        s.DcDuvadRecogEngOneRegion = latinfake::oneRegion;
        s.DcDuvadRecogEngLineRegions = latinfake::lineRegions;
        s.DcDuvadRecogEngSubBlock = latinfake::subBlock;
        OCR_SetKernelServices(&s);
    }
    void TearDown() override
    {
        OCR_SetKernelServices(nullptr);
        latinScript = nullptr;
        EnginePageTest::TearDown();
    }
    void useEngines(RECOG_ENGINES&) override {}

    LatinScript latin;
};

} // namespace rechecktest
