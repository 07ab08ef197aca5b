// The template engine's matching: city-block distances to the class
// templates, a plain coarse-to-fine ranking, a two-expert decision with its
// reject rules, and the sameness rules every decision shares.
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"
#include "libs/glyphon/Kernel/classify/TemplateEngine.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Ranks the classes listed in mid_class by the city-block distance between their bank templates
// and the current feature vector, and leaves the result in recog_kbest_rank with its length in
// eng_rank_count. eng_match ranks once over the whole vector; eng_match_by_experts ranks over two
// slices of it and accepts an answer only when both agree under be_same_answer and
// RejectByErrorCount lets it through. eng_record_result copies whatever list the last matching
// call left, so it has to follow one. The group tables are built at compile time and reached
// through plain pointers.
int32_t eng_rank_count = 0;

namespace {

using glyphon::classify::templ::rank;
using glyphon::classify::templ::Ranked;

// The distance given when no template can be compared, and for a rejected answer. A real distance
// is at most 255 per feature, so over 128 features it reaches 32640 and still stays below this
// value.
constexpr int kMissing = 32767;

struct EngTable {
    uint8_t v[128];
};
constexpr EngTable makeEngGroups()
{
    EngTable t{};
    // Every code starts as a group of its own; the strings below then pull look-alikes onto their
    // first character, so 'I' and 'l' both become '1'.
    for (int c = 0; c < 128; ++c)
        t.v[c] = static_cast<uint8_t>(c);
    constexpr const char* kGroups[] = {"1Il", "0Oo", "Cc", "Pp", "Ss", "Vv", "Ww", "Xx", "Zz"};
    for (const char* g : kGroups)
        for (const char* p = g; *p; ++p)
            t.v[static_cast<int>(*p)] = static_cast<uint8_t>(g[0]);
    // These three take the value of the space. be_same_answer looks up only 33 to 126, so they
    // match one another there but never a space.
    for (int c : {'\'', ',', '`'})
        t.v[c] = ' ';
    return t;
}
constexpr EngTable kEng = makeEngGroups();

struct KanaTable {
    int16_t v[281];
};
constexpr KanaTable makeKanaGroups()
{
    KanaTable t{};
    for (int c = 0; c < 281; ++c)
        t.v[c] = static_cast<int16_t>(c);
    // Each group as ranges {first, last}, ended by {-1, -1}.
    constexpr int kGroups[][8] = {
        {3, 3, 205, 206, 279, 279, -1, -1}, {7, 8, -1, -1}, {9, 11, -1, -1}, {14, 15, 19, 20, -1, -1},
        {16, 18, 173, 173, -1, -1}, {31, 31, 146, 148, -1, -1}, {38, 38, 247, 249, -1, -1},
        {112, 113, -1, -1}, {114, 115, -1, -1}, {116, 117, 267, 267, -1, -1}, {118, 119, -1, -1},
        {120, 121, -1, -1}, {122, 123, -1, -1}, {124, 125, -1, -1}, {126, 127, -1, -1}, {128, 129, -1, -1},
        {130, 131, -1, -1}, {132, 133, -1, -1}, {134, 135, -1, -1}, {136, 137, -1, -1}, {138, 139, -1, -1},
        {140, 141, -1, -1}, {142, 143, -1, -1}, {144, 145, -1, -1}, {149, 150, -1, -1}, {151, 152, -1, -1},
        {158, 160, 170, 172, -1, -1}, {161, 163, -1, -1}, {164, 166, -1, -1}, {167, 169, 250, 252, -1, -1},
        {178, 179, -1, -1}, {180, 181, -1, -1}, {182, 183, -1, -1}, {185, 185, 268, 268, -1, -1},
        {186, 186, 188, 188, -1, -1}, {189, 190, -1, -1}, {195, 196, -1, -1}, {197, 198, -1, -1},
        {199, 200, -1, -1}, {201, 202, -1, -1}, {203, 204, -1, -1}, {207, 208, -1, -1}, {209, 210, -1, -1},
        {211, 212, -1, -1}, {213, 214, -1, -1}, {215, 216, -1, -1}, {217, 218, -1, -1}, {219, 220, -1, -1},
        {221, 222, -1, -1}, {223, 224, 277, 277, -1, -1}, {225, 226, -1, -1}, {227, 228, 232, 233, -1, -1},
        {229, 231, -1, -1}, {234, 235, -1, -1}, {241, 243, -1, -1}, {244, 246, -1, -1}, {253, 255, -1, -1},
        {261, 262, -1, -1}, {263, 264, -1, -1}, {265, 266, -1, -1}, {272, 273, -1, -1},
    };
    // The first number of a row names its group: the row 16-18, 173-173 gives 16, 17, 18 and 173
    // the value 16. The -1 has to close each row, because the unused places are 0 and would
    // otherwise be read as further ranges.
    for (const auto& g : kGroups)
        for (int i = 0; g[i] >= 0; i += 2)
            for (int c = g[i]; c <= g[i + 1]; ++c)
                t.v[c] = static_cast<int16_t>(g[0]);
    return t;
}
constexpr KanaTable kKana = makeKanaGroups();

struct ComponentTable {
    int8_t v[128];
};
// Expected number of separate parts for each printable character. A 0 means there is no
// expectation, and ComponentNumburNotMatch then reports no mismatch, as for '%'.
constexpr ComponentTable makeComponents()
{
    ComponentTable t{};
    for (int c = 33; c <= 126; ++c)
        t.v[c] = 1;
    for (int c : {'!', '"', ':', ';', '=', '?', 'i', 'j'})
        t.v[c] = 2;
    t.v[static_cast<int>('%')] = 0;
    return t;
}
constexpr ComponentTable kComponents = makeComponents();

// The ranking into the list the recording reads, from its first entry.
void leave(std::span<const Ranked> entries, int32_t* count)
{
    // Longer lists are cut here. Entries of recog_kbest_rank past n keep their earlier values, so
    // readers must stop at eng_rank_count.
    const int n = std::min(static_cast<int>(entries.size()), int{OCR_MAX_CANDIDATES});
    for (int i = 0; i < n; ++i) {
        recog_kbest_rank[i].distance = entries[static_cast<size_t>(i)].distance;
        recog_kbest_rank[i].cls = entries[static_cast<size_t>(i)].cls;
    }
    eng_rank_count = n;
    if (count)
        *count = n;
}

int interestCount() { return mid_class ? std::clamp(eng_class_num, 0, int{RECOG_MAX_MIDDLE}) : 0; }

// A class outside the loaded ones, including the -1 of a rejected entry, gives the reject code
// instead of an index into recog_Ename.
int codeOf(int cls) { return cls >= 0 && cls < Loaded_eng ? recog_Ename[cls] : OCR_CODE_REJECT; }

std::vector<Ranked> plainMatch()
{
    // City-block distance is a plain sum, so it can be split: the first 28 features thin out the
    // classes, and the second pass adds only the remaining features to the stored partial
    // distance. With 100 features the passes cover 28 and 72. With 28 or fewer the second pass
    // adds 0 for a class that has its template.
    const int d = ENG_T_DIM, first = std::min(28, d);
    const auto pass1 = rank(interestCount(), 15, [&](int i) { return cal_eng_t_error(mid_class[i], first, 0); },
                            [](int i) { return mid_class[i]; });
    return rank(static_cast<int>(pass1.size()), 10,
                [&](int i) { return pass1[i].distance + cal_eng_t_error(pass1[i].cls, d - first, first); },
                [&](int i) { return pass1[i].cls; });
}

} // namespace

