// The layout's front door: the modes of pre-processing, the whole-page
// analysis (components to blocks, approximate blocks along wide white gaps,
// sub-block building) and its progress reports.
#include "libs/glyphon/latin/engine/PageImageOps.h"
#include "libs/glyphon/latin/engine/layout/LayoutUtil.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"
#include "libs/glyphon/latin/engine/layout/TableGrid.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>


namespace {

using namespace ocn_param;

// Null until a callback is registered, and report() then does nothing; registering null turns the
// reports off again.
OCN_PERCENT_CALLBACK PreprocShowPercent = nullptr;

void report(int done, int total, int stage)
{
    if (PreprocShowPercent)
        PreprocShowPercent(done, total, stage);
}

// The cut arrays hold this many segments a direction.
constexpr int kMaxSegments = 256;

// Both ends are positions along one axis. After a cut, end is the first white position behind the
// ink; only the last segment ends on hi itself.
struct Segment {
    int start, end;
};

// Segments of a profile over [lo, hi] split by white runs wider than gap;
// beyond kMaxSegments only the widest runs cut.
std::vector<Segment> segmentsOf(const ocn::Counters<uint32_t>& profile, int lo, int hi, int gap)
{
    struct Run {
        int start, end; // first white column, next inked column
    };
    std::vector<Run> runs;
    int white = -1;
    for (int x = lo; x <= hi; ++x) {
        if (profile[x] == 0) {
            if (white < 0)
                white = x;
        } else {
            // A run counts only once ink closes it, and a run exactly as wide as gap does not cut.
            // With lo 0, hi 20, ink on 0..5 and 12..20 and gap 4, the run {6, 12} is 6 wide and
            // gives the segments {0, 6} and {12, 20}.
            if (white >= 0 && x - white > gap)
                runs.push_back({white, x});
            white = -1;
        }
    }
    // n runs make n + 1 segments, so 255 runs are the most that fit. The stable sort keeps the
    // earlier of two equally wide runs.
    if (static_cast<int>(runs.size()) > kMaxSegments - 1) {
        std::stable_sort(runs.begin(), runs.end(),
                         [](const Run& a, const Run& b) { return a.end - a.start > b.end - b.start; });
        runs.resize(kMaxSegments - 1);
        // Back to position order, because the loop below takes each segment's start from the run
        // before it.
        std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.start < b.start; });
    }
    std::vector<Segment> out;
    int start = lo;
    for (const Run& r : runs) {
        out.push_back({start, r.start});
        start = r.end;
    }
    out.push_back({start, hi});
    return out;
}

// Splices the whole chain that starts at more, not just one component, and sets next and link
// alike, as both are kept pointing at the same follower.
void appendTo(OCN_CPNT*& list, OCN_CPNT* more)
{
    if (!more)
        return;
    if (OCN_CPNT* last = ocn::lastOf(list))
        last->next = last->link = more;
    else
        list = more;
}

// Moves the components of from that claim(c) accepts to the end of to.
template <typename Claim>
void moveClaimed(OCN_CPNT*& from, OCN_CPNT*& to, Claim claim)
{
    // The stack head lets the first component be taken out like any other; from is read back
    // afterwards because its old first component may have moved to the other list.
    OCN_CPNT head{};
    head.next = head.link = from;
    appendTo(to, ocn::takeFrom(&head, claim));
    from = head.next;
}

// Edges are inclusive, so a component touching the border from within counts as held.
bool contains(const OCN_RECT& r, const OCN_CPNT_RECT& b)
{
    return b.left >= r.left && b.right <= r.right && b.top >= r.top && b.bottom <= r.bottom;
}

// Splits off pictures, large components and what falls on dense pictures,
// then builds the block's sub-blocks.
void buildBlock(OCN_IMAGE* image, OCN_BLOCK* b, bool findPictures)
{
    const int S = b->param[char_size];
    // The helpers below work on a list behind a head and may unlink its first component, so the
    // list is borrowed here and written back once they are done.
    OCN_CPNT head{};
    head.next = head.link = b->cpnt_list;
    if (findPictures)
        appendTo(b->image_list, Find_ImageCpnt(&head, S));
    ExtractImageCpnt(b->image_list, &head, 3 * S);
    // Runs after the picture steps, so only what they left in the list can become large. With a
    // character size of 20 the limit passed is 30, against 60 for the picture extraction.
    appendTo(b->large_list, ocn_cpnt_splite_large(&head, (3 * S) / 2));
    b->cpnt_list = head.next;
    OCN_CPNT smallHead{};
    smallHead.next = smallHead.link = b->small_list;
    ExtractImageCpnt(b->image_list, &smallHead, 3 * S);
    b->small_list = smallHead.next;
    document_blocking(image, b);
}

} // namespace

