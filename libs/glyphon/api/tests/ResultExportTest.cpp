/*
 * Checks how recognition records become the export library's layout and, from there, saved files.
 * The tests build small results with the helpers of ResultBuilder.h and look at one of three
 * stages: a line turned into a phrase, a page's text turned into blocks and cells, or the bytes a
 * save function wrote. The clean-up that moves text lines into table cells is checked on the
 * records themselves, which it changes in place. The code under test works through the globals
 * mRecognizeLanguage and m_layout, so the fixture sets or clears them around each test. Results
 * made by the builders are handed to the fixture, which frees them and then checks that no record
 * is left over.
 */
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/ResultExport.h"
#include "libs/glyphon/api/SaveWriters.h"
#include "libs/glyphon/api/tests/ResultBuilder.h"

#include "libs/zelaccel/ZelAccel.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace exporttest;

// Owns the results a test builds and whatever page m_layout still holds at its end. Phrases a test
// makes with EM_NewPhrase are the test's own to delete.
class ResultExport : public suite::test::SandboxTest {
protected:
    void SetUp() override
    {
        // Taken before the test builds anything, so TearDown compares against this balance and not
        // against zero.
        live_ = OCR_LiveResultRecords();
        // Language 3 is one whose results the RTF save cleans and whose phrases get character set
        // 0. Tests that need another language set it themselves.
        mRecognizeLanguage = 3;
    }
    void TearDown() override
    {
        // The results must go before the balance is compared below, or each of them would count as
        // a leak.
        for (RESULTINFOREC* r : results_)
            qxFreeResultInfo(r);
        // A test that deletes its page itself must set m_layout to null or put a new page there,
        // otherwise the page would be deleted twice here.
        if (m_layout)
            EM_DeletePage(m_layout);
        m_layout = nullptr;
        mRecognizeLanguage = 0;
        // Catches a record that was unlinked from its list but not freed, since qxFreeResultInfo
        // can no longer reach it.
        EXPECT_EQ(OCR_LiveResultRecords(), live_) << "result records leaked";
    }
    // The fixture keeps ownership, so a test may call this repeatedly in a loop and never frees
    // what it gets.
    RESULTINFOREC* result(const std::string& imagePath = "/nonexistent.tif", uint32_t width = 1000,
                          uint32_t height = 800)
    {
        results_.push_back(newResult(imagePath, width, height));
        return results_.back();
    }
    // Builds the page's text into a fresh layout.
    EM_Layout* layoutOf(RESULTINFOREC* r)
    {
        // m_layout remembers just the latest page, and TearDown deletes that one. Delete an
        // earlier page before calling this again in the same test.
        m_layout = EM_NewPage();
        AddTableTextInfoToLayout(textOf(r), &r->kPageList->kImageSpec);
        return m_layout;
    }

    std::vector<RESULTINFOREC*> results_;
    long live_ = 0;
};

// The pointers are borrowed from the phrase and end with it, so use them before EM_DeletePhrase.
std::vector<EM_Char*> charsOf(const EM_Phrase* phrase)
{
    std::vector<EM_Char*> out;
    for (EM_Char* c = phrase->FirstChar; c; c = c->Next)
        out.push_back(c);
    return out;
}

// Data is cut to its low byte, so this compares one-byte text; two-byte codes have to be checked
// through Data itself.
std::string phraseText(const EM_Phrase* phrase)
{
    std::string out;
    for (EM_Char* c = phrase->FirstChar; c; c = c->Next)
        out += static_cast<char>(c->Data);
    return out;
}

// Phrases are joined with a bar, which lets a test see where one line ends: two lines in a cell
// read "kept|moved".
std::string cellText(const EM_Cell* cell)
{
    std::string out;
    for (EM_Phrase* p = cell->FirstPhrase; p; p = p->Next)
        out += (out.empty() ? "" : "|") + phraseText(p);
    return out;
}

std::vector<EM_BlockItem*> blocksOf(const EM_Layout* page)
{
    std::vector<EM_BlockItem*> out;
    for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next)
        out.push_back(b);
    return out;
}

// Meant for a block whose Type is EM_BLOCK_TABLE, as it reads the block's Table part.
std::vector<EM_Cell*> cellsOf(const EM_BlockItem* table)
{
    std::vector<EM_Cell*> out;
    for (EM_Cell* c = table->Table.FirstCell; c; c = c->Next)
        out.push_back(c);
    return out;
}

// The line is 200 pixels wide for ten characters, a pitch of 20. Each character is set one pixel
// inside its slot on every side: the first starts at 100 + 1 = 101 and is 20 - 2 = 18 wide, and
// its height is 21 - 2 = 19.
TEST_F(ResultExport, HorizontalLineSpreadsItsCharactersEvenly)
{
    RESULTINFOREC* r = result();
    TEXTBLOCKREC* block = addBlock(r, box(90, 30, 320, 70));
    TEXTLINEREC* line = addLine(block, box(100, 40, 300, 61), "abcdefghij");
    EM_Phrase* phrase = EM_NewPhrase();
    // Starts at a value that is not expected back, so the 0 below proves that LineToPhrase wrote
    // it.
    EM_Direction direction = 7;
    ASSERT_EQ(LineToPhrase(line, phrase, &direction), 1);
    EXPECT_EQ(direction, 0u);
    EXPECT_EQ(phrase->LocalX, 100u);
    EXPECT_EQ(phrase->LocalY, 40u);
    EXPECT_EQ(phrase->Width, 200u);
    EXPECT_EQ(phrase->Height, 21u);
    EXPECT_EQ(phrase->FontSize, 15u);
    EXPECT_EQ(phrase->IndentT, 0);
    EXPECT_EQ(phrase->CharSet, 0);
    const auto chars = charsOf(phrase);
    ASSERT_EQ(chars.size(), 10u);
    for (size_t i = 0; i < chars.size(); ++i) {
        EXPECT_EQ(chars[i]->LocalX, 101u + 20u * i);
        EXPECT_EQ(chars[i]->LocalY, 41u);
        EXPECT_EQ(chars[i]->Width, 18u);
        EXPECT_EQ(chars[i]->Height, 19u);
        EXPECT_EQ(chars[i]->FontSize, 15u);
        EXPECT_EQ(chars[i]->Data, static_cast<uint32_t>('a' + i));
    }
    EM_DeletePhrase(phrase);
}

