// Block analysis: one block of the page is labelled, cleared of picture
// content and noise, sorted into its component lists and then handed, by its
// kind, to bar-code or business-card segmentation, made one sub-block, or
// taken through words, deskew, the table search and the window steps.
#include "libs/glyphon/Kernel/layout/BlockAnalysis.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"
#include "libs/glyphon/Kernel/layout/DirectoryPage.h"
#include "libs/glyphon/Kernel/layout/Layout.h"
#include "libs/glyphon/Kernel/layout/TableState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>


namespace {

using seg::attr;
using seg::usable;

// Turns the blocks of a page into sub-blocks. seg_image_to_block sets the page-wide globals,
// collects the picture rectangles and sends the remaining blocks through AnalysisBlock, which
// labels a block into a headed component list, cleans and sorts it, and chooses the path for its
// kind. Ordinary text goes on through words, skew and the table search to blocking, which builds
// the windows. Lists change owner by moving the pointer and clearing the source, and lpNext2 is
// kept equal to lpNext. A result of 2 tells the page loop that blocks may have been inserted.
void progress(unsigned current)
{
    if (SegShowPercent)
        SegShowPercent(current, 100, 0);
}

seg_component* labelBlock(const OCR_PAGE_IMAGE* page, OCR_BLOCK* block, int lineMode)
{
    const OCR_COORDINATE& r = block->ori_coord;
    return adjacent(page, r.left, r.top, r.right, r.bottom, &block->PageParam, lineMode, 0);
}

// Call it only for a head that SEG_FAILED accepts: a refused labelling becomes -2 and any other
// failure -1.
int labelFailure(const seg_component* head)
{
    return head == SEG_RESULT_REFUSED ? -2 : -1;
}

// Appends the components after `head` at the end of `*list` (behind the
// rule-line candidates that turned out not to be rules) and empties the head.
void appendRest(seg_component** list, seg_component* head)
{
    seg_component* rest = head->lpNext;
    head->lpNext = head->lpNext2 = nullptr;
    if (!usable(rest))
        return;
    seg_component* last = nullptr;
    for (seg_component* c = *list; usable(c); c = c->lpNext)
        last = c;
    if (last)
        last->lpNext = last->lpNext2 = rest;
    else
        *list = rest;
}

// Splits off the rule-line candidates and rule lines; -1 when the split
// cannot run (the components stay with the block).
int splitRules(OCR_BLOCK* block, seg_component* head)
{
    // cpnt_splite_line receives only the block, so the candidates must hang on it before the call.
    // The other components stay behind the head.
    block->lpCpnt[OCR_BLK_LINE_CAND] = cpnt_pre_splite_line(head);
    if (cpnt_splite_line(block) == -1) {
        appendRest(&block->lpCpnt[OCR_BLK_CPNT], head);
        return -1;
    }
    return 1;
}

// Copies the geometry and page parameters but does not link the sub-block to the block. The caller
// sets attributes and contents, and must handle null when no record is left.
OCR_SUBBLOCK* newSubblock(const OCR_BLOCK* block)
{
    OCR_SUBBLOCK* s = subblock_alloc();
    if (OCR_ALLOC_FAILED(s))
        return nullptr;
    s->coord = block->coord;
    s->ori_coord = block->ori_coord;
    s->PageParam = block->PageParam;
    return s;
}

// The block's attributes when it is text with a known direction (and, with
// `mode` >= 0, of that region mode); else a picture.
void textOrPicture(const OCR_BLOCK* block, OCR_SUBBLOCK* s, int mode)
{
    const int dir = attr(block->attri, OCR_ATTR_DIRECTION);
    const bool text = attr(block->attri, OCR_ATTR_TYPE) == 1 && (dir == 1 || dir == 2) &&
                      (mode < 0 || attr(block->attri, OCR_ATTR_REGION_MODE) == mode);
    if (text) {
        std::memcpy(s->attri, block->attri, OCR_ATTRI_SIZE);
    } else {
        // Type 4 is the value by which seg_image_to_block recognises picture blocks.
        set_attribute(OCR_ATTR_DIRECTION, s->attri, 4);
        set_attribute(OCR_ATTR_TYPE, s->attri, 4);
    }
}

// Puts all components except the rules into a single sub-block, with no word building, noise
// removal or picture removal.
int oneRegion(const OCR_PAGE_IMAGE* page, OCR_BLOCK* block, int lineMode)
{
    seg_component* head = labelBlock(page, block, lineMode);
    if (SEG_FAILED(head))
        return labelFailure(head);
    if (splitRules(block, head) == -1)
        return -1;
    OCR_SUBBLOCK* s = newSubblock(block);
    if (!s) {
        // With no sub-block to take them, the components are hung on the block so that they keep
        // an owner.
        appendRest(&block->lpCpnt[OCR_BLK_CPNT], head);
        return -1;
    }
    // The block's list is cleared as soon as the sub-block has it, so that no component has two
    // owners; the rest behind the head then joins the same list.
    s->lpCpnt = block->lpCpnt[OCR_BLK_CPNT];
    block->lpCpnt[OCR_BLK_CPNT] = nullptr;
    appendRest(&s->lpCpnt, head);
    // Any direction other than 1, an unknown one included, counts as 'v'.
    s->nKind = attr(block->attri, OCR_ATTR_DIRECTION) == 1 ? 'h' : 'v';
    textOrPicture(block, s, -1);
    block->lpSubBlock = s;
    return 1;
}

int barCode(const OCR_PAGE_IMAGE* page, OCR_BLOCK* block, const OCR_COORDINATE* pictures, int count, int lineMode)
{
    seg_component* head = labelBlock(page, block, lineMode);
    if (SEG_FAILED(head))
        return labelFailure(head);
    // Picture content goes first, so that strokes inside a picture are not taken for rules or
    // bars.
    remove_extra_cpnt(head, pictures, count);
    if (splitRules(block, head) == -1)
        return -1;
    block->lpCpnt[OCR_BLK_SMALL_CPNT] = cpnt_splite_small(head, &block->PageParam);
    appendRest(&block->lpCpnt[OCR_BLK_CPNT], head);
    // Runs before bar_code_blocking, which reads present_high from the same page parameters as its
    // grouping distance.
    analysis_cpnt(block->lpCpnt[OCR_BLK_CPNT], &block->PageParam);
    bar_code_blocking(block);
    return 1;
}

int card(OCR_PAGE_IMAGE* page, OCR_BLOCK* block, const OCR_COORDINATE* pictures, int count, int cjkPage)
{
    // Card blocking reads the rule lists, so cards are labelled with
    // rule-line grouping on.
    seg_component* head = labelBlock(page, block, 1);
    if (SEG_FAILED(head))
        return labelFailure(head);
    remove_extra_cpnt(head, pictures, count);
    // Acts only above 1000 components, and then drops specks of up to 10 pixels until 500 or fewer
    // are left.
    remove_noise_cpnt(head, 1000, 500, 10);
    if (splitRules(block, head) == -1)
        return -1;
    block->lpCpnt[OCR_BLK_SMALL_CPNT] = cpnt_splite_small(head, &block->PageParam);
    appendRest(&block->lpCpnt[OCR_BLK_CPNT], head);
    OCR_PAGE_PARAM& p = block->PageParam;
    p.min_char_size = card_min_char_size(page ? page->nResolution : 0);
    analysis_cpnt(block->lpCpnt[OCR_BLK_CPNT], &p);
    // The block's list has no head record while cpnt_splite_large takes a headed one, so a local
    // record stands in front. The list is read back from it because its first component may have
    // been taken off.
    seg_component large{};
    large.lpNext = large.lpNext2 = block->lpCpnt[OCR_BLK_CPNT];
    block->lpCpnt[OCR_BLK_LARGE_CPNT] = cpnt_splite_large(&large, static_cast<int>(p.present_high * 1.3));
    block->lpCpnt[OCR_BLK_CPNT] = large.lpNext;
    const int dir = attr(block->attri, OCR_ATTR_DIRECTION);
    if (dir == 2)
        p.seg_width_diff = 0;
    else if (dir == 1)
        p.seg_high_diff = 0;
    card_blocking(page, block, cjkPage);
    return 1;
}

// Word building failed: the block becomes one window of all its words.
int wordsAsOneWindow(OCR_BLOCK* block)
{
    OCR_SUBBLOCK* s = newSubblock(block);
    if (!s)
        return -1;
    if (usable(block->lpWord)) {
        const seg_Word* w = block->lpWord;
        s->coord = {w->x1, w->y1, w->x2, w->y2};
        s->ori_coord = {w->ox1, w->oy1, w->ox2, w->oy2};
    }
    s->lpWord = block->lpWord;
    // The words now belong to the window, so the block lets go of them.
    block->lpWord = nullptr;
    textOrPicture(block, s, 2);
    block->lpSubBlock = s;
    return 1;
}

} // namespace

