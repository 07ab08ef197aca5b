// Loading the print plug-in ("print.framework") for one operation and
// letting it go afterwards: the programs that print (the main application,
// the viewer) hand it their files this way.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace suite::print {

// What became of a print request.
enum class PluginResult {
  done,     // the plug-in took the request (printed, or the user cancelled)
  missing,  // no plug-in at its place, or one lacking an entry point
  failed,   // the plug-in could not make or print the job
};

// Where the plug-in is looked for (the bundle path "print.framework").
std::string pluginPath();

// Prints the files with the settings stored in `setting` (none: the
// plug-in's defaults and dialogs) and, when `storeSetting`, writes the
// settings used back into that file. A job that failed is `failed`, with
// the plug-in's reason (the scheduler's own words when it refused the job) in
// `reason` when one is given.
PluginResult printFiles(const std::vector<std::string>& paths, const std::optional<std::string>& setting,
                        bool storeSetting, std::string* reason = nullptr);
// The page setup dialog.
PluginResult runPageSetup();

}  // namespace suite::print