int RegisterPreprocPercentCallbackFunc(OCN_PERCENT_CALLBACK callback)
{
    PreprocShowPercent = callback;
    return 1;
}

// Shrinks the block's box to its components and chains one approximate block per cell of a column
// by row grid behind anchor. The components are only read, not moved; distribute_cpnt_to_block
// does that later. It returns 1 on every path, so the caller must look at anchor->next to learn
// whether the block was split.
int find_approx_block(OCN_CPNT* cpnts, OCN_BLOCK* block, OCN_BLOCK* anchor)
{
    if (!block || !anchor)
        return 1;
    // Taken before the box is overwritten below, since it depends on the block's old right and
    // bottom.
    const int size = std::max<int>(block->box.right, block->box.bottom) + 128;
    int left = 32767, right = -32767, top = 32767, bottom = -32767;
    for (OCN_CPNT* c = cpnts; c; c = c->next) {
        left = std::min<int>(left, c->box.left);
        right = std::max<int>(right, c->box.right);
        top = std::min<int>(top, c->box.top);
        bottom = std::max<int>(bottom, c->box.bottom);
    }
    // Written even for an empty list, which leaves an inverted box with left 32767 and right
    // -32767.
    block->box = {ocn::cut16(left), ocn::cut16(top), ocn::cut16(right), ocn::cut16(bottom)};
    if (!cpnts)
        return 1;
    // A component outside the block's own frame would index past the profile.
    const int reach = std::max(right, bottom) + 1;
    ocn::Counters<uint32_t> profile(std::max(size, reach));
    if (!profile.ok() || left < 0 || top < 0)
        return 1;

    profile.clear();
    // Adds each component's height to every column it covers. segmentsOf asks only whether a
    // column is zero, so the weights do not influence the cuts.
    for (OCN_CPNT* c = cpnts; c; c = c->next)
        for (int x = c->box.left; x <= c->box.right; ++x)
            profile[x] += static_cast<uint32_t>(c->box.bottom - c->box.top + 1);
    std::vector<Segment> cols = segmentsOf(profile, left, right, block->param[col_gap]);
    // The same counters serve both axes, which is why they are sized by the larger of right and
    // bottom and must be cleared in between.
    profile.clear();
    for (OCN_CPNT* c = cpnts; c; c = c->next)
        for (int y = c->box.top; y <= c->box.bottom; ++y)
            profile[y] += static_cast<uint32_t>(c->box.right - c->box.left + 1);
    std::vector<Segment> rows = segmentsOf(profile, top, bottom, block->param[line_len_min]);
    // A single cell would be the block itself; nothing is chained and AnalysisDocument builds the
    // block directly.
    if (cols.size() == 1 && rows.size() == 1)
        return 1;

    OCN_BLOCK* tail = anchor;
    while (tail->next)
        tail = tail->next;
    // All rows of the first column come before the second column, so two columns and three rows
    // give six blocks in reading order by column. Both profiles span the whole block, so a cell
    // may hold no component at all.
    for (const Segment& c : cols)
        for (const Segment& r : rows) {
            OCN_BLOCK* a = ocn_block_alloc();
            if (!a)
                return 1;
            a->box = {ocn::cut16(c.start), ocn::cut16(r.start), ocn::cut16(c.end), ocn::cut16(r.end)};
            std::memcpy(a->param, block->param, sizeof a->param);
            tail->next = a;
            tail = a;
        }
    return 1;
}

