// The tips of y's and w's right arms that a worn enlargement parted from the
// letters, read as apostrophes, go back into their letters; apostrophes and
// brackets of the page's own stay.
#include "libs/glyphon/latin/driver/ArmTips.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/post/Spelling.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// The engine with the English dictionary beside it, as an installation has
// it.
class ArmTipsTest : public suite::test::SandboxTest {
protected:
    static constexpr int kReadingPools = 55;
    void SetUp() override
    {
        sandbox.write("dbs/wordlist/English/ssceam2.clx", "en_US\n");
        ASSERT_EQ(QX_InitialDUVADSystem(kReadingPools, sandbox.path("dbs/").c_str()), 1);
        ASSERT_EQ(InitialSpellingChecker(sandbox.path("dbs/").c_str(), OCN_LANG_ENGLISH), 1);
    }
    void TearDown() override
    {
        TerminateSpellingChecker();
        QX_TerminateDUVADSystem();
    }
};

// How the mark after the letter at `at` stands against it.
struct Tip {
    int gap = 1;       // columns between the letter's box and the mark's
    int rise = 0;      // rows the mark's top stands over the letter's
    int height = 6;    // the mark's rows
    int letterTop = 0; // rows the letter's top stands over the x-line
    int tail = 8;      // rows a y's left arm and tail reach under the baseline
    char mark = '\'';  // what the mark reads as (a Latin-1 code)
};

// A line of boxes under a line top at row 100 with an x-height of `xHeight`
// rows reading `text`, its letters 14 pixels wide and 16 apart (tall ones
// from the line top, the others from the x-line), each box as `place` may
// set it (place(k, box, previous box)); what the line reads as after
// `pass` on a worn enlargement (or on another page).
template <typename Place, typename Pass>
std::string lineReadAs(const std::string& text, Place&& place, Pass&& pass, bool worn, int xHeight)
{
    constexpr int kLineTop = 100, kAdvance = 16, kLetterWidth = 14;
    const int foot = kLineTop + 10 + xHeight - 1, xLine = foot - xHeight + 1;
    // (records of the engine's pools: the pass frees the tips it joins)
    OCN_LINE* line = ocn_line_alloc();
    std::vector<OCN_CHAR*> chars(text.size());
    int left = 20;
    for (size_t k = 0; k < text.size(); ++k) {
        OCN_CHAR* ch = chars[k] = ocn_char_alloc();
        const int top = std::string("bdhklt").find(text[k]) != std::string::npos ? kLineTop : xLine;
        OCN_RECT box{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(left + kLetterWidth - 1),
                     static_cast<int16_t>(foot)};
        place(k, box, k > 0 ? chars[k - 1]->box : box);
        ch->box = ch->deskew_box = box;
        ch->codes[0] = static_cast<uint16_t>(static_cast<unsigned char>(text[k]));
        left = box.right + 1 + kAdvance - kLetterWidth;
        if (k > 0)
            chars[k - 1]->next = ch;
    }
    line->box = line->deskew_box = {0, kLineTop, static_cast<int16_t>(left + 20), static_cast<int16_t>(foot + 16)};
    line->x_height = static_cast<int16_t>(xHeight);
    line->baseline = static_cast<int16_t>(foot - kLineTop + 1);
    line->char_list = chars.front();
    line->char_count = static_cast<int16_t>(chars.size());
    {
        ocn::WornEnlargementScope scope(worn);
        pass(line);
    }
    std::string read;
    for (const OCN_CHAR* ch = line->char_list; ch; ch = ch->next)
        read += static_cast<char>(ch->codes[0]);
    ocn_line_free(line);
    return read;
}

// The line reading `word` with the tip's mark after the letter at `at`,
// placed as `tip` says, after the pass that joins arm tips.
std::string readAs(const std::string& word, size_t at, const Tip& tip, bool worn = true, int xHeight = 20)
{
    constexpr int kTipWidth = 6;
    std::string text = word;
    text.insert(at + 1, 1, tip.mark);
    auto place = [&](size_t k, OCN_RECT& box, const OCN_RECT& before) {
        if (k == at) {
            box.top = static_cast<int16_t>(box.top - tip.letterTop);
            if (std::string("y)}?J").find(text[k]) != std::string::npos)
                box.bottom = static_cast<int16_t>(box.bottom + tip.tail);
        } else if (k == at + 1) {
            box.left = static_cast<int16_t>(before.right + 1 + tip.gap);
            box.right = static_cast<int16_t>(box.left + kTipWidth - 1);
            box.top = static_cast<int16_t>(before.top - tip.rise);
            box.bottom = static_cast<int16_t>(box.top + tip.height - 1);
        }
    };
    return lineReadAs(text, place, [](OCN_LINE* line) { ocn::joinArmTips(line); }, worn, xHeight);
}

