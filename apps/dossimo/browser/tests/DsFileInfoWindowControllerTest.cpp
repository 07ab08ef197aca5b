// The folder properties dialog and its inbox settings window over
// DsDialogSetting.plist, with folders in the test's own sandbox.
#include "apps/dossimo/browser/DsFileInfoWindowController.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsFileComment.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace plist = suite::plist;
using Alert = DsFileInfoWindowController::Alert;

namespace {

plist::Dict entry(int allow, int allowSet, const std::string& source, const std::string& inbox) {
  plist::Dict e;
  e.set("allowInbox", allow);
  e.set("allowSetInboxPath", allowSet);
  e.set("inboxPath", source);
  e.set("lastQuitInboxPath", inbox);
  return e;
}

class DsFileInfoWindowControllerTest : public suite::test::SandboxTest {
 protected:
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  void SetUp() override { env.initDsWorkDir(); }
  std::string folder(const std::string& name) {
    const std::string p = sandbox.path(name);
    suite::files::makeFolders(p);
    return p;
  }
  void storeSettings(const plist::Dict& d) {
    ASSERT_EQ(plist::writeFile(env.dsDialogSettingFile(), plist::Value(d)), noErr);
  }
  plist::Dict stored() const {
    plist::Value v;
    EXPECT_EQ(plist::readFile(env.dsDialogSettingFile(), v), plist::Status::ok);
    const auto* d = v.get<plist::Dict>();
    return d ? *d : plist::Dict{};
  }
};

TEST_F(DsFileInfoWindowControllerTest, InboxSettingsWindowAlertsAndStores) {
  const std::string inbox = folder("library/inbox");
  const std::string other = folder("library/other");
  const std::string source = folder("scans");
  const std::string used = folder("usedsource");
  const std::string locked = folder("locked");
  ::chmod(locked.c_str(), 0555);
  struct Case {
    const char* what;
    bool box;
    std::string path;
    Alert alert;
  } cases[] = {
      {"box off", false, source, Alert::inboxAlert},
      {"empty path", true, "", Alert::inboxAlert},
      {"the folder itself", true, inbox, Alert::samePath},
      {"missing folder", true, sandbox.path("gone"), Alert::inboxAlert},
      {"a system folder", true, "/usr", Alert::systemFolder},
      {"used by another entry", true, used, Alert::sourceUsed},
      {"used as an inbox", true, other, Alert::sourceUsed},
      {"a free folder", true, source, Alert::none},
  };
  for (const Case& k : cases) {
    plist::Dict start;
    start.set("inBoxSetting0", entry(1, 1, used, other));
    storeSettings(start);
    DsFileInfoWindowController c;
    c.recievedFolderTreeNodePath(inbox);
    c.inboxSettingAction();
    EXPECT_FALSE(c.inboxSelectCheckBox) << k.what;
    c.inboxSelectCheckBox = k.box;
    c.inboxSrcPath = k.path;
    EXPECT_EQ(c.inboxSettingOK(), k.alert) << k.what;
    if (k.alert != Alert::none) {
      EXPECT_EQ(stored(), start) << k.what;
      continue;
    }
    // The new entry takes the next number; it is not yet active.
    EXPECT_EQ(stored().dict("inBoxSetting1") ? *stored().dict("inBoxSetting1") : plist::Dict{},
              entry(0, 1, source, ""));
  }
  // A source the owner may not write into.
  DsFileInfoWindowController c;
  c.recievedFolderTreeNodePath(inbox);
  c.inboxSelectCheckBox = true;
  c.inboxSrcPath = locked;
  EXPECT_TRUE(sandbox.asOrdinaryUser([&] { return c.inboxSettingOK() == Alert::inboxAlert; }));
}

TEST_F(DsFileInfoWindowControllerTest, FolderOkTurnsTheInboxOnAndOff) {
  const std::string inbox = folder("library/inbox");
  const std::string second = folder("library/second");
  const std::string source = folder("scans");
  storeSettings({});
  // On without a source: the alert, nothing stored, the comment and lock already written.
  {
    DsFileInfoWindowController c;
    c.recievedFolderTreeNodePath(inbox);
    c.setFolderInfoValues();
    EXPECT_TRUE(c.inboxCheckBoxEnabled);
    EXPECT_FALSE(c.inboxCheckBox);
    c.inboxCheckBox = true;
    c.folderComment = "scans arrive here";
    c.folderReadOnly = true;
    EXPECT_EQ(c.folderInfoOK(), Alert::emptyMonitor);
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(DsFileComment::spotlightCommentAtPath(inbox), "scans arrive here");
    EXPECT_TRUE(DsFileInfoWindowController::isLocked(inbox));
    // The source set in the settings window, then OK starts the inbox.
    c.folderReadOnly = false;
    c.inboxSelectCheckBox = true;
    c.inboxSrcPath = source;
    ASSERT_EQ(c.inboxSettingOK(), Alert::none);
    std::string started;
    c.setupInboxOptions = [&](const std::string& key) { started = key; };
    EXPECT_EQ(c.folderInfoOK(), Alert::none);
    EXPECT_EQ(started, "inBoxSetting0");
    EXPECT_TRUE(c.isInboxFolder());
    EXPECT_TRUE(c.isInboxFolderIcon());
    EXPECT_FALSE(DsFileInfoWindowController::isLocked(inbox));
    EXPECT_EQ(*stored().dict("inBoxSetting0"), entry(1, 1, source, inbox));
  }
  // Shown again: the box is on; the second folder may not become that inbox's twin.
  {
    DsFileInfoWindowController c;
    c.recievedFolderTreeNodePath(inbox);
    c.setFolderInfoValues();
    EXPECT_TRUE(c.inboxCheckBox);
    EXPECT_TRUE(c.inboxSettingButtonEnabled());
    c.inboxSettingAction();
    EXPECT_TRUE(c.inboxSelectCheckBox);
    EXPECT_EQ(c.inboxSrcPath, source);
    // Off and OK resets the entry under its key.
    c.inboxCheckBox = false;
    EXPECT_EQ(c.folderInfoOK(), Alert::none);
    EXPECT_FALSE(c.isInboxFolderIcon());
    EXPECT_EQ(*stored().dict("inBoxSetting0"), entry(0, 0, "", ""));
  }
  // The reset entry is reused by the next folder, under the same key.
  {
    DsFileInfoWindowController c;
    c.recievedFolderTreeNodePath(second);
    c.inboxSelectCheckBox = true;
    c.inboxSrcPath = source;
    ASSERT_EQ(c.inboxSettingOK(), Alert::none);
    c.inboxCheckBox = true;
    EXPECT_EQ(c.folderInfoOK(), Alert::none);
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_EQ(*stored().dict("inBoxSetting0"), entry(1, 1, source, second));
  }
  // Cancel stores nothing and reports no inbox change.
  {
    const plist::Dict before = stored();
    DsFileInfoWindowController c;
    c.recievedFolderTreeNodePath(second);
    c.setFolderInfoValues();
    c.inboxCheckBox = false;
    c.folderInfoCancel();
    EXPECT_FALSE(c.isInboxFolder());
    EXPECT_EQ(stored(), before);
  }
}

TEST_F(DsFileInfoWindowControllerTest, AThousandEntriesDisableTheBox) {
  const std::string inbox = folder("library/inbox");
  plist::Dict full;
  for (int i = 0; i < DsFileInfoWindowController::kInboxCount; ++i)
    full.set("inBoxSetting" + std::to_string(i), entry(1, 1, "/src" + std::to_string(i), "/lib" + std::to_string(i)));
  storeSettings(full);
  DsFileInfoWindowController c;
  c.recievedFolderTreeNodePath(inbox);
  c.setFolderInfoValues();
  EXPECT_FALSE(c.inboxCheckBoxEnabled);
  EXPECT_FALSE(c.inboxSettingButtonEnabled());
  c.inboxCheckBox = true;  // a view that let it through still stores nothing
  EXPECT_EQ(c.folderInfoOK(), Alert::none);
  EXPECT_FALSE(c.isInboxFolderIcon());
  EXPECT_EQ(stored(), full);
}

TEST_F(DsFileInfoWindowControllerTest, DamagedSettingsReadAsNoEntries) {
  const std::string inbox = folder("library/inbox");
  const std::string source = folder("scans");
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"not a property list", "garbage <plist"},
      {"an array root", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"},
      {"an entry of the wrong type",
       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>inBoxSetting0</key><string>x</string>"
       "</dict></plist>"},
  };
  for (const Case& k : cases) {
    std::ofstream(env.dsDialogSettingFile(), std::ios::trunc) << k.bytes;
    DsFileInfoWindowController c;
    c.recievedFolderTreeNodePath(inbox);
    c.setFolderInfoValues();
    EXPECT_TRUE(c.inboxCheckBoxEnabled) << k.what;
    EXPECT_FALSE(c.inboxCheckBox) << k.what;
    c.inboxSelectCheckBox = true;
    c.inboxSrcPath = source;
    ASSERT_EQ(c.inboxSettingOK(), Alert::none) << k.what;
    // A foreign value keeps its name; the entry goes to a free one.
    const plist::Dict d = stored();
    const plist::Dict* e = d.dict(d.contains("inBoxSetting0") && !d.dict("inBoxSetting0") ? "inBoxSetting1"
                                                                                           : "inBoxSetting0");
    ASSERT_NE(e, nullptr) << k.what;
    EXPECT_EQ(e->string("inboxPath"), source) << k.what;
  }
}

TEST_F(DsFileInfoWindowControllerTest, CommentsLoseTheirLineBreaks) {
  struct Case {
    std::string in, out;
    bool changed;
  } cases[] = {{"plain", "plain", false}, {"a\nb", "ab", true}, {"\n\n", "", true}, {"", "", false}};
  for (const Case& k : cases) {
    std::string t = k.in;
    EXPECT_EQ(DsFileInfoWindowController::textDidChange(t), k.changed) << k.in;
    EXPECT_EQ(t, k.out);
  }
}

}  // namespace
