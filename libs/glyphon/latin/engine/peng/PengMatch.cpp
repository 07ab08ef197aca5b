// Matching a measured vector against the templates: the plain coarse-to-fine
// matching, the two experts with their rejection rules, and the recognition
// entry. The candidate lists are the kernel classifier's k-best list (the
// two never run at once).
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/peng/PengState.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace peng {
namespace {

// While a NarrowSumsScope is alive.
bool narrowSumsAsked = false;

// Bytes one sum-of-differences instruction takes.
constexpr int kSadLanes = 16;

// The sum of |a[i] - b[i]| over count bytes. Every character read is matched
// against every class this way, so whole blocks are summed by one
// instruction each; the sum is the same as the byte-by-byte one.
int cityBlock(const uint8_t* a, const uint8_t* b, int count)
{
    int p = 0;
    int sum = 0;
#if defined(__SSE2__)
    __m128i total = _mm_setzero_si128();
    for (; p + kSadLanes <= count; p += kSadLanes)
        total = _mm_add_epi64(total, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + p)),
                                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + p))));
    // Each half holds the sum of its eight bytes' differences.
    sum = _mm_cvtsi128_si32(total) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(total, total));
#endif
    for (; p < count; ++p)
        sum += std::abs(static_cast<int>(a[p]) - static_cast<int>(b[p]));
    return sum;
}

// Bytes summed between two looks at the bound in cityBlockBelow: the look
// costs about as much as one block's sum, and most classes are summed past
// half their positions before they pass it.
constexpr int kBoundLookBytes = 4 * kSadLanes;

// The sum of |a[i] - b[i]| over count bytes when it is below bound; when it
// is not, some partial sum at or above bound. Nearly every class lies far
// from the image: their sums pass the nearest ones' within the first blocks,
// and the rest of their positions need not be read.
int cityBlockBelow(const uint8_t* a, const uint8_t* b, int count, int bound)
{
    int p = 0;
    int sum = 0;
#if defined(__SSE2__)
    auto sad = [&](int at) {
        return _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at)));
    };
    static_assert(kBoundLookBytes == 4 * kSadLanes, "four blocks are summed between two looks");
    for (; p + kBoundLookBytes <= count && sum < bound; p += kBoundLookBytes) {
        const __m128i all = _mm_add_epi64(_mm_add_epi64(sad(p), sad(p + kSadLanes)),
                                          _mm_add_epi64(sad(p + 2 * kSadLanes), sad(p + 3 * kSadLanes)));
        sum += _mm_cvtsi128_si32(_mm_add_epi64(all, _mm_unpackhi_epi64(all, all)));
    }
    if (sum >= bound)
        return sum;
#else
    for (; p + kBoundLookBytes <= count && sum < bound; p += kBoundLookBytes)
        for (int k = p; k < p + kBoundLookBytes; ++k)
            sum += std::abs(static_cast<int>(a[k]) - static_cast<int>(b[k]));
    if (sum >= bound)
        return sum;
#endif
    return sum + cityBlock(a + p, b + p, count - p);
}

// The template of class cls, nullptr when the database has none.
const uint8_t* templateOf(const Database& db, int cls)
{
    const auto stride = static_cast<size_t>(std::max(db.templateStride, 0));
    if (cls < 0 || stride == 0 || static_cast<size_t>(cls) >= db.templates.size() / stride)
        return nullptr;
    return db.templates.data() + static_cast<size_t>(cls) * stride;
}

// City-block distance over positions start .. start + count - 1.
int ocn_cal_eng_t_error(int cls, int count, int start)
{
    if (count <= 0)
        return 0;
    const Database& db = database();
    const uint8_t* t = templateOf(db, cls);
    if (!t || start < 0 || start + count > db.ENG_T_DIM)
        return PENG_NO_DISTANCE;
    return cityBlock(features().fin_vec.data() + start, t + start, count);
}

// Lists never ask for more entries than there are classes: unfilled entries
// would otherwise be read.
int bounded(int capacity) { return std::min(capacity, database().Loaded_eng); }

