// The settings window of the real program, opened from the status menu and
// driven through the test hooks: the project list with its icons and names,
// Copy, Delete and Cancel, the scan tab's sample, a printer project's page
// setup, and a project changed in the window and then run from the status menu.
#include "apps/trigly/tests/TriglyProgramFixture.h"

#include "platform/plist/Plist.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace {

using trigly_test::kGenerous;
using trigly_test::TriglyProgramTest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace plist = suite::plist;

constexpr const char* kPreferences = "Open Trigly Preferences...";

// A file that can't be read, or whose top value isn't a dictionary, gives an empty dictionary, so
// callers see missing keys rather than an error of their own.
plist::Dict dictOf(const std::string& path) {
  plist::Value v;
  if (plist::readFile(path, v) != plist::Status::ok || !v.get<plist::Dict>()) return {};
  return *v.get<plist::Dict>();
}

// Each test calls start(), then openSettings(), and sends its commands through the hooks. What the
// window holds is read from state()["settings"]; what has been saved is read from the property
// lists on disk. Comparing the two shows whether an edit is still pending or already written, so
// the helpers read both afresh on each call and keep nothing between calls.
class TriglySettingsTest : public TriglyProgramTest {
 protected:
  // ScanCap.plist lies directly in this folder. Each project has a folder of its own under
  // Projects, with its ProjectInfo.plist and ScanSetting.plist.
  std::string triglyFolder() const {
    return suite::files::preferencesFolder() + "/Dossimo Preferences/Trigly/Corvane Professional";
  }
  std::string projectsFolder() const { return triglyFolder() + "/Projects"; }

  // Opens the settings window from the status menu; its state.
  QJsonObject openSettings() {
    EXPECT_EQ(hook({"menu", kPreferences}), "ok");
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    // An empty "settings" object means that no window is open, so the state is polled every 50 ms
    // until the object has members or kGenerous has passed. The tests that close the window wait
    // for the reverse.
    while (std::chrono::steady_clock::now() < deadline) {
      const QJsonObject s = state()["settings"].toObject();
      if (!s.isEmpty()) return s;
      std::this_thread::sleep_for(50ms);
    }
    // This failure doesn't end the test: the caller goes on with an empty object, whose rows and
    // controls all read as empty.
    ADD_FAILURE() << "the settings window did not open";
    return {};
  }
  QJsonObject settings() { return state()["settings"].toObject(); }
  // Qt gives an empty object for a missing member, so a name the window doesn't report reads as
  // disabled, unchecked, hidden, 0 and without text. A control that is renamed must be renamed in
  // the tests too.
  static QJsonObject control(const QJsonObject& s, const char* name) { return s["controls"].toObject()[name].toObject(); }
  static bool enabled(const QJsonObject& s, const char* name) { return control(s, name)["enabled"].toBool(); }
  static QJsonArray rows(const QJsonObject& s) { return s["rows"].toArray(); }
  // Titles of the project entries in menu order, leaving out items of other kinds, so that a
  // position here can be compared with a row of the window.
  std::vector<std::string> menuTitles() {
    std::vector<std::string> out;
    for (const auto& item : state()["items"].toArray())
      if (item.toObject()["kind"].toString() == "project") out.push_back(item.toObject()["title"].toString().toStdString());
    return out;
  }
  // The folder of the project in that row (rows follow "ProjectIndex").
  std::string folderOfRow(int row) {
    // The folders are read again on each call, so copies, deletions and renames made since the
    // last call are seen.
    std::vector<std::pair<std::int64_t, std::string>> folders;
    for (const auto& e : fs::directory_iterator(projectsFolder()))
      folders.emplace_back(dictOf(e.path().string() + "/ProjectInfo.plist").integer("ProjectIndex"), e.path().string());
    // Directory order is unspecified, so sorting is what ties a folder to a row. Pairs compare by
    // index first and by path when two indexes are equal.
    std::sort(folders.begin(), folders.end());
    // A row past the end gives an empty string: with six folders, row 5 is the last one found.
    return row < static_cast<int>(folders.size()) ? folders[static_cast<std::size_t>(row)].second : std::string();
  }
  // This reads the saved name, not the one shown in the window, so it tells whether a rename has
  // reached the disk.
  std::string nameOfRow(int row) { return dictOf(folderOfRow(row) + "/ProjectInfo.plist").string("ProjectName"); }
  std::int64_t brightnessOfRow(int row) { return dictOf(folderOfRow(row) + "/ScanSetting.plist").integer("ScanBrightness"); }
  // The alerts' answers, one a line (1 OK, 0 Don't save, -1 Cancel), before start().
  void answerAlerts(const std::string& answers) { sandbox.write("alerts", answers); }
  // The log grows for as long as the program runs, so the counts in a test are totals since
  // start(). Each entry is the text after the first bar. A line without a bar is kept whole,
  // because npos + 1 wraps round to 0.
  std::vector<std::string> alertsShown() {
    std::vector<std::string> out;
    std::istringstream lines(suite::test::readAll(sandbox.path("alerts.log")));
    for (std::string line; std::getline(lines, line);) out.push_back(line.substr(line.find('|') + 1));
    return out;
  }
  // The failure message reads command[1], so a command needs at least two words. A failed ASSERT
  // leaves this helper but not the calling test; the steps that must stop the test call hook()
  // under their own ASSERT_EQ.
  void run(const std::vector<std::string>& command) { ASSERT_EQ(hook(command), "ran") << command[0] << " " << command[1]; }
  // A check box set on or off as a click does.
  void setBox(const char* name, bool on) {
    // A click toggles the box, so it is sent when the state differs from the one wanted. Calling
    // this twice with the same value clicks once at most.
    if (control(settings(), name)["checked"].toBool() != on) run({"click", name});
  }
  // Reads the ProjectSizeIndex array of one driver, "Driver0" for 0. An entry that isn't an
  // integer becomes -1 instead of being skipped, so that later entries keep their positions. A
  // missing file, driver or array gives an empty list.
  std::vector<std::int64_t> sizePositions(int driver) {
    std::vector<std::int64_t> out;
    const plist::Dict cap = dictOf(triglyFolder() + "/ScanCap.plist");
    if (const auto* e = cap.dict("Driver" + std::to_string(driver)))
      if (const auto* a = e->array("ProjectSizeIndex"))
        for (const auto& v : *a) out.push_back(v.get<std::int64_t>() ? *v.get<std::int64_t>() : -1);
    return out;
  }
};

