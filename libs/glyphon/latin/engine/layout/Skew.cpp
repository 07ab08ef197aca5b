// Skew of a block measured from the bottoms (or centres, for vertical text)
// of its lines' characters, and the deskewed boxes of every record. The page
// image is not turned here: the block entry reads a levelled block again on
// its region turned level (LevelledPage).
#include "libs/glyphon/latin/engine/layout/LayoutUtil.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace ocn_param;

constexpr int kBins = 900;
constexpr float kDegreesPerRadian = 57.296f;
// Blocks measured at a smaller skew are left as they lie: a level page
// measures up to a few tenths of a degree from its letters' bottoms alone.
// From half a degree on a line across an A4 page at 300 dpi drifts by 20
// pixels and more, a good part of a line's height, so such a block is levelled.
constexpr float kLeastLevelledDegrees = 0.5f;
// Votes (a line of words votes 1 to 3) from which a measured skew is sure.
constexpr int kSureVotes = 40;
// Fewest votes for a measured skew at all: a lone heading or a line of two
// or three words is left as it lies.
constexpr int kLeastVotes = 12;
// A block with fewer than the sure votes, a paragraph of two or three lines
// (some 15 to 30 votes), takes its measured skew only when its lines drift
// across it by this many median character heights: cut into level rows it
// would mix its lines from about there (single-spaced lines 1.2 em apart,
// a letter's box 0.6 to 0.8 em). Left unmeasured, as all such blocks once
// were, a block tilted by two degrees had the end of one line fall into the
// next and its words and even letters read interleaved ("daayre" for "day"
// and the "are" above it); turned where its lines do not mix, it lost a
// little of its thin letters to the turn for nothing.
constexpr float kMixingDriftInCharacterHeights = 1.5f;
// A line's bottoms are whole pixels, so over its width W its fit tells
// apart only the angles one pixel in W apart: a word of 100 pixels (the
// layout's lines are mostly single words here) cannot see half a degree,
// which moves its bottoms by less than a pixel, and such words all voting
// for exactly level outvote the whole page's half-degree tilt. So each
// line's vote is also spread evenly over the tenths of a degree within one
// pixel in W of its fit (a whole line of text over its own tenth and the
// two beside it), and where those votes agree on a tilt the block is
// levelled although its unspread votes found it level. (Spread votes
// measuring every block moved the tilt of pages already levelled by a
// tenth or so, for better and worse: photocopied pages tilted 1 degree
// read worse.)
// The rescue is for tilts too small for a word to see: from a degree on a
// word of 100 pixels drifts by nearly two pixels and its own fit sees the
// tilt. A spread measure beyond it (a page of short words and commas tilted
// 0.4 degree once measured 4.5) is not taken.
constexpr float kLargestUnseenDegrees = 1.0f;
// Spread over at most this many tenths either side (a word of 20 pixels).
constexpr int kWidestSpreadTenths = 30;
// Each line puts about this many counts per vote into the histogram, so
// that a vote spread widest still gives some 16 counts to each tenth.
constexpr int kCountsPerVote = 1024;
// The counts of one vote in the earlier unspread histogram (2 + 1 + 1): the
// peak's window still gathers as large a share of all the counts.
constexpr int kUnspreadCountsPerVote = 4;

// Module state of one measurement and of the current turn.
uint32_t angle_h[kBins];
uint32_t angle_v[kBins];
// The same votes spread over what each line's width can tell apart.
uint32_t spread_h[kBins];
uint32_t spread_v[kBins];
float theta = 0.0f;

struct Weight {
    int votes;
    bool vertical;
};

// Weight of a line by its word type; 0 votes for no direction.
Weight weightOf(int wordType)
{
    switch (wordType) {
    case 1: return {3, false};
    case 2: return {2, false};
    case 3:
    case 4: return {1, false};
    case 6: return {3, true};
    case 7: return {2, true};
    case 8: return {1, true};
    default: return {0, false};
    }
}

int16_t clamp16(float v)
{
    if (!(v == v))
        return 0;
    return static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
}

// Whether the lines of the list, tilted by `degrees`, drift across their
// extent by kMixingDriftInCharacterHeights median character heights.
bool driftsByALine(const OCN_LINE* first, float degrees, bool vertical)
{
    int from = 32767, to = -32767;
    std::vector<int> heights;
    for (const OCN_LINE* l = first; l; l = l->next)
        for (const OCN_CHAR* c = l->char_list; c; c = c->next) {
            from = std::min<int>(from, vertical ? c->box.top : c->box.left);
            to = std::max<int>(to, vertical ? c->box.bottom : c->box.right);
            heights.push_back(vertical ? c->box.right - c->box.left + 1 : c->box.bottom - c->box.top + 1);
        }
    if (heights.empty() || to <= from)
        return false;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    const float drift = static_cast<float>(to - from) * std::tan(std::fabs(degrees) / kDegreesPerRadian);
    return drift >= kMixingDriftInCharacterHeights * static_cast<float>(heights[heights.size() / 2]);
}

} // namespace

