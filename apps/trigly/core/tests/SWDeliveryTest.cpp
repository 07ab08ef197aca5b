// The actions over the desktop's real hand-offs: a fake application whose
// desktop entry records its arguments, and a fake xdg-email on PATH.
#include "apps/trigly/core/SWAction.h"
#include "apps/trigly/core/SWServices.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Puts the standard services in place for the whole process, so the actions start real programs,
// and replaces just the alert with a recorder. The services and PATH are restored afterwards,
// because later tests in the process share both.
class DeliveryTest : public suite::test::SandboxTest {
 protected:
  DeliveryTest() {
    saved_ = SWServices::shared();
    SWServices::shared() = SWServices::standard();
    SWServices::shared().alert = [this](const std::string& key) { alerts.push_back(key); };
    // Copied into a string at once, since a later setenv may invalidate the pointer getenv
    // returned.
    if (const char* p = std::getenv("PATH")) path_ = p;
  }
  ~DeliveryTest() override {
    SWServices::shared() = saved_;
    ::setenv("PATH", path_.c_str(), 1);
  }
  // The lines a recorder wrote, once it wrote `count` of them (the programs start on their own).
  std::vector<std::string> recorded(const std::string& file, std::size_t count) {
    // Polls every 50 ms for up to 20 s and then returns whatever was read, so a program that never
    // starts fails the comparison and does not hang the test.
    std::vector<std::string> lines;
    for (auto deadline = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(50ms)) {
      // Each pass reads the file from its start, so lines of the last pass must go.
      lines.clear();
      std::ifstream in(file);
      for (std::string l; std::getline(in, l);) lines.push_back(l);
      if (lines.size() >= count) break;
    }
    return lines;
  }
  std::vector<std::string> alerts;

 private:
  SWServices saved_;
  std::string path_;
};

}  // namespace

TEST_F(DeliveryTest, AnApplicationReceivesEachFileOnce) {
  const std::string record = sandbox.path("opened.txt");
  // %f takes a single file, so the program starts once per file and appends. The entry format
  // turns %% into % and a doubled backslash into one; the trailing sh fills $0, leaving the file
  // in "$@".
  const std::string entry =
      sandbox.write("apps/recorder.desktop", "[Desktop Entry]\nType=Application\nName=Recorder\nExec=/bin/sh -c 'printf \"%%s\\\\n\" \"$@\" >> " +
                                                 record + "' sh %f\n");
  SWAppAction action;
  action.setAppPath(entry);
  const std::vector<std::string> files{sandbox.write("a b.jpg", "x"), sandbox.write("c.jpg", "y")};
  EXPECT_EQ(action.execute(files), 1);
  auto lines = recorded(record, 2);
  // The two programs run independently, so the order of their lines is not fixed.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, files);
  EXPECT_TRUE(alerts.empty());

  // A removed application is told once for all the files.
  action.setAppPath(sandbox.path("apps/gone.desktop"));
  EXPECT_EQ(action.execute(files), 0);
  EXPECT_EQ(alerts, std::vector<std::string>{"Alert_AppNotFind_Err"});
}

TEST_F(DeliveryTest, TheMailProgramGetsOneAttachmentPerFileWithTheNamesIntact) {
  const std::string record = sandbox.path("mail.txt");
  const std::string bin = sandbox.path("bin");
  // Writes one argument per line, so a name split at its spaces or quotes would give extra lines.
  const std::string fake = sandbox.write("bin/xdg-email", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> " + record + "; done\n");
  ::chmod(fake.c_str(), 0755);
  ::setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
  SWEmailAction action;
  action.setAppPath(sandbox.write("apps/mail.desktop", "[Desktop Entry]\nType=Application\nName=Mail\nExec=true\n"));
  const std::vector<std::string> files{sandbox.write("Scan 001 \"quoted\" 'x'.pdf", "x"), sandbox.write("b.pdf", "y")};
  EXPECT_EQ(action.execute(files), 1);
  // Two files make four lines, in order because a single call writes them all.
  EXPECT_EQ(recorded(record, 4), (std::vector<std::string>{"--attach", files[0], "--attach", files[1]}));
}