TEST_F(TriglySettingsTest, TheProjectListWithItsIconsNamesCopyAndDelete) {
  // QGuiApplication keeps references to argc and argv, so they must outlive it; static storage
  // ensures that. The application object must also exist before any QFont or QPainter text is used
  // below.
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);  // draws the expected name
  start();
  QJsonObject s = openSettings();
  ASSERT_EQ(rows(s).size(), 6);
  EXPECT_EQ(s["selectedRow"].toInt(), 0);
  EXPECT_EQ(s["curRow"].toInt(), 0);
  // The status menu is disabled while the window is open and enabled again once it has closed, as
  // checked after Cancel.
  EXPECT_FALSE(state()["menuEnabled"].toBool());

  // A long name, typed in place on row 3, is drawn cut in the middle.
  const std::string longName = "Quarterly statements of every account the family keeps at the bank";
  ASSERT_EQ(hook({"row", "3"}), "ran");
  ASSERT_EQ(hook({"row", "3", "double"}), "ran");
  ASSERT_EQ(hook({"settext", "listNameEditor", longName}), "ran");
  ASSERT_EQ(hook({"row", "0"}), "ran");
  s = settings();
  ASSERT_EQ(s["curRow"].toInt(), 0);
  const QJsonObject row3 = rows(s)[3].toObject();
  EXPECT_EQ(row3["name"].toString().toStdString(), longName);
  const std::string shown = row3["shown"].toString().toStdString();
  // The later checks rely on a cut having been made. The beginning and the end must both survive
  // it, which tells a cut in the middle from one at either end.
  ASSERT_NE(shown.find("..."), std::string::npos) << shown;
  EXPECT_LT(shown.size(), longName.size());
  EXPECT_EQ(longName.substr(0, 2), shown.substr(0, 2));
  EXPECT_EQ(longName.back(), shown.back());

  // The grab: an icon in every row's strip, and the cut name drawn as the
  // program's font draws it.
  const std::string grabPath = sandbox.path("window.png");
  ASSERT_EQ(hook({"grab", grabPath}), "ran");
  const QImage grab = QImage(QString::fromStdString(grabPath)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(grab.isNull());
  for (const auto& r : rows(s)) {
    const QJsonObject row = r.toObject();
    EXPECT_TRUE(row["hasImage"].toBool()) << row["name"].toString().toStdString();
    // The frame is used directly as pixel coordinates in the grabbed image. The background sample
    // is taken near the frame's top right corner, where the left-aligned text isn't expected to
    // reach.
    const QJsonObject f = row["textFrame"].toObject();
    // The strip left of the text: some pixels differ from the row's background.
    const QRgb background = grab.pixel(f["x"].toInt() + f["width"].toInt() - 2, f["y"].toInt() + 1);
    // The strip is 18 pixels wide: for a text frame at x = 40 it covers columns 20 to 37. More
    // than 20 pixels must differ, so a few stray ones don't pass for an icon.
    int iconPixels = 0;
    for (int y = f["y"].toInt(); y < f["y"].toInt() + f["height"].toInt(); ++y)
      for (int x = f["x"].toInt() - 20; x < f["x"].toInt() - 2; ++x)
        if (grab.pixel(x, y) != background) ++iconPixels;
    EXPECT_GT(iconPixels, 20) << row["name"].toString().toStdString();
  }
  const QJsonObject f = row3["textFrame"].toObject();
  const QRect frame(f["x"].toInt(), f["y"].toInt(), f["width"].toInt(), f["height"].toInt());
  const QImage drawn = grab.copy(frame);
  // Draws a text with the window's reported font family and pixel size on an image the size of the
  // name's frame, and returns how many pixels differ from the grabbed one. It captures by
  // reference, so it relies on s still holding the settings read before the grab.
  auto render = [&](const std::string& text) {
    QImage expected(frame.size(), QImage::Format_RGB32);
    // The background is taken from the grab's top right corner, so the row's own colour doesn't
    // count as a difference.
    expected.fill(drawn.pixel(drawn.width() - 1, 0));
    QPainter p(&expected);
    QFont font(s["font"].toObject()["family"].toString());
    font.setPixelSize(s["font"].toObject()["pixelSize"].toInt());
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(QPoint(0, 0), frame.size()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QString::fromStdString(text));
    p.end();
    // Grey values are compared in 16 steps of 16, which lets small differences in smoothing pass:
    // 100 and 111 both fall in step 6, while 112 falls in step 7.
    int differing = 0;
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x)
        if (qGray(expected.pixel(x, y)) / 16 != qGray(drawn.pixel(x, y)) / 16) ++differing;
    return differing;
  };
  // Fewer than one pixel in a hundred may differ: for a frame of 200 by 20, that is fewer than 40
  // of 4000.
  EXPECT_LT(render(shown), frame.width() * frame.height() / 100);
  // The uncut name must match worse than the cut one. Without this, a comparison too coarse to
  // tell the two texts apart would still pass.
  EXPECT_GT(render(longName), render(shown));

  // Rows 0 to 5: Delete off, Restore on.
  for (int r = 0; r < 6; ++r) {
    ASSERT_EQ(hook({"row", std::to_string(r)}), "ran");
    s = settings();
    ASSERT_EQ(s["curRow"].toInt(), r);
    EXPECT_FALSE(enabled(s, "deleteButton")) << r;
    EXPECT_TRUE(enabled(s, "setDefaultButton")) << r;
  }

  // Copy on row 2: folder "add", the next index, its size position appended.
  ASSERT_EQ(hook({"row", "2"}), "ran");
  // Taken before the copy because Copy changes this list on disk. Its entries run parallel to the
  // rows: six projects, six positions.
  const auto before = sizePositions(0);
  ASSERT_EQ(before.size(), 6u);
  // The highest index is looked up, not assumed to be 5, since the new project must get one more
  // than whatever is on disk.
  int maxIndex = 0;
  for (const auto& e : fs::directory_iterator(projectsFolder()))
    maxIndex = std::max<int>(maxIndex, static_cast<int>(dictOf(e.path().string() + "/ProjectInfo.plist").integer("ProjectIndex")));
  ASSERT_EQ(hook({"click", "copyButton"}), "ran");
  s = settings();
  ASSERT_EQ(rows(s).size(), 7);
  EXPECT_EQ(s["curRow"].toInt(), 6);
  EXPECT_EQ(rows(s)[6].toObject()["name"], rows(s)[2].toObject()["name"]);
  // The two buttons are reversed for an added project: it can be deleted but has no defaults to
  // restore, while the first six can be restored but not deleted.
  EXPECT_TRUE(enabled(s, "deleteButton"));
  EXPECT_FALSE(enabled(s, "setDefaultButton"));
  const plist::Dict info = dictOf(projectsFolder() + "/add/ProjectInfo.plist");
  EXPECT_EQ(info.integer("ProjectIndex"), maxIndex + 1);
  auto after = sizePositions(0);
  ASSERT_EQ(after.size(), 7u);
  // The copy takes over the size position of its source, row 2, at the end of the list, where it
  // lines up with the new row 6.
  EXPECT_EQ(after[6], before[2]);

  // Up to twelve projects; then Copy is off until a Delete.
  for (int n = 7; n < 12; ++n) ASSERT_EQ(hook({"click", "copyButton"}), "ran");
  s = settings();
  // Seven rows and five more copies make twelve.
  ASSERT_EQ(rows(s).size(), 12);
  EXPECT_FALSE(enabled(s, "copyButton"));
  ASSERT_EQ(hook({"click", "deleteButton"}), "ran");
  s = settings();
  EXPECT_EQ(rows(s).size(), 11);
  EXPECT_TRUE(enabled(s, "copyButton"));
  // The last copy, row 11, was current and has been deleted, so the row before it is shown.
  EXPECT_EQ(s["curRow"].toInt(), 10);
  // Deleting each added row down to the first shows the row before it; the
  // last one leaves row 5 shown.
  for (int r = 10; r >= 6; --r) {
    // Counting down keeps r the last row at each step: with 11 rows it is 10, with 10 rows it is
    // 9, and so on to 6. Counting up would soon name rows that no longer exist.
    ASSERT_EQ(hook({"row", std::to_string(r)}), "ran");
    ASSERT_EQ(hook({"click", "deleteButton"}), "ran");
    EXPECT_EQ(settings()["curRow"].toInt(), r - 1);
  }
  EXPECT_EQ(rows(settings()).size(), 6);
  // Delete must also take the project's entry out of the size positions, or the list would no
  // longer line up with the rows.
  EXPECT_EQ(sizePositions(0).size(), 6u);
  EXPECT_FALSE(fs::exists(projectsFolder() + "/add"));

  // Cancel after Copy keeps the copy, in the status menu too.
  ASSERT_EQ(hook({"click", "copyButton"}), "ran");
  ASSERT_EQ(hook({"click", "cancelButton"}), "ran");
  // The wait ends when the window is gone or the time is up; the expectation after it turns a
  // timeout into a failure.
  const auto deadline = std::chrono::steady_clock::now() + kGenerous;
  while (!settings().isEmpty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(settings().isEmpty());
  EXPECT_TRUE(state()["menuEnabled"].toBool());
  const auto titles = menuTitles();
  ASSERT_EQ(titles.size(), 7u);
  // The deletions left row 5 current, so that is the project Copy duplicated as row 6.
  EXPECT_EQ(titles[6], titles[5]);
  // The long name, cut in the middle in the menu too.
  EXPECT_NE(titles[3].find("..."), std::string::npos);
  // The first ten characters are "Quarterly" and the space after it.
  EXPECT_EQ(titles[3].substr(0, 10), longName.substr(0, 10));
}

