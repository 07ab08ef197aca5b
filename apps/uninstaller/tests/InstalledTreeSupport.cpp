/*
 * Runs cmake's install into a staging folder, and finds by plain text search the environment
 * entries and strace lines that name the build or source tree.
 */
#include "apps/uninstaller/tests/InstalledTreeSupport.h"

#include "tools/testkit/Sandbox.h"

#include <sstream>

extern char** environ;

namespace installtest {

std::string installInto(const std::string& dest) {
  // DESTDIR goes in front of the prefix: with dest "/tmp/d" the files land below "/tmp/d/usr",
  // while the configured prefix stays "/usr".
  const auto r = suite::test::runProgram("/usr/bin/cmake", {"--install", SUITE_BUILD_DIR, "--prefix", "/usr"},
                                         {{"DESTDIR", dest}}, kInstallTimeout);
  return r.exitCode == 0 ? std::string() : r.out + r.err;
}

bool leadsToTheBuild(const std::string& entry) {
  // rfind with position 0 matches only at the start of the entry; the two folder searches cover
  // name and value alike.
  return entry.rfind("SUITE_", 0) == 0 || entry.rfind("LD_LIBRARY_PATH=", 0) == 0 ||
         entry.find(SUITE_BUILD_DIR) != std::string::npos || entry.find(SUITE_SOURCE_DIR) != std::string::npos;
}

std::vector<std::string> variablesLeadingToTheBuild() {
  std::vector<std::string> names;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (leadsToTheBuild(entry)) names.push_back(entry.substr(0, entry.find('=')));
  }
  return names;
}

std::vector<std::string> linesNamingTheBuild(const std::string& trace) {
  std::vector<std::string> found;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);)
    if (line.find(SUITE_BUILD_DIR) != std::string::npos || line.find(SUITE_SOURCE_DIR) != std::string::npos)
      found.push_back(line);
  return found;
}

}  // namespace installtest