// The pixel count of 1.2 mm, cut to a whole number twice: 300 dpi gives 360 / 25.4 = 14.17, so 14.
// A resolution of 0 gives 0.
int card_min_char_size(int resolution)
{
    const float mm = static_cast<float>(resolution) * 1.2f;
    return static_cast<int>(static_cast<double>(static_cast<int>(mm)) / 25.4);
}

// The head record itself is not counted; an unusable head counts as 0.
int get_cpnt_cnt(const seg_component* head)
{
    int n = 0;
    if (usable(head))
        for (const seg_component* c = head->lpNext; usable(c); c = c->lpNext)
            ++n;
    return n;
}

// Frees the components that lie wholly inside one of the rectangles, edges included. One that
// sticks out by a single pixel stays. The test uses original coordinates, as the picture
// rectangles do.
int remove_extra_cpnt(seg_component* head, const OCR_COORDINATE* rects, int count)
{
    if (!usable(head) || !rects)
        return 1;
    for (int i = 0; i < count; ++i) {
        const OCR_COORDINATE& r = rects[i];
        // Starting at the head record lets the first component be unlinked like any other.
        seg_component* prev = head;
        for (seg_component* c = head->lpNext; usable(c);) {
            seg_component* next = c->lpNext;
            if (c->ox1 >= r.left && c->ox2 <= r.right && c->oy1 >= r.top && c->oy2 <= r.bottom) {
                prev->lpNext = prev->lpNext2 = next;
                cpnt_free(c);
            } else {
                prev = c;
            }
            c = next;
        }
    }
    return 1;
}