// Approximate blocks claim in chain order and the first match wins; a component that none of them
// claims stays in the lists of block.
int distribute_cpnt_to_block(OCN_BLOCK* block, OCN_BLOCK* approx)
{
    if (!block)
        return 1;
    for (OCN_BLOCK* a = approx; a; a = a->next) {
        auto inside = [a](const OCN_CPNT* c) { return contains(a->box, c->box); };
        moveClaimed(block->cpnt_list, a->cpnt_list, inside);
        moveClaimed(block->large_list, a->large_list, inside);
        // Small components need only their centre inside: one spanning columns 98 to 104 has its
        // centre at 101 and goes to a block starting at column 100, although it sticks out on the
        // left.
        moveClaimed(block->small_list, a->small_list, [a](const OCN_CPNT* c) {
            int cx = (c->box.left + c->box.right) / 2, cy = (c->box.top + c->box.bottom) / 2;
            return cx >= a->box.left && cx <= a->box.right && cy >= a->box.top && cy <= a->box.bottom;
        });
        moveClaimed(block->image_list, a->image_list, inside);
    }
    return 1;
}

// Extracts the components once for the page using the first block's parameters, deals them out to
// the blocks, then analyses each block by itself, either whole or through temporary approximate
// blocks. Returns 1, or the negative result of a failed extraction, in which case no block has
// been touched.
int AnalysisDocument(OCN_IMAGE* image, OCN_BLOCK* blocks)
{
    if (!image || !blocks)
        return 1;
    report(0, 0, 17);
    OCN_BLOCK work{};
    OCN_CPNT head{};
    const OCN_RECT page{0, 0, ocn::cut16(image->width - 1), ocn::cut16(image->height - 1)};
    int r = ObtainComponentList(image, &page, blocks->param, &head, 0);
    report(5, 100, 0);
    if (r < 0)
        return r;

    // Each component to the first block holding it whole.
    for (OCN_CPNT* c = head.next; c;) {
        // Saved before the component is cut loose, because it is then appended to another list or
        // freed.
        OCN_CPNT* next = c->next;
        c->next = c->link = nullptr;
        OCN_BLOCK* b = blocks;
        while (b && !contains(b->box, c->box))
            b = b->next;
        if (b)
            appendTo(b->cpnt_list, c);
        else
            ocn_cpnt_free(c);
        c = next;
    }
    head.next = head.link = nullptr;

    for (OCN_BLOCK* b = blocks; b; b = b->next) {
        // work serves only as the anchor for approximate blocks and is reused, so it must be empty
        // again for each block.
        work.next = nullptr;
        int16_t* param = b->param;
        // head holds the block's characters until they are put back after find_approx_block; the
        // block's own list is emptied so that no component sits in two lists meanwhile.
        head.next = head.link = b->cpnt_list;
        b->cpnt_list = nullptr;
        appendTo(b->small_list, ocn_cpnt_splite_small(&head, param));
        ocn_analysis_cpnt(&head, param);
        DecideLineCpntOfBlock(image, b, &head, 0);
        find_approx_block(head.next, b, &work);
        report(20, 100, 0);
        b->cpnt_list = head.next;
        head.next = head.link = nullptr;
        {
            OCN_CPNT smallHead{};
            smallHead.next = smallHead.link = b->small_list;
            ExtractImageCpnt(b->image_list, &smallHead, 3 * param[char_size]);
            b->small_list = smallHead.next;
        }

        if (work.next) {
            distribute_cpnt_to_block(b, work.next);
            OCN_SUBBLOCK gathered{};
            OCN_SUBBLOCK* tail = &gathered;
            for (OCN_BLOCK* a = work.next; a;) {
                OCN_BLOCK* next = a->next;
                OCN_CPNT ah{};
                ah.next = ah.link = a->cpnt_list;
                // The analysis runs a second time on the approximate block's own components, with
                // its own copy of the parameters.
                ocn_analysis_cpnt(&ah, a->param);
                a->cpnt_list = ah.next;
                buildBlock(image, a, true);
                while (tail->next)
                    tail = tail->next;
                tail->next = a->sblk_list;
                // Every list handed over is cleared here and below, so that freeing the
                // approximate block cannot take the moved records with it.
                a->sblk_list = nullptr;
                appendTo(b->small_list, a->small_list);
                appendTo(b->large_list, a->large_list);
                appendTo(b->image_list, a->image_list);
                appendTo(b->hline_list, a->hline_list);
                appendTo(b->vline_list, a->vline_list);
                a->small_list = a->large_list = a->image_list = a->hline_list = a->vline_list = nullptr;
                // What the sub-block building left in the character list stays with the block.
                appendTo(b->cpnt_list, a->cpnt_list);
                a->cpnt_list = nullptr;
                a->next = nullptr;
                ocn_block_free(a);
                a = next;
            }
            work.next = nullptr;
            // The sub-blocks gathered from the approximate blocks replace whatever list the block
            // had before.
            OCN_ResetSubBlockList(&b->sblk_list);
            b->sblk_list = gathered.next;
            report(80, 100, 0);
        } else {
            buildBlock(image, b, true);
            report(85, 100, 0);
        }
        // Progress is counted per block: with several blocks it falls back to 20 when the next one
        // starts.
        report(95, 100, 0);
        CalculateBlockCoord(b);
    }
    return 1;
}

