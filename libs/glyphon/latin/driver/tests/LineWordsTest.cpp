// The words the letter passes ask the dictionary of: on a worn scan's
// enlargement they are parted where the scan's own pixels part them, not
// where the darkened enlargement does.
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// The line's x-height on the enlargement; the scan is half its size across
// and down, its letters kLetterWidth scan pixels wide on rows kInkTop to
// kInkBottom.
constexpr int kXHeight = 30;
constexpr int kLetterWidth = 6, kInkTop = 10, kInkBottom = 24, kFirstInk = 4;
constexpr double kScanPerEnlarged = 0.5;

// A line read as `text` (' ' a blank), each letter's ink on the scan
// `gaps[k]` scan pixels after the ink of the character before (a blank
// takes a gap of its own and holds no ink), its box on the enlargement the
// scan's ink enlarged and grown `darkening` pixels on each side; the
// letters of `inkless` hold no ink on the scan. What forEachWordMended
// hands, the words joined by '|'.
struct Line {
    std::vector<OCN_CHAR> chars;
    OCN_LINE line{};
    glyphon::testkit::BitPage scan;
    ocn::WornScan worn;
};

Line lineOf(const std::string& text, const std::vector<int>& gaps, int darkening, const std::string& inkless)
{
    Line l;
    l.chars.resize(text.size());
    l.scan = glyphon::testkit::BitPage(200, 40);
    int inkLeft = kFirstInk;
    for (size_t k = 0; k < text.size(); ++k) {
        if (k > 0)
            inkLeft += gaps.at(k - 1);
        const int inkRight = inkLeft + kLetterWidth - 1;
        OCN_CHAR& c = l.chars[k];
        c.codes[0] = static_cast<uint16_t>(text[k]);
        const int grown = text[k] == ' ' ? 0 : darkening;
        c.box = c.deskew_box = {static_cast<int16_t>(2 * inkLeft - grown), static_cast<int16_t>(2 * kInkTop),
                                static_cast<int16_t>(2 * inkRight + 1 + grown),
                                static_cast<int16_t>(2 * kInkBottom + 1)};
        if (text[k] != ' ' && inkless.find(text[k]) == std::string::npos)
            l.scan.fill(inkLeft, kInkTop, inkRight, kInkBottom);
        inkLeft = inkRight + 1;
        if (k > 0)
            l.chars[k - 1].next = &c;
    }
    l.line.char_list = l.chars.data();
    l.line.x_height = kXHeight;
    l.worn = {l.scan.bits, static_cast<size_t>(l.scan.rowBytes), static_cast<size_t>(l.scan.width),
              static_cast<size_t>(l.scan.height), kScanPerEnlarged, kScanPerEnlarged};
    return l;
}

std::string wordsOf(OCN_LINE* line)
{
    std::string out;
    ocn::forEachWordMended(line, [&](const std::vector<OCN_CHAR*>& word, OCN_CHAR*) {
        out += out.empty() ? "" : "|";
        for (const uint16_t code : ocn::codesOf(word))
            out += static_cast<char>(code);
    });
    return out;
}

TEST(LineWords, OnAWornScanTheWordsArePartedWhereTheScanPartsThem)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<int> gaps; // scan pixels between the characters' ink
        int darkening;
        std::string inkless;
        const char* withScan;    // the words with the scan read
        const char* withoutScan; // on any other page
    };
    // (the x-height is 15 scan pixels: a word space is 6 at least there;
    // on the enlargement one is more than 10 pixels)
    const Case cases[] = {
        {"a word space the darkening narrowed", "abcd", {2, 7, 2}, 2, "", "ab|cd", "abcd"},
        {"letter gaps alone", "abcde", {2, 3, 2, 5}, 2, "", "abcde", "abcde"},
        {"a space wide on the enlargement too", "abcd", {2, 9, 2}, 2, "", "ab|cd", "ab|cd"},
        {"the narrowest word space", "abcd", {2, 6, 2}, 2, "", "ab|cd", "abcd"},
        {"a narrow word space among wide ones", "abcdefghij", {2, 2, 16, 2, 2, 16, 2, 7, 2}, 2, "",
         "abc|def|gh|ij", "abc|def|ghij"},
        // (the wear takes the right arm of a w whole: paper on the scan too)
        {"after a letter whose arm the wear takes", "awb", {2, 7}, 2, "", "awb", "awb"},
        {"after another letter", "aob", {2, 7}, 2, "", "ao|b", "aob"},
        // (as the first case, but the enlargement decides where the scan
        // holds no ink to measure from)
        {"a character the scan holds no ink of", "abxd", {2, 7, 2}, 2, "x", "abxd", "abxd"},
        {"a blank", "ab cd", {2, 1, 1, 2}, 0, "", "ab|cd", "ab|cd"},
    };
    for (const Case& c : cases) {
        Line l = lineOf(c.text, c.gaps, c.darkening, c.inkless);
        EXPECT_EQ(wordsOf(&l.line), c.withoutScan) << c.name << ", no scan read";
        ocn::WornScanScope scan(l.worn);
        EXPECT_EQ(wordsOf(&l.line), c.withScan) << c.name;
    }
}

TEST(LineWords, TheWordOfACharacterIsTheOneTheScanParts)
{
    Line l = lineOf("abcd", {2, 7, 2}, 2, "");
    ocn::WornScanScope scan(l.worn);
    const std::vector<OCN_CHAR*> word = ocn::wordOf(&l.line, &l.chars[3]);
    ASSERT_EQ(word.size(), 2u);
    EXPECT_EQ(word.front(), &l.chars[2]);
    EXPECT_EQ(word.back(), &l.chars[3]);
    EXPECT_TRUE(ocn::wordOf(&l.line, nullptr).empty()) << "a character the line does not hold";
}