// Judges by the longer side, so thin strokes survive: with size 4 a 4 x 3 speck is freed and a 2 x
// 30 stroke stays. The optional count is lowered for each one freed.
int remove_noise_cpnt_by_size(seg_component* head, int size, int* count)
{
    if (!usable(head))
        return 1;
    seg_component* prev = head;
    for (seg_component* c = head->lpNext; usable(c);) {
        seg_component* next = c->lpNext;
        const int side = std::max(c->ox2 - c->ox1 + 1, c->oy2 - c->oy1 + 1);
        if (side <= size) {
            prev->lpNext = prev->lpNext2 = next;
            cpnt_free(c);
            if (count)
                --*count;
        } else {
            prev = c;
        }
        c = next;
    }
    return 1;
}

int remove_noise_cpnt(seg_component* head, int most, int target, int largest)
{
    int count = get_cpnt_cnt(head);
    if (count <= most)
        return 1;
    // Sizes grow by 2, so the smallest specks go first. The count is checked only between rounds,
    // so a round may end well below the target: with 9000 components and a target of 5000, round 2
    // may leave 6000 and round 4 then 3000.
    for (int size = 2; size <= largest && count > target; size += 2)
        remove_noise_cpnt_by_size(head, size, &count);
    return 1;
}

// Returns 1 when the block was rotated, which makes AnalysisBlock build the words again, and -1
// when it was left as it is.
int fix_skew(int pageDirection, OCR_BLOCK* block)
{
    if (!usable(block))
        return -1;
    float beta = 0;
    word_detect_skew_angle_of_paper(&beta, block->lpWord, &block->PageParam);
    // The angle is measured in degrees and stored in radians.
    if (seg_bin_img)
        seg_bin_img->fSkew = beta / 57.296f;
    auto rotate = [&] {
        float radians = beta / 57.296f;
        comp_rotate_component_in_paper(&radians, block);
        return 1;
    };
    // From one degree on the block is always turned. A smaller tilt is turned only if its drift
    // over the block is larger than the gap.
    if (std::fabs(beta) >= 1.0)
        return rotate();
    get_all_word_high(block);
    cal_linediff(pageDirection, block);
    const int gap = block->PageParam.seg_width_diff - block->PageParam.len_0_03in;
    const OCR_COORDINATE& r = block->ori_coord;
    // The drift is measured along the page direction: over the width for direction 0, else over
    // the height.
    const int span = pageDirection == 0 ? r.right - r.left + 1 : r.bottom - r.top + 1;
    if (skew_needs_rotation(beta, span, gap))
        return rotate();
    // No rotation took place, so the angle stored above is taken back.
    if (seg_bin_img)
        seg_bin_img->fSkew = 0;
    return -1;
}

// The drift is tan(angle) times span. Half a degree over 2000 pixels drifts 17.5 pixels, so a gap
// of 15 asks for rotation and a gap of 20 does not. The sign of the angle does not matter.
int skew_needs_rotation(float degrees, int span, int gap)
{
    return std::fabs(std::tan(degrees * 3.14159 / 180) * span) > gap ? 1 : 0;
}

