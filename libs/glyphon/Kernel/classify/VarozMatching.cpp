// VAROZ recognition: the feature vector of a character, scaled by a slot's
// factors, against the templates of its nearest cluster; up to n candidates
// with a similarity level and a distance.
#include "libs/glyphon/Kernel/classify/VarozEngine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// One of the five nearest templates found so far. A distance of TU_FAR marks it as unfilled.
struct Slot {
    int32_t distance = TU_FAR;
    int entry = -1;
    uint16_t code = 0, check = 0, threshold = 0;
};

// Steps by nStride rather than by the size of the head, because the feature bytes stand between
// one head and the next.
const _tagTU_ENTRY* entryAt(const _tagTU_ENCR_DBS* dbs, uint32_t e)
{
    return reinterpret_cast<const _tagTU_ENTRY*>(dbs->lpEntries + static_cast<size_t>(e) * dbs->nStride);
}

// Exchange sort by distance, as the candidates' order is defined.
template <typename T>
void exchangeSort(T* items, int n)
{
    // Equal distances are not swapped directly but may still change places: 5a, 5b, 3 becomes 3,
    // 5b, 5a. Another sorting method could therefore change which of two equally distant codes
    // comes first.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (items[i].distance > items[j].distance)
                std::swap(items[i], items[j]);
}

// Resets only the level, which is what marks an answer as unfilled; code and distance keep their
// old contents.
void clearLevels(tagCANDIDATE* candidates, int n)
{
    if (candidates)
        for (int i = 0; i < n; ++i)
            candidates[i].similarity = 0;
}

} // namespace

