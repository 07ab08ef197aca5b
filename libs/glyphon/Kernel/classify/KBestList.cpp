// The k-best insertion sort: a list kept in descending order of distance in
// fixed node storage, so that the worst kept entry is always first and can be
// reused when a better one arrives.
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"

#include <algorithm>

KBEST_NODE recog_kbest_rank[RECOG_KBEST_CAPACITY] = {};

namespace {

KBEST_NODE last = {};                             // list head: its next is the worst kept entry
KBEST_NODE position2[RECOG_KBEST_CAPACITY] = {}; // node storage

} // namespace

void ini_insert(void) { last.next = nullptr; }

void insert_sort(int distance, int cls, int i, int k)
{
    k = std::min(k, int{RECOG_KBEST_CAPACITY});
    if (k < 1 || i < 0)
        return;
    KBEST_NODE* previous = &last;
    KBEST_NODE* current = last.next;
    int passed = 0;
    while (current && current->distance > distance) {
        previous = current;
        current = current->next;
        ++passed;
    }
    if (i < k) {
        // Before the existing equal distances: earlier offers rank first.
        KBEST_NODE* node = &position2[i];
        node->distance = distance;
        node->cls = cls;
        node->next = current;
        previous->next = node;
    } else if (passed >= 1) {
        // Full: the worst entry takes the new one and moves to its place.
        KBEST_NODE* worst = last.next;
        worst->distance = distance;
        worst->cls = cls;
        if (passed >= 2) {
            last.next = worst->next;
            worst->next = current;
            previous->next = worst;
        }
    }
}

int end_insert(int k)
{
    k = std::min(k, int{RECOG_KBEST_CAPACITY});
    int slot = k - 1;
    for (KBEST_NODE* node = last.next; node && slot >= 0; node = node->next, --slot) {
        recog_kbest_rank[slot].distance = node->distance;
        recog_kbest_rank[slot].cls = node->cls;
        recog_kbest_rank[slot].next = nullptr;
    }
    return k - 1 - slot;
}

int copy_kbest_candidates(OCR_CHAR* ch, int k, int n)
{
    if (!ch)
        return 0;
    k = std::min(k, int{RECOG_KBEST_CAPACITY});
    n = std::clamp(n, 0, std::max(k, 0));
    const int classes = recog_Cname ? Loaded_class + RECOG_USER_CODES : 0;
    int count = 0;
    for (int j = 0; j < n && count < OCR_MAX_CANDIDATES; ++j) {
        const KBEST_NODE& e = recog_kbest_rank[k - n + j];
        if (e.cls < 0 || e.cls >= classes)
            continue;
        ch->Code[count] = recog_Cname[e.cls];
        ch->Distance[count] = e.distance;
        ++count;
    }
    if (count == 0) {
        recog_reject_character(ch);
        return 0;
    }
    for (int j = count; j < OCR_MAX_CANDIDATES; ++j) {
        ch->Code[j] = 0;
        ch->Distance[j] = 0;
    }
    ch->nCandidate = count;
    return count;
}
