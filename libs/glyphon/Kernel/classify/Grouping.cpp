// Grouping: each coarse feature (boundary cosine, peripheral, gradient
// clusters) ranks its cluster means; the class sets stored with the nearest
// clusters are combined by rules that depend on which cluster databases are
// loaded and on the image quality, giving the candidate classes: the T
// matching compares the first 3,000 in class order, the neural ranking
// scores them all.
#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/FeatureDatabase.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
int32_t recog_CustomClusNum = 0;
int32_t class_num = 0;
int32_t recog_clusters[RECOG_SUBSET_CAPACITY] = {};
}

namespace {

// Ranks the clusters by distance and ORs their class sets: ranks below
// nearCount into nearSet, the next ones up to total into farSet. A cluster's
// set starts `skip` bytes into its bank record.
template <typename Distance>
void rankAndCollect(int clusters, Distance distance, int bank, int skip, uint8_t* nearSet, uint8_t* farSet,
                    int setBytes, int nearCount, int total, bool keepClusters)
{
    std::memset(nearSet, 0, static_cast<size_t>(setBytes));
    std::memset(farSet, 0, static_cast<size_t>(setBytes));
    total = std::clamp(total, 0, int{RECOG_KBEST_CAPACITY});
    if (total < 1 || clusters < 1)
        return;
    ini_insert();
    for (int c = 0; c < clusters; ++c)
        insert_sort(distance(c), c, c, total);
    const int n = end_insert(total);
    const int first = total - n; // end_insert leaves the n ranked entries at the end of the k slots
    if (keepClusters)
        for (int u = 0; u < n; ++u)
            recog_clusters[u] = recog_kbest_rank[first + u].cls;
    MEM_BANK_INFO* info = bank > 0 ? mem_bank_info(bank) : nullptr;
    if (!info)
        return;
    const int bytes = std::min(setBytes, info->nRecordSize - skip);
    for (int u = 0; u < n; ++u) {
        const int cluster = recog_kbest_rank[first + u].cls;
        if (cluster < 0 || cluster >= info->nRecordCount)
            continue;
        const auto* record = static_cast<const uint8_t*>(mem_get_bank(bank, cluster, nullptr, 1));
        if (!record)
            continue;
        uint8_t* target = u < std::min(nearCount, total) ? nearSet : farSet;
        for (int b = 0; b < bytes; ++b)
            target[b] |= record[skip + b];
    }
}

} // namespace

extern "C" {

int grouping_by_cosine_feat(OCR_CHAR_IMAGE* image, uint8_t* nearSet, uint8_t* farSet, int setBytes, int nearCount,
                            int total)
{
    COS_cal_feat(image);
    const int clusters = long_mean ? std::min(clus_num, int{RECOG_MAX_CLUSTERS}) : 0;
    rankAndCollect(
        clusters, [](int c) { return static_cast<int>(cal_cos_kmean_error(long_mean[c])); }, hd_clas_f,
        FEATDB_RECORD_PREFIX, nearSet, farSet, setBytes, nearCount, total, true);
    return 1;
}

int grouping_by_pher_feat(OCR_CHAR_IMAGE* image, uint8_t* nearSet, uint8_t* farSet, int setBytes, int nearCount,
                          int total)
{
    PHER_cal_feat(image);
    const int clusters = PherMean ? int{FEATDB_PERIPHERAL_CLUSTERS} : 0;
    rankAndCollect(
        clusters, [](int c) { return static_cast<int>(cal_pher_kmean_error(PherMean[c])); }, hPherDat,
        FEATDB_RECORD_PREFIX, nearSet, farSet, setBytes, nearCount, total, false);
    return 1;
}

int grouping_by_TGrad_feat(OCR_CHAR_IMAGE* image, uint8_t* nearSet, uint8_t* farSet, int setBytes, int nearCount,
                           int total)
{
    TGrad_cal_feat(image);
    const int clusters = TGradMean ? std::min(TGradClusNum, int{RECOG_MAX_CLUSTERS}) : 0;
    rankAndCollect(
        clusters,
        [](int c) {
            const double d = static_cast<double>(cal_TGrad_kmean_error(TGradMean[c])) * 100.0;
            return static_cast<int>(std::clamp(d, -2147483647.0, 2147483647.0));
        },
        hTGradDat, 0, nearSet, farSet, setBytes, nearCount, total, false);
    return 1;
}

int grouping(int quality, OCR_CHAR_IMAGE* image, int32_t* count)
{
    std::vector<int32_t> offered;
    glyphon::classify::groupingOffers(quality, image, offered);
    const int found = mid_class ? static_cast<int>(std::min(offered.size(), size_t{RECOG_MAX_MIDDLE})) : 0;
    std::copy_n(offered.begin(), found, mid_class);

    if (alfa_flag) {
        if (alfa_class_num)
            *alfa_class_num = found;
        if (alfa_status && recog_Cname)
            for (int i = 0; i < found; ++i)
                if (mid_class[i] < Loaded_class && recog_Cname[mid_class[i]] == alfa_correct) {
                    *alfa_status = 12;
                    break;
                }
    }
    if (count)
        *count = found;
    return 1;
}

} // extern "C"

namespace glyphon::classify {

void groupingOffers(int quality, OCR_CHAR_IMAGE* image, std::vector<int32_t>& classes)
{
    classes.clear();
    const int setBytes = std::max(R_GROUP_SIZE - 2, 0);
    int nearCount, total;
    if (TGrandEnable) {
        nearCount = total = std::max(recog_CustomClusNum, recog_clus_no);
    } else {
        nearCount = 2;
        total = recog_clus_no;
    }
    nearCount = std::min(nearCount, total);

    if (setBytes < 1)
        return;
    if (!mid_class) {
        COS_cal_feat(image); // the matching stages still read the cosine feature
        return;
    }
    // The six sets live for this call only.
    std::vector<uint8_t> sets(static_cast<size_t>(setBytes) * 6);
    uint8_t* a1 = sets.data();
    uint8_t* b1 = a1 + setBytes;
    uint8_t* a2 = b1 + setBytes;
    uint8_t* b2 = a2 + setBytes;
    uint8_t* a3 = b2 + setBytes;
    uint8_t* b3 = a3 + setBytes;
    grouping_by_cosine_feat(image, a1, b1, setBytes, nearCount, total);
    if (PherClusExist) {
        grouping_by_pher_feat(image, a2, b2, setBytes, nearCount, total);
    } else {
        std::memset(a2, 0, static_cast<size_t>(setBytes));
        std::memset(b2, 0xFF, static_cast<size_t>(setBytes));
    }
    if (TGrandEnable) {
        grouping_by_TGrad_feat(image, a3, b3, setBytes, nearCount, total);
    } else {
        std::memset(a3, 0, static_cast<size_t>(setBytes));
        std::memset(b3, 0xFF, static_cast<size_t>(setBytes));
    }
    for (int i = 0; i < setBytes; ++i) {
        uint8_t r;
        if (quality == 1)
            r = a1[i] | a2[i] | a3[i];
        else if (!TGrandEnable && !PherClusExist)
            r = a1[i] | b1[i];
        else if (!TGrandEnable)
            r = a1[i] | a2[i] | (b1[i] & b2[i]);
        else
            r = ((a1[i] | a3[i]) & a2[i]) | (a3[i] & a1[i]);
        for (int bit = 0; bit < 8 && r; ++bit)
            if (r & (0x80 >> bit))
                classes.push_back(8 * i + bit);
    }
}

} // namespace glyphon::classify
