// Connected components of a rectangle of the one-bit working image: one pass
// over the rows, runs cut a byte at a time, labels that remember only their
// box, counts and last-row extent. In line mode long horizontal rules are
// recognised on the way and cut where characters touch them, the pieces
// sharing a rule-line group number.
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/layout/LayoutUtil.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"

#include <algorithm>
#include <array>
#include <cstring>


namespace {

using namespace ocn_param;

// The runs of a byte value, most significant bit first: start and end bit
// (0..7) of each, up to four.
struct ByteRuns {
    uint8_t count = 0;
    std::array<std::array<uint8_t, 2>, 4> run{};
};

// Builds the table at compile time. The value 0x6C, bits 01101100, gives two runs, 1 to 2 and 4 to
// 5.
constexpr std::array<ByteRuns, 256> makeByteRuns()
{
    std::array<ByteRuns, 256> t{};
    for (int v = 0; v < 256; ++v) {
        int bit = 0;
        while (bit < 8) {
            if (!(v & (0x80 >> bit))) {
                ++bit;
                continue;
            }
            int start = bit;
            while (bit < 8 && (v & (0x80 >> bit)))
                ++bit;
            auto& r = t[v].run[t[v].count++];
            r[0] = static_cast<uint8_t>(start);
            r[1] = static_cast<uint8_t>(bit - 1);
        }
    }
    return t;
}
constexpr std::array<ByteRuns, 256> kByteRuns = makeByteRuns();

// The row buffer of one extraction (one at a time): the write cursor, its
// end, and the open-run state.
struct RowState {
    OCN_RUN* cursor = nullptr;
    OCN_RUN* end = nullptr;
    bool open = false;
    int openLeft = 0;
    int lastRight = -1;
};
RowState rowState;

// Drops a run that is reversed or no longer fits, so the cursor stays within the row buffer. A new
// run starts with tag 0, meaning no rule group.
void writeRun(int left, int right)
{
    if (right < left || rowState.cursor >= rowState.end)
        return;
    *rowState.cursor++ = {static_cast<int16_t>(left), static_cast<int16_t>(right), 0, nullptr};
    rowState.lastRight = right;
}

void openRun(int left)
{
    rowState.open = true;
    rowState.openLeft = left;
}

} // namespace

// Sets just the cursor; the matching end has to be set as well before runs are written, as cutRow
// does.
void ocn_set_start_label(OCN_RUN* cursor) { rowState.cursor = cursor; }

OCN_RUN* ocn_ret_start_label(void) { return rowState.cursor; }

void ocn_init_rec_flag(void) { rowState.open = false; }

// The last pixel of the run is x + a. An offset of -1 closes it on the final pixel of the byte
// before x; without an open run nothing is written.
void ocn_close_previous_rec(int a, int x)
{
    if (rowState.open)
        writeRun(rowState.openLeft, x + a);
    rowState.open = false;
}

void ocn_create_rec(int a, int b, int x)
{
    writeRun(x + a, x + b);
    rowState.open = false;
}

// Bytes must come from left to right without gaps, because an open run is carried from one call to
// the next. 0x03 at x 8 opens a run at 14, and 0xC0 at x 16 closes it at 17, giving one run from
// 14 to 17.
void ocn_decide_rec(int code, int x)
{
    const ByteRuns& br = kByteRuns[code & 0xFF];
    // A clear first bit means that a run left open ended with the previous byte.
    if (!(code & 0x80))
        ocn_close_previous_rec(-1, x);
    for (int i = 0; i < br.count; ++i) {
        const int s = br.run[i][0];
        const int e = br.run[i][1];
        if (s == 0) {
            // Continues the run left open by the previous byte, or opens one.
            if (!rowState.open)
                openRun(x);
            // A single pixel at either edge of a byte does yield a run, since it may belong to a
            // stroke crossing the byte boundary.
            if (e < 7)
                ocn_close_previous_rec(e, x);
        } else if (e == 7) {
            openRun(x + s); // stays open into the next byte
        } else if (s != e) {
            ocn_create_rec(s, e, x);
        }
        // A lone pixel inside the byte is noise and gives no run.
    }
}

