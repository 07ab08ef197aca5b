// The period or comma a worn copy set close after a word's last letter,
// which the cutter put in the letter's character, is a character of its own
// after the letter again; a letter's own ink and a speck above the line stay
// in the letter.
#include "libs/glyphon/latin/driver/TrailingStops.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <string>
#include <vector>

namespace {

using TrailingStopsTest = ocntest::LetterPassTest;
using Shape = std::vector<std::string>;

// Last letters of words of a worn 10-point page at 300 dpi (small letters
// 16-17 rows high) as the engine's page holds them, with the mark after
// them in the same character: the page's mending drew a bar along the foot
// over the gap between them.
// An s and a period ("brooms.").
const Shape kSAndPeriod = {"....#####.........", "...########.......", ".###########......", ".####....###......",
                           ".####....##.......", ".#####............", "..#####...........", "...######.........",
                           "...########.......", "..##...#####......", ".##.....####......", "###......###......",
                           ".##.....#########.", "..##...###########", "..##########...###", "...######.......#."};
// An n and a comma ("librarian,"), read as a q.
const Shape kNAndComma = {
    ".##...#####..........", "############.........", ".############........", ".#####....###........",
    ".####......##........", ".###.......###.......", ".###.......##........", ".###......###........",
    ".###.......##........", ".###.......##........", ".###.......##........", ".###.......##........",
    ".###.......##........", ".###......####....##.", "#####....############", "#####....############",
    "..................###", "..................###", "..................###", "..................##."};
// The same s with its period a blank column apart.
const Shape kSAndLoosePeriod = [] {
    Shape s = kSAndPeriod;
    for (std::string& row : s)
        row[12] = row[13] = row[14] = '.';
    return s;
}();
// The s alone, its foot's end inked as far right.
const Shape kSAlone = {"....#####.........", "...########.......", ".###########......", ".####....###......",
                       ".####....##.......", ".#####............", "..#####...........", "...######.........",
                       "...########.......", "..##...#####......", ".##.....####......", "###......###......",
                       ".##.....##########", "..##...###########", "..##########......", "...######........."};
// The s with a speck at mid height after it (no stop: it stands above the
// line).
const Shape kSAndHighSpeck = {"....#####.........", "...########.......", ".###########......", ".####....###......",
                              ".####....##.......", ".#####............", "..#####.......###.", "...######.....###.",
                              "...########...###.", "..##...#####......", ".##.....####......", "###......###......",
                              ".##.....####......", "..##...#####......", "..##########......", "...######........."};

// A worn period of a few pixels, as the layout leaves it out of the line.
const Shape kLoosePeriod = {"##.", "###"};
// A speck of one pixel and a sliver a pixel wide.
const Shape kSpeck = {"#"};
const Shape kSliver = {"#", "#", "#"};

// Ink drawn outside the characters' boxes: `shape`, `gap` columns after
// the marked character, its foot `up` rows over the line's.
struct Loose {
    const Shape* shape = nullptr;
    int gap = 0, up = 0;
};

// A line of boxes reading "thin soup " then `word`, whose last character is
// drawn as `shape` and read as `code`, standing on row 123 (small letters
// from row 107), then, `gap` columns after it, the box of `next`. The
// codes of the line from the word on.
std::string lineReadAs(const std::string& word, uint16_t code, const Shape& shape, int gap, char next = 'a',
                       Loose loose = {})
{
    constexpr int kLineTop = 100, kSmallTop = 107, kFoot = 123, kAdvance = 16, kLetterWidth = 13;
    constexpr int kShapeFoot = 15; // (the row of the shapes' foot)
    const std::string text = "thin soup " + word + next;
    const size_t marked = text.size() - 2;
    glyphon::testkit::BitPage bits(800, 200);
    std::vector<OCN_CHAR> chars(text.size());
    int left = 20;
    for (size_t k = 0; k < text.size(); ++k) {
        OCN_CHAR& c = chars[k];
        const char letter = text[k];
        const int top = std::string("bhlt").find(letter) != std::string::npos ? kLineTop : kSmallTop;
        int width = kLetterWidth, bottom = kFoot;
        if (k == marked) {
            width = static_cast<int>(shape.front().size());
            const int shapeTop = kFoot - kShapeFoot;
            for (int y = 0; y < static_cast<int>(shape.size()); ++y)
                for (int x = 0; x < width; ++x)
                    if (shape[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#')
                        bits.set(left + x, shapeTop + y, true);
            bottom = shapeTop + static_cast<int>(shape.size()) - 1;
            if (loose.shape) {
                const Shape& ls = *loose.shape;
                const int looseTop = kFoot - loose.up - static_cast<int>(ls.size()) + 1;
                for (int y = 0; y < static_cast<int>(ls.size()); ++y)
                    for (int x = 0; x < static_cast<int>(ls.front().size()); ++x)
                        if (ls[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#')
                            bits.set(left + width + loose.gap + x, looseTop + y, true);
            }
            c.box = c.deskew_box = {static_cast<int16_t>(left), static_cast<int16_t>(shapeTop),
                                    static_cast<int16_t>(left + width - 1), static_cast<int16_t>(bottom)};
            c.codes[0] = code;
        } else {
            c.box = c.deskew_box = {static_cast<int16_t>(left), static_cast<int16_t>(top),
                                    static_cast<int16_t>(left + width - 1), static_cast<int16_t>(bottom)};
            c.codes[0] = static_cast<uint16_t>(letter);
        }
        if (k + 1 < text.size())
            c.next = &chars[k + 1];
        left += k == marked ? width + gap : width + kAdvance - kLetterWidth;
    }
    OCN_LINE line{};
    line.box = line.deskew_box = {20, kLineTop, static_cast<int16_t>(left), kFoot + 8};
    line.x_height = kFoot - kSmallTop + 1;
    line.cap_height = kFoot - kLineTop + 1;
    line.baseline = kFoot - kLineTop + 1;
    line.char_list = chars.data();
    line.char_count = static_cast<int16_t>(text.size());
    OCN_IMAGE image = ocntest::imageOf(bits, 300);
    ocn::readTrailingStops(&image, &line);
    std::string read;
    int count = 0;
    const OCN_CHAR* c = line.char_list;
    for (; c; c = c->next, ++count)
        if (count >= static_cast<int>(text.size() - word.size() - 1))
            read += c->codes[0] == 0 ? '@' : static_cast<char>(c->codes[0]);
    EXPECT_EQ(line.char_count, count) << "the line's count follows its characters";
    // (the records the pass made are the engine's; the drawn ones the test's)
    for (size_t k = 0; k < chars.size(); ++k) {
        OCN_CHAR* made = chars[k].next;
        if (made && (k + 1 >= chars.size() || made != &chars[k + 1])) {
            chars[k].next = made->next;
            made->next = nullptr;
            ocn_char_free(made);
        }
    }
    return read;
}

TEST_F(TrailingStopsTest, AStopTheCutterPutInAWordsLastLetterIsACharacterOfItsOwn)
{
    constexpr int kWordGap = 10, kLetterGap = 2;
    struct Case {
        const char* name;
        std::string word;
        uint16_t code;
        const Shape& shape;
        int gap;
        std::string want;
        char next = 'a';
        Loose loose = {};
    };
    const Case cases[] = {
        {"a period barred to the s", "brooms", 's', kSAndPeriod, kWordGap, "s.a"},
        {"a comma barred to the n, read as a q", "librariaq", 'q', kNAndComma, kWordGap, "n,a"},
        {"a period a blank column after the s", "brooms", 's', kSAndLoosePeriod, kWordGap, "s.a"},
        {"the s alone", "brooms", 's', kSAlone, kWordGap, "sa"},
        {"a speck at mid height after the s", "brooms", 's', kSAndHighSpeck, kWordGap, "sa"},
        {"a letter, not a word space, after it", "brooms", 's', kSAndPeriod, kLetterGap, "sa"},
        {"a worn period, before a capital", "brooms", 's', kSAlone, kWordGap, "s.M", 'M', {&kLoosePeriod, 3, 0}},
        {"the same before a small letter", "brooms", 's', kSAlone, kWordGap, "sa", 'a', {&kLoosePeriod, 3, 0}},
        {"the same halfway up the letters", "brooms", 's', kSAlone, kWordGap, "sM", 'M', {&kLoosePeriod, 3, 6}},
        {"a speck of one pixel", "brooms", 's', kSAlone, kWordGap, "sM", 'M', {&kSpeck, 3, 0}},
        {"a sliver", "brooms", 's', kSAlone, kWordGap, "sM", 'M', {&kSliver, 3, 0}},
    };
    for (const Case& c : cases) {
        const std::string read = lineReadAs(c.word, c.code, c.shape, c.gap, c.next, c.loose);
        EXPECT_EQ(read.substr(read.size() - c.want.size()), c.want) << c.name << ": " << read;
    }
    ocn::readTrailingStops(nullptr, nullptr);
}

} // namespace
