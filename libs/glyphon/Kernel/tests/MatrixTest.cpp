#include "libs/glyphon/Kernel/Matrix.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class KernelMatrix : public ::testing::Test {
protected:
    void SetUp() override { mallocs_ = tmg_malloc_cnt; }
    void TearDown() override
    {
        TermMatrixManagementSystem();
        EXPECT_EQ(tmg_malloc_cnt, mallocs_);
    }
    int mallocs_ = 0;
};

TEST_F(KernelMatrix, RowsShareOneZeroedBlock)
{
    auto** m = reinterpret_cast<uint8_t**>(AllocMatrix(3, 4, 2));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m[1] - m[0], 8);
    EXPECT_EQ(m[2] - m[0], 16);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(m[0][i], 0);
    MATRIX_ROOM* room = GetMatchedeRoom(reinterpret_cast<void**>(m));
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->lpData, m[0]);
    EXPECT_EQ(room->nRows, 3);
    EXPECT_EQ(room->nCols, 4);
    EXPECT_EQ(room->nElemSize, 2);
}

TEST_F(KernelMatrix, FreeReportsTheRoomsStillUsed)
{
    void** a = AllocMatrix(2, 2, 1);
    void** b = AllocMatrix(2, 2, 1);
    void** c = AllocMatrix(2, 2, 1);
    EXPECT_EQ(FreeMatrix(a), 2);
    EXPECT_EQ(FreeMatrix(b), 1);
    EXPECT_EQ(bSystemReady, 1);
    EXPECT_EQ(FreeMatrix(c), 1);
    EXPECT_EQ(bSystemReady, 0);
    EXPECT_EQ(FreeMatrix(c), 0);
}

TEST_F(KernelMatrix, UnknownHandlesChangeNothing)
{
    void** a = AllocMatrix(2, 2, 1);
    void* other[2] = {};
    EXPECT_EQ(FreeMatrix(other), 0);
    EXPECT_EQ(FreeMatrix(nullptr), 0);
    EXPECT_EQ(GetNumberOfUsedRoom(), 1);
    EXPECT_EQ(FreeMatrix(a), 1);
}

TEST_F(KernelMatrix, TheTableGrowsByAHundredRooms)
{
    std::vector<void**> all;
    for (int i = 0; i < 101; ++i)
        all.push_back(AllocMatrix(1, 1, 1));
    EXPECT_EQ(AllocedRoomCnt, 200);
    EXPECT_EQ(GetNumberOfUsedRoom(), 101);
    for (void** m : all)
        FreeMatrix(m);
    EXPECT_EQ(bSystemReady, 0);
}

TEST_F(KernelMatrix, OverACallersBuffer)
{
    std::vector<uint16_t> buffer(12, 7);
    auto** m = reinterpret_cast<uint16_t**>(AllocMatrixEx(3, 4, 2, buffer.data()));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m[2], buffer.data() + 8);
    EXPECT_EQ(m[2][3], 7);
    EXPECT_EQ(GetMatchedeRoom(reinterpret_cast<void**>(m))->lpData, nullptr);
    EXPECT_EQ(FreeMatrix(reinterpret_cast<void**>(m)), 1);
    EXPECT_EQ(buffer[11], 7); // still the caller's
    EXPECT_EQ(AllocMatrixEx(3, 4, 2, nullptr), nullptr);
}

TEST_F(KernelMatrix, BadSizesGiveNullAndDoNotStartTheTable)
{
    const int sizes[][3] = {{0, 5, 1}, {5, 0, 1}, {5, 5, 0}, {-1, 5, 1}, {100000, 100000, 1}, {65536, 65536, 4}};
    for (const auto& s : sizes) {
        EXPECT_EQ(AllocMatrix(s[0], s[1], s[2]), nullptr) << s[0] << "x" << s[1] << "x" << s[2];
        EXPECT_EQ(bSystemReady, 0);
    }
}

TEST_F(KernelMatrix, TerminationFreesWhatIsLeft)
{
    AllocMatrix(10, 10, 4);
    AllocMatrix(5, 5, 1);
    EXPECT_EQ(TermMatrixManagementSystem(), 1);
    EXPECT_EQ(TermMatrixManagementSystem(), 0);
    EXPECT_EQ(GetAvailableRoom(), nullptr);
    EXPECT_EQ(InitMatrixManagementSystem(), 1);
    EXPECT_EQ(AllocedRoomCnt, 100);
}

} // namespace