namespace {

// Cuts one row of the rectangle into runs at `runs`; their number.
int cutRow(const uint8_t* row, int left, int right, bool thicken, OCN_RUN* runs, int capacity)
{
    ocn_set_start_label(runs);
    rowState.end = runs + capacity;
    ocn_init_rec_flag();
    const int firstByte = left / 8;
    const int lastByte = right / 8;
    uint8_t prev = 0;
    for (int byte = firstByte; byte <= lastByte; ++byte) {
        // The masks blank pixels outside the rectangle. A left edge of 10 keeps 0x3F of its byte,
        // and a right edge of 10 keeps 0xE0; if both fall in one byte, both apply.
        const uint8_t leftMask = byte == firstByte ? static_cast<uint8_t>(0xFF >> (left % 8)) : 0xFF;
        const uint8_t rightMask = byte == lastByte ? static_cast<uint8_t>(0xFF << (7 - right % 8)) : 0xFF;
        uint8_t v = row[byte] & leftMask & rightMask;
        if (thicken) {
            v = ocn_ttaabbllee[v];
            // The table sees one byte at a time, so strokes at a byte boundary are handled here: a
            // lone pixel at the start of this byte is widened to the right, and one at the end of
            // the previous byte is widened into this one.
            if ((v & 0x80) && !(v & 0x40) && !(prev & 0x01))
                v |= 0x40;
            else if (!(v & 0x80) && (prev & 0x01) && !(prev & 0x02))
                v |= 0x80;
            // Masked again, because widening may have set pixels beyond the rectangle's edges.
            v &= leftMask & rightMask;
        }
        prev = v;
        ocn_decide_rec(v, byte * 8);
    }
    // Needed when the right edge is the last bit of a byte, such as column 15: the run is then
    // still open after the loop.
    ocn_close_previous_rec(0, right);
    return static_cast<int>(ocn_ret_start_label() - runs);
}

// The runs of one row, as the walk sees them.
struct RowBuffer {
    OCN_RUN* runs = nullptr;
    int capacity = 0;
    int count = 0;
};

// State of one extraction. Labels reaching the previous row wait in activeHead, ordered from left
// to right; those continued or started by the current row collect behind newHead and become the
// active ones for the next row. Finished components are appended at outTail.
struct Extraction {
    const int16_t* param;
    bool lineMode;
    OCN_LABEL activeHead{};
    OCN_LABEL* newTail = nullptr;
    OCN_LABEL newHead{};
    OCN_CPNT* outTail = nullptr;
    // Rule-group numbers are counted up before use, so the first is 1 and 0 can mean no group.
    int groupCounter = 0;
    bool failed = false;

    void appendNew(OCN_LABEL* l)
    {
        l->next = nullptr;
        newTail->next = l;
        newTail = l;
    }

    // Opens a label for a run that continues no earlier one. It returns nothing, so an allocation
    // failure is passed on through failed, which walkRow checks.
    void startLabel(const OCN_RUN& r, int row)
    {
        OCN_LABEL* l = ocn_alloc_label();
        if (!l) {
            failed = true;
            return;
        }
        ocn_cut_store_label(l, r.left, r.right, row, row, r.left, r.right);
        l->runs = 1;
        // Counts right - left, one less than the pixels covered: a run from 10 to 14 adds 4.
        // mergeGroup adds runs measured the same way, so a label of one-pixel runs has a count of
        // 0.
        l->pixels = static_cast<uint32_t>(r.right - r.left);
        if (lineMode && r.tag != 0) {
            // A tagged run was cut off from a rule group and takes over its number. The low flag
            // bits tell a piece shorter than line_len_min (2) from a longer one (1).
            l->line_group = r.tag;
            l->flags = r.right - r.left < param[line_len_min] ? 0x8002 : 0x8001;
        }
        appendNew(l);
    }
};

// Lets ocn_store_component reach the output list. It points to a local object of
// ObtainComponentList and is cleared before that function returns.
Extraction* current = nullptr;

} // namespace

OCN_LABEL* ocn_alloc_label(void) { return static_cast<OCN_LABEL*>(DUVAD_malloc(sizeof(OCN_LABEL))); }

// Frees the label with its three run lists but does not follow label->next, so callers walking a
// chain must read next beforehand.
void ocn_free_label(OCN_LABEL* label)
{
    if (!label)
        return;
    for (OCN_RUN* list : {label->all_runs, label->prev_runs, label->cur_runs})
        while (list) {
            OCN_RUN* next = list->next;
            ocn_free_label_rec(list);
            list = next;
        }
    DUVAD_free(label);
}

