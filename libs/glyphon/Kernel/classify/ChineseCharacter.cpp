// The Chinese character recognisers: T-feature classification of the grouped
// classes with the image-quality rules, the stroke-count rule for ideographs
// made of horizontal strokes and boxes, the new-T, pure-T and subset
// variants, and the re-ordering of a word candidate list by the features.
#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"

#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/classify/TemplateEngine.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

extern "C" {

// Single-byte characters whose shapes are not taken for ideograph strokes.
uint8_t ValidEng[128] = {};
// While a flag is 0, the next use looks the subset up again. The cached values are positions in
// recog_Cname, not codes, so they hold only for the class table they were found in.
int32_t ExpandKanaSetLoaded = 0, CityKeywordSetLoaded = 0;
int32_t ExpandKanaCnt = 0, CityKeywordCnt = 0;
int32_t CityKeywordSet[RECOG_SUBSET_CAPACITY] = {};

} // extern "C"

namespace {

int32_t expandKanaClasses[RECOG_SUBSET_CAPACITY] = {};

// Runs during static initialisation, before any recogniser can read the table. Characters not
// listed, such as 1, 7, H, T and =, keep 0 and count as possible strokes.
[[maybe_unused]] const bool validEngReady = [] {
    for (const char* c = "%/02345689ABCDEGJKLOPQRSVXYZabcdeghkopqsvxyz"; *c; ++c)
        ValidEng[static_cast<uint8_t>(*c)] = 1;
    return true;
}();

// ---- the common start of the classifiers ----

// Font face, size rule, decoding, transposed image and byte map. False when
// the character was made a reject.
bool startCharacter(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, bool evaluate)
{
    // An unset font face is written back to the record as 127, even when the character is then
    // rejected.
    if (ch->cFontFace == 0)
        ch->cFontFace = 127;
    recog_InputFontFaceId = ch->cFontFace;
    // The size rule comes first, so a character failing it is never decoded. On each failure the
    // record is already a reject, and the callers simply return.
    if (recog_too_small(ch) || !page || char_decode(page, ch, &char_image) != 1) {
        recog_reject_character(ch);
        return false;
    }
    if (evaluate && alfa_flag && alfa_status && inside_learning_character_set(alfa_correct))
        *alfa_status = 14;
    // Both derived images must be renewed for each character: the stroke count reads recog_turn
    // and the feature calculations read recog_image.
    transfer_image(&char_image, recog_turn);
    cut_decode(&char_image, recog_image);
    return true;
}

// Offers every class of the list by its new-T distance; answers end_insert's count.
int rankByNewT(const int32_t* classes, int count, int k, int multiFont)
{
    // The new-T features of the current character must have been calculated before this. The n
    // ranked classes end up in the last n of the k places, which is why readers start at k - n.
    ini_insert();
    for (int i = 0; i < count; ++i)
        insert_sort(get_distance_of_new_T(classes[i], T_DIM_redu, 0, multiFont), classes[i], i, k);
    return end_insert(k);
}

// ---- fuzzy sets ----

struct FuzzyNames {
    // Kernel codes of the look-alike shapes in one language, 0 where the language's table has
    // none. The tables below are filled by position, so they must keep this field order.
    int two, three, kanaNi, kanaKo, kanaYo, mouth, kanaRo, sun, say, eye, mortar, white, self, twenty, sweet,
        middle, stretch;
};
// Single-byte characters are held as the negative of their character code, ideographs and kana as
// positive kernel codes.
constexpr int kEqual = -61; // the single-byte "="

// Null for a language without a table; fuzzyMembers and fuzzyOrder then answer with empty lists,
// and the candidates stay as they are.
const FuzzyNames* fuzzyNames(int language)
{
    static const FuzzyNames big5{8, 21, 0, 0, 0, 39, 0, 136, 137, 276, 438, 273, 436, 123, 264, 67, 271};
    static const FuzzyNames gb{658, 2349, 0, 0, 0, 1468, 0, 2309, 3411, 1911, 1358, 55, 3718, 3760, 794, 3620, 2424};
    static const FuzzyNames jis{2431, 1330, 237, 213, 265, 1125, 271, 2440, 0, 2972, 391, 2524, 1419, 2439, 693,
                                2136, 1719};
    switch (language) {
    case 0: return &big5;
    case 1: return &gb;
    case 2: return &jis;
    default: return nullptr;
    }
}

// Only tells which set a first candidate belongs to, so the order here has no effect; fuzzyOrder
// decides the order. An empty list never matches.
std::vector<int> fuzzyMembers(int language, int set)
{
    const FuzzyNames* n = fuzzyNames(language);
    if (!n)
        return {};
    const bool jis = language == 2;
    switch (set) {
    case 1: return jis ? std::vector<int>{n->two, n->kanaNi, kEqual, n->three} : std::vector<int>{n->two, kEqual, n->three};
    case 2: return jis ? std::vector<int>{n->kanaKo, n->kanaYo} : std::vector<int>{};
    case 3:
        return jis ? std::vector<int>{n->mouth, n->kanaRo, n->sun, n->eye}
                   : std::vector<int>{n->mouth, n->sun, n->say, n->eye};
    case 4: return {n->self, n->white, n->mortar};
    case 5: return {n->twenty, n->sweet};
    case 6: return {n->middle, n->stretch};
    default: return {};
    }
}

// The ordered list the stroke count selects; empty for "no change".
std::vector<int> fuzzyOrder(int language, int set, int cc, int aspect)
{
    const FuzzyNames* n = fuzzyNames(language);
    if (!n)
        return {};
    const bool jis = language == 2;
    // cc is ten times the mean number of strokes crossed: about 20 for two horizontal strokes, 30
    // for three and 40 for four. The limits 26 and 36 lie between these, so a broken or merged
    // stroke in a few columns does not change the band.
    const int band = cc < 26 ? 0 : cc < 36 ? 1 : 2;
    switch (set) {
    case 1:
        if (jis)
            return band == 0 ? std::vector<int>{n->two, n->kanaNi, kEqual, n->three}
                             : std::vector<int>{n->three, n->two, n->kanaNi, kEqual};
        return band == 0 ? std::vector<int>{n->two, kEqual, n->three} : std::vector<int>{n->three, n->two, kEqual};
    case 2:
        if (!jis)
            return {};
        return band == 0 ? std::vector<int>{n->kanaKo, n->kanaYo} : std::vector<int>{n->kanaYo, n->kanaKo};
    case 3:
        if (jis) {
            if (band == 0)
                return {n->mouth, n->kanaRo, n->sun, n->eye};
            if (band == 1)
                return {n->sun, n->eye, n->mouth, n->kanaRo};
            return {n->eye, n->sun, n->mouth, n->kanaRo};
        }
        if (band == 0)
            return {n->mouth, n->sun, n->say, n->eye};
        if (band == 2)
            return {n->eye, n->sun, n->say, n->mouth};
        {
            // Three strokes fit both sun and say, so the height in percent of the width decides.
            // For Big5, 40 high by 32 wide is 125 and puts sun first, 30 by 32 is 93 and puts say
            // first, and 95 to 115 leaves the order alone.
            const int high = language == 0 ? 116 : 12, low = language == 0 ? 95 : 9;
            if (aspect >= high)
                return {n->sun, n->say, n->eye, n->mouth};
            if (aspect < low)
                return {n->say, n->sun, n->eye, n->mouth};
            return {};
        }
    case 4:
        if (band == 0)
            return {n->mortar, n->white, n->self};
        if (band == 1)
            return {n->white, n->self, n->mortar};
        return {n->self, n->white, n->mortar};
    case 5: return band == 0 ? std::vector<int>{n->twenty, n->sweet} : std::vector<int>{n->sweet, n->twenty};
    case 6: return band == 0 ? std::vector<int>{n->middle, n->stretch} : std::vector<int>{n->stretch, n->middle};
    default: return {};
    }
}

// The cached class list of a subset variant, built on first use after a load.
int cachedSubset(int32_t* loaded, int32_t* classes, int32_t* count, bool cityKeywords)
{
    // The flag is set even when no code was found, so an empty result is remembered too and is not
    // looked up again at every character.
    if (!*loaded) {
        std::array<int16_t, RECOG_SUBSET_CAPACITY> codes{};
        int32_t n = 0;
        *count = 0;
        if (cityKeywords)
            get_index_of_city_keyword_set(codes.data(), &n);
        else
            get_index_of_insterested_character_set(16, codes.data(), &n);
        // Keeps the lookup inside codes, and its results inside classes, since both hold
        // RECOG_SUBSET_CAPACITY entries.
        n = std::clamp(n, 0, int{RECOG_SUBSET_CAPACITY});
        convert_index_to_position(codes.data(), n, classes, count);
        *loaded = 1;
    }
    return *count;
}

// Needs char_image and recog_image prepared for this character and a count of at least 1; the
// callers turn an empty subset into a reject first.
int classifyInSubset(OCR_CHAR* ch, const int32_t* classes, int count)
{
    fin_new_T_cal_feat(&char_image, recog_image);
    // A subset smaller than the candidate list shortens the ranking: 4 classes give k = 4, a large
    // subset gives OCR_MAX_CANDIDATES.
    const int k = std::min(count, int{OCR_MAX_CANDIDATES});
    const int n = rankByNewT(classes, count, k, 1);
    copy_kbest_candidates(ch, k, n);
    return 1;
}

} // namespace