TEST_F(TriglySettingsTest, SwitchingAsksOnlyAboutChangesAndDotsAreRefused) {
  // The nine answers are used in order: Cancel, Don't save and OK for the first three switches
  // with changes, four for the refused prefix, one for the refused name, and a last Don't save for
  // the edit after Apply. A new step that raises an alert needs its answer inserted at the
  // matching place.
  answerAlerts("-1\n0\n1\n1\n1\n1\n1\n1\n0\n");
  start();
  openSettings();
  // Unchanged: nothing asked.
  run({"row", "1"});
  EXPECT_EQ(settings()["curRow"].toInt(), 1);
  EXPECT_TRUE(alertsShown().empty());
  // Changed: Cancel stays, Don't save drops, OK writes.
  run({"slide", "brightnessSlider", "40"});
  run({"row", "2"});
  // After Cancel both row values are still 1 and the edit is still pending, so the same switch
  // below asks a second time.
  EXPECT_EQ(settings()["curRow"].toInt(), 1);
  EXPECT_EQ(settings()["selectedRow"].toInt(), 1);
  EXPECT_EQ(settings()["working"].toObject()["brightness"].toInt(), 40);
  run({"row", "2"});
  EXPECT_EQ(settings()["curRow"].toInt(), 2);
  run({"slide", "brightnessSlider", "30"});
  run({"row", "3"});
  EXPECT_EQ(settings()["curRow"].toInt(), 3);
  EXPECT_EQ(alertsShown(), std::vector<std::string>(3, "SaveChangedMsg"));
  // Saved values, not shown ones: row 1's 40 was dropped by Don't save, and row 2's 30 was written
  // by OK.
  EXPECT_EQ(brightnessOfRow(1), 0);
  EXPECT_EQ(brightnessOfRow(2), 30);

  // A prefix beginning with a dot blocks Apply, OK, Copy and switching.
  run({"row", "0"});
  run({"settext", "folderPrefixNameField", ".x"});
  // Three buttons and the row switch are refused in turn, which brings the three alerts so far to
  // seven.
  for (const char* button : {"applyButton", "okButton", "copyButton"}) run({"click", button});
  run({"row", "1"});
  QJsonObject s = settings();
  // A window that is still open shows that OK was refused, and six rows show that Copy was.
  ASSERT_FALSE(s.isEmpty());
  EXPECT_EQ(s["curRow"].toInt(), 0);
  EXPECT_EQ(rows(s).size(), 6);
  EXPECT_EQ(alertsShown().size(), 7u);
  EXPECT_EQ(alertsShown().back(), "WrongFileNameAlertMessage");
  // A valid prefix must be back before going on, or Apply and the row switch further down would be
  // refused as well.
  run({"settext", "folderPrefixNameField", "Scan"});

  // Renaming: a dot is refused; every keystroke of another name is written.
  run({"row", "0", "double"});
  run({"settext", "listNameEditor", ".a"});
  EXPECT_EQ(alertsShown().back(), "WrongFileNameAlertMessage");
  // The refused name must leave both the window's list and the file as they were.
  EXPECT_EQ(rows(settings())[0].toObject()["name"].toString(), "Scan to PDF");
  EXPECT_EQ(nameOfRow(0), "Scan to PDF");
  run({"settext", "listNameEditor", "R"});
  EXPECT_EQ(nameOfRow(0), "R");
  // The type command adds to the text already in the editor, so "R" becomes "Receipts". Neither
  // Apply nor OK is pressed before the file is read.
  run({"type", "listNameEditor", "eceipts"});
  EXPECT_EQ(nameOfRow(0), "Receipts");

  // After Apply an edit and a switch ask again.
  run({"slide", "brightnessSlider", "20"});
  run({"click", "applyButton"});
  EXPECT_EQ(brightnessOfRow(0), 20);
  run({"slide", "brightnessSlider", "25"});
  run({"row", "1"});
  EXPECT_EQ(alertsShown().back(), "SaveChangedMsg");
  // This is the ninth alert, answered with Don't save: the 25 is dropped and the file keeps the 20
  // that Apply wrote.
  EXPECT_EQ(alertsShown().size(), 9u);
  EXPECT_EQ(brightnessOfRow(0), 20);

  // The name survives Cancel.
  run({"click", "cancelButton"});
  EXPECT_TRUE(settings().isEmpty());
  EXPECT_EQ(nameOfRow(0), "Receipts");
  EXPECT_EQ(menuTitles().front(), "Receipts");
}

