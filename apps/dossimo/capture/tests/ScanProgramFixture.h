// The real Dossimo under the offscreen platform, its scanner library over
// the folder-of-pictures SANE backend (ten grey 150-dpi pages in the
// feeder), driven and inspected through the test event.
#pragma once
#include "apps/dossimo/capture/tests/DossimoProgramFixture.h"
#include "apps/dossimo/capture/tests/SearchableScanSettings.h"
#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "libs/scanhost/UniqueName.h"
#include "platform/events/Events.h"
#include "platform/imageio/ImageIO.h"
#include "platform/plist/Plist.h"
#include "platform/process/Process.h"
#include "platform/bundle/Bundle.h"
#include "platform/ui/Localizable.h"
#include "tools/testkit/Sandbox.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <cctype>


namespace ev = suite::events;
namespace fs = std::filesystem;
namespace plist = suite::plist;

class ScanProgramTest : public DossimoProgramTest {
 protected:
  void SetUp() override {
    SetUpProgram();
    ::setenv("LD_LIBRARY_PATH", (suite::test::buildDir() + "/sanepages").c_str(), 1);
    const std::string pages = sandbox.path("pages");
    fs::create_directories(pages);
    suite::imageio::Bitmap page{300, 400, std::vector<std::uint32_t>(120000, 0xFFD0D0D0u)};
    suite::imageio::WriteOptions o;
    o.format = "PNG";
    o.dpiWidth = o.dpiHeight = 150;
    for (int i = 0; i < 10; ++i)
      ASSERT_TRUE(suite::imageio::writeImage(pages + "/p" + scanhost::paddedNumber(i) + ".png", page, o));
    sandbox.write("sane/dll.conf", "suitepages\n");
    sandbox.write("sane/suitepages.conf", "folder " + pages + "\n");
    const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
    fs::create_directories(env.settingsFolderPath());
    fs::create_directories(env.myDossimoFolder());
    ASSERT_TRUE(capture_test::writeFeederScanSettings(env));
  }
  void TearDown() override {
    DossimoProgramTest::TearDown();
    ::unsetenv("LD_LIBRARY_PATH");
  }
  std::vector<std::string> scans() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(DsEnvironment::defaultDsEnvironment().myDossimoFolder()))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  QJsonObject stateWithItems(int items);
  // Scan > Acquire once it is offered: the program asks its scanner library
  // for a scanner off the window's thread as it starts. What the menu last
  // answered ("ran" once it ran).
  std::string acquireOnceOffered() {
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((answer = hook({"menu", "acquire:"})) == "disabled" && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return answer;
  }
  // The program's state once its scanner library has answered whether it finds a scanner.
  QJsonObject stateOnceTheScannerIsKnown() {
    QJsonObject s = state();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!s["scannerAnswered"].toBool() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      s = state();
    }
    return s;
  }
};
