/*
 * Exercises the kernel runtime's C-style helpers for memory, stream reading and writing, byte
 * order, strings, error numbers, printf-style output and file loading, pinning exact results,
 * including edge cases. Reader tests push literal bytes through a temporary stream and compare
 * both the returned item count and the decoded values; writer tests run the other way and read the
 * stream back as a string. Two parameterized suites take their cases from tables. The allocation
 * counter and the error number outlive a single test, so tests compare the counter with a value
 * saved at the start and put back state they leave changed.
 */
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A stream holding the given bytes, positioned at the start.
struct ByteStream {
    // The stream is both written and read, so the rewind does two jobs: it returns to the first
    // byte and supplies the repositioning C requires between output and input on one stream. An
    // empty vector skips the write, as its data pointer may be null, and leaves a stream that is
    // at its end on the first read.
    explicit ByteStream(const std::vector<uint8_t>& bytes)
    {
        f = std::tmpfile();
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::rewind(f);
    }
    // The object owns the stream, and closing it also deletes the temporary file.
    ~ByteStream() { std::fclose(f); }
    FILE* f;
};

// Rewinds first because callers have just written and stand at the end. The stream stays open, so
// closing it is left to the caller.
std::string readAll(FILE* f)
{
    std::rewind(f);
    std::string s;
    // Kept as int so that a 0xFF byte, which arrives as 255, stays distinct from EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF)
        s.push_back(static_cast<char>(c));
    return s;
}

TEST(KernelRuntime, MallocCountsAndZeroFills)
{
    int before = tmg_malloc_cnt;
    auto* p = static_cast<uint8_t*>(OCR_malloc(64));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(tmg_malloc_cnt, before + 1);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(p[i], 0);
    OCR_free(p);
    // Freeing null must not lower the counter: one allocation and two frees still end at the
    // starting value.
    OCR_free(nullptr);
    EXPECT_EQ(tmg_malloc_cnt, before);
    // A negative size yields null and leaves the counter alone.
    EXPECT_EQ(OCR_malloc(-1), nullptr);
    EXPECT_EQ(tmg_malloc_cnt, before);
}

