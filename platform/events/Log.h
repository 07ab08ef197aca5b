// Where the event layer reports what it refused or could not do. By default
// one line on standard error; programs and tests may route it elsewhere.
#pragma once

#include <functional>
#include <string_view>

namespace suite::events {

using LogSink = std::function<void(std::string_view line)>;
// Replaces the sink (an empty function restores standard error). Returns the old one.
LogSink setLogSink(LogSink sink);
void logLine(std::string_view line);

}  // namespace suite::events
