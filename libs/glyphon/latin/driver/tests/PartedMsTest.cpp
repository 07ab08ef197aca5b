// The m's a worn copy parted at a shoulder, read as an n and a stem (or an
// r and an n), are joined into m's where the dictionary then knows the
// word; real n's and i's stay apart.
#include "libs/glyphon/latin/driver/PartedMs.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// The engine with the English dictionary beside it, as an installation has
// it: the halves are joined only where the word then is one it knows.
class PartedMsTest : public ocntest::WordListPassTest {};

// Rows of the line: ascenders rise from kLineTop, an i's dot from kDotTop,
// a t's tip from kTipTop, small letters from kSmallTop (17 rows high), and
// all stand on kFoot.
constexpr int kLineTop = 100, kDotTop = 101, kTipTop = 103, kSmallTop = 107, kFoot = 123;
constexpr int kLetterWidth = 12, kStemWidth = 5, kLetterGap = 3, kWordGap = 12;

struct Case {
    const char* name;
    std::u16string word;
    // the left half of the parted m (npos: none), and the gap between its
    // halves
    size_t half;
    int halvesGap;
    // the word's characters from `apart` on stand kApartGap after those
    // before them (npos: none), as a darkened page sets its words
    size_t apart;
    // whether the right half is a dotted i, standing above the small letters
    bool dotted;
    // the word's r's drawn as the hooked t of an old-style face
    bool hookedRs;
    // the page's reading: as it lies, again at its own scale, or from a worn
    // enlargement
    bool worn, ownScale;
    std::u16string want;
};
// The gap a darkened page leaves between two words it sets close: more than
// a letter's, no more than the word space the passes see.
constexpr int kApartGap = 5;

// The word's first readings once the pass has read the line "dunk hand seen "
// and the word, each character a box of the height its letter stands in.
std::u16string wordAfterPass(const Case& c)
{
    const std::u16string lead = u"dunk hand seen ";
    const std::u16string text = lead + c.word;
    glyphon::testkit::BitPage bits(900, 200);
    std::vector<OCN_CHAR*> chars;
    int left = 20;
    for (size_t k = 0; k < text.size(); ++k) {
        const char16_t code = text[k];
        if (code == u' ') {
            left += kWordGap - kLetterGap;
            continue;
        }
        const size_t at = k - lead.size();
        const bool inWord = k >= lead.size();
        const bool rightHalf = inWord && c.half != std::u16string::npos && at == c.half + 1;
        if (rightHalf)
            left += c.halvesGap - kLetterGap;
        if (inWord && at == c.apart)
            left += kApartGap - kLetterGap;
        int top = std::u16string_view(u"bdfhkl").find(code) != std::u16string_view::npos ? kLineTop
            : code == u'i' || code == u'\u00EC'                                          ? kDotTop
            : code == u't'                                                               ? kTipTop
                                                                                         : kSmallTop;
        int width = kLetterWidth;
        if (rightHalf) {
            width = code == u'n' ? kLetterWidth : kStemWidth;
            top = c.dotted ? kDotTop : kSmallTop;
        }
        if (inWord && code == u'r' && c.hookedRs) {
            width = static_cast<int>(ocntest::kHookedT.front().size());
            top = kFoot - static_cast<int>(ocntest::kHookedT.size()) + 1;
            ocntest::drawArt(bits, ocntest::kHookedT, left, top);
        }
        OCN_CHAR* ch = chars.emplace_back(ocn_char_alloc());
        ch->box = ch->deskew_box = {static_cast<int16_t>(left), static_cast<int16_t>(top),
                                    static_cast<int16_t>(left + width - 1), static_cast<int16_t>(kFoot)};
        ch->codes[0] = code;
        left += width + kLetterGap;
    }
    const ocntest::LinePtr line =
        ocntest::lineOf(chars, {20, kLineTop, static_cast<int16_t>(left), kFoot + 8}, kFoot - kSmallTop + 1,
                        kFoot - kLineTop + 1);
    OCN_IMAGE image = ocntest::imageOf(bits, 300);
    {
        ocn::WornEnlargementScope scope(c.worn, c.ownScale);
        ocn::joinPartedMs(&image, line.get());
    }
    std::u16string read;
    size_t seen = 0;
    for (const OCN_CHAR* ch = line->char_list; ch; ch = ch->next, ++seen)
        if (seen >= lead.size() - 3) // (the lead's three blanks are no characters)
            read += static_cast<char16_t>(ch->codes[0]);
    return read;
}

TEST_F(PartedMsTest, TheHalvesOfAnMReadAsAnNAndAStemAreJoinedWhereTheWordIsThenKnown)
{
    constexpr size_t kNone = std::u16string::npos;
    const Case cases[] = {
        {"an n and a stem", u"froni", 3, 1, kNone, false, false, false, false, u"from"},
        {"an n and a stem with an accent", u"sn\u00ECall", 1, 1, kNone, false, false, false, false, u"small"},
        {"an r and an n", u"rnay", 0, 1, kNone, false, false, false, false, u"may"},
        {"the halves touching", u"froni", 3, 0, kNone, false, false, false, false, u"from"},
        {"on a worn page read again at its own scale", u"froni", 3, 1, kNone, false, false, true, true, u"from"},
        {"a word set close after another", u"thefroni", 6, 1, 3, false, false, false, false, u"thefrom"},
        {"with its r's hooked as t's", u"n\u00ECenrion", 0, 1, kNone, false, true, false, false, u"mention"},
        {"an n and a dotted i", u"froni", 3, 1, kNone, true, false, false, false, u"froni"},
        {"an n and a stem a letter's gap apart", u"froni", 3, 6, kNone, false, false, false, false, u"froni"},
        {"a word known as read", u"burn", 2, 1, kNone, false, false, false, false, u"burn"},
        {"a word no join makes known", u"qroni", 3, 1, kNone, false, false, false, false, u"qroni"},
        {"on a worn enlargement", u"froni", 3, 1, kNone, false, false, true, false, u"froni"},
    };
    ASSERT_EQ(InitialSpellingChecker(sandbox.path("dbs/").c_str(), OCN_LANG_ENGLISH), 1);
    for (const Case& c : cases)
        EXPECT_TRUE(wordAfterPass(c) == c.want) << c.name;
    TerminateSpellingChecker();
    ocn::joinPartedMs(nullptr, nullptr);
}

} // namespace