int PerformPreProcess(int mode, OCN_IMAGE* image, OCN_BLOCK* blocks)
{
    // Modes 0 and 5 can report failure and answer 0 here; the others answer 1 whatever happens.
    if (!image || !blocks)
        return mode == 0 || mode == 5 ? 0 : 1;
    switch (mode) {
    case 0: {
        if (InitialBlockParam(&image->x_dpi, image->width, image->height, blocks->param) != 1)
            return 0;
        int r = AnalysisDocument(image, blocks);
        // Runs even when the analysis failed; r is looked at only at the end.
        PREReconstructblock(blocks);
        // Last, once the repairs have joined what they join: the sub-blocks
        // column by column and the lines of each top to bottom.
        for (OCN_BLOCK* b = blocks; b; b = b->next)
            OrderSblkByColumns(b);
        // A failed component extraction is no success.
        return r < 0 ? r : 1;
    }
    case 3:
    case 7:
        InitialBlockParam(&image->x_dpi, image->width, image->height, blocks->param);
        ObtainCharList(image, blocks);
        return 1;
    case 4:
        ProcessImageDataErosion(image);
        return 1;
    case 5: {
        if (InitialBlockParam(&image->x_dpi, image->width, image->height, blocks->param) != 1)
            return 0;
        // As in mode 0, a failed component extraction is no success.
        int r = AnalysisTable(image, blocks);
        return r < 0 ? r : 1;
    }
    case 6:
        InitialBlockParam(&image->x_dpi, image->width, image->height, blocks->param);
        GetDeskewAngle(image, blocks);
        return 1;
    default:
        return 1;
    }
}

// Analyses the area of one sub-block again in a temporary block of the same box and moves the
// resulting lines over. Unlike mode 0 for the page, neither PREReconstructblock nor
// OrderSblkByColumns runs.
int PerformPreProcessSblk(int mode, OCN_IMAGE* image, OCN_SUBBLOCK* sblk)
{
    if (mode != 0 || !image || !sblk)
        return 1;
    OCN_BLOCK* w = ocn_block_alloc();
    OCN_SUBBLOCK* ws = w ? ocn_subblock_alloc() : nullptr;
    if (!ws) {
        ocn_block_free(w);
        return 0;
    }
    w->box = ws->box = sblk->box;
    w->sblk_list = ws;
    // Without a parameter table there is nothing to analyse with.
    if (InitialBlockParam(&image->x_dpi, image->width, image->height, w->param) != 1) {
        ocn_block_free(w);
        return 0;
    }
    // The result is not looked at; whether the first sub-block has lines decides below if anything
    // is taken over. Otherwise sblk keeps its old lines and measures.
    AnalysisDocument(image, w);
    // Only a sub-block the analysis built hands over its lines and measures.
    OCN_SUBBLOCK* first = w->sblk_list;
    if (first && first->line_list) {
        sblk->deskew_box = first->deskew_box;
        OCN_ResetLineList(&sblk->line_list);
        sblk->line_list = first->line_list;
        // The lines now belong to sblk, so they are detached before the temporary block is freed.
        first->line_list = nullptr;
        std::memcpy(sblk->param, first->param, sizeof sblk->param);
        sblk->char_height = first->char_height;
        sblk->line_count = first->line_count;
        sblk->char_count = first->char_count;
        sblk->line_height = first->line_height;
    }
    ocn_block_free(w);
    return 1;
}
