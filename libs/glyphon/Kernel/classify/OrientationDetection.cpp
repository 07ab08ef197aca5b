// Orientation and code page of sampled components: each component is read by
// the language-detection engine in four quarter turns; each turn scores by
// the kind of character read there, the turn read with the smallest error
// votes, and the reading tells the component's code page.
#include "libs/glyphon/Kernel/classify/LanguageDetection.h"

#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

// Reads each component in four quarter turns by ranking it against the loaded classes in two
// stages, then turns the readings into scores and votes. The accepted reading with the smallest
// distance adds one vote to these counters, Chinese or English by the sign of its code. The code
// page is chosen apart from the vote and may come from an unsure reading. The counters run on
// across components, so reset_bonus_system_of_RCIFD belongs before a new sample and
// get_bonus_from_of_RCIFD after its last component.
int32_t ChineseToTop = 0, ChineseToRight = 0, ChineseToBottom = 0, ChineseToLeft = 0;
int32_t EnglishToTop = 0, EnglishToRight = 0, EnglishToBottom = 0, EnglishToLeft = 0;
int32_t TotalComponent = 0;

namespace {

using glyphon::classify::templ::rank;
using glyphon::classify::templ::Ranked;

constexpr int kNoDistance = 32767;
constexpr int kReject = -64;

// Divisors of the kana score, indexed by code. The spans run from 0 to 279 without a gap, so no
// entry stays 0; that matters because get_score_of_recognition_result divides by them. A factor of
// 1 gives the full 24, a factor of 16 gives 24 / 16 = 1.
constexpr std::array<uint8_t, 280> makeKana()
{
    std::array<uint8_t, 280> t{};
    struct Span {
        int from, to, factor;
    };
    constexpr Span spans[] = {{0, 110, 16},   {111, 124, 1}, {125, 126, 2}, {127, 165, 1}, {166, 168, 2},
                              {169, 199, 1},  {200, 201, 4}, {202, 234, 1}, {235, 235, 4}, {236, 236, 2},
                              {237, 245, 1},  {246, 251, 2}, {252, 255, 1}, {256, 258, 4}, {259, 263, 1},
                              {264, 265, 2},  {266, 268, 1}, {269, 269, 2}, {270, 270, 8}, {271, 272, 4},
                              {273, 279, 1}};
    for (const Span& s : spans)
        for (int c = s.from; c <= s.to; ++c)
            t[static_cast<size_t>(c)] = static_cast<uint8_t>(s.factor);
    return t;
}

constexpr std::array<uint8_t, 128> makeEng()
{
    std::array<uint8_t, 128> t{};
    // Every code up to 126 gets 16 first, so characters named in no group below, such as @ or _,
    // still have a usable divisor.
    for (int c = 0; c <= 126; ++c)
        t[static_cast<size_t>(c)] = 16;
    const struct {
        const char* chars;
        int factor;
    } groups[] = {{"2345 7?ABCDFGJKLQRTYacefghijkrtyz", 1},
                  {"E", 2},
                  {"()/1689=HIMNPSUWZ[\\]bdlmnpqsuw{}", 4},
                  {"\"!#$%&'*+,-.0:;<>OVXov x|~", 8}};
    for (const auto& g : groups)
        for (const char* p = g.chars; *p; ++p)
            if (*p != ' ')
                t[static_cast<size_t>(*p)] = static_cast<uint8_t>(g.factor);
    // The one zero entry: code 127 must never be used as a divisor, and the scorer's test c > -127
    // keeps it out.
    t[127] = 0;
    return t;
}

constexpr auto kKana = makeKana();
constexpr auto kEng = makeEng();

// Positive codes below it are kana and double-byte symbols.
int firstIdeograph(int set) { return set == 4 ? 281 : set == 8 ? 1411 : 1; }

void setCandidate(OCR_CHAR* ch, int slot, int code, int distance)
{
    ch->Code[slot] = code;
    ch->Distance[slot] = distance;
}

// Empties the record down to a lone reject. Its distance of 32767 is above the limit of 1000 that
// recognize_component_in_four_direction sets, so such a turn can't win the vote.
void startRecord(OCR_CHAR* ch)
{
    std::fill(std::begin(ch->Code), std::end(ch->Code), 0);
    std::fill(std::begin(ch->Distance), std::end(ch->Distance), kNoDistance);
    setCandidate(ch, 0, kReject, kNoDistance);
    ch->nCandidate = 1;
}

} // namespace

