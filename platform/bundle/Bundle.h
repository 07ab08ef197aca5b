// Where the suite's programs, libraries and resources live.
//
// The suite is installed in one prefix with bin/, lib/ and share/<program>/;
// the build tree has the same shape. The prefix is found from the running
// program's own path (/proc/self/exe): the folder above the one it sits in.
//
// The programs still speak of their files as bundle paths ("ocrrunner.app",
// "Dossimo.app/Contents/Resources/preDef/x.plist"); resolveBundlePath() maps
// those onto the prefix so that every caller agrees.
#pragma once

#include <string>
#include <string_view>

namespace suite::bundle {

// The prefix of the running program. SUITE_PREFIX in the environment
// overrides it (for programs started from elsewhere, such as tests).
std::string prefix();
// The prefix that a program at `executablePath` belongs to.
std::string prefixForExecutable(std::string_view executablePath);

std::string binFolder();
std::string libFolder();
std::string shareFolder();

// share/<program>/: what a bundle keeps in Contents/Resources.
std::string resourcesFolder(std::string_view program);
// A resource of `program`: share/<program>/<relative>.
std::string resourcePath(std::string_view program, std::string_view relative);
// bin/<program>.
std::string programPath(std::string_view program);
// lib/lib<name>.so for a library the suite loads by path ("glyphon", "feedcore").
std::string libraryPath(std::string_view name);

// Maps a bundle path onto the prefix:
//   "X.app", "Utilities/X.app", ".../X.app/Contents/MacOS/X"  -> bin/X
//   "X.app/Contents/Resources/<rest>"                          -> share/X/<rest>
//   "X.framework", "X.bundle", "X.dylib", "libX.dylib"         -> lib/libX.so
//   "X.framework/Resources/<rest>", "X.bundle/Contents/Resources/<rest>" -> share/X/<rest>
// A path that names none of these is returned under share/ unchanged.
std::string resolveBundlePath(std::string_view bundlePath);

}  // namespace suite::bundle
