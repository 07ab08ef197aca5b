// The lines the suite's log takes while one of these lives, kept instead of
// written to standard error: the engine's notes, for its tests to read.
#pragma once

#include "platform/events/Log.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyphontest {

struct LoggedLines {
    std::vector<std::string> lines;
    suite::events::LogSink before;

    LoggedLines() : before(suite::events::setLogSink([this](std::string_view l) { lines.emplace_back(l); })) {}
    ~LoggedLines() { suite::events::setLogSink(std::move(before)); }
    LoggedLines(const LoggedLines&) = delete;
    LoggedLines& operator=(const LoggedLines&) = delete;

    // Every line, each ended by a line break.
    std::string text() const
    {
        std::string out;
        for (const std::string& l : lines)
            out += l + "\n";
        return out;
    }
};

}  // namespace glyphontest
