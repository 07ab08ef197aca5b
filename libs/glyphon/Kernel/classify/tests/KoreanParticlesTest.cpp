#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"
#include "libs/glyphon/Kernel/classify/KoreanParticles.h"
#include "libs/glyphon/Kernel/classify/tests/KscTestText.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// The kernel code of one Hangul syllable or ASCII mark given in UTF-8.
int code(const std::string& utf8)
{
    if (utf8.size() == 1)
        return -static_cast<int>(static_cast<unsigned char>(utf8[0]));
    return ksc_test::syllableIndex(utf8);
}

// The syllables of a UTF-8 string, one string each.
std::vector<std::string> syllables(const std::string& utf8)
{
    return ksc_test::characters(utf8);
}

// A line of records from words of syllables, a blank record between two
// words; a syllable written "올/을" is read 올 with 을 behind it.
struct Line {
    std::deque<OCR_CHAR> chars;
    OCR_LINE line{};

    explicit Line(const std::vector<std::string>& readings)
    {
        for (const std::string& r : readings) {
            OCR_CHAR c{};
            if (r == " ") {
                c.nType = OCR_CHAR_TYPE_BLANK;
                c.Code[0] = OCR_CODE_BLANK;
                c.nCandidate = 1;
            } else {
                const size_t slash = r.find('/');
                c.Code[0] = code(r.substr(0, slash));
                c.nCandidate = 1;
                if (slash != std::string::npos)
                    for (const std::string& s : syllables(r.substr(slash + 1)))
                        c.Code[c.nCandidate++] = code(s);
            }
            chars.push_back(c);
        }
        for (size_t i = 0; i + 1 < chars.size(); ++i)
            chars[i].lpNext = &chars[i + 1];
        line.lpChar = chars.empty() ? nullptr : &chars.front();
    }
    // The first code of each record.
    std::vector<int> firsts() const
    {
        std::vector<int> out;
        for (const OCR_CHAR& c : chars)
            out.push_back(c.Code[0]);
        return out;
    }
};

std::vector<int> codes(const std::vector<std::string>& text)
{
    std::vector<int> out;
    for (const std::string& s : text)
        out.push_back(s == " " ? OCR_CODE_BLANK : code(s));
    return out;
}

TEST(KoreanParticles, AFinalConsonantTellsWhichSyllableEndsTheWord)
{
    EXPECT_EQ(ksc_syllable_has_final(code("각")), 1);
    EXPECT_EQ(ksc_syllable_has_final(code("을")), 1);
    EXPECT_EQ(ksc_syllable_has_final(code("가")), 0);
    EXPECT_EQ(ksc_syllable_has_final(code("시")), 0);
    EXPECT_EQ(ksc_syllable_has_final(-'A'), 0);
}

// The object particle and the honorific ending take their form where the
// reading gave a look-alike; words that are written with the look-alike, or
// go on after it, keep it.
TEST(KoreanParticles, TheParticleAndTheEndingTakeTheirFormsAndOtherWordsKeepTheirs)
{
    const struct {
        const char* name;
        std::vector<std::string> readings;
        std::vector<std::string> expected;
        int changed;
    } cases[] = {
        {"을 read 올 after a final consonant", {"책", "올/을", " ", "읽"}, {"책", "을", " ", "읽"}, 1},
        {"을 read 울 at the line's end", {"배", "포", "판", "울/음을"}, {"배", "포", "판", "을"}, 1},
        {"을 read 읖", {"길", "읖/을"}, {"길", "을"}, 1},
        {"을 read 올 after a closing quotation mark", {"판", "\"", "올/을"}, {"판", "\"", "을"}, 1},
        {"올 after a quoted vowel", {"나", "\"", "올/을"}, {"나", "\"", "올"}, 0},
        {"올 after a vowel: a verb", {"나", "올/을", " ", "때"}, {"나", "올", " ", "때"}, 0},
        {"올 inside a word", {"책", "올/을", "리", "다"}, {"책", "올", "리", "다"}, 0},
        {"올 after a blank", {"책", " ", "올/을", "해"}, {"책", " ", "올", "해"}, 0},
        {"을 not among the candidates", {"책", "올/울"}, {"책", "올"}, 0},
        {"물방울 is a word", {"물", "방", "울/을"}, {"물", "방", "울"}, 0},
        {"에탄올 is a word", {"에", "탄", "올/을"}, {"에", "탄", "올"}, 0},
        {"하십시오 read 하심시오", {"하", "심/십", "시", "오"}, {"하", "십", "시", "오"}, 1},
        {"하십시다 read 하심시다", {"하", "심/심십", "시", "다"}, {"하", "십", "시", "다"}, 1},
        {"점심시간 is a word", {"점", "심/십", "시", "간"}, {"점", "심", "시", "간"}, 0},
        {"심 without 십 behind it", {"하", "심/삼", "시", "오"}, {"하", "심", "시", "오"}, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Line line(k.readings);
        EXPECT_EQ(settle_korean_particles(&line.line), k.changed);
        EXPECT_EQ(line.firsts(), codes(k.expected));
    }
}

// The candidate moving up takes its distance along, and those before it
// keep their order behind it.
TEST(KoreanParticles, TheOthersKeepTheirOrderBehindTheNewFirstCode)
{
    Line line({"책", "올/울을"});
    OCR_CHAR& c = line.chars[1];
    c.Distance[0] = 10, c.Distance[1] = 20, c.Distance[2] = 30;
    ASSERT_EQ(settle_korean_particles(&line.line), 1);
    EXPECT_EQ(c.Code[0], code("을"));
    EXPECT_EQ(c.Code[1], code("올"));
    EXPECT_EQ(c.Code[2], code("울"));
    EXPECT_EQ(c.Distance[0], 30);
    EXPECT_EQ(c.Distance[1], 10);
    EXPECT_EQ(c.Distance[2], 20);
    EXPECT_EQ(c.nCandidate, 3);
    EXPECT_EQ(settle_korean_particles(nullptr), -2);
}

} // namespace
