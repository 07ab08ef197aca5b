#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/ZirkBin/ZirkKey.h"
#include "libs/glyphon/Kernel/classify/CharacterCounts.h"
#include "tools/postdata/Lzss.h"
#include "tools/postdata/PostDataBuilder.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace glyphon::postdata;

namespace {

std::vector<uint8_t> decode(const std::string& path)
{
    uint32_t size = 0;
    int method = 0;
    EXPECT_EQ(LzGetFileInformation(path.c_str(), &size, &method), 1);
    EXPECT_EQ(method, 1);
    std::vector<uint8_t> out(size);
    EXPECT_EQ(LZReadData(path.c_str(), out.data(), size, method), 1);
    return out;
}

TEST(PostDataLzss, EncodedFilesDecodeThroughTheEngine)
{
    const suite::test::Sandbox box;
    std::mt19937 random(7);
    std::vector<uint8_t> noise(20000), runs, text;
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>(random());
    for (int i = 0; i < 9000; ++i)
        runs.push_back(static_cast<uint8_t>(i / 700 % 3 ? 'a' : ' '));
    for (int i = 0; i < 3000; ++i)
        for (char c : std::string("word") + std::to_string(i % 97) + "\n")
            text.push_back(static_cast<uint8_t>(c));
    const struct {
        const char* name;
        std::vector<uint8_t> data;
    } cases[] = {{"empty", {}}, {"one byte", {'x'}}, {"noise", noise}, {"runs", runs}, {"repeated lines", text}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = szddEncode(c.data);
        const std::string path = box.write("f.lz", std::string(file.begin(), file.end()));
        if (c.data.empty())
            continue; // nothing to read back: the size is 0
        EXPECT_EQ(decode(path), c.data);
        if (c.data.size() > 5000 && c.data != noise) {
            EXPECT_LT(file.size(), c.data.size() / 2);
        }
    }
}

// 5,000 source entries of each code page, built twice: the same bytes; the
// dictionary decodes to its block, and the engine loads the whole set.
TEST(PostDataBuilder, SubsetsAreReproducibleAndLoad)
{
    const suite::test::Sandbox box;
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        std::vector<std::string> first;
        for (const char* folder : {"a", "b"}) {
            Options options;
            options.page = static_cast<Page>(page);
            options.outFolder = box.path(folder);
            options.wordLimit = 5000;
            Report report;
            std::string error;
            ASSERT_EQ(buildPostData(options, report, error), 1) << error;
            EXPECT_GT(report.words, 1000);
            std::vector<std::string> files;
            for (const std::string& f : report.files)
                files.push_back(suite::test::readAll(f));
            if (first.empty())
                first = files;
            else
                EXPECT_EQ(files, first);
        }
        const std::string folder = box.path("a") + "/";
        std::vector<uint8_t> block = decode(folder + dictionaryName(static_cast<Page>(page)));
        ocr::post::zirkScramble(block.data(), block.size());
        ASSERT_GE(block.size(), 26u);
        EXPECT_EQ(std::string(block.begin(), block.begin() + 8), "ZIRK_BIN");
        EXPECT_EQ(block[14], page == 3 ? 4 : page);

        SetCodeParameter(page, page);
        PostInit(folder.c_str(), page);
        EXPECT_EQ(PostLoad(), 1);
        EXPECT_NE(pParamP_All, nullptr);
        EXPECT_EQ(fTri != nullptr, page == 2);
        EXPECT_EQ(Post_PostCnct.nRows, piSimTbl[page]);
        EXPECT_NE(Post_PostCnct.pOffsets, nullptr);
        PostClose();
    }
}

// The character counts a build of the page writes, by kernel code; false
// with a message when the build fails or the table is not one count a code.
testing::AssertionResult builtCounts(Page page, std::map<int, uint32_t>& counts)
{
    const suite::test::Sandbox box;
    Options options;
    options.page = page;
    options.outFolder = box.path("common");
    Report report;
    std::string error;
    if (buildPostData(options, report, error) != 1)
        return testing::AssertionFailure() << error;
    int first = 0, last = 0;
    const char* name = character_counts_file(static_cast<int>(page), &first, &last);
    const std::string bytes = suite::test::readAll(box.path(std::string("common/") + name));
    if (bytes.size() != 4u * static_cast<size_t>(last - first + 1))
        return testing::AssertionFailure() << name << " holds " << bytes.size() << " bytes";
    for (int code = first; code <= last; ++code) {
        uint32_t n = 0;
        for (int b = 3; b >= 0; --b)
            n = n << 8 | static_cast<uint8_t>(bytes[static_cast<size_t>(4 * (code - first) + b)]);
        counts[code] = n;
    }
    return testing::AssertionSuccess();
}

// The Korean set counts each Hangul syllable of its words, one 32-bit count
// per syllable in code order: the particles and endings a page is full of
// outnumber the look-alikes they are misread as.
TEST(PostDataBuilder, KoreanSyllablesAreCountedInCodeOrder)
{
    std::map<int, uint32_t> count;
    ASSERT_TRUE(builtCounts(Page::KSC, count));
    // Codes of 가, 다 and 디, 한 and 힌, 을 and 올.
    EXPECT_GT(count[1411], 1000u);
    EXPECT_GT(count[1843], 10 * count[1960]);
    EXPECT_GT(count[3621], 10 * count[3755]);
    EXPECT_GT(count[2941], 2 * count[2855]);
}

// The Traditional set counts each Big5 ideograph of its words, Taiwan's
// forms among them: the table writes 爲 and 裏, which Big5 lacks or keeps
// apart, where a Taiwan page writes 為 and 裡, and the frequent ideographs
// outnumber the rare look-alikes they are misread as.
TEST(PostDataBuilder, TraditionalIdeographsAreCountedWithTaiwanForms)
{
    std::map<int, uint32_t> counts;
    ASSERT_TRUE(builtCounts(Page::Big5, counts));
    const auto count = [&](uint16_t big5) { return counts[BIG5_to_index(big5)]; };
    // 為 and 裡 (Taiwan's forms), 統 and 鮪, 數 and 敦, 項 and 頊.
    EXPECT_GT(count(0xACB0), 1000u);
    EXPECT_GT(count(0xB8CC), 500u);
    EXPECT_GT(count(0xB2CE), 10 * count(0xC243));
    EXPECT_GT(count(0xBCC6), 10 * count(0xB4B0));
    EXPECT_GT(count(0xB6B5), 10 * count(0xB97A));
}

} // namespace
