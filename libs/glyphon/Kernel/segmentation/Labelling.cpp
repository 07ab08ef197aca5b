// Connected-component labelling of a rectangle of the binary page, with the
// recognition of rule lines while labelling and the removal of border noise.
//
// Each row is cut into runs of black pixels; runs that touch (diagonal
// contact counts) the last run of an open label in the row above grow that
// label. A chain of labels and runs that touch in succession is merged unless
// the rule-line test says that a rule crosses text there, in which case the
// pieces stay apart and the rule keeps a group number.
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"

#include <algorithm>
#include <cstring>

// Number of components on the result list. It rises in store_component, falls in the two delete
// passes and goes back to 0 when a labelling starts.
int total_component = 0;

// Widens isolated pixels and closes some one-pixel gaps inside a byte, so that
// single-pixel strokes of 200 and 300 dpi pages survive the two-pixel run minimum.
const uint8_t ttaabbllee[256] = {
    0x00, 0x01, 0x03, 0x03, 0x06, 0x07, 0x06, 0x07, 0x0C, 0x0D, 0x0E, 0x0F, 0x0C, 0x0D, 0x0E, 0x0F,
    0x18, 0x19, 0x1B, 0x1B, 0x1C, 0x1F, 0x1E, 0x1F, 0x18, 0x19, 0x1E, 0x1F, 0x1C, 0x1D, 0x1E, 0x1F,
    0x30, 0x31, 0x33, 0x33, 0x36, 0x37, 0x36, 0x37, 0x38, 0x39, 0x3E, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x30, 0x31, 0x33, 0x33, 0x36, 0x37, 0x36, 0x37, 0x38, 0x39, 0x3E, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x60, 0x61, 0x63, 0x63, 0x66, 0x67, 0x66, 0x67, 0x6C, 0x6D, 0x6E, 0x6F, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x73, 0x73, 0x76, 0x77, 0x76, 0x77, 0x78, 0x79, 0x7E, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
    0x60, 0x61, 0x63, 0x63, 0x66, 0x67, 0x66, 0x67, 0x6C, 0x6D, 0x6E, 0x6F, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x73, 0x73, 0x76, 0x77, 0x76, 0x77, 0x78, 0x79, 0x7E, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
    0x80, 0x81, 0x83, 0x83, 0x86, 0x87, 0x86, 0x87, 0x8C, 0x8D, 0x8E, 0x8F, 0x8C, 0x8D, 0x8E, 0x8F,
    0x98, 0x99, 0x9B, 0x9B, 0x9C, 0x9F, 0x9E, 0x9F, 0x98, 0x99, 0x9E, 0x9F, 0x9C, 0x9D, 0x9E, 0x9F,
    0xB0, 0xB1, 0xB3, 0xB3, 0xB6, 0xB7, 0xB6, 0xB7, 0xB8, 0xB9, 0xBE, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
    0xB0, 0xB1, 0xB3, 0xB3, 0xB6, 0xB7, 0xB6, 0xB7, 0xB8, 0xB9, 0xBE, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
    0xC0, 0xC1, 0xC3, 0xC3, 0xC6, 0xC7, 0xC6, 0xC7, 0xCC, 0xCD, 0xCE, 0xCF, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD8, 0xD9, 0xDB, 0xDB, 0xDC, 0xDF, 0xDE, 0xDF, 0xD8, 0xD9, 0xDE, 0xDF, 0xDC, 0xDD, 0xDE, 0xDF,
    0xE0, 0xE1, 0xE3, 0xE3, 0xE6, 0xE7, 0xE6, 0xE7, 0xEC, 0xED, 0xEE, 0xEF, 0xEC, 0xED, 0xEE, 0xEF,
    0xF0, 0xF1, 0xF3, 0xF3, 0xF6, 0xF7, 0xF6, 0xF7, 0xF8, 0xF9, 0xFE, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

namespace {

// First and last page column of a run, both inclusive, and the group number of the rule it belongs
// to, 0 for none.
struct Run {
    int s, e, g;
};

// Labels come from chunks of OCR_malloc memory and are recycled through a
// free list; the chunks are released at the end of every labelling.
constexpr int kLabelsPerChunk = 1024;
struct LabelChunk {
    LabelChunk* next;
    label items[kLabelsPerChunk];
};

// The chunks own the memory and freeLabels only threads through their items. Both are shared by
// the two labellers.
LabelChunk* labelChunks = nullptr;
label* freeLabels = nullptr;
int labelsInUse = 0;

// Head of the result list, itself not a component. adjacent and new_adjacent return its address,
// so a caller must take or release the components before the next labelling, which empties the
// head without freeing them.
seg_component resultHead{};
// Last element, for appending without a walk. Whoever removes the last component must move it
// back, as the two delete passes do.
seg_component* resultTail = &resultHead;

// The rule-line thresholds, copied from the parameters at every start.
int Betw_Th = 200, Line_Th = 60, Min_Line_Th = 10, Line_Factor = 4;

// Returns null when memory runs out. A recycled label still holds its old values, so the caller
// has to fill in every field.
label* alloc_label()
{
    if (!freeLabels) {
        auto* chunk = static_cast<LabelChunk*>(OCR_malloc(static_cast<int>(sizeof(LabelChunk))));
        if (!chunk)
            return nullptr;
        chunk->next = labelChunks;
        labelChunks = chunk;
        // Filled from the back, so that labels are handed out in ascending order of address.
        for (int i = kLabelsPerChunk - 1; i >= 0; --i) {
            chunk->items[i].next = freeLabels;
            freeLabels = &chunk->items[i];
        }
    }
    label* l = freeLabels;
    freeLabels = l->next;
    ++labelsInUse;
    return l;
}

void free_label(label* l)
{
    l->next = freeLabels;
    freeLabels = l;
    --labelsInUse;
}

// Frees the labels of all lists at once. Any label pointer still held is dead afterwards, so
// labelRect clears its open list first.
void free_label_buffer()
{
    while (labelChunks) {
        LabelChunk* next = labelChunks->next;
        OCR_free(labelChunks);
        labelChunks = next;
    }
    freeLabels = nullptr;
    labelsInUse = 0;
}

// Forgets the old result without freeing it; releaseResult is the variant that frees.
void ini_adjacent()
{
    resultHead = seg_component{};
    resultTail = &resultHead;
    total_component = 0;
}

void releaseResult()
{
    seg_free_cpnt_list(resultHead.lpNext);
    ini_adjacent();
}

// The rectangle covers the whole label so far, rx1 and rx2 only its piece in the latest row, which
// is what the next row is compared with.
void cut_store_label(label* l, int x1, int x2, int y1, int y2, int rx1, int rx2)
{
    l->x1 = x1;
    l->x2 = x2;
    l->y1 = y1;
    l->y2 = y2;
    l->run_x1 = rx1;
    l->run_x2 = rx2;
}

// Runs of black pixels of a masked row; single pixels are dropped. base is
// the page column of row[0]'s first bit.
int extractRuns(const uint8_t* row, int bytes, int base, Run* runs)
{
    int n = 0;
    int start = -1;
    int i = 0;
    while (i < bytes) {
        if (start < 0) {
            // Skip white quickly.
            while (i + 8 <= bytes) {
                uint64_t w;
                // Copied into a local word because row + i need not be aligned. The loop condition
                // keeps the eight bytes inside the row.
                std::memcpy(&w, row + i, 8);
                if (w)
                    break;
                i += 8;
            }
            while (i < bytes && row[i] == 0)
                ++i;
            if (i >= bytes)
                break;
        }
        const unsigned b = row[i];
        const int col = base + i * 8;
        // A fully black byte opens a run or carries on the open one without a look at its bits.
        if (b == 0xFF) {
            if (start < 0)
                start = col;
        } else if (b == 0) {
            if (start >= 0) {
                // A run needs at least two pixels: its end must lie beyond its start.
                if (col - 1 > start)
                    runs[n++] = Run{start, col - 1, 0};
                start = -1;
            }
        } else {
            for (int bit = 0; bit < 8; ++bit) {
                const bool black = (b >> (7 - bit)) & 1u;
                if (black) {
                    if (start < 0)
                        start = col + bit;
                } else if (start >= 0) {
                    // The run ended one pixel before this one. Byte 0x38 at base 0 gives the run
                    // 2..4; byte 0x20 opens at 2 and would end at 2, so it is dropped.
                    if (col + bit - 1 > start)
                        runs[n++] = Run{start, col + bit - 1, 0};
                    start = -1;
                }
            }
        }
        ++i;
    }
    // A run that reaches the end of the row has no white pixel to close it and is closed here.
    if (start >= 0) {
        const int end = base + bytes * 8 - 1;
        if (end > start)
            runs[n++] = Run{start, end, 0};
    }
    return n;
}

// Applies the table byte by byte and then mends the borders between bytes, which the table cannot
// see. prev is the byte already treated, so the row must be worked from left to right.
void bridgeRow(uint8_t* row, int bytes)
{
    unsigned prev = 0;
    for (int i = 0; i < bytes; ++i) {
        unsigned b = ttaabbllee[row[i]];
        // A single pixel at the left border of the byte, with white before it, is widened to the
        // right.
        if ((b & 0xC0) == 0x80 && (prev & 0x01) == 0)
            b |= 0x40;
        // The byte before ended in a single black pixel, which is widened into this one: 0x01
        // followed by 0x00 becomes 0x01, 0x80.
        if ((b & 0x80) == 0 && (prev & 0x03) == 0x01)
            b |= 0x80;
        row[i] = static_cast<uint8_t>(b);
        prev = b;
    }
}

// The labels that reached the row above, ordered from left to right, and the last group number
// given out.
struct Labeller {
    label* open = nullptr;
    int groupCounter = 0;
};

// The two labellers differ only in this state. Label pool, thresholds and result list are common
// to both, so one labelling must end before another starts.
Labeller mainLabeller;
Labeller newLabeller;

void freeLabelList(label* l)
{
    // The successor is read first, because free_label overwrites it.
    while (l) {
        label* next = l->next;
        free_label(l);
        l = next;
    }
}

// Returns the list head, with the components behind it; a rectangle without components gives a
// head with no successor. A bad page or a rectangle off the page is refused.
seg_component* labelRect(Labeller& st, const OCR_PAGE_IMAGE* page, int x1, int y1, int x2, int y2,
                         const OCR_PAGE_PARAM* param, int line_mode, int widen)
{
    // Comes before the checks, so even a refused call drops the previous result.
    ini_adjacent();
    if (!page || !param || page->nWidthByte <= 0 || page->nHeight <= 0)
        return SEG_RESULT_REFUSED;
    Betw_Th = param->betw_th;
    Line_Th = param->line_th;
    Min_Line_Th = param->min_line_th;
    Line_Factor = param->line_factor;

    const int pageWidth = page->nWidthByte * 8;
    // The rectangle as asked for, needed at the end to sort out what was found only because of the
    // widening.
    const int reqX1 = x1, reqX2 = x2, reqY1 = y1, reqY2 = y2;
    // The wider scan lets components that cross the edge be found in full instead of being cut
    // there.
    if (widen) {
        x1 -= param->min_char_size;
        y1 -= param->min_char_size;
        x2 += param->min_char_size;
        y2 += param->min_char_size;
    }
    // The rectangle is cut to the page, so no row or byte outside it is read.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, pageWidth - 1);
    y2 = std::min(y2, page->nHeight - 1);
    if (x1 > x2 || y1 > y2)
        return SEG_RESULT_REFUSED;

    const int bx1 = x1 / 8;
    const int bx2 = x2 / 8; // the byte holding column x2 is scanned too
    const int bytes = bx2 - bx1 + 1;
    // The masks hide columns of the border bytes outside the rectangle. x1 = 13 leaves 0x07 of
    // byte 1, x2 = 13 leaves 0xFC.
    const uint8_t firstMask = static_cast<uint8_t>(0xFFu >> (x1 % 8));
    const uint8_t lastMask = static_cast<uint8_t>(0xFFu << (7 - x2 % 8));
    const bool bridge = page->nResolution == 200 || page->nResolution == 300;

    // Runs have at least two pixels and a white one between them, so a row holds at most (8 *
    // bytes + 1) / 3 of them and the buffer cannot overflow.
    auto* runs = static_cast<Run*>(OCR_malloc(static_cast<int>(sizeof(Run)) * (bytes * 3 + 6)));
    auto* row = static_cast<uint8_t*>(OCR_malloc(bytes + 8));
    if (!runs || !row) {
        OCR_free(runs);
        OCR_free(row);
        return SEG_RESULT_FAIL;
    }

    st.open = nullptr;
    st.groupCounter = 0;
    int lastQuotient = 0;
    bool failed = false;
    bool storeFailed = false;

    auto fail = [&](bool store) {
        failed = true;
        storeFailed = store;
    };

    for (int y = y1; y <= y2 && !failed; ++y) {
        // Progress is reported only when the quotient changes: with 200 lines, every second row. A
        // total of 0 switches it off and avoids the division.
        if (SegTotalLines > 0) {
            SegROWx100 += 100;
            const int q = SegROWx100 / SegTotalLines;
            if (q != lastQuotient) {
                lastQuotient = q;
                if (SegShowPercent)
                    SegShowPercent(static_cast<uint16_t>(SegROWx100 / 100), static_cast<uint16_t>(SegTotalLines), 0);
            }
        }
        const auto* src = static_cast<const uint8_t*>(mem_get_bank(page->nBinHandle, y, nullptr, 1));
        // A row that the bank does not hand out counts as white, so labels open above it end
        // there.
        if (!src) {
            std::memset(row, 0, bytes);
        } else {
            std::memcpy(row, src + bx1, bytes);
        }
        // Masked before bridging, so that pixels left of the rectangle are not widened into it,
        // and again afterwards, because bridging can set bits outside.
        row[0] &= firstMask;
        if (bridge)
            bridgeRow(row, bytes);
        row[0] &= firstMask;
        row[bytes - 1] &= lastMask;
        const int nruns = extractRuns(row, bytes, bx1 * 8, runs);

        // The walk over the open labels and this row's runs.
        label* rowHead = nullptr;
        label* rowTail = nullptr;
        // Collects the labels that live on in this row. They are added from left to right, the
        // order the walk over the next row relies on.
        auto appendRow = [&](label* l) {
            l->next = nullptr;
            (rowTail ? rowTail->next : rowHead) = l;
            rowTail = l;
        };
        // Starts a label from one run; false means that no label could be had.
        auto newFromRun = [&](int r) -> bool {
            label* l = alloc_label();
            if (!l)
                return false;
            const Run& R = runs[r];
            cut_store_label(l, R.s, R.e, y, y, R.s, R.e);
            // Counts last minus first column, one less than the pixels in the run; the sums over
            // runs below use the same measure.
            l->pixel_count = R.e - R.s;
            l->run_count = 1;
            l->line_id = R.g;
            // A run that belongs to a rule starts its label as a candidate, 0x8001 from Line_Th in
            // length and 0x8002 below it. Other runs start without flags.
            l->line_flag = R.g ? (R.e - R.s >= Line_Th ? 0x8001 : 0x8002) : 0;
            appendRow(l);
            return true;
        };

        // Both lists are sorted by column and are walked side by side. prev trails lab because the
        // list has single links and a chain must be unhooked from its predecessor.
        label* prev = nullptr;
        label* lab = st.open;
        int ri = 0;
        bool chain = false;
        label* chainLab = nullptr;
        label* chainPrev = nullptr;
        // chainLab is enlarged while the chain grows, before it is known whether the chain may be
        // merged. This copy undoes that if it may not.
        label saved{};
        int chainFirst = 0;
        int cx1 = 0, cx2 = 0;
        unsigned runSum = 0, labSum = 0;
        int runCounter = 0;
        int group = 0;
        // Order code of the step before: even when a label was passed, odd when a run was passed,
        // -1 after a fresh start.
        int lastCode = -1;

        auto unlinkChain = [&](label* lastIncluded) {
            // Removes chainLab .. lastIncluded from the open list, frees all but chainLab.
            label* after = lastIncluded ? lastIncluded->next : nullptr;
            // chainLab is taken off the open list but not freed, as it carries on as the merged
            // label.
            label* l = chainLab->next;
            if (lastIncluded != chainLab) {
                while (l && l != after) {
                    label* next = l->next;
                    free_label(l);
                    l = next;
                }
            }
            (chainPrev ? chainPrev->next : st.open) = after;
        };
        // Must follow unlinkChain, because appendRow overwrites the link of chainLab. The columns
        // from cx1 to cx2 become its latest run, gaps included.
        auto finishMerge = [&]() {
            chainLab->x1 = std::min(chainLab->x1, cx1);
            chainLab->x2 = std::max(chainLab->x2, cx2);
            chainLab->y2 = y;
            chainLab->run_x1 = cx1;
            chainLab->run_x2 = cx2;
            chainLab->pixel_count += static_cast<int>(runSum);
            chainLab->run_count += runCounter;
            chainLab->line_id = group;
            if (group)
                chainLab->line_flag |= 0x8000;
            appendRow(chainLab);
        };
        // Puts the old values back but keeps the present link.
        auto restoreChainLab = [&]() {
            label* nx = chainLab->next;
            *chainLab = saved;
            chainLab->next = nx;
        };
        auto clearSums = [&]() {
            runSum = labSum = 0;
            runCounter = 0;
        };

        while (lab && ri < nruns && !failed) {
            const Run& R = runs[ri];
            const int code = cut_sort_order(lab->run_x1, lab->run_x2, R.s, R.e);
            const bool touch = code >= 2;
            // No contact and no chain. A run that lies before the label starts a label of its own;
            // a label before the run stays on the open list and becomes a component at the end of
            // the row.
            if (!chain && !touch) {
                if (code == 1 && !newFromRun(ri)) {
                    fail(false);
                    break;
                }
                clearSums();
            } else if (!chain) {
                // First contact opens a chain. The label and the run are both counted here, and
                // the step at the end of the loop then passes whichever ends first.
                chain = true;
                chainLab = lab;
                chainPrev = prev;
                saved = *lab;
                chainFirst = ri;
                cx1 = R.s;
                cx2 = R.e;
                runSum += static_cast<unsigned>(R.e - R.s);
                labSum += static_cast<unsigned>(lab->x2 - lab->x1);
                runCounter = 1;
                group = line_mode ? lab->line_id : 0;
            } else if (touch) {
                // With a threshold of 200 and a chain reaching column 500, a run starting at 701
                // or later breaks the chain.
                if (R.s > cx2 + Betw_Th) {
                    // A far run: the chain is broken, not merged.
                    restoreChainLab();
                    if (line_mode) {
                        if (lab->line_id)
                            group = lab->line_id;
                        else if (!group)
                            group = ++st.groupCounter;
                    }
                    for (label* l = chainLab; l && l != lab; l = l->next) {
                        l->line_id = group;
                        l->line_flag = (l->x2 - l->x1 >= Line_Th) ? 0x8001 : 0x8002;
                    }
                    lab->line_flag |= 0x8002;
                    lab->line_id = group;
                    // The runs of the broken chain take the group number, so the labels started
                    // from them remember the rule.
                    for (int r = chainFirst; r <= ri; ++r)
                        runs[r].g = group;
                    if (!newFromRun(chainFirst)) {
                        fail(false);
                        break;
                    }
                    // Only the first run has become a label; the others are walked again against
                    // the current label and may form new chains.
                    ri = chainFirst + 1;
                    chain = false;
                    clearSums();
                    group = 0;
                    lastCode = -1;
                    continue;
                }
                if (lab != chainLab) {
                    // The extents of each further label go into chainLab at once, because that
                    // label is freed when the chain is merged.
                    chainLab->x1 = std::min(chainLab->x1, lab->x1);
                    chainLab->x2 = std::max(chainLab->x2, lab->x2);
                    chainLab->y1 = std::min(chainLab->y1, lab->y1);
                    if (lab->line_flag & 0x8000)
                        chainLab->line_flag |= lab->line_flag;
                }
                if (lab->line_id)
                    group = lab->line_id;
                cx1 = std::min(cx1, R.s);
                cx2 = std::max(cx2, R.e);
                // After an even code the label is the new member of the chain, otherwise the run
                // is. Only the new one may be added, or the other would be counted twice.
                if (lastCode >= 0 && lastCode % 2 == 0) {
                    labSum += static_cast<unsigned>(lab->x2 - lab->x1);
                    chainLab->pixel_count += lab->pixel_count;
                    runCounter += lab->run_count;
                } else {
                    runSum += static_cast<unsigned>(R.e - R.s);
                    runCounter += 1;
                }
            } else {
                // The chain is complete.
                const int res = check_line_rec(runSum, labSum, chainLab, param, line_mode);
                if (res == 0) {
                    // With code 0 the last contact was with this label, so it belongs to the chain
                    // and is unlinked with it. With code 1 the current run is the last member and
                    // is passed instead.
                    if (code == 0) {
                        label* nextLab = lab->next;
                        unlinkChain(lab);
                        finishMerge();
                        lab = nextLab;
                        // The labels between are gone, so the predecessor of the chain is now the
                        // predecessor of the next label.
                        prev = chainPrev;
                    } else {
                        // Chain labels end before the current label.
                        label* last = chainLab;
                        while (last->next != lab)
                            last = last->next;
                        unlinkChain(last);
                        finishMerge();
                        prev = chainPrev;
                        ++ri;
                    }
                    chain = false;
                    clearSums();
                    group = 0;
                    lastCode = code;
                    continue;
                }
                // A rule crosses here: the labels keep their old extents, end in this row and
                // share one group number.
                restoreChainLab();
                chainLab->line_flag = 0x8000 | res;
                if (!group)
                    group = ++st.groupCounter;
                for (label* l = chainLab; l && l != lab; l = l->next) {
                    l->line_id = group;
                    l->line_flag = 0x8000 | res;
                }
                if (code == 0)
                    lab->line_flag = 0x8000 | res;
                for (int r = chainFirst; r <= ri; ++r)
                    runs[r].g = group;
                if (!newFromRun(chainFirst)) {
                    fail(false);
                    break;
                }
                // As with a far run, the later runs of the chain are walked again; only the first
                // has its label.
                ri = chainFirst + 1;
                if (code == 0) {
                    prev = lab;
                    lab = lab->next;
                }
                chain = false;
                clearSums();
                group = 0;
                lastCode = -1;
                continue;
            }
            // Even codes mean that the label ends first, or no later than the run, so the next
            // label is due; odd codes ask for the next run.
            if (code % 2 == 0) {
                prev = lab;
                lab = lab->next;
            } else {
                ++ri;
            }
            lastCode = code;
        }
        if (failed)
            break;

        // Runs before this index already belong to a label.
        int firstUnused = ri;
        // Labels or runs ran out while a chain was open, so it is decided here by the same test as
        // in the walk.
        if (chain) {
            const int res = check_line_rec(runSum, labSum, chainLab, param, line_mode);
            if (res == 0) {
                if (ri < nruns) {
                    // Labels used up: the current run is the chain's last one.
                    label* last = chainLab;
                    while (last->next)
                        last = last->next;
                    unlinkChain(last);
                    ++firstUnused;
                } else {
                    // The runs ran out, which means that the current label is the last one of the
                    // chain.
                    unlinkChain(lab ? lab : chainLab);
                }
                finishMerge();
            } else {
                restoreChainLab();
                if (lab && lab->line_id)
                    group = lab->line_id;
                else if (!group)
                    group = ++st.groupCounter;
                chainLab->line_flag = 0x8000 | res;
                for (label* l = chainLab; l && l != lab; l = l->next) {
                    l->line_id = group;
                    l->line_flag = 0x8000 | res;
                }
                if (lab) {
                    lab->line_flag |= 0x8000;
                    lab->line_id = group;
                }
                const int lastRun = std::min(ri, nruns - 1);
                for (int r = chainFirst; r <= lastRun; ++r)
                    runs[r].g = 1;
                // The chain was not merged, so its runs start labels of their own in the loop
                // below.
                firstUnused = chainFirst;
            }
        }
        for (int r = firstUnused; r < nruns; ++r) {
            if (!newFromRun(r)) {
                fail(false);
                break;
            }
        }
        if (failed) {
            // Labels of this row are not on the open list yet and are given back separately.
            freeLabelList(rowHead);
            break;
        }
        // Labels that did not continue become components.
        if (store_component(st.open) == -1) {
            // store_component has already given back every label of the open list, so the pointer
            // is only dropped.
            st.open = nullptr;
            freeLabelList(rowHead);
            fail(true);
            break;
        }
        st.open = rowHead;
    }
    // Labels that reach the last row have not been stored yet.
    if (!failed && store_component(st.open) == -1)
        fail(true);
    st.open = nullptr;

    free_label_buffer();
    OCR_free(runs);
    OCR_free(row);
    if (failed) {
        // Nothing of a failed labelling stays allocated.
        releaseResult();
        // Running out of component records counts as refused, running out of label memory as
        // failed.
        return storeFailed ? SEG_RESULT_REFUSED : SEG_RESULT_FAIL;
    }
    // Works with the size of the page, not of the rectangle, so only contact with the real page
    // border counts as border noise.
    DeleteInvalidCpnt(pageWidth, page->nHeight, &resultHead, param);
    if (widen)
        DeleteOutsideCpnt(reqX1, reqX2, reqY1, reqY2, &resultHead);
    return &resultHead;
}

} // namespace

int cut_sort_order(int a, int b, int c, int d)
{
    const int a1 = a - 1;
    const int b1 = b + 1;
    if (a1 < c) {
        if (b1 < c)
            return 0;
        return b1 <= d ? 2 : 5;
    }
    if (d < a1)
        return 1;
    return d <= b1 ? 3 : 4;
}

// Decides whether a chain may be merged: 0 merges, 1 means that the labels above look like a rule,
// 2 that the runs of this row do. Without line_mode everything is merged.
int check_line_rec(unsigned run_sum, unsigned lab_sum, const label* lab, const OCR_PAGE_PARAM* param, int line_mode)
{
    if (!line_mode || !lab || !param)
        return 0;
    const int lineTh = param->line_th;
    const int minLineTh = param->min_line_th;
    const int factor = param->line_factor;
    const unsigned fill = static_cast<unsigned>(param->line_fill_factor);
    if (lab->line_flag & SEG_LABEL_VPIECE) {
        // Length of the label's run in the row above, since the chain has not been written back
        // yet. A change of more than 5 against the present runs keeps the two apart.
        const long long w = lab->run_x2 - lab->run_x1 + 1;
        if (static_cast<long long>(run_sum) - w > 5)
            return 2;
        if (w - static_cast<long long>(run_sum) > 5)
            return 1;
    }
    if ((lab->line_flag & SEG_LABEL_CANDIDATE) && fill * run_sum < lab_sum)
        return 1;
    const int height = lab->y2 - lab->y1 + 1;
    // Average black length per row of the label, the measure for comparing it with the present
    // row.
    const unsigned avg = static_cast<unsigned>(lab->pixel_count) / static_cast<unsigned>(height > 0 ? height : 1);
    if (avg <= run_sum) {
        if (run_sum < static_cast<unsigned>(lineTh))
            return 0;
        // A row much longer than the label above: 400 against an average of 60 is 6.7 times, which
        // exceeds a factor of 4 and gives 2.
        return static_cast<float>(run_sum) / static_cast<float>(avg) > static_cast<float>(factor) ? 2 : 0;
    }
    // From here on the label is wider than the row. If it is taller than a rule may be, it is
    // merged as ordinary shape.
    if (height > minLineTh)
        return 0;
    if (lab_sum >= static_cast<unsigned>(lineTh) && fill * run_sum < lab_sum)
        return 1;
    if (avg < static_cast<unsigned>(lineTh))
        return 0;
    // The opposite case: an average of 300 above runs of 50 is 6 times, which exceeds a factor of
    // 4 and gives 1.
    return static_cast<float>(avg) / static_cast<float>(run_sum) > static_cast<float>(factor) ? 1 : 0;
}

// Turns every label of the list into a component at the end of the result list and gives the label
// back. The labels are gone on success and on failure, so the caller must not use the list again.
int store_component(label* first)
{
    label* l = first;
    while (l) {
        label* next = l->next;
        seg_component* c = cpnt_alloc();
        if (OCR_ALLOC_FAILED(c)) {
            // Releases this label and the ones behind it. Components stored earlier stay on the
            // result list, where releaseResult finds them.
            freeLabelList(l);
            return -1;
        }
        c->x1 = c->ox1 = l->x1;
        c->x2 = c->ox2 = l->x2;
        c->y1 = c->oy1 = l->y1;
        c->y2 = c->oy2 = l->y2;
        c->nRun = l->run_count;
        c->nPixel = l->pixel_count;
        c->nLabel = l->line_id;
        const float w = static_cast<float>(l->x2 - l->x1 + 1);
        const float h = static_cast<float>(l->y2 - l->y1 + 1);
        int flag = 0;
        // Labels already suspected during the walk need a weaker shape than others. With
        // thresholds 10 and 4, a candidate of 60 by 12 is a horizontal rule (ratio 5, height below
        // 15); without the flag it would need a ratio above 6.
        if (l->line_flag & SEG_LABEL_CANDIDATE) {
            if (!(w <= Min_Line_Th && h <= Min_Line_Th)) {
                if (w / h > Line_Factor && h < Min_Line_Th + 5)
                    flag = SEG_RULE_HORIZONTAL;
                else if (h / w > Line_Factor)
                    flag = SEG_RULE_VERTICAL;
            }
        } else if (w > Min_Line_Th + 20) {
            if (w / h > 1.5 * Line_Factor)
                flag = SEG_RULE_HORIZONTAL;
        } else if (h > Min_Line_Th + 20) {
            if (h / w > 1.5 * Line_Factor)
                flag = SEG_RULE_VERTICAL;
        }
        c->nLineFlag = flag;
        c->lpNext = c->lpNext2 = nullptr;
        resultTail->lpNext = resultTail->lpNext2 = c;
        resultTail = c;
        ++total_component;
        free_label(l);
        l = next;
    }
    return 0;
}

// Removes components that touch the page border and look like scanning noise: small, thin, long
// along the edge, or large but sparsely filled. Components away from the border are not examined.
int DeleteInvalidCpnt(int width, int height, seg_component* head, const OCR_PAGE_PARAM* param)
{
    if (!head || !param)
        return 1;
    seg_component* prev = head;
    seg_component* c = head->lpNext;
    while (c && !OCR_ALLOC_FAILED(c)) {
        seg_component* next = c->lpNext;
        const bool lr = c->ox1 == 0 || c->ox2 == width - 1;
        const bool tb = c->oy1 == 0 || c->oy2 == height - 1;
        bool drop = false;
        if (lr || tb) {
            // Differences of the coordinates, so a component one pixel wide has w = 0; the ratio
            // below guards against that.
            int w = c->ox2 - c->ox1;
            int h = c->oy2 - c->oy1;
            // thick: the extent across the touched edge.
            int thick;
            float ratio;
            // A component in a corner touches both kinds of edge and is judged by the left or
            // right one.
            if (lr) {
                thick = w;
                ratio = w <= 0 ? 1.0f : static_cast<float>(h) / static_cast<float>(w);
            } else {
                if (h < 1)
                    h = 1;
                thick = h;
                ratio = static_cast<float>(w) / static_cast<float>(h);
            }
            // A strip 10 wide and 80 high on the left edge has ratio 8 and goes. What passes this
            // test is dropped only if both sides exceed len_1_5in and less than 15 percent of the
            // area is black.
            if ((w < param->small_size && h < param->small_size) || ratio > 5.0f || thick < param->min_char_size)
                drop = true;
            else if (w <= param->len_1_5in || h <= param->len_1_5in)
                drop = false;
            else
                drop = static_cast<double>(c->nPixel) / (static_cast<double>(w) * h) < 0.15;
        }
        if (drop) {
            // The list is relinked before the component is freed, and the tail moves back if it
            // pointed there, or the next append would write to freed memory.
            prev->lpNext = prev->lpNext2 = next;
            if (resultTail == c)
                resultTail = prev;
            cpnt_free(c);
            --total_component;
        } else {
            prev = c;
        }
        c = next;
    }
    return 1;
}

// Keeps a component when its centre lies in the rectangle, edges included, even if parts of it
// reach beyond.
int DeleteOutsideCpnt(int x1, int x2, int y1, int y2, seg_component* head)
{
    if (!head)
        return 1;
    seg_component* prev = head;
    seg_component* c = head->lpNext;
    while (c && !OCR_ALLOC_FAILED(c)) {
        seg_component* next = c->lpNext;
        const int cx = (c->ox1 + c->ox2) / 2;
        const int cy = (c->oy1 + c->oy2) / 2;
        if (cx >= x1 && cx <= x2 && cy >= y1 && cy <= y2) {
            prev = c;
        } else {
            prev->lpNext = prev->lpNext2 = next;
            if (resultTail == c)
                resultTail = prev;
            cpnt_free(c);
            --total_component;
        }
        c = next;
    }
    return 1;
}

// Labels with the first of the two states. The list returned stays valid only until the next call
// of adjacent or new_adjacent.
seg_component* adjacent(const OCR_PAGE_IMAGE* page, int x1, int y1, int x2, int y2, const OCR_PAGE_PARAM* param,
                        int line_mode, int widen)
{
    return labelRect(mainLabeller, page, x1, y1, x2, y2, param, line_mode, widen);
}

// Same work with its own open list and group counter, but the result goes to the same list head as
// that of adjacent.
seg_component* new_adjacent(const OCR_PAGE_IMAGE* page, int x1, int y1, int x2, int y2, const OCR_PAGE_PARAM* param,
                            int line_mode, int widen)
{
    return labelRect(newLabeller, page, x1, y1, x2, y2, param, line_mode, widen);
}