TEST(LineWords, AScanTooSmallForItsRowsMeasuresNoGap)
{
    Line l = lineOf("abcd", {2, 7, 2}, 2, "");
    ocn::WornScan cut = l.worn;
    cut.bits = cut.bits.first(cut.rowBytes); // one row where it says 40
    ocn::WornScanScope scan(cut);
    EXPECT_EQ(wordsOf(&l.line), "abcd") << "the enlargement's gaps decide";
}

// The words of a line as the plain rule parts them, left to right over the
// whole line: a blank, or a gap before a character of more than a third of
// the x-height on the enlargement, or, where the worn scan measures it from
// the ink of the characters since the last that stood clear of all before
// it (not after a v, w or y), of at least two fifths of the x-height on the
// scan. The word of each character, by its place.
std::vector<std::vector<const OCN_CHAR*>> plainWordsOf(const OCN_LINE& line, const ocn::WornScan& worn)
{
    std::vector<std::vector<const OCN_CHAR*>> of;
    std::vector<const OCN_CHAR*> word;
    std::vector<size_t> members;
    OCN_RECT reach{};
    const OCN_CHAR* before = nullptr;
    const auto close = [&] {
        for (size_t m : members)
            of[m] = word;
        word.clear();
        members.clear();
    };
    for (const OCN_CHAR* k = line.char_list; k; k = k->next) {
        of.emplace_back();
        if (k->codes[0] == ' ') {
            close();
            before = nullptr;
            continue;
        }
        if (before) {
            const bool armed = std::string("vwyVWY").find(static_cast<char>(before->codes[0])) != std::string::npos;
            const int gap = armed ? ocn::kNoScanGap : ocn::scanGapOf(worn, reach, k->box);
            const bool apart = gap != ocn::kNoScanGap
                                   ? gap * 5 >= line.x_height * worn.across * 2
                                   : (k->deskew_box.left - before->deskew_box.right - 1) * 3 > line.x_height;
            if (apart)
                close();
        }
        if (!before || k->box.left > reach.right) {
            reach = k->box;
        } else {
            reach.top = std::min(reach.top, k->box.top);
            reach.right = std::max(reach.right, k->box.right);
            reach.bottom = std::max(reach.bottom, k->box.bottom);
        }
        word.push_back(k);
        members.push_back(of.size() - 1);
        before = k;
    }
    close();
    return of;
}

TEST(LineWords, TheWordOfEachCharacterIsTheOneThePlainRulePartsTheLineInto)
{
    // Lines of random letters, blanks, armed letters, letters the scan holds
    // no ink of and pieces standing inside the letter before (the reach the
    // next gap is measured from), each character's word asked alone.
    std::mt19937 random(5);
    const std::string letters = "abcdeovwy  ";
    for (int round = 0; round < 300; ++round) {
        const size_t n = 1 + random() % 24;
        std::vector<OCN_CHAR> chars(n);
        glyphon::testkit::BitPage page(512, 40);
        int left = kFirstInk;
        for (size_t k = 0; k < n; ++k) {
            OCN_CHAR& c = chars[k];
            c.codes[0] = static_cast<uint16_t>(letters[random() % letters.size()]);
            const bool piece = k > 0 && random() % 6 == 0;
            const int width = piece ? 1 + static_cast<int>(random() % 3) : 3 + static_cast<int>(random() % 5);
            const int start = piece ? std::max(kFirstInk, left - 1 - static_cast<int>(random() % 6))
                                    : left + static_cast<int>(random() % 10);
            const int top = kInkTop + static_cast<int>(random() % 4);
            const int bottom = kInkBottom - static_cast<int>(random() % 4);
            const int darkening = static_cast<int>(random() % 3);
            c.box = c.deskew_box = {static_cast<int16_t>(std::max(0, 2 * start - darkening)),
                                    static_cast<int16_t>(2 * top),
                                    static_cast<int16_t>(2 * (start + width - 1) + 1 + darkening),
                                    static_cast<int16_t>(2 * bottom + 1)};
            if (c.codes[0] != ' ' && random() % 8 != 0)
                page.fill(start, top, start + width - 1, bottom);
            left = std::max(left, start + width);
            if (k > 0)
                chars[k - 1].next = &c;
        }
        OCN_LINE line{};
        line.char_list = chars.data();
        line.x_height = kXHeight;
        const ocn::WornScan worn{page.bits,
                                 static_cast<size_t>(page.rowBytes),
                                 static_cast<size_t>(page.width),
                                 static_cast<size_t>(page.height),
                                 kScanPerEnlarged,
                                 kScanPerEnlarged};
        for (const bool scanRead : {false, true}) {
            const ocn::WornScan none{};
            const auto expected = plainWordsOf(line, scanRead ? worn : none);
            std::optional<ocn::WornScanScope> scan;
            if (scanRead)
                scan.emplace(worn);
            for (size_t k = 0; k < n; ++k) {
                const std::vector<OCN_CHAR*> word = ocn::wordOf(&line, &chars[k]);
                EXPECT_EQ(std::vector<const OCN_CHAR*>(word.begin(), word.end()), expected[k])
                    << "round " << round << ", character " << k << (scanRead ? ", the scan read" : "");
            }
        }
    }
}

} // namespace