const uint8_t* const EngGrp = kEng.v;
const int16_t* const KanaGrp = kKana.v;
const int8_t* const ComponentNumber = kComponents.v;

int glyphon::classify::templ::templateDistance(int bank, int classes, int dim, const uint8_t* vector, int cls,
                                               int count, int first)
{
    // The slice must lie inside the template: with dim 100 and first 28, a count of 72 passes and
    // 73 gives kMissing. The length of vector is not known here, so the caller must supply at
    // least first + count bytes.
    if (bank <= 0 || cls < 0 || cls >= classes || first < 0 || count < 0 || first + count > dim)
        return kMissing;
    const auto* t = static_cast<const uint8_t*>(mem_get_bank(bank, cls, nullptr, 1));
    if (!t)
        return kMissing;
    const auto n = static_cast<size_t>(count);
    return cityBlockDistance({t + first, n}, {vector + first, n});
}

int glyphon::classify::templ::cityBlockDistance(std::span<const uint8_t> a, std::span<const uint8_t> b)
{
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    int sum = 0;
#if defined(__SSE2__)
    // Each template is compared with every class of a bank for every
    // character read and every quarter turn of the orientation measure: the
    // byte differences of 16 features are summed in one instruction. A sum
    // of whole numbers comes out the same in any order.
    constexpr size_t kLanes = 16;
    __m128i sums = _mm_setzero_si128();
    for (; i + kLanes <= n; i += kLanes) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.data() + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.data() + i));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(x, y));
    }
    // _mm_sad_epu8 leaves one sum in each 64-bit half, so the upper half is shifted down and
    // added. Reading 32 bits of each is enough, as a step adds at most 8 * 255 = 2040 to a half.
    sum = _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