TEST_F(ArmTipsTest, TheTipOfAnArmGoesBackIntoItsLetter)
{
    struct Case {
        const char* name;
        std::string word;
        size_t at;
        Tip tip;
        std::string want;
    };
    const Case cases[] = {
        {"a y's tip close after it", "day", 2, {}, "day"},
        {"touching it", "day", 2, {.gap = -2}, "day"},
        {"two rows over the y's top", "day", 2, {.rise = 2}, "day"},
        {"a w's tip", "will", 0, {}, "will"},
        {"a capital W's tip", "What", 0, {.letterTop = 9}, "What"},
        {"a y's tail read as a bracket", "da)", 2, {.gap = 0}, "day"},
        {"a y's tail read as a J at the start of a word", "Jou", 0, {}, "you"},
        {"an apostrophe rising over the y", "day", 2, {.rise = 8}, "day'"},
        {"a mark reaching under the middle of the x-height", "day", 2, {.height = 12}, "day'"},
        {"a mark standing apart", "day", 2, {.gap = 7}, "day'"},
        {"after a letter with no right arm", "dan", 2, {}, "dan'"},
        {"after a bracket standing on the baseline", "da)", 2, {.tail = 0}, "da)'"},
        {"after a bracket rising over the x-line", "da)", 2, {.letterTop = 9}, "da)'"},
        {"after a J at the start of a word unknown with a y", "Jqx", 0, {}, "J'qx"},
        {"a tip read as a middle dot", "librar}", 6, {.mark = '\xB7'}, "library"},
        {"a middle dot standing apart", "day", 2, {.gap = 7, .mark = '\xB7'}, "day\xB7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAs(c.word, c.at, c.tip), c.want) << c.name;
}

// A backslash within the x-height is what the wear left of a v or a w; one
// rising to the ascenders stays. Where the wear took the right arm, the
// letter after stands as far off as it stood from the whole v.
TEST_F(ArmTipsTest, ABackslashWithinTheXHeightIsAVOrAW)
{
    struct Case {
        const char* name;
        std::string text;
        int rise; // rows the backslash's top stands over the x-line
        int lost; // columns of the right arm the wear took
        std::string want;
    };
    const Case cases[] = {
        {"a v inside a word", "o\\er", 0, 0, "over"},
        {"a w where only the w makes a word", "ne\\", 0, 0, "new"},
        {"a v where neither makes a word", "qx\\z", 0, 0, "qxvz"},
        {"a v whose lost arm leaves a word's gap", "o\\er", 0, 7, "over"},
        {"a backslash rising to the ascenders", "o\\er", 9, 0, "o\\er"},
    };
    for (const Case& c : cases) {
        const size_t at = c.text.find('\\');
        auto place = [&](size_t k, OCN_RECT& box, const OCN_RECT&) {
            if (k == at) {
                box.top = static_cast<int16_t>(box.top - c.rise);
                box.right = static_cast<int16_t>(box.right - c.lost);
            } else if (k == at + 1) {
                box.left = static_cast<int16_t>(box.left + c.lost);
                box.right = static_cast<int16_t>(box.right + c.lost);
            }
        };
        // The word is told by the gaps between the boxes, so the v's box
        // must take in its lost arm, and no more than reaches the next letter.
        std::vector<OCN_RECT> boxes;
        auto vees = [&](OCN_LINE* line) {
            ocn::readArmlessVees(line);
            for (const OCN_CHAR* ch = line->char_list; ch; ch = ch->next)
                boxes.push_back(ch->deskew_box);
        };
        EXPECT_EQ(lineReadAs(c.text, place, vees, true, 20), c.want) << c.name;
        if (at + 1 < boxes.size()) {
            EXPECT_LT(boxes[at].right, boxes[at + 1].left) << c.name;
        }
    }
    auto none = [](size_t, OCN_RECT&, const OCN_RECT&) {};
    auto vees = [](OCN_LINE* line) { ocn::readArmlessVees(line); };
    EXPECT_EQ(lineReadAs("o\\er", none, vees, false, 20), "o\\er") << "another page";
    EXPECT_EQ(lineReadAs("o\\er", none, vees, true, 10), "o\\er") << "too low a line";
    // A worn page read again at its own scale: there the backslash is the
    // middle of a worn s, and the scope leaves the flag as it found it.
    auto atOwnScale = [](OCN_LINE* line) {
        ocn::WornEnlargementScope ownScale(true, true);
        EXPECT_TRUE(ocn::readingWornPageAtOwnScale());
        ocn::readArmlessVees(line);
    };
    EXPECT_EQ(lineReadAs("o\\er", none, atOwnScale, true, 20), "o\\er") << "a worn page at its own scale";
    EXPECT_FALSE(ocn::readingWornPageAtOwnScale());
    ocn::readArmlessVees(nullptr);
}

TEST_F(ArmTipsTest, OnlyAWornEnlargementsLinesOfReadableHeight)
{
    EXPECT_EQ(readAs("day", 2, {}, false), "day'") << "another page";
    EXPECT_EQ(readAs("day", 2, {}, true, 10), "day'") << "too low a line";
    ocn::joinArmTips(nullptr);
}

// A v, w or y read from its left part alone, narrower than a whole one,
// takes in the place of its lost right part where the word it then holds is
// one the dictionary knows: the gap that part left is no word space.
TEST_F(ArmTipsTest, ALetterReadFromItsLeftPartIsWidenedToAWholeOne)
{
    struct Case {
        const char* name;
        std::string text;
        size_t at;      // the letter read from its left part
        int width;      // its columns
        int gap;        // columns from it to the next character
        int wantGap;    // columns between the two after the pass
        int wholeW = 0; // columns of another w on the line (0: none)
    };
    // On a line of an x-height of 20 a whole w is at least 28 columns
    // wide, a v 25 and a y 20.
    const Case cases[] = {
        {"a w before the rest of its word", "which", 0, 18, 12, 2},
        {"up to the next letter", "which", 0, 18, 6, 0},
        {"as wide as the line's whole w", "we which", 3, 18, 12, 0, 32},
        {"a v", "arrive", 4, 12, 12, 0},
        {"a y", "you", 0, 12, 10, 2},
        {"a word the dictionary does not know so", "wqzx", 0, 18, 12, 12},
        {"a w as wide as a whole one", "which", 0, 28, 8, 8},
        {"a w before a word space", "knewthe", 3, 18, 12, 12},
    };
    for (const Case& c : cases) {
        auto place = [&](size_t k, OCN_RECT& box, const OCN_RECT& before) {
            if (c.wholeW > 0 && k == 0)
                box.right = static_cast<int16_t>(box.left + c.wholeW - 1);
            if (k == c.at) {
                box.right = static_cast<int16_t>(box.left + c.width - 1);
                if (c.text[k] == 'y')
                    box.bottom = static_cast<int16_t>(box.bottom + 8);
            } else if (k == c.at + 1) {
                const int width = box.right - box.left;
                box.left = static_cast<int16_t>(before.right + 1 + c.gap);
                box.right = static_cast<int16_t>(box.left + width);
            }
        };
        int gap = -1;
        auto widen = [&](OCN_LINE* line) {
            ocn::widenPartedVees(line);
            const OCN_CHAR* ch = line->char_list;
            for (size_t k = 0; k < c.at; ++k)
                ch = ch->next;
            gap = ch->next->deskew_box.left - ch->deskew_box.right - 1;
            EXPECT_EQ(ch->box.right, ch->deskew_box.right) << c.name;
        };
        EXPECT_EQ(lineReadAs(c.text, place, widen, true, 20), c.text) << c.name;
        EXPECT_EQ(gap, c.wantGap) << c.name;
    }
}

TEST_F(ArmTipsTest, OnlyAWornEnlargementsLinesHaveTheirLettersWidened)
{
    auto place = [](size_t k, OCN_RECT& box, const OCN_RECT& before) {
        if (k == 0)
            box.right = static_cast<int16_t>(box.left + 17);
        else if (k == 1)
            box.left = static_cast<int16_t>(before.right + 13), box.right = static_cast<int16_t>(box.left + 13);
    };
    for (const auto& [worn, xHeight, name] : {std::tuple{false, 20, "another page"}, std::tuple{true, 10, "too low a line"}}) {
        int gap = -1;
        auto widen = [&](OCN_LINE* line) {
            ocn::widenPartedVees(line);
            gap = line->char_list->next->deskew_box.left - line->char_list->deskew_box.right - 1;
        };
        lineReadAs("which", place, widen, worn, xHeight);
        EXPECT_EQ(gap, 12) << name;
    }
    // A worn page read again at its own scale keeps its letters whole.
    int gap = -1;
    auto atOwnScale = [&](OCN_LINE* line) {
        ocn::WornEnlargementScope ownScale(true, true);
        ocn::widenPartedVees(line);
        gap = line->char_list->next->deskew_box.left - line->char_list->deskew_box.right - 1;
    };
    lineReadAs("which", place, atOwnScale, true, 20);
    EXPECT_EQ(gap, 12) << "a worn page at its own scale";
    ocn::widenPartedVees(nullptr);
}

} // namespace