int ocn_statistics_of_word_skew_angle(const OCN_LINE* line, int16_t* votes, const int16_t* /*param*/)
{
    if (!line)
        return 1;
    Weight wt = weightOf(line->word_type);
    if (wt.votes == 0)
        return 1;
    const int w = wt.votes;
    if (votes)
        *votes = static_cast<int16_t>(*votes + w);
    // The fit follows the bottoms (or centres) of the line's characters. A
    // descender, comma or accent sits off that line by a good part of the
    // character height, and in a short line one of them alone tilts the fit
    // by degrees, so a level page of words with descenders measured a skew
    // of two degrees. Such a character is left out: the one furthest from
    // the line fitted to the others, while it lies more than a sixth of the
    // line's median character height off the fit, then the fit is taken again.
    std::vector<std::pair<float, float>> pts;
    std::vector<int> heights;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (!wt.vertical)
            pts.emplace_back(static_cast<float>(c->box.left), static_cast<float>(c->box.bottom));
        else
            pts.emplace_back((c->box.top + c->box.bottom) * 0.5f, (c->box.left + c->box.right) * 0.5f);
        heights.push_back(wt.vertical ? c->box.right - c->box.left + 1 : c->box.bottom - c->box.top + 1);
    }
    float tolerance = 0.0f;
    if (!heights.empty()) {
        std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
        tolerance = std::max(2.0f, heights[heights.size() / 2] / 6.0f);
    }
    // For a vertical line the fit is of x against y: the pairs hold (y, x).
    float slope = 0.0f;
    for (;;) {
        float n = 0, sx = 0, sy = 0, sxy = 0, sqq = 0;
        for (auto [x, y] : pts) {
            n += 1;
            sx += x;
            sy += y;
            sxy += x * y;
            sqq += x * x;
        }
        float denominator = n * sqq - sx * sx;
        if (denominator == 0.0f)
            return w;
        slope = (n * sxy - sx * sy) / denominator;
        if (pts.size() <= 3)
            break;
        const float intercept = (sy - slope * sx) / n;
        // The candidate is the character furthest from the fit of the
        // others (its residual over 1 - leverage): a descender at a word's
        // end pulls the fit towards itself and would otherwise hide behind
        // its neighbour. It goes when it lies off the fit by the tolerance.
        const float mean = sx / n, spread = denominator / n;
        size_t worst = 0;
        float worstScore = -1.0f, worstOff = 0.0f;
        for (size_t k = 0; k < pts.size(); ++k) {
            const float dx = pts[k].first - mean;
            const float keep = std::max(1e-3f, 1.0f - 1.0f / n - dx * dx / spread);
            const float off = std::fabs(pts[k].second - (intercept + slope * pts[k].first));
            if (off / keep > worstScore) {
                worstScore = off / keep;
                worstOff = off;
                worst = k;
            }
        }
        if (!(worstOff > tolerance))
            break;
        pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(worst));
    }
    float a = std::atan(slope) * kDegreesPerRadian;
    if (!(std::fabs(a) < 44.0f) || static_cast<int>(a) < -43 || static_cast<int>(a) > 43)
        return w;
    // Each counter stands for the tenth of a degree nearest the line's angle:
    // cutting the tenths off would put every vote up to a tenth low and the
    // peak estimate with them.
    int i = static_cast<int>(std::lround(a * 10)) + 450;
    float lo = pts.front().first, hi = lo;
    for (auto [x, y] : pts) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    const float width = std::max(1.0f, hi - lo);
    const int spread = std::clamp(static_cast<int>(std::lround(std::atan(1.0f / width) * kDegreesPerRadian * 10)), 1,
                                  kWidestSpreadTenths);
    const uint32_t share = static_cast<uint32_t>(kCountsPerVote * w / (2 * spread + 1));
    uint32_t* wide = wt.vertical ? spread_v : spread_h;
    for (int j = std::max(0, i - spread); j <= std::min(kBins - 1, i + spread); ++j)
        wide[j] += share;
    uint32_t* h = wt.vertical ? angle_v : angle_h;
    h[i] += 2 * w;
    h[i - 1] += w;
    h[i + 1] += w;
    return w;
}

