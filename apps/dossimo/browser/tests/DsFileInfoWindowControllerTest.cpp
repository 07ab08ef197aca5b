// The folder properties dialog and its inbox settings window over
// DsDialogSetting.plist, with folders in the test's own sandbox.
#include "apps/dossimo/browser/DsFileInfoWindowController.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsFileComment.h"
#include "apps/dossimo/core/DsImageSourceItem.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "platform/files/Trash.h"
#include "platform/plist/Plist.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <chrono>
#include <thread>

namespace plist = suite::plist;
using Alert = DsFileInfoWindowController::Alert;

namespace {

// These tests drive the properties dialogs through their controller, with no view: a test hands it
// a folder or an item, usually lets it fill its fields, changes them as a user would, and ends
// with OK or Cancel. Results are then read from outside the controller, in the settings plist, the
// file comments and locks, the item and the files on disk. Inbox entries live in the plist under
// numbered keys, and this helper builds one to store or compare. The settings window stores an
// entry as inactive; OK in the folder dialog is what activates it.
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
  // ASSERT_EQ needs a function returning void. A failure leaves only this helper, so the calling
  // test still goes on.
  void storeSettings(const plist::Dict& d) {
    ASSERT_EQ(plist::writeFile(env.dsDialogSettingFile(), plist::Value(d)), noErr);
  }
  // Reads the file anew on each call, so a comparison sees what reached the disk and not what a
  // controller holds in memory. A root that is not a dictionary comes back as an empty one.
  plist::Dict stored() const {
    plist::Value v;
    EXPECT_EQ(plist::readFile(env.dsDialogSettingFile(), v), plist::Status::ok);
    const auto* d = v.get<plist::Dict>();
    return d ? *d : plist::Dict{};
  }
};

// Each refused case must give its own alert and leave the plist as it was; only the last row
// stores anything.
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
    // Every case starts from the same single entry, with "usedsource" feeding "library/other".
    // That entry is what makes these two folders unavailable as a source.
    plist::Dict start;
    start.set("inBoxSetting0", entry(1, 1, used, other));
    storeSettings(start);
    DsFileInfoWindowController c;
    c.recievedFolderTreeNodePath(inbox);
    c.inboxSettingAction();
    // The window opens with the box off because this folder has no entry yet. Box and path are set
    // after inboxSettingAction, which loads them from the stored settings.
    EXPECT_FALSE(c.inboxSelectCheckBox) << k.what;
    c.inboxSelectCheckBox = k.box;
    c.inboxSrcPath = k.path;
    EXPECT_EQ(c.inboxSettingOK(), k.alert) << k.what;
    if (k.alert != Alert::none) {
      // The whole dictionary is compared, so a half-written or extra entry would show as well.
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
  // The superuser may write despite the 0555 mode, so the check has to run as an ordinary user to
  // meet the refusal.
  EXPECT_TRUE(sandbox.asOrdinaryUser([&] { return c.inboxSettingOK() == Alert::inboxAlert; }));
}

// The blocks share one settings file and depend on their order: the first makes the entry, the
// second resets it, the third takes it over for another folder, and the last leaves it alone.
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
    // The alert does not undo the rest of OK: the comment and the lock are written although the
    // inbox is refused. The same controller is then used again, as a dialog that stayed open would
    // be.
    EXPECT_EQ(c.folderInfoOK(), Alert::emptyMonitor);
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(DsFileComment::spotlightCommentAtPath(inbox), "scans arrive here");
    EXPECT_TRUE(DsFileInfoWindowController::isLocked(inbox));
    // The source set in the settings window, then OK starts the inbox.
    c.folderReadOnly = false;
    c.inboxSelectCheckBox = true;
    c.inboxSrcPath = source;
    // This alone stores entry(0, 1, source, ""). The folderInfoOK below turns it into entry(1, 1,
    // source, inbox).
    ASSERT_EQ(c.inboxSettingOK(), Alert::none);
    std::string started;
    // The callback receives the entry's key, not its folder, and must be in place before OK, which
    // calls it.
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
    // Turning the inbox off keeps the key and blanks its values instead of removing it, which
    // leaves a slot for the next folder.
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
    // One entry still: the blanked slot was filled again, where appending would have made
    // inBoxSetting1 and a size of 2.
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_EQ(*stored().dict("inBoxSetting0"), entry(1, 1, source, second));
  }
  // Cancel stores nothing and reports no inbox change.
  {
    const plist::Dict before = stored();
    DsFileInfoWindowController c;
    c.recievedFolderTreeNodePath(second);
    c.setFolderInfoValues();
    // With OK this change would blank the entry, as it did for the first folder.
    c.inboxCheckBox = false;
    c.folderInfoCancel();
    // The folder is still an active inbox in the settings. The answer is false because it tells of
    // an inbox set up by this dialog, not of the folder's stored state.
    EXPECT_FALSE(c.isInboxFolder());
    EXPECT_EQ(stored(), before);
  }
}

