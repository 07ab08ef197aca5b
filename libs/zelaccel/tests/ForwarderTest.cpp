// The forwarder passes arguments and statuses through, narrowing 16-bit
// arguments the way the imaging library takes them, and exports only its
// ACC_ names.
#include "libs/zelaccel/ZelAccel.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace {

// Every test that uses this fixture runs against a started library: SetUp starts it and a failed
// start skips the test body, while TearDown still ends it. The tests can therefore create images
// at once.
class ZelAccelForwarder : public suite::test::SandboxTest {
protected:
    void SetUp() override { ASSERT_EQ(ACC_qxZelInit(nullptr), 0); }
    void TearDown() override { ACC_qxZelTerm(); }
};

TEST_F(ZelAccelForwarder, ModeIsNarrowedToItsLow16Bits)
{
    struct Case {
        int mode;
        int status;
        int16_t made;
    };
    // Rows whose low 16 bits name a usable mode expect status 0 and that mode in the record; the
    // others expect 2003, and their third value is never read.
    const Case cases[] = {
        {1, 0, 1},
        {65537, 0, 1},     // 0x10001 arrives as mode 1
        {65536 + 8, 0, 8}, // and 0x10008 as mode 8
        {12, 2003, 0},
        {65536, 2003, 0},  // low 16 bits 0: a bad mode
    };
    for (const Case& c : cases) {
        // Reset to null for each case, so the check in the failing branch shows that a refused
        // create hands out no record.
        QX_ZEL_TAG* image = nullptr;
        EXPECT_EQ(ACC_qxZelCreate(&image, c.mode, 16, 8, 300, 300, nullptr), c.status) << c.mode;
        if (c.status == 0) {
            // Fatal on purpose, because the next line dereferences the pointer.
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->mode, c.made) << c.mode;
            EXPECT_EQ(ACC_qxZelRelease(image), 0);
        } else {
            EXPECT_EQ(image, nullptr);
        }
    }
}

TEST_F(ZelAccelForwarder, StatusesComeBackUnchanged)
{
    QX_ZEL_TAG* image = nullptr;
    EXPECT_EQ(ACC_qxOpenFile(nullptr, &image, nullptr, 0, 100, nullptr), 4021);
    EXPECT_EQ(ACC_qxSaveFile(nullptr, nullptr, 2, nullptr, nullptr, 0, 100, nullptr), 4021);
    EXPECT_EQ(ACC_qxZelCreate(&image, 1, 0, 8, 300, 300, nullptr), 2008);
    // SetUp made the first call, so this second one must report its own status.
    EXPECT_EQ(ACC_qxZelInit(nullptr), 1001);  // already started
}

TEST_F(ZelAccelForwarder, PixelsTravelThroughRowAccessAndRotation)
{
    QX_ZEL_TAG* image = nullptr;
    ASSERT_EQ(ACC_qxZelCreate(&image, 4, 6, 3, 200, 200, nullptr), 0);
    uint8_t row[6] = {1, 2, 3, 4, 5, 6};
    // Segment ends are inclusive: 0 to 5 is six pixels, one byte each in mode 4, which fills the
    // array exactly.
    ASSERT_EQ(ACC_qxZelPutHorLine(image, 0, 5, 0, row), 0);
    uint8_t back[6] = {};
    ASSERT_EQ(ACC_qxZelGetHorLine(image, 0, 5, 0, back), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 6), std::string(reinterpret_cast<char*>(row), 6));

    // 90 + 65536 arrives as a quarter turn: width and height swap.
    QX_ZEL_TAG* turned = nullptr;
    // The centre is the middle of the 6 x 3 image, and red 255 + 256 = 511 (0x1FF) passes on as
    // its low byte, 255.
    ASSERT_EQ(ACC_qxLpmRotateImage(image, &turned, 3.0f, 1.5f, 90 + 65536, 255 + 256, 255, 255, nullptr, 0, 100,
                                   nullptr),
              0);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->width, 3);
    EXPECT_EQ(turned->height, 6);
    ACC_qxZelRelease(turned);

    QX_ZEL_TAG* right = nullptr;
    ASSERT_EQ(ACC_qxLpmRotateImageRight(image, &right, nullptr, 0, 100, nullptr), 0);
    EXPECT_EQ(right->width, 3);
    ACC_qxZelRelease(right);

    QX_ZEL_TAG* colour = nullptr;
    ASSERT_EQ(ACC_qxZelCreate(&colour, 8, 6, 3, 200, 200, nullptr), 0);
    EXPECT_EQ(ACC_qxTcmConvertImg(colour, image, 0, 0, nullptr, 0, 100, nullptr), 0);
    // One record as both source and destination is refused, which shows a non-zero conversion
    // status coming through.
    EXPECT_EQ(ACC_qxTcmConvertImg(colour, colour, 0, 0, nullptr, 0, 100, nullptr), 6001);
    ACC_qxZelRelease(colour);
    ACC_qxZelRelease(image);
}

TEST(ZelAccelExports, OnlyTheNineteenForwardersLeaveTheLibrary)
{
    // nm lists the defined dynamic symbols, leaving out imports; the posix format puts the name
    // first and the type second.
    auto run = suite::test::runProgram("/usr/bin/nm", {"-D", "--defined-only", "--format=posix", ZELACCEL_LIBRARY_FILE});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::set<std::string> exported;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string symbol, type;
        fields >> symbol >> type;
        // Absolute symbols, such as the names of version nodes, are not functions.
        if (type == "A")
            continue;
        // Cuts a version suffix: name@@V1 becomes name. Without an @, find gives npos and substr
        // keeps the whole name.
        exported.insert(symbol.substr(0, symbol.find('@')));
    }
    const std::set<std::string> expected = {
        "ACC_qxZelInit", "ACC_qxZelTerm", "ACC_qxGetFileInfo", "ACC_qxZelRelease", "ACC_qxOpenFile",
        "ACC_qxGetFilePageNum", "ACC_qxZelPutHorLine", "ACC_qxZelGetHorLine", "ACC_qxOpenFileIndexPage",
        "ACC_qxZelCreate", "ACC_qxAppendFile", "ACC_qxSaveFile", "ACC_qxTcmConvertImg", "ACC_qxZelGenerate",
        "ACC_qxLpmRescaleImage", "ACC_qxLpmRotateImage", "ACC_qxLpmRotateImageRight", "ACC_qxLpmRotateImageLeft",
        "ACC_qxLpmRotateImage180"};
    // Comparing whole sets fails on a missing forwarder as well as on an extra export.
    EXPECT_EQ(exported, expected);
}

}  // namespace