// Plain matching: 28 positions for every class, the rest for the 15 best.
void ocn_eng_match()
{
    const Database& db = database();
    const int coarseDim = std::min<int>(PENG_COARSE_DIM, db.ENG_T_DIM);
    const int k1 = bounded(15);
    ini_insert();
    for (int c = 0; c < db.Loaded_eng; ++c)
        insert_sort(ocn_cal_eng_t_error(c, coarseDim, 0), c, c, k1);
    end_insert(k1);
    KBEST_NODE coarse[15];
    std::copy(recog_kbest_rank, recog_kbest_rank + k1, coarse);
    const int k2 = bounded(10);
    ini_insert();
    for (int i = 0; i < k1; ++i)
        insert_sort(coarse[i].distance + ocn_cal_eng_t_error(coarse[i].cls, db.ENG_T_DIM - coarseDim, coarseDim),
                    coarse[i].cls, i, k2);
    end_insert(k2);
}

bool agree(int c1, int c2)
{
    if (c1 == c2)
        return true;
    auto latin = [](int c) { return c >= -126 && c <= -33; };
    return latin(c1) && latin(c2) && ocn_EngGrp(-c1) == ocn_EngGrp(-c2);
}

// Expert 1's best A0 over all classes, expert 2's best B0 among expert 1's
// 15, and on which road they meet: 0 when they agree, 1 when the plain
// matching's best agrees with A0 (B0 is then that best), -1 when nothing
// agrees (rejected without thresholds).
struct ExpertPair {
    KBEST_NODE A0{}, B0{};
    int offsets = -1;
};

ExpertPair expertPair(int expert_mode)
{
    const Database& db = database();
    const int k1 = bounded(15);
    ini_insert();
    for (int c = 0; c < db.Loaded_eng; ++c)
        insert_sort(ocn_cal_eng_t_error(c, db.ExpNum1, db.ExpStart1), c, c, k1);
    end_insert(k1);
    KBEST_NODE first[15];
    std::copy(recog_kbest_rank, recog_kbest_rank + k1, first);
    ExpertPair pair;
    pair.A0 = first[0];
    const int k2 = bounded(5);
    ini_insert();
    for (int i = 0; i < k1; ++i)
        insert_sort(ocn_cal_eng_t_error(first[i].cls, db.ExpNum2, db.ExpStart2), first[i].cls, i, k2);
    end_insert(k2);
    pair.B0 = recog_kbest_rank[0];
    const int c1 = db.recog_PEname[static_cast<size_t>(pair.A0.cls)];
    if (agree(c1, db.recog_PEname[static_cast<size_t>(pair.B0.cls)])) {
        pair.offsets = 0;
    } else if (expert_mode != 4) {
        ocn_eng_match();
        pair.B0 = recog_kbest_rank[0];
        if (agree(c1, db.recog_PEname[static_cast<size_t>(pair.B0.cls)]))
            pair.offsets = 1;
    }
    return pair;
}

void ocn_eng_match_by_experts(int expert_mode)
{
    const ExpertPair p = expertPair(expert_mode);
    const int reject =
        p.offsets < 0 ? 1 : ocn_RejectByErrorCount(p.A0.distance, p.B0.distance, expert_mode, p.offsets);
    recog_kbest_rank[0] = reject ? KBEST_NODE{PENG_NO_DISTANCE, -1, nullptr}
                                 : KBEST_NODE{p.A0.distance + p.B0.distance, p.A0.cls, nullptr};
}

// Measures one image into the final vector; false when it is not read.
bool measureFinal(const uint8_t* pixels, int width, int height, int row_bytes)
{
    const Database& db = database();
    if (db.hd_Peng < 1 || db.Loaded_eng < 1)
        return false;
    std::array<uint8_t, PENG_MAX_DIM> raw{};
    if (!measureRaw(pixels, width, height, row_bytes, db.grids, db.eng_t_var, raw))
        return false;
    // Past the database's D positions the vector stays zero: a whole class
    // is summed against its template's zero padding there.
    auto& fin = features().fin_vec;
    fin.fill(0);
    for (int k = 0; k < db.ENG_T_DIM; ++k)
        fin[static_cast<size_t>(k)] =
            db.ReorderFeat ? raw[db.eng_f_no[static_cast<size_t>(k)]] : raw[static_cast<size_t>(k)];
    return true;
}

