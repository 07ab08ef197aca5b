// Merging a chain of sub-blocks pair by pair keeps each sub-block's scan and
// takes up only the scans a merge changes; it must merge the same pairs in
// the same order as passes run whole from the first sub-block after every
// merge, whatever the test asks of the two sub-blocks.
#include "libs/glyphon/latin/engine/layout/SubBlockMerging.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace ocntest;

namespace {

using SubBlockMergingTest = EngineTest;
using PairTest = std::function<int(OCN_SUBBLOCK*, OCN_SUBBLOCK*)>;

// The passes run whole: every merge starts the next pass at the first sub-block.
void mergeByWholePasses(OCN_SUBBLOCK* head, const PairTest& test)
{
    // Ends only after a pass in which no pair merged.
    for (bool merged = true; merged;) {
        merged = false;
        for (OCN_SUBBLOCK* s1 = head->next; s1 && !merged; s1 = s1->next) {
            // Sub-blocks without lines stay in the chain but take no part, neither as s1 here nor
            // as s2 below.
            if (!s1->line_list)
                continue;
            // The inner scan also starts at the first sub-block, so a pair can be tested both ways
            // round. That matters for tests that treat their two arguments differently.
            for (OCN_SUBBLOCK* s2 = head->next; s2; s2 = s2->next) {
                if (s2 == s1 || !s2->line_list)
                    continue;
                const int t = test(s1, s2);
                // A negative answer ends the scan of this s1 only; the pass goes on with the next
                // one.
                if (t < 0)
                    break;
                if (t > 0) {
                    // The lines are moved first and the summary of s1 is taken last, so that later
                    // tests see the merged sub-block.
                    ocn::appendLines(s1, s2);
                    ocn::uniteRecords(s1, s2);
                    obtain_sblk_info(s1);
                    merged = true;
                    break;
                }
            }
        }
    }
}

// A chain of one-line sub-blocks: lines of 1..6 characters 20 x 30 placed at
// random on a field, a quarter of them in rows of lines close together.
struct Chain {
    // A head held by value that carries no lines; the real sub-blocks start at head.next, which is
    // where the merging starts too.
    OCN_SUBBLOCK head{};
    Chain(unsigned seed, int count, int field)
    {
        // The same seed gives the same chain within a run, which is what makes two chains
        // comparable.
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> at(0, field), chars(1, 6), near(0, 3);
        OCN_SUBBLOCK* tail = &head;
        int x = 0, y = 0;
        for (int i = 0; i < count; ++i) {
            if (near(random) == 0) {
                // Steps from the previous sub-block: 40 to 130 pixels to the right and -18, -6, 6
                // or 18 pixels down, so runs of near neighbours form.
                x += 40 + near(random) * 30;
                y += near(random) * 12 - 18;
            } else {
                x = at(random);
                y = at(random);
            }
            OCN_LINE* l = ocn_line_alloc();
            OCN_CHAR** chainTail = &l->char_list;
            for (int c = chars(random), k = 0; k < c; ++k) {
                OCN_CHAR* ch = ocn_char_alloc();
                // A pitch of 24 leaves gaps of 4 pixels: from x = 100 the characters cover 100 to
                // 119, 124 to 143 and so on. Both boxes are equal, as on a page without tilt.
                ch->box = ch->deskew_box = {static_cast<int16_t>(x + 24 * k), static_cast<int16_t>(y),
                                            static_cast<int16_t>(x + 24 * k + 19), static_cast<int16_t>(y + 29)};
                *chainTail = ch;
                chainTail = &ch->next;
            }
            // Must follow the characters, since the sub-block below copies its boxes from the
            // line.
            obtain_line_info(l);
            OCN_SUBBLOCK* s = ocn_subblock_alloc();
            s->line_list = l;
            s->box = l->box;
            s->deskew_box = l->deskew_box;
            obtain_sblk_info(s);
            tail->next = s;
            tail = s;
        }
    }
    ~Chain()
    {
        for (OCN_SUBBLOCK* s = head.next; s;) {
            OCN_SUBBLOCK* next = s->next;
            // The link is saved and then cut, so that each call is handed a single sub-block. The
            // head is not allocated and is not freed.
            s->next = nullptr;
            ocn_subblock_free(s);
            s = next;
        }
    }
    // Each sub-block's box, counts and the left-top corners of its lines, in order.
    std::string shape() const
    {
        // Lines are written in list order, so two chains with the same members merged in a
        // different order can still differ. Emptied sub-blocks are written too, which also
        // compares which of a pair survived.
        std::string out;
        for (const OCN_SUBBLOCK* s = head.next; s; s = s->next) {
            const OCN_RECT& r = s->deskew_box;
            out += "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                   std::to_string(r.bottom) + " n" + std::to_string(s->char_count) + ":";
            for (const OCN_LINE* l = s->line_list; l; l = l->next)
                out += " " + std::to_string(l->box.left) + "/" + std::to_string(l->box.top);
            out += "]";
        }
        return out;
    }
};

TEST_F(SubBlockMergingTest, MergesWhatWholePassesMergeInTheirOrder)
{
    struct Case {
        const char* name;
        PairTest test;
    };
    // The tests differ in what a merge can change: boxes only, an early end of the scan, or
    // answers that depend on character counts.
    const Case cases[] = {
        {"near lines", [](OCN_SUBBLOCK* a, OCN_SUBBLOCK* b) {
             return ocn::within(b->deskew_box, a->deskew_box, 30, 20) && ocn::linesWithin(a, b, 30, 20) ? 1 : 0;
         }},
        {"near lines, a scan ended by a sub-block far below", [](OCN_SUBBLOCK* a, OCN_SUBBLOCK* b) {
             if (b->deskew_box.top > a->deskew_box.bottom + 300)
                 return -1;
             return ocn::within(b->deskew_box, a->deskew_box, 60, 25) && ocn::linesWithin(a, b, 60, 25) ? 1 : 0;
         }},
        {"a merge only while the two stay small", [](OCN_SUBBLOCK* a, OCN_SUBBLOCK* b) {
             // Merging can turn a yes into a no: 8 and 6 characters may still join, but the
             // resulting 14 accept nothing more.
             if (a->char_count + b->char_count > 14)
                 return 0;
             return ocn::within(b->deskew_box, a->deskew_box, 200, 200) ? 1 : 0;
         }},
        {"a scan ended by a larger sub-block", [](OCN_SUBBLOCK* a, OCN_SUBBLOCK* b) {
             // Depends on the order of the pair: 3 characters against 12 end the scan, 12 against
             // 3 do not. Single lines of at most 6 characters never trigger it, so it comes into
             // play only after merges.
             if (b->char_count > a->char_count + 8)
                 return -1;
             return ocn::within(b->deskew_box, a->deskew_box, 80, 40) ? 1 : 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (unsigned seed = 1; seed <= 25; ++seed) {
            // Merging alters a chain, so each way gets its own, built from the same seed.
            Chain whole(seed, 60, 1200), kept(seed, 60, 1200);
            ASSERT_EQ(whole.shape(), kept.shape());
            long wholeTests = 0, keptTests = 0;
            mergeByWholePasses(&whole.head, [&](OCN_SUBBLOCK* a, OCN_SUBBLOCK* b) {
                ++wholeTests;
                return c.test(a, b);
            });
            ocn::mergeSubBlocks(&kept.head, [&](OCN_SUBBLOCK* a, OCN_SUBBLOCK* b) {
                ++keptTests;
                return c.test(a, b);
            });
            ASSERT_EQ(kept.shape(), whole.shape()) << "seed " << seed;
            // Keeping scans may save tests but must not cost more than starting over.
            EXPECT_LE(keptTests, wholeTests) << "seed " << seed;
        }
    }
}

} // namespace