// On a page written at its real size the characters share the whole line:
// 7 characters over 100 pixels start at their exact seventh and the last
// ends a pixel inside the line's end (by a whole pitch of 14 they stopped 3
// pixels short); a page without a resolution keeps the whole pitch.
TEST_F(ResultExport, OnAPageAtItsRealSizeTheCharactersCoverTheWholeLine)
{
    for (int16_t dpi : {300, 0}) {
        SCOPED_TRACE(dpi);
        RESULTINFOREC* r = result();
        TEXTBLOCKREC* block = addBlock(r, box(0, 0, 300, 60));
        TEXTLINEREC* line = addLine(block, box(50, 10, 150, 40), "abcdefg");
        // LineToPhrase is not given a page, so the resolution reaches it through m_layout. The
        // page and its Dpi must therefore be in place before the call.
        m_layout = EM_NewPage();
        m_layout->Dpi = dpi;
        EM_Phrase* phrase = EM_NewPhrase();
        // The direction is optional: a caller that does not need it passes null.
        ASSERT_EQ(LineToPhrase(line, phrase, nullptr), 1);
        const auto chars = charsOf(phrase);
        ASSERT_EQ(chars.size(), 7u);
        for (size_t k = 0; k < chars.size(); ++k) {
            // The two ways of stepping part at the fifth character: 4 * 100 / 7 = 57 against 4 *
            // 14 = 56. Multiplying before dividing keeps the lost fraction from adding up along
            // the line.
            const uint32_t start = dpi ? static_cast<uint32_t>(k * 100 / 7) : static_cast<uint32_t>(k * 14);
            EXPECT_EQ(chars[k]->LocalX, 51u + start) << k;
        }
        // With a resolution the end is 50 + 100 - 1 = 149. With the whole pitch the last character
        // starts at 51 + 84 = 135 and is 14 - 2 = 12 wide, which ends at 147.
        EXPECT_EQ(chars.back()->LocalX + chars.back()->Width, dpi ? 149u : 147u);
        EM_DeletePhrase(phrase);
        // The next pass makes a page of its own, so this one has to go now; the null keeps
        // TearDown from deleting it again.
        EM_DeletePage(m_layout);
        m_layout = nullptr;
    }
}

TEST_F(ResultExport, NarrowPitchStillGivesAPhrase)
{
    // 50 pixels for 10 characters is a pitch of 5; for 11 a pitch of 4. Both
    // lines keep their text.
    struct Case {
        std::string text;
        uint32_t pitch;
    };
    // The third case has more characters than pixels: 50 / 60 gives a pitch of 0, so all
    // characters start at the same place.
    for (const Case& c : {Case{"0123456789", 5}, Case{"0123456789A", 4}, Case{std::string(60, 'x'), 0}}) {
        RESULTINFOREC* r = result();
        TEXTBLOCKREC* block = addBlock(r, box(0, 0, 60, 20));
        TEXTLINEREC* line = addLine(block, box(0, 0, 50, 20), "");
        // All characters get the same rectangle, so the spacing checked below can come only from
        // the line's rectangle and its number of characters.
        for (size_t i = 0; i < c.text.size(); ++i)
            addChar(line, box(0, 0, 1, 20), static_cast<unsigned char>(c.text[i]));
        EM_Phrase* phrase = EM_NewPhrase();
        EM_Direction direction = 0;
        ASSERT_EQ(LineToPhrase(line, phrase, &direction), 1) << c.text.size();
        const auto chars = charsOf(phrase);
        ASSERT_EQ(chars.size(), c.text.size());
        EXPECT_EQ(phraseText(phrase), c.text);
        EXPECT_EQ(chars[1]->LocalX - chars[0]->LocalX, c.pitch);
        for (EM_Char* ch : chars) {
            // Taking a pixel off both sides of a pitch of 0 would give -2, which as an unsigned
            // width is huge. The lower bound asks for a visible character and the upper one
            // catches such a wrapped value.
            EXPECT_GE(ch->Width, 1u);
            EXPECT_LT(ch->Width, 50u);
        }
        EM_DeletePhrase(phrase);
    }
}

// Here the pitch runs down the line: 200 pixels for 4 characters is 50, less a pixel on both sides
// gives a height of 48. Across the line the 30 pixels give a width of 28.
TEST_F(ResultExport, VerticalLineStepsDownwards)
{
    RESULTINFOREC* r = result();
    TEXTBLOCKREC* block = addBlock(r, box(0, 0, 40, 300));
    TEXTLINEREC* line = addLine(block, box(5, 10, 35, 210), "abcd", true);
    EM_Phrase* phrase = EM_NewPhrase();
    EM_Direction direction = 0;
    ASSERT_EQ(LineToPhrase(line, phrase, &direction), 1);
    EXPECT_EQ(direction, 1u);
    EXPECT_EQ(phrase->FontSize, 22u);
    const auto chars = charsOf(phrase);
    ASSERT_EQ(chars.size(), 4u);
    for (size_t i = 0; i < chars.size(); ++i) {
        EXPECT_EQ(chars[i]->LocalX, 6u);
        EXPECT_EQ(chars[i]->LocalY, 11u + 50u * i);
        EXPECT_EQ(chars[i]->Width, 28u);
        EXPECT_EQ(chars[i]->Height, 48u);
    }
    // This phrase belongs to the test. The page built next makes its own phrases from the same
    // records.
    EM_DeletePhrase(phrase);

    // The block's direction is the one its lines reported.
    EM_Layout* page = layoutOf(r);
    // Stops the test before FirstBlock is followed when the page has no block.
    ASSERT_EQ(blocksOf(page).size(), 1u);
    EXPECT_EQ(page->FirstBlock->Text.TextDir, 1u);
}