namespace glyphon::classify {

bool startChineseCharacter(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, bool evaluate) { return startCharacter(page, ch, evaluate); }

void promoteForHeavyStrokes(OCR_CHAR* ch)
{
    const int count = std::clamp(ch->nCandidate, 0, int{OCR_MAX_CANDIDATES});
    for (int j = 0; j < count; ++j) {
        const int code = ch->Code[j];
        // The test against 128 keeps the table index in range. With the codes -49, -61, 658, the 1
        // and the = are passed over and 658 changes places with -49. When no candidate qualifies,
        // the order stays.
        if (code > 0 || (code < 0 && -code < 128 && ValidEng[-code])) {
            if (j > 0)
                std::swap(ch->Code[0], ch->Code[j]);
            return;
        }
    }
}

} // namespace glyphon::classify

extern "C" {

int inside_learning_character_set(int code)
{
    if (!recog_Cname)
        return 0;
    // Also covers the RECOG_USER_CODES places behind the loaded classes, which
    // convert_index_to_position does not search, and stops at the table's OCR_CHAR_SET entries.
    for (int c = 0; c < OCR_CHAR_SET && c < Loaded_class + RECOG_USER_CODES; ++c)
        if (recog_Cname[c] == code)
            return 1;
    return 0;
}

// Rows of the transposed bitmap are columns of the character, so the black runs along a row are
// the horizontal strokes that column crosses. The answer is ten times their mean.
int get_cross_cnt_of_from_chinese(const uint8_t* turned, int firstRow, int lastRow, int rowBytes, int lastByte)
{
    if (!turned || rowBytes < 1 || lastByte < 0)
        return 0;
    // The three limits keep the reads within a row and within the image buffer, whatever range the
    // caller gives.
    lastByte = std::min(lastByte, rowBytes - 1);
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, OCR_CHAR_IMAGE_BYTES / rowBytes - 1);
    int sum = 0, rows = 0;
    for (int r = firstRow; r <= lastRow; ++r) {
        const uint8_t* row = turned + static_cast<size_t>(r) * rowBytes;
        // The table index carries the last pixel of the byte before as bit 8, so that a run going
        // on across a byte border can be told from a new one.
        int runs = 0;
        for (int b = 0; b <= lastByte; ++b)
            runs += CNT1[(b > 0 && (row[b - 1] & 1) ? 256 : 0) + row[b]];
        // Rows with fewer than two runs, such as empty ones or those along a vertical stroke,
        // would pull the mean down and are left out. Runs of 1, 2, 3 and 3 give 10 * 8 / 3 = 26.
        if (runs >= 2) {
            sum += runs;
            ++rows;
        }
    }
    return rows ? static_cast<int>(10.0 * sum / rows) : 0;
}