extern "C" {

// Work space shared by the calls of matching, which overwrite it from the start, so two calls must
// not run at the same time.
int16_t IndexBuffer[TU_INDEX_BUFFER];

// Picks the centre with the smallest sum of absolute differences over nDim values; on a tie the
// lower index wins. If no centre is nearer than TU_FAR the result is 0, so a caller cannot tell
// this from a real match with cluster 0.
int FindCluster(const _tagCLUSTER* cluster, const int32_t* v)
{
    int best = 0;
    int32_t bestDistance = TU_FAR;
    for (int c = 0; c < cluster->nClusters; ++c) {
        const uint8_t* centre = cluster->lpNodes[c].lpCenter;
        long d = 0;
        for (int j = 0; j < cluster->nDim; ++j)
            d += std::labs(static_cast<long>(v[j]) - centre[j]);
        if (d >= 0 && d < bestDistance) {
            bestDistance = static_cast<int32_t>(d);
            best = c;
        }
    }
    return best;
}

// Gathers entry numbers, keeps the five nearest templates, then merges those with the same code
// into candidates with a level. groups must end with 65535, and v must already be scaled by the
// factors of the same slot.
int matching(const _tagTU_ENCR_DBS* dbs, const _tagCLUSTER* cluster, const int32_t* v, const uint16_t* groups,
             tagCANDIDATE* candidates, int n)
{
    Slot slots[5];
    int worst = 0;
    int32_t worstDistance = TU_FAR;
    if (!dbs || !groups || groups[0] == 65535)
        return 0;
    // Gather: the nearest cluster's members inside the groups (P), or every
    // entry of the groups (H, which has no clusters); at most 1200.
    int gathered = 0;
    const _tagCLUSTERNODE* node = cluster ? &cluster->lpNodes[FindCluster(cluster, v)] : nullptr;
    for (const uint16_t* g = groups; *g != 65535 && gathered < TU_INDEX_BUFFER; ++g) {
        const _tagGROUPINFO& gi = dbs->lpGroupInfo[*g];
        if (node) {
            for (int m = 0; m < node->nMembers && gathered < TU_INDEX_BUFFER; ++m)
                if (node->lpMember[m] >= gi.wFirst && node->lpMember[m] <= gi.wLast)
                    IndexBuffer[gathered++] = static_cast<int16_t>(node->lpMember[m]);
        } else {
            // e is wider than wLast, so the loop also ends if wLast is 65535.
            for (uint32_t e = gi.wFirst; e <= gi.wLast && gathered < TU_INDEX_BUFFER; ++e)
                IndexBuffer[gathered++] = static_cast<int16_t>(e);
        }
    }
    for (int i = 0; i < gathered; ++i) {
        // The buffer is signed; going through uint16_t restores the entry number before it is used
        // as an index.
        const uint32_t e = static_cast<uint16_t>(IndexBuffer[i]);
        const _tagTU_ENTRY* entry = entryAt(dbs, e);
        const int dim = cluster ? cluster->nDim : 0;
        int dimension = dim;
        if (!cluster) // an H entry is as wide as its group
            for (const uint16_t* g = groups; *g != 65535; ++g)
                if (e >= dbs->lpGroupInfo[*g].wFirst && e <= dbs->lpGroupInfo[*g].wLast)
                    dimension = dbs->lpGroupInfo[*g].wDim;
        long d = 0;
        for (int j = 0; j < dimension; ++j)
            d += std::labs(static_cast<long>(v[j]) - entry->lpFeature[j]);
        if (d < 0 || d > TU_FAR)
            d = TU_FAR;
        // worst is the slot to replace next and worstDistance its distance. After distances 900
        // and 400 these fill slots 0 and 1, and worst moves on to slot 2, still at TU_FAR. The
        // comparison is strict, so a template at TU_FAR is not taken up.
        if (d < worstDistance) {
            slots[worst] = {static_cast<int32_t>(d), static_cast<int>(e), entry->wCode, entry->wCheck, entry->wThreshold};
            worstDistance = static_cast<int32_t>(d);
            for (int s = 0; s < 5; ++s)
                if (slots[s].distance > worstDistance) {
                    worst = s;
                    worstDistance = slots[s].distance;
                }
        }
    }
    if (slots[0].distance >= TU_FAR && std::all_of(slots, slots + 5, [](const Slot& s) { return s.distance >= TU_FAR; })) {
        clearLevels(candidates, n);
        return 0;
    }
    exchangeSort(slots, 5);
    if (!candidates || n <= 0)
        return 0;
    int votes[5] = {};
    int outputs = 0;
    // The nearest template is always answered; its own threshold affects only the level.
    candidates[0].code = slots[0].code;
    candidates[0].distance = slots[0].distance;
    votes[0] = 1;
    outputs = 1;
    for (int s = 1; s < 5; ++s) {
        const Slot& slot = slots[s];
        // Slots are in distance order, so the first unfilled or too distant one ends the list.
        // With check set and threshold 300, a distance of 1203 still passes (1203 / 4 = 300) and
        // 1204 does not.
        if (slot.distance >= TU_FAR || (slot.check && slot.distance / 4 > slot.threshold))
            break;
        int k = 0;
        while (k < outputs && candidates[k].code != slot.code)
            ++k;
        // A repeated code votes for its candidate, which keeps the smaller distance it was entered
        // with. Once the list is full new codes are dropped, but the loop goes on because later
        // slots can still vote.
        if (k < outputs) {
            ++votes[k];
        } else if (outputs < n && outputs < 5) {
            candidates[outputs].code = slot.code;
            candidates[outputs].distance = slot.distance;
            votes[outputs++] = 1;
        }
    }
    // With t = 300: under 300 is level 3; 300..399 is 3 and 400..449 is 2 if a second template has
    // the same code; otherwise 1.
    const int32_t d = slots[0].distance, t = slots[0].threshold;
    candidates[0].similarity = d < t                                ? 3
                               : d < (4 * t) / 3 && votes[0] > 1 ? 3
                               : d < (3 * t) / 2 && votes[0] > 1 ? 2
                                                                 : 1;
    // Levels depend on the one before, so they are set in order. Two votes after a level of 1 give
    // 0, while a single vote gives 1 whatever came before; a counted candidate can thus have level
    // 0.
    for (int k = 1; k < outputs; ++k) {
        const int previous = candidates[k - 1].similarity;
        int level = votes[k] > 2 ? std::min(2, previous) : votes[k] == 2 ? std::min(2, previous - 1) : 1;
        candidates[k].similarity = static_cast<uint16_t>(std::max(level, 0)); // -1 cannot be held: 0
    }
    for (int k = outputs; k < n; ++k)
        candidates[k].similarity = 0;
    return outputs;
}

int ReadCharImageByDbs(const _tagTU_HANDLE* handle, const int32_t* raw, int32_t* scaled, uint32_t flags,
                       tagCANDIDATE* candidates, int n, const _tagTU_ENCR_DBS* dbs, const _tagCLUSTER* cluster)
{
    if (candidates && n > 0)
        clearLevels(candidates, n);
    if (!raw || !handle || !dbs || !dbs->lpGroupInfo || !dbs->lpFactor)
        return 0;
    // The extra place is for the 65535 that ends the list for matching; wGroups must not exceed
    // TU_MAX_GROUPS.
    uint16_t groups[TU_MAX_GROUPS + 1];
    int count = 0;
    for (int i = 0; i < handle->wGroups; ++i)
        if (dbs->lpGroupInfo[handle->wGroup[i]].dwAttribute & flags)
            groups[count++] = handle->wGroup[i];
    if (count == 0)
        return 0;
    groups[count] = 65535;
    // Integer division, so 937 with factor 4 becomes 234. raw, scaled and lpFactor must each hold
    // wMaxDim values, and factors must not be 0.
    for (int i = 0; i < handle->wMaxDim; ++i)
        scaled[i] = raw[i] / dbs->lpFactor[i];
    return matching(dbs, cluster, scaled, groups, candidates, n);
}

// Extracts the features once, asks each slot named in the flags for up to three candidates and
// merges them. P and H sets cannot be mixed in one call; without a set no slot is asked and the
// result is 0.
int ReadCharImage(VAROZ_REQUEST* image, int flagWord, VAROZ_ANSWER* candidates, int n)
{
    if (!candidates || n <= 0)
        return 0;
    clearLevels(candidates, n);
    if (!image || !lpBuffer4TuCR)
        return 0;
    uint32_t flags = static_cast<uint32_t>(flagWord);
    const bool p = flags & TU_P_SETS, h = flags & TU_H_SETS;
    if (p && h)
        return 0;
    if (p && !(flags & TU_P_SLOTS))
        flags |= TU_P_SLOT1;
    if (h && !(flags & TU_H_SLOTS))
        flags |= TU_H_SLOT1;
    // raw is kept apart from scaled because each slot divides the same raw values by its own
    // factors.
    std::vector<int32_t> raw(TU_FEATURE_DIM), scaled(static_cast<size_t>(std::max<int32_t>(nMaxFeatDim, TU_FEATURE_DIM)));
    if (!extract_Tu_feature(raw.data(), image))
        return 0;
    // Room for four slots of three answers. This is enough because only one kind of slot is read
    // per call.
    tagCANDIDATE local[12] = {};
    int fill = 0, consulted = 0;
    for (int s = 0; s < 4; ++s) {
        if (p && (flags & (TU_P_SLOT1 << s))) {
            // Handles 0..3 belong to the H slots and 4..7 to the P slots. A slot without a
            // sub-engine adds nothing but still counts as consulted.
            fill += ReadCharImageByDbs(lpBuffer4TuCR[4 + s], raw.data(), scaled.data(), flags, local + fill, 3,
                                       &P_TuEncrDbs[s], &P_Cluster[s]);
            ++consulted;
        }
        if (h && (flags & (TU_H_SLOT1 << s))) {
            fill += ReadCharImageByDbs(lpBuffer4TuCR[s], raw.data(), scaled.data(), flags, local + fill, 3,
                                       &H_TuEncrDbs[s], nullptr);
            ++consulted;
        }
    }
    if (fill == 0)
        return 0;
    // A single slot's answers are passed on unchanged, so at most three come back even for a
    // larger n.
    if (consulted == 1) {
        const int out = std::min(n, fill);
        std::copy(local, local + out, candidates);
        return out;
    }
    // Several slots: the merged list's distinct codes in distance order.
    exchangeSort(local, fill);
    int out = 0;
    for (int i = 0; i < fill && out < n; ++i) {
        bool seen = false;
        for (int k = 0; k < out; ++k)
            seen = seen || candidates[k].code == local[i].code;
        if (seen)
            continue;
        candidates[out] = local[i];
        // A level other than 1 must be lower than the one before it: 3, 3, 2 becomes 3, 2, 1. The
        // lower limit of 0 keeps the unsigned field from wrapping.
        if (out > 0 && candidates[out].similarity != 1 && candidates[out].similarity >= candidates[out - 1].similarity)
            candidates[out].similarity = static_cast<uint16_t>(std::max(candidates[out - 1].similarity - 1, 0));
        ++out;
    }
    return out;
}

} // extern "C"
