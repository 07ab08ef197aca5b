#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/recheck/tests/LatinWrapper.h"

#include "libs/glyphon/Kernel/Attribute.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rechecktest::latinResult;

// A line spelt as a string of one-letter characters:
//   A  a Latin letter read inside the CJK line (type 4, 'A', S 40)
//   S  a sure Latin letter (confidence 32, S 60)
//   0  the same with type 0 (S 70)
//   C  a plain ideograph (S -3)
//   p  a look-alike ideograph (下), not suspect (S 17)
//   q  the same, suspect (S 23)
//   *  '*' typed as an ideograph;  +  '*' typed as a Latin letter
//   _  a blank (code -32, type 9)
//   .  a symbol with a double-byte code (type 2, S 10)
//   T  a tab entry with a positive code (type 18, S 50);  t  the same split in two
//   L  a Latin-engine entry (type 10)
// Every character has one component covering it unless it is split.
class AttributeDecision : public rechecktest::LatinPageTest {
protected:
    OCR_LINE* line(const std::string& spelt, int dataType = 119, int direction = OCR_DIR_HORIZONTAL)
    {
        OCR_LINE* l = makeLine({}, direction);
        OCR_CHAR** next = &l->lpChar;
        int x = 0;
        for (char k : spelt) {
            OCR_CHAR* c = makeChar(x, 0, x + 19, 19, 500);
            c->Distance[0] = 100;
            c->nType = 1;
            bool split = false;
            switch (k) {
            case 'A': c->Code[0] = -65; c->nType = 4; break;
            case 'S': c->Code[0] = -65; c->nType = 4; c->cMark = 32; break;
            case '0': c->Code[0] = -65; c->nType = 0; c->cMark = 32; break;
            case 'C': break;
            case 'p': c->Code[0] = 22; break;
            case 'q': c->Code[0] = 22; set_attribute(OCR_ATTR_DOUBTFUL, c->attri, 1); break;
            case '*': c->Code[0] = -42; break;
            case '+': c->Code[0] = -42; c->nType = 4; break;
            case '_': c->Code[0] = -32; c->nType = 9; break;
            case '.': c->Code[0] = 100; c->nType = 2; break;
            case 'T': c->Code[0] = 100; c->nType = 18; break;
            case 't': c->Code[0] = 100; c->nType = 18; split = true; break;
            case 'u': c->Code[0] = -65; c->nType = 18; split = true; break;
            case 'L': c->Code[0] = -65; c->nType = 10; break;
            default: ADD_FAILURE() << k;
            }
            if (split) {
                c->lpCpnt = makeCpnt(x, 0, x + 7, 19);
                c->lpCpnt->lpNext = makeCpnt(x + 12, 0, x + 19, 19);
            } else {
                c->lpCpnt = makeCpnt(x, 0, x + 19, 19);
            }
            *next = c;
            next = &c->lpNext;
            x += 24;
        }
        set_attribute(OCR_ATTR_DATA_TYPE, l->attri, dataType);
        return l;
    }
    static std::string classes(const OCR_LINE* l)
    {
        std::string s;
        for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
            s += static_cast<char>('0' + c->lang_class);
        return s;
    }
    std::string decide(OCR_LINE* l, int language = DUDO_CODEPAGE_BIG5)
    {
        nDudoLanguage = static_cast<uint8_t>(language);
        PAGEINFO page{};
        AVG_PARA para{};
        para.width_conf = para.height_conf = -1;
        EXPECT_EQ(determine_character_attribute(l, &page, nullptr, 5000, 0, &para), 1);
        const std::string out = classes(l);
        line_free(l);
        return out;
    }
};