TEST_F(TriglySettingsTest, TheScanTabsRulesCustomSizesSampleAndProfiles) {
  // OK answers the alert about the custom size, and Don't save the question raised on leaving the
  // changed project for row 4.
  answerAlerts("1\n0\n");
  start();
  openSettings();
  auto working = [this] { return settings()["working"].toObject(); };
  auto current = [this](const char* name) { return control(settings(), name)["current"].toInt(); };
  // With this box off, the pop-ups used below are disabled, as the last row of the case table
  // shows.
  setBox("isNoneUICheckButton", true);

  // Each type's defaults.
  run({"choose", "scanTypePopButton", "3"});
  // Each default is checked both in the working copy and in its control, as one could change
  // without the other. The values are positions in the menus, so the resolution is 5 and not 400.
  EXPECT_EQ(working()["scanMode"].toInt(), 2);
  EXPECT_EQ(working()["scanResolution"].toInt(), 5);  // 400 dpi
  EXPECT_EQ(working()["isDescreen"].toInt(), 0);
  EXPECT_EQ(current("scanModePopButton"), 2);
  EXPECT_EQ(current("scanResoPopButton"), 5);
  EXPECT_FALSE(control(settings(), "isDescreenCheckButton")["checked"].toBool());
  run({"choose", "scanTypePopButton", "1"});
  EXPECT_EQ(working()["scanMode"].toInt(), 0);
  EXPECT_EQ(working()["scanResolution"].toInt(), 4);  // 300 dpi
  EXPECT_EQ(working()["isDescreen"].toInt(), 1);
  EXPECT_TRUE(control(settings(), "isDescreenCheckButton")["checked"].toBool());

  // The enabling rules: the scanner's dialog, the feeder, duplex and the mode.
  struct Case {
    // The first four members are set in the window; the other six say which controls must then be
    // enabled.
    bool noneUI, feeder, duplex;
    int mode;
    bool popups, feederOn, duplexOn, match, brightness, threshold;
  };
  // Duplex needs the feeder, and matching the orientation needs duplex. Mode 2 exchanges
  // brightness and contrast for the threshold. The last row keeps the boxes ticked but expects
  // every control listed to be off.
  const Case cases[] = {
      {true, false, false, 0, true, true, false, false, true, false},
      {true, true, false, 0, true, true, true, false, true, false},
      {true, true, true, 0, true, true, true, true, true, false},
      {true, true, true, 2, true, true, true, true, false, true},
      {false, true, true, 2, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    // The order matters. This box goes on first so that the others can be clicked, the feeder
    // comes before duplex because duplex is disabled without it, and the box gets the case's own
    // value last. The table itself never takes the feeder away while duplex is on, as duplex could
    // then no longer be unticked.
    setBox("isNoneUICheckButton", true);
    run({"choose", "scanModePopButton", std::to_string(c.mode)});
    setBox("isDocFeederCheckButton", c.feeder);
    setBox("isDuplexScanCheckButton", c.duplex);
    setBox("isNoneUICheckButton", c.noneUI);
    const QJsonObject s = settings();
    // Names the case in a failure: "1102" would be the box on, the feeder on, duplex off and mode
    // 2.
    const std::string where = std::to_string(c.noneUI) + std::to_string(c.feeder) + std::to_string(c.duplex) + std::to_string(c.mode);
    for (const char* popUp : {"scanTypePopButton", "scanModePopButton", "scanSizePopButton", "scanResoPopButton", "autoCropIndexPopButton"})
      EXPECT_EQ(enabled(s, popUp), c.popups) << where << popUp;
    EXPECT_EQ(enabled(s, "isDocFeederCheckButton"), c.feederOn) << where;
    EXPECT_EQ(enabled(s, "isDuplexScanCheckButton"), c.duplexOn) << where;
    EXPECT_EQ(enabled(s, "isMatchOrientationCheckButton"), c.match) << where;
    for (const char* name : {"brightnessSlider", "brightnessTextField", "contrastSlider", "contrastTextField"})
      EXPECT_EQ(enabled(s, name), c.brightness) << where << name;
    EXPECT_EQ(enabled(s, "thresholdSlider"), c.threshold) << where;
    EXPECT_EQ(enabled(s, "thresholdTextField"), c.threshold) << where;
    // These two stay enabled in all five cases, even with the first box off.
    EXPECT_TRUE(enabled(s, "isDescreenCheckButton"));
    EXPECT_TRUE(enabled(s, "isDeskewImageCheckButton"));
    EXPECT_EQ(control(s, "isDuplexScanCheckButton")["checked"].toBool(), c.duplex) << "disabling keeps the value";
  }

  // Typed numbers are kept within their sliders.
  setBox("isNoneUICheckButton", true);
  // The last case left mode 2 chosen, in which the threshold can be edited. Mode 0 is chosen next
  // because brightness is disabled in mode 2.
  run({"settext", "thresholdTextField", "-5"});
  EXPECT_EQ(control(settings(), "thresholdTextField")["text"].toString(), "0");
  EXPECT_EQ(control(settings(), "thresholdSlider")["value"].toInt(), 0);
  run({"choose", "scanModePopButton", "0"});
  run({"settext", "brightnessTextField", "150"});
  EXPECT_EQ(control(settings(), "brightnessTextField")["text"].toString(), "100");
  EXPECT_EQ(control(settings(), "brightnessSlider")["value"].toInt(), 100);
  EXPECT_EQ(working()["brightness"].toInt(), 100);
  run({"settext", "contrastTextField", "50"});
  EXPECT_NEAR(working()["previewContrast"].toDouble(), 2.50, 0.005);

  // The custom size dialog, in inches and in millimetres; a size beyond the
  // test device's range is refused with the range named.
  const int custom = static_cast<int>(control(settings(), "scanSizePopButton")["items"].toArray().size()) - 1;
  // The custom entry is the last in the size menu; an empty menu would give -1 here.
  ASSERT_GT(custom, 0);
  struct Size {
    const char* unit;
    const char* width;
    const char* height;
    int thousandthsWide, thousandthsHigh;
  };
  // Both entries are the same size: 152.4 mm / 25.4 is 6 inches and 177.8 mm / 25.4 is 7, stored
  // as 6000 and 7000 thousandths of an inch. The digit after "#" is the unit's position in its
  // menu and is what customUnit must hold.
  for (const Size& z : {Size{"#0", "6", "7", 6000, 7000}, Size{"#1", "152.4", "177.8", 6000, 7000}}) {
    // The dialog's answers must be queued first, because the choose command that follows is what
    // opens it.
    ASSERT_EQ(hook({"dialog", std::string("CustomUnitPopButton=") + z.unit, std::string("CustomWidthTextField=") + z.width,
                    std::string("CustomHeightTextField=") + z.height, "CustomSizeOKButton"}),
              "queued");
    run({"choose", "scanSizePopButton", std::to_string(custom)});
    EXPECT_EQ(working()["customWidth"].toInt(), z.thousandthsWide) << z.unit;
    EXPECT_EQ(working()["customHeight"].toInt(), z.thousandthsHigh) << z.unit;
    EXPECT_EQ(working()["customUnit"].toInt(), z.unit[1] - '0');
    EXPECT_EQ(working()["isCustomSize"].toInt(), 1);
    EXPECT_EQ(working()["scanSizeIndex"].toInt(), custom);
  }
  ASSERT_EQ(hook({"dialog", "CustomUnitPopButton=#0", "CustomWidthTextField=8.5", "CustomHeightTextField=11",
                  "CustomSizeOKButton"}),
            "queued");
  run({"choose", "scanSizePopButton", std::to_string(custom)});
  QJsonObject s = settings();
  // The refused 8.5 and 11 are replaced in the dialog's fields, and isCustomSize, which was 1
  // after the sizes above, is 0 again.
  EXPECT_EQ(s["customDialog"].toObject()["width"].toString(), "5.00");
  EXPECT_EQ(s["customDialog"].toObject()["height"].toString(), "3.00");
  EXPECT_EQ(s["working"].toObject()["isCustomSize"].toInt(), 0);
  const std::string told = s["customSizeAlert"].toString().toStdString();
  EXPECT_NE(told.find("The scanner takes heights from"), std::string::npos) << told;
  // A percent sign left in the message would be a placeholder that wasn't filled in.
  EXPECT_EQ(told.find("%"), std::string::npos) << told;
  EXPECT_EQ(alertsShown(), std::vector<std::string>{"Alert_Scan_Custom_Size_Err"});

  // The sample in black and white at threshold 128 is the grey sample cut at 128/255.
  run({"choose", "scanModePopButton", "2"});
  run({"slide", "thresholdSlider", "128"});
  const std::string samplePath = sandbox.path("sample.png");
  run({"sample", samplePath});
  const QImage shown(QString::fromStdString(samplePath));
  const QImage grey(QString::fromStdString(suite::test::buildDir() + "/share/Trigly/GrayThumbnail.jpg"));
  ASSERT_FALSE(grey.isNull());
  ASSERT_EQ(shown.size(), grey.size());
  // A pixel must be white exactly where the grey one is above 128: 129 gives white and 128
  // doesn't. The sample is saved as PNG, which loses nothing, so no mismatch is tolerated.
  int mismatches = 0;
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x)
      if ((qGray(grey.pixel(x, y)) > 128) != (qGray(shown.pixel(x, y)) == 255)) ++mismatches;
  EXPECT_EQ(mismatches, 0);

  // Profiles: fourteen integers saved; loaded into another project the controls match.
  run({"choose", "autoCropIndexPopButton", "2"});
  // Kept before the row is changed, since working() reads the project shown at the time of the
  // call.
  const QJsonObject saved = working();
  // The name is given without an extension; the program must add ".profile" itself, as the next
  // reading shows.
  ASSERT_EQ(hook({"panel", "ok", sandbox.path("Office")}), "queued");
  run({"click", "saveScanProfileButton"});
  const plist::Dict profile = dictOf(sandbox.path("Office.profile"));
  EXPECT_EQ(profile.size(), 14u);
  for (const auto& [key, value] : profile) EXPECT_TRUE(value.get<std::int64_t>()) << key;
  run({"row", "4"});
  EXPECT_EQ(settings()["curRow"].toInt(), 4);
  ASSERT_EQ(hook({"panel", "ok", sandbox.path("Office.profile")}), "queued");
  run({"click", "loadScanProfileButton"});
  for (const char* key : {"scanType", "scanMode", "scanResolution", "autoCropIndex", "isShowNoneUI", "isFeeder",
                          "isDuplexScan", "isDuplexMatchScan", "isDescreen", "isDeskew", "brightness", "contrast",
                          "threshold"})
    EXPECT_EQ(working()[key], saved[key]) << key;
  // The controls must follow the loaded values too, not just the working copy.
  EXPECT_EQ(current("scanModePopButton"), saved["scanMode"].toInt());
  EXPECT_EQ(current("autoCropIndexPopButton"), 2);
  EXPECT_EQ(control(settings(), "thresholdSlider")["value"].toInt(), 128);
  // A resolution past its menu is brought into it.
  plist::Dict odd = profile;
  odd.set("ScanResolution", 99);
  ASSERT_EQ(plist::writeFile(sandbox.path("odd.profile"), plist::Value(odd)), 0);
  ASSERT_EQ(hook({"panel", "ok", sandbox.path("odd.profile")}), "queued");
  run({"click", "loadScanProfileButton"});
  // The 99 in the file must come out as 7, in the working copy and in the pop-up alike.
  EXPECT_EQ(working()["scanResolution"].toInt(), 7);
  EXPECT_EQ(current("scanResoPopButton"), 7);

  // Start at login: one autostart entry naming this program, gone when unticked.
  const std::string autostart = suite::files::preferencesFolder() + "/autostart";
  // Returns the text of each file in the autostart folder. The folder may not exist yet, which
  // counts as no entries.
  auto entries = [&] {
    std::vector<std::string> out;
    if (fs::is_directory(autostart))
      for (const auto& e : fs::directory_iterator(autostart)) out.push_back(suite::test::readAll(e.path().string()));
    return out;
  };
  run({"click", "startupCheckBox"});
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_NE(entries()[0].find("Exec=" + suite::test::buildDir() + "/bin/Trigly"), std::string::npos) << entries()[0];
  EXPECT_TRUE(control(settings(), "startupCheckBox")["checked"].toBool());
  run({"click", "startupCheckBox"});
  EXPECT_TRUE(entries().empty());
  // Ticking the box again must bring back a single entry.
  run({"click", "startupCheckBox"});
  EXPECT_EQ(entries().size(), 1u);
}

