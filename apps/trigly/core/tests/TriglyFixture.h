// What Trigly's core tests share: a sandbox with a private Utility whose
// desktop programs are fakes, the user's language set per test, and readers
// for property lists and PDFs.
#pragma once

#include "apps/trigly/core/SettingsWriter.h"
#include "apps/trigly/core/Utility.h"
#include "platform/pdf/PDF.h"
#include "platform/plist/Plist.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace trigly_test {

namespace plist = suite::plist;

class TriglyTest : public suite::test::SandboxTest {
 protected:
  TriglyTest() {
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
      if (const char* old = std::getenv(v)) savedEnv_[v] = old;
    viewer = sandbox.write("apps/viewer.desktop", "[Desktop Entry]\n");
    Utility::Hooks h;
    h.defaultApplication = [this](const std::string& type) -> std::optional<std::string> {
      const std::string& app = type == Utility::kMailType ? mail : viewer;
      if (app.empty()) return std::nullopt;
      return app;
    };
    h.alert = [this](const std::string& key) { alerts.push_back(key); };
    h.ocrDataFolder = sandbox.path("ocr");
    utility.setHooks(h);
  }
  ~TriglyTest() override {
    // Nothing the test's program stored lands after its sandbox is gone.
    SettingsWriter::shared().settle();
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
      if (auto it = savedEnv_.find(v); it != savedEnv_.end()) ::setenv(v, it->second.c_str(), 1);
      else ::unsetenv(v);
    }
  }

  static void setLanguage(const std::string& language) {
    ::setenv("LANGUAGE", language.c_str(), 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
  }

  // A list as the program stored it last, once on the disk.
  static plist::Dict dict(const std::string& path) {
    SettingsWriter::shared().settle();
    plist::Value v;
    if (plist::readFile(path, v) != plist::Status::ok || !v.get<plist::Dict>()) return {};
    return *v.get<plist::Dict>();
  }
  static void setKey(const std::string& path, const std::string& key, plist::Value value) {
    plist::Dict d = dict(path);
    d.set(key, std::move(value));
    ASSERT_EQ(plist::writeFile(path, plist::Value(d)), 0) << path;
  }

  // Every file below the folder with its modification time.
  static std::map<std::string, std::filesystem::file_time_type> mtimes(const std::string& folder) {
    std::map<std::string, std::filesystem::file_time_type> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
      if (e.is_regular_file()) out[e.path().string()] = e.last_write_time();
    return out;
  }

  std::string projectOfType(int type) const {
    for (const std::string& p : Utility::projectFolders(utility.projectsFolder()))
      if (dict(p + "/ActionSetting.plist").integer("TypeID", -1) == type) return p;
    return {};
  }

  static int pageCount(const std::string& pdf) {
    auto doc = suite::pdf::Document::open(pdf);
    return doc ? doc->pageCount() : -1;
  }
  // "x-ppi y-ppi" of every image `pdfimages -list` names.
  static std::vector<std::string> pdfImages(const std::string& pdf) {
    const auto r = suite::test::runProgram("/usr/bin/pdfimages", {"-list", pdf});
    std::vector<std::string> out;
    std::istringstream lines(r.out);
    std::string line;
    for (int n = 0; std::getline(lines, line); ++n) {
      if (n < 2) continue;  // the heading and its rule
      std::istringstream f(line);
      std::vector<std::string> cols;
      for (std::string c; f >> c;) cols.push_back(c);
      if (cols.size() >= 14) out.push_back(cols[12] + " " + cols[13]);
    }
    return out;
  }

  Utility utility;
  std::string viewer;
  std::string mail;
  std::vector<std::string> alerts;

 private:
  std::map<std::string, std::string> savedEnv_;
};

}  // namespace trigly_test