// Takes over the whole list when the sub-block is usable: a component with a negative
// cpnt_check_image result is freed, and the others join the first word. The caller must then drop
// its own pointer, as blocking does.
int assign_large_cpnt_to_sblk(seg_component* large, OCR_SUBBLOCK* s)
{
    if (!usable(s))
        return 1;
    seg_component* kept = nullptr;
    for (seg_component* c = large; usable(c);) {
        seg_component* next = c->lpNext;
        if (cpnt_check_image(c, s->PageParam.present_high) >= 0) {
            // Each kept component is put in front, so the kept list is in reverse order.
            c->lpNext = c->lpNext2 = kept;
            kept = c;
        } else {
            cpnt_free(c);
        }
        c = next;
    }
    if (!kept)
        return 1;
    if (!usable(s->lpWord)) {
        seg_Word* w = word_alloc();
        if (OCR_ALLOC_FAILED(w)) {
            // No word to hold them: they stay loose with the window.
            seg_component* last = kept;
            while (usable(last->lpNext))
                last = last->lpNext;
            last->lpNext = last->lpNext2 = usable(s->lpCpnt) ? s->lpCpnt : nullptr;
            s->lpCpnt = kept;
            return 1;
        }
        w->lpCpnt = kept;
        w->lpNext = nullptr;
        s->lpWord = w;
        return 1;
    }
    seg_component** end = &s->lpWord->lpCpnt;
    seg_component* last = nullptr;
    for (seg_component* c = *end; usable(c); c = c->lpNext)
        last = c;
    if (last)
        last->lpNext = last->lpNext2 = kept;
    else
        *end = kept;
    return 1;
}

// Merges b into a only for direction 1 and only when their vertical ranges overlap or touch, as 10
// to 50 and 50 to 90 do. Everything b holds moves to a, and b stays in the chain as an empty
// record.
int merge_single_sblk(int direction, OCR_SUBBLOCK* a, OCR_SUBBLOCK* b)
{
    if (direction != 1 || !usable(a) || !usable(b) || a == b)
        return 1;
    if (!(a->coord.bottom >= b->coord.top && b->coord.bottom >= a->coord.top))
        return 1;
    auto appendWords = [](seg_Word*& to, seg_Word*& from) {
        // Walking the address of the link treats an empty and a filled list alike.
        seg_Word** end = &to;
        while (usable(*end))
            end = &(*end)->lpNext;
        *end = usable(from) ? from : nullptr;
        from = nullptr;
    };
    appendWords(a->lpWord, b->lpWord);
    a->nLineCount += b->nLineCount;
    b->nLineCount = 0;
    OCR_LINE** lineEnd = &a->lpLine;
    while (usable(*lineEnd))
        lineEnd = &(*lineEnd)->lpNext;
    *lineEnd = usable(b->lpLine) ? b->lpLine : nullptr;
    b->lpLine = nullptr;
    // b's loose and small components follow after the last of a's.
    for (seg_component** from : {&b->lpCpnt, &b->lpSmallCpnt}) {
        seg_component* moved = *from;
        *from = nullptr;
        if (!usable(moved))
            continue;
        seg_component** to = from == &b->lpCpnt ? &a->lpCpnt : &a->lpSmallCpnt;
        seg_component* last = nullptr;
        for (seg_component* c = *to; usable(c); c = c->lpNext)
            last = c;
        if (last)
            last->lpNext = last->lpNext2 = moved;
        else
            *to = moved;
    }
    a->coord.left = std::min(a->coord.left, b->coord.left);
    a->coord.top = std::min(a->coord.top, b->coord.top);
    a->coord.right = std::max(a->coord.right, b->coord.right);
    a->coord.bottom = std::max(a->coord.bottom, b->coord.bottom);
    a->ori_coord.left = std::min(a->ori_coord.left, b->ori_coord.left);
    a->ori_coord.top = std::min(a->ori_coord.top, b->ori_coord.top);
    a->ori_coord.right = std::max(a->ori_coord.right, b->ori_coord.right);
    a->ori_coord.bottom = std::max(a->ori_coord.bottom, b->ori_coord.bottom);
    // Called once a has all the words of both and its final box.
    get_present_high_win(a);
    // State 5 keeps process_single_column from using b again. b is not freed because that loop
    // still reads its lpNext after the merge.
    b->nState = 5;
    return 1;
}

int process_single_column(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    // Leaves out sub-blocks already emptied by a merge and those of type 4 and above, pictures
    // among them.
    auto eligible = [](const OCR_SUBBLOCK* s) {
        return s->nState != 5 && attr(s->attri, OCR_ATTR_TYPE) < 4;
    };
    for (OCR_SUBBLOCK* a = block->lpSubBlock; usable(a); a = a->lpNext) {
        const int dir = attr(a->attri, OCR_ATTR_DIRECTION);
        if (!eligible(a) || dir >= 2)
            continue;
        // The inner walk starts at the first sub-block each time, so a can also absorb ones that
        // stand before it.
        for (OCR_SUBBLOCK* b = block->lpSubBlock; usable(b); b = b->lpNext)
            if (b != a && eligible(b) && attr(b->attri, OCR_ATTR_DIRECTION) == dir)
                merge_single_sblk(dir, a, b);
    }
    return 1;
}