#endif
    // Takes what is left after the blocks of 16, or everything without SSE2: of 40 features, 32
    // are summed above and 8 here.
    for (; i < n; ++i)
        sum += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    return sum;
}

int cal_eng_t_error(int cls, int count, int first)
{
    return glyphon::classify::templ::templateDistance(hd_eng, Loaded_eng, ENG_T_DIM, eng_T_feat_fin, cls, count,
                                                      first);
}

void eng_match(int32_t* count) { leave(plainMatch(), count); }

void eng_match_by_experts(int32_t* count, int mode)
{
    // The first expert ranks all classes of interest. The second re-ranks only the classes this
    // list kept, so it can change their order but not bring in a class the first one dropped.
    const auto l1 = rank(interestCount(), 15, [](int i) { return cal_eng_t_error(mid_class[i], ExpNum1, ExpStart1); },
                         [](int i) { return mid_class[i]; });
    // With nothing to rank, one rejected entry is left rather than an empty list, so the recorded
    // character still gets a reject code as its first candidate.
    if (l1.empty()) {
        const Ranked none{kMissing, -1};
        leave({&none, 1}, count);
        return;
    }
    const std::vector<Ranked> e1(l1.begin(), l1.begin() + std::min<size_t>(5, l1.size()));
    std::vector<Ranked> e2 = rank(static_cast<int>(l1.size()), 5,
                                  [&](int i) { return cal_eng_t_error(l1[i].cls, ExpNum2, ExpStart2); },
                                  [&](int i) { return l1[i].cls; });
    const int c1 = codeOf(e1[0].cls), d1 = e1[0].distance;
    int c2 = codeOf(e2[0].cls), d2 = e2[0].distance;
    bool same = be_same_answer(c1, c2) != 0;
    int reject = 0;
    if (same) {
        reject = RejectByErrorCount(d1, d2, mode, 0, nullptr);
    } else if (mode != 4) {
        // On disagreement the full-vector ranking replaces the second expert's list and gets one
        // more chance to confirm the first. From here on d2 is a distance over all features, and
        // the check runs with strict 1. In mode 4 a disagreement rejects at once.
        const auto plain = plainMatch();
        e2.assign(plain.begin(), plain.begin() + std::min<size_t>(5, plain.size()));
        c2 = codeOf(e2[0].cls), d2 = e2[0].distance;
        same = be_same_answer(c1, c2) != 0;
        if (same)
            reject = RejectByErrorCount(d1, d2, mode, 1, nullptr);
    }
    std::vector<Ranked> out;
    // The first entry is the verdict: on acceptance the first expert's class with both distances
    // added, so 300 and 450 give 750.
    out.push_back(same && !reject ? Ranked{d1 + d2, e1[0].cls} : Ranked{kMissing, -1});
    // The two lists follow in turn, up to four from each, making at most nine entries with the
    // verdict. Classes are not deduplicated, so an accepted class shows up again behind the
    // verdict.
    for (size_t i = 0; i < 4; ++i) {
        if (i < e1.size())
            out.push_back(e1[i]);
        if (i < e2.size())
            out.push_back(e2[i]);
    }
    leave(out, count);
}