OCN_RUN* ocn_alloc_label_rec(void) { return static_cast<OCN_RUN*>(DUVAD_malloc(sizeof(OCN_RUN))); }

void ocn_free_label_rec(OCN_RUN* run) { DUVAD_free(run); }

// Compares a label's last-row extent with a run. Codes 0 and 1 mean the label lies wholly left or
// right of it; 2 and above mean contact. The parity drives the walk: after an even code the label
// advances, after an odd one the run.
int ocn_cut_sort_order(int last_left, int last_right, int run_left, int run_right)
{
    // Widening by one pixel makes diagonal neighbours touch. A label last seen at 10 to 14 meets a
    // run starting at 15 (code 2) but not one starting at 16 (code 0).
    int L = last_left - 1;
    int R = last_right + 1;
    if (L < run_left) {
        if (R < run_left)
            return 0;
        if (R <= run_right)
            return 2;
        return 5;
    }
    if (L > run_right)
        return 1;
    return R >= run_right ? 3 : 4;
}

void ocn_cut_store_label(OCN_LABEL* label, int left, int right, int top, int bottom, int last_left, int last_right)
{
    label->left = static_cast<int16_t>(left);
    label->right = static_cast<int16_t>(right);
    label->top = static_cast<int16_t>(top);
    label->bottom = static_cast<int16_t>(bottom);
    label->last_left = static_cast<int16_t>(last_left);
    label->last_right = static_cast<int16_t>(last_right);
}

// Decides whether a group may merge with the row's runs. A result of 0 means merge; 1 or 2 means
// the row is cut off from the labels above, and the value goes into their flags. run_sum is the
// row's ink, width_sum the added box widths of the labels.
int ocn_check_line_rec(uint32_t run_sum, uint32_t width_sum, const OCN_LABEL* label, const int16_t* param,
                       int line_mode)
{
    if (!line_mode || !label || !param)
        return 0;
    // At least one row is assumed, which keeps the division for the average ink per row defined.
    uint32_t rows = static_cast<uint32_t>(std::max(label->bottom - label->top + 1, 1));
    uint32_t avg = label->pixels / rows;
    uint32_t lenMin = static_cast<uint32_t>(param[line_len_min]);
    uint32_t factor = static_cast<uint32_t>(param[line_factor]);
    float ratio = param[line_ratio];
    if (label->flags & 2) {
        // Compared signed: a stroke continuing straight down from a rule
        // piece has a width sum one below its last extent, which unsigned
        // would wrap and read as a rule, cutting the stroke into one-row
        // pieces.
        int64_t w = label->last_right - label->last_left + 1;
        int64_t sum = width_sum;
        if (sum - w > 5)
            return 2;
        if (w - sum > 5)
            return 1;
    }
    // Once a label belongs to a rule group, a row much wider than the labels is enough to cut; an
    // ordinary label also needs the row to reach line_len_min, as tested further down.
    if ((label->flags & 0x8000) && run_sum > width_sum * factor)
        return 1;
    if (avg <= width_sum) {
        if (width_sum < lenMin)
            return 0;
        // A label without ink per row is as thin as a rule can be.
        return avg == 0 || static_cast<float>(width_sum) / static_cast<float>(avg) > ratio ? 2 : 0;
    }
    // A label with more rows than a rule may be thick is an ordinary shape and merges.
    if (rows > static_cast<uint32_t>(param[line_thick_max]))
        return 0;
    if (run_sum >= lenMin && run_sum > width_sum * factor)
        return 1;
    if (avg < lenMin)
        return 0;
    return width_sum == 0 || static_cast<float>(avg) / static_cast<float>(width_sum) > ratio ? 1 : 0;
}

// Frees the labels strictly between after and stop and links the two. stop must follow after in
// the chain or be null; a null stop frees everything to the end.
void ocn_free_range_label(OCN_LABEL* after, OCN_LABEL* stop)
{
    if (!after)
        return;
    OCN_LABEL* l = after->next;
    while (l && l != stop) {
        OCN_LABEL* next = l->next;
        ocn_free_label(l);
        l = next;
    }
    after->next = stop;
}

