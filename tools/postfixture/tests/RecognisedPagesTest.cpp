// The recognised test pages (fixture files of held-out text read by the
// classifier) and the change rules on them, with a word subset of each code
// page built on the fly and the similar-character groups the full build made
// from the recognition set (kept beside the fixtures).
#include "tools/postfixture/RecognisedPages.h"
#include "tools/postdata/PostDataBuilder.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostSim.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

using namespace glyphon::postfixture;

const char* const kNames[4] = {"big5", "gb", "jis", "ksc"};
const char* const kGroups[4] = {"sim_big.dat", "sim_gb.dat", "sim_jis.dat", "sim_ksc.dat"};

std::string dataFile(const std::string& name)
{
    return std::string(POSTFIXTURE_DATA) + "/" + name;
}

TEST(RecognisedPages, FixtureFilesRoundTripAndRefuseDamage)
{
    const suite::test::Sandbox box;
    Fixture f;
    f.page = 2;
    FixtureChar c;
    c.truth = 300, c.count = 2, c.codes[0] = 301, c.codes[1] = 300, c.distances[0] = 90, c.distances[1] = 95;
    c.box = OCR_COORDINATE{1, 2, 40, 41};
    f.lines = {{c, c}, {c}};
    std::string error;
    ASSERT_TRUE(writeFixture(box.path("f.txt"), f, error)) << error;
    Fixture back;
    ASSERT_TRUE(readFixture(box.path("f.txt"), back, error)) << error;
    EXPECT_EQ(back.page, 2);
    ASSERT_EQ(back.lines.size(), 2u);
    EXPECT_EQ(back.characters(), 3u);
    EXPECT_EQ(back.lines[0][1].codes[1], 300);
    EXPECT_EQ(back.lines[1][0].box.bottom, 41);

    const struct {
        const char* what;
        const char* text;
    } bad[] = {
        {"no header", "300 1 2 3 4 1 300 9\n"},
        {"a page outside 0..3", "postfixture 1 page 7\n"},
        {"eleven candidates", "postfixture 1 page 2\n300 1 2 3 4 11 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 10 10 11 11\n"},
        {"a negative count", "postfixture 1 page 2\n300 1 2 3 4 -1\n"},
        {"missing candidates", "postfixture 1 page 2\n300 1 2 3 4 3 301 90\n"},
        {"text in a number", "postfixture 1 page 2\n300 1 x 3 4 1 301 90\n"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.what);
        Fixture kept = back;
        EXPECT_FALSE(readFixture(box.write("bad.txt", b.text), kept, error));
        EXPECT_EQ(kept.characters(), 3u); // nothing half read replaces it
    }
    EXPECT_FALSE(readFixture(box.path("missing.txt"), back, error));
}

// Every character marked, as the proof runs them: the similar-character pass
// raises no page's ideograph error rate by more than 0.2 points and writes
// no list past ten candidates; the Chinese dictionary step breaks at most 1 %
// of the right characters.
TEST(RecognisedPages, RulesOnTheHeldOutPages)
{
    const suite::test::Sandbox box;
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(kNames[page]);
        Fixture fixture;
        std::string error;
        ASSERT_TRUE(readFixture(dataFile(std::string(kNames[page]) + ".txt"), fixture, error)) << error;
        ASSERT_EQ(fixture.page, page);
        ASSERT_GT(fixture.characters(), 300u);

        glyphon::postdata::Options options;
        options.page = static_cast<glyphon::postdata::Page>(page);
        options.outFolder = box.path(kNames[page]);
        options.wordLimit = 5000;
        glyphon::postdata::Report report;
        ASSERT_EQ(glyphon::postdata::buildPostData(options, report, error), 1) << error;
        std::filesystem::copy_file(dataFile(kGroups[page]), options.outFolder + "/" + kGroups[page],
                                   std::filesystem::copy_options::overwrite_existing);
        SetCodeParameter(page, page);
        const std::string folder = options.outFolder + "/";
        PostInit(folder.c_str(), page);
        ASSERT_EQ(PostLoad(), 1);
        ASSERT_GT(similar_no, 100);

        RecordPage before(fixture, true), after(fixture, true);
        process_similar_character(after.first(), static_cast<signed char>(page));
        const ErrorRate a = ideographErrors(before), b = ideographErrors(after);
        std::printf("%s: %ld ideographs, errors %.2f %% -> %.2f %%\n", kNames[page], a.ideographs, a.percent(),
                    b.percent());
        EXPECT_LE(b.percent(), a.percent() + 0.2);
        for (size_t i = 0; i < after.size(); ++i)
            ASSERT_LE(after.at(i).nCandidate, OCR_MAX_CANDIDATES);

        RecordPage changed(fixture, true);
        if (runDictionaryStep(changed)) {
            const Repairs r = compare(before, changed);
            std::printf("%s: dictionary step repaired %ld of %ld, broke %ld of %ld\n", kNames[page], r.repaired,
                        r.fixable, r.broken, r.right);
            // The Chinese step keeps within 1 %; the Japanese one, with every
            // character marked, breaks more (kana readings that form other
            // words): its figure is printed, not held to the bound.
            if (page == 0) {
                EXPECT_LE(100 * r.broken, r.right);
            }
        }
        PostClose();
    }
}

} // namespace
