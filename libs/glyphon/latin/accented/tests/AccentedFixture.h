// Hand-set states for the accented-letter verifiers' tables: a solid bar
// whose lists, bands, parts, steps and turns a case sets for one path, the
// language it is read in, and the mark detection scripted.
#pragma once

#include "libs/glyphon/latin/accented/AccentKit.h"
#include "libs/glyphon/latin/accented/AccentedTrace.h"
#include "libs/glyphon/latin/fre/tests/FreFixture.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace acctest {

constexpr uint32_t kEnglish = 0x1, kGerman = 0x2, kFrench = 0x4, kSpanish = 0x8, kItalian = 0x10, kSwedish = 0x20,
                   kDutch = 0x40, kFinnish = 0x80, kDanish = 0x100, kPortuguese = 0x200, kTurkish = 0x400,
                   kBokmal = 0x800, kNynorsk = 0x1000, kPolish = 0x2000, kGreek = 0x20000, kHungarian = 0x40000,
                   kCzech = 0x10000000;

// The openings of a bay (a region's kind).
constexpr int kOpenUpperRight = 2, kOpenLowerRight = 4, kOpenLowerLeft = 6, kOpenUpperLeft = 8;

// The mark detection's answers the cases of several letters script: one mark
// found and kept, a caron, several marks, none.
constexpr fre::accented::ScriptedDetection kMarkFound{1, 0xFFFF, 0}, kCaronFound{1, fre::accented::kCaron, 0},
    kSeveralMarks{1, 0xFFFF, 1}, kNoMark{0, 0, 0};

// The ligatures' codes, which the verifiers of either ligature tell apart.
constexpr uint16_t kSmallAE = 230, kSmallOE = 339;

// A region over rows first..last (mid row between), centred on column
// `centre`, with the given opening.
inline FRE_REGION region(int first, int last, int centre = 0, int open = 0)
{
    FRE_REGION r{};
    r.first_row = static_cast<int16_t>(first);
    r.last_row = static_cast<int16_t>(last);
    r.mid_row = static_cast<int16_t>((first + last) / 2);
    r.gravity_col = static_cast<int16_t>(centre);
    r.kind = static_cast<int16_t>(open);
    return r;
}

inline void setList(FRE_REGION_LIST* l, std::initializer_list<FRE_REGION> regions)
{
    *l = FRE_REGION_LIST{};
    for (const FRE_REGION& r : regions)
        if (l->count < FRE_MAX_REGIONS)
            l->regions[l->count++] = r;
}

inline void setBands(FRE_CHAR_STATE* s, std::initializer_list<std::pair<int, int>> bands)
{
    for (int i = 0; i < 1 + 2 * FRE_MAX_BANDS; ++i)
        s->blank_bands[i] = 0;
    for (const auto& [first, last] : bands) {
        const int i = s->blank_bands[0]++;
        s->blank_bands[1 + 2 * i] = static_cast<int16_t>(first);
        s->blank_bands[2 + 2 * i] = static_cast<int16_t>(last);
    }
}

// Black parts with the given bottom rows (the other fields 0).
inline void setParts(FRE_CHAR_STATE* s, std::initializer_list<int> bottoms)
{
    *s->black_parts = FRE_BLACK_PARTS{};
    for (int b : bottoms) {
        FRE_BLACK_PART& p = s->black_parts->parts[s->black_parts->count++];
        p.bottom_row = static_cast<int16_t>(b);
    }
}

// Signed step rows of a side (sizes all 3).
inline void setSteps(int16_t* j, std::initializer_list<int> rows)
{
    for (int i = 0; i < FRE_JUMPS; ++i)
        j[i] = 0;
    for (int r : rows) {
        const int k = ++j[0];
        j[k] = static_cast<int16_t>(r);
        j[8 + k] = 3;
    }
}

// Signed turn rows of a side profile.
inline void setTurns(int16_t* p, std::initializer_list<int> rows)
{
    p[10] = 0;
    for (int r : rows) {
        const int k = ++p[10];
        p[10 + k] = static_cast<int16_t>(r);
    }
}

// Signed step rows of a side with their sizes, as (row, size) pairs.
inline void setStepsSized(int16_t* j, std::initializer_list<std::pair<int, int>> rowsAndSizes)
{
    for (int i = 0; i < FRE_JUMPS; ++i)
        j[i] = 0;
    for (const auto& [row, size] : rowsAndSizes) {
        const int k = ++j[0];
        j[k] = static_cast<int16_t>(row);
        j[8 + k] = static_cast<int16_t>(size);
    }
}

// The edge columns of a side profile from the top sample on.
inline void setProfileCols(int16_t* p, std::initializer_list<int> cols)
{
    int i = 0;
    for (int c : cols)
        if (i < 5)
            p[i++] = static_cast<int16_t>(c);
}

