// Letters a worn enlargement joined into one character, cut where the scan
// itself still holds a column of paper between them, where only that makes
// the word one the dictionary knows.
#include "libs/glyphon/latin/driver/ScanGapCuts.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The engine with the English dictionary beside it, as an installation has
// it.
class ScanGapCutsTest : public ocntest::EnglishPassTest {};

// The merged r and e (ocntest::kWornMergedRE) after a letter outlined
// before it, each read as given, on the strip readScannedWord makes.
constexpr int kInkLeft = 153, kInkTop = 223, kLineTop = 212, kLineBottom = 256;
// The art's column between the r's arm and the e's bowl, which the
// darkening closed on three rows.
constexpr int kGapColumn = 13;

ocntest::ScannedWord mergedWord(uint16_t before, uint16_t merged)
{
    return {"merged", &ocntest::kWornMergedRE, kInkLeft, kInkTop, kLineTop, kLineBottom, 22, 32, 35,
            {{before, 129, 222, 147, 245, false}, {merged, 153, 223, 186, 245, false}}, ""};
}

// The scan under the strip, pixel for pixel: the art's ink, its gap column
// left paper when `parted`.
struct Scan {
    glyphon::testkit::BitPage bits;
    ocn::WornScan worn;
};
Scan scanOf(bool parted)
{
    // (readScannedWord's strip: 320 columns from 8 rows above the line)
    constexpr int kAbove = 8, kWidth = 320;
    const int top = kLineTop - kAbove;
    Scan s{glyphon::testkit::BitPage(kWidth, kLineBottom - top + kAbove), {}};
    ocntest::drawArt(s.bits, ocntest::kWornMergedRE, kInkLeft, kInkTop - top);
    for (int y = 0; parted && y < s.bits.height; ++y)
        s.bits.set(kInkLeft + kGapColumn, y, false);
    s.worn = {s.bits.bits, static_cast<size_t>(s.bits.rowBytes), static_cast<size_t>(s.bits.width),
              static_cast<size_t>(s.bits.height), 1.0, 1.0};
    return s;
}

TEST_F(ScanGapCutsTest, LettersTheEnlargementJoinedAreCutWhereTheScanPartsThemAndTheWordWantsIt)
{
    ASSERT_TRUE(ocntest::loadTemplates()) << "the build makes the template database";
    ocntest::TemplatesLoaded templatesLoaded;
    const Scan parted = scanOf(true), joined = scanOf(false);
    struct Case {
        const char* name;
        uint16_t before, merged;
        const Scan* scan; // null: no scan read
        bool worn;
        const char* want;
    };
    const Case cases[] = {
        {"an r and an e read as a K", 'a', 'K', &parted, true, "are"},
        {"the scan joins them too", 'a', 'K', &joined, true, "aK"},
        {"no scan read", 'a', 'K', nullptr, true, "aK"},
        {"a word known as read", 'a', 'm', &parted, true, "am"},
        // no cut alone makes "qK" a word: the outlined letter before is
        // read as its next letter, an o, as well
        {"a letter before read again", 'q', 'K', &parted, true, "ore"},
        {"another page", 'a', 'K', &parted, false, "aK"},
    };
    for (const Case& c : cases) {
        const std::string read = ocntest::readScannedWord(mergedWord(c.before, c.merged), [&](OCN_IMAGE* image,
                                                                                           OCN_LINE* line) {
            ocn::WornEnlargementScope scope(c.worn);
            if (!c.scan) {
                ocn::cutAtScanGaps(image, line);
                return;
            }
            ocn::WornScanScope scan(c.scan->worn);
            ocn::cutAtScanGaps(image, line);
        });
        EXPECT_EQ(read, c.want) << c.name;
    }
    ocn::cutAtScanGaps(nullptr, nullptr);
}

} // namespace
