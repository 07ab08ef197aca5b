// The least character distance between lines and sub-blocks, which the merge
// rules ask for pair after pair of sub-blocks: it skips the characters whose
// boxes are already too far, and must give what measuring every pair gives.
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace ocntest;

namespace {

using R = OCN_RECT;
using LineDistanceTest = EngineTest;

// Chains one character per box in the order given and leaves the line's own box as allocated. With
// no boxes the character list stays as ocn_line_alloc made it.
OCN_LINE* lineOf(const std::vector<R>& boxes)
{
    OCN_LINE* l = ocn_line_alloc();
    // tail addresses the link to fill next, so the first character needs no special case.
    OCN_CHAR** tail = &l->char_list;
    for (const R& r : boxes) {
        OCN_CHAR* c = ocn_char_alloc();
        // Both boxes get the same rectangle, so the result does not depend on which of them the
        // distance reads.
        c->box = c->deskew_box = r;
        *tail = c;
        tail = &c->next;
    }
    return l;
}

OCN_SUBBLOCK* sblkOf(const std::vector<std::vector<R>>& lines)
{
    OCN_SUBBLOCK* s = ocn_subblock_alloc();
    OCN_LINE** tail = &s->line_list;
    for (const auto& boxes : lines) {
        *tail = lineOf(boxes);
        tail = &(*tail)->next;
    }
    return s;
}

// Every pair measured, with the rule's own 16-bit gaps.
int everyPair(const std::vector<std::vector<R>>& a, const std::vector<std::vector<R>>& b)
{
    // The cast comes before the clamp, so a wide gap can wrap to zero: 42000 becomes -23536 and
    // counts as 0, just as overlapping boxes do.
    auto gap = [](int v) { return std::max(0, static_cast<int>(static_cast<int16_t>(v))); };
    // Stays the answer when either side has no characters, and caps longer diagonals so that the
    // final cast changes nothing.
    int best = 32767;
    for (const auto& la : a)
        for (const auto& lb : b)
            for (const R& x : la)
                for (const R& y : lb) {
                    const int gx = gap(std::max(x.left, y.left) - std::min(x.right, y.right));
                    const int gy = gap(std::max(x.top, y.top) - std::min(x.bottom, y.bottom));
                    // The root is cut, not rounded: gaps of 3 and 5 give 5.83, hence 5.
                    best = std::min(best, static_cast<int>(std::sqrt(static_cast<double>(gx) * gx +
                                                                     static_cast<double>(gy) * gy)));
                }
    return static_cast<int16_t>(best);
}

struct Field {
    const char* name;
    int low, high;     // where the boxes' corners lie
    int size;          // the largest side of a box
    bool malformed;    // some boxes with left > right or top > bottom
};

TEST_F(LineDistanceTest, SkippingFarCharactersGivesWhatEveryPairGives)
{
    const Field fields[] = {
        {"a page", 0, 3500, 40, false},
        {"left of and above the page", -400, 600, 30, false},
        {"at the edge of exact 16-bit gaps", 16000, 16383, 60, false},
        {"past it, where gaps wrap", -32000, 32000, 200, false},
        {"boxes turned inside out", 0, 2000, 40, true},
    };
    // One seeded generator runs through all fields, so a failing round repeats, but adding or
    // reordering fields changes the boxes of those after them.
    std::mt19937 random(20261218);
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        // Corners stop a box's size short of high, which keeps right and bottom within the field
        // and within 16 bits.
        std::uniform_int_distribution<int> corner(f.low, f.high - f.size), side(0, f.size), count(0, 6);
        for (int round = 0; round < 300; ++round) {
            auto lines = [&] {
                // One to four lines, never none, because a[0] and b[0] are read below; a line may
                // still be empty.
                std::vector<std::vector<R>> out(static_cast<size_t>(1 + count(random) / 2));
                for (auto& boxes : out)
                    for (int n = count(random); n > 0; --n) {
                        const int x = corner(random), y = corner(random);
                        R r{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + side(random)),
                            static_cast<int16_t>(y + side(random))};
                        // n counts down, so a line of six has its first and fourth boxes turned,
                        // and a line under three has none.
                        if (f.malformed && n % 3 == 0)
                            std::swap(r.left, r.right);
                        boxes.push_back(r);
                    }
                return out;
            };
            const auto a = lines(), b = lines();
            OCN_SUBBLOCK* s = sblkOf(a);
            OCN_SUBBLOCK* t = sblkOf(b);
            ASSERT_EQ(two_sblk_distance(s, t), everyPair(a, b)) << "round " << round;
            ASSERT_EQ(two_line_distance(s->line_list, t->line_list), everyPair({a[0]}, {b[0]})) << "round " << round;
            // Character records are finite, so each of the 1500 rounds gives its own back.
            ocn_subblock_free(s);
            ocn_subblock_free(t);
        }
    }
}

} // namespace
