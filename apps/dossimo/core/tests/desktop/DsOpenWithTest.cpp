// Open With lists built from a private desktop's applications.
#include "apps/dossimo/core/DsUtility.h"
#include "platform/launch/tests/DesktopFixture.h"

#include <gtest/gtest.h>

using suite::launch::test::DesktopEnvironment;

namespace {

// Registered while static objects are set up, so that the private desktop exists before the first
// test runs. The test framework takes ownership of the object, which is why nothing here deletes
// it.
auto* const desktop = ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

std::string app(const std::string& name) { return DesktopEnvironment::app(name); }
std::string file(const std::string& name) { return DesktopEnvironment::root + "/" + name; }

TEST(DsOpenWith, OneFileTypeListsTheDefaultASeparatorAndTheOthersWithVersions) {
  DsUtility u;
  const auto list = u.applicationsPathList(file("a.jpg"));
  ASSERT_EQ(list.size(), 4u);
  // The default application comes first, followed by the separator. A version is added in brackets
  // only where the application has one, so painter stands without.
  EXPECT_EQ(list[0], app("viewer") + "(2.1)");
  EXPECT_EQ(list[1], "-");
  std::vector<std::string> others(list.begin() + 2, list.end());
  // The order of the applications after the separator is not part of the rule, so they are sorted
  // before the comparison.
  std::sort(others.begin(), others.end());
  EXPECT_EQ(others, (std::vector<std::string>{app("jpegonly") + "(1.0)", app("painter")}));
  EXPECT_TRUE(u.applicationsPathList(file("a.unknown-kind")).empty());
}

TEST(DsOpenWith, TwoFileTypesGiveTheIntersectionWithTheSharedDefaultFirst) {
  DsUtility u;
  // Two JPEG files count once; JPEG and PNG share the default viewer.
  const auto answer = u.openWithApplications({file("a.jpg"), file("b.jpg"), file("c.png")});
  ASSERT_EQ(answer.size(), 2u);
  // jpegonly drops out because it does not open PNG. The default stays in front of a separator
  // only because both types share it.
  EXPECT_EQ(answer[0], (std::vector<std::string>{app("viewer") + "(2.1)", "-", app("painter")}));
  // The second list runs parallel to the first, with names to show in place of paths. The
  // ".desktop" suffix becomes a space, which leaves "painter " with a space at its end since no
  // version follows.
  EXPECT_EQ(answer[1], (std::vector<std::string>{"viewer (2.1)", "-", "painter "}));
}

TEST(DsOpenWith, DifferentDefaultsGiveNoSeparator) {
  DsUtility u;
  // GIF's default is the painter, JPEG's the viewer.
  const auto answer = u.openWithApplications({file("a.jpg"), file("b.gif")});
  ASSERT_EQ(answer.size(), 2u);
  std::vector<std::string> common = answer[0];
  std::sort(common.begin(), common.end());
  // Both applications open both types, but neither is the default of both, so they form a plain
  // list without "-". jpegonly is missing because it does not open GIF.
  EXPECT_EQ(common, (std::vector<std::string>{app("painter"), app("viewer") + "(2.1)"}));
  EXPECT_TRUE(u.openWithApplications({}).empty());
  // Nothing in common with plain text.
  const auto none = u.openWithApplications({file("a.jpg"), file("b.txt")});
  // The answer still has its two lists when nothing is shared, so a caller has to look inside the
  // first and not at the outer size. Only an empty selection gives an empty answer.
  ASSERT_EQ(none.size(), 2u);
  EXPECT_TRUE(none[0].empty());
}

TEST(DsOpenWith, ApplicationsAreFoundByIdentifier) {
  DsUtility u;
  EXPECT_TRUE(u.isApplicationInstalled("viewer"));
  EXPECT_FALSE(u.isApplicationInstalled("org.example.None"));
  EXPECT_EQ(u.displayNameByBundleIndentifier("jpegonly"), "Jpeg Only");
  // An unknown identifier gives an empty name rather than the identifier itself.
  EXPECT_EQ(u.displayNameByBundleIndentifier("org.example.None"), "");
}

// The list rules on their own.
TEST(DsOpenWith, ListRules) {
  DsUtility u;
  const std::vector<std::string> A{"/x/A(1)", "-", "/x/B", "/x/C"};
  // An entry that occurs more than once is removed altogether, not reduced to one copy: both
  // "/x/A(1)" go, and in the next check both separators.
  EXPECT_EQ(u.deleteSameApplication({"/x/A(1)", "-", "/x/B", "/x/A(1)", "/x/C"}),
            (std::vector<std::string>{"-", "/x/B", "/x/C"}));
  EXPECT_EQ(u.deleteSameApplication({"/x/A", "-", "-"}), std::vector<std::string>{"/x/A"});
  struct Case {
    std::vector<std::string> a, b, want;
  };
  // The result follows the order of the first list. The separator survives only if both lists have
  // the same application in front of it: A against a list led by "/x/C" gives the three shared
  // paths without "-". A separator alone is never counted as something shared.
  const Case cases[] = {
      {{}, A, {}},
      {A, A, A},
      {{"/x/B"}, A, {"/x/B"}},
      {{"-"}, A, {}},
      {A, {"/x/C"}, {"/x/C"}},
      {A, {"/x/A(1)", "-", "/x/C", "/x/D"}, {"/x/A(1)", "-", "/x/C"}},
      {A, {"/x/C", "-", "/x/A(1)", "/x/B"}, {"/x/A(1)", "/x/B", "/x/C"}},
      {A, {"/x/A(2)", "-", "/x/B"}, {"/x/B"}},  // versions keep applications apart
  };
  for (const Case& c : cases) EXPECT_EQ(u.interSectionPath(c.a, c.b), c.want);
  EXPECT_TRUE(u.interSectionArray({}).empty());
  // One empty list is enough to empty the whole result, whatever the others hold.
  EXPECT_TRUE(u.interSectionArray({{}, A}).empty());
  // The lists are intersected one after the other: A with the second leaves B and C, and the third
  // leaves only C. The result is wrapped in an outer list.
  EXPECT_EQ(u.interSectionArray({A, {"/x/C", "/x/B"}, {"/x/C"}}),
            (std::vector<std::vector<std::string>>{{"/x/C"}}));
  // Only a name holding the suffix as written has every spelling of it blanked.
  EXPECT_EQ(u.applicationsNameList({"/usr/share/applications/Edit.desktop(1.5)", "-", "/a/plain", "/a/x.desktop",
                                    "/a/Up.DESKTOP(1)", "/a/b.desktop.DESKTOP"}),
            (std::vector<std::string>{"Edit (1.5)", "-", "plain", "x ", "Up.DESKTOP(1)", "b  "}));
}

}  // namespace

