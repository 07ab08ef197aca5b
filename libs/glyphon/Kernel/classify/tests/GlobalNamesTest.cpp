// The classifier's C globals carry names of their own: short plain names
// (`last`, `position`) would clash with any other code linked beside the
// engine that happens to use them.
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace {

TEST(ClassifierGlobals, NoPlainNamesLeaveTheArchive)
{
    auto run = suite::test::runProgram("/usr/bin/nm", {"--defined-only", "--format=posix", GLYPHON_CLASSIFY_ARCHIVE});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::set<std::string> globals;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string symbol, type;
        fields >> symbol >> type;
        // Upper-case types are global; data (D, B, R) and code (T).
        if (type == "D" || type == "B" || type == "R" || type == "T")
            globals.insert(symbol);
    }
    ASSERT_TRUE(globals.count("recog_kbest_rank")) << "the ranked list is still shared with the classifier's files";
    for (const char* plain : {"last", "position", "position2"})
        EXPECT_FALSE(globals.count(plain)) << plain;
}

} // namespace
