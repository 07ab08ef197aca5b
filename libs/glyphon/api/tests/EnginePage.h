// The empty page record a page-loading test works on: the engine's memory
// started afresh and the page made the current one, then all of it released.
#pragma once

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/PageLoader.h"

#include <gtest/gtest.h>

namespace pagetest {

// Call from SetUp; ASSERT_* inside stops the test when the record cannot be made.
inline void openPage(PAGEINFO*& page)
{
    mem_init_bank();
    ResetMemoryManagementSystem();
    ASSERT_EQ(Create_PageInfo(&page), 1);
    lpPageInfo = page;
}

// Call from TearDown.
inline void closePage(PAGEINFO*& page)
{
    vzReleasePageRows(page);
    Delete_PageInfo(page);
    page = nullptr;
    lpPageInfo = nullptr;
    kerneltest::closeAllPools();
}

} // namespace pagetest
