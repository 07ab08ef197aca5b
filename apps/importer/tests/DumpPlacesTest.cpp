// A PowerPC dump's folders found by the names they held: the one folder
// holding most of them, a tie broken only by this disk's ids, else none.
#include "apps/importer/core/DumpPlaces.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// Builds folders in a sandbox, feeds `DumpPlaces` the file names recorded under a volume and
// parent id, has it search the home folder once, then compares the folder it reports for each id.
// `folderWith` returns the resolved path, so a symbolic link in the sandbox path can't upset the
// string comparison.
class DumpPlacesTest : public suite::test::SandboxTest {
 protected:
  std::string folderWith(const std::string& rel, std::initializer_list<const char*> names) {
    const std::string folder = fs::weakly_canonical(sandbox.path(rel)).string();
    fs::create_directories(folder);
    for (const char* n : names) sandbox.write(rel + "/" + n, "x");
    return folder;
  }
};

TEST_F(DumpPlacesTest, TheFolderHoldingMostOfTheNamesAndNoGuessOnATie) {
  const std::string scans = folderWith("home/Scans é", {"page 1.jpg", "page 2.jpg", "请求.tif"});
  const std::string copy = folderWith("home/Old/Scans é", {"page 1.jpg"});
  folderWith("home/A", {"same.txt"});
  const std::string twinB = folderWith("home/B", {"same.txt"});
  // Holds all three names of case 101 where Scans holds two, so it would win there if hidden
  // folders counted.
  folderWith("home/.hidden", {"page 1.jpg", "page 2.jpg", "请求.tif", "gone.jpg"});

  struct Case {
    const char* what;
    std::int32_t parID;
    std::vector<const char*> names;
    std::string idsSay;  // the folder this disk's ids name
    std::string found;
  };
  const std::vector<Case> table = {
      {"all names in one folder", 100, {"page 1.jpg", "page 2.jpg", "请求.tif"}, "", scans},
      {"a file deleted since: still the folder with most", 101, {"page 1.jpg", "page 2.jpg", "gone.jpg"}, "", scans},
      {"a tie and no ids: none", 102, {"same.txt"}, "", ""},
      {"a tie broken by this disk's ids", 103, {"same.txt"}, twinB, twinB},
      {"ids naming a folder outside the tie do not count", 104, {"same.txt"}, copy, ""},
      {"names nowhere: none", 105, {"nothing.jpg"}, scans, ""},
  };
  importer::DumpPlaces places;
  for (const Case& c : table)
    for (const char* n : c.names) places.add(-100, c.parID, n);
  // All names must be added before this one search; the callback stands in for the disk's id
  // lookup.
  places.locate({sandbox.path("home")}, [&](std::int16_t, std::int32_t parID) {
    for (const Case& c : table)
      if (c.parID == parID) return c.idsSay;
    return std::string();
  });
  for (const Case& c : table) EXPECT_EQ(places.folder(-100, c.parID), c.found) << c.what;
  EXPECT_EQ(places.folder(-1, 100), "");  // another volume's folder of the same id
}
