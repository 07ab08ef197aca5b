// The helper's log: every line goes to the system log as "ocrrunner: <text>";
// tests may also collect the lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ocrrunner {

void ocrLog(std::string_view line);
// Each later line is also handed to `sink` (empty: none). Returns the old one.
std::function<void(std::string_view)> setOCRLogSink(std::function<void(std::string_view)> sink);

}  // namespace ocrrunner
