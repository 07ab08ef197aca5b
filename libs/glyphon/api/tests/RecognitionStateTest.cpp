#include "libs/glyphon/api/RecognitionState.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/KernelSdk.h"
#include "libs/glyphon/api/RecognitionDriver.h"
#include "libs/glyphon/latin/LatinGlue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// Every language variable of the engine, as the stages read them.
struct Variables {
    int language, dispLanguage, dudoLanguage, displayCode, recogLanguage, classifier, dictionary, latin, icr;
    std::string path;
};

Variables current()
{
    uint8_t display = 0, recognition = 0;
    GetCodeParameter(&display, &recognition);
    return {mRecognizeLanguage, nDispLanguage, nDudoLanguage,   display,      recognition,
            recog_language,     nMyRecogLanguage, LatinLanguage, ICR_Language, OutPath};
}

class RecognitionState : public testing::Test {
protected:
    // The tests fill the variables from contexts of their own or change the
    // one under way; it is put back as it was afterwards.
    void SetUp() override { saved_ = *OCR_CurrentRecognition(); }
    void TearDown() override
    {
        *OCR_CurrentRecognition() = saved_;
        OCR_FillRecognitionState(OCR_CurrentRecognition());
    }

    OCR_RECOGNITION_CONTEXT saved_{};
};

TEST_F(RecognitionState, TheContextFillsEveryLanguageVariable)
{
    const struct {
        const char* what;
        int16_t language;
        int latin;
        uint8_t codePage, display, open, loaded;
        const char* path;
        Variables expected;
    } cases[] = {
        {"Japanese, loaded", 10, 15, 2, 2, 1, 2, "/pages/a.bmp", {10, 2, 2, 2, 2, 2, 2, 15, 15, "/pages/a.bmp"}},
        {"Traditional shown as GB", 11, 15, 0, 1, 1, 0, "/pages/b.bmp", {11, 1, 0, 1, 0, 0, 0, 15, 15, "/pages/b.bmp"}},
        {"Korean, German Latin pages", 13, 21, 3, 3, 1, 3, "", {13, 3, 3, 3, 3, 3, 3, 21, 21, ""}},
        // A closed kernel shows no display code page; the converter keeps its own.
        {"closed", 12, 15, 1, 1, 0, 1, "/p.bmp", {12, 255, 1, 1, 1, 1, 1, 15, 15, "/p.bmp"}},
        // Described but nothing in memory (yet, or freed).
        {"nothing loaded", 12, 15, 1, 1, 1, 255, "/p.bmp", {12, 1, 255, 1, 1, 1, 1, 15, 15, "/p.bmp"}},
        // A Latin language the engine does not know reads as its default.
        {"between recognitions", 0, 58, 0, 0, 0, 255, "", {0, 255, 255, 0, 0, 0, 0, 58, 15, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_RECOGNITION_CONTEXT context{};
        context.language = c.language;
        context.latinLanguage = c.latin;
        context.codePage = c.codePage;
        context.displayCodePage = c.display;
        context.kernelOpen = c.open;
        context.loadedCodePage = c.loaded;
        std::snprintf(context.imagePath, sizeof context.imagePath, "%s", c.path);
        OCR_FillRecognitionState(&context);
        const Variables v = current();
        const Variables& e = c.expected;
        EXPECT_EQ(v.language, e.language);
        EXPECT_EQ(v.dispLanguage, e.dispLanguage);
        EXPECT_EQ(v.dudoLanguage, e.dudoLanguage);
        EXPECT_EQ(v.displayCode, e.displayCode);
        EXPECT_EQ(v.recogLanguage, e.recogLanguage);
        EXPECT_EQ(v.classifier, e.classifier);
        EXPECT_EQ(v.dictionary, e.dictionary);
        EXPECT_EQ(v.latin, e.latin);
        EXPECT_EQ(v.icr, e.icr);
        EXPECT_EQ(v.path, e.path);
    }
}

TEST_F(RecognitionState, APagesLatinLanguageHoldsUntilTheNextChange)
{
    // The Latin language a page record asks for goes through the context, so
    // the changes after it (databases, closing, the next page's image) keep it.
    OCR_RecognitionLanguageChanged(3, 15);
    ASSERT_EQ(SetForeignLanguage(21), 1);
    EXPECT_EQ(OCR_CurrentRecognition()->latinLanguage, 21);
    const std::function<void()> changes[] = {
        [] { OCR_RecognitionDatabasesDescribed(0, 0); },
        [] { OCR_RecognitionDatabasesLoaded(0); },
        [] { OCR_RecognitionImageChanged("/pages/next.bmp"); },
        [] { OCR_RecognitionKernelClosed(); },
    };
    for (const auto& change : changes) {
        change();
        EXPECT_EQ(LatinLanguage, 21);
        EXPECT_EQ(ICR_Language, 21);
    }
    // A new recognition's language brings its own Latin language.
    OCR_RecognitionLanguageChanged(4, 20);
    EXPECT_EQ(ICR_Language, 20);
}

}  // namespace