// The set remembers at most this many measured images (then it forgets them
// all and starts again): a line's passes measure a few hundred.
constexpr size_t kMostRememberedMeasures = 4096;

// measureFinal, the vector taken from the set's memory where it remembers
// the measure of the same image (its size and every byte of its rows). The
// image's entry in the memory goes to `entry` (nullptr when the set does not
// remember it), valid until the memory is next added to or forgotten.
bool measureRemembered(const uint8_t* pixels, int width, int height, int row_bytes,
                       Database::Remembered** entry = nullptr)
{
    if (entry)
        *entry = nullptr;
    Database& db = database();
    if (!db.remembersMeasures || !pixels || width < PENG_MIN_SIDE || height < PENG_MIN_SIDE ||
        width > PENG_MAX_SIDE || height > PENG_MAX_SIDE || row_bytes < (width + 7) / 8)
        return measureFinal(pixels, width, height, row_bytes);
    std::string image;
    for (const int side : {width, height, row_bytes})
        image.append(reinterpret_cast<const char*>(&side), sizeof side);
    image.append(reinterpret_cast<const char*>(pixels), static_cast<size_t>(row_bytes) * static_cast<size_t>(height));
    auto& fin = features().fin_vec;
    if (const auto known = db.measures.find(image); known != db.measures.end()) {
        fin = known->second.vector;
        if (entry)
            *entry = &known->second;
        return true;
    }
    if (!measureFinal(pixels, width, height, row_bytes))
        return false;
    if (db.measures.size() >= kMostRememberedMeasures)
        db.measures.clear();
    Database::Remembered& made = db.measures[std::move(image)];
    made.vector = fin;
    if (entry)
        *entry = &made;
    return true;
}

} // namespace
} // namespace peng

extern "C" int ocn_EngGrp(int character)
{
    static const char* const groups[] = {"0Oo", "1Il", "Cc", "Pp", "Ss", "Vv", "Ww", "Xx", "Zz", "',`"};
    for (const char* g : groups)
        for (const char* p = g; *p; ++p)
            if (*p == character)
                return static_cast<unsigned char>(g[0]);
    return character;
}