// Builds the windows of a block from its words and then places the large components and rules in
// them. The steps work on each other's results, so their order matters, and the first checked
// failure ends the run with -1.
int seg_cpnt(OCR_BLOCK* b)
{
    // The address of the chain's first link is passed on, so that a step can also replace or drop
    // the first window.
    OCR_SUBBLOCK** wins = &b->lpSubBlock;
    if (reassign_orig_words(b->lpWord) == -1 || seg_word_handler(b) == -1)
        return -1;
    // The large components come first here; those still on the list are offered again in the loop
    // below together with the rules.
    assign_connected_cpnt_to_win(&b->lpCpnt[OCR_BLK_LARGE_CPNT], b->lpSubBlock);
    // The list form keeps what a failure did not place on the block.
    for (int list : {OCR_BLK_LARGE_CPNT, OCR_BLK_HLINE, OCR_BLK_VLINE})
        if (assign_cpnt_list_to_win(&b->lpCpnt[list], b) == -1)
            return -1;
    if (cal_cpnt_high_win(wins) == -1)
        return -1;
    merge_large_subblock(b);
    seg_compact_subblock(wins);
    // Measured again because the merge and the compaction may have changed the windows.
    if (cal_cpnt_high_win(wins) == -1)
        return -1;
    merge_connect_sblk(*wins, 0);
    set_subblock_attribute(b, 1, 70);
    seg_compact_subblock(wins);
    if (reassign_orig_wins(wins) == -1)
        return -1;
    recheck_title_mix_sblk(*wins);
    if (recheck_windows(b) == -1)
        return -1;
    // Set a second time since recheck_windows may have altered windows after the first setting.
    set_subblock_attribute(b, 1, 70);
    set_subblock_attribute(b, 0, 70);
    if (check_part_wins(wins) == -1)
        return -1;
    seg_compact_subblock(wins);
    if (reassign_orig_wins(wins) == -1)
        return -1;
    return 1;
}

// Returns -2 for an unusable block, -1 for a failed step, 2 when process_yellow_page reports 1,
// and otherwise 1. Blocks marked as a table are left as they are.
int blocking(OCR_BLOCK* block)
{
    if (!usable(block))
        return -2;
    if (attr(block->attri, OCR_ATTR_TABLE) == 1)
        return 1;
    // Region mode 2 keeps all words in one window and skips the splitting of seg_cpnt.
    if (attr(block->attri, OCR_ATTR_REGION_MODE) == 2) {
        OCR_SUBBLOCK* s = newSubblock(block);
        if (!s)
            return -1;
        std::memcpy(s->attri, block->attri, OCR_ATTRI_SIZE);
        s->lpWord = block->lpWord;
        block->lpWord = nullptr;
        s->nState = 1;
        block->lpSubBlock = s;
        if (usable(s->lpWord))
            reassign_orig_wins(&block->lpSubBlock);
        // Must come before the large components are assigned, because their picture test reads
        // present_high from this sub-block.
        get_present_high_win(s);
        assign_large_cpnt_to_sblk(block->lpCpnt[OCR_BLK_LARGE_CPNT], s);
        block->lpCpnt[OCR_BLK_LARGE_CPNT] = nullptr;
        const int type = attr(block->attri, OCR_ATTR_TYPE);
        // Types 1 to 4 are kept as given; for any other value the attributes are worked out from
        // the content.
        if (type < 1 || type > 4) {
            set_subblock_attribute(block, 1, 70);
            set_subblock_attribute(block, 0, 70);
        }
        return 1;
    }
    if (seg_cpnt(block) == -1)
        return -1;
    to_image(block);
    if (attr(block->attri, OCR_ATTR_SINGLE_COLUMN) == 1)
        process_single_column(block);
    int result = 1;
    // process_yellow_page runs for layout style 4 only.
    if (attr(block->attri, OCR_ATTR_LAYOUT_STYLE) == 4 && process_yellow_page(block, 1) == 1)
        result = 2;
    // Sorting comes last, after the steps that may merge or change windows.
    if (sort_wins(page_dir, &block->lpSubBlock) == -1)
        return -1;
    return result;
}