// Turns a finished label into a component at the end of the output list. The label itself is not
// freed here; storeAll does that. Without a running extraction it stores nothing and returns 0.
int ocn_store_component(OCN_LABEL* list, const int16_t* param)
{
    if (!list || !param || !current)
        return 0;
    OCN_CPNT* c = ocn_cpnt_alloc();
    if (!c)
        return -1;
    const OCN_LABEL& l = *list;
    c->box = {l.left, l.right, l.top, l.bottom};
    c->deskew_box = c->box;
    c->line_group = l.line_group;
    c->runs = static_cast<uint16_t>(l.runs);
    c->pixels = l.pixels;
    int w = l.right - l.left + 1;
    int h = l.bottom - l.top + 1;
    int T = param[line_thick_max];
    float R = param[line_ratio];
    float wh = static_cast<float>(w) / static_cast<float>(h);
    float hw = static_cast<float>(h) / static_cast<float>(w);
    uint16_t kind = OCN_CPNT_ORDINARY;
    if (l.flags & 0x8000) {
        // Members of a rule group become a rule at the plain ratio, and a small one goes back to
        // ordinary. Labels outside a group must be over 20 pixels longer than the rule thickness
        // and pass 1.5 times the ratio.
        if (w <= T && h <= T)
            kind = OCN_CPNT_ORDINARY;
        else if (wh > R && h < T + 5)
            kind = OCN_CPNT_HLINE;
        else if (hw > R)
            kind = OCN_CPNT_VLINE;
    } else if (w > T + 20) {
        kind = wh > 1.5f * R ? OCN_CPNT_HLINE : OCN_CPNT_ORDINARY;
    } else if (h > T + 20 && hw > 1.5f * R) {
        kind = OCN_CPNT_VLINE;
    }
    c->kind = kind;
    // next and link are kept equal throughout the list.
    current->outTail->next = current->outTail->link = c;
    current->outTail = c;
    return 0;
}

// Cleans up components touching the image border, such as scan shadows; those lying clear of it
// are kept whatever their shape. The width and height are those of the image, not of the extracted
// rectangle.
int ocn_DeleteInvalidCpnt(int width, int height, OCN_CPNT* head, const int16_t* param)
{
    if (!head || !param)
        return 1;
    const int lastCol = width - 1;
    const int lastRow = height - 1;
    const int smallMax = param[small_max];
    const int edgeMin = param[edge_min];
    const int edgeBig = param[edge_big];
    ocn::dropFrom(head, [&](const OCN_CPNT* c) {
        const OCN_CPNT_RECT& b = c->box;
        bool side = b.left == 0 || b.right >= lastCol;
        bool topBottom = b.top == 0 || b.bottom >= lastRow;
        if (!side && !topBottom)
            return false;
        int w = b.right - b.left;
        int h = b.bottom - b.top;
        // One-pixel-thin pieces have no area to measure a density on: they count as dense.
        auto sparse = [&] {
            return w > 0 && h > 0 && static_cast<float>(c->pixels) / static_cast<float>(w * h) < 0.15f;
        };
        // Strips along the border are recognised by their direction: flat ones at the top or
        // bottom, upright ones at the sides. A component in a corner is judged as a side piece.
        if (!side) {
            if (h <= 0)
                h = 1;
            if ((w < smallMax && h < smallMax) || static_cast<float>(w) / static_cast<float>(h) > 5.0f || h < edgeMin)
                return true;
        } else {
            float ratio = w > 0 ? static_cast<float>(h) / static_cast<float>(w) : 1.0f;
            if ((w < smallMax && h < smallMax) || ratio > 5.0f || w < edgeMin)
                return true;
        }
        // Density is tested just for pieces larger than edge_big both ways. One of 200 by 100 with
        // 2000 pixels has 0.10 and is dropped.
        if (w <= edgeBig || h <= edgeBig)
            return false;
        return sparse();
    });
    return 1;
}