TEST_F(TriglySettingsTest, TheDestinationTabsViewsFormatsNumbersAndFolders) {
  answerAlerts("1\n");
  start();
  openSettings();
  auto working = [this] { return settings()["working"].toObject(); };
  auto visible = [this](const char* name) { return control(settings(), name)["visible"].toBool(); };
  run({"tab", "1"});
  // The folder project: the folder view with its box; the printer: page setup only.
  EXPECT_EQ(control(settings(), "destinationTabView")["current"].toString(), "FolderDestinationView");
  EXPECT_TRUE(visible("folderOpenFolderCheckBox"));
  run({"row", "3"});
  EXPECT_EQ(control(settings(), "destinationTabView")["current"].toString(), "PrintDestinationView");
  // The tab is chosen again after each change of row, so the checks of visibility don't depend on
  // which tab the change leaves in front.
  run({"tab", "1"});
  EXPECT_TRUE(visible("pageSetupButton"));
  EXPECT_FALSE(visible("folderPrefixNameField"));
  EXPECT_FALSE(visible("appPrefixNameField"));
  run({"row", "0"});
  run({"tab", "1"});

  // Formats and their boxes.
  run({"choose", "folderFileFormatPopupButton", "0"});
  EXPECT_TRUE(visible("folderJPEGQualityBox"));
  // One slider position is stored twice: 8 becomes a quality of 0.8 and a compValue of 8.
  EXPECT_EQ(control(settings(), "folderJPEGQualitySlider")["value"].toInt(), 8);
  EXPECT_DOUBLE_EQ(working()["jpegQuality"].toDouble(), 0.8);
  EXPECT_EQ(working()["compValue"].toInt(), 8);
  run({"choose", "folderFileFormatPopupButton", "2"});
  for (const char* box : {"folderJPEGQualityBox", "folderOtherCompBox", "folderPDFSettingBox", "folderTextOCRSettingBox"})
    EXPECT_FALSE(visible(box)) << box;
  // compValue follows the chosen format: 8 with the quality slider, 0 for a format without
  // options, and 2 once format 5 is chosen further down.
  EXPECT_EQ(working()["compValue"].toInt(), 0);
  run({"choose", "folderFileFormatPopupButton", "1"});
  run({"choose", "folderOtherCompPopupButton", "2"});
  run({"choose", "folderFileFormatPopupButton", "5"});
  EXPECT_TRUE(visible("folderPDFSettingBox"));
  EXPECT_EQ(working()["compValue"].toInt(), 2);
  run({"choose", "folderOCROptionPopupButton", "0"});
  EXPECT_FALSE(enabled(settings(), "folderOCRLanguagePopupButton"));
  EXPECT_FALSE(enabled(settings(), "folderOCRLanguageLabel"));
  run({"choose", "folderOCROptionPopupButton", "1"});
  EXPECT_TRUE(enabled(settings(), "folderOCRLanguagePopupButton"));

  // The number: three digits within 0 to 999, typed or stepped.
  for (const auto& [typed, shown] : std::vector<std::pair<std::string, std::string>>{
           {"7", "007"}, {"1234", "999"}, {"-3", "000"}}) {
    // Out of range numbers are brought to the nearest end, not shortened: "1234" gives 999 and not
    // 123. The working copy holds the number as text, which keeps its leading zeros.
    run({"settext", "folderPrefixNumberField", typed});
    EXPECT_EQ(control(settings(), "folderPrefixNumberField")["text"].toString().toStdString(), shown) << typed;
    EXPECT_EQ(working()["prefixNumber"].toString().toStdString(), shown) << typed;
  }
  run({"slide", "folderPrefixNumberStepper", "1"});
  EXPECT_EQ(working()["prefixNumber"].toString(), "001");

  // A folder nobody may write (root included) is refused and the panel opens
  // again; the next choice stands.
  const std::string closed = "/proc/1";
  const std::string open = sandbox.path("scans");
  fs::create_directories(open);
  // One click uses both answers: the first folder is refused with an alert, and the panel that
  // opens again takes the second.
  ASSERT_EQ(hook({"panel", "ok", closed}), "queued");
  ASSERT_EQ(hook({"panel", "ok", open}), "queued");
  run({"click", "folderSavePathBrowseButton"});
  EXPECT_EQ(alertsShown(), std::vector<std::string>{"FileHaveNoWritePermissionMsg"});
  EXPECT_EQ(working()["savePath"].toString().toStdString(), open);
  EXPECT_EQ(control(settings(), "folderSavePathField")["text"].toString().toStdString(), open);
}