namespace {

// The angle of the histogram's peak: the weighted mean of the tenths round
// its highest count that gather `need` counts. Of a run of equal highest
// counts the first is the peak, or the run's middle when `middleOfRun` (in
// the spread votes a level page's words all cover the same tenths about
// level evenly, and their first would be a tilt of half a degree).
float peakAngle(const uint32_t* h, int need, bool middleOfRun)
{
    int p = 0;
    for (int i = 1; i < kBins; ++i)
        if (h[i] > h[p])
            p = i;
    if (h[p] < 1)
        return 0.0f;
    if (middleOfRun) {
        int last = p;
        while (last + 1 < kBins && h[last + 1] == h[p])
            ++last;
        p = (p + last) / 2;
    }
    int lo = p, hi = p;
    long sum = h[p];
    while (sum < need && lo > 1 && hi < kBins - 2) {
        --lo;
        ++hi;
        sum += h[lo] + h[hi];
    }
    float weighted = 0, total = 0;
    for (int i = lo; i <= hi; ++i) {
        weighted += static_cast<float>(i) * h[i];
        total += h[i];
    }
    if (total < 0.1f)
        return 0.0f;
    return (weighted / total - 450.0f) / 10.0f;
}

} // namespace

float ocn_calculate_skew_angle(const uint32_t* h, int need) { return peakAngle(h, need, false); }

float ocn_get_skew_angle_of_interested_area(int votes)
{
    long sumH = 0, sumV = 0;
    for (int i = 0; i < kBins; ++i) {
        sumH += angle_h[i];
        sumV += angle_v[i];
    }
    if (sumH > sumV)
        return ocn_calculate_skew_angle(angle_h, votes);
    return -ocn_calculate_skew_angle(angle_v, votes);
}

namespace {

// The skew from the spread votes, in the direction the unspread ones chose.
float spreadSkewAngle(int votes)
{
    long sumH = 0, sumV = 0;
    for (int i = 0; i < kBins; ++i) {
        sumH += angle_h[i];
        sumV += angle_v[i];
    }
    // The peak's window gathers as large a share of the counts as the
    // unspread histogram's: a quarter of all.
    const int need = votes * kCountsPerVote / kUnspreadCountsPerVote;
    if (sumH > sumV)
        return peakAngle(spread_h, need, true);
    return -peakAngle(spread_v, need, true);
}

} // namespace

int detect_skew_angle_of_document(float* angle, OCN_LINE* first, const int16_t* param, int /*flag*/)
{
    std::memset(angle_h, 0, sizeof angle_h);
    std::memset(angle_v, 0, sizeof angle_v);
    std::memset(spread_h, 0, sizeof spread_h);
    std::memset(spread_v, 0, sizeof spread_v);
    int16_t votes = 0;
    for (OCN_LINE* l = first; l; l = l->next)
        ocn_statistics_of_word_skew_angle(l, &votes, param);
    float result = votes < kLeastVotes ? 0.0f : ocn_get_skew_angle_of_interested_area(votes);
    // A block whose words, each too short to see its tilt, vote for level
    // takes the tilt their spread votes agree on, once that is levelled.
    if (votes >= kLeastVotes && std::fabs(result) < kLeastLevelledDegrees) {
        const float agreed = spreadSkewAngle(votes);
        if (std::fabs(agreed) >= kLeastLevelledDegrees && std::fabs(agreed) <= kLargestUnseenDegrees)
            result = agreed;
    }
    if (votes < kSureVotes && result != 0.0f) {
        long sumH = 0, sumV = 0;
        for (int i = 0; i < kBins; ++i) {
            sumH += angle_h[i];
            sumV += angle_v[i];
        }
        if (!driftsByALine(first, result, sumH <= sumV))
            result = 0.0f;
    }
    if (angle)
        *angle = result;
    return 100;
}

int ocn_get_sin_cos_parameter(float angle, float* c, float* s, float* C, float* S, float* D)
{
    *c = std::cos(-angle);
    *s = std::sin(-angle);
    *C = std::cos(std::fabs(angle));
    *S = std::sin(std::fabs(angle));
    *D = *S * *S - *C * *C;
    return 0;
}

int rotate_coordinate(const OCN_RECT* box, OCN_RECT* out, float c, float s, float C, float S, float D)
{
    if (!box || !out)
        return 0;
    int w = box->right - box->left + 1;
    int h = box->bottom - box->top + 1;
    int xc = (box->left + box->right) / 2;
    int yc = (box->top + box->bottom) / 2;
    // At 45 degrees the upright size is not determined: the box keeps its size.
    bool solvable = std::fabs(D) > 1e-6f;
    int W = solvable ? clamp16((h * S - w * C) / D) : w;
    int H = solvable ? clamp16((w * S - h * C) / D) : h;
    int xt = clamp16(xc * c - yc * s);
    int yt = clamp16(xc * s + yc * c);
    int a = std::abs(W / 2);
    int b = std::abs(H / 2);
    *out = {static_cast<int16_t>(xt - a), static_cast<int16_t>(yt - b), static_cast<int16_t>(xt + a),
            static_cast<int16_t>(yt + b)};
    return 0;
}