// The limit counts entries in use. Every key up to kInboxCount is filled with an active entry, so
// there is neither a free number nor a blanked slot to take.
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

// Damaged settings must not block the dialog: it opens with the box off and usable, and a new
// entry can still be stored.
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
    // Truncating drops what the previous case stored, so each case meets only its own damage.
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
    // dict() gives null for a value of another type, so contains() without dict() means a foreign
    // value holds the name. That is so only in the last case, where inBoxSetting0 is a string; the
    // others get their entry at number 0.
    const plist::Dict* e = d.dict(d.contains("inBoxSetting0") && !d.dict("inBoxSetting0") ? "inBoxSetting1"
                                                                                           : "inBoxSetting0");
    ASSERT_NE(e, nullptr) << k.what;
    EXPECT_EQ(e->string("inboxPath"), source) << k.what;
  }
}

TEST_F(DsFileInfoWindowControllerTest, FolderSizeCountsFilesBelowAndStops) {
  const std::string top = folder("big");
  // A sparse file: its size counts, not the blocks it holds.
  {
    std::ofstream f(top + "/sparse.bin", std::ios::binary);
    // Seeking to the last offset and writing one byte gives a length of 1,610,612,736 bytes
    // without filling the disk.
    f.seekp(1536LL * 1024 * 1024 - 1);
    f.put('x');
  }
  sandbox.write("big/sub/deeper/a.txt", std::string(1000, 'a'));
  ::symlink("/usr", (top + "/link").c_str());  // not followed
  // Atomic because the count can run on a background thread while another one asks it to stop.
  std::atomic<bool> stop{false};
  // The sum is exact: 1,610,612,736 + 1000 bytes from the file two folders down. Anything counted
  // through the link would break the equality.
  EXPECT_EQ(DsFileInfoWindowController::folderByteCount(top, stop), 1536.0 * 1024 * 1024 + 1000);
  EXPECT_EQ(DsFileInfoWindowController::folderByteCount(sandbox.path("gone"), stop), 0);
  stop = true;
  // The flag is set before the call, so the count gives up before adding its first file.
  EXPECT_EQ(DsFileInfoWindowController::folderByteCount(top, stop), 0);
  // The window's text once the background count ends.
  DsFileInfoWindowController c;
  c.recievedFolderTreeNodePath(top);
  c.setFolderInfoValues();
  while (c.folderSize().empty()) std::this_thread::yield();
  // The text is empty until the count ends, which is what the loop above waits for. 1,610,613,736
  // bytes then read as 1.6 in decimal gigabytes.
  EXPECT_EQ(c.folderSize(), "1.6 GB");
  EXPECT_EQ(c.folderCreateDate.size(), 19u);
  // A volume shows its capacity at once.
  DsFileInfoWindowController v;
  v.recievedFolderTreeNodePath("/");
  v.setFolderInfoValues();
  EXPECT_FALSE(v.folderSize().empty());
}

// "Created" is when the folder was made, not when its entry last changed:
// a change of its permissions a while later leaves it as it was.
TEST_F(DsFileInfoWindowControllerTest, TheFolderCreatedDateIsItsBirthNotItsLastChange) {
  // This name hides the fixture's folder() helper inside the test, so the directory is made
  // directly.
  const std::string folder = sandbox.path("made");
  suite::files::makeFolders(folder);
  DsFileInfoWindowController before;
  before.recievedFolderTreeNodePath(folder);
  before.setFolderInfoValues();
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // past the dates' whole second
  ::chmod(folder.c_str(), 0750);
  DsFileInfoWindowController after;
  after.recievedFolderTreeNodePath(folder);
  after.setFolderInfoValues();
  EXPECT_EQ(after.folderCreateDate, before.folderCreateDate);
  // Two empty dates would also compare equal; the length rules that out.
  EXPECT_EQ(after.folderCreateDate.size(), 19u);
}

