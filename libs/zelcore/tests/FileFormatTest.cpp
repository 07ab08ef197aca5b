// Format sniffing, the buffered reader and line decimation.

#include "libs/zelcore/file/Sniff.h"
#include "libs/zelcore/file/Zoom.h"
#include "libs/zelcore/tests/FileSupport.h"

namespace zeltest {
namespace {

// Tests three helpers under the file calls: the sniffer that names a format from the first bytes
// and the extension, the block-buffered reader, and the table that picks source lines when a
// picture is reduced. The reader tests also look at blockIndex and loadedSize, because a seek may
// keep the loaded block or drop it, and a wrong choice would return bytes from the wrong place.
// Most inputs are built in the sandbox from short byte strings.
class FileFormatTest : public ZelTest {};

struct SniffCase {
  const char* name;
  std::string bytes;
  int16_t format;
};

// Builds 512 zero bytes, a 10-byte size and frame, the version 2 opcode at offset 522, filler, and
// a last pair of bytes. That pair is 00 FF, or 00 00 when endOpcode is false, and it alone decides
// whether the file counts as a PICT.
std::string pictV2(bool endOpcode) {
  std::string f(512, '\0');
  f += std::string("\x00\x20" "\0\0\0\0\0\x10\0\x10", 10);
  f += std::string("\x00\x11\x02\xFF\x0C\x00", 6);
  f += std::string(40, '\x01');
  f += endOpcode ? std::string("\x00\xFF", 2) : std::string("\x00\x00", 2);
  return f;
}

std::string pictV1() {
  std::string f(522, '\0');
  f += std::string("\x11\x01\xA0\x00", 4);
  f += std::string("\x01\x02", 2);  // no end opcode: version 1 is not checked
  return f;
}

TEST_F(FileFormatTest, SnifferTable) {
  // Raw camera extensions keep a TIFF-like file from being called TIFF, but they match in all
  // upper or all lower case, so "Cr2" does not count, and just the last extension is looked at. A
  // literal given without a length ends at its first NUL, so a.tif holds "MM" alone. The 521 bytes
  // of short.pict stop just before the version opcode.
  const SniffCase cases[] = {
      {"a.dcx", std::string("\xB1\x68\xDE\x3A", 4) + "rest", QX_FILE_DCX},
      {"a.pcx", std::string("\x0A\xFF\xFF", 3), QX_FILE_PCX},
      {"a", "BMxx", QX_FILE_BMP},
      {"a.jpg", std::string("\xFF\xD8\xFF", 3), QX_FILE_JPEG},
      {"a.tif", "MM\x00\x2A", QX_FILE_TIFF},
      {"b.tif", "II*", QX_FILE_TIFF},
      {"nine", "GIF87xxxx", QX_FILE_GIF},
      {"png", "\x89PNG\r\n", QX_FILE_PNG},
      {"anypng", "zPNG", QX_FILE_PNG},
      {"halfbmp", "BPNG", QX_FILE_PNG},  // "B" without "M" goes on to the later tests
      {"empty", "", QX_FILE_UNKNOWN},    // the 0xFF filling is not JPEG
      {"one", "\xFF", QX_FILE_UNKNOWN},
      {"text", "hello world", QX_FILE_UNKNOWN},
      {"v2.pict", pictV2(true), QX_FILE_PICT},
      {"v2bad.pict", pictV2(false), QX_FILE_UNKNOWN},
      {"v1.pict", pictV1(), QX_FILE_PICT},
      {"short.pict", std::string(521, '\0'), QX_FILE_UNKNOWN},
      {"photo.CR2", "II*\0", QX_FILE_UNKNOWN},
      {"photo.cr2", "II*\0", QX_FILE_UNKNOWN},
      {"photo.Cr2", "II*\0", QX_FILE_TIFF},
      {"x.nef.tif", "II*\0", QX_FILE_TIFF},
      {"raw.DNG", "MM", QX_FILE_UNKNOWN},
  };
  for (const SniffCase& c : cases) {
    FSSpec spec = specOf(sandbox.write(std::string("sniff/") + c.name, c.bytes));
    EXPECT_EQ(zel::file::xWhatFormat(&spec), c.format) << c.name;
  }
  EXPECT_EQ(zel::file::xWhatFormat(nullptr), QX_FILE_UNKNOWN);
  FSSpec missing = specOf(sandbox.path("missing.bmp"));
  EXPECT_EQ(zel::file::xWhatFormat(&missing), QX_FILE_UNKNOWN);
}

// The four bytes are reversed in place, and a null pointer gives 4001 instead of a crash.
TEST_F(FileFormatTest, ByteOrderHelper) {
  uint8_t v[4] = {1, 2, 3, 4};
  EXPECT_EQ(zel::file::xCorrectDWORD(v), 0);
  EXPECT_EQ(std::vector<uint8_t>(v, v + 4), (std::vector<uint8_t>{4, 3, 2, 1}));
  EXPECT_EQ(zel::file::xCorrectDWORD(nullptr), 4001);
}

class FastFioTest : public FileFormatTest {
 protected:
  // A file of two blocks and 10 bytes: byte i is i * 7 mod 251.
  std::string makeFile() {
    std::string bytes(size_t(kFastFioBufferSize) + 10, '\0');
    // The file is one full block plus 10 bytes, so block 1 holds just those 10. Since 7 and 251
    // share no factor, the pattern repeats only after 251 bytes, and a read that is off by less
    // shows up.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 % 251);
    return sandbox.write("big.bin", bytes);
  }
  static uint8_t at(int64_t i) { return uint8_t(i * 7 % 251); }
};

TEST_F(FastFioTest, ReadsAcrossTheBlockBoundary) {
  FSSpec spec = specOf(makeFile());
  QX_FASTFIO_REF_TAG* ref = qxFastFioOpen(&spec, 1);
  ASSERT_NE(ref, nullptr);
  // Mode 1 counts from the start of the file, 2 from its end and 3 from the current position. This
  // read takes 2 bytes from block 0 and 8 from block 1.
  ASSERT_TRUE(qxFastFioSetFPos(ref, 1, kFastFioBufferSize - 2));
  uint8_t buf[10];
  int32_t n = 10;
  EXPECT_EQ(qxFastFioRead(ref, &n, buf), 1);
  EXPECT_EQ(n, 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(buf[i], at(kFastFioBufferSize - 2 + i)) << i;
  EXPECT_EQ(ref->blockIndex, 1);
  // Back 2 from the current position stays in block 1 when there is room.
  ASSERT_TRUE(qxFastFioSetFPos(ref, 3, -2));
  EXPECT_EQ(ref->blockIndex, 1);
  n = 1;
  EXPECT_EQ(qxFastFioRead(ref, &n, buf), 1);
  // The position was 8 bytes into block 1 after the read, and going back 2 leaves it at 6.
  EXPECT_EQ(buf[0], at(kFastFioBufferSize + 6));
  // Back past the block start: the earlier block, loaded again.
  ASSERT_TRUE(qxFastFioSetFPos(ref, 1, kFastFioBufferSize + 1));
  ASSERT_TRUE(qxFastFioSetFPos(ref, 3, -2));
  EXPECT_EQ(ref->blockIndex, 0);
  // Zero means that nothing is loaded for this block yet; the next read fetches it and then
  // crosses into block 1 again.
  EXPECT_EQ(ref->loadedSize, 0);
  n = 2;
  EXPECT_EQ(qxFastFioRead(ref, &n, buf), 1);
  EXPECT_EQ(buf[0], at(kFastFioBufferSize - 1));
  EXPECT_EQ(buf[1], at(kFastFioBufferSize));
  // From the end.
  ASSERT_TRUE(qxFastFioSetFPos(ref, 2, -3));
  n = 3;
  EXPECT_EQ(qxFastFioRead(ref, &n, buf), 1);
  EXPECT_EQ(buf[2], at(kFastFioBufferSize + 9));
  EXPECT_EQ(qxFastFioClose(ref), 1);
}

TEST_F(FastFioTest, SeekAtABlockEndStaysInThatBlock) {
  FSSpec spec = specOf(makeFile());
  QX_FASTFIO_REF_TAG* ref = qxFastFioOpen(&spec, 1);
  ASSERT_TRUE(qxFastFioSetFPos(ref, 1, kFastFioBufferSize - 4));
  uint8_t buf[4];
  int32_t n = 4;
  ASSERT_EQ(qxFastFioRead(ref, &n, buf), 1);  // ends exactly at the block's end
  ASSERT_TRUE(qxFastFioSetFPos(ref, 3, -2));
  EXPECT_EQ(ref->blockIndex, 0);
  // The position equals the block size here, yet block 0 is still the current one, so stepping
  // back 2 finds its bytes in memory and needs no reload.
  EXPECT_NE(ref->loadedSize, 0);
  n = 2;
  ASSERT_EQ(qxFastFioRead(ref, &n, buf), 1);
  EXPECT_EQ(buf[0], at(kFastFioBufferSize - 2));
  qxFastFioClose(ref);
}

TEST_F(FastFioTest, ReadPastTheEndGivesZerosAndReportsIt) {
  // A small file read in one block, then past its end: the missing bytes are
  // zero (never the previous block's bytes) and the read answers 0.
  FSSpec big = specOf(makeFile());
  QX_FASTFIO_REF_TAG* ref = qxFastFioOpen(&big, 1);
  ASSERT_TRUE(qxFastFioSetFPos(ref, 1, kFastFioBufferSize + 6));
  uint8_t buf[8];
  // The filler differs from zero, so the zeros checked below must have been written by the read.
  std::fill(buf, buf + 8, 0xEE);
  int32_t n = 8;
  EXPECT_EQ(qxFastFioRead(ref, &n, buf), 0);
  // The count is not lowered although just 4 bytes were left. A caller learns of the short read
  // from the 0 result, not from n.
  EXPECT_EQ(n, 8);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(buf[i], at(kFastFioBufferSize + 6 + i));
  for (int i = 4; i < 8; ++i) EXPECT_EQ(buf[i], 0) << i;
  qxFastFioClose(ref);

  FSSpec small = specOf(sandbox.write("small.bin", "abc"));
  ref = qxFastFioOpen(&small, 1);
  n = 5;
  EXPECT_EQ(qxFastFioRead(ref, &n, buf), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 5), std::string("abc\0\0", 5));
  qxFastFioClose(ref);
}

TEST_F(FastFioTest, OpenFailuresAndNulls) {
  EXPECT_EQ(qxFastFioOpen(nullptr, 1), nullptr);
  FSSpec missing = specOf(sandbox.path("nothing"));
  EXPECT_EQ(qxFastFioOpen(&missing, 1), nullptr);
  // Closing or writing through a null reference answers 1, the same value as success.
  EXPECT_EQ(qxFastFioClose(nullptr), 1);
  int32_t n = 1;
  EXPECT_EQ(qxFastFioWrite(nullptr, &n, nullptr), 1);
}

TEST(LineDecimation, Tables) {
  struct Case {
    int32_t from, to;
    std::vector<int32_t> picks;
  };
  // Line i of the result comes from source line i * from / to with the fraction dropped. For 10 to
  // 4 that is 0, 2.5, 5 and 7.5, so 0, 2, 5 and 7. Enlarging 4 to 8 repeats each line.
  const Case cases[] = {{10, 4, {0, 2, 5, 7}}, {3, 3, {0, 1, 2}}, {5, 1, {0}}, {4, 8, {0, 0, 1, 1, 2, 2, 3, 3}}};
  for (const Case& c : cases) {
    zel::file::x_zoom* zoom = zel::file::xzoom_new(c.from, c.to);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zel::file::xzoom_get(zoom, 0), -1);  // not built yet
    zel::file::xzoom_init(zoom);
    // The second call shows that building the table again does not disturb it.
    zel::file::xzoom_init(zoom);
    std::vector<int32_t> got;
    for (int32_t i = 0; i < c.to; ++i) got.push_back(zel::file::xzoom_get(zoom, i));
    EXPECT_EQ(got, c.picks) << c.from << " to " << c.to;
    zel::file::xzoom_del(zoom);
  }
  EXPECT_EQ(zel::file::xzoom_get(nullptr, 0), -1);
  zel::file::xzoom_init(nullptr);
  zel::file::xzoom_del(nullptr);
}

}  // namespace
}  // namespace zeltest