// The text of an RTF file: its control words, their one trailing space and
// its braces taken out (the writer gives each glyph's size a run of its own).
std::string rtfText(const std::string& rtf)
{
    // Braces are dropped without regard to nesting, so text inside groups such as a font table is
    // kept too. Callers look for words in the result and do not compare it as a whole.
    std::string out;
    for (size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{' || c == '}' || c == '\n')
            continue;
        if (c != '\\') {
            out += c;
            continue;
        }
        // `j` runs past the control word while `i` stays on the backslash, so j == i + 1 below
        // means that no letter followed it.
        size_t j = i + 1;
        while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])))
            ++j;
        if (j == i + 1) {  // an escaped symbol: kept
            if (j < rtf.size())
                out += rtf[j];
            // The loop's own ++i then steps over the symbol. For an escaped brace this keeps the
            // brace as text, where a bare one is dropped.
            i = j;
            continue;
        }
        // A control word may carry a negative number, whose sign belongs to the word and not to
        // the text.
        if (j < rtf.size() && rtf[j] == '-')
            ++j;
        while (j < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[j])))
            ++j;
        // `i` is left on the last character that belongs to the control word. In "\b0 Hi" that is
        // the space, so the text goes on with "H"; without a space it is the last letter or digit,
        // so a backslash right after it is still seen as a new control word.
        i = j < rtf.size() && rtf[j] == ' ' ? j : j - 1;
    }
    return out;
}

// A line read from a tilted page: its rectangle is the box around the whole
// slanting line (here 2,000 pixels long at 5 degrees: 220 pixels tall), and
// its characters stand in the line's own band (50 high).
TEXTLINEREC* addTiltedLine(TEXTBLOCKREC* block, RESULTRECT whole, int bandTop, int bandBottom, const std::string& text,
                           bool vertical = false)
{
    // The characters are first spread over the whole rectangle, which sets their places along the
    // line. The loop then replaces just the two edges across the line: top and bottom, or left and
    // right when vertical.
    TEXTLINEREC* line = addLine(block, whole, text, vertical);
    for (TEXTCHARREC* c = line->kCharList; c; c = c->kNextChar) {
        (vertical ? c->kRect.left : c->kRect.top) = static_cast<int16_t>(bandTop);
        (vertical ? c->kRect.right : c->kRect.bottom) = static_cast<int16_t>(bandBottom);
    }
    return line;
}

TEST_F(ResultExport, ALineTakesTheBandItsCharactersShareAcrossIt)
{
    struct Case {
        const char* name;
        bool vertical;
        RESULTRECT whole;
        int bandTop, bandBottom;  // where the characters stand across the line
        bool oneBand;             // every character there (else one stands apart)
        int top, height;          // the phrase across the line
    };
    // In the first two cases the band 285 to 335 lies inside the line's 200 to 420, so the phrase
    // is 50 across. In the last the band starts at 180, which is 20 pixels before the line does,
    // so the phrase falls back to 200 and 220.
    const Case cases[] = {
        {"tilted", false, box(100, 200, 2100, 420), 285, 335, true, 285, 50},
        {"tilted, vertical", true, box(200, 100, 420, 2100), 285, 335, true, 285, 50},
        // Characters that do not share one band, or a band outside the line:
        // the line's rectangle.
        {"characters apart", false, box(100, 200, 2100, 420), 285, 335, false, 200, 220},
        {"band outside the line", false, box(100, 200, 2100, 420), 180, 335, true, 200, 220},
    };
    for (const Case& c : cases) {
        RESULTINFOREC* r = result();
        TEXTBLOCKREC* block = addBlock(r, c.whole);
        TEXTLINEREC* line = addTiltedLine(block, c.whole, c.bandTop, c.bandBottom, "harbour", c.vertical);
        // Moving one character by 4 pixels, from 285 to 289, is enough to end the shared band.
        if (!c.oneBand)
            (c.vertical ? line->kCharList->kRect.left : line->kCharList->kRect.top) += 4;
        EM_Phrase* phrase = EM_NewPhrase();
        ASSERT_EQ(LineToPhrase(line, phrase, nullptr), 1) << c.name;
        // The vertical case swaps the axes: X and Width lie across the line there, Y and Height
        // along it.
        EXPECT_EQ(c.vertical ? phrase->LocalX : phrase->LocalY, static_cast<uint32_t>(c.top)) << c.name;
        EXPECT_EQ(c.vertical ? phrase->Width : phrase->Height, static_cast<uint32_t>(c.height)) << c.name;
        EXPECT_EQ(c.vertical ? phrase->LocalY : phrase->LocalX, 100u) << c.name << ": along the line as it lies";
        EXPECT_EQ(c.vertical ? phrase->Height : phrase->Width, 2000u) << c.name;
        EM_DeletePhrase(phrase);
    }
}

