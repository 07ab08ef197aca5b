// A private desktop for tests of application lists: desktop entries and
// default applications in a temporary XDG tree, put in place before GIO is
// first used in the process (GIO reads the XDG folders once per process).
// The system's MIME database is linked in so file types are still known.
#pragma once

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace suite::launch::test {

inline void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string desktopEntry(const std::string& name, const std::string& mimeTypes, const std::string& version) {
  std::string s = "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true %F\nMimeType=" + mimeTypes + "\n";
  if (!version.empty()) s += "X-AppVersion=" + version + "\n";
  return s;
}

// Applications: viewer (2.1) and painter (no version) open JPEG, PNG and GIF;
// jpegonly opens JPEG, pngonly PNG; text opens plain text. viewer is the
// default for JPEG and PNG, painter for GIF. folders opens folders and writes
// each one it is given as a line of folders-opened.txt.
class DesktopEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    sandbox = std::make_unique<suite::test::Sandbox>();
    root = sandbox->path("desktop");
    ::mkdir(root.c_str(), 0755);
    const std::string apps = root + "/share/applications";
    for (const char* d : {"/share", "/share/applications", "/config", "/etc", "/data", "/home"})
      ::mkdir((root + d).c_str(), 0755);
    ::symlink("/usr/share/mime", (root + "/share/mime").c_str());
    writeText(apps + "/viewer.desktop", desktopEntry("Viewer", "image/jpeg;image/png;image/gif;", "2.1"));
    writeText(apps + "/painter.desktop", desktopEntry("Painter", "image/jpeg;image/png;image/gif;", ""));
    writeText(apps + "/jpegonly.desktop", desktopEntry("Jpeg Only", "image/jpeg;", "1.0"));
    writeText(apps + "/pngonly.desktop", desktopEntry("Png Only", "image/png;", ""));
    writeText(apps + "/text.desktop", desktopEntry("Text", "text/plain;", "3"));
    writeText(apps + "/folders.desktop", "[Desktop Entry]\nType=Application\nName=Folders\nMimeType=inode/directory;\n"
                                         "Exec=/bin/sh -c 'printf \"%%s\\\\n\" \"$@\" >> " + root + "/folders-opened.txt' sh %F\n");
    // The index update-desktop-database keeps beside the entries; GIO finds
    // applications for a type only through it.
    writeText(apps + "/mimeinfo.cache",
              "[MIME Cache]\nimage/jpeg=viewer.desktop;painter.desktop;jpegonly.desktop;\n"
              "image/png=viewer.desktop;painter.desktop;pngonly.desktop;\n"
              "image/gif=viewer.desktop;painter.desktop;\ntext/plain=text.desktop;\n"
              "inode/directory=folders.desktop;\n");
    writeText(root + "/config/mimeapps.list",
              "[Default Applications]\nimage/jpeg=viewer.desktop\nimage/png=viewer.desktop\n"
              "image/gif=painter.desktop\ninode/directory=folders.desktop\n");
    ::setenv("XDG_DATA_DIRS", (root + "/share").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (root + "/etc").c_str(), 1);
    ::setenv("XDG_CURRENT_DESKTOP", "", 1);
    ::setenv("HOME", (root + "/home").c_str(), 1);
  }
  void TearDown() override {
    sandbox.reset();
  }
  std::unique_ptr<suite::test::Sandbox> sandbox;
  static inline std::string root;
  static std::string app(const std::string& name) { return root + "/share/applications/" + name + ".desktop"; }
};

}  // namespace suite::launch::test
