// The real Dossimo under the offscreen platform, its scanner library over
// the folder-of-pictures SANE backend (ten grey 150-dpi pages in the
// feeder), driven and inspected through the test event.
#pragma once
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

extern char** environ;

namespace ev = suite::events;
namespace fs = std::filesystem;
namespace plist = suite::plist;

class ScanProgramTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("DOSSIMO_TEST_HOOKS", "1", 1);
    alertLog_ = sandbox.write("alerts", "") + ".log";
    ::setenv("DOSSIMO_ALERT_SCRIPT", sandbox.path("alerts").c_str(), 1);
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
    plist::Dict prefs;
    for (const char* key : {"isTWAINUI", "isFeeder", "savedDestination", "scanMode"}) prefs.set(key, 1);
    prefs.set("scanResolution", 2);
    prefs.set("CompValue", 8);
    prefs.set("PrefixName", "Scan");
    prefs.set("PrefixNumber", "001");
    ASSERT_EQ(plist::writeFile(env.dsScanPrefsFile(), plist::Value(prefs)), noErr);
  }
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::unsetenv("DOSSIMO_TEST_HOOKS");
    ::unsetenv("DOSSIMO_ALERT_SCRIPT");
    ::unsetenv("LD_LIBRARY_PATH");
  }
  void start() {
    const std::string program = suite::test::buildDir() + "/bin/Dossimo";
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    ASSERT_EQ(::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ), 0);
    ASSERT_TRUE(suite::process::waitUntilServing(AppController::kSignature, std::chrono::seconds(60)));
    ASSERT_EQ(hook({"idle"}), "idle");
  }
  std::string hook(const std::vector<std::string>& command) {
    ev::AppleEvent reply;
    const OSErr err = ev::sendEvent(ev::AppleEvent::make(ev::fourCC("DsTH"), AppController::kSignature,
                                                         ev::textList(command)),
                                    ev::kAEWaitReply, 60 * 60, &reply);
    if (err != noErr || !reply.directObject()) return {};
    return reply.directObject()->asText().value_or("");
  }
  QJsonObject state() { return QJsonDocument::fromJson(QByteArray::fromStdString(hook({"state"}))).object(); }
  std::vector<std::string> scans() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(DsEnvironment::defaultDsEnvironment().myDossimoFolder()))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  pid_t pid_ = -1;
  std::string alertLog_;
};
