// The settings window of the real program, opened from the status menu and
// driven through the test hooks: the project list with its icons and names,
// Copy, Delete and Cancel, the scan tab's sample, and a project changed in the
// window and then run from the status menu.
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

plist::Dict dictOf(const std::string& path) {
  plist::Value v;
  if (plist::readFile(path, v) != plist::Status::ok || !v.get<plist::Dict>()) return {};
  return *v.get<plist::Dict>();
}

class TriglySettingsTest : public TriglyProgramTest {
 protected:
  std::string triglyFolder() const {
    return suite::files::preferencesFolder() + "/Dossimo Preferences/Trigly/Corvane Professional";
  }
  std::string projectsFolder() const { return triglyFolder() + "/Projects"; }

  // Opens the settings window from the status menu; its state.
  QJsonObject openSettings() {
    EXPECT_EQ(hook({"menu", kPreferences}), "ok");
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (std::chrono::steady_clock::now() < deadline) {
      const QJsonObject s = state()["settings"].toObject();
      if (!s.isEmpty()) return s;
      std::this_thread::sleep_for(50ms);
    }
    ADD_FAILURE() << "the settings window did not open";
    return {};
  }
  QJsonObject settings() { return state()["settings"].toObject(); }
  static QJsonObject control(const QJsonObject& s, const char* name) { return s["controls"].toObject()[name].toObject(); }
  static bool enabled(const QJsonObject& s, const char* name) { return control(s, name)["enabled"].toBool(); }
  static QJsonArray rows(const QJsonObject& s) { return s["rows"].toArray(); }
  std::vector<std::string> menuTitles() {
    std::vector<std::string> out;
    for (const auto& item : state()["items"].toArray())
      if (item.toObject()["kind"].toString() == "project") out.push_back(item.toObject()["title"].toString().toStdString());
    return out;
  }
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
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);  // draws the expected name
  start();
  QJsonObject s = openSettings();
  ASSERT_EQ(rows(s).size(), 6);
  EXPECT_EQ(s["selectedRow"].toInt(), 0);
  EXPECT_EQ(s["curRow"].toInt(), 0);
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
    const QJsonObject f = row["textFrame"].toObject();
    // The strip left of the text: some pixels differ from the row's background.
    const QRgb background = grab.pixel(f["x"].toInt() + f["width"].toInt() - 2, f["y"].toInt() + 1);
    int iconPixels = 0;
    for (int y = f["y"].toInt(); y < f["y"].toInt() + f["height"].toInt(); ++y)
      for (int x = f["x"].toInt() - 20; x < f["x"].toInt() - 2; ++x)
        if (grab.pixel(x, y) != background) ++iconPixels;
    EXPECT_GT(iconPixels, 20) << row["name"].toString().toStdString();
  }
  const QJsonObject f = row3["textFrame"].toObject();
  const QRect frame(f["x"].toInt(), f["y"].toInt(), f["width"].toInt(), f["height"].toInt());
  const QImage drawn = grab.copy(frame);
  auto render = [&](const std::string& text) {
    QImage expected(frame.size(), QImage::Format_RGB32);
    expected.fill(drawn.pixel(drawn.width() - 1, 0));
    QPainter p(&expected);
    QFont font(s["font"].toObject()["family"].toString());
    font.setPixelSize(s["font"].toObject()["pixelSize"].toInt());
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(QPoint(0, 0), frame.size()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QString::fromStdString(text));
    p.end();
    int differing = 0;
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x)
        if (qGray(expected.pixel(x, y)) / 16 != qGray(drawn.pixel(x, y)) / 16) ++differing;
    return differing;
  };
  EXPECT_LT(render(shown), frame.width() * frame.height() / 100);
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
  const auto before = sizePositions(0);
  ASSERT_EQ(before.size(), 6u);
  int maxIndex = 0;
  for (const auto& e : fs::directory_iterator(projectsFolder()))
    maxIndex = std::max<int>(maxIndex, static_cast<int>(dictOf(e.path().string() + "/ProjectInfo.plist").integer("ProjectIndex")));
  ASSERT_EQ(hook({"click", "copyButton"}), "ran");
  s = settings();
  ASSERT_EQ(rows(s).size(), 7);
  EXPECT_EQ(s["curRow"].toInt(), 6);
  EXPECT_EQ(rows(s)[6].toObject()["name"], rows(s)[2].toObject()["name"]);
  EXPECT_TRUE(enabled(s, "deleteButton"));
  EXPECT_FALSE(enabled(s, "setDefaultButton"));
  const plist::Dict info = dictOf(projectsFolder() + "/add/ProjectInfo.plist");
  EXPECT_EQ(info.integer("ProjectIndex"), maxIndex + 1);
  auto after = sizePositions(0);
  ASSERT_EQ(after.size(), 7u);
  EXPECT_EQ(after[6], before[2]);

  // Up to twelve projects; then Copy is off until a Delete.
  for (int n = 7; n < 12; ++n) ASSERT_EQ(hook({"click", "copyButton"}), "ran");
  s = settings();
  ASSERT_EQ(rows(s).size(), 12);
  EXPECT_FALSE(enabled(s, "copyButton"));
  ASSERT_EQ(hook({"click", "deleteButton"}), "ran");
  s = settings();
  EXPECT_EQ(rows(s).size(), 11);
  EXPECT_TRUE(enabled(s, "copyButton"));
  EXPECT_EQ(s["curRow"].toInt(), 10);
  // Deleting each added row down to the first shows the row before it; the
  // last one leaves row 5 shown.
  for (int r = 10; r >= 6; --r) {
    ASSERT_EQ(hook({"row", std::to_string(r)}), "ran");
    ASSERT_EQ(hook({"click", "deleteButton"}), "ran");
    EXPECT_EQ(settings()["curRow"].toInt(), r - 1);
  }
  EXPECT_EQ(rows(settings()).size(), 6);
  EXPECT_EQ(sizePositions(0).size(), 6u);
  EXPECT_FALSE(fs::exists(projectsFolder() + "/add"));

  // Cancel after Copy keeps the copy, in the status menu too.
  ASSERT_EQ(hook({"click", "copyButton"}), "ran");
  ASSERT_EQ(hook({"click", "cancelButton"}), "ran");
  const auto deadline = std::chrono::steady_clock::now() + kGenerous;
  while (!settings().isEmpty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(settings().isEmpty());
  EXPECT_TRUE(state()["menuEnabled"].toBool());
  const auto titles = menuTitles();
  ASSERT_EQ(titles.size(), 7u);
  EXPECT_EQ(titles[6], titles[5]);
  // The long name, cut in the middle in the menu too.
  EXPECT_NE(titles[3].find("..."), std::string::npos);
  EXPECT_EQ(titles[3].substr(0, 10), longName.substr(0, 10));
}

}  // namespace