// The kind is tested in a fixed order: type 12, then region mode 1, then style 5, so a bar-code
// block is treated as such whatever its style. The result is 2 when a table was found or blocking
// returned 2, and negative when an early step failed.
int AnalysisBlock(OCR_PAGE_IMAGE* page, OCR_BLOCK* block, OCR_COORDINATE* pictures, int pictureCount, int cjkPage)
{
    if (!usable(block))
        return -2;
    const int style = attr(block->attri, OCR_ATTR_LAYOUT_STYLE);
    // Labelling groups rule lines for styles 0, 2 and 3 only; for other styles the table search is
    // skipped as well.
    int lineMode = style == 0 || style == 2 || style == 3 ? 1 : 0;
    const int dir = attr(block->attri, OCR_ATTR_DIRECTION);
    if (attr(block->attri, OCR_ATTR_TYPE) == 12)
        return barCode(page, block, pictures, pictureCount, lineMode);
    if (attr(block->attri, OCR_ATTR_REGION_MODE) == 1)
        return oneRegion(page, block, lineMode);
    if (style == 5)
        return card(page, block, pictures, pictureCount, cjkPage);

    bool tableFound = false;
    // Runs at most twice. If the first round grouped rule lines but found no table, the block is
    // cleared and labelled afresh without them, and that round always ends the loop.
    for (;;) {
        seg_component* head = labelBlock(page, block, lineMode);
        if (SEG_FAILED(head))
            return labelFailure(head);
        remove_extra_cpnt(head, pictures, pictureCount);
        // Ordinary blocks tolerate far more components than cards: cleaning starts above 8000 and
        // stops at 5000 or fewer.
        remove_noise_cpnt(head, 8000, 5000, 10);

        if (lineMode && splitRules(block, head) == -1)
            return -1;
        block->lpCpnt[OCR_BLK_SMALL_CPNT] = cpnt_splite_small(head, &block->PageParam);
        appendRest(&block->lpCpnt[OCR_BLK_CPNT], head);
        OCR_PAGE_PARAM& p = block->PageParam;
        // The second pass happens only after a rotation, since the word boxes built before it no
        // longer fit.
        for (int pass = 0; pass < 2; ++pass) {
            analysis_cpnt(block->lpCpnt[OCR_BLK_CPNT], &p);
            // Large components are taken off once; they stay on their own list during the second
            // pass. With a present_high of 40 the limit is 60.
            if (pass == 0) {
                seg_component large{};
                large.lpNext = large.lpNext2 = block->lpCpnt[OCR_BLK_CPNT];
                block->lpCpnt[OCR_BLK_LARGE_CPNT] =
                    cpnt_splite_large(&large, static_cast<int>(p.present_high * 1.5));
                block->lpCpnt[OCR_BLK_CPNT] = large.lpNext;
            }
            // Repeated in each pass because analysis_cpnt is given the same parameters again.
            if (dir == 2)
                p.seg_width_diff = 0;
            else if (dir == 1)
                p.seg_high_diff = 0;
            if (get_proper_word(&page_dir, block) == -1)
                return wordsAsOneWindow(block) == 1 ? 1 : -1;
            // The skew is not measured twice. fix_skew may have rotated before reaching these two
            // calls, so they are made here for the new words.
            if (pass == 1) {
                get_all_word_high(block);
                cal_linediff(page_dir, block);
                break;
            }
            change_for_skew(block->lpWord);
            if (fix_skew(page_dir, block) != 1)
                break;

            progress(60);
        }
        progress(70);
        if (!lineMode)
            break;
        int counts[4] = {0, 0, 0, 0};
        // The four counts filled by the search go straight to get_table_sblk, which is called only
        // when a table was found. Both must return 1 for the block to count as a table.
        if (is_table_exist(block, &counts[0], &counts[1], &counts[2], &counts[3], lineMode) == 1 &&
            get_table_sblk(block, counts[0], counts[1], counts[2], counts[3]) == 1) {
            tableFound = true;
            break;
        }
        // The lists and words of the first round must be gone before the block is labelled again,
        // or they would mix with the new ones.
        free_block_element(block);
        lineMode = 0;
    }
    progress(80);
    const int r = blocking(block);
    return r == 2 || tableFound ? 2 : 1;
}

// Returns 1 when the boxes share at least an edge, else -2, so callers must compare with 1 and not
// test for non-zero.
int is_overlay(const OCR_SUBBLOCK* t, const OCR_SUBBLOCK* x)
{
    // The interval test of the table analysis: overlapping or touching.
    auto meet = [](int a1, int a2, int b1, int b2) { return a1 <= b2 && a2 >= b1; };
    return meet(t->coord.left, t->coord.right, x->coord.left, x->coord.right) &&
                   meet(t->coord.top, t->coord.bottom, x->coord.top, x->coord.bottom)
               ? 1
               : -2;
}