// textDidChange edits the string in place and returns whether it removed anything. Text made only
// of breaks ends empty but counts as changed, while text that was empty from the start does not.
TEST_F(DsFileInfoWindowControllerTest, CommentsLoseTheirLineBreaks) {
  struct Case {
    std::string in, out;
    bool changed;
  } cases[] = {{"plain", "plain", false}, {"a\nb", "ab", true}, {"\n\n", "", true}, {"", "", false}};
  for (const Case& k : cases) {
    // A copy, because the call changes its argument and the case is const.
    std::string t = k.in;
    EXPECT_EQ(DsFileInfoWindowController::textDidChange(t), k.changed) << k.in;
    EXPECT_EQ(t, k.out);
  }
}

TEST_F(DsFileInfoWindowControllerTest, FileFacts) {
  const std::string png = sandbox.write("docs/page.png", "not decoded here");
  const std::string pdf = sandbox.write("docs/paper.pdf", "%PDF-1.4");
  const std::string txt = sandbox.write("docs/notes.txt", std::string(10000, 'x'));
  // The files hold no real image data, so size and resolution are set on the item by hand.
  auto picture = [](const std::string& path, DsSize size, DsSize dpi) {
    auto i = DsSourceItem::make<DsImageSourceItem>(path);
    i->setDimensions(size);
    i->setFileDPI(dpi);
    return i;
  };
  auto stack = DsStackSoureItem::make();
  stack->addItem(picture(png, {100, 50}, {72, 72}));
  stack->addItem(picture(png, {2550, 3300}, {300, 300}));
  // The two members share a path but not a size. Had the first one been used, 100 pixels at 72 dpi
  // would show as 1.39 and not 8.50.
  stack->setCurrentIndex(1);
  struct Case {
    const char* what;
    DsSourceItemPtr item;
    // 0 is pixels, 1 inches and 2 centimetres, as the rows below show.
    int unit;
    // The resolution text shows the stated value even where the conversion replaces it: 0 dpi
    // reads "0 x 0", yet 144 pixels count at 72 dpi and give 2.00 inches.
    std::string width, height, resolution;
    bool units;
  } cases[] = {
      {"pixels", picture(png, {2550, 3300}, {300, 300}), 0, "2550", "3300", "300 x 300", true},
      {"inches", picture(png, {2550, 3300}, {300, 300}), 1, "8.50", "11.00", "300 x 300", true},
      {"centimetres", picture(png, {2550, 3300}, {300, 300}), 2, "21.59", "27.94", "300 x 300", true},
      {"no resolution counts as 72", picture(png, {144, 72}, {0, 0}), 1, "2.00", "1.00", "0 x 0", true},
      {"a stack's current member", stack, 1, "8.50", "11.00", "300 x 300", true},
      {"a PDF", picture(pdf, {600, 800}, {72, 72}), 1, "--", "--", "--", false},
      {"a text file", DsSourceItem::make(txt), 1, "--", "--", "--", false},
  };
  for (const Case& k : cases) {
    DsFileInfoWindowController c;
    c.recievedItem(k.item);
    c.setFileInfoValues();
    c.imageUnitChanged(k.unit);
    // The PDF's item carries dimensions and a resolution like the pictures do, and still gets
    // dashes and no unit choice.
    EXPECT_EQ(c.unitsEnabled, k.units) << k.what;
    EXPECT_EQ(c.widthText, k.width) << k.what;
    EXPECT_EQ(c.heightText, k.height) << k.what;
    EXPECT_EQ(c.resolution, k.resolution) << k.what;
  }
}

TEST_F(DsFileInfoWindowControllerTest, FileOkWritesCommentAndLock) {
  const std::string file = sandbox.write("docs/page.png", "x");
  auto item = DsSourceItem::make(file);
  DsFileInfoWindowController c;
  c.recievedItem(item);
  c.setFileInfoValues();
  EXPECT_FALSE(c.readOnly);
  c.comment = "signed copy";
  c.readOnly = true;
  c.fileInfoOK();
  EXPECT_EQ(DsFileComment::spotlightCommentAtPath(file), "signed copy");
  EXPECT_TRUE(DsFileInfoWindowController::isLocked(file));
  // OK has to update the item in memory together with the file, or the item would go on showing
  // the old comment and lock.
  EXPECT_TRUE(item->isLock());
  EXPECT_EQ(item->comment(), "signed copy");
  // Cancel writes nothing.
  DsFileInfoWindowController d;
  d.recievedItem(item);
  d.setFileInfoValues();
  d.comment = "changed";
  d.readOnly = false;
  // Both fields differ from what is stored by now, so a Cancel that wrote either of them would
  // fail the checks below.
  d.fileInfoCancel();
  EXPECT_EQ(DsFileComment::spotlightCommentAtPath(file), "signed copy");
  EXPECT_TRUE(DsFileInfoWindowController::isLocked(file));
}

