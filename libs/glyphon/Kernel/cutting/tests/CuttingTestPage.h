// Shared fixture of the cutting tests: banks and pools opened and closed
// around each test, the engine and stage tables restored, and sub-blocks
// built from boxes drawn on a page bound to the kernel's banks.
#pragma once

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/cutting/Cutting.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace cuttest {

using namespace glyphon::testkit;

// An inclusive page box.
struct Box {
    int left, top, right, bottom;
};

constexpr int kCharsPerBank = 4000;

class CuttingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mem_init_bank();
        ASSERT_EQ(init_blocking_system(), 1);
        ASSERT_EQ(init_lining_system(), 1);
        ASSERT_EQ(init_charing_system(), 1);
        word_cnt = 0;
    }
    void TearDown() override
    {
        cch_set_stages(nullptr);
        recog_set_engines(nullptr);
        RegisterCutMarkCallbackFunc(nullptr);
        // The page goes with the test: nothing may read it afterwards.
        cch_bin_img = nullptr;
        bound_.reset();
        close_blocking_system();
        close_lining_system();
        close_charing_system();
        mem_close_bank();
        word_cnt = 0;
    }

    static int liveChars() { return OCR_PoolBankCount(OCR_POOL_CHAR) * kCharsPerBank - OCR_PoolFreeCount(OCR_POOL_CHAR); }

    // Binds the page (kept by the fixture) and answers its image record.
    OCR_PAGE_IMAGE* bind(BitPage page, int dpi)
    {
        bound_.reset();
        page_ = std::make_unique<BitPage>(std::move(page));
        bound_ = std::make_unique<BoundPage>(*page_, dpi);
        return &bound_->image;
    }

    // A component of a filled box (one run a row), not drawn.
    static seg_component* component(const Box& b)
    {
        seg_component* c = cpnt_alloc();
        EXPECT_FALSE(OCR_ALLOC_FAILED(c));
        c->x1 = c->ox1 = b.left;
        c->x2 = c->ox2 = b.right;
        c->y1 = c->oy1 = b.top;
        c->y2 = c->oy2 = b.bottom;
        c->nRun = b.bottom - b.top + 1;
        c->nPixel = (b.right - b.left + 1) * (b.bottom - b.top + 1);
        c->lpNext = c->lpNext2 = nullptr;
        return c;
    }

    // A line holding one component per box, in the order given.
    static OCR_LINE* line(const std::vector<Box>& boxes, int direction, int presentHigh)
    {
        OCR_LINE* l = line_alloc();
        EXPECT_FALSE(OCR_ALLOC_FAILED(l));
        l->nDirection = direction;
        l->nPresentHigh = presentHigh;
        seg_component** tail = &l->lpCpnt;
        OCR_COORDINATE r{32767, 32767, -32767, -32767};
        for (const Box& b : boxes) {
            seg_component* c = component(b);
            *tail = c;
            tail = &c->lpNext;
            r = {std::min(r.left, b.left), std::min(r.top, b.top), std::max(r.right, b.right),
                 std::max(r.bottom, b.bottom)};
        }
        for (seg_component* c = l->lpCpnt; c; c = c->lpNext)
            c->lpNext2 = c->lpNext;
        l->ori_coord = l->coord = r;
        return l;
    }

    // A sub-block of the given lines of boxes, each box drawn on the page.
    static OCR_SUBBLOCK* subBlock(BitPage& page, const std::vector<std::vector<Box>>& lines, int direction,
                                  int dataType, int presentHigh)
    {
        OCR_SUBBLOCK* s = subblock_alloc();
        EXPECT_FALSE(OCR_ALLOC_FAILED(s));
        s->nKind = direction;
        s->nCharSize = presentHigh;
        set_attribute(OCR_ATTR_DATA_TYPE, s->attri, dataType);
        OCR_LINE** tail = &s->lpLine;
        for (const auto& boxes : lines) {
            for (const Box& b : boxes)
                page.fill(b.left, b.top, b.right, b.bottom);
            OCR_LINE* l = line(boxes, direction, presentHigh);
            *tail = l;
            tail = &l->lpNext;
        }
        return s;
    }

    static std::vector<const OCR_CHAR*> chars(const OCR_LINE* l)
    {
        std::vector<const OCR_CHAR*> v;
        for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
            v.push_back(c);
        return v;
    }

    std::unique_ptr<BitPage> page_;
    std::unique_ptr<BoundPage> bound_;
};

} // namespace cuttest