namespace {

// The walk of one row: the active labels against the row's runs.
int walkRow(Extraction& ex, RowBuffer& rb, int row)
{
    const int16_t* param = ex.param;
    OCN_RUN* runs = rb.runs;
    const int n = rb.count;
    ex.newHead.next = nullptr;
    ex.newTail = &ex.newHead;

    OCN_LABEL* prev = &ex.activeHead;
    OCN_LABEL* lab = prev->next;
    int ri = 0;
    bool prevContact = false;
    // The parity of the previous code tells whether the label or the run advanced last, and so
    // which of the two is new in the current comparison.
    int prevCode = 0;
    int code = 0;
    OCN_LABEL* lastLab = nullptr; // label compared last
    int lastRun = -1;             // run compared last

    // The open group.
    OCN_LABEL* gLabel = nullptr;
    OCN_LABEL* gPrev = nullptr;
    int gFirst = 0;
    // Copy of the group's first label as it was before other labels were added to it; a cut group
    // is put back from this.
    OCN_LABEL recover{};
    int spanLeft = 0, spanRight = 0;
    uint32_t runSum = 0, widthSum = 0;
    int runCount = 0;
    int groupNo = 0;

    // The label's own number comes first, then the group's, and a new number is drawn if neither
    // has one, so pieces of one rule keep a common number.
    auto nextNumber = [&](OCN_LABEL* cur) {
        if (cur && cur->line_group != 0)
            return static_cast<int>(cur->line_group);
        if (groupNo != 0)
            return groupNo;
        return ++ex.groupCounter;
    };
    // Brings back box, counts and flags but keeps the present link, so the chain is not disturbed.
    auto restore = [&] {
        OCN_LABEL* keep = gLabel->next;
        *gLabel = recover;
        gLabel->next = keep;
    };
    // Labels from the group's label up to (not including) stop.
    auto eachMember = [&](OCN_LABEL* stop, auto fn) {
        for (OCN_LABEL* l = gLabel; l && l != stop; l = l->next)
            fn(l);
    };
    // The group merges; last is its last label.
    auto mergeGroup = [&](OCN_LABEL* last, bool ownGroup) {
        // The first label is taken out of the active list and the other members are freed; their
        // boxes, pixels and runs were already added to it during the walk.
        OCN_LABEL* after = last->next;
        gPrev->next = gLabel->next;
        gLabel->next = nullptr;
        if (last != gLabel)
            ocn_free_range_label(gPrev, after);
        gPrev->next = after;
        // The last-row extent becomes the whole span of the row's runs, including gaps between
        // them, so the next row is compared with one continuous extent.
        ocn_cut_store_label(gLabel, std::min<int>(gLabel->left, spanLeft), std::max<int>(gLabel->right, spanRight),
                            gLabel->top, row, spanLeft, spanRight);
        gLabel->pixels += runSum;
        gLabel->runs = static_cast<int16_t>(gLabel->runs + runCount);
        if (!ownGroup) {
            gLabel->line_group = static_cast<int16_t>(groupNo);
            if (groupNo != 0)
                gLabel->flags |= 0x8000;
        }
        ex.appendNew(gLabel);
    };

    while (lab && ri < n && !ex.failed) {
        const OCN_RUN& run = runs[ri];
        code = ocn_cut_sort_order(lab->last_left, lab->last_right, run.left, run.right);
        bool contact = code >= 2;
        lastLab = lab;
        lastRun = ri;
        if (!prevContact && !contact) {
            // Code 1 means the run ends before this label, and earlier labels did not touch it, so
            // it begins a new one. With code 0 the label is passed and stays in the active list.
            if (code == 1)
                ex.startLabel(run, row);
        } else if (!prevContact && contact) {
            gLabel = lab;
            gPrev = prev;
            gFirst = ri;
            // The copy has to be made here, before the first label takes in any other member.
            recover = *lab;
            spanLeft = run.left;
            spanRight = run.right;
            runSum = static_cast<uint32_t>(run.right - run.left);
            widthSum = static_cast<uint32_t>(lab->right - lab->left);
            runCount = 1;
            groupNo = ex.lineMode ? lab->line_group : 0;
        } else if (prevContact && contact) {
            if (run.left - spanRight > param[run_gap_max]) {
                // Too far apart to be one stroke: cut the group.
                restore();
                if (ex.lineMode) {
                    int number = nextNumber(lab);
                    eachMember(lab, [&](OCN_LABEL* l) {
                        l->line_group = static_cast<int16_t>(number);
                        l->flags = l->right - l->left < param[line_len_min] ? 0x8002 : 0x8001;
                    });
                    lab->line_group = static_cast<int16_t>(number);
                    lab->flags |= 0x8002;
                    // Tagging comes before startLabel, which reads the tag to give the new label
                    // its group.
                    for (int i = gFirst; i <= ri; ++i)
                        runs[i].tag = static_cast<int16_t>(number);
                }
                // The first run becomes a label of its own, and the walk resumes with the second.
                // Each cut uses up one run in this way, so the restarts come to an end.
                ex.startLabel(runs[gFirst], row);
                ri = gFirst + 1;
                prevContact = false;
                prevCode = 0;
                continue;
            }
            // After an even code the label is new, so its box and counts join the first label.
            // After an odd code the run is new, so its ink is added to the row's sum.
            if (prevCode % 2 == 0) {
                gLabel->left = std::min(gLabel->left, lab->left);
                gLabel->right = std::max(gLabel->right, lab->right);
                gLabel->top = std::min(gLabel->top, lab->top);
                gLabel->pixels += lab->pixels;
                runCount += lab->runs;
                widthSum += static_cast<uint32_t>(lab->right - lab->left);
                if (lab->flags & 0x8000)
                    gLabel->flags |= lab->flags;
            } else {
                ++runCount;
                runSum += static_cast<uint32_t>(run.right - run.left);
            }
            spanLeft = std::min<int>(spanLeft, run.left);
            spanRight = std::max<int>(spanRight, run.right);
            if (lab->line_group != 0)
                groupNo = lab->line_group;
        } else {
            // The group closes.
            int check = ocn_check_line_rec(runSum, widthSum, gLabel, param, ex.lineMode);
            if (check == 0) {
                // The label compared now belongs to the group when the walk
                // stayed on it (the run advanced last).
                bool labInGroup = prevCode % 2 == 1;
                mergeGroup(labInGroup ? lab : prev, false);
                // The merged label has left the chain, so the walk continues from the label before
                // the group. A label that was part of the group is gone or moved and must not be
                // compared again.
                prev = gPrev;
                if (labInGroup)
                    lab = gPrev->next;
                else if (code % 2 == 0) {
                    prev = lab;
                    lab = lab->next;
                }
                // Code 1 here means that the current run, already taken into the group, ends
                // before the next label, so it is passed.
                if (code % 2 == 1)
                    ++ri;
                prevContact = false;
                prevCode = code;
                continue;
            }
            restore();
            uint32_t flags = static_cast<uint32_t>(check) | 0x8000;
            int number = groupNo != 0 ? groupNo : ++ex.groupCounter;
            eachMember(lab, [&](OCN_LABEL* l) {
                l->line_group = static_cast<int16_t>(number);
                l->flags = flags;
            });
            // The loop above stops short of lab. With code 0 the walk had stayed on it, so it is a
            // member too and gets its flags here.
            if (code == 0)
                lab->flags = flags;
            for (int i = gFirst; i <= ri; ++i)
                runs[i].tag = static_cast<int16_t>(number);
            ex.startLabel(runs[gFirst], row);
            ri = gFirst + 1;
            prevContact = false;
            prevCode = 0;
            continue;
        }
        prevContact = contact;
        prevCode = code;
        if (code % 2 == 0) {
            prev = lab;
            lab = lab->next;
        } else {
            ++ri;
        }
    }
    if (ex.failed)
        return -1;

    // Labels or runs ran out. If a group is still open it is settled first, and the runs after it,
    // lying right of the labels, then start labels of their own.
    int firstFree = ri; // runs from here on start labels
    if (prevContact && gLabel) {
        int check = ocn_check_line_rec(runSum, widthSum, gLabel, param, ex.lineMode);
        if (check == 0) {
            mergeGroup(lastLab, true);
            firstFree = lastRun + 1;
        } else {
            restore();
            uint32_t flags = static_cast<uint32_t>(check) | 0x8000;
            // lab is null when the labels ran out first; nextNumber then falls back to the group's
            // number or a new one.
            int number = nextNumber(lab);
            eachMember(lab, [&](OCN_LABEL* l) {
                l->line_group = static_cast<int16_t>(number);
                l->flags = flags;
            });
            if (lab) {
                lab->line_group = static_cast<int16_t>(number);
                lab->flags |= 0x8000;
            }
            for (int i = gFirst; i <= lastRun; ++i)
                runs[i].tag = 1;
            // After a cut, all runs of the group start labels again, beginning with its first.
            firstFree = gFirst;
        }
    }
    for (int i = firstFree; i < n && !ex.failed; ++i)
        ex.startLabel(runs[i], row);
    return ex.failed ? -1 : 0;
}

// Stores and frees every label of the chain after head.
int storeAll(OCN_LABEL& head, const int16_t* param)
{
    int result = 0;
    for (OCN_LABEL* l = head.next; l;) {
        OCN_LABEL* next = l->next;
        // After a failure the remaining labels are no longer stored but still freed, so the chain
        // is empty on return in either case.
        if (result == 0 && ocn_store_component(l, param) < 0)
            result = -1;
        ocn_free_label(l);
        l = next;
    }
    head.next = nullptr;
    return result;
}

} // namespace