// The lines of a tilted page, in two blocks whose lines' boxes each reach
// over the next two lines: saved as RTFD and as RTF, every line's words are
// there, and the RTF's text flows. In the boxes the layout dropped the
// shorter of each overlapping pair of lines (most of the page), and the
// blocks' boxes, reaching over each other, put the RTF's text in positioned
// frames out of the page's order.
TEST_F(ResultExport, EveryLineOfATiltedPageIsSaved)
{
    const char* const words[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot"};
    // A line's box is 50 + 170 = 220 high while the next line starts 62 lower, so the boxes
    // overlap. The bands do not: one runs from top + 85 to top + 135 and the next starts at top +
    // 147, a gap of 12 pixels.
    constexpr int kPitch = 62, kBand = 50, kSlant = 170;
    struct Case {
        int (*save)(RESULTINFOREC*, const char*);
        const char* name;
        const char* text;  // the file holding the text
    };
    const Case cases[] = {
        {SaveOCRResultToRTFD, "tilted.rtfd", "tilted.rtfd/TXT.rtf"},
        {SaveOCRResultToRTF, "tilted.rtf", "tilted.rtf"},
    };
    for (const Case& c : cases) {
        // Each save gets a fresh result, because saving can clean the records in place.
        RESULTINFOREC* r = result("/nonexistent.tif", 2400, 1200);
        // The first block ends at 100 + 186 + 170 = 456 and the second starts at 286, so the
        // blocks share 170 pixels of height.
        TEXTBLOCKREC* blocks[2] = {addBlock(r, box(100, 100, 2100, 100 + 3 * kPitch + kSlant)),
                                   addBlock(r, box(100, 100 + 3 * kPitch, 2100, 100 + 6 * kPitch + kSlant))};
        for (int k = 0; k < 6; ++k) {
            const int top = 100 + k * kPitch;
            // The run of x's gives the lines different lengths, from 16 characters for "alpha" to
            // 23 for "foxtrot", so that overlapping neighbours always differ in length.
            addTiltedLine(blocks[k / 3], box(100, top, 2100, top + kBand + kSlant), top + kSlant / 2,
                          top + kSlant / 2 + kBand, std::string(words[k]) + " " + std::string(10 + k, 'x'));
        }
        ASSERT_EQ(c.save(r, sandbox.path(c.name).c_str()), 0) << c.name;
        const std::string rtf = suite::test::readAll(sandbox.path(c.text));
        const std::string text = rtfText(rtf);
        // Carries the place of the previous word; a word found before it means that the lines were
        // written out of order.
        size_t last = 0;
        for (const char* w : words) {
            const size_t at = text.find(w);
            ASSERT_NE(at, std::string::npos) << c.name << ": " << w << " is lost from\n" << text;
            EXPECT_GE(at, last) << c.name << ": " << w << " out of order";
            last = at;
        }
        // The check for positioned frames applies to the plain RTF file alone.
        if (c.save == SaveOCRResultToRTF) {
            EXPECT_EQ(rtf.find("\\posx"), std::string::npos) << "no positioned frames";
            EXPECT_EQ(rtf.find("\\absw"), std::string::npos) << "no positioned frames";
        }
    }
}

// The pitch still counts all 7 characters: 70 / 7 = 10. Two of the four blanks are then left out,
// so "b" takes the fourth place, at 3 * 10 + 1 = 31, and not the sixth, at 51.
TEST_F(ResultExport, BlanksBeyondTwoInARowTakeNoRoom)
{
    RESULTINFOREC* r = result();
    TEXTBLOCKREC* block = addBlock(r, box(0, 0, 200, 20));
    TEXTLINEREC* line = addLine(block, box(0, 0, 70, 20), "a    bc");
    EM_Phrase* phrase = EM_NewPhrase();
    ASSERT_EQ(LineToPhrase(line, phrase, nullptr), 1);
    const auto chars = charsOf(phrase);
    EXPECT_EQ(phraseText(phrase), "a  bc");
    ASSERT_EQ(chars.size(), 5u);
    EXPECT_EQ(chars[3]->LocalX, 31u);  // 'b' follows the two kept blanks directly
    EM_DeletePhrase(phrase);
}

TEST_F(ResultExport, CharacterCodesAndCharSetFollowTheLanguage)
{
    mRecognizeLanguage = 10;
    RESULTINFOREC* r = result();
    TEXTBLOCKREC* block = addBlock(r, box(0, 0, 200, 40));
    TEXTLINEREC* line = addLine(block, box(0, 0, 100, 40), "");
    // One two-byte code and one single byte in the same line. Under language 10 the first becomes
    // 0x82 * 256 + 0xA0 = 33440 and the second stays 0xB1 = 177.
    addChar(line, box(0, 0, 50, 40), 0x82, 0xA0);
    addChar(line, box(50, 0, 100, 40), 0xB1, 0);
    EM_Phrase* phrase = EM_NewPhrase();
    ASSERT_EQ(LineToPhrase(line, phrase, nullptr), 1);
    EXPECT_EQ(phrase->CharSet, 128);
    const auto chars = charsOf(phrase);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0]->Data, 33440u);
    EXPECT_EQ(chars[0]->CharSet, 128);
    EXPECT_EQ(chars[1]->Data, 177u);
    EM_DeletePhrase(phrase);

    // The same line is converted again under each language. From 10 upwards both bytes make up the
    // code; for 1 and 9 the first byte alone is kept and the character set is 0.
    const std::pair<int16_t, int32_t> sets[] = {{11, 136}, {12, 134}, {13, 129}, {1, 0}, {9, 0}};
    for (auto [language, charSet] : sets) {
        mRecognizeLanguage = language;
        // A new phrase for each language, so characters of the previous conversion cannot mix with
        // these.
        EM_Phrase* p = EM_NewPhrase();
        ASSERT_EQ(LineToPhrase(line, p, nullptr), 1);
        EXPECT_EQ(p->CharSet, charSet) << language;
        EXPECT_EQ(charsOf(p)[0]->Data, language >= 10 ? 33440u : 0x82u) << language;
        EM_DeletePhrase(p);
    }
}

TEST_F(ResultExport, LineWithoutCharactersGivesNoPhraseButItsBlockStays)
{
    RESULTINFOREC* r = result();
    TEXTBLOCKREC* block = addBlock(r, box(10, 10, 200, 60));
    // With empty text the line is in the block's list and count but has no characters.
    addLine(block, box(10, 10, 200, 30), "");
    addLine(block, box(20, 35, 120, 55), "hey");
    EM_Layout* page = layoutOf(r);
    const auto blocks = blocksOf(page);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0]->Type, uint32_t{EM_BLOCK_TEXT});
    EXPECT_EQ(blocks[0]->LocalX, 10u);
    EXPECT_EQ(blocks[0]->Width, 190u);
    EXPECT_EQ(blocks[0]->Height, 50u);
    EXPECT_EQ(blocks[0]->Text.FontAdjust, 3u);
    ASSERT_NE(blocks[0]->Text.FirstPhrase, nullptr);
    EM_Phrase* p = blocks[0]->Text.FirstPhrase;
    // The line without characters leaves not even an empty phrase behind.
    EXPECT_EQ(p->Next, nullptr);
    EXPECT_EQ(phraseText(p), "hey");
    // Indents are distances to the block's edges: 20 - 10 = 10 on the left and 200 - 120 = 80 on
    // the right.
    EXPECT_EQ(p->IndentL, 10);
    EXPECT_EQ(p->IndentR, 80);
}

