#include "libs/glyphon/Kernel/IniReader.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class KernelIniReader : public suite::test::SandboxTest {
protected:
    std::string write(const std::string& content)
    {
        return sandbox.write("glyphon.ini", content);
    }
};

struct LookupCase {
    const char* name;
    const char* content;
    const char* section;
    const char* key;
    const char* expected;
    int result;
};

class KernelIniLookup : public KernelIniReader, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(KernelIniLookup, Finds)
{
    const LookupCase& c = GetParam();
    std::string path = write(c.content);
    char out[64];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(OCR_GetProfileString(c.section, c.key, "dflt", out, sizeof out, path.c_str()), c.result);
    EXPECT_STREQ(out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KernelIniLookup,
    ::testing::Values(
        LookupCase{"CaseAndBlanksIgnored", "[Control Flag]\nUsePBA = 1\n", "control flag", "usepba", "1", 1},
        LookupCase{"CrLfLines", "[S]\r\nKey=\tvalue x \r\n", "S", "key", "value x", 7},
        LookupCase{"KeyBeforeAnySection", "Key=1\n[S]\nOther=2\n", "S", "Key", "dflt", 0},
        LookupCase{"MissingSection", "[T]\nKey=1\n", "S", "Key", "dflt", 0},
        LookupCase{"MissingKey", "[S]\nOther=1\n", "S", "Key", "dflt", 0},
        LookupCase{"EmptyValueIsNotTheDefault", "[S]\nKey=   \n", "S", "Key", "", 0},
        LookupCase{"KeyWithoutEquals", "[S]\nKey\n", "S", "Key", "", 0},
        LookupCase{"SectionSearchedTwice", "[S]\nA=1\n[T]\nKey=2\n[s]\nKey=3\n", "S", "Key", "3", 1},
        LookupCase{"FirstMatchWins", "[S]\nKey=first\nKey=second\n", "S", "Key", "first", 5},
        LookupCase{"HeaderWithoutBracket", "[Open\nKey=4\n", "Open", "Key", "4", 1},
        LookupCase{"IndentedLines", "  \t[S]\n   Key = 5\n", "S", "Key", "5", 1},
        LookupCase{"QuotesAndCommentsAreText", "[S]\n;Key=0\n#Key=0\nKey=\"q\"\n", "S", "Key", "\"q\"", 3},
        LookupCase{"ValueKeepsInnerEquals", "[S]\nKey=a=b\n", "S", "Key", "a=b", 3},
        LookupCase{"NoFinalNewline", "[S]\nKey=end", "S", "Key", "end", 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KernelIniReader, ValueIsCutToTheBufferWithItsTerminator)
{
    std::string path = write("[S]\nKey=0123456789\n");
    char out[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(OCR_GetProfileString("S", "Key", "", out, 3, path.c_str()), 2);
    EXPECT_STREQ(out, "01");
    EXPECT_EQ(out[3], 'x'); // nothing past the given size
    EXPECT_EQ(out[4], 'x');
}

TEST_F(KernelIniReader, DefaultIsCutToTheBufferToo)
{
    char out[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(OCR_GetProfileString("S", "K", "long default", out, 3, "/nonexistent/glyphon.ini"), 0);
    EXPECT_STREQ(out, "lo");
    EXPECT_EQ(out[3], 'x');
    EXPECT_EQ(OCR_GetProfileString("S", "K", "d", out, 0, "/nonexistent/glyphon.ini"), 0);
    EXPECT_EQ(OCR_GetProfileString("S", "K", "d", nullptr, 8, "/nonexistent/glyphon.ini"), 0);
}

TEST_F(KernelIniReader, LongLinesAreReadIn127CharacterPieces)
{
    std::string value(196, 'a');
    std::string path = write("[S]\nKey=" + value + "\n");
    char out[256];
    EXPECT_EQ(OCR_GetProfileString("S", "Key", "", out, sizeof out, path.c_str()), 123);
    EXPECT_EQ(std::string(out), value.substr(0, 123));
}

TEST_F(KernelIniReader, MalformedFilesGiveTheDefault)
{
    std::string garbage("\x00\xff[\x01=]\n\x00\x00=====\n[\n]\n=\n", 22);
    garbage += std::string(1000, '\xfe');
    std::string path = write(garbage);
    char out[16];
    EXPECT_EQ(OCR_GetProfileString("S", "Key", "dflt", out, sizeof out, path.c_str()), 0);
    EXPECT_STREQ(out, "dflt");
    EXPECT_EQ(OCR_GetProfileString(nullptr, "Key", "dflt", out, sizeof out, path.c_str()), 0);
    EXPECT_EQ(OCR_GetProfileString("S", "Key", nullptr, out, sizeof out, nullptr), 0);
    EXPECT_STREQ(out, "");
}

TEST_F(KernelIniReader, AFolderIsNoIniFile)
{
    char out[16];
    EXPECT_EQ(OCR_GetProfileString("S", "Key", "dflt", out, sizeof out, sandbox.root().c_str()), 0);
    EXPECT_STREQ(out, "dflt");
}

} // namespace