// Settles an overlap between two sub-blocks: the one with less component size in the shared area
// hands its words there to the other.
int redistribute_title_text(OCR_SUBBLOCK* T, OCR_SUBBLOCK* X)
{
    const OCR_COORDINATE I{std::max(T->coord.left, X->coord.left), std::max(T->coord.top, X->coord.top),
                           std::min(T->coord.right, X->coord.right), std::min(T->coord.bottom, X->coord.bottom)};
    auto meets = [&I](int x1, int x2, int y1, int y2) {
        return x1 <= I.right && x2 >= I.left && y1 <= I.bottom && y2 >= I.top;
    };
    // Adds width plus height of each component that meets the shared area. A sub-block with no
    // component there weighs 0, and then nothing moves.
    auto weight = [&](const OCR_SUBBLOCK* s) {
        int64_t sum = 0;
        for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext)
            for (const seg_component* c = w->lpCpnt; usable(c); c = c->lpNext)
                if (meets(c->x1, c->x2, c->y1, c->y2))
                    sum += (c->x2 - c->x1) + (c->y2 - c->y1);
        return sum;
    };
    const int64_t sT = weight(T), sX = weight(X);
    if (sT == 0 || sX == 0)
        return 1;
    // With weights of 300 for T and 120 for X, X loses its words. On a tie X is also the loser, so
    // T keeps its own.
    OCR_SUBBLOCK* L = sT < sX ? T : X;
    OCR_SUBBLOCK* W = L == T ? X : T;
    // After a word is taken out, the link already names the next one, so it moves on only past
    // words that stay.
    for (seg_Word** link = &L->lpWord; usable(*link);) {
        seg_Word* w = *link;
        if (meets(w->x1, w->x2, w->y1, w->y2)) {
            *link = usable(w->lpNext) ? w->lpNext : nullptr;
            w->lpNext = usable(W->lpWord) ? W->lpWord : nullptr;
            W->lpWord = w;
            ++W->nLineCount;
            --L->nLineCount;
        } else {
            link = &w->lpNext;
        }
    }
    if (!usable(L->lpWord)) {
        // A loser without words is marked with state 5 and keeps its place in the chain.
        L->nState = 5;
    } else {
        // An inverted box is the start value, so that the remaining words alone decide the new
        // edges.
        L->coord = L->ori_coord = {32767, 32767, 0, 0};
        for (const seg_Word* w = L->lpWord; usable(w); w = w->lpNext) {
            seg::grow(L->coord, w->x1, w->y1, w->x2, w->y2);
            seg::grow(L->ori_coord, w->ox1, w->oy1, w->ox2, w->oy2);
        }
    }
    get_present_high_win(X);
    get_present_high_win(T);
    return 1;
}

int check_title_text_overlay(OCR_SUBBLOCK* first)
{
    for (OCR_SUBBLOCK* T = first; usable(T); T = T->lpNext) {
        if (attr(T->attri, OCR_ATTR_TYPE) != 2)
            continue;
        // A sub-block emptied by an earlier pair weighs 0, so meeting it again changes nothing.
        for (OCR_SUBBLOCK* X = first; usable(X); X = X->lpNext)
            if (attr(X->attri, OCR_ATTR_TYPE) == 1 && is_overlay(T, X) == 1)
                redistribute_title_text(T, X);
    }
    return 1;
}

// Moves the sparse components from behind the head to a new list, which is returned without a head
// record and in the same order. The dense ones stay.
seg_component* cpnt_splite_low_density(seg_component* head)
{
    seg_component* out = nullptr;
    seg_component** tail = &out;
    if (!usable(head))
        return nullptr;
    seg_component* prev = head;
    for (seg_component* c = head->lpNext; usable(c);) {
        seg_component* next = c->lpNext;
        const int64_t area = static_cast<int64_t>(c->ox2 - c->ox1 + 1) * (c->oy2 - c->oy1 + 1);
        // Sparse means a box of more than five times the pixel count: a 50 x 40 box holds 2000, so
        // 399 pixels qualify and 400 do not. Components without a positive label are never moved.
        if (area > 5 * static_cast<int64_t>(c->nPixel) && c->nLabel > 0) {
            prev->lpNext = prev->lpNext2 = usable(next) ? next : nullptr;
            c->lpNext = c->lpNext2 = nullptr;
            *tail = c;
            tail = &c->lpNext;
        } else {
            prev = c;
        }
        c = next;
    }
    // The new chain was linked through lpNext only, so the second link is filled in at the end.
    for (seg_component* c = out; c; c = c->lpNext)
        c->lpNext2 = c->lpNext;
    return out;
}