int get_chinese_fuzzy_set(const OCR_CHAR* ch)
{
    if (!ch)
        return 0;
    // Only the first candidate is looked up, and the lowest-numbered set holding it wins. Code 0
    // is skipped because it marks a shape the language's table lacks.
    for (int set = 1; set <= RECOG_FUZZY_SETS; ++set)
        for (int code : fuzzyMembers(recog_language, set))
            if (code != 0 && code == ch->Code[0])
                return set;
    return 0;
}

int select_from_chinese_fuzzy_set(OCR_CHAR* ch, int set, int crossCount)
{
    if (!ch)
        return 1;
    const int aspect = ch->nWidth < 1 ? 100 : ch->nHeight * 100 / ch->nWidth;
    const std::vector<int> list = fuzzyOrder(recog_language, set, crossCount, aspect);
    const int n = static_cast<int>(list.size());
    // An empty list means no change. When the list's first code already leads, the classifier's
    // whole order is kept, not just its first place.
    if (n == 0 || n > OCR_MAX_CANDIDATES || list[0] == ch->Code[0])
        return 1;
    // The shift below needs a copy, because moving codes within the same array would read places
    // already overwritten.
    int32_t old[OCR_MAX_CANDIDATES];
    std::memcpy(old, ch->Code, sizeof old);
    // The former candidates move behind the list without old[0], which is a member of the set and
    // so stands in the list already. With n = 3, Code[3] takes old[1] and Code[8] takes old[6].
    for (int p = n; p <= 8; ++p)
        ch->Code[p] = old[p - n + 1];
    for (int p = 0; p < n; ++p)
        ch->Code[p] = list[static_cast<size_t>(p)];
    ch->nCandidate = std::min(ch->nCandidate + n, int{OCR_MAX_CANDIDATES});
    return 1;
}

