#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/ZirkBin/Language.h"
#include "libs/glyphon/Kernel/Post/tests/PostFiles.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace posttest;

namespace {

std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += static_cast<char>(b);
    return s;
}

// ---------------------------------------------------------------------------
// Compressed-file reader

TEST(PostLzReader, Cases)
{
    const suite::test::Sandbox box;
    struct Case {
        const char* name;
        std::string file;
        int info;             // LzGetFileInformation
        int method;
        uint32_t size;
        int read;             // LZReadData into a buffer of the reported size
        std::string expected; // when read is 1
    };
    const Case cases[] = {
        {"plain file", "hello", 1, 0, 5, 1, "hello"},
        {"literals", szddLiterals("abcdefghij"), 1, 1, 10, 1, "abcdefghij"},
        {"header size cuts the data", szdd(3, "\xFF" "abcdefgh"), 1, 1, 3, 1, "abc"},
        {"first reference: three spaces", szdd(3, bytes({0x00, 0x00, 0x00})), 1, 1, 3, 1, "   "},
        // "a" at 4080, then window 4080 (distance 1), length 5.
        {"overlapping reference", szdd(6, bytes({0x01, 'a', 0xF0, 0xF2})), 1, 1, 6, 1, "aaaaaa"},
        {"reference to the slot being written", szdd(4, bytes({0x01, 'x', 0xF1, 0xF0})), 1, 1, 4, 1, "x   "},
        {"data ends before the size", szdd(20, "\xFF" "abcdefgh"), 1, 1, 20, 0, ""},
        {"reference cut in half", szdd(5, bytes({0x01, 'a', 0xF0})), 1, 1, 5, 0, ""},
        {"header cut before its size", "SZDD\x88\xF0", 0, 1, 0, 0, ""},
        {"empty file", "", 1, 0, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = box.write("f.bin", c.file);
        uint32_t size = 99;
        int method = 9;
        ASSERT_EQ(LzGetFileInformation(path.c_str(), &size, &method), c.info);
        if (!c.info)
            continue;
        EXPECT_EQ(method, c.method);
        EXPECT_EQ(size, c.size);
        // One guard byte past the size must stay untouched.
        std::vector<uint8_t> buffer(size + 1, 0xEE);
        EXPECT_EQ(LZReadData(path.c_str(), buffer.data(), size, method), c.read);
        EXPECT_EQ(buffer[size], 0xEE);
        if (c.read == 1) {
            EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + size), c.expected);
        }
    }
    uint32_t size = 0;
    int method = 0;
    EXPECT_EQ(LzGetFileInformation(box.path("missing").c_str(), &size, &method), 0);
    EXPECT_EQ(LZReadData(box.path("missing").c_str(), reinterpret_cast<uint8_t*>(&size), 4, 0), 0);
    EXPECT_EQ(LZReadData(box.write("g", "abcd").c_str(), reinterpret_cast<uint8_t*>(&size), 4, 2), 0);
    // A plain file shorter than the buffer it was sized for is short data.
    std::vector<uint8_t> big(10);
    EXPECT_EQ(LZReadData(box.write("h", "abcd").c_str(), big.data(), 10, 0), 0);
    EXPECT_EQ(CetCompressMethod(nullptr), 0);
}

// ---------------------------------------------------------------------------
// Word dictionary

// The post-processor named on the sandbox for the GB code page.
class PostFolder : public suite::test::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        SetCodeParameter(1, 1);
        folder_ = sandbox.root() + "/";
        PostInit(folder_.c_str(), 1);
    }
    void TearDown() override
    {
        PostClose();
        SandboxTest::TearDown();
    }
    std::string folder_;
};

class PostDictionary : public PostFolder {
protected:
    _TypeDefLoadZirkBinParam* load(const std::string& block, bool compressed = true)
    {
        const std::string file = scrambled(block);
        sandbox.write("d.bin", compressed ? szddLiterals(file) : file);
        return LoadZirkBin("d.bin");
    }
};

