// Shared fixture of the segmentation tests: banks and pools opened and closed
// around each test, page parameters by resolution, and component lists read
// back as vectors.
#pragma once

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/layout/BlockAnalysis.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace segtest {

using namespace glyphon::testkit;

// Tests that need the record pools derive from this class or alias it. One that overrides SetUp or
// TearDown has to call these versions too, SetUp first and TearDown last, since its own records
// live in the pools opened here.
class SegmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The banks open before the pools, and TearDown closes them last. A failed ASSERT here
        // skips the test body, but TearDown still runs.
        mem_init_bank();
        ASSERT_EQ(init_blocking_system(), 1);
        ASSERT_EQ(init_lining_system(), 1);
        // These globals and the callback outlive a test, so they are reset to keep one test's
        // values out of the next.
        SegTotalLines = 0;
        SegROWx100 = 0;
        RegisterSegPercentCallbackFunc(nullptr);
    }
    void TearDown() override
    {
        close_blocking_system();
        close_lining_system();
        close_char();
        mem_close_bank();
        word_cnt = 0;
    }

    static OCR_PAGE_PARAM params(int dpi, int width = 2000, int height = 2000)
    {
        OCR_PAGE_PARAM p{};
        // ASSERT cannot be used in a function that returns a value, so after a failure here the
        // test goes on with p as it stands.
        EXPECT_EQ(InitBlockParam(dpi, width, height, &p), 1);
        return p;
    }

    struct Box {
        int x1, x2, y1, y2, flag, group;
    };
    static std::vector<Box> boxes(const seg_component* first)
    {
        std::vector<Box> v;
        // A list ends at null or at the failed-allocation marker, and neither may be dereferenced.
        for (const seg_component* c = first; c && !OCR_ALLOC_FAILED(c); c = c->lpNext)
            v.push_back(Box{c->x1, c->x2, c->y1, c->y2, c->nLineFlag, c->nLabel});
        return v;
    }
    static int count(const seg_component* first)
    {
        int n = 0;
        for (const seg_component* c = first; c && !OCR_ALLOC_FAILED(c); c = c->lpNext)
            ++n;
        return n;
    }
    static int countWords(const seg_Word* first)
    {
        int n = 0;
        for (const seg_Word* w = first; w && !OCR_ALLOC_FAILED(w); w = w->lpNext)
            ++n;
        return n;
    }

    static std::string fixture(const char* name) { return std::string(SEGMENT_FIXTURES) + "/" + name; }
};

} // namespace segtest