int ocn_rotate_single_component(OCN_CPNT* cpnt, float c, float s, float C, float S, float D)
{
    if (!cpnt)
        return 0;
    OCN_RECT page = ocn::pageRect(cpnt->box);
    OCN_RECT turned{};
    rotate_coordinate(&page, &turned, c, s, C, S, D);
    cpnt->deskew_box = ocn::cpntRect(turned);
    return 0;
}

int rotate_component_list(float angle, OCN_CPNT* first)
{
    float c, s, C, S, D;
    ocn_get_sin_cos_parameter(angle, &c, &s, &C, &S, &D);
    for (OCN_CPNT* p = first; p; p = p->next)
        ocn_rotate_single_component(p, c, s, C, S, D);
    return 0;
}

int rotate_subblock(float angle, OCN_SUBBLOCK* sblk)
{
    if (!sblk)
        return 0;
    if (angle == 0.0f) {
        sblk->deskew_box = sblk->box;
        for (OCN_LINE* l = sblk->line_list; l; l = l->next) {
            l->deskew_box = l->box;
            for (OCN_CHAR* ch = l->char_list; ch; ch = ch->next)
                ch->deskew_box = ch->box;
        }
        return 0;
    }
    float c, s, C, S, D;
    ocn_get_sin_cos_parameter(angle, &c, &s, &C, &S, &D);
    sblk->deskew_box = ocn::emptyRect();
    for (OCN_LINE* l = sblk->line_list; l; l = l->next) {
        l->deskew_box = ocn::emptyRect();
        for (OCN_CHAR* ch = l->char_list; ch; ch = ch->next) {
            rotate_coordinate(&ch->box, &ch->deskew_box, c, s, C, S, D);
            ocn::unite(l->deskew_box, ch->deskew_box);
        }
        ocn::unite(sblk->deskew_box, l->deskew_box);
    }
    return 0;
}

int DeskewSblk(int /*unused*/, OCN_BLOCK* block)
{
    if (!block)
        return 1;
    for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next) {
        float angle = 0.0f;
        detect_skew_angle_of_document(&angle, s->line_list, s->param, 0);
        if (std::fabs(angle) >= kLeastLevelledDegrees) {
            block->skew_angle = angle;
            theta = angle / kDegreesPerRadian;
        } else {
            theta = 0.0f;
        }
        rotate_subblock(theta, s);
    }
    rotate_component_list(theta, block->small_list);
    rotate_component_list(theta, block->cpnt_list);
    rotate_component_list(theta, block->large_list);
    CalculateBlockCoord(block);
    return 1;
}

int GetDeskewAngle(OCN_IMAGE* image, OCN_BLOCK* block)
{
    if (!block)
        return -1;
    OCN_CPNT* head = ocn_cpnt_alloc();
    if (!head)
        return -1;
    int r = ObtainComponentList(image, &block->box, block->param, head, 1);
    if (r < 0) {
        ocn_cpnt_free(head);
        return r;
    }
    int16_t* param = block->param;
    ocn::sortComponents(image, block, head, 0);
    const int S = param[char_size];
    {
        OCN_CPNT smallHead{};
        smallHead.next = smallHead.link = block->small_list;
        ExtractImageCpnt(block->image_list, &smallHead, 3 * S);
        block->small_list = smallHead.next;
    }

    const int H = GetPresentHeightList(head->next, param);
    OCN_LINE* lineHead = ocn_line_alloc();
    int found = lineHead ? FindLine(head, lineHead, static_cast<int16_t>(H / 4), param) : 0;
    block->cpnt_list = head->next;
    head->next = head->link = nullptr;
    ocn_cpnt_free(head);
    if (!found || !lineHead->next) {
        ocn_line_free(lineHead);
        return -2;
    }
    LineSort(lineHead);
    OCN_SUBBLOCK* sblk = ocn_subblock_alloc();
    if (!sblk) {
        OCN_LINE* lines = lineHead->next;
        OCN_ResetLineList(&lines);
        lineHead->next = nullptr;
        ocn_line_free(lineHead);
        return -2;
    }
    std::copy(param, param + OCN_PARAM_COUNT, sblk->param);
    sblk->line_list = lineHead->next;
    lineHead->next = nullptr;
    ocn_line_free(lineHead);
    block->sblk_list = sblk;
    DeskewSblk(0, block);
    ocn_subblock_free(sblk);
    block->sblk_list = nullptr;
    return 1;
}