// Labels each component's box again with finer thresholds and puts the parts in its place. A
// component that yields no parts is kept, so the order of the list holds.
seg_component* resplite_low_density(seg_component* first, const OCR_PAGE_IMAGE* page, const OCR_PAGE_PARAM* param)
{
    if (!param)
        return first;
    // A copy is changed, so the caller's parameters stay as they were.
    OCR_PAGE_PARAM q = *param;
    q.betw_th >>= 2;
    q.line_th >>= 3;
    q.min_line_th >>= 1;
    q.line_factor >>= 1;
    // Derived from the factor already halved, so an original line_factor of 40 gives 20 there and
    // 10 here.
    q.line_fill_factor = q.line_factor >> 1;
    seg_component* out = nullptr;
    seg_component** tail = &out;
    for (seg_component* c = first; usable(c);) {
        seg_component* next = c->lpNext;
        seg_component* head = adjacent(page, c->x1, c->y1, c->x2 + 5, c->y2, &q, 1, 0);
        if (!SEG_FAILED(head) && usable(head->lpNext)) {
            seg_component* parts = head->lpNext;
            head->lpNext = head->lpNext2 = nullptr;
            *tail = parts;
            // Brings the second link in line and leaves tail at the last part, where the next
            // component is attached.
            for (seg_component* p = parts; usable(p); p = p->lpNext) {
                p->lpNext2 = usable(p->lpNext) ? p->lpNext : nullptr;
                tail = &p->lpNext;
            }
            cpnt_free(c);
        } else {
            c->lpNext = c->lpNext2 = nullptr;
            *tail = c;
            tail = &c->lpNext;
        }
        c = next;
    }
    *tail = nullptr;
    return out;
}

// Always returns 1; a block whose analysis fails does not stop the others. The globals are set
// even when page or head is null.
int seg_image_to_block(OCR_PAGE_IMAGE* page, OCR_BLOCK** head, int cjkPage)
{
    if (SegShowPercent)
        SegShowPercent(0, 0, 17);
    seg_bin_img = page;
    page_dir = 0;
    SegTotalLines = 0;
    if (!page || !head)
        return 1;
    for (OCR_BLOCK* b = *head; usable(b); b = b->lpNext) {
        // Each block is clipped to the page, so rows outside it do not count towards the progress
        // total.
        const int bottom = std::min(b->coord.bottom, page->nHeight);
        const int top = std::max(b->coord.top, 0);
        SegTotalLines += bottom - top;
    }
    // Counts the rows twice, which matches the two rounds of labelling AnalysisBlock can make.
    SegTotalLines *= 2;
    SegROWx100 = 0;

    // Collected before any analysis, so that a block is also cleared of pictures that come later
    // in the chain.
    std::vector<OCR_COORDINATE> pictures;
    for (OCR_BLOCK* b = *head; usable(b); b = b->lpNext)
        if (get_attribute(OCR_ATTR_TYPE, b->attri, nullptr) == 4)
            pictures.push_back(b->ori_coord);

    OCR_BLOCK* b = *head;
    while (usable(b)) {
        // Noted before the analysis, which may insert new blocks between this one and the next.
        OCR_BLOCK* noted = b->lpNext;
        const int dataType = get_attribute(OCR_ATTR_DATA_TYPE, b->attri, nullptr);
        // Blocks of data types 1 to 7 are passed over, without a sub-block, unless cjkPage is set.
        if (dataType >= 1 && dataType <= 7 && cjkPage == 0) {
            b = noted;
            continue;
        }
        // A picture is not labelled; it gets one sub-block with its own box and attributes, or
        // none if no record can be had.
        if (get_attribute(OCR_ATTR_TYPE, b->attri, nullptr) == 4) {
            OCR_SUBBLOCK* s = subblock_alloc();
            if (!OCR_ALLOC_FAILED(s)) {
                s->coord = b->coord;
                s->ori_coord = b->ori_coord;
                s->PageParam = b->PageParam;
                std::memcpy(s->attri, b->attri, OCR_ATTRI_SIZE);
                b->lpSubBlock = s;
            }
            b = noted;
            continue;
        }
        const int r = AnalysisBlock(page, b, pictures.empty() ? nullptr : pictures.data(),
                                    static_cast<int>(pictures.size()), cjkPage);
        if (r == 2) {
            // Inserted blocks that already have sub-blocks are skipped, up to the noted one. If b
            // is followed by n1 with sub-blocks, n2 without and then the noted block, n2 is
            // analysed next.
            OCR_BLOCK* n = b->lpNext;
            while (usable(n) && n != noted && n->lpSubBlock)
                n = n->lpNext;
            b = usable(n) ? n : nullptr;
        } else {
            b = noted;
        }
    }
    if (SegShowPercent)
        SegShowPercent(90, 100, 0);
    // These last steps take the whole chain, so they wait until each block has had its turn.
    update_geometric_information_by_component_list(*head);
    Block_Post(page, *head, 0, 0);
    copy_default_attribute_to_each_sblk(*head);
    return 1;
}