// Returns 1 on success, also when the rectangle holds nothing, -1 for bad arguments or a failed
// row allocation, and -2 when a component cannot be stored, with an empty list. After a label
// allocation fails midway, the components finished so far stay in head.
int ObtainComponentList(OCN_IMAGE* image, const OCN_RECT* rect, const int16_t* param, OCN_CPNT* head,
                        int line_mode)
{
    if (!head)
        return -1;
    head->next = head->link = nullptr;
    if (!image || !rect || !param || !image->pixels)
        return -1;

    // Only pixels the image really holds are read: the rectangle is cut to
    // the image and to the bytes of its rows.
    int usableWidth = std::min<int>(image->width, image->row_bytes * 8);
    int left = std::max<int>(rect->left, 0);
    int top = std::max<int>(rect->top, 0);
    int right = std::min<int>(rect->right, usableWidth - 1);
    int bottom = std::min<int>(rect->bottom, image->height - 1);
    if (right < left || bottom < top)
        return 1;

    Extraction ex{};
    ex.param = param;
    ex.lineMode = line_mode != 0;
    OCN_CPNT outHead{};
    ex.outTail = &outHead;
    current = &ex;

    RowBuffer rb;
    int bytes = right / 8 - left / 8 + 1;
    // At most three runs can start in a byte, because lone pixels inside it give none: four would
    // need 1 + 2 + 2 + 1 pixels and three gaps, nine bits in all.
    rb.capacity = 3 * bytes + 6;
    rb.runs = static_cast<OCN_RUN*>(DUVAD_malloc(rb.capacity * static_cast<int>(sizeof(OCN_RUN))));
    if (!rb.runs) {
        current = nullptr;
        return -1;
    }
    const bool thicken = image->x_dpi == 200 || image->x_dpi == 300;
    int result = 1;
    for (int y = top; y <= bottom && result == 1; ++y) {
        rb.count = cutRow(image->pixels + static_cast<size_t>(y) * image->row_bytes, left, right, thicken, rb.runs,
                          rb.capacity);
        if (walkRow(ex, rb, y) < 0) {
            result = -1;
            break;
        }
        // Labels not continued end here.
        if (storeAll(ex.activeHead, param) < 0)
            result = -2;
        // The old labels are gone at this point, so the new chain can take their place. Clearing
        // newHead keeps a label from being reachable through both chains.
        ex.activeHead.next = ex.newHead.next;
        ex.newHead.next = nullptr;
    }
    if (result == -1) {
        // The labels still open are dropped; what was stored stays.
        for (OCN_LABEL* l : {ex.activeHead.next, ex.newHead.next})
            while (l) {
                OCN_LABEL* next = l->next;
                ocn_free_label(l);
                l = next;
            }
    } else if (result == 1 && storeAll(ex.activeHead, param) < 0) {
        result = -2;
    }
    if (result == -2) {
        ocn::freeCpntList(outHead.next);
        outHead.next = nullptr;
        // When storing failed inside the loop, the labels carried over from that row are still
        // unfreed; after a failure at the end this chain is already empty.
        for (OCN_LABEL* l = ex.activeHead.next; l;) {
            OCN_LABEL* next = l->next;
            ocn_free_label(l);
            l = next;
        }
    }
    DUVAD_free(rb.runs);
    current = nullptr;
    head->next = head->link = outHead.next;
    if (result == 1)
        ocn_DeleteInvalidCpnt(image->width, image->height, head, param);
    return result;
}