TEST_F(AttributeDecision, ScoresNeighboursAndGuardsGiveTheClasses)
{
    struct Case {
        const char* what;
        std::string line;
        int dataType;
        int language;
        std::string classes;
    } const cases[] = {
        {"Latin-engine entries and blanks only", "L_L", 119, 0, "444"},
        {"an English data type starts every character at 50", "CCC", 7, 0, "444"},
        {"the same ideographs on a CJK line", "CCC", 119, 0, "000"},
        {"'*' read as an ideograph scores 0", "A*A", 119, 0, "202"},
        {"'*' read as anything else scores 40", "A+A", 119, 0, "444"},
        {"a space between English words joins them", "A_AA", 119, 0, "4444"},
        {"a space at the line start keeps its own score", "_SS", 119, 0, "044"},
        {"a space followed only by the last character keeps its own", "S_S", 119, 0, "404"},
        {"undecided between English becomes English", "SqS", 119, 0, "444"},
        {"undecided beside Chinese stays undecided", "CqC", 119, 0, "030"},
        {"English between Chinese drops to 15", "CAC", 119, 0, "020"},
        {"scoring 45 or more with a type it stays", "CSC", 119, 0, "040"},
        {"scoring 45 or more with type 0 it drops", "C0C", 119, 0, "020"},
        {"a split shape with a positive code drops", "CtC", 119, 0, "020"},
        {"a split shape with a negative code stays", "CuC", 119, 0, "040"},
        {"a whole shape with a positive code stays", "CTC", 119, 0, "040"},
        {"a symbol at the line end follows its one neighbour", "S.", 119, 0, "44"},
        {"a symbol between English and Chinese stays", "S.C", 119, 0, "410"},
        {"a Japanese opening bracket closed on the left", "C\x01S", 119, 2, "024"},
        {"a Japanese opening bracket open on the left", "S\x01S", 119, 2, "444"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string spelt = c.line;
        OCR_LINE* l = nullptr;
        if (spelt.find('\x01') != std::string::npos) {
            spelt.replace(spelt.find('\x01'), 1, "p");
            l = line(spelt, c.dataType);
            l->lpChar->lpNext->Code[0] = 6683;
            l->lpChar->lpNext->nType = 2;
        } else {
            l = line(spelt, c.dataType);
        }
        EXPECT_EQ(decide(l, c.language), c.classes);
    }
}

TEST_F(AttributeDecision, TheLatinEnginesConfidenceRaisesAStrongSpotsRun)
{
    // "Ap": a Latin letter (S 40) and a look-alike ideograph (S 17) form a
    // run with a weak member; the engine's confidence over the ideograph
    // raises it to 25 (at 32) or 20 (at 16 to 31).
    struct Case {
        const char* what;
        int confirm; // -1: the engine reads nothing
        int status;
        std::string classes;
    } const cases[] = {
        {"returned at 32", 32, 1, "44"},
        {"returned at 31", 31, 1, "43"},
        {"returned at 16", 16, 1, "43"},
        {"returned at 15", 15, 1, "42"},
        {"a failed request", 32, 0, "42"},
        {"nothing read", -1, 1, "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        latin.oneRegions.clear();
        latin.status = c.status;
        latin.read = [&](const OCR_COORDINATE& r) {
            std::vector<OCR_CHAR> out;
            if (c.confirm >= 0) {
                out.push_back(latinResult(-65, {r.left, r.top, r.left + 19, r.bottom}, 32));
                out.push_back(latinResult(-66, {r.left + 24, r.top, r.right, r.bottom}, c.confirm));
            }
            return out;
        };
        EXPECT_EQ(decide(line("Ap")), c.classes);
        ASSERT_EQ(latin.oneRegions.size(), 1u);
        EXPECT_EQ(latin.oneRegions[0].left, 0);
        EXPECT_EQ(latin.oneRegions[0].right, 43);
    }
    // Vertical lines never ask the engine.
    latin.oneRegions.clear();
    decide(line("Ap", 119, OCR_DIR_VERTICAL));
    EXPECT_TRUE(latin.oneRegions.empty());
}

TEST_F(AttributeDecision, LineHelpersAndTables)
{
    OCR_LINE* l = line("AACL");
    EXPECT_EQ(get_character_number_per_line(l), 4);
    EXPECT_EQ(calculate_english_line_probability(l), 75);
    EXPECT_EQ(be_chinese_line(l), 1);
    line_free(l);
    EXPECT_EQ(calculate_english_line_probability(nullptr), 0);
    EXPECT_EQ(be_chinese_line(nullptr), 0);

    short S[] = {0, 9, 10, 14, 15, 19, 20, 24, 25, -5};
    short P[10] = {};
    determine_Chinese_English_probability(9, S, P);
    EXPECT_EQ(std::vector<short>(P + 1, P + 10), (std::vector<short>{0, 1, 1, 2, 2, 3, 3, 4, 0}));

    struct Pattern {
        long code;
        unsigned char language;
        int result;
    } const patterns[] = {{496, 2, 1}, {6686, 2, 1}, {2948, 1, 1}, {4326, 3, 1}, {19370, 0, 1}, {19370, 9, 1},
                          {496, 1, 0}, {4325, 3, 0}, {0, 0, 0}};
    for (const Pattern& p : patterns)
        EXPECT_EQ(MayBeAEnglishPattern(p.code, p.language), p.result) << p.code << " " << int(p.language);

    // Column coverage: whole, a gap, a piece outside the cell, no piece.
    OCR_CHAR* c = makeChar(10, 0, 29, 19);
    EXPECT_EQ(multi_parts_hor(c), 1) << "no component covers anything";
    c->lpCpnt = makeCpnt(10, 0, 29, 19);
    EXPECT_EQ(multi_parts_hor(c), 0);
    c->lpCpnt->x2 = 18;
    c->lpCpnt->lpNext = makeCpnt(20, 0, 40, 19);
    EXPECT_EQ(multi_parts_hor(c), 1) << "column 19 is open";
    c->lpCpnt->lpNext->x1 = 19;
    EXPECT_EQ(multi_parts_hor(c), 0);
    c->coord.right = 1 << 30;
    EXPECT_EQ(multi_parts_hor(c), 1) << "a claimed width beyond every piece";
    char_free(c);
}

} // namespace