// Row r of the gap table as white runs of the given lengths, left to right,
// with one black column between neighbours and the rest of the width black
// before the last run.
inline void setRow(FRE_CHAR_STATE* s, int r, std::initializer_list<int> whites)
{
    // A setting made for a taller letter leaves out the rows this one lacks.
    if (r < 0 || r >= s->height)
        return;
    FRE_GAP_ROW& g = s->gap_table[r];
    g = FRE_GAP_ROW{};
    int total = 0;
    for (int w : whites)
        total += w;
    const int n = static_cast<int>(whites.size());
    const int lastBlack = s->width - total - (n - 2); // black columns before the last run
    int col = 0, k = 0;
    for (int w : whites) {
        g.runs[k].start = static_cast<int16_t>(col);
        g.runs[k].length = static_cast<int16_t>(w);
        col += w + (k == n - 2 ? lastBlack : 1);
        ++k;
    }
    g.count = static_cast<int16_t>(n);
}

// Rows 0..7 of the top outline of a mark joined to the letter: a slant
// (both edges moving left going down, as an acute's) or a V (as a
// caron's); the `arms` rows cross the mark in two black runs either way.
inline void topRows(FRE_CHAR_STATE* s, bool v, std::initializer_list<int> arms = {})
{
    const int w = s->width;
    for (int r = 0; r < 8; ++r)
        setRow(s, r, v ? std::initializer_list<int>{r, r} : std::initializer_list<int>{8 - r, r});
    for (int r : arms)
        setRow(s, r, v ? std::initializer_list<int>{r, w - 2 * r - 2 - 1, r} : std::initializer_list<int>{8 - r, 2, r});
}

// Rows from..to, each as setRow gives it.
inline void fillRows(FRE_CHAR_STATE* s, int from, int to, std::initializer_list<int> whites)
{
    for (int r = from; r <= to; ++r)
        setRow(s, r, whites);
}

// A case's state setting, and one laid over another.
using StateEdit = std::function<void(FRE_CHAR_STATE*)>;
inline StateEdit andThen(StateEdit first, StateEdit second)
{
    return [first, second](FRE_CHAR_STATE* s) {
        first(s);
        second(s);
    };
}

// What a verifier did with one hand-set case.
struct Outcome {
    int answer;
    uint16_t code;
    uint16_t flags;
    std::vector<uint16_t> slots; // the written candidate slots, up to the first untouched one
};

inline Outcome run(int (*verifier)(FRE_CHAR_STATE*), FRE_CHAR_STATE* s)
{
    Outcome o{verifier(s), s->result_code, s->verifier_flags, {}};
    for (uint16_t c : s->candidates) {
        if (c == fretest::kUntouchedCandidate)
            break;
        o.slots.push_back(c);
    }
    return o;
}

// One case of a verifier's table: the key, the language, the detection's
// script, how to set the state, and what must come out.
struct Case {
    const char* what;
    int16_t key;
    uint32_t language;
    fre::accented::ScriptedDetection detection;
    std::function<void(FRE_CHAR_STATE*)> set;
    int answer;
    uint16_t code = 0;
    uint16_t flags = 0;
    std::vector<uint16_t> slots = {};
};

// Every acceptance carries a confidence: a flag word outside the graded
// table (32 | 8 = 40 when the marks are ambiguous) scores as its lowest
// graded part, never as nothing.
inline void expectConfidence(uint16_t flags, const char* what)
{
    constexpr uint16_t kNormalPass = 0x0101;
    EXPECT_GT(ComputeConfidence(flags, kNormalPass), 0u) << what << " flags " << flags;
    if (flags == 40) {
        EXPECT_EQ(ComputeConfidence(flags, kNormalPass), ComputeConfidence(8, kNormalPass)) << what;
    }
}

inline void runTable(int (*verifier)(FRE_CHAR_STATE*), const std::vector<Case>& cases, int h = 24, int w = 16)
{
    for (const Case& c : cases) {
        fretest::HandSetBar bar(h, w, c.key);
        FRE_CHAR_STATE* s = bar.s.get();
        s->language_mask = c.language;
        setBands(s, {});
        c.set(s);
        fre::accented::DetectionScriptScope scope(c.detection);
        const Outcome o = run(verifier, s);
        EXPECT_EQ(o.answer, c.answer) << c.what;
        if (c.answer == 1) {
            EXPECT_EQ(o.code, c.code) << c.what;
            EXPECT_EQ(o.flags, c.flags) << c.what;
            EXPECT_EQ(o.slots, c.slots) << c.what;
            expectConfidence(o.flags, c.what);
        } else {
            EXPECT_EQ(o.code, 0) << c.what;
            EXPECT_TRUE(o.slots.empty()) << c.what;
        }
    }
}

} // namespace acctest