TEST_F(ResultExport, TableRunBecomesOneTableWithCellsInOrder)
{
    RESULTINFOREC* r = result();
    // Consecutive blocks with the same table number, here 1, make up the run that turns into a
    // single table.
    addLine(addBlock(r, box(100, 10, 200, 40), 1), box(105, 15, 195, 35), "one");
    addLine(addBlock(r, box(200, 10, 300, 40), 1), box(205, 15, 295, 35), "two");
    // A later cell lying left of the first still lies inside the table.
    addLine(addBlock(r, box(20, 40, 100, 70), 1), box(25, 45, 95, 65), "three");
    EM_Layout* page = layoutOf(r);
    const auto blocks = blocksOf(page);
    ASSERT_EQ(blocks.size(), 1u);
    EM_BlockItem* table = blocks[0];
    EXPECT_EQ(table->Type, uint32_t{EM_BLOCK_TABLE});
    // The table's box encloses all its cells: left is the least of 100, 200 and 20, and right is
    // 300, so the width is 280. From top 10 to bottom 70 the height is 60.
    EXPECT_EQ(table->LocalX, 20u);
    EXPECT_EQ(table->LocalY, 10u);
    EXPECT_EQ(table->Width, 280u);
    EXPECT_EQ(table->Height, 60u);
    EXPECT_EQ(table->Table.RowCount, 0);
    const auto cells = cellsOf(table);
    ASSERT_EQ(cells.size(), 3u);
    const char* texts[] = {"one", "two", "three"};
    for (size_t i = 0; i < cells.size(); ++i) {
        // Cells are numbered by their order in the run and not by position: "three" lies in a
        // lower row but still gets column 2 of row 0.
        EXPECT_EQ(cells[i]->ColIndex, i);
        EXPECT_EQ(cells[i]->RowIndex, 0);
        EXPECT_EQ(cellText(cells[i]), texts[i]);
        EXPECT_EQ(cells[i]->FirstPhrase->IndentL, 5);
        EXPECT_EQ(cells[i]->FirstPhrase->IndentR, 5);
    }
    // Cell coordinates are those of the page. Relative to the table this cell would be at 0 and
    // 30.
    EXPECT_EQ(cells[2]->Left, 20);
    EXPECT_EQ(cells[2]->Top, 40);
    EXPECT_EQ(cells[2]->Width, 80);
    EXPECT_EQ(cells[2]->Height, 30);
}

// A run ends at a text block and also at a change of table number. "a" and "b" share a table, "c"
// starts a new one although its number is 1 again, and "d" has number 2, which makes four blocks
// in all.
TEST_F(ResultExport, TableRunBrokenByATextBlockKeepsItsLaterBlocks)
{
    RESULTINFOREC* r = result();
    addLine(addBlock(r, box(0, 0, 100, 30), 1), box(5, 5, 95, 25), "a");
    addLine(addBlock(r, box(100, 0, 200, 30), 1), box(105, 5, 195, 25), "b");
    addLine(addBlock(r, box(0, 40, 200, 70)), box(5, 45, 195, 65), "text");
    addLine(addBlock(r, box(0, 80, 100, 110), 1), box(5, 85, 95, 105), "c");
    addLine(addBlock(r, box(0, 120, 100, 150), 2), box(5, 125, 95, 145), "d");
    const auto blocks = blocksOf(layoutOf(r));
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0]->Type, uint32_t{EM_BLOCK_TABLE});
    EXPECT_EQ(cellsOf(blocks[0]).size(), 2u);
    EXPECT_EQ(blocks[1]->Type, uint32_t{EM_BLOCK_TEXT});
    EXPECT_EQ(blocks[2]->Type, uint32_t{EM_BLOCK_TABLE});
    // Asserted, because the first cell is used right after.
    ASSERT_EQ(cellsOf(blocks[2]).size(), 1u);
    EXPECT_EQ(cellText(cellsOf(blocks[2])[0]), "c");
    EXPECT_EQ(cellText(cellsOf(blocks[3])[0]), "d");
}

TEST_F(ResultExport, LatinCleanUpMovesLinesIntoCellsAndDropsNoise)
{
    RESULTINFOREC* r = result();
    TEXTBLOCKREC* cell = addBlock(r, box(100, 100, 300, 200), 1);
    addLine(cell, box(110, 110, 290, 130), "kept");
    // Covers exactly the same area as the cell, so each of its lines lies inside the cell and the
    // block ends up empty.
    TEXTBLOCKREC* text = addBlock(r, box(100, 100, 300, 200));
    addLine(text, box(110, 140, 290, 160), "moved");
    addLine(text, box(110, 170, 130, 190), " ");  // a single blank inside the cell
    TEXTBLOCKREC* other = addBlock(r, box(400, 100, 600, 200));
    addLine(other, box(410, 110, 590, 130), "outside");

    // The clean-up frees the block it empties, so `text` must not be used after this call. `cell`
    // and `other` stay valid.
    ASSERT_EQ(ConverDUVADFromInfo(textOf(r)), 1);
    TEXTINFOREC* info = textOf(r);
    ASSERT_EQ(info->kBlockCount, 2u) << "the emptied text block is gone";
    EXPECT_EQ(info->kBlockList, cell);
    EXPECT_EQ(cell->kNextBlock, other);
    // The count is checked next to the walked list below, since the clean-up has to keep both in
    // step as lines move.
    ASSERT_EQ(cell->kLineCount, 2u);
    EXPECT_EQ(countLines(cell), 2);
    EXPECT_EQ(lineText(cell->kLineList), "kept") << "the cell's own line stays first";
    EXPECT_EQ(lineText(cell->kLineList->kNextLine), "moved");
    EXPECT_EQ(other->kLineCount, 1u);
    EXPECT_EQ(other->kTableNo, -1);

    // The cleaned result exports the moved line inside the cell.
    const auto blocks = blocksOf(layoutOf(r));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(cellText(cellsOf(blocks[0])[0]), "kept|moved");
}

TEST_F(ResultExport, LatinCleanUpSplitsALineAcrossACellBorder)
{
    RESULTINFOREC* r = result();
    TEXTBLOCKREC* cell = addBlock(r, box(100, 100, 200, 200), 1);
    TEXTBLOCKREC* text = addBlock(r, box(0, 100, 400, 200));
    // Ten characters 20 wide from x = 0: "ABCDE" lie left of the cell,
    // "FGHIJ" (100 to 200) inside it.
    TEXTLINEREC* line = addLine(text, box(0, 120, 200, 140), "ABCDEFGHIJ");
    // Lies to the right of the cell, which ends at 200, so it has to stay in the text block,
    // linked after the shortened line.
    TEXTLINEREC* far = addLine(text, box(250, 150, 350, 170), "far");

    ASSERT_EQ(ConverDUVADFromInfo(textOf(r)), 1);
    ASSERT_EQ(cell->kLineCount, 1u);
    const TEXTLINEREC* moved = cell->kLineList;
    EXPECT_EQ(lineText(moved), "FGHIJ");
    EXPECT_EQ(moved->kCharCount, 5u);
    // The new line's rectangle is the box around its five characters, 100 to 200 by 120 to 140,
    // widened by one pixel on each side. The line left behind is not widened.
    EXPECT_EQ(moved->kRect.left, 99);
    EXPECT_EQ(moved->kRect.top, 119);
    EXPECT_EQ(moved->kRect.right, 201);
    EXPECT_EQ(moved->kRect.bottom, 141);
    EXPECT_EQ(lineText(line), "ABCDE");
    EXPECT_EQ(line->kCharCount, 5u);
    EXPECT_EQ(line->kRect.left, 0);
    EXPECT_EQ(line->kRect.right, 100) << "the line shrinks to its remaining characters";
    // Still the two lines the block began with: the split piece went to the cell and did not
    // become a third line here.
    EXPECT_EQ(text->kLineCount, 2u);
    EXPECT_EQ(text->kLineList, line);
    EXPECT_EQ(line->kNextLine, far);
}

