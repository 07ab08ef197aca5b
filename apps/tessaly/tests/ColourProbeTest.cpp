// The colour-matching probe: only JPEG and TIFF pictures reach the printer
// maker's library, and only a library with every entry is used.
#include "apps/tessaly/core/TessalyUtil.h"
#include "apps/tessaly/core/VdsSuite.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "platform/files/Files.h"
#include "platform/powerplant/LException.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

using namespace tessaly::test;

namespace {

// Each test points SUITE_PREFIX at a sandbox folder holding a stub library, then runs the suite
// setup or the probe against it.
class ColourProbeTest : public TessalyTest {
 protected:
  // The variable belongs to the whole process and would otherwise outlive the test that set it.
  void TearDown() override {
    ::unsetenv("SUITE_PREFIX");
    TessalyTest::TearDown();
  }
  // A prefix whose lib/ holds `library` (nothing for "") as the maker's library.
  void useLibrary(const std::string& library) {
    // A new number for each call keeps an earlier call's link out of the next lib/ folder, which
    // matters when one test changes libraries.
    const std::string prefix = sandbox.path("prefix-" + std::to_string(++prefixes_));
    suite::files::makeFolders(prefix + "/lib");
    if (!library.empty()) {
      ASSERT_EQ(::symlink(library.c_str(), (prefix + "/lib/libVdQtf2.so").c_str()), 0);
    }
    ::setenv("SUITE_PREFIX", prefix.c_str(), 1);
  }
  PrintObject probe(const char* type) {
    PrintObject p{};
    FSPathMakeSpec(sandbox.write("a.pic", "x").c_str(), &p.fileSpec);
    p.fileType = FourCharCode(type);
    // Starts both results at 9, a value no test expects, so a 0 afterwards shows that the probe
    // wrote it.
    p.qtfSupported = 9;
    p.qtfValue = 9;
    TessalyUtil::FindQTFSupported(&p);
    return p;
  }
  int prefixes_ = 0;
};

}  // namespace

TEST_F(ColourProbeTest, JpegAndTiffPicturesAreOfferedToTheLibrary) {
  useLibrary(VDS_STUB_FULL);
  VDSFunctionTable table;
  ASSERT_EQ(VDS_SetupSuite(&table), 0);
  EXPECT_NE(table.connection, nullptr);
  EXPECT_EQ(table.entries[13], nullptr);
  VDS_CloseSuite(&table);
  for (const char* type : {"JPEG", "TIFF"}) {
    const PrintObject p = probe(type);
    EXPECT_EQ(p.qtfSupported, 1) << type;
    EXPECT_EQ(p.qtfValue, 4242) << type;
  }
  for (const char* type : {"PNG ", "????"}) {
    const PrintObject p = probe(type);
    EXPECT_EQ(p.qtfSupported, 0) << type;
    EXPECT_EQ(p.qtfValue, 0) << type;
  }
}

TEST_F(ColourProbeTest, AMissingEntryOrLibraryLeavesEveryPictureUnsupported) {
  // The empty string makes a prefix with an empty lib/ folder, the case of no library at all.
  for (const std::string& library : {std::string(VDS_STUB_MISSING), std::string()}) {
    useLibrary(library);
    VDSFunctionTable table;
    EXPECT_NE(VDS_SetupSuite(&table), 0);
    EXPECT_EQ(table.connection, nullptr);
    EXPECT_EQ(probe("JPEG").qtfSupported, 0);
  }
}

TEST_F(ColourProbeTest, AFileThatIsGoneRaisesItsError) {
  PrintObject p{};
  // The path is named but never written, unlike the one in probe(), so the file error is what must
  // surface.
  FSPathMakeSpec(sandbox.path("gone.jpg").c_str(), &p.fileSpec);
  p.fileType = FourCharCode("JPEG");
  try {
    TessalyUtil::FindQTFSupported(&p);
    // Reached only if the call returns without throwing.
    ADD_FAILURE();
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), fnfErr);
  }
}