int process_fuzzy_chinese(OCR_CHAR* ch, OCR_CHAR_IMAGE* image, int limit)
{
    if (!ch || !image)
        return 1;
    const int set = get_chinese_fuzzy_set(ch);
    if (set == 0 || set > limit)
        return 1;
    // Strokes are counted in the middle third only: left 0 and right 30 give columns 10 to 20.
    // They are passed as rows because recog_turn is transposed, and bottom / 8 is then the last
    // byte in use.
    const int w = (image->coord.right - image->coord.left) / 3;
    const int first = image->coord.left + w, last = image->coord.right - w;
    if (first > last)
        return 1;
    const int cc = get_cross_cnt_of_from_chinese(recog_turn, first, last, image->col_bytes, image->coord.bottom / 8);
    return select_from_chinese_fuzzy_set(ch, set, cc);
}

int recognize_chinese_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch)
{
    if (!ch)
        return 1;
    if (!startCharacter(page, ch, true))
        return 1;
    // The quality steers all that follows: which classes grouping keeps, how the T stages match,
    // and which rule may reorder the result.
    const int q = get_image_quality(ch, &char_image, recog_turn);
    // Grouping takes the character's cluster count from this global. It is cleared right after so
    // that the count does not reach the next character's grouping.
    recog_CustomClusNum = ch->cluster_count;
    grouping(q, &char_image, &class_num);
    recog_CustomClusNum = 0;
    fin_T_cal_feat(&char_image, recog_image);
    tu_match(q, mid_class, class_num);
    t_match(q);
    int k = std::min(recog_opt_num, int{OCR_MAX_CANDIDATES});
    int n = k; // t_match ranks min(recog_opt_num, 10) classes, all offered at least once

    // Quality 1 with the auxiliary data present ranks the T winners again, each by its T distance
    // plus its auxiliary error. No new class can enter here.
    if (q == 1 && hd_aux != 0 && n > 0) {
        fin_Aux_cal_feat(&char_image, recog_image);
        // The winners are copied out first because the same k-best list is started afresh and
        // refilled below.
        KBEST_NODE kept[OCR_MAX_CANDIDATES];
        std::copy(recog_kbest_rank + (k - n), recog_kbest_rank + k, kept);
        ini_insert();
        for (int i = 0; i < n; ++i)
            insert_sort(kept[i].distance + get_aux_error_by_mask(kept[i].cls, nullptr, 1), kept[i].cls, i,
                        OCR_MAX_CANDIDATES);
        // k must follow the capacity used for the second ranking, since the results are found from
        // k and n together.
        k = OCR_MAX_CANDIDATES;
        n = end_insert(k);
    }
    copy_kbest_candidates(ch, k, n);
    if (ch->Code[0] == OCR_CODE_REJECT)
        return 1;

    // The two rules exclude each other: above 2, stroke-like single-byte characters lose the first
    // place; at 2, the stroke count orders the fuzzy sets. Other qualities keep the matching
    // order.
    if (q > 2) {
        glyphon::classify::promoteForHeavyStrokes(ch);
    } else if (q == 2) {
        process_fuzzy_chinese(ch, &char_image, RECOG_FUZZY_SETS);
    }
    return 1;
}