TEST_F(ResultExport, CleanUpKeepsCountsEqualToListsOnAnyLayout)
{
    // Blocks overlapping each other in many ways: whatever moves, every count
    // equals its list and nothing is lost or freed twice (the fixture checks
    // the record balance).
    for (int seed = 0; seed < 30; ++seed) {
        RESULTINFOREC* r = result();
        for (int b = 0; b < 6; ++b) {
            // The layouts look scattered but are computed from the seed, so a failure can be
            // repeated from the seed it prints. Seed 2 with block 3 gives left (74 + 159) % 300 =
            // 233 and top (22 + 87) % 200 = 109.
            const int left = (seed * 37 + b * 53) % 300;
            const int top = (seed * 11 + b * 29) % 200;
            // One block in three is a table cell, with number 1 or 2 by its index. For seed 0
            // these are block 0, in table 1, and block 3, in table 2.
            TEXTBLOCKREC* block = addBlock(r, box(left, top, left + 150, top + 100), (b + seed) % 3 ? -1 : 1 + b % 2);
            // The third line is a single blank, which the clean-up may drop as noise; the other
            // two hold text with a double blank inside.
            for (int l = 0; l < 3; ++l)
                addLine(block, box(left + 5 * l, top + 30 * l, left + 120 + 10 * l, top + 30 * l + 20),
                        l == 2 ? " " : "a b  c" + std::to_string(l));
        }
        ASSERT_EQ(ConverDUVADFromInfo(textOf(r)), 1);
        TEXTINFOREC* info = textOf(r);
        uint32_t blocks = 0;
        for (TEXTBLOCKREC* b = info->kBlockList; b; b = b->kNextBlock, ++blocks) {
            EXPECT_EQ(static_cast<int>(b->kLineCount), countLines(b)) << seed;
            for (TEXTLINEREC* l = b->kLineList; l; l = l->kNextLine) {
                uint32_t chars = 0;
                for (TEXTCHARREC* c = l->kCharList; c; c = c->kNextChar)
                    ++chars;
                EXPECT_EQ(l->kCharCount, chars) << seed;
            }
            // OCR_EMPTIED_BLOCK marks a block whose lines were taken away. Such a block must not
            // remain in the list without lines.
            EXPECT_FALSE(b->kTableNo == OCR_EMPTIED_BLOCK && b->kLineCount == 0) << seed;
        }
        // `blocks` was counted by the loop header while walking the list, so this compares the
        // stored count with the real one.
        EXPECT_EQ(info->kBlockCount, blocks) << seed;
    }
}

TEST_F(ResultExport, SavesWriteTheirFormats)
{
    RESULTINFOREC* r = result();
    // Letters of one height: the export library keeps them in one run.
    addLine(addBlock(r, box(50, 50, 400, 90)), box(60, 55, 300, 85), "mono");
    struct Case {
        int (*save)(RESULTINFOREC*, const char*);
        const char* name;
        // The bytes the file has to begin with. For the text file they are the byte order mark of
        // little-endian UTF-16.
        std::string start;
    };
    const Case cases[] = {
        {SaveOCRResultToRTF, "out.rtf", "{\\rtf"},
        {SaveOCRResultToTEXT, "out.txt", std::string("\xFF\xFE", 2)},
        {SaveOCRResultToXLS, "out.xls", std::string("\x09", 1)},
    };
    for (const Case& c : cases) {
        const std::string path = sandbox.path(c.name);
        ASSERT_EQ(c.save(r, path.c_str()), 0) << c.name;
        const std::string bytes = suite::test::readAll(path);
        EXPECT_EQ(bytes.substr(0, c.start.size()), c.start) << c.name;
        // A save builds its page in m_layout and has to delete it and clear the pointer again, or
        // the next save would start with a stale page.
        EXPECT_EQ(m_layout, nullptr);
    }
    EXPECT_NE(suite::test::readAll(sandbox.path("out.rtf")).find("mono"), std::string::npos);
    const std::string text = suite::test::readAll(sandbox.path("out.txt"));
    // The text file holds two bytes per character. The explicit length of 8 is needed because the
    // string would otherwise end at its first zero byte.
    EXPECT_NE(text.find(std::string("m\0o\0n\0o\0", 8)), std::string::npos);

    // An RTFD document is a folder, and its text is in TXT.rtf inside it.
    ASSERT_EQ(SaveOCRResultToRTFD(r, sandbox.path("out.rtfd").c_str()), 0);
    EXPECT_TRUE(fs::is_directory(sandbox.path("out.rtfd")));
    EXPECT_NE(suite::test::readAll(sandbox.path("out.rtfd/TXT.rtf")).find("mono"), std::string::npos);

    // A folder that does not exist: the writer's failure is reported.
    EXPECT_NE(SaveOCRResultToRTF(r, sandbox.path("none/out.rtf").c_str()), 0);
}

TEST_F(ResultExport, RtfSaveCleansOnlyLatinResults)
{
    // Under 10 the save leaves the records alone, so the line stays in the text block. Under 3 it
    // moves the line into the cell and the emptied block goes.
    for (int16_t language : {10, 3}) {
        mRecognizeLanguage = language;
        RESULTINFOREC* r = result();
        TEXTBLOCKREC* cell = addBlock(r, box(100, 100, 300, 200), 1);
        TEXTBLOCKREC* text = addBlock(r, box(100, 100, 300, 200));
        addLine(text, box(110, 140, 290, 160), "moved");
        ASSERT_EQ(SaveOCRResultToRTF(r, sandbox.path("clean.rtf").c_str()), 0);
        // `text` is read in this branch alone; in the other one the clean-up has already freed
        // that block.
        if (language == 10) {
            EXPECT_EQ(textOf(r)->kBlockCount, 2u);
            EXPECT_EQ(cell->kLineCount, 0u);
            EXPECT_EQ(text->kLineCount, 1u);
        } else {
            EXPECT_EQ(textOf(r)->kBlockCount, 1u);
            EXPECT_EQ(cell->kLineCount, 1u);
        }
        // Excel never cleans.
        mRecognizeLanguage = 3;
    }
}

