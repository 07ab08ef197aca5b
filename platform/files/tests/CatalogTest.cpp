// Folder ids back to folders: known once met, checked on use.
#include "platform/files/Catalog.h"
#include "platform/files/Files.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using suite::test::SandboxTest;

// A folder id stays usable only while the path remembered for it still leads to that folder. The
// test goes through an id never met, one made known by a spec, and one whose folder has moved.
TEST_F(SandboxTest, FolderIdsAreFoundOnceMetAndLostWhenTheFolderGoes) {
  std::string file = sandbox.write("a/b/file.txt", "x");
  // Normalized because it is later compared as text with the path the spec holds.
  std::string folder = suite::files::normalizePath(sandbox.path("a/b"));
  int16_t vol = 0;
  int32_t dir = 0;
  ASSERT_TRUE(suite::files::catalog::folderID(folder, &vol, &dir));
  std::filesystem::create_directory(sandbox.path("never-met"));
  int16_t v2 = 0;
  int32_t d2 = 0;
  ASSERT_TRUE(suite::files::catalog::folderID(sandbox.path("never-met"), &v2, &d2));
  FSSpec spec;
  EXPECT_EQ(FSMakeFSSpec(v2, d2, "x", &spec), dirNFErr);  // an id alone names no folder

  // Making a spec for a file inside a/b is what makes that folder known, so the lookups by vol and
  // dir below depend on this step.
  ASSERT_EQ(FSPathMakeSpec(file.c_str(), &spec), noErr);
  EXPECT_EQ(spec.vRefNum, vol);
  EXPECT_EQ(spec.parID, dir);
  FSSpec again;
  ASSERT_EQ(FSMakeFSSpec(vol, dir, "file.txt", &again), noErr);
  EXPECT_STREQ(again.path, spec.path);
  EXPECT_EQ(FSMakeFSSpec(vol, dir, "other.txt", &again), fnfErr);
  // An empty name stands for the folder itself.
  ASSERT_EQ(FSMakeFSSpec(vol, dir, "", &again), noErr);
  EXPECT_EQ(std::string(again.path), folder);

  std::filesystem::rename(sandbox.path("a/b"), sandbox.path("a/c"));
  EXPECT_EQ(FSMakeFSSpec(vol, dir, "file.txt", &again), dirNFErr);  // moved: the remembered path is checked
}