int recognize_chinese_character_by_new_Tfeat(OCR_PAGE_IMAGE* page, OCR_CHAR* ch)
{
    if (!ch)
        return 1;
    if (!startCharacter(page, ch, true))
        return 1;
    recog_CustomClusNum = ch->cluster_count;
    // Groups with the fixed quality 1 instead of measuring the image, and no quality rule reorders
    // the candidates afterwards.
    grouping(1, &char_image, &class_num);
    recog_CustomClusNum = 0;
    fin_new_T_cal_feat(&char_image, recog_image);
    const int n = rankByNewT(mid_class, class_num, OCR_MAX_CANDIDATES, 1);
    copy_kbest_candidates(ch, OCR_MAX_CANDIDATES, n);
    return 1;
}

// Compares the character with every loaded class, without grouping. recog_method chooses the
// distance: 1 for new-T, 2 for neural, anything else for the full T features.
int recognize_chinese_character_by_pure_Tfeat(OCR_PAGE_IMAGE* page, OCR_CHAR* ch)
{
    if (!ch)
        return 1;
    glyphon::classify::startEvaluation(page, ch);
    if (!startCharacter(page, ch, true))
        return 1;
    // The list is started before the method is chosen, so a branch that offers nothing ends with
    // an empty ranking and not with the last character's.
    ini_insert();
    const int classes = std::max(Loaded_class, 0);
    if (ch->recog_method == 1) {
        fin_new_T_cal_feat(&char_image, recog_image);
        for (int c = 0; c < classes; ++c)
            insert_sort(get_distance_of_new_T(c, T_DIM_redu, 0, 0), c, c, OCR_MAX_CANDIDATES);
    } else if (ch->recog_method == 2) {
        // Without a valid neural database nothing is ranked: the character
        // becomes a reject rather than keep an earlier character's answer.
        if (BeValidDatabase(hPriNeuralDBS)) {
            fin_NN_cal_feat(&char_image, recog_image, hPriNeuralDBS);
            for (int c = 0; c < classes; ++c)
                insert_sort(get_distance_of_NN(c, hPriNeuralDBS), c, c, OCR_MAX_CANDIDATES);
        }
    } else {
        fin_T_cal_feat(&char_image, recog_image);
        for (int c = 0; c < classes; ++c)
            insert_sort(get_distance_of_T(c, T_DIM, 0, 0), c, c, OCR_MAX_CANDIDATES);
    }
    const int n = end_insert(OCR_MAX_CANDIDATES);
    copy_kbest_candidates(ch, OCR_MAX_CANDIDATES, n);
    if (alfa_flag)
        for (int i = 0; i < ch->nCandidate; ++i)
            if (ch->Code[i] == alfa_correct) {
                // eval_status receives the place of the correct code, 0 for the first candidate.
                // It is not written here when the code is not among the candidates.
                ch->eval_status = i;
                break;
            }
    return 1;
}