TEST_F(PostDictionary, LoadsAndFindsFullWidthWords)
{
    const std::string abc = bytes({0xA3, 0xC1, 0xA3, 0xC2, 0xA3, 0xC3});
    const std::string ab = bytes({0xA3, 0xE1, 0xA3, 0xE2});
    const std::string zhongguo = bytes({0xD6, 0xD0, 0xB9, 0xFA});
    _TypeDefLoadZirkBinParam* dic = load(dictionaryBlock({abc, ab, zhongguo}));
    ASSERT_NE(dic, nullptr);
    EXPECT_EQ(dic->nLanguage, 1);
    EXPECT_EQ(GetCurrentDatabaseLanguage(dic), 1);
    EXPECT_EQ(FindZirkBin(dic, "ABC"), 1);      // mapped to A3C1 A3C2 A3C3
    EXPECT_EQ(FindZirkBin(dic, abc.c_str()), 1);
    EXPECT_EQ(FindZirkBin(dic, "ab"), 1);       // two letters are two characters
    EXPECT_EQ(FindZirkBin(dic, zhongguo.c_str()), 1);
    EXPECT_EQ(FindZirkBin(dic, "AB"), 0);
    EXPECT_EQ(FindZirkBin(dic, ""), 0);
    EXPECT_EQ(FindZirkBin(nullptr, "ABC"), 0);
    // The plain (uncompressed) form loads the same.
    _TypeDefLoadZirkBinParam* plain = load(dictionaryBlock({abc, ab}), false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(FindZirkBin(plain, "abc"), 0);
    EXPECT_EQ(FindZirkBin(plain, "ABC"), 1);
    FreeZirkBin(plain);
    FreeZirkBin(dic);
}

TEST_F(PostDictionary, RefusesBadFiles)
{
    const std::string good = dictionaryBlock({"ab", "cd"});
    auto withCount = [&](uint32_t n) {
        std::string b = good;
        for (int i = 0; i < 4; ++i)
            b[22 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
        return b;
    };
    std::string longLength = good;
    longLength[26] = static_cast<char>(200); // first length byte runs past the block
    std::string innerNul = good;
    innerNul[27 + 1] = '\0';                 // "a\0" with length 2
    std::string tagCount = good;
    tagCount[good.size() - 11] = 2;          // two tags announced, one stored
    const struct {
        const char* name;
        std::string block;
    } cases[] = {
        {"equal neighbours", dictionaryBlock({"ab", "ab"})},
        {"descending", dictionaryBlock({"cd", "ab"})},
        {"lower-case signature", dictionaryBlock({"ab"}, 1, "zirk_bin")},
        {"count beyond the block", withCount(0x7FFFFFFF)},
        {"negative count", withCount(0xFFFFFFFF)},
        {"count above the records", withCount(3)},
        {"length byte past the end", longLength},
        {"word with a NUL inside", innerNul},
        {"trailing byte", good + "x"},
        {"cut tag table", good.substr(0, good.size() - 1)},
        {"more tags than stored", tagCount},
        {"header only", good.substr(0, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(load(c.block), nullptr);
        EXPECT_EQ(load(c.block, false), nullptr);
    }
    sandbox.write("empty.bin", "");
    EXPECT_EQ(LoadZirkBin("empty.bin"), nullptr);
    EXPECT_EQ(LoadZirkBin("missing.bin"), nullptr);
    _TypeDefLoadZirkBinParam* ok = load(good);
    ASSERT_NE(ok, nullptr);
    FreeZirkBin(ok);
}

// The tagged format: FindZirkBin does not answer for it (the engine asks
// only plain word lists); the tagged lookups see the front-two tag.
TEST_F(PostDictionary, TaggedListsAnswerOnlyTheTaggedLookups)
{
    std::string b = std::string("ZIRK_BIN", 8) + std::string(6, '\0');
    put32(b, 7); // a language without double-byte mapping: queries stay as given
    put32(b, 1); // tagged
    put32(b, 3);
    const char* words[3] = {"ab", "cd", "ef"};
    const uint32_t tags[3] = {0, 1, 0};
    for (int i = 0; i < 3; ++i) {
        b += static_cast<char>(2);
        b += words[i];
        b += '\0';
        put32(b, tags[i]);
        put32(b, static_cast<uint32_t>(100 + i));
    }
    put32(b, 2);
    put32(b, 3);
    b += bytes({0, 0, 0, 0x10, 0, 0}); // tag 1: exactly the front-two bit
    _TypeDefLoadZirkBinParam* dic = load(b);
    ASSERT_NE(dic, nullptr);
    EXPECT_EQ(FindZirkBin(dic, "ab"), 0);
    EXPECT_EQ(FindBcrBin(dic, "ab"), 1);
    EXPECT_EQ(FindBcrBin(dic, "cd"), -1);
    EXPECT_EQ(FindBcrBin(dic, "zz"), 0);
    const char* word = nullptr;
    uint32_t tag = 9;
    int32_t value = 0;
    // A front-two hit moves on to the next record.
    EXPECT_EQ(FindBcrBinWithAttribute(dic, "cd", -1, &word, &tag, &value), 2);
    EXPECT_STREQ(word, "ef");
    EXPECT_EQ(value, 102);
    EXPECT_EQ(tag, 0u);
    EXPECT_EQ(FindBcrBinWithAttribute(dic, nullptr, 0, &word, &tag, &value), -1); // record 1 has the bit
    EXPECT_EQ(IsFrontTwo(dic, 1), 1);
    EXPECT_EQ(IsFrontTwo(dic, 3), 1);
    EXPECT_EQ(HasFrontTwo(dic, 0), 0);
    EXPECT_EQ(FindBcrBinWithAttribute(nullptr, "ab", -1, &word, &tag, &value), -2);
    FreeZirkBin(dic);
}

// ---------------------------------------------------------------------------
// Character mapping

TEST(PostMapping, Cases)
{
    SetCodeParameter(1, 1);
    char out[16] = {};
    EXPECT_EQ(OcrLCMapString(1, LCMAP_FULLWIDTH, "ab", 0, out, sizeof out), 5);
    EXPECT_EQ(std::string(out, 5), bytes({0xA3, 0xE1, 0xA3, 0xE2, 0}));
    EXPECT_EQ(OcrLCMapString(1, LCMAP_FULLWIDTH, "abc", 0, nullptr, 0), 7);
    EXPECT_EQ(OcrLCMapString(1, LCMAP_FULLWIDTH | LCMAP_UPPERCASE, "ab", 0, out, sizeof out), 5);
    EXPECT_EQ(std::string(out, 4), bytes({0xA3, 0xC1, 0xA3, 0xC2}));
    std::memset(out, 0x55, sizeof out);
    EXPECT_EQ(OcrLCMapString(2, LCMAP_FULLWIDTH | LCMAP_HALFWIDTH, "ab", 0, out, sizeof out), 0);
    EXPECT_EQ(out[0], 0x55);
    EXPECT_EQ(OcrLCMapString(2, LCMAP_HALFWIDTH, "\x83\x4B", 2, out, sizeof out), 2);
    EXPECT_EQ(std::string(out, 2), bytes({0xB6, 0xDE}));
    EXPECT_EQ(OcrLCMapString(2, LCMAP_HALFWIDTH, "\x83\x94\x83\x70", 4, out, sizeof out), 4);
    EXPECT_EQ(std::string(out, 4), bytes({0xB3, 0xDE, 0xCA, 0xDF}));
    // The answer is the full length; only size bytes are written.
    std::memset(out, 0x55, sizeof out);
    EXPECT_EQ(OcrLCMapString(1, LCMAP_FULLWIDTH, "abc", 3, out, 2), 6);
    EXPECT_EQ(out[2], 0x55);

    struct Char {
        const char* name;
        int language; // application-wide
        int (*convert)(_TypeDefLoadZirkBinParam*, uint16_t*);
        uint16_t in;
        int answer;
        uint16_t out;
    };
    const Char chars[] = {
        {"A full width, Japanese", 2, ConvertToFullWidth, 0x41, 2, 0x8260},
        {"backslash has no full width", 2, ConvertToFullWidth, 0x5C, 1, 0x5C},
        {"double-byte stays", 2, ConvertToFullWidth, 0x8260, 2, 0x8260},
        {"GB capital A lower case", 1, ConvertToLowerCase, 0xA3C1, 2, 0xA3E1},
        {"Big5 Greek capital lower case", 0, ConvertToLowerCase, 0xA344, 2, 0xA35C},
        {"KSC full width (language 4)", 4, ConvertToFullWidth, 0x41, 2, 0xA3C1},
        {"id 3 is double-byte with the English tables", 3, ConvertToFullWidth, 0x41, 1, 0x41},
        {"id 7 is not double-byte", 7, ConvertToFullWidth, 0x41, 0, 0x41},
        {"half width of GB full-width A", 1, ConvertToHalfWidth, 0xA3C1, 1, 0x41},
    };
    for (const Char& c : chars) {
        SCOPED_TRACE(c.name);
        SetLanguage(nullptr, c.language);
        uint16_t ch = c.in;
        EXPECT_EQ(c.convert(nullptr, &ch), c.answer);
        EXPECT_EQ(ch, c.out);
    }
    EXPECT_EQ(OcrSetLanguageID(2), 1);
    EXPECT_EQ(OcrSetLanguageID(7), 0);
    EXPECT_EQ(OcrSetLanguageID(2), 1);

    // Pair counts of the tables, per language 0, 1, 2, 4.
    const struct {
        uint32_t conversion;
        int counts[4];
    } sets[] = {{LCMAP_HALFWIDTH, {96, 100, 186, 99}},
                {LCMAP_LOWERCASE, {49, 93, 93, 104}},
                {LCMAP_UPPERCASE, {50, 93, 82, 104}},
                {LCMAP_FULLWIDTH, {0, 0, 0, 0}}};
    const int ids[4] = {0, 1, 2, 4};
    for (const auto& s : sets)
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(ids[i]);
            const ocr::post::MappingSet* set = ocr::post::mappingSet(ids[i], s.conversion);
            ASSERT_NE(set, nullptr);
            EXPECT_EQ(set->count, s.counts[i]);
        }
    EXPECT_EQ(ocr::post::mappingSet(3, LCMAP_HALFWIDTH)->count, 0);
    SetLanguage(nullptr, 1);
}

// ---------------------------------------------------------------------------
// Tables

using PostTables = PostFolder;

TEST_F(PostTables, ConnectionRows)
{
    std::vector<std::vector<uint16_t>> rows(8178);
    rows[0] = {5, 9, 12};
    rows[8177] = {0, 8177};
    ASSERT_EQ(CnctTblLoad(sandbox.write("t.tbl", connectionTable(rows)).c_str(), &Post_PostCnct), 1);
    const struct {
        int a, b, connected;
    } cases[] = {{1, 10, 1}, {1, 14, 0}, {1, 6, 1}, {1, 13, 1}, {1, 7, 0}, {1, 1, 0},  {0, 10, 0},
                 {8179, 1, 0}, {1, 0, 0}, {-3, 6, 0}, {8178, 1, 1}, {8178, 8178, 1}, {8178, 8179, 0}, {2, 6, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(word_connect(&Post_PostCnct, c.a, c.b), c.connected) << c.a << "," << c.b;
    EXPECT_EQ(HasConnect(&Post_PostCnct, 1), 3);
    EXPECT_EQ(HasConnect(&Post_PostCnct, 8179), 0);
    CnctTblClose(&Post_PostCnct);
    EXPECT_EQ(word_connect(&Post_PostCnct, 1, 10), 0);

    // Inconsistent files are refused whole.
    std::string descending = connectionTable(rows);
    descending[4] = 0; // offsets[1] below offsets[0]
    std::string odd = connectionTable(rows);
    odd[4] = static_cast<char>(odd[4] + 1);
    std::string full = connectionTable(rows);
    const struct {
        const char* name;
        std::string file;
    } bad[] = {{"descending offsets", descending},
               {"odd row start", odd},
               {"entries cut", full.substr(0, full.size() - 1)},
               {"offsets cut", full.substr(0, 100)},
               {"empty", ""}};
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CnctTblLoad(sandbox.write("bad.tbl", c.file).c_str(), &Post_PostCnct), -1);
        EXPECT_EQ(Post_PostCnct.pOffsets, nullptr);
        EXPECT_EQ(word_connect(&Post_PostCnct, 1, 10), 0);
    }
    EXPECT_EQ(CnctTblLoad(sandbox.path("missing").c_str(), &Post_PostCnct), -1);
}

TEST_F(PostTables, HiddenDictionaries)
{
    const struct {
        const char* name;
        std::string text;
        int sort;
        int result;
        int count;
    } cases[] = {
        {"CR LF", "abc\r\ndef\r\n", 0, 1, 2},
        {"LF only", "abc\ndef\n", 0, 1, 2},
        {"CR only", "abc\rdef", 0, 1, 2},
        {"empty lines skipped", "\r\n\r\nabc\n\n\ndef\r\n", 0, 1, 2},
        {"empty file", "", 0, 1, 0},
        {"unsorted file refused", "def\r\nabc\r\n", 0, -1, 0},
        {"unsorted file sorted on request", "def\r\nABC\r\nabd\r\n", 1, 1, 3},
        {"case-blind order", "ABC\r\nabd\r\n", 0, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HIDDIC dic;
        HiddenDicInit(&dic);
        EXPECT_EQ(LoadHiddenDic(&dic, sandbox.write("h.hid", c.text).c_str(), c.sort), c.result);
        EXPECT_EQ(dic.nCount, c.count);
        if (c.count >= 2) {
            EXPECT_EQ(Search_Hidden_Dic(&dic, c.sort ? "abc" : "ABC"), 1);
            EXPECT_EQ(Search_Hidden_Dic(&dic, "ab"), 0);
            EXPECT_EQ(Search_Hidden_Dic(&dic, "zzz"), 0);
        }
        FreeHiddenDic(&dic);
        EXPECT_EQ(Search_Hidden_Dic(&dic, "abc"), 0);
    }
    HIDDIC dic;
    HiddenDicInit(&dic);
    EXPECT_EQ(LoadHiddenDic(&dic, "", 0), -1);
    EXPECT_EQ(LoadHiddenDic(&dic, sandbox.path("missing").c_str(), 0), -1);
    // More entries than the 16-bit count: the first 65535 are kept.
    std::string many;
    for (int i = 0; i < 65537; ++i) {
        char w[16];
        std::snprintf(w, sizeof w, "w%06d\r\n", i);
        many += w;
    }
    ASSERT_EQ(LoadHiddenDic(&dic, sandbox.write("many.hid", many).c_str(), 0), 1);
    EXPECT_EQ(dic.nCount, 65535);
    EXPECT_EQ(Search_Hidden_Dic(&dic, "w065534"), 1);
    EXPECT_EQ(Search_Hidden_Dic(&dic, "w065535"), 0);
    FreeHiddenDic(&dic);
    EXPECT_EQ(std::string(GetUserDictionary(1)), folder_ + "def_gb.dic");
    EXPECT_EQ(std::string(GetUserDictionary(7)), "");
}

TEST_F(PostTables, SinglePhrasesGroupsAndTrigrams)
{
    sandbox.write("sing_gb.lut", bytes({1, 0, 128}));
    ASSERT_EQ(SingLoad(), 1);
    EXPECT_EQ(is_single_phrase(0), 1);
    EXPECT_EQ(is_single_phrase(7), 0);
    EXPECT_EQ(is_single_phrase(8), 0);
    EXPECT_EQ(is_single_phrase(-1), 0);
    for (const std::string& bad : {bytes({5, 0, 1, 2}), bytes({1}), bytes({0xFF, 0xFF, 1})}) {
        sandbox.write("sing_gb.lut", bad);
        EXPECT_EQ(SingLoad(), -1);
        EXPECT_EQ(iSingleNumber, 0);
        EXPECT_EQ(is_single_phrase(0), 0);
    }

    // Three codes and a line end, then an empty line that ends the loading.
    const std::string group = bytes({0xB0, 0xA1, 0xB0, 0xA2, 0xB0, 0xA3}) + "\n";
    sandbox.write("sim_gb.dat", group + "\n" + group);
    ASSERT_EQ(SimlarLoad(), 1);
    ASSERT_EQ(similar_no, 1);
    EXPECT_EQ(similar[0][0], GB_to_index(0xB0A1));
    EXPECT_EQ(similar[0][2], GB_to_index(0xB0A3));
    EXPECT_EQ(similar[0][3], -1);
    // At most 400 groups are read.
    std::string lines;
    for (int i = 0; i < 450; ++i)
        lines += group;
    sandbox.write("sim_gb.dat", lines);
    ASSERT_EQ(SimlarLoad(), 1);
    EXPECT_EQ(similar_no, POST_MAX_SIMILAR);
    EXPECT_EQ(similar[399][3], -1);
    SimlarClose();
    EXPECT_EQ(similar_no, 0);
    std::remove(szSimDat);
    EXPECT_EQ(SimlarLoad(), -1);

    // The trigram file is opened for Japanese only.
    EXPECT_EQ(TriLoad(), 1);
    EXPECT_EQ(fTri, nullptr);
    PostInit(folder_.c_str(), 2);
    EXPECT_EQ(TriLoad(), -1);
    EXPECT_EQ(fTri, nullptr);
    sandbox.write("kana.tri", std::string(16, '\0'));
    EXPECT_EQ(TriLoad(), 1);
    EXPECT_NE(fTri, nullptr);
    TriClose();
    EXPECT_EQ(fTri, nullptr);
}

// ---------------------------------------------------------------------------
// Start-up

// A two-character word of each code page.
std::string pageWord(int index) { return index == 2 ? "\x93\xFA\x96\x7B" : "\xB0\xA1\xB0\xA2"; }

// Every file of a code page, each with one recognisable entry.
void writePage(const suite::test::Sandbox& box, int index)
{
    static const char* const names[4][8] = {
        {"big5.hid", "sim_big.dat", "sim_big.tbl", "post_big.tbl", "cnfu_big.tbl", "sing_big.lut", "ptc_all.bin", ""},
        {"gb.hid", "sim_gb.dat", "sim_gb.tbl", "post_gb.tbl", "cnfu_gb.tbl", "sing_gb.lut", "psc_all.bin", ""},
        {"jis.hid", "sim_jis.dat", "sim_jis.tbl", "post_jis.tbl", "cnfu_jis.tbl", "sing_jis.lut", "pjp_all.bin", ""},
        {"ksc.hid", "sim_ksc.dat", "sim_ksc.tbl", "post_ksc.tbl", "cnfu_ksc.tbl", "sing_ksc.lut", "pko_all.bin", ""}};
    const auto& n = names[index];
    box.write(n[0], "hidden\r\n");
    box.write(n[1], bytes({0xB0, 0xA1, 0xB0, 0xA2}) + "\n");
    std::vector<std::vector<uint16_t>> rows(static_cast<size_t>(piSimTbl[index]));
    rows[0] = {1};
    box.write(n[2], connectionTable(rows));
    box.write(n[3], connectionTable(rows));
    box.write(n[4], connectionTable(rows));
    box.write(n[5], bytes({1, 0, 0x80}));
    box.write(n[6], szddLiterals(scrambled(dictionaryBlock({pageWord(index)}, index == 3 ? 4 : index))));
    if (index == 2)
        box.write("kana.tri", std::string(181 * 181 * 181 / 8 + 1, '\0'));
}

TEST(PostStartup, Cases)
{
    const suite::test::Sandbox box;
    const std::string folder = box.root() + "/";
    for (int index = 0; index < 4; ++index)
        writePage(box, index);
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        SetCodeParameter(index, index);
        PostInit(folder.c_str(), index);
        ASSERT_EQ(PostLoad(), 1);
        EXPECT_EQ(fTri != nullptr, index == 2);
        EXPECT_EQ(FindZirkBin(pParamP_All, pageWord(index).c_str()), 1);
        EXPECT_EQ(Search_Hidden_Dic(&MyHiddic, "HIDDEN"), 1);
        EXPECT_EQ(word_connect(&Post_PostCnct, 1, 2), 1);
        EXPECT_EQ(word_connect(&Post_CnfuCnct, 1, 2), 1);
        EXPECT_EQ(similar_no, 1);
        EXPECT_EQ(is_single_phrase(0), 1);
        EXPECT_EQ(PostClose(), 1);
        EXPECT_EQ(pParamP_All, nullptr);
        EXPECT_EQ(fTri, nullptr);
    }
    // The Korean code page sets the Korean tables (language 4).
    SetCodeParameter(3, 3);
    PostInit(folder.c_str(), 3);
    ASSERT_EQ(PostLoad(), 1);
    uint16_t ch = 'A';
    EXPECT_EQ(ConvertToFullWidth(nullptr, &ch), 2);
    EXPECT_EQ(ch, 0xA3C1);
    // Korean then Japanese: nothing Korean stays.
    PostClose();
    SetCodeParameter(2, 2);
    PostInit(folder.c_str(), 2);
    ASSERT_EQ(PostLoad(), 1);
    EXPECT_EQ(Search_Hidden_Dic(&MyHiddic, "hidden"), 1);
    EXPECT_EQ(pParamP_All->nLanguage, 2);
    EXPECT_EQ(Post_PostCnct.nRows, 8039);
    PostClose();

    // Confusion pairs are optional.
    std::remove((folder + "cnfu_gb.tbl").c_str());
    SetCodeParameter(1, 1);
    PostInit(folder.c_str(), 1);
    EXPECT_EQ(PostLoad(), 1);
    EXPECT_EQ(word_connect(&Post_CnfuCnct, 1, 2), 0);
    EXPECT_EQ(word_connect(&Post_PostCnct, 1, 2), 1);
    PostClose();
    // Without the hidden dictionary: -1, the word dictionary stays, the rest is empty.
    std::remove((folder + "gb.hid").c_str());
    PostInit(folder.c_str(), 1);
    EXPECT_EQ(PostLoad(), -1);
    EXPECT_EQ(FindZirkBin(pParamP_All, "\xB0\xA1\xB0\xA2"), 1);
    EXPECT_EQ(similar_no, 0);
    EXPECT_EQ(word_connect(&Post_PostCnct, 1, 2), 0);
    EXPECT_EQ(PostClose(), 1);
    EXPECT_EQ(PostClose(), 1);
    // Nothing loaded: closing is harmless; an index over 3 answers -1.
    PostInit(folder.c_str(), 1);
    EXPECT_EQ(PostClose(), 1);
    PostInit(folder.c_str(), 4);
    EXPECT_EQ(PostLoad(), -1);
    EXPECT_EQ(PostClose(), -1);
    PostInit(folder.c_str(), 1);
    PostClose();
}

} // namespace
