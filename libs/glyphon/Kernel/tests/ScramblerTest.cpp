#include "libs/glyphon/Kernel/Scrambler.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

TEST(KernelScrambler, APermutationOfBitsThatUndoesItself)
{
    std::set<int> images;
    for (int b = 0; b < 256; ++b) {
        const uint8_t e = Encoding(static_cast<uint8_t>(b));
        EXPECT_EQ(Decoding(e), b);
        EXPECT_EQ(Encoding(e), b);
        EXPECT_EQ(std::popcount(e), std::popcount(static_cast<unsigned>(b)));
        images.insert(e);
    }
    EXPECT_EQ(images.size(), 256u);
    // The documented swaps 0<->5, 1<->3, 2<->7, 4<->6.
    EXPECT_EQ(Encoding(0x01), 0x20);
    EXPECT_EQ(Encoding(0x02), 0x08);
    EXPECT_EQ(Encoding(0x04), 0x80);
    EXPECT_EQ(Encoding(0x10), 0x40);
    EXPECT_EQ(ocr::scrambleByte(0x5A), Encoding(0x5A));
}

TEST(KernelScrambler, FilesRoundTrip)
{
    const suite::test::Sandbox sandbox;
    const std::filesystem::path dir = sandbox.root();
    const std::string plain = (dir / "plain.bin").string();
    const std::string coded = (dir / "coded.bin").string();
    const std::string back = (dir / "back.bin").string();
    std::string content;
    for (int i = 0; i < 3000; ++i)
        content += static_cast<char>(i * 7);
    std::ofstream(plain, std::ios::binary) << content;

    EXPECT_EQ(EncodingFile(plain.c_str(), coded.c_str()), 1);
    EXPECT_EQ(DecodingFile(coded.c_str(), back.c_str()), 1);
    auto read = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string c = read(coded);
    ASSERT_EQ(c.size(), content.size());
    EXPECT_NE(c, content);
    EXPECT_EQ(static_cast<uint8_t>(c[1]), Encoding(7));
    EXPECT_EQ(read(back), content);

    EXPECT_EQ(EncodingFile(nullptr, coded.c_str()), 0);
    EXPECT_EQ(EncodingFile(plain.c_str(), nullptr), 0);
    EXPECT_EQ(DecodingFile((dir / "missing").c_str(), coded.c_str()), 0);
    EXPECT_EQ(EncodingFile(plain.c_str(), (dir / "no/such/folder").c_str()), 1); // unwritable target still 1
}

} // namespace