namespace peng {

int rejectByErrorCount(const Thresholds& t, int e1, int e2, int expert_mode, int offsets)
{
    const int ExpTh1 = t[0], ExpTh2 = t[1], ExpTh11 = t[2], ExpTh12 = t[3], ExpTh13 = t[4], ExpTh21 = t[5],
              ExpTh22 = t[6], ExpTh23 = t[7];
    const int o11 = offsets == 1 ? ExpTh11 : 0, o12 = offsets == 1 ? ExpTh12 : 0;
    if (expert_mode == 1) {
        if (e1 > ExpTh13)
            return 1;
        if (e1 > ExpTh12 && e2 > o12 + ExpTh22)
            return 1;
        if (e1 <= ExpTh11)
            return 0;
        return e2 > o11 + ExpTh21;
    }
    if (expert_mode == 3)
        return e1 > ExpTh1 || e2 > o11 + ExpTh2;
    // The load refuses thresholds out of order, so no gap below is 0.
    if (ExpTh12 <= ExpTh11 || ExpTh13 <= ExpTh12)
        return 1;
    auto line = [](int e, int xa, int xb, int ya, int yb) {
        return ya + static_cast<int>(static_cast<float>(e - xa) * static_cast<float>(yb - ya) /
                                     static_cast<float>(xb - xa));
    };
    if (e1 < ExpTh12)
        return e2 > line(e1, ExpTh11, ExpTh12, ExpTh21, ExpTh22);
    if (e1 < ExpTh13)
        return e2 > line(e1, ExpTh12, ExpTh13, ExpTh22, ExpTh23);
    return 1;
}

bool evidenceOf(const uint8_t* pixels, int width, int height, int row_bytes, int expert_mode, Evidence& out)
{
    const Database& db = database();
    if (!db.ExistExperts || !measureFinal(pixels, width, height, row_bytes))
        return false;
    const ExpertPair p = expertPair(expert_mode);
    out.expertCode = db.recog_PEname[static_cast<size_t>(p.A0.cls)];
    out.e1 = p.A0.distance;
    out.e2 = p.B0.distance;
    out.offsets = p.offsets;
    ocn_eng_match();
    out.plainCode = db.recog_PEname[static_cast<size_t>(recog_kbest_rank[0].cls)];
    return true;
}

bool digitOpinionOf(const uint8_t* pixels, int width, int height, int row_bytes, DigitOpinion& out)
{
    Database::Remembered* remembered = nullptr;
    if (!measureRemembered(pixels, width, height, row_bytes, &remembered))
        return false;
    // (an image ranked again: the passes of a worn page rank many of a
    // line's letters several times)
    if (remembered && remembered->ranked) {
        out = remembered->opinion;
        return out.digitCode != 0;
    }
    const bool digit = digitOpinionOfMeasured(out);
    if (remembered) {
        remembered->opinion = out;
        remembered->ranked = true;
    }
    return digit;
}

namespace {

#if defined(__SSE2__)
// The blocks of kSadLanes bytes a measured vector and a template are summed
// in, at most.
constexpr size_t kMostBlocks = PENG_MAX_DIM / kSadLanes;
static_assert(Database::kTemplateBlock == kSadLanes, "a template's stride is whole blocks of the sum");
// A measured vector as those blocks.
struct MeasuredBlocks {
    __m128i block[kMostBlocks];
};

// The sum of |a[i] - b[i]| over the first blocks B... of the template t and
// the measured vector (held in its blocks). Every character a worn page's
// passes rank is matched against each of its several hundred classes, and
// nearly every class in full (their distances lie too close together for
// the sum of a third of the positions to pass the nearest ones'), so a class
// is summed with no look at a bound and no loop.
template <size_t... B>
[[gnu::always_inline]] inline int sumOfBlocks(const MeasuredBlocks& measured, const uint8_t* t,
                                              std::index_sequence<B...>)
{
    __m128i total = _mm_setzero_si128();
    ((total = _mm_add_epi64(total, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + B * kSadLanes)),
                                                measured.block[B]))),
     ...);
    // Each half holds the sum of its eight bytes' differences.
    return _mm_cvtsi128_si32(total) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(total, total));
}
template <size_t Blocks>
int sumOfBlocks(const MeasuredBlocks& measured, const uint8_t* t)
{
    return sumOfBlocks(measured, t, std::make_index_sequence<Blocks>{});
}

// The sums of the first `count` classes of `templates`, one after the other
// (`stride` bytes apart), into out.
template <size_t Blocks>
void sumsOfBlocks(const MeasuredBlocks& measured, const uint8_t* templates, size_t stride, int count, int* out)
{
    for (int c = 0; c < count; ++c)
        out[c] = sumOfBlocks(measured, templates + static_cast<size_t>(c) * stride, std::make_index_sequence<Blocks>{});
}

using BlockSum = int (*)(const MeasuredBlocks&, const uint8_t*);
using BlockSums = void (*)(const MeasuredBlocks&, const uint8_t*, size_t, int, int*);
template <size_t... Blocks>
constexpr std::array<BlockSum, sizeof...(Blocks)> blockSum(std::index_sequence<Blocks...>)
{
    return {&sumOfBlocks<Blocks>...};
}
template <size_t... Blocks>
constexpr std::array<BlockSums, sizeof...(Blocks)> blockSums(std::index_sequence<Blocks...>)
{
    return {&sumsOfBlocks<Blocks>...};
}
// sumOfBlocks and sumsOfBlocks of each number of blocks, 0 to kMostBlocks.
constexpr std::array<BlockSum, kMostBlocks + 1> kBlockSum = blockSum(std::make_index_sequence<kMostBlocks + 1>{});
constexpr std::array<BlockSums, kMostBlocks + 1> kBlockSums = blockSums(std::make_index_sequence<kMostBlocks + 1>{});