TEST_F(ResultExport, PageHeaderCarriesTheImageSizeAndFontFlag)
{
    RESULTINFOREC* r = result();
    // The header function makes the page itself and leaves it in m_layout, so the test has to
    // delete it.
    WriteRTFHeader(r);
    ASSERT_NE(m_layout, nullptr);
    EXPECT_EQ(m_layout->Width, 1000u);
    EXPECT_EQ(m_layout->Height, 800u);
    EXPECT_EQ(m_layout->flag, 6u);
    // The result names an image file that does not exist, so there is no resolution to take over.
    EXPECT_EQ(m_layout->Dpi, 0);
    // The next header call puts a new page in m_layout, so this one is deleted first. The second
    // page is left to TearDown.
    EM_DeletePage(m_layout);
    // A result without any page: the header must still make a layout, with a size of 0.
    RESULTINFOREC empty{};
    WriteXLSHeader(&empty);
    ASSERT_NE(m_layout, nullptr);
    EXPECT_EQ(m_layout->Width, 0u);
    EXPECT_EQ(m_layout->flag, 6u);
}

// Counts the occurrences of `needle` in `text`.
size_t occurrences(const std::string& text, const std::string& needle)
{
    size_t n = 0;
    // Searching on from at + 1 counts overlapping matches as well; the tags this is used for
    // cannot overlap.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

// Lines of text printed at 10, 12 and 14 points on a page scanned at 300
// dpi (ascenders to descenders 0.94 em, letters 0.6 em apart) keep their
// point sizes in the RTF; the page is Letter in points.
TEST_F(ResultExport, RtfOfAPageWithAResolutionKeepsThePrintedPointSizes)
{
    // The image library has to be started before an image is created and is ended once the file is
    // written.
    ASSERT_EQ(ACC_qxZelInit(nullptr), 0);
    QX_ZEL_TAG* image = nullptr;
    // The image is only 32 by 32, because it is needed for its resolution. The page size comes
    // from the result record, 2550 by 3300 pixels, which is 8.5 by 11 inches at 300 dpi.
    ASSERT_EQ(ACC_qxZelCreate(&image, 8, 32, 32, 300, 300, nullptr), 0);
    FSSpec imageSpec;
    FSPathMakeSpec(sandbox.path("page.bmp").c_str(), &imageSpec);
    ASSERT_EQ(ACC_qxSaveFile(&imageSpec, image, 1, nullptr, nullptr, 0, 100, nullptr), 0);
    ACC_qxZelRelease(image);
    ACC_qxZelTerm();
    constexpr double kInkPerEm = 0.94, kAdvancePerEm = 0.6;
    const std::string line = "Quarterly report of the river office";
    for (int points : {10, 12, 14}) {
        SCOPED_TRACE(points);
        results_.push_back(newResult(imageSpec.path, 2550, 3300));
        RESULTINFOREC* r = results_.back();
        // At 12 points an em is 12 * 300 / 72 = 50 pixels. The line is then 47 high and, with its
        // 36 characters, 50 * 0.6 * 36 = 1080 wide.
        const double em = points * 300 / 72.0;
        const int height = static_cast<int>(em * kInkPerEm + 0.5);
        const int width = static_cast<int>(em * kAdvancePerEm * static_cast<double>(line.size()) + 0.5);
        addLine(addBlock(r, box(300, 300, 300 + width, 300 + height)), box(300, 300, 300 + width, 300 + height), line);
        const std::string path = sandbox.path("sized" + std::to_string(points) + ".rtf");
        ASSERT_EQ(SaveOCRResultToRTF(r, path.c_str()), 0);
        const std::string rtf = suite::test::readAll(path);
        // Paper sizes are in twips, 1440 to the inch: 8.5 inches are 12240 and 11 inches are
        // 15840.
        EXPECT_NE(rtf.find("\\paperw12240\\paperh15840"), std::string::npos) << rtf;
        // RTF gives font sizes in half-points, so 12 points are written as 24.
        EXPECT_NE(rtf.find("{\\fs" + std::to_string(2 * points) + "\\f"), std::string::npos) << rtf;
    }
}

// The most frequent font size of an RTF document, in half-points.
int commonHalfPoints(const std::string& rtf)
{
    std::map<int, int> counts;
    // The number starts 3 characters after the backslash. The atoi call stops at the first
    // character that is not a digit, so what follows the size does no harm.
    for (size_t at = rtf.find("\\fs"); at != std::string::npos; at = rtf.find("\\fs", at + 1))
        ++counts[std::atoi(rtf.c_str() + at + 3)];
    int best = 0, most = 0;
    // The map runs from small to large and a later size needs a strictly higher count, so a tie
    // goes to the smaller size. Without any size the result is 0.
    for (auto [half, n] : counts)
        if (n > most)
            most = n, best = half;
    return best;
}

// Pages of DejaVu Sans scanned at 300 and 200 dpi, as the engine read them
// (its blocks and lines, fixtures/dejavu-*.lines): their RTF keeps the
// printed size. Characters stepping by a whole pitch left the ends of the
// lines uncovered and sizes cut to whole pixels lost more: 14 points at 300
// dpi came out at 13, 12 points at 200 dpi at 11.
TEST_F(ResultExport, RtfOfEngineReadPagesKeepsThePrintedSize)
{
    struct Case {
        const char* fixture;
        int dpi;
        int points;
    };
    const Case cases[] = {{"dejavu-10pt-300dpi", 300, 10}, {"dejavu-14pt-300dpi", 300, 14}, {"dejavu-12pt-200dpi", 200, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        ASSERT_EQ(ACC_qxZelInit(nullptr), 0);
        QX_ZEL_TAG* image = nullptr;
        ASSERT_EQ(ACC_qxZelCreate(&image, 8, 32, 32, c.dpi, c.dpi, nullptr), 0);
        FSSpec imageSpec;
        FSPathMakeSpec(sandbox.path(std::string(c.fixture) + ".bmp").c_str(), &imageSpec);
        ASSERT_EQ(ACC_qxSaveFile(&imageSpec, image, 1, nullptr, nullptr, 0, 100, nullptr), 0);
        ACC_qxZelRelease(image);
        ACC_qxZelTerm();
        // The page is 2480 by 3508 pixels at 300 dpi and is scaled for others: at 200 dpi it is
        // 1653 by 2338, cut to whole pixels.
        results_.push_back(newResult(imageSpec.path, 2480 * c.dpi / 300, 3508 * c.dpi / 300));
        RESULTINFOREC* r = results_.back();
        std::istringstream lines(suite::test::readAll(
            suite::test::fixture("libs/glyphon/api/tests/fixtures/" + std::string(c.fixture) + ".lines")));
        TEXTBLOCKREC* block = nullptr;
        // Each row holds a kind and four edges; a "line" row has its text after them. Lines belong
        // to the latest "block" row, so a block has to come before its lines.
        for (std::string row; std::getline(lines, row);) {
            std::istringstream in(row);
            std::string kind;
            int left = 0, top = 0, right = 0, bottom = 0;
            in >> kind >> left >> top >> right >> bottom;
            if (kind == "block") {
                block = addBlock(r, box(left, top, right, bottom));
            } else if (kind == "line" && block) {
                // Takes away the one space after the last number. Further blanks belong to the
                // text and are kept by getline.
                in.get();
                std::string text;
                std::getline(in, text);
                addLine(block, box(left, top, right, bottom), text);
            }
        }
        // Without a single block, as from an empty fixture file, the checks below would have no
        // text to judge.
        ASSERT_NE(block, nullptr);
        const std::string path = sandbox.path(std::string(c.fixture) + ".rtf");
        ASSERT_EQ(SaveOCRResultToRTF(r, path.c_str()), 0);
        const std::string rtf = suite::test::readAll(path);
        // Glyphs may come out in runs of different sizes, so the size used most often stands for
        // the page.
        EXPECT_EQ(commonHalfPoints(rtf), 2 * c.points) << rtf;
        // The paper size fits whole points: 2480 pixels at 300 dpi are 595.2 points, so 595 * 20 =
        // 11900 twips, and 3508 are 841.92, so 842 * 20 = 16840. The 200 dpi page rounds to the
        // same points.
        EXPECT_NE(rtf.find("\\paperw11900\\paperh16840"), std::string::npos) << rtf;  // A4 in twips
    }
}

TEST_F(ResultExport, PageOptionsAndPicturesByFormat)
{
    // The image library stays started until the end of this test, across all the saves.
    ASSERT_EQ(ACC_qxZelInit(nullptr), 0);
    QX_ZEL_TAG* image = nullptr;
    ASSERT_EQ(ACC_qxZelCreate(&image, 8, 120, 90, 300, 300, nullptr), 0);
    FSSpec imageSpec;
    FSPathMakeSpec(sandbox.path("page.bmp").c_str(), &imageSpec);
    ASSERT_EQ(ACC_qxSaveFile(&imageSpec, image, 1, nullptr, nullptr, 0, 100, nullptr), 0);
    ACC_qxZelRelease(image);

    results_.push_back(newResult(imageSpec.path, 120, 90));
    RESULTINFOREC* r = results_.back();
    addLine(addBlock(r, box(0, 0, 100, 20)), box(0, 0, 60, 20), "mono");
    // Four pictures are added but two are expected in the RTF: this one and the next pass, and the
    // third ends the list before the last is reached, although that one is a normal region.
    addPicture(r, box(1, 1, 120, 90));  // the whole page, as a page without text gets it
    addPicture(r, box(10, 30, 50, 30)); // height 0 still passes
    addPicture(r, box(5, 5, 5, 50));    // width 0 ends the pictures
    addPicture(r, box(0, 0, 20, 20));

    // Saves into a path naming the export library's debug dump, which shows
    // the document as the engine built it.
    struct Case {
        int (*save)(RESULTINFOREC*, const char*);
        const char* name;
        int format;
        int flag;
        uint32_t width;
        size_t images;
        // The dump has to show 300 for RTF alone; text and Excel pages carry no resolution even
        // though the image has one.
        int dpi;
    };
    // RTF text flows in columns (layout 3) on a page of the image's
    // resolution, so that it keeps its real size.
    const Case cases[] = {
        {SaveOCRResultToTEXT, "qxExport.Debug.txt", 12, 2, 0, 0, 0},
        {SaveOCRResultToXLS, "qxExport.Debug.xls", 8, 6, 120, 0, 0},
        {SaveOCRResultToRTF, "qxExport.Debug.rtf", 2, 7, 120, 2, 300},
    };
    for (const Case& c : cases) {
        const std::string path = sandbox.path(c.name);
        ASSERT_EQ(c.save(r, path.c_str()), 0) << c.name;
        // The dump's name is the saved path with the format number and .xml added, for example
        // qxExport.Debug.rtf.2.xml.
        const std::string dump = suite::test::readAll(path + "." + std::to_string(c.format) + ".xml");
        EXPECT_NE(dump.find("<flag>" + std::to_string(c.flag) + "</flag>"), std::string::npos) << c.name;
        // The text save leaves the page width at 0, while Excel and RTF take the image's 120.
        EXPECT_NE(dump.find("<Width>" + std::to_string(c.width) + "</Width>"), std::string::npos) << c.name;
        // Blocks of type 2 are the pictures, and the RTF save alone puts them into its document.
        EXPECT_EQ(occurrences(dump, "<Type>2</Type>"), c.images) << c.name << dump;
        EXPECT_NE(dump.find("<Dpi>" + std::to_string(c.dpi) + "</Dpi>"), std::string::npos) << c.name;
    }
    // Each picture has its own file in the OCR temporary folder.
    const std::string folder = sandbox.path("home/.config/Dossimo Preferences/glyphon/OCRTempFolder");
    EXPECT_TRUE(fs::is_regular_file(folder + "/Page1"));
    EXPECT_TRUE(fs::is_regular_file(folder + "/Page2"));
    // The picture after the one of width 0 must not have left a file either.
    EXPECT_FALSE(fs::exists(folder + "/Page3"));
    ACC_qxZelTerm();
}

}  // namespace
