/*
 * Checks how the next numbered name is built from text alone, then how names already taken on disk
 * are passed over.
 */
#include "libs/scanhost/UniqueName.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

using namespace scanhost;

TEST(UniqueName, NextNames) {
  // Three final digits of the stem count up and may widen (999 to 1000). Otherwise the last three
  // characters give way to 001, or 001 is appended to a shorter stem.
  const std::pair<const char*, const char*> cases[] = {
      {"/d/Scan099.jpg", "/d/Scan100.jpg"}, {"/d/Scan999.jpg", "/d/Scan1000.jpg"},
      {"/d/Report.pdf", "/d/Rep001.pdf"},   {"/d/ab", "/d/ab001"},
      {"/d/Scan", "/d/S001"},               {"/d/x.y/Doc009.tiff", "/d/x.y/Doc010.tiff"},
      {"/d/.hidden", "/d/.hid001"},         {"Scan001.jpg", "Scan002.jpg"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(nextNumberedName(in), out) << in;
  EXPECT_EQ(paddedNumber(7), "007");
  EXPECT_EQ(paddedNumber(1000), "1000");
}

using UniqueNameFiles = suite::test::SandboxTest;

TEST_F(UniqueNameFiles, UniqueNamesSkipTakenFiles) {
  const std::string d = sandbox.path("s");
  sandbox.write("s/Doc009.pdf", "x");
  sandbox.write("s/Doc010.pdf", "x");
  // 009 and 010 both exist, so the search goes on to 011.
  EXPECT_EQ(uniqueNumberedName(d + "/Doc009.pdf"), d + "/Doc011.pdf");
  // A free name is returned unchanged.
  EXPECT_EQ(uniqueNumberedName(d + "/Doc005.pdf"), d + "/Doc005.pdf");
  sandbox.write("s/ab.jpg", "x");
  EXPECT_EQ(uniqueNumberedName(d + "/ab.jpg"), d + "/ab001.jpg");
}
