// The per-block text confidence: what a block's readings count as, judged
// on kernel records built by hand.
#include "libs/glyphon/api/TextConfidence.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using glyphon::BlockConfidence;
using glyphon::BlockReading;

TEST(TextConfidence, JudgesReadingsByRejectsLettersAndWords)
{
    struct Case {
        const char* what;
        BlockReading reading;
        BlockConfidence judged;
    };
    const Case cases[] = {
        {"a line of words", {48, 0, 46, 7}, BlockConfidence::Words},
        {"words with a few rejects and signs", {60, 3, 50, 6}, BlockConfidence::Words},
        {"a page number", {2, 0, 2, 2}, BlockConfidence::Plausible},
        {"a short label", {5, 0, 5, 5}, BlockConfidence::Plausible},
        {"one reject alone", {1, 1, 0, 0}, BlockConfidence::Plausible},
        {"a picture's rejects", {145, 53, 24, 2}, BlockConfidence::Rejected},
        {"a picture's signs", {55, 2, 6, 1}, BlockConfidence::Rejected},
        {"mostly rejected, letters between", {10, 4, 5, 3}, BlockConfidence::Rejected},
        {"letters among many signs", {158, 28, 48, 3}, BlockConfidence::Plausible},
        {"no characters", {0, 0, 0, 0}, BlockConfidence::Plausible},
    };
    for (const Case& c : cases)
        EXPECT_EQ(glyphon::OCR_JudgeBlockReading(c.reading), c.judged) << c.what;
}

} // namespace
