// The suite installed as a package installs it, for the tests that run the
// installed programs: `cmake --install` of the build into a DESTDIR of the
// test's sandbox with the prefix /usr, and what tells the build and source
// trees apart from the installed one.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace installtest {

inline constexpr auto kInstallTimeout = std::chrono::minutes(5);

// Installs the build into `dest` (prefix /usr below it); "" when it did,
// else the install's output.
std::string installInto(const std::string& dest);
// Whether an environment entry ("NAME=value") would lead a program to the
// build or the source tree (the test's own variables, library paths).
bool leadsToTheBuild(const std::string& entry);
// The names of the test's environment variables that leadsToTheBuild.
std::vector<std::string> variablesLeadingToTheBuild();
// The lines of an strace log that name the build or the source tree.
std::vector<std::string> linesNamingTheBuild(const std::string& trace);

}  // namespace installtest
