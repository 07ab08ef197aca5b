// The memory of what the passes found of a worn line's words: a word asked
// again is answered from it only while everything its reading depends on
// stands as it stood.
#include "libs/glyphon/latin/driver/PieceRuns.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A worn line's word of three characters, each with a component, between a
// character before it and one after it.
struct Word {
    OCN_LINE line{};
    std::vector<OCN_CPNT> components = std::vector<OCN_CPNT>(5);
    std::vector<OCN_CHAR> chars = std::vector<OCN_CHAR>(5); // before, the word, after
    std::vector<OCN_CHAR*> word;

    Word()
    {
        line.box = line.deskew_box = {0, 100, 400, 140};
        line.x_height = 20;
        line.cap_height = 30;
        line.baseline = 31;
        for (size_t k = 0; k < chars.size(); ++k) {
            const auto left = static_cast<int16_t>(10 + 25 * k);
            components[k].box = components[k].deskew_box = {left, static_cast<int16_t>(left + 20), 111, 131};
            components[k].runs = 20;
            components[k].pixels = 200;
            chars[k].box = chars[k].deskew_box = {left, 111, static_cast<int16_t>(left + 20), 131};
            chars[k].codes[0] = static_cast<uint16_t>('a' + k);
            chars[k].cpnt_list = &components[k];
            if (k + 1 < chars.size())
                chars[k].next = &chars[k + 1];
        }
        line.char_list = chars.data();
        word = {&chars[1], &chars[2], &chars[3]};
    }
};

using Memory = ocn::RememberedWordReadings<int>;

// What the memory answers of the word, and whether it had to find it: each
// finding answers one more than the last.
struct Asked {
    int found = 0;
    int answer(Word& w, const OCN_CHAR* before)
    {
        return Memory::of(&w.line, w.word, before, [&] { return std::vector<int>{++found}; }).front();
    }
};

TEST(PieceRuns, AWordAskedAgainIsAnsweredAsFirstUntilWhatItsReadingDependsOnChanges)
{
    struct Change {
        const char* name;
        std::function<void(Word&)> make;
    };
    const Change changes[] = {
        {"a character's box", [](Word& w) { ++w.chars[2].box.right; }},
        {"a character's levelled box", [](Word& w) { ++w.chars[2].deskew_box.top; }},
        {"a character's reading", [](Word& w) { w.chars[3].codes[0] = 'x'; }},
        {"a character's next reading", [](Word& w) { w.chars[1].codes[1] = 'o'; }},
        {"a character's overlap", [](Word& w) { w.chars[1].overlap = 1; }},
        {"a component's box", [](Word& w) { ++w.components[2].box.left; }},
        {"a component's pixels", [](Word& w) { ++w.components[3].pixels; }},
        {"another component", [](Word& w) { w.chars[2].cpnt_list = &w.components[4]; }},
        {"a component more", [](Word& w) { w.components[1].next = &w.components[4]; }},
        {"the character before's box", [](Word& w) { ++w.chars[0].box.right; }},
        {"the character after's box", [](Word& w) { --w.chars[4].box.left; }},
        {"no character after", [](Word& w) { w.chars[3].next = nullptr; }},
        {"the line's x-height", [](Word& w) { ++w.line.x_height; }},
        {"the line's baseline", [](Word& w) { ++w.line.baseline; }},
        {"the line's top", [](Word& w) { ++w.line.deskew_box.top; }},
    };
    const ocn::WornEnlargementScope worn(true);
    for (const Change& c : changes) {
        Word w;
        const Memory memory;
        Asked asked;
        EXPECT_EQ(asked.answer(w, &w.chars[0]), 1) << c.name;
        EXPECT_EQ(asked.answer(w, &w.chars[0]), 1) << c.name << ": asked again";
        c.make(w);
        EXPECT_EQ(asked.answer(w, &w.chars[0]), 2) << c.name << ": found anew";
        EXPECT_EQ(asked.answer(w, &w.chars[0]), 2) << c.name << ": the new one asked again";
    }
    // (the same word after no character, or after a copy of the one before)
    Word w;
    const Memory memory;
    Asked asked;
    EXPECT_EQ(asked.answer(w, &w.chars[0]), 1);
    EXPECT_EQ(asked.answer(w, nullptr), 2) << "at the line's start";
    const OCN_CHAR copy = w.chars[0];
    EXPECT_EQ(asked.answer(w, &copy), 1) << "a copy of the character before";
}

TEST(PieceRuns, AWordIsRememberedOnlyOnAWornEnlargementAndWhileItsMemoryLives)
{
    Word w;
    Asked asked;
    const ocn::WornEnlargementScope worn(true);
    EXPECT_EQ(asked.answer(w, nullptr), 1);
    EXPECT_EQ(asked.answer(w, nullptr), 2) << "no memory lives";
    {
        const Memory memory;
        EXPECT_EQ(asked.answer(w, nullptr), 3);
        {
            const Memory inner;
            EXPECT_EQ(asked.answer(w, nullptr), 4) << "another memory";
            EXPECT_EQ(asked.answer(w, nullptr), 4) << "another memory, asked again";
        }
        EXPECT_EQ(asked.answer(w, nullptr), 3) << "the first memory again";
        {
            const ocn::WornEnlargementScope clean(false);
            EXPECT_EQ(asked.answer(w, nullptr), 5) << "off a worn enlargement";
        }
        // (a memory of other readings is apart from this one)
        const ocn::RememberedWordReadings<double> others;
        EXPECT_EQ(asked.answer(w, nullptr), 3) << "beside a memory of other readings";
    }
    EXPECT_EQ(asked.answer(w, nullptr), 6) << "once the memory is gone";
}

} // namespace
