// The suite's one log: where a program notes what it refused or could not
// do. By default one line on standard error, and only when the environment
// sets SUITE_DEBUG (to anything but "0"): a user's terminal stays quiet, a
// developer asks for the notes. What the user must know is an alert, never
// only a log line. Programs and tests may route it elsewhere.
#pragma once

#include <functional>
#include <string_view>

namespace suite::events {

using LogSink = std::function<void(std::string_view line)>;
// Replaces the sink (an empty function restores standard error). Returns the old one.
LogSink setLogSink(LogSink sink);
void logLine(std::string_view line);
// Whether SUITE_DEBUG asks for the log on standard error.
bool debugLogWanted();

}  // namespace suite::events