TEST_F(TriglySettingsTest, AProjectChangedInTheWindowScansAsChanged) {
  start();
  openSettings();
  run({"choose", "folderFileFormatPopupButton", "2"});  // PNG
  run({"choose", "scanResoPopButton", "2"});            // 150 dpi
  run({"click", "okButton"});
  // The scan is started from the status menu, which is disabled until the window has closed.
  const auto deadline = std::chrono::steady_clock::now() + kGenerous;
  while (!settings().isEmpty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(state()["menuEnabled"].toBool());
  ASSERT_EQ(hook({"menu", "Scan to PDF"}), "ok");
  ASSERT_TRUE(waitUntilIdle());
  const std::string folder = suite::files::documentsFolder();
  std::vector<std::string> scans;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) scans.push_back(e.path().filename().string());
  // Directory order is unspecified. The numbers are padded with zeros, so sorting by name also
  // sorts by page: "Scan002" comes before "Scan010".
  std::sort(scans.begin(), scans.end());
  ASSERT_EQ(scans.size(), 10u);  // the test device's feeder holds ten pages
  EXPECT_EQ(scans.front(), "Scan001.png");
  EXPECT_EQ(scans.back(), "Scan010.png");
  for (const std::string& name : scans) {
    EXPECT_TRUE(name.ends_with(".png")) << name;
    const QImage page(QString::fromStdString(folder + "/" + name));
    ASSERT_FALSE(page.isNull()) << name;
    // PNG stores whole dots per metre, so 150 dpi can't be exact: 150 / 0.0254 is about 5905.5,
    // and 5906 * 0.0254 is about 150.01.
    EXPECT_NEAR(page.dotsPerMeterX() * 0.0254, 150, 0.5) << name;
  }
}