int RejectByErrorCount(int d1, int d2, int mode, int strict, const int32_t* th)
{
    // The order of this list is also the layout a caller's own table th must have. A result of 1
    // means reject.
    const int32_t own[8] = {ExpTh1, ExpTh2, ExpTh11, ExpTh12, ExpTh13, ExpTh21, ExpTh22, ExpTh23};
    if (!th)
        th = own;
    const int t1 = th[0], t2 = th[1], t11 = th[2], t12 = th[3], t13 = th[4], t21 = th[5], t22 = th[6], t23 = th[7];
    // A strict of 1 raises the limits on d2 by t11 and t12. Only modes 3 and 1 use these
    // additions; the segments further down ignore them.
    const int s1 = strict == 1 ? t11 : 0, s2 = strict == 1 ? t12 : 0;
    if (mode == 3)
        return d1 > t1 || d2 > t2 + s1 ? 1 : 0;
    // The limit on d2 falls in steps as d1 grows. With t11, t12, t13 = 100, 200, 300, t21, t22 =
    // 500, 400 and strict 0, a d1 of 100 accepts any d2, 150 accepts d2 up to 500, 250 up to 400,
    // and 301 is rejected outright.
    if (mode == 1)
        return d1 > t13 || (d1 > t12 && d2 > t22 + s2) || (d1 > t11 && d2 > t21 + s1) ? 1 : 0;
    // Along two falling segments; a table whose steps do not rise cannot
    // form a segment, and the segment's start value then holds.
    auto segment = [](int from, int to, int x0, int x1, int x) {
        if (x1 == x0)
            return from;
        // The cast cuts towards zero: from 500 to 450 over 100 to 200, x = 133 gives q = -16.5 and
        // a limit of 484.
        const float q = static_cast<float>(to - from) * static_cast<float>(x - x0) / static_cast<float>(x1 - x0);
        return from + static_cast<int>(q);
    };
    // A d1 below t11 also lands here, and the line is simply extended: 500 to 400 over 100 to 200
    // gives 550 at d1 = 50.
    if (d1 < t12)
        return d2 > segment(t21, t22, t11, t12, d1) ? 1 : 0;
    if (d1 >= t13)
        return 1;
    return d2 > segment(t22, t23, t12, t13, d1) ? 1 : 0;
}

int be_same_answer(int a, int b)
{
    // Equality comes first, so codes outside both tables, two reject codes among them, still count
    // as the same.
    if (a == b)
        return 1;
    if (recog_language == 2 && a >= 1 && a <= 280 && b >= 1 && b <= 280)
        return KanaGrp[a] == KanaGrp[b] ? 1 : 0;
    // Single-byte characters are stored as negated codes, so -73 ('I') and -108 ('l') look up 73
    // and 108 and meet in group '1'.
    if (a >= -126 && a <= -33 && b >= -126 && b <= -33)
        return EngGrp[-a] == EngGrp[-b] ? 1 : 0;
    return 0;
}

int need_the_third_expert(int codePage, int a, int b)
{
    // Code page 2 sets no lower bound, so any two codes below -32 qualify; elsewhere both must lie
    // in -126 to -33.
    if (codePage == 2)
        return a < -32 && b < -32 ? 1 : 0;
    return a >= -126 && a <= -33 && b >= -126 && b <= -33 ? 1 : 0;
}

int ComponentNumburNotMatch(const OCR_CHAR* ch)
{
    const int x = ch->Code[0];
    if (x < -127 || x > -32 || -x > 127 || ComponentNumber[-x] == 0)
        return 0;
    // The cap of 1000 ends the walk even if the component list runs in a circle. An 'i' (-105)
    // expects 2 parts, so a single component reports a mismatch.
    int n = 0;
    for (const seg_component* c = ch->lpCpnt; c && n < 1000; c = c->lpNext)
        ++n;
    return n != ComponentNumber[-x] ? 1 : 0;
}

void eng_record_result(OCR_CHAR* ch)
{
    const int n = std::clamp(eng_rank_count, 0, int{OCR_MAX_CANDIDATES});
    for (int i = 0; i < n; ++i) {
        const KBEST_NODE& e = recog_kbest_rank[i];
        ch->Code[i] = e.cls < 0 ? OCR_CODE_REJECT : codeOf(e.cls);
        ch->Distance[i] = e.distance;
    }
    ch->nCandidate = n;
}

void analysis_error_type_of_small_engine(OCR_CHAR* ch)
{
    // eval_status carries the expected code in and the error type out, so a second call would read
    // the type as a code. Types are 0 for a match, 1 for a reject and 2 for a wrong answer, plus 5
    // when the expected code is not among the classes of interest: 7 is a wrong answer that could
    // not have been right.
    const int expected = ch->eval_status;
    const int first = ch->Code[0];
    int type = first == OCR_CODE_REJECT ? 1 : be_same_answer(expected, first) ? 0 : 2;
    if (!inside_DataBase_of_small_engine(expected))
        type += 5;
    ch->eval_status = type;
}

int inside_DataBase_of_small_engine(int code)
{
    const int n = interestCount();
    // Compares by group, not by exact code, so a listed 'O' also covers an expected '0'. The
    // answer holds only while mid_class still belongs to this character.
    for (int i = 0; i < n; ++i)
        if (be_same_answer(code, codeOf(mid_class[i])))
            return 1;
    return 0;
}