#if defined(__x86_64__) && defined(__GNUC__)
#define PENG_WIDE_SUMS 1
// sumsOfBlocks with two blocks to an instruction, on processors that sum 32
// bytes at once: the classes of the worn set are summed for every image a
// worn page's passes rank, and half the instructions sum them. The sum of
// each class is the same as the narrow one's, a pair of blocks summed at a
// time and an odd last block alone.
using WideSums = void (*)(const uint8_t*, const uint8_t*, size_t, int, int*);
template <size_t Blocks, size_t... P>
[[gnu::target("avx2")]] void wideSumsOf(const uint8_t* measured, const uint8_t* templates, size_t stride, int count,
                                        int* out, std::index_sequence<P...>)
{
    constexpr size_t kPairBytes = 2 * kSadLanes, kPairs = sizeof...(P);
    // (one more than the pairs: a vector of one block has none)
    [[maybe_unused]] const __m256i pairs[kPairs + 1] = {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(measured + P * kPairBytes))...,
                                       _mm256_setzero_si256()};
    const __m128i odd = Blocks % 2 == 1
                            ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(measured + kPairs * kPairBytes))
                            : _mm_setzero_si128();
    for (int c = 0; c < count; ++c) {
        const uint8_t* t = templates + static_cast<size_t>(c) * stride;
        __m256i total = _mm256_setzero_si256();
        ((total = _mm256_add_epi64(
              total, _mm256_sad_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + P * kPairBytes)), pairs[P]))),
         ...);
        __m128i half = _mm_add_epi64(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
        if constexpr (Blocks % 2 == 1)
            half = _mm_add_epi64(
                half, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + kPairs * kPairBytes)), odd));
        // Each half holds the sum of its bytes' differences.
        out[c] = _mm_cvtsi128_si32(half) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(half, half));
    }
}
template <size_t Blocks>
void wideSums(const uint8_t* measured, const uint8_t* templates, size_t stride, int count, int* out)
{
    wideSumsOf<Blocks>(measured, templates, stride, count, out, std::make_index_sequence<Blocks / 2>{});
}
template <size_t... Blocks>
constexpr std::array<WideSums, sizeof...(Blocks)> wideSumsTable(std::index_sequence<Blocks...>)
{
    return {&wideSums<Blocks>...};
}
constexpr std::array<WideSums, kMostBlocks + 1> kWideSums = wideSumsTable(std::make_index_sequence<kMostBlocks + 1>{});

// Whether the classes are summed two blocks at a time here: where the
// processor can, unless a NarrowSumsScope is alive.
bool wideSumsInForce()
{
    static const bool can = __builtin_cpu_supports("avx2");
    return can && !narrowSumsAsked;
}
#endif
#endif

// The whole-vector distance of each class to the measured image when it is
// below bound, else some value at or above bound; the classes with a
// template (templateOf) are counted once for all of them, not for each.
class ClassDistances {
public:
    explicit ClassDistances(const Database& db)
        : db_(db), measured_(features().fin_vec.data()),
          withTemplates_(db.templateStride <= 0
                             ? 0
                             : static_cast<int>(std::min(static_cast<size_t>(std::max(db.Loaded_eng, 0)),
                                                         db.templates.size() / static_cast<size_t>(db.templateStride))))
    {
#if defined(__SSE2__)
        // The measured vector is read for every class: its blocks are taken
        // once (it is zero past D, as the templates are).
        const auto stride = static_cast<size_t>(std::max(db.templateStride, 0));
        if (stride % kSadLanes == 0 && stride / kSadLanes <= kMostBlocks) {
            for (size_t b = 0; b < stride / kSadLanes; ++b)
                blocks_.block[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(measured_ + b * kSadLanes));
            sum_ = kBlockSum[stride / kSadLanes];
            sums_ = kBlockSums[stride / kSadLanes];
#if defined(PENG_WIDE_SUMS)
            if (wideSumsInForce())
                wide_ = kWideSums[stride / kSadLanes];
#endif
        }
#endif
    }
    // The whole distance of each class 0 .. count - 1 (count at most
    // PENG_MAX_CLASSES) into out, as below gives it with no bound: a ranking
    // reads nearly every class in full, and the classes are then summed one
    // after the other with nothing between them.
    void all(int count, std::span<int, PENG_MAX_CLASSES> out) const
    {
        count = std::clamp(count, 0, int{PENG_MAX_CLASSES});
        const int summed = db_.ENG_T_DIM <= 0 ? 0 : std::min(count, withTemplates_);
#if defined(__SSE2__)
        if (sums_) {
#if defined(PENG_WIDE_SUMS)
            if (wide_)
                wide_(measured_, db_.templates.data(), static_cast<size_t>(db_.templateStride), summed, out.data());
            else
#endif
                sums_(blocks_, db_.templates.data(), static_cast<size_t>(db_.templateStride), summed, out.data());
            std::fill(out.begin() + summed, out.begin() + count, db_.ENG_T_DIM <= 0 ? 0 : int{PENG_NO_DISTANCE});
            return;
        }
#endif
        for (int c = 0; c < count; ++c)
            out[static_cast<size_t>(c)] = below(c, std::numeric_limits<int>::max());
    }
    int below(int c, int bound) const
    {
        if (db_.ENG_T_DIM <= 0)
            return 0;
        if (c < 0 || c >= withTemplates_)
            return PENG_NO_DISTANCE;
        const uint8_t* t = db_.templates.data() + static_cast<size_t>(c) * db_.templateStride;
#if defined(__SSE2__)
        // (the whole sum: below bound when the distance is)
        if (sum_)
            return sum_(blocks_, t);
#endif
        return cityBlockBelow(measured_, t, db_.templateStride, bound);
    }

private:
    const Database& db_;
    const uint8_t* measured_;
    int withTemplates_;
#if defined(__SSE2__)
    MeasuredBlocks blocks_{};
    BlockSum sum_ = nullptr;
    BlockSums sums_ = nullptr;
#endif
#if defined(PENG_WIDE_SUMS)
    WideSums wide_ = nullptr;
#endif
};

} // namespace

