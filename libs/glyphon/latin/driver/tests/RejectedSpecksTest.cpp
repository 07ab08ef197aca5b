// The specks a rough copy leaves among a line's letters, which the
// recogniser cannot read, leave the text; unread marks of letter size, read
// marks however small, and the unread blots of lines that are no text stay.
#include "libs/glyphon/latin/driver/RejectedSpecks.h"
#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using glyphon::testkit::Font;
using ocntest::officePageOptions;

using RejectedSpecksTest = ocntest::LetterPassTest;

// A line of `letters` small letters 20 rows high (x-height 20) with one
// more character after the third of them, read as `code` (0: unread), of
// the given size; the line as read after the pass.
std::string lineAfterPass(int letters, uint16_t code, int width, int height, uint16_t other = 0)
{
    constexpr int kLineTop = 100, kXHeight = 20, kLetterWidth = 14;
    std::vector<OCN_CHAR*> chars;
    int left = 0;
    auto add = [&](uint16_t c, int w, int h) {
        OCN_CHAR* ch = ocn_char_alloc();
        const int top = kLineTop + kXHeight - h;
        ch->box = ch->deskew_box = {static_cast<int16_t>(left), static_cast<int16_t>(top),
                                    static_cast<int16_t>(left + w - 1), static_cast<int16_t>(kLineTop + kXHeight - 1)};
        ch->codes[0] = c;
        left += w + 2;
        chars.push_back(ch);
    };
    for (int k = 0; k < letters; ++k) {
        add(other ? other : static_cast<uint16_t>("nomeas"[k % 6]), kLetterWidth, kXHeight);
        if (k == 2)
            add(code, width, height);
    }
    const ocntest::LinePtr line =
        ocntest::lineOf(chars, {0, kLineTop, static_cast<int16_t>(left), kLineTop + 40}, kXHeight, 0);
    ocn::dropRejectedSpecks(line.get());
    int count = 0;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next)
        ++count;
    EXPECT_EQ(line->char_count, count) << "the line keeps its count";
    return ocntest::firstReadings(line.get());
}

TEST_F(RejectedSpecksTest, AnUnreadSpeckOnALineOfTextLeavesIt)
{
    struct Case {
        const char* name;
        int letters;
        uint16_t code;
        int width, height;
        uint16_t other;
        const char* want;
    };
    const Case cases[] = {
        {"unread 2x2 speck among letters", 14, 0, 2, 2, 0, "nomeasnomeasno"},
        {"unread 5x5 speck, a quarter of the x-height", 14, 0, 5, 5, 0, "nomeasnomeasno"},
        {"unread 1x3 sliver", 14, 0, 1, 3, 0, "nomeasnomeasno"},
        {"unread mark wider than a speck", 14, 0, 6, 3, 0, "nom@easnomeasno"},
        {"unread mark higher than a speck", 14, 0, 3, 6, 0, "nom@easnomeasno"},
        {"unread letter-sized blot", 14, 0, 14, 20, 0, "nom@easnomeasno"},
        {"a period, read, stays however small", 14, '.', 3, 3, 0, "nom.easnomeasno"},
        {"too few letters to be a line of text", 11, 0, 2, 2, 0, "nom@easnomea"},
        {"a line of marks, no text", 14, 0, 2, 2, '-', "---@-----------"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineAfterPass(c.letters, c.code, c.width, c.height, c.other), c.want) << c.name;
    ocn::dropRejectedSpecks(nullptr);
}

const std::string kText = "Most of the boats came back from the sea before the concert; a lecture on the coast "
                          "protects the fishing fleet from the storms, because the harbour faces the cold north.";

// Pages of faces no measure was chosen on, clean and then with 2x2 specks
// in the gaps between the words, a third of the x-height below the line's
// foot and as far over its small letters' tops, where a rough copy's
// specks lie clear of the letters: the specked page reads no unread
// character and the same text as the clean one.
TEST_F(RejectedSpecksTest, SpecksAmongTheWordsOfAPageLeaveItsText)
{
    constexpr int kSpeck = 2, kLeastGap = 6, kOffsetDen = 3;
    for (const auto& [font, name] : {std::pair{Font::URWBookman, "URW Bookman"}, std::pair{Font::Gentium, "Gentium"},
                                     std::pair{Font::PTSerif, "PT Serif"}}) {
        auto page = glyphon::testkit::renderText(kText, officePageOptions(font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        const std::string clean = ocntest::readBlock(*page);
        ASSERT_FALSE(clean.empty()) << name;
        EXPECT_EQ(clean.find('@'), std::string::npos) << name << ":\n" << clean;
        int specks = 0;
        ocntest::forEachWordGap(*page, kLeastGap, [&](int x, int foot, int top) {
            const int offset = (foot - top + 1) / kOffsetDen;
            const int y = specks % 2 ? foot + offset : top - offset;
            for (int dy = 0; dy < kSpeck; ++dy)
                for (int dx = 0; dx < kSpeck; ++dx)
                    page->page.set(x + dx, y + dy);
            ++specks;
        });
        ASSERT_GT(specks, 0) << name;
        const std::string specked = ocntest::readBlock(*page);
        std::printf("%s: %d specks\n%s", name, specks, specked.c_str());
        EXPECT_EQ(specked, clean) << name;
    }
}

} // namespace
