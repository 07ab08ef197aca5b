#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/Post/tests/PostPage.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include <gtest/gtest.h>

namespace {

// The detector stand-in: ideographs are Ming (bit 2), everything else unknown.
int8_t mingForIdeographs(OCR_PAGE_IMAGE*, OCR_CHAR* ch) { return ch->Code[0] > 0 ? 2 : 0; }

class RecognisedPage : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        savedLanguage_ = nDudoLanguage;
        engines_ = *recog_default_engines();
        engines_.get_font_face_ID = mingForIdeographs;
        // The table is a member, so it outlives the test body; TearDown puts the default table
        // back before the fixture goes.
        recog_set_engines(&engines_);
    }
    void TearDown() override
    {
        recog_set_engines(nullptr);
        // The code page goes back to 0, 0 and not to a saved value, unlike the language.
        SetCodeParameter(0, 0);
        nDudoLanguage = savedLanguage_;
    }
    RECOG_ENGINES engines_{};
    uint8_t savedLanguage_ = 255;
};

// Both ends of a range are included: on code page 1, 6967 and 7041 count and 7042 does not. The
// page is used as an index without a check, so it must be 0 to 2.
bool fullWidthLatin(int code, int codePage)
{
    static const int ranges[3][2] = {{19546, 19629}, {6967, 7041}, {6833, 6907}};
    return code >= ranges[codePage][0] && code <= ranges[codePage][1];
}

// A recognised page through the clean-up steps in the page flows' order ends
// with single-byte Latin, only the classes its sub-blocks allow, and a face
// on every line.
TEST_P(RecognisedPage, CleanUpStepsLeaveSingleByteLatinAndFaces)
{
    const int codePage = GetParam();
    SetCodeParameter(codePage, codePage);
    nDudoLanguage = static_cast<uint8_t>(codePage);
    // Braces add candidates to the character before them and '|' starts a new line. Indexes run on
    // through lines and sub-blocks: 2 is 'Ａ', 9 is 'ｙ', and 13 is the 'Ｏ' that opens the second
    // sub-block.
    posttest::TextPage page({"h:文中ＡＢ１２中文{Ｏ}|Ｘｙｚ０９", "h:Ｏ０{Ｄ}中{０}", "v:中文ＡＢ"}, codePage);
    OCR_SUBBLOCK* text = page.first()->lpSubBlock;
    OCR_SUBBLOCK* digits = text->lpNext;
    set_attribute(OCR_ATTR_DATA_TYPE, text->attri, 119);
    set_attribute(OCR_ATTR_DATA_TYPE, digits->attri, 1);
    set_attribute(OCR_ATTR_DATA_TYPE, digits->lpNext->attri, 0x47);
    // Without this check the loop over full-width codes further down could pass on a page that
    // never had one.
    ASSERT_TRUE(fullWidthLatin(page.at(2).Code[0], codePage)) << "the fixture carries full-width Latin";

    PAGEINFO info{};
    info.lpBlock = page.first();
    OCR_PAGE_IMAGE view{};
    patch_index_for_AP(info.lpBlock);
    calculate_fone_face_id(&info, &view);
    remove_invalid_candidate(info.lpBlock);
    // Runs before the patch is reversed, so valid_candidate sees the codes in the form the filter
    // saw.
    for (OCR_SUBBLOCK* s = info.lpBlock->lpSubBlock; s; s = s->lpNext) {
        const int type = get_attribute(OCR_ATTR_DATA_TYPE, s->attri, nullptr);
        recheck::forEachChar(s, [&](OCR_CHAR* c) {
            for (int i = 0; i < c->nCandidate; ++i)
                EXPECT_NE(valid_candidate(c->Code[i], type), 0) << "code " << c->Code[i] << " in type " << type;
        });
    }
    reverse_patch_index_for_AP(info.lpBlock);
    RemoveInvalidEnglishResult(&info);
    ConvertDoubleByteEnglishToSingleByte(info.lpBlock);

    for (size_t i = 0; i < page.size(); ++i)
        for (int k = 0; k < page.at(i).nCandidate; ++k)
            EXPECT_FALSE(fullWidthLatin(page.at(i).Code[k], codePage)) << "character " << i << " candidate " << k;
    EXPECT_EQ(page.at(2).Code[0], -'A');
    EXPECT_EQ(page.at(4).Code[0], -'1');
    EXPECT_EQ(page.at(9).Code[0], -'y');
    // Full-width Latin is of the ideographs' class in a digits-only sub-block.
    EXPECT_EQ(page.at(13).Code[0], -64);
    // Character 15 loses both its readings, '中' and '０', and is left with the one code -64, not
    // with an empty list.
    EXPECT_EQ(page.at(15).Code[0], -64);
    EXPECT_EQ(page.at(15).nCandidate, 1);
    for (OCR_SUBBLOCK* s = info.lpBlock->lpSubBlock; s; s = s->lpNext)
        for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
            const int face = get_attribute(OCR_ATTR_FONT_FACE, l->attri, nullptr);
            EXPECT_EQ(face, 2) << "every line takes the Ming face";
        }
}

INSTANTIATE_TEST_SUITE_P(CodePages, RecognisedPage, ::testing::Values(0, 1, 2));

} // namespace
