/*
 * Checks how numbered attributes are packed into an eight-byte block. A write returns the stored
 * value, or -1 with the block untouched; a read returns the value, or -1 when the stored bits are
 * out of range, and can also hand back the raw bits. The tests start from a zeroed block, so a
 * stray write into a neighbouring field shows up.
 */
#include "libs/glyphon/Kernel/Attribute.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Block = std::array<uint8_t, 8>;

TEST(KernelAttribute, DataTypeRangeIsChecked)
{
    Block b{};
    EXPECT_EQ(set_attribute(0, b.data(), 120), -1);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(set_attribute(0, b.data(), 119), 119);
    EXPECT_EQ(b[0], 119);
    EXPECT_EQ(get_attribute(0, b.data(), nullptr), 119);
}

// Where each attribute lives: number, value to write, byte, expected byte.
struct Placement {
    int number;
    int value;
    int byte;
    uint8_t expected;
};

class KernelAttributePlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(KernelAttributePlacement, WritesOnlyItsField)
{
    const Placement& p = GetParam();
    Block b{};
    ASSERT_EQ(set_attribute(p.number, b.data(), p.value), p.value);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(b[i], i == p.byte ? p.expected : 0) << "byte " << i;
    // The start value is one no attribute here holds, so a raw result that was never written is
    // noticed.
    int raw = -5;
    EXPECT_EQ(get_attribute(p.number, b.data(), &raw), p.value);
    EXPECT_EQ(raw, p.value);
}

INSTANTIATE_TEST_SUITE_P(Table, KernelAttributePlacement,
                         ::testing::Values(Placement{0, 71, 0, 71}, Placement{1, 4, 1, 0x40},
                                           Placement{2, 5, 1, 0x05}, Placement{3, 2, 2, 0x80},
                                           Placement{4, 1, 2, 0x01}, Placement{5, 4, 3, 0x40},
                                           Placement{6, 12, 3, 0x0C}, Placement{7, 1, 7, 0x80},
                                           Placement{8, 200, 4, 200}, Placement{9, 1, 7, 0x40},
                                           Placement{10, 3, 5, 0x30}, Placement{11, 1, 7, 0x20},
                                           Placement{12, 1, 7, 0x10}, Placement{13, 1, 7, 0x08},
                                           Placement{14, 127, 6, 127}, Placement{15, 3, 5, 0x03},
                                           Placement{16, 1, 7, 0x01}, Placement{17, 1, 7, 0x04},
                                           Placement{18, 1, 7, 0x02}, Placement{19, 1, 2, 0x20},
                                           Placement{20, 1, 2, 0x20}));

TEST(KernelAttribute, FreshBlockReadsInvalidWhereZeroIsOutOfRange)
{
    Block b{};
    for (int n = 0; n <= 20; ++n) {
        int raw = -5;
        // For these five numbers 0 is not a valid value, so a zeroed block reads as unset. The
        // others accept 0.
        int expected = (n == 0 || n == 1 || n == 6 || n == 10 || n == 14) ? -1 : 0;
        EXPECT_EQ(get_attribute(n, b.data(), &raw), expected) << "attribute " << n;
        EXPECT_EQ(raw, 0) << "attribute " << n;
    }
}

TEST(KernelAttribute, NineteenAndTwentyShareABit)
{
    // Both numbers map to bit 0x20 of byte 2, so writing one changes what the other reads.
    Block b{};
    ASSERT_EQ(set_attribute(19, b.data(), 1), 1);
    EXPECT_EQ(get_attribute(20, b.data(), nullptr), 1);
    ASSERT_EQ(set_attribute(20, b.data(), 0), 0);
    EXPECT_EQ(get_attribute(19, b.data(), nullptr), 0);
}

TEST(KernelAttribute, FourReplacesTheLowNibbleOfByteTwo)
{
    Block b{};
    b[2] = 0xE5;
    ASSERT_EQ(set_attribute(4, b.data(), 1), 1);
    EXPECT_EQ(b[2], 0xE1);
    // Attribute 3 keeps bits 5-0.
    ASSERT_EQ(set_attribute(3, b.data(), 1), 1);
    // The value 1 goes into bits 7-6 as 0x40, and 0x21 remains from 0xE1.
    EXPECT_EQ(b[2], 0x61);
}

TEST(KernelAttribute, RejectsBadValuesWithoutChange)
{
    Block b{};
    b.fill(0);
    EXPECT_EQ(set_attribute(9, b.data(), 2), -1);
    EXPECT_EQ(set_attribute(6, b.data(), 13), -1);
    EXPECT_EQ(set_attribute(6, b.data(), 0), -1);
    EXPECT_EQ(set_attribute(14, b.data(), 128), -1);
    EXPECT_EQ(set_attribute(21, b.data(), 0), -1);
    EXPECT_EQ(set_attribute(-1, b.data(), 0), -1);
    // Comparing the whole block shows that a refused write leaves no partial change.
    EXPECT_EQ(b, Block{});
    EXPECT_EQ(set_attribute(0, nullptr, 1), -1);
    EXPECT_EQ(get_attribute(0, nullptr, nullptr), -1);
    EXPECT_EQ(get_attribute(21, b.data(), nullptr), -1);
}

TEST(KernelAttribute, SignedBytesAbove127ReadInvalid)
{
    Block b{};
    b[0] = 200;
    b[6] = 0x80;
    int raw = 0;
    EXPECT_EQ(get_attribute(0, b.data(), &raw), -1);
    // The byte is read as signed: 200 - 256 = -56. The raw value is delivered even though the read
    // answers -1.
    EXPECT_EQ(raw, -56);
    EXPECT_EQ(get_attribute(14, b.data(), nullptr), -1);
}

TEST(KernelAttribute, CopyOnlyValidValues)
{
    Block src{}, dst{};
    dst[3] = 0x21; // direction 2, type 1
    EXPECT_EQ(copy_attribute(6, src.data(), dst.data()), -1); // type 0 is invalid in the source
    EXPECT_EQ(dst[3], 0x21);
    src[3] = 0x14;
    // Only the low nibble, type 4, is copied. The source's direction 1 is ignored and the target
    // keeps its 2.
    EXPECT_EQ(copy_attribute(6, src.data(), dst.data()), 4);
    EXPECT_EQ(dst[3], 0x24);
}

} // namespace