// What becomes of the item's memo, a take and a file chosen elsewhere, by
// what the user did in the dialog and how it ended.
TEST_F(DsFileInfoWindowControllerTest, MemosAreDeletedOnlyAfterOk) {
  const std::string sounds = DsUtility().DsSoundsPath();
  enum Action { deleteMemo, newTake, chooseElsewhere, chooseThenDelete };
  struct Case {
    const char* what;
    Action action;
    bool ok;
    // The old memo is either in place or in the trash, never simply gone. takeStays is also false
    // in the rows that make no take, since that file is never written.
    bool oldStays, oldInTrash, takeStays, chosenStays;
    const char* itemMemo;  // "old", "take", "copy" or ""
  } cases[] = {
      {"delete, OK", deleteMemo, true, false, true, false, true, ""},
      {"delete, Cancel", deleteMemo, false, true, false, false, true, "old"},
      {"new take, OK", newTake, true, false, true, true, true, "take"},
      {"new take, Cancel", newTake, false, true, false, false, true, "old"},
      {"chosen elsewhere, OK", chooseElsewhere, true, false, true, false, true, "copy"},
      {"chosen elsewhere, Cancel", chooseElsewhere, false, true, false, false, true, "old"},
      {"chosen then deleted, OK", chooseThenDelete, true, false, true, false, true, ""},
  };
  int n = 0;
  for (const Case& k : cases) {
    // The number keeps the cases' files apart, also in the trash, where the old memos of earlier
    // cases remain.
    const std::string tag = std::to_string(n++);
    const std::string old = sounds + "/old" + tag + ".WAV";
    std::ofstream(old) << "old";
    const std::string chosen = sandbox.write("Desktop/memo" + tag + ".WAV", "chosen");
    const std::string take = sounds + "/take" + tag + ".WAV";
    auto item = DsSourceItem::make(sandbox.write("docs/page" + tag + ".png", "x"));
    item->setAudioFile(old);
    DsFileInfoWindowController c;
    c.recievedItem(item);
    c.setFileInfoValues();
    EXPECT_TRUE(c.haveAudioAnnoForItem());
    switch (k.action) {
      case deleteMemo: c.deleteAudio(); break;
      case newTake:
        std::ofstream(take) << "take";
        // The take is already on disk when the dialog hears of it, as after a real recording.
        // Cancel therefore has a file to remove, and OK only has to keep it.
        c.recordedTake(take);
        break;
      case chooseElsewhere: c.chooseAudioFile(chosen); break;
      case chooseThenDelete:
        c.chooseAudioFile(chosen);
        c.deleteAudio();
        break;
    }
    EXPECT_TRUE(suite::files::exists(old)) << k.what << ": nothing goes before the dialog ends";
    if (k.ok)
      c.fileInfoOK();
    else
      c.fileInfoCancel();
    EXPECT_EQ(suite::files::exists(old), k.oldStays) << k.what;
    // On OK the replaced memo is moved to the trash under its own name, so the user can still get
    // it back.
    EXPECT_EQ(suite::files::exists(suite::files::homeTrashFolder() + "/files/old" + tag + ".WAV"), k.oldInTrash)
        << k.what;
    EXPECT_EQ(suite::files::exists(take), k.takeStays) << k.what;
    EXPECT_EQ(suite::files::exists(chosen), k.chosenStays) << k.what;
    const std::string memo = item->audioFile();
    const std::string want = k.itemMemo;
    const std::string expected = want == "old" ? old : want == "take" ? take : "";
    if (want != "copy") {
      EXPECT_EQ(memo, expected) << k.what;
    } else {
      // A file from elsewhere is copied into the Sounds folder under its own name, and the item
      // points to the copy. The user's file stays where it was, and the item does not depend on
      // it.
      EXPECT_EQ(memo, sounds + "/memo" + tag + ".WAV") << k.what;
      EXPECT_EQ(suite::test::readAll(memo), "chosen") << k.what;
    }
  }
}

}  // namespace