TEST_F(TriglySettingsTest, ANameOfTenThousandCharactersIsKeptAndShownCut) {
  start();
  openSettings();
  // 5 + 9990 + 5 characters make 10,000, with different words at the ends so that each end can be
  // recognised after the cut.
  const std::string name = "Start" + std::string(9990, 'x') + "Close";
  run({"row", "3", "double"});
  run({"settext", "listNameEditor", name});
  run({"row", "0"});
  const QJsonObject row = rows(settings())[3].toObject();
  EXPECT_EQ(row["name"].toString().toStdString(), name);
  const std::string shown = row["shown"].toString().toStdString();
  EXPECT_EQ(shown.substr(0, 5), "Start");
  EXPECT_EQ(shown.substr(shown.size() - 5), "Close");
  EXPECT_NE(shown.find("..."), std::string::npos);
  // The cut affects the display alone; the file holds the whole name.
  EXPECT_EQ(nameOfRow(3), name);
  run({"click", "okButton"});
  const auto titles = menuTitles();
  ASSERT_EQ(titles.size(), 6u);
  EXPECT_NE(titles[3].find("..."), std::string::npos);
  EXPECT_LT(titles[3].size(), 100u);
}

}  // namespace

TEST_F(TriglySettingsTest, PageSetupWritesThePrinterSettingAtOnceAndCancelKeepsIt) {
  start();
  openSettings();
  run({"row", "3"});
  run({"tab", "1"});
  ASSERT_EQ(control(settings(), "destinationTabView")["current"].toString(), "PrintDestinationView");
  const std::string setting = folderOfRow(3) + "/PrinterSetting.plist";
  // The file's whole text, or an empty string if there is no file. Comparing two readings
  // therefore also covers a file that wasn't there before and must not be created.
  const auto written = [&setting] { return fs::exists(setting) ? suite::test::readAll(setting) : std::string(); };

  // The page setup dialog cancelled: nothing written.
  const std::string before = written();
  // A5 is chosen before cancelling, so a dialog that saved its choice regardless would change the
  // file.
  ASSERT_EQ(hook({"dialog", "pageSizeCombo=A5", "cancelButton"}), "queued");
  run({"click", "pageSetupButton"});
  EXPECT_EQ(written(), before);

  // Confirmed as it opened: the settings are written at once.
  ASSERT_EQ(hook({"dialog", "okButton"}), "queued");
  run({"click", "pageSetupButton"});
  // Nothing was changed in the dialog, so these are the values it opened with: A4, upright.
  EXPECT_EQ(dictOf(setting).string("PageSize"), "A4");
  EXPECT_FALSE(dictOf(setting).boolean("Landscape", true));

  // Letter, landscape, confirmed.
  ASSERT_EQ(hook({"dialog", "pageSizeCombo=Letter / ANSI A", "landscape,okButton"}), "queued");
  run({"click", "pageSetupButton"});
  const plist::Dict confirmed = dictOf(setting);
  EXPECT_EQ(confirmed.string("PageSize"), "Letter");
  EXPECT_TRUE(confirmed.boolean("Landscape"));
  const std::string letter = written();

  // The window cancelled afterwards keeps the page setup as confirmed.
  run({"click", "cancelButton"});
  const auto deadline = std::chrono::steady_clock::now() + kGenerous;
  while (!settings().isEmpty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(settings().isEmpty());
  // The text must equal the one read before Cancel, so the file is neither restored to its earlier
  // state nor rewritten with other content.
  EXPECT_EQ(written(), letter);
  EXPECT_EQ(dictOf(setting).string("PageSize"), "Letter");
}