bool digitOpinionOfMeasured(DigitOpinion& out)
{
    const Database& db = database();
    out = DigitOpinion{};
    std::array<int, PENG_MAX_CLASSES> whole;
    const int classes = std::min(db.Loaded_eng, int{PENG_MAX_CLASSES});
    ClassDistances(db).all(classes, whole);
    // Each digit's distance (its nearest class's) and the nearest digit, the
    // first of equally near ones.
    for (const int c : db.digitClasses) {
        if (c >= classes)
            break;
        const int d = whole[static_cast<size_t>(c)];
        const int code = -db.recog_PEname[static_cast<size_t>(c)];
        int& own = out.digitDistances[static_cast<size_t>(code - '0')];
        own = std::min(own, d);
        if (d < out.digitDistance) {
            out.digitDistance = d;
            out.digitCode = code;
        }
    }
    auto& ranked = out.ranked;
    // A class at or beyond this distance changes nothing below: not the
    // nearest (no farther than the last rank), not the ranks (its code's
    // own, when ranked, is no farther than the last). It changes only with
    // the ranks, and nearly every class lies beyond it.
    int beyondRanks = std::numeric_limits<int>::max();
    auto rank = [&](int c) {
        const int d = whole[static_cast<size_t>(c)];
        if (d >= beyondRanks)
            return;
        const int code = -db.recog_PEname[static_cast<size_t>(c)];
        if (d < out.bestDistance) {
            out.bestDistance = d;
            out.bestCode = code;
        }
        // a code with several classes ranks once, at its nearest
        size_t at = 0;
        while (at < out.rankedCount && ranked[at].code != code)
            ++at;
        bool moved = false;
        if (at < out.rankedCount) {
            if (d < ranked[at].distance) {
                ranked[at].distance = d;
                moved = true;
            }
        } else if (out.rankedCount < ranked.size()) {
            at = out.rankedCount++;
            ranked[at] = {code, d};
            moved = true;
        } else if (d < ranked.back().distance) {
            at = ranked.size() - 1;
            ranked[at] = {code, d};
            moved = true;
        }
        // The list stays in order of distance, the earlier of equal ones
        // first: the entry that came nearer moves up past the farther ones
        // only (every other entry keeps its order).
        for (; moved && at > 0 && ranked[at - 1].distance > ranked[at].distance; --at)
            std::swap(ranked[at - 1], ranked[at]);
        if (out.rankedCount == ranked.size())
            beyondRanks = ranked.back().distance;
    };
    int c = 0;
#if defined(__SSE2__)
    // Four classes at a time passed over while all lie beyond the ranks.
    constexpr int kAtOnce = 4;
    for (; c + kAtOnce <= classes; c += kAtOnce) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(whole.data() + c));
        if (_mm_movemask_epi8(_mm_cmplt_epi32(d, _mm_set1_epi32(beyondRanks))) == 0)
            continue;
        for (int k = c; k < c + kAtOnce; ++k)
            rank(k);
    }