extern "C" {

// Copies of the compile-time tables as plain C arrays, which a std::array can't initialise
// directly. The macros spell out the elements: seven runs of 40 make 280 here, three runs of 40
// and one of 8 make 128 below.
const uint8_t KanaFuzzyFactor[280] = {
#define OD_8(T, i) T[i], T[i + 1], T[i + 2], T[i + 3], T[i + 4], T[i + 5], T[i + 6], T[i + 7]
#define OD_40(T, i) OD_8(T, i), OD_8(T, i + 8), OD_8(T, i + 16), OD_8(T, i + 24), OD_8(T, i + 32)
    OD_40(kKana, 0), OD_40(kKana, 40), OD_40(kKana, 80), OD_40(kKana, 120), OD_40(kKana, 160), OD_40(kKana, 200),
    OD_40(kKana, 240)};
const uint8_t EngFuzzyFactor[128] = {OD_40(kEng, 0), OD_40(kEng, 40), OD_40(kEng, 80), OD_8(kEng, 120)};
#undef OD_40
#undef OD_8

void reset_bonus_system_of_RCIFD(void)
{
    ChineseToTop = ChineseToRight = ChineseToBottom = ChineseToLeft = 0;
    EnglishToTop = EnglishToRight = EnglishToBottom = EnglishToLeft = 0;
    TotalComponent = 0;
}

// A direction gets its flag when it has more than three Chinese votes while the next quarter turn
// has fewer than three Chinese but more than three English ones. With ChineseToTop 5,
// ChineseToRight 1 and EnglishToRight 4, top becomes 1. Null outputs are skipped.
void get_bonus_from_of_RCIFD(int* top, int* right, int* bottom, int* left)
{
    int flags[4] = {};
    const int C[4] = {ChineseToTop, ChineseToRight, ChineseToBottom, ChineseToLeft};
    const int E[4] = {EnglishToTop, EnglishToRight, EnglishToBottom, EnglishToLeft};
    // Chinese votes must reach a tenth of the counted components, or all flags stay 0: of 50
    // components at least 5. Below 10 components the integer division gives 0 and the test passes
    // by itself.
    if (TotalComponent / 10 <= C[0] + C[1] + C[2] + C[3])
        for (int d = 0; d < 4; ++d) {
            const int next = (d + 1) % 4;
            flags[d] = C[d] > 3 && C[next] < 3 && E[next] > 3 ? 1 : 0;
        }
    if (top)
        *top = flags[0];
    if (right)
        *right = flags[1];
    if (bottom)
        *bottom = flags[2];
    if (left)
        *left = flags[3];
}

// Only set 3 takes the code page from the position of the class; for the other sets the detection
// uses the set number itself as the page.
int BeMultiLingual(int languageSet) { return languageSet == 3 ? 1 : 0; }

int GetCodePageByPosition(int cls)
{
    if (cls >= GCstart && cls <= GCend)
        return 3;
    if (cls >= SCstart && cls <= SCend)
        return 2;
    if (cls >= TCstart && cls <= TCend)
        return 1;
    if (cls >= ENGstart && cls <= ENGend)
        return 16;
    return 0;
}

// Two classes outside all four ranges both answer page 0 and so count as the same section.
int be_same_section(int a, int b) { return a == b || GetCodePageByPosition(a) == GetCodePageByPosition(b) ? 1 : 0; }

// Accepts a reading only when two error measures put the same answer of the same section first and
// RejectByErrorCount lets the pair pass. Answers 1 for a reject too, so callers must look at
// Code[0]; -2 means nothing was read and the record was not touched.
int Detect_codepage_by_greedy_method(OCR_CHAR_IMAGE* image, OCR_CHAR* ch, int mode, int* codePage, int* distance,
                                     int* unsure)
{
    *codePage = 0;
    *distance = kNoDistance;
    if (!bLDEngineActive || !image || !ch)
        return -2;
    if (!glyphon::classify::ld::extract(image, 1 | 2))
        return -2;
    const std::vector<Ranked> l1 = rank(Loaded_LDeng, 15, [](int c) { return cal_LD_t_error(c, LD_ExpNum1, LD_ExpStart1); },
                                        [](int c) { return c; });
    // When even the nearest class is farther than the set's limit, the second stage is spared: the
    // record becomes a reject and the page stays 0.
    if (l1.empty() || l1[0].distance > LdInfo[4]) {
        startRecord(ch);
        return 1;
    }
    const std::vector<Ranked> s1(l1.begin(), l1.begin() + std::min<size_t>(5, l1.size()));
    glyphon::classify::ld::extract(image, 4);
    // The second stage ranks only the classes the first one kept, at most 15. Its error function
    // gets an index into l1, which the last lambda turns back into a class.
    const std::vector<Ranked> s2 =
        rank(static_cast<int>(l1.size()), 5, [&](int i) { return cal_LD_t_error(l1[i].cls, LD_ExpNum2, LD_ExpStart2); },
             [&](int i) { return l1[i].cls; });
    const int a1 = recog_LDname[s1[0].cls], a2 = recog_LDname[s2[0].cls];
    const int d1 = s1[0].distance, d2 = s2[0].distance;
    const bool agree = be_same_answer(a1, a2) && be_same_section(s1[0].cls, s2[0].cls);
    bool rejected = true;
    if (agree) {
        rejected = RejectByErrorCount(d1, d2, mode, 0, LdInfo) != 0;
        // Codes below -32 are single-byte characters. Rejected, they give no page at all, whereas
        // a rejected double-byte reading still names its page, marked unsure.
        if (a2 < -32)
            *codePage = rejected ? 0 : 16;
        else
            *codePage = BeMultiLingual(LD_LanguageSet) ? GetCodePageByPosition(s2[0].cls) : LD_LanguageSet;
        *unsure = 1;
        if (*codePage != 0) {
            *distance = d1 + d2;
            *unsure = rejected ? 1 : 0;
        }
    }
    // Slot 0 holds the agreed answer or the reject code. The two rankings follow in turn, so a
    // code may stand in the list more than once; with five entries in each, slots 1 to 8 are
    // filled and nCandidate becomes 9.
    startRecord(ch);
    if (agree && !rejected)
        setCandidate(ch, 0, a1, d1 + d2);
    // Only the entries the lists hold: a small data set leaves them short.
    int n = 1;
    for (size_t i = 0; i < 4; ++i) {
        if (i < s1.size())
            setCandidate(ch, n++, recog_LDname[s1[i].cls], s1[i].distance);
        if (i < s2.size())
            setCandidate(ch, n++, recog_LDname[s2[i].cls], s2[i].distance);
    }
    ch->nCandidate = n;
    return 1;
}

// Scores an ideograph 32, kana and double-byte symbols at most 24 and single-byte characters at
// most 16, the last two divided by their table factor: A with factor 1 scores 16, O with factor 8
// scores 2.
int get_score_of_recognition_result(OCR_CHAR_IMAGE* image, OCR_CHAR* ch, int* codePage, int* distance, int* unsure)
{
    Detect_codepage_by_greedy_method(image, ch, 4, codePage, distance, unsure);
    const int c = ch->Code[0];
    const int fk = firstIdeograph(LD_LanguageSet);
    if (c == kReject)
        return 0;
    if (c >= fk)
        return 32;
    if (c >= 1)
        // Codes past the kana table up to the first ideograph are symbols
        // of the set: scored like the table's common value.
        return 24 / (c < 280 ? KanaFuzzyFactor[c] : 2);
    if (c > -127 && c < -32)
        return 16 / EngFuzzyFactor[-c];
    // A code of no scored kind gets the distance of a reject, so that the turn can't win the vote.
    ch->Distance[0] = kNoDistance;
    return 0;
}

// Answers 1 when the component cast a vote, 0 otherwise. The scores and the code page may be set
// even when the answer is 0, since they are written before the vote is decided.
int recognize_component_in_four_direction(OCR_PAGE_IMAGE* page, seg_component* component, int* scoreTop,
                                          int* scoreRight, int* scoreBottom, int* scoreLeft, int* codePage,
                                          int* unsure)
{
    int* scores[4] = {scoreTop, scoreRight, scoreBottom, scoreLeft};
    for (int* s : scores)
        *s = 0;
    *codePage = 0;
    if (!component)
        return 0;
    const int w = component->ox2 - component->ox1, h = component->oy2 - component->oy1;
    // Coordinate differences, not pixel counts: 8 by 16 is read, 8 by 15 or 7 by 30 is not.
    if (!(std::min(w, h) > 7 && std::max(w, h) > 15))
        return 0;
    const RECOG_ENGINES* e = recog_engines();
    if (!e->char_decode || !e->cch_rotate_image)
        return 0;

    // The copy is cut out of its lists, so the record holds this component alone and the caller's
    // links stay as they are.
    seg_component copy = *component;
    copy.lpNext = copy.lpNext2 = nullptr;
    OCR_CHAR ch{};
    ch.ori_coord = OCR_COORDINATE{component->ox1, component->oy1, component->ox2, component->oy2};
    ch.coord = ch.ori_coord;
    ch.nWidth = w + 1;
    ch.nHeight = h + 1;
    ch.lpCpnt = &copy;
    ch.nType = OCR_CHAR_TYPE_IDEOGRAPH; // small components are enlarged
    startRecord(&ch);
    auto image = std::make_unique<OCR_CHAR_IMAGE>();
    if (e->char_decode(page, &ch, image.get()) != 1)
        return 0;

    int score[4] = {}, pages[4] = {}, distances[4] = {}, unsures[4] = {}, code[4] = {}, first[4] = {};
    for (int d = 0; d < 4; ++d) {
        // The turns add up in the one image, so turn d stands d quarter turns from the decoded
        // position; skipping one would shift the scores of all later directions.
        if (d > 0 && e->cch_rotate_image(CCH_ROTATE_CCW, image.get()) != 1)
            return 0;
        unsures[d] = 1;
        score[d] = get_score_of_recognition_result(image.get(), &ch, &pages[d], &distances[d], &unsures[d]);
        code[d] = ch.Code[0];
        first[d] = ch.Distance[0];
        *scores[d] = score[d];
    }
    int best = -1;
    // Takes the nearest turn that named a code page, unsure ones included; on a tie the earlier
    // turn stays.
    for (int d = 0; d < 4; ++d)
        if (distances[d] < 1000 && (best < 0 || distances[d] < distances[best]))
            best = d;
    if (best >= 0) {
        *codePage = pages[best];
        if (unsure)
            *unsure = unsures[best];
    }
    int vote = -1;
    // Unlike the page, the vote rests on the distance of slot 0, which is 32767 for a rejected
    // turn. A component may therefore tell its page without voting.
    for (int d = 0; d < 4; ++d)
        if (first[d] < 1000 && (vote < 0 || first[d] < first[vote]))
            vote = d;
    if (vote < 0)
        return 0;
    ++TotalComponent;
    *scores[vote] = score[vote] * 3 / 2;
    int32_t* chinese[4] = {&ChineseToTop, &ChineseToRight, &ChineseToBottom, &ChineseToLeft};
    int32_t* english[4] = {&EnglishToTop, &EnglishToRight, &EnglishToBottom, &EnglishToLeft};
    ++*(code[vote] > 0 ? chinese[vote] : english[vote]);
    return 1;
}

} // extern "C"
