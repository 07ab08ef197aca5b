// Merging the sub-blocks of a chain pair by pair until no pair merges.
#pragma once

#include "libs/glyphon/latin/engine/layout/LayoutUtil.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"

#include <cstddef>
#include <vector>

namespace ocn {

// Repeats passes over the chain until one merges nothing. test(S1, S2) is 1
// to merge S2 into S1, 0 to go on, -1 to end S1's scan; every merge restarts
// the pass from the first sub-block.
//
// The passes are not run again from the start: a test answers from its two
// sub-blocks alone, and a merge changes only S1 (grown) and S2 (left without
// lines), so each sub-block's scan is kept (where it stopped and why) and
// only the scans the merge can change are taken up again. The merges are
// those, in that order, of the passes run whole, which cost a pass over
// every pair per merge on a page of many small sub-blocks.
template <typename Test>
void mergeSubBlocks(OCN_SUBBLOCK* head, Test test)
{
    std::vector<OCN_SUBBLOCK*> chain;
    for (OCN_SUBBLOCK* s = head->next; s; s = s->next)
        chain.push_back(s);
    const size_t n = chain.size();
    // Sub-block x's scan, once made, stops at stop[x] with answer[x] (1 or
    // -1), or runs to the end (stop n, answer 0). A pass makes a scan only
    // when it reaches its sub-block, as the passes run whole did.
    std::vector<size_t> stop(n, n);
    std::vector<int> answer(n, 0);
    std::vector<bool> scanned(n, false);
    auto scan = [&](size_t x, size_t from) {
        scanned[x] = true;
        for (size_t y = from; y < n; ++y) {
            if (y == x || !chain[y]->line_list)
                continue;
            if (const int t = test(chain[x], chain[y]); t != 0) {
                stop[x] = y;
                answer[x] = t < 0 ? -1 : 1;
                return;
            }
        }
        stop[x] = n;
        answer[x] = 0;
    };
    for (;;) {
        // The pass merges at the first sub-block whose scan stops at a merge.
        size_t x = 0;
        for (; x < n; ++x) {
            if (!chain[x]->line_list)
                continue;
            if (!scanned[x])
                scan(x, 0);
            if (answer[x] > 0)
                break;
        }
        if (x == n)
            return;
        const size_t y = stop[x];
        appendLines(chain[x], chain[y]);
        uniteRecords(chain[x], chain[y]);
        obtain_sblk_info(chain[x]);
        for (size_t z = 0; z < n; ++z) {
            if (!chain[z]->line_list || !scanned[z])
                continue;
            if (z == x || stop[z] == x) {
                // Its own scan, or the scan that stopped at the grown one.
                scan(z, z == x ? 0 : x);
                continue;
            }
            // Before where it stopped every test answered 0: only the grown
            // one may answer otherwise now.
            if (x < stop[z]) {
                if (const int t = test(chain[z], chain[x]); t != 0) {
                    stop[z] = x;
                    answer[z] = t < 0 ? -1 : 1;
                    continue;
                }
            }
            // A scan that stopped at the one now without lines goes on past it.
            if (stop[z] == y)
                scan(z, y + 1);
        }
    }
}

} // namespace ocn