// Positions come out in the order of the codes, and unknown codes are dropped. With recog_Cname 5,
// 9, 7 the codes 7, 4, 5 give the positions 2, 0 and a found of 2. classes needs room for count
// entries.
int convert_index_to_position(const int16_t* codes, int count, int32_t* classes, int32_t* found)
{
    int n = 0;
    for (int i = 0; codes && classes && recog_Cname && i < count; ++i)
        for (int c = 0; c < Loaded_class; ++c)
            if (recog_Cname[c] == codes[i]) {
                classes[n++] = c;
                break;
            }
    if (found)
        *found = n;
    return 1;
}

// Reorders codes in place: those with a loaded class come first, in the order of the feature
// match, the others follow in their old order. When the character cannot be used, the list stays
// untouched.
void combine_relation_and_grouping(int16_t* codes, int count, OCR_PAGE_IMAGE* page, OCR_CHAR* ch)
{
    if (!codes || !ch || !page || count < 1 || !mid_class || !recog_Cname)
        return;
    const int w = ch->ori_coord.right - ch->ori_coord.left, h = ch->ori_coord.bottom - ch->ori_coord.top;
    // A thin character passes if its other side is long enough: 5 by 20 goes on, 5 by 7 does not.
    if (w < 4 || h < 4 || (w < 8 && h < 8))
        return;
    if (char_decode(page, ch, &char_image) != 1)
        return;
    transfer_image(&char_image, recog_turn);
    const int q = get_image_quality(ch, &char_image, recog_turn);
    lin_feat(&char_image, recog_turn);
    cut_decode(&char_image, recog_image);
    fin_T_cal_feat(&char_image, recog_image);

    // Entries beyond this limit are neither matched nor moved.
    count = std::min(count, int{RECOG_RELATION_MAX});
    std::vector<int16_t> original(codes, codes + count);
    int found = 0;
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < Loaded_class; ++c)
            if (recog_Cname[c] == codes[i]) {
                mid_class[found++] = c;
                codes[i] = -1; // 0xFFFF: matched
                break;
            }
    if (found == 0) {
        std::copy(original.begin(), original.end(), codes);
        return;
    }
    tu_match_for_relation(q, mid_class, found);
    // The unmatched codes must be collected before writing starts, because the ranked ones go over
    // the front of the same array. If 4 has no class and 5 matches better than 7, then 7, 4, 5
    // becomes 5, 7, 4.
    std::vector<int16_t> unmatched;
    for (int i = 0; i < count; ++i)
        if (codes[i] != -1)
            unmatched.push_back(codes[i]);
    int out = 0;
    for (int j = 0; j < found; ++j)
        codes[out++] = static_cast<int16_t>(recog_Cname[mid_class[j]]);
    for (int16_t code : unmatched)
        codes[out++] = code;
}

// classes holds positions in the class table, as convert_index_to_position gives them, not
// character codes.
int recognize_character_by_interested_set(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, const int32_t* classes, int count)
{
    if (!ch)
        return 1;
    if (!startCharacter(page, ch, false))
        return 1;
    if (!classes || count < 1) {
        recog_reject_character(ch);
        return 1;
    }
    return classifyInSubset(ch, classes, count);
}