#include "platform/plist/Plist.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {

TEST(DsOpenWith, TheBundledApplicationListKeepsTheInstalledApplications) {
  namespace plist = suite::plist;
  const std::string prefix = DesktopEnvironment::root + "/prefix";
  // mkdir makes one level at a time, so the parents come first; the empty string stands for the
  // prefix folder itself.
  for (const char* d : {"", "/share", "/share/Dossimo"}) ::mkdir((prefix + d).c_str(), 0755);
  plist::Dict list;
  list.set("viewer", plist::Value("Viewer settings"));
  list.set("org.example.Gone", plist::Value("never shown"));
  // A value that is not a string shows that entries are chosen by their key alone and keep
  // whatever value they have.
  list.set("text", plist::Value(3));
  ASSERT_EQ(plist::writeFile(prefix + "/share/Dossimo/ApplicationList.plist", plist::Value(std::move(list))), 0);
  ::setenv("SUITE_PREFIX", prefix.c_str(), 1);
  const plist::Dict installed = DsUtility().openWithApplicationList();
  ::unsetenv("SUITE_PREFIX");
  std::vector<std::string> keys;
  for (const auto& [key, value] : installed) keys.push_back(key);
  // The identifier without an installed application is gone, and the other two keep the order of
  // the list; sorted keys would put "text" first.
  EXPECT_EQ(keys, (std::vector<std::string>{"viewer", "text"}));
  EXPECT_EQ(*installed.find("viewer")->get<std::string>(), "Viewer settings");
}

}  // namespace