#endif
    for (; c < classes; ++c)
        rank(c);
    return out.digitCode != 0;
}

bool nearestClassOf(const uint8_t* pixels, int width, int height, int row_bytes, NearestClass& out)
{
    const Database& db = database();
    Database::Remembered* remembered = nullptr;
    if (!measureRemembered(pixels, width, height, row_bytes, &remembered))
        return false;
    // (a ranking's nearest code is the nearest class's: the first of the
    // nearest classes, as below)
    if (remembered && remembered->ranked) {
        out = {remembered->opinion.bestCode, remembered->opinion.bestDistance};
        return true;
    }
    if (remembered && remembered->nearestKnown) {
        out = remembered->nearest;
        return true;
    }
    out = NearestClass{};
    std::array<int, PENG_MAX_CLASSES> whole;
    const int classes = std::min(db.Loaded_eng, int{PENG_MAX_CLASSES});
    ClassDistances(db).all(classes, whole);
    for (int c = 0; c < classes; ++c) {
        // Only a nearer class than the nearest so far changes the answer.
        const int d = whole[static_cast<size_t>(c)];
        if (d < out.distance) {
            out.distance = d;
            out.code = -db.recog_PEname[static_cast<size_t>(c)];
        }
    }
    if (remembered) {
        remembered->nearest = out;
        remembered->nearestKnown = true;
    }
    return true;
}

int codeDistanceBelow(int code, int bound)
{
    const Database& db = database();
    int nearest = PENG_NO_DISTANCE;
    const ClassDistances distances(db);
    for (int c = 0; c < db.Loaded_eng; ++c)
        if (-db.recog_PEname[static_cast<size_t>(c)] == code)
            nearest = std::min(nearest, distances.below(c, std::min(bound, nearest)));
    return nearest;
}

void forgetMeasures() { database().measures.clear(); }

NarrowSumsScope::NarrowSumsScope() : before_(narrowSumsAsked) { narrowSumsAsked = true; }
NarrowSumsScope::~NarrowSumsScope() { narrowSumsAsked = before_; }

int DigitOpinion::distanceOf(int code) const
{
    for (size_t k = 0; k < rankedCount; ++k)
        if (ranked[k].code == code)
            return ranked[k].distance;
    return PENG_NO_DISTANCE;
}

} // namespace peng

extern "C" int ocn_RejectByErrorCount(int e1, int e2, int expert_mode, int offsets)
{
    const peng::Database& d = peng::database();
    return peng::rejectByErrorCount(
        {d.ExpTh1, d.ExpTh2, d.ExpTh11, d.ExpTh12, d.ExpTh13, d.ExpTh21, d.ExpTh22, d.ExpTh23}, e1, e2, expert_mode,
        offsets);
}

extern "C" int ocn_recognize_peng(const uint8_t* pixels, int last_x, int last_y, int row_bytes,
                                  int /*turned_row_bytes*/, int /*mode*/, int expert_mode)
{
    using namespace peng;
    const Database& db = database();
    if (!measureFinal(pixels, last_x + 1, last_y + 1, row_bytes))
        return -PENG_REJECT_CODE;
    if (db.ExistExperts && expert_mode != 0)
        ocn_eng_match_by_experts(expert_mode);
    else
        ocn_eng_match();
    const int cls = recog_kbest_rank[0].cls;
    return cls < 0 || cls >= db.Loaded_eng ? -PENG_REJECT_CODE : db.recog_PEname[static_cast<size_t>(cls)];
}

extern "C" int PENG_Recog_Char(const uint8_t* pixels, int width, int height, int row_bytes, int mode,
                               int expert_mode, int16_t* code)
{
    int16_t out = PENG_REJECT_CODE;
    if (pixels && width >= PENG_MIN_SIDE && width <= PENG_MAX_SIDE && height >= PENG_MIN_SIDE &&
        height <= PENG_MAX_SIDE && row_bytes >= (width + 7) / 8)
        out = static_cast<int16_t>(
            -ocn_recognize_peng(pixels, width - 1, height - 1, row_bytes, (height - 1) / 8 + 1, mode, expert_mode));
    if (code)
        *code = out;
    return 1;
}