// Answers in outCodes and makes no reject or candidate list in the record. outCount is 0 on every
// early return; outCodes needs room for the smaller of count and RECOG_KBEST_CAPACITY.
int recognize_Interested_set_by_new_T_feature(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, const int16_t* codes, int count,
                                              int16_t* outCodes, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!ch || !page || !outCodes || !outCount || !codes || count < 1)
        return 1;
    if (ch->ori_coord.right - ch->ori_coord.left <= 7 || ch->ori_coord.bottom - ch->ori_coord.top <= 7)
        return 1;
    if (char_decode(page, ch, &char_image) != 1)
        return 1;
    transfer_image(&char_image, recog_turn);
    cut_decode(&char_image, recog_image);
    std::vector<int32_t> classes(static_cast<size_t>(count));
    int32_t found = 0;
    convert_index_to_position(codes, count, classes.data(), &found);
    if (found < 1)
        return 1;
    fin_new_T_cal_feat(&char_image, recog_image);
    const int k = std::min(found, int32_t{RECOG_KBEST_CAPACITY});
    const int n = rankByNewT(classes.data(), found, k, 1);
    for (int j = 0; j < n; ++j)
        outCodes[j] = static_cast<int16_t>(recog_Cname[recog_kbest_rank[k - n + j].cls]);
    *outCount = n;
    return 1;
}

int recognize_expand_kana_character_by_new_T_feat(OCR_PAGE_IMAGE* page, OCR_CHAR* ch)
{
    if (!ch)
        return 1;
    if (!startCharacter(page, ch, false))
        return 1;
    // This cache is shared with recognize_kana_by_new_T_feat; whichever runs first fills it for
    // both.
    const int n = cachedSubset(&ExpandKanaSetLoaded, expandKanaClasses, &ExpandKanaCnt, false);
    if (n < 1) {
        recog_reject_character(ch);
        return 1;
    }
    return classifyInSubset(ch, expandKanaClasses, n);
}

int recognize_keyword_of_city_by_new_T_feat(OCR_PAGE_IMAGE* page, OCR_CHAR* ch)
{
    if (!ch)
        return 1;
    if (!startCharacter(page, ch, false))
        return 1;
    const int n = cachedSubset(&CityKeywordSetLoaded, CityKeywordSet, &CityKeywordCnt, true);
    if (n < 1) {
        recog_reject_character(ch);
        return 1;
    }
    return classifyInSubset(ch, CityKeywordSet, n);
}

// Works from an image already decoded, so the size rule and the page decoding are left out and the
// font face is fixed at 127.
int recognize_kana_by_new_T_feat(OCR_CHAR_IMAGE* image, OCR_CHAR* ch)
{
    if (!ch || !image)
        return 1;
    recog_InputFontFaceId = 127;
    // The later steps read the shared char_image, so another image is copied into it first.
    if (image != &char_image)
        char_image = *image;
    transfer_image(&char_image, recog_turn);
    cut_decode(&char_image, recog_image);
    const int n = cachedSubset(&ExpandKanaSetLoaded, expandKanaClasses, &ExpandKanaCnt, false);
    if (n < 1) {
        recog_reject_character(ch);
        return 1;
    }
    return classifyInSubset(ch, expandKanaClasses, n);
}

// Returns -2 when an argument is null or decoding fails, and feature is then not written.
int calculate_feature_of_one_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, double* feature)
{
    if (!page || !ch || !feature || char_decode(page, ch, &char_image) != 1)
        return -2;
    transfer_image(&char_image, recog_turn);
    cut_decode(&char_image, recog_image);
    fin_new_T_cal_feat(&char_image, recog_image);
    // Fills all RECOG_T_DIM_MAX places, so feature must have that many; those from T_DIM on are
    // set to 0.
    for (int i = 0; i < RECOG_T_DIM_MAX; ++i)
        feature[i] = i < T_DIM ? T_os[i] : 0.0;
    return 1;
}

int get_engine_feat_dim(void) { return T_DIM; }

} // extern "C"
