// What the root helper does for one step of an uninstall, kept apart from its
// main() so the tests run it against a temporary root.
//
// The helper removes only what the suite installed: the files its install
// manifest lists (paths relative to the prefix), then the suite's own folders
// once they are empty. Every path is walked from the prefix one folder at a
// time without following a symbolic link, so a link put anywhere inside the
// prefix can never lead a removal outside it; a listed file that is now a
// link loses the link, never its target.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace uninstaller {

// Where the helper and its manifest live below the prefix.
inline constexpr std::string_view kHelperFolder = "libexec/docsuite";
inline constexpr std::string_view kHelperName = "uninstall-helper";
inline constexpr std::string_view kManifestName = "install-manifest";

// The steps: 0, 5, ... 90. Step 0 removes nothing (it checks the helper and
// the manifest); steps 5 to 85 remove the manifest's files in 17 equal runs,
// in manifest order; step 90 removes the helper's own folder and then every
// suite folder left empty.
inline constexpr int kStepSize = 5;
inline constexpr int kLastStep = 90;
inline constexpr int kFileSteps = 17;

// "0" ... "90" in fives, written plainly (no sign, no leading zero, nothing
// else); nothing for anything else.
std::optional<int> parseStep(std::string_view text);

struct Manifest {
  std::vector<std::string> files;    // relative to the prefix
  std::vector<std::string> folders;  // the suite's own, relative to the prefix
};
// Lines "f <path>" and "d <path>"; "#" lines and empty lines are skipped.
// Any path that is absolute, empty, has "." or ".." parts, "//", or a NUL,
// or any other line, refuses the whole manifest (`why` says which line).
std::optional<Manifest> parseManifest(std::string_view text, std::string* why);

// Checks that `path` and every folder above it, up to and including `top`,
// belong to `owner`, are no symbolic links, and are writable by nobody else
// (no group or other write bit). Empty when they are; else why not.
std::string checkTrustedChain(const std::string& path, const std::string& top, uid_t owner);

struct StepReport {
  bool ok = false;
  std::string message;  // why it failed
  int removed = 0;      // files and folders removed
};
// Runs one step against the prefix with the manifest.
StepReport runStep(int step, const std::string& prefix, const Manifest& manifest);

}  // namespace uninstaller
