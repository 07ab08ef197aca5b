/*
 * Runs the codetables program as a child process and compares the files it writes, byte for byte,
 * with the copies under data/codetables. One test covers the tables that need only iconv, another
 * the Chinese maps, which first need OpenCC's dictionaries turned into text lists, and the last
 * checks that bad arguments give exit status 2. A different iconv or OpenCC on the machine can
 * therefore fail a comparison with the tool unchanged.
 */
#include <gtest/gtest.h>

#include "tools/testkit/Sandbox.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The committed tables are exactly what the tool makes from this machine's
// converters (and, for the Big5/GB maps, OpenCC's character lists).
class CodeTablesToolTest : public suite::test::SandboxTest {
protected:
    static std::string committed(const std::string& name)
    {
        return suite::test::readAll(suite::test::fixture("data/codetables/" + name));
    }
};

TEST_F(CodeTablesToolTest, RegeneratesTheCommittedUnicodeTables)
{
    // The tool opens its output files without creating the folder, and exits with 1 when a write
    // fails.
    std::filesystem::create_directories(sandbox.path("out"));
    auto r = suite::test::runProgram("codetables", {sandbox.path("out")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* name : {"sjis.bin", "gb.bin", "ksc.bin", "big5.bin", "SingleByteTables.inc", "HongKong.inc"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(suite::test::readAll(sandbox.path(std::string("out/") + name)), committed(name));
    }
    EXPECT_FALSE(std::filesystem::exists(sandbox.path("out/ChineseMaps.inc")));
}

// Returns the first executable match in PATH order, or an empty string when there is none. An
// empty PATH entry stands for the current folder.
std::string findProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // Equality lets a trailing empty entry count: for "/bin:" start becomes 5, the string's size,
    // and "./name" is tried last.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

TEST_F(CodeTablesToolTest, RegeneratesTheCommittedChineseMaps)
{
    std::string dictTool = findProgram("opencc_dict");
    if (dictTool.empty() || !std::filesystem::exists("/usr/share/opencc/STCharacters.ocd2"))
        GTEST_SKIP() << "OpenCC is not installed (only needed to regenerate the maps)";
    std::filesystem::create_directories(sandbox.path("out"));
    for (const char* list : {"STCharacters", "TSCharacters"}) {
        auto r = suite::test::runProgram(dictTool, {"-i", std::string("/usr/share/opencc/") + list + ".ocd2", "-o",
                                                    sandbox.path(std::string(list) + ".txt"), "-f", "ocd2", "-t",
                                                    "text"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    auto r = suite::test::runProgram("codetables", {sandbox.path("out"), "--st", sandbox.path("STCharacters.txt"),
                                                    "--ts", sandbox.path("TSCharacters.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(suite::test::readAll(sandbox.path("out/ChineseMaps.inc")), committed("ChineseMaps.inc"));
}

TEST_F(CodeTablesToolTest, RefusesIncompleteArguments)
{
    EXPECT_EQ(suite::test::runProgram("codetables", {}).exitCode, 2);
    // One list without the other is refused before anything is written, so "x" need not exist.
    EXPECT_EQ(suite::test::runProgram("codetables", {sandbox.root(), "--st", "x"}).exitCode, 2);
    EXPECT_EQ(suite::test::runProgram("codetables", {sandbox.root(), "--bogus"}).exitCode, 2);
}

} // namespace