TEST(KernelRuntime, ReallocIsNotCountedButFreeIs)
{
    int before = tmg_malloc_cnt;
    void* p = OCR_realloc(nullptr, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(tmg_malloc_cnt, before);
    p = OCR_realloc(p, 4096);
    ASSERT_NE(p, nullptr);
    OCR_free(p);
    EXPECT_EQ(tmg_malloc_cnt, before - 1); // a balance, not a census
    // The uncounted allocation followed by a counted free left the counter one short. It is
    // restored by hand so that the block count below matches and later tests in the process start
    // from a balanced value.
    tmg_malloc_cnt = before;
    int banks = -1, blocks = -1;
    EXPECT_EQ(get_unfreed_memory_buffer(&banks, &blocks), 1);
    EXPECT_EQ(blocks, before);
}

struct FloatCase {
    std::vector<uint8_t> bytes;
    float expected;
};

class KernelFloatReader : public ::testing::TestWithParam<FloatCase> {};

// Zeros and denormals become the smallest normal float, infinities and NaN the largest finite one,
// with the sign bit kept for zero and infinity. Ordinary values pass through: bytes 00 00 20 C1
// form 0xC1200000, which is -10.
TEST_P(KernelFloatReader, CleansZeroAndInfinity)
{
    ByteStream s(GetParam().bytes);
    float f = 0;
    ASSERT_EQ(OCR_fread_float(&f, 1, s.f), 1);
    // Compares bit patterns, so the result must match exactly, with no tolerance.
    uint32_t got, want;
    std::memcpy(&got, &f, 4);
    float e = GetParam().expected;
    std::memcpy(&want, &e, 4);
    EXPECT_EQ(got, want) << f;
}

INSTANTIATE_TEST_SUITE_P(Table, KernelFloatReader,
                         ::testing::Values(FloatCase{{0, 0, 0, 0}, 1.1754944e-38f},
                                           FloatCase{{0, 0, 0, 0x80}, -1.1754944e-38f},
                                           FloatCase{{1, 0, 0, 0}, 1.1754944e-38f},       // denormal
                                           FloatCase{{0, 0, 0x80, 0x7F}, 3.4028235e38f},  // +inf
                                           FloatCase{{0, 0, 0x80, 0xFF}, -3.4028235e38f}, // -inf
                                           FloatCase{{1, 0, 0xC0, 0x7F}, 3.4028235e38f},  // NaN
                                           FloatCase{{0, 0, 0x80, 0x3F}, 1.0f},
                                           FloatCase{{0, 0, 0x20, 0xC1}, -10.0f}));

TEST(KernelRuntime, SixteenBitReadersExtendBySign)
{
    {
        ByteStream s({0xFF, 0xFF, 0x34, 0x12});
        int v[2] = {};
        EXPECT_EQ(OCR_fread_int16(v, 2, s.f), 2);
        EXPECT_EQ(v[0], -1);
        EXPECT_EQ(v[1], 0x1234);
    }
    {
        ByteStream s({0xFF, 0xFF});
        unsigned v = 0;
        EXPECT_EQ(OCR_fread_uint16(&v, 1, s.f), 1);
        EXPECT_EQ(v, 65535u);
    }
    {
        // Bytes 01 80 form 0x8001, which is negative as a short; the same kind of pattern stays
        // positive in the unsigned reader below.
        ByteStream s({0xFE, 0xFF, 0x01, 0x80});
        short v[2] = {};
        EXPECT_EQ(OCR_fread_short(v, 2, s.f), 2);
        EXPECT_EQ(v[0], -2);
        EXPECT_EQ(v[1], static_cast<short>(0x8001));
    }
    {
        ByteStream s({0xFE, 0xFF});
        unsigned short v = 0;
        EXPECT_EQ(OCR_fread_ushort(&v, 1, s.f), 1);
        EXPECT_EQ(v, 0xFFFE);
    }
}

TEST(KernelRuntime, WideReadersAreLittleEndian)
{
    ByteStream s({0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
    int32_t v[2] = {};
    EXPECT_EQ(OCR_fread_long(v, 2, s.f), 2);
    EXPECT_EQ(v[0], 0x12345678);
    EXPECT_EQ(v[1], -1);
    double d = 0;
    // Continues where the previous read stopped: the last eight bytes form 0x3FF0000000000000, the
    // double 1.0.
    EXPECT_EQ(OCR_fread_double(&d, 1, s.f), 1);
    EXPECT_EQ(d, 1.0);
}

// A truncated data file is reported by the count, and what was not read is
// not invented.
TEST(KernelRuntime, TruncatedReadsReturnTheItemsActuallyRead)
{
    {
        // Five bytes hold two whole 16-bit items and one stray byte, so the count is 2 and the
        // third slot keeps its 9.
        ByteStream s({1, 0, 2, 0, 3});
        int v[4] = {9, 9, 9, 9};
        EXPECT_EQ(OCR_fread_int16(v, 4, s.f), 2);
        EXPECT_EQ(v[1], 2);
        EXPECT_EQ(v[2], 9);
    }
    {
        ByteStream s({1, 0, 0, 0, 2, 0, 0, 0, 3, 0});
        int32_t v[3] = {9, 9, 9};
        EXPECT_EQ(OCR_fread_long(v, 3, s.f), 2);
        EXPECT_EQ(v[1], 2);
    }
    {
        ByteStream s({0, 0, 0x80});
        float f = 7;
        EXPECT_EQ(OCR_fread_float(&f, 1, s.f), 0);
    }
    {
        ByteStream s({});
        unsigned short u = 5;
        EXPECT_EQ(OCR_fread_ushort(&u, 1, s.f), 0);
        double d = 0;
        EXPECT_EQ(OCR_fread_double(&d, 1, s.f), 0);
    }
    EXPECT_EQ(OCR_fread_long(nullptr, 1, nullptr), 0);
}

TEST(KernelRuntime, WriteInt16KeepsLowSixteenBits)
{
    FILE* f = std::tmpfile();
    int v[3] = {-1, 0x12345, 7};
    EXPECT_EQ(OCR_fwrite_int16(v, 3, f), 3);
    std::string s = readAll(f);
    std::fclose(f);
    // 0x12345 loses its upper bits and is stored as 45 23. The explicit length of 6 is needed
    // because the last byte is zero and would otherwise end the literal early.
    EXPECT_EQ(s, std::string("\xFF\xFF\x45\x23\x07\x00", 6));
}

TEST(KernelRuntime, ByteHelpers)
{
    const uint8_t a[4] = {0x80, 0, 0, 0};
    const uint8_t b[4] = {0, 0, 0, 0x80};
    // The top bit of a byte must not spread as a sign: 0x80 in the lowest place gives 128, and in
    // the highest place 2147483648.
    EXPECT_EQ(mem2int(a), 128u);
    EXPECT_EQ(mem2int(b), 2147483648u);
    EXPECT_EQ(mem2DWORD(b), 2147483648u);
    const uint8_t w[2] = {0x34, 0x12};
    EXPECT_EQ(mem2WORD(w), 0x1234);
    EXPECT_EQ(OCR_BeLittleEndian(), 1);

    uint8_t src[5] = {1, 2, 3, 4, 5};
    uint8_t dst[5] = {};
    OCR_swab(src, dst, 4);
    EXPECT_EQ(std::vector<uint8_t>(dst, dst + 4), (std::vector<uint8_t>{2, 1, 4, 3}));
    OCR_swab(src, src, 5); // in place, odd tail copied unchanged
    EXPECT_EQ(std::vector<uint8_t>(src, src + 5), (std::vector<uint8_t>{2, 1, 4, 3, 5}));
    // A null source or destination is accepted; returning without a crash is the whole check.
    OCR_swab(nullptr, dst, 4);
    OCR_swab(src, nullptr, 4);
}

struct ItoaCase {
    int value;
    int radix;
    const char* expected;
};

class KernelItoa : public ::testing::TestWithParam<ItoaCase> {};

TEST_P(KernelItoa, Writes)
{
    char buffer[40];
    // The marker shows whether anything was written: radices 1 and 37, outside 2 to 36, must leave
    // it in place.
    std::strcpy(buffer, "untouched");
    OCR_itoa(GetParam().value, buffer, GetParam().radix);
    EXPECT_STREQ(buffer, GetParam().expected);
}

// Only radix 10 prints a minus sign. In radix 16, -255 is taken as unsigned 32-bit, 4294967041,
// hence ffffff01.
INSTANTIATE_TEST_SUITE_P(Table, KernelItoa,
                         ::testing::Values(ItoaCase{-255, 16, "ffffff01"}, ItoaCase{-255, 10, "-255"},
                                           ItoaCase{255, 2, "11111111"}, ItoaCase{0, 10, "0"},
                                           ItoaCase{35, 36, "z"}, ItoaCase{-2147483647 - 1, 10, "-2147483648"},
                                           ItoaCase{12, 1, "untouched"}, ItoaCase{12, 37, "untouched"}));

TEST(KernelRuntime, Strings)
{
    EXPECT_EQ(OCR_stricmp("Control Flag", "control FLAG"), 0);
    EXPECT_LT(OCR_stricmp("abc", "ABD"), 0);
    char two[] = "ab";
    EXPECT_STREQ(OCR_strrev(two), "ba");
    char empty[] = "";
    EXPECT_STREQ(OCR_strrev(empty), "");
    EXPECT_EQ(OCR_strrev(nullptr), nullptr);
    char mixed[] = "MiXeD 1";
    str_lower(mixed);
    EXPECT_STREQ(mixed, "mixed 1");
}

TEST(KernelRuntime, ErrorNumberKeepsLowSixteenBits)
{
    set_OCR_error(0x12345);
    EXPECT_EQ(get_OCR_error(), 0x2345);
    // The kept bits are read back as signed, so 0xFFFF returns as -1.
    set_OCR_error(0xFFFF);
    EXPECT_EQ(get_OCR_error(), -1);
    set_OCR_error(0);
}

TEST(KernelRuntime, FixedHostAnswers)
{
    EXPECT_EQ(CheckFreeDiskSpace('/', 1u << 30), 1);
    EXPECT_EQ(MMX_Technology_Found(), 0);
    // The buffer is filled beforehand to show that both path calls return 0 without writing to it.
    char path[8] = "keep";
    EXPECT_EQ(OCR_GetModuleFileName(nullptr, path, 8), 0);
    EXPECT_EQ(OCR_GetTempPath(8, path), 0);
    EXPECT_STREQ(path, "keep");
    EXPECT_EQ(OCR_GetModuleHandle("x"), nullptr);
    EXPECT_EQ(OCR_GetCurrentTime(), 0u);
    EXPECT_EQ(OCR_Timer(0, "Begin", 0), 1);
    EXPECT_EQ(ErrorMessage("%s %d", "x", 1), 0);
    EXPECT_EQ(OCR_printf("%d", 1), 0);
}

TEST(KernelRuntime, FprintfHandlesEveryArgumentWidth)
{
    FILE* f = std::tmpfile();
    // 2^40 has only zeros in its low 32 bits, so cutting it to an int would print 0. Mixing widths
    // also means that misreading one argument can disturb those after it.
    long long big = 1LL << 40;
    const char* text = "pointer-sized";
    OCR_fprintf(f, "a=%d b=%s c=%.2f d=%lld e=%x %%\n", -3, text, 2.5, big, 255u);
    EXPECT_EQ(readAll(f), "a=-3 b=pointer-sized c=2.50 d=1099511627776 e=ff %\n");
    std::fclose(f);
}

TEST(KernelRuntime, FprintfWithALongFormat)
{
    FILE* f = std::tmpfile();
    // The only conversion sits after 5000 plain characters, so output that is cut short would lose
    // the 42.
    std::string format(5000, 'x');
    format += "%d";
    OCR_fprintf(f, format.c_str(), 42);
    EXPECT_EQ(readAll(f), std::string(5000, 'x') + "42");
    std::fclose(f);
}

TEST(KernelRuntime, FormatPieces)
{
    const char* cursor = "id %d, %-8s; %.3e%% tail";
    char piece[64];
    int kind = -1;
    struct Expected {
        const char* text;
        int kind;
    } expected[] = {{"id %d", 1}, {", %-8s", 4}, {"; %.3e", 2},
                    // A second '%' does not end a piece: the next conversion letter does.
                    {"%% tai", 1}, {"l", 0}};
    // Each call copies one piece and moves the cursor past it, so the order of the table matters.
    // Letters before a percent sign do not end a piece, as the d in "id" shows. In the tail, the i
    // of "tail" closes the piece as an integer conversion, leaving "l" with kind 0 for no
    // conversion.
    for (const auto& e : expected) {
        ASSERT_EQ(GetPrintCommandAndDataType(&cursor, piece, &kind), 1);
        EXPECT_STREQ(piece, e.text);
        EXPECT_EQ(kind, e.kind);
    }
    EXPECT_EQ(*cursor, '\0');
    const char* none = nullptr;
    EXPECT_EQ(GetPrintCommandAndDataType(&none, piece, &kind), 0);
}

TEST(KernelRuntime, MemoryMapLoadsFromOffset)
{
    const suite::test::Sandbox sandbox;
    const std::filesystem::path path = sandbox.path("glyphon_memmap.bin");
    {
        std::ofstream out(path, std::ios::binary);
        for (char c = 0; c < 10; ++c)
            out.put(c);
    }
    int before = tmg_malloc_cnt;
    auto* buffer = static_cast<uint8_t*>(OCR_MemoryMap(path.c_str(), 3));
    ASSERT_NE(buffer, nullptr);
    // Skipping 3 of 10 bytes leaves seven, with values 3 to 9.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(buffer[i], i + 3);
    EXPECT_EQ(OCR_FreeMemoryMap(buffer), 1);
    EXPECT_EQ(tmg_malloc_cnt, before);
    // An offset equal to the file size leaves nothing to load and gives null, as does a missing
    // file.
    EXPECT_EQ(OCR_MemoryMap(path.c_str(), 10), nullptr);
    EXPECT_EQ(OCR_MemoryMap((path.string() + ".missing").c_str(), 0), nullptr);
    EXPECT_EQ(OCR_FreeMemoryMap(nullptr), 0);
    std::filesystem::remove(path);
}

} // namespace
