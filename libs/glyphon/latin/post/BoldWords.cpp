// Bold words of a page: each letter and digit's blackness against page
// statistics gathered per character code (a lighter and a heavier cluster
// of densities and of size-normalised black counts), judged word by word
// and then between bold neighbours.
#include "libs/glyphon/latin/post/CharAttributes.h"
#include "libs/glyphon/latin/engine/PendingServices.h"
#include "libs/glyphon/latin/post/PostKit.h"
#include "libs/glyphon/latin/post/WordList.h"
#include "libs/glyphon/latin/post/LineAttributes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace {

using glyphon::latin::post::code;
using glyphon::latin::post::in;

constexpr int kEntries = 128; // codes 32..159

// A count of 0 means the cluster is empty. The votes read a heavy mean of 0 as no second cluster
// for this code, which is why cleanUp zeroes that mean to drop one.
struct Entry {
    float light_density = 0, heavy_density = 0;
    uint16_t light_n = 0, heavy_n = 0;
    uint16_t light_black = 0, heavy_black = 0;
    uint16_t light_black_n = 0, heavy_black_n = 0;
};

// The bound comes first because isalpha is defined only for unsigned char values and EOF, and a
// 16-bit code can exceed them.
bool letter(uint16_t c) { return c < 128 && std::isalpha(c); }
bool digitc(uint16_t c) { return c >= '0' && c <= '9'; }
bool alnum(uint16_t c) { return letter(c) || digitc(c); }
// Both box edges are inclusive, hence the added ones: left 10 and right 19 make a width of 10.
int area(const OCN_CHAR* c) { return (c->box.right - c->box.left + 1) * (c->box.bottom - c->box.top + 1); }
// Share of the box that is ink. An empty box gives 0, which the callers treat as nothing to judge.
float density(const OCN_CHAR* c)
{
    const int a = area(c);
    return a > 0 ? static_cast<float>(static_cast<uint16_t>(c->ink)) / static_cast<float>(a) : 0.0f;
}
bool serif(const OCN_CHAR* c) { return (c->attr & attr_serif) != 0; }
bool sans(const OCN_CHAR* c) { return (c->attr & attr_sans_serif) != 0; }
bool italic(const OCN_CHAR* c) { return (c->attr & attr_italic) != 0; }
bool bold(const OCN_CHAR* c) { return (c->attr & attr_bold) != 0; }

// Every line of the page outside picture sub-blocks, in page order.
void eachLine(OCN_BLOCK* first, const std::function<void(OCN_LINE*)>& f)
{
    for (OCN_BLOCK* b = first; b; b = b->next)
        for (OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next)
            if (s->type != 4)
                for (OCN_LINE* l = s->line_list; l; l = l->next)
                    f(l);
}

using glyphon::latin::post::charsOf;

// State for one pass over one page. The three steps must run in order: figures sets the sizes and
// flags that gather needs, gather fills and tidies the table, and judge only reads those results
// while writing bold marks to the characters.
struct Page {
    std::vector<Entry> table;
    int max_size = 0, mode_size = 0, ref_size = 10, size_spread = 0;
    bool mixed = false, italicVaries = false;

    // Null for anything but an ASCII letter or digit, so callers must test it. The pointer leads
    // into table, which must already hold kEntries elements and must not be resized while the
    // pointer is in use.
    Entry* entry(uint16_t c)
    {
        return (alnum(c) && c >= 32 && c < 32 + kEntries) ? &table[static_cast<size_t>(c - 32)] : nullptr;
    }
    // Ink count made comparable across type sizes. Within 2 of the page's commonest size the raw
    // count stands: with mode_size 20, sizes 18 to 22 pass unchanged, while 24 is rescaled against
    // ref_size.
    uint16_t normalised(const OCN_CHAR* c) const
    {
        uint16_t v = static_cast<uint16_t>(c->ink);
        if (std::abs(static_cast<int>(c->font_size) - mode_size) > 2)
            FRE_weight_normalize(&v, c->font_size, static_cast<uint16_t>(ref_size));
        return v;
    }

    // Finds the page's commonest type size and whether faces and slant are mixed. Only even sizes
    // from 6 to 80 compete for mode_size, but max_size takes in every letter and digit.
    void figures(OCN_BLOCK* first)
    {
        int counts[81] = {};
        int nSerif = 0, nSans = 0, I = 0, U = 0, T = 0;
        eachLine(first, [&](OCN_LINE* l) {
            for (OCN_CHAR* c = l->char_list; c; c = c->next) {
                if (alnum(code(c))) {
                    max_size = std::max<int>(max_size, c->font_size);
                    if (c->font_size >= 6 && c->font_size <= 80 && c->font_size % 2 == 0)
                        ++counts[c->font_size];
                }
                nSerif += serif(c);
                nSans += sans(c);
                (italic(c) ? I : U) += 1;
                ++T;
            }
        });
        int best = 0;
        // The strict comparison gives a tie to the smaller size. With no size counted, mode_size
        // stays 0 and ref_size falls back to 10.
        for (int s = 6; s <= 80; s += 2)
            if (counts[s] > best) {
                best = counts[s];
                mode_size = s;
            }
        ref_size = mode_size ? mode_size : 10;
        size_spread = max_size - mode_size;
        mixed = nSerif > 30 && nSans > 9;
        // Slant is steady when no character is upright or nearly all are italic: 1000 italic and
        // 30 upright pass, since 30 is under 40 and the italic share is 0.97. On other pages
        // gather leaves italics out of the statistics.
        const bool steady = (U == 0 && T == I) ||
                            (U < 0.04 * I && T != 0 && static_cast<float>(I) / static_cast<float>(T) > 0.95);
        italicVaries = !steady;
    }

    void gather(OCN_BLOCK* first)
    {
        eachLine(first, [&](OCN_LINE* l) {
            for (OCN_CHAR* c = l->char_list; c; c = c->next) {
                Entry* e = entry(code(c));
                const float d = density(c);
                if (!e || d <= 0 || (italicVaries && italic(c)))
                    continue;
                addDensity(*e, d);
                // Upright characters alone feed the black counts, even on a steadily italic page
                // where italics do feed the densities.
                if (!italic(c) && c->ink != 0)
                    addBlack(*e, normalised(c));
            }
        });
        // Cleaning waits until every sample is in, because it compares the final counts and means
        // of the clusters.
        for (Entry& e : table)
            cleanUp(e);
    }

    // Running two-cluster split, dependent on page order. A sample more than 25% away from the
    // only mean opens a second cluster, after which the midpoint decides. For 0.30, 0.32, 0.45 the
    // light mean becomes 0.31 and 0.45 starts the heavy one; a following 0.37 is under the
    // midpoint 0.38 and joins the light.
    static void addDensity(Entry& e, float d)
    {
        if (e.light_n == 0) {
            e.light_density = d;
            e.light_n = 1;
        } else if (e.heavy_n == 0) {
            if (e.light_density > 1.25f * d) {
                // The new sample is clearly lighter, so what was gathered so far turns out to be
                // the heavy cluster and moves over before the light slot is reused.
                e.heavy_density = e.light_density;
                e.heavy_n = e.light_n;
                e.light_density = d;
                e.light_n = 1;
            } else if (d <= 1.25f * e.light_density) {
                e.light_density = (e.light_density * e.light_n + d) / static_cast<float>(e.light_n + 1);
                ++e.light_n;
            } else {
                e.heavy_density = d;
                e.heavy_n = 1;
            }
        } else if (d >= (e.light_density + e.heavy_density) / 2) {
            e.heavy_density = (e.heavy_density * e.heavy_n + d) / static_cast<float>(e.heavy_n + 1);
            ++e.heavy_n;
        } else {
            e.light_density = (e.light_density * e.light_n + d) / static_cast<float>(e.light_n + 1);
            ++e.light_n;
        }
    }
    // Running mean in whole numbers, rounded down: mean 100 of 3 samples with a new 110 gives 410
    // / 4 = 102. The product is formed in 32 bits so that it cannot overflow 16.
    static uint16_t mean(uint16_t m, uint16_t n, uint16_t v)
    {
        return static_cast<uint16_t>((v + static_cast<uint32_t>(m) * n) / (n + 1u));
    }
    // Same scheme as addDensity, but with a one-third margin in integer arithmetic and the nearer
    // mean deciding once both exist. With a light mean of 120, a value of 160 still joins it, 161
    // opens the heavy cluster, and 80 pushes the 120 up to heavy.
    static void addBlack(Entry& e, uint16_t v)
    {
        if (e.light_black_n == 0) {
            e.light_black = v;
            e.light_black_n = 1;
        } else if (e.heavy_black_n == 0 && e.heavy_black == 0) {
            if (4 * v / 3 < e.light_black) {
                e.heavy_black = e.light_black;
                e.heavy_black_n = e.light_black_n;
                e.light_black = v;
                e.light_black_n = 1;
            } else if (v <= 4 * e.light_black / 3) {
                e.light_black = mean(e.light_black, e.light_black_n, v);
                ++e.light_black_n;
            } else {
                e.heavy_black = v;
                e.heavy_black_n = 1;
            }
        } else if (std::abs(v - e.light_black) < std::abs(v - e.heavy_black)) {
            e.light_black = mean(e.light_black, e.light_black_n, v);
            ++e.light_black_n;
        } else {
            // A value equally far from both means lands here too.
            e.heavy_black = mean(e.heavy_black, e.heavy_black_n, v);
            ++e.heavy_black_n;
        }
    }
    static void cleanUp(Entry& e)
    {
        if (e.light_n && e.heavy_n) {
            // A light cluster under a quarter the size of a well-filled heavy one is dropped as
            // stray, and the heavy one becomes the ordinary weight. With 10 light and 60 heavy
            // samples, 40 < 60 and 60 > 50, so it is replaced.
            if (e.light_n * 4 < e.heavy_n && e.heavy_n > 50) {
                e.light_density = e.heavy_density;
                e.light_n = e.heavy_n;
                e.heavy_density = 0;
                e.heavy_n = 0;
            } else if (e.heavy_density < 1.25f * e.light_density) {
                // Means that drifted to within 25% of each other are one weight after all and are
                // pooled by count: 0.40 from 30 samples and 0.48 from 10 give 0.42 from 40.
                e.light_density = (e.light_density * e.light_n + e.heavy_density * e.heavy_n) /
                                  static_cast<float>(e.light_n + e.heavy_n);
                e.light_n = static_cast<uint16_t>(e.light_n + e.heavy_n);
                e.heavy_density = 0;
                e.heavy_n = 0;
            }
        }
        if (e.light_black_n && e.heavy_black_n) {
            if (e.light_black_n * 4 < e.heavy_black_n) {
                e.light_black = e.heavy_black;
                e.light_black_n = e.heavy_black_n;
                e.heavy_black = 0;
                e.heavy_black_n = 0;
            } else if (e.heavy_black < 5 * e.light_black / 4) {
                // Zeroing the mean is enough to retire the cluster, since vote2 tests the mean and
                // not the count. Unlike the densities, the light mean is not blended with it.
                e.heavy_black = 0;
            }
        }
    }

    // ---- votes ----
    struct Look {
        Entry* e;
        // Here d is the character's own density, a0 and a1 are the light and heavy means, and x
        // lies three quarters of the way between them: 0.32 and 0.48 give 0.44. Without a heavy
        // cluster a1 is 0 and x falls below a0, so test a1 before using x.
        float d, a0, a1, x;
    };
    Look look(OCN_CHAR* c)
    {
        Entry* e = entry(code(c));
        const float a0 = e ? e->light_density : 0, a1 = e ? e->heavy_density : 0;
        return {e, density(c), a0, a1, a0 + 0.75f * (a1 - a0)};
    }
    // Marks the whole word, punctuation included, so that neighbours can read a word's verdict
    // from its first character.
    static void mark(const std::vector<OCN_CHAR*>& cs)
    {
        for (OCN_CHAR* c : cs)
            c->attr = static_cast<uint16_t>((c->attr | attr_bold) & ~attr_reserved);
    }
    static void clear(const std::vector<OCN_CHAR*>& cs)
    {
        for (OCN_CHAR* c : cs)
            c->attr &= static_cast<uint16_t>(~(attr_bold | attr_reserved));
    }

    // Density vote over the letters, leaving out l, i, O, o and I. It returns true when it marked
    // the word, which makes judge skip vote2.
    bool vote1(const std::vector<OCN_CHAR*>& cs, int c)
    {
        int N = 0, H = 0, Lt = 0, U = 0;
        for (OCN_CHAR* ch : cs) {
            const uint16_t k = code(ch);
            const Look t = look(ch);
            if (!letter(k) || in("liOoI", k) || !t.e || t.d <= 0 || t.a0 <= 0)
                continue;
            ++N;
            const float d = t.d, a0 = t.a0, a1 = t.a1, x = t.x;
            int cls = 0; // 0 light, 1 heavy, 2 unsure
            if (a1 == 0) {
                const float diff = std::fabs(d - a0);
                // With no heavy cluster there is nothing to call a letter heavy by, so it is light
                // or unsure. Unsure covers a density noticeably above the mean, a letter that is
                // the sole sample of its own mean, and a small difference from a mean of at most
                // nine samples.
                if ((!(mixed && italic(ch)) && d > 1.1 * a0) || (size_spread <= 3 && d > 1.05 * a0) ||
                    (d == a0 && t.e->light_n == 1) || (diff > 0 && diff < 0.03 && t.e->light_n <= 9))
                    cls = 2;
            } else if (!mixed) {
                // Near the body size, passing x is enough for heavy. At other sizes a letter short
                // of the heavy mean must also exceed the light mean by 20%, or by 25% where sizes
                // spread widely.
                const bool near = std::abs(static_cast<int>(ch->font_size) - mode_size) <= 3;
                if (d >= a1 || (d >= x && near) ||
                    (size_spread <= 5 ? (d >= x && d > 1.2 * a0) : (d > x && d > 1.25 * a0)))
                    cls = 1;
                else if (d > 1.1 * a0)
                    cls = 2;
            } else {
                // With serif and sans on one page, reaching the heavy mean does not suffice by
                // itself. For means 0.30 and 0.39, a density of 0.39 misses 0.40 and counts as
                // heavy only where the size spread is at most 5.
                if (d > 4 * a0 / 3 || (size_spread <= 5 && d > 1.2 * a0 && d >= x))
                    cls = 1;
                else if (d > 1.2 * a0)
                    cls = 2;
            }
            (cls == 1 ? H : cls == 2 ? U : Lt) += 1;
        }
        // Too little evidence: fewer than two letters judged, under 30% of the word judged, or a
        // one- or two-character word, unless it has two characters and both are heavy.
        if (N <= 1 || c == 0 || static_cast<float>(N) / static_cast<float>(c) < 0.3 || (c <= 2 && !(c == 2 && H == 2)))
            return false;
        const float h = static_cast<float>(H) / static_cast<float>(N);
        // Two or three judged letters must all be heavy, since 2 of 3 is 0.67 and misses 0.7. From
        // four on, over 40% will do if heavy outnumbers light.
        if (H > Lt && h > (N > 3 ? 0.4 : 0.7)) {
            mark(cs);
            return true;
        }
        // In a longer word with no light letter, one heavy letter carries the unsure ones: 1 heavy
        // and 3 unsure in a seven-letter word fail the share above but pass here.
        if (((c > 6 && N > 3) || (N == c && c > 4)) && Lt == 0 && H > 0 && H + U == N) {
            mark(cs);
            return true;
        }
        return false;
    }

    // Second chance by ink count, backed by density. C and B count characters nearer the heavy and
    // the light black count, and A counts the dense ones. Characters without a heavy black cluster
    // enter neither C nor B but still lower the shares through N2.
    void vote2(const std::vector<OCN_CHAR*>& cs, int c)
    {
        int N2 = 0, C = 0, B = 0, A = 0, f = 0;
        for (OCN_CHAR* ch : cs) {
            const uint16_t k = code(ch);
            const Look t = look(ch);
            f = 0;
            if (!alnum(k) || !t.e || area(ch) <= 0)
                continue;
            f = ch->font_size;
            ++N2;
            const int v = normalised(ch);
            const int lb = t.e->light_black, hb = t.e->heavy_black;
            if (hb != 0) {
                // On a mixed page these counts may come from the typeface or size alone, so they
                // are held to be light.
                const bool lightByFace = mixed && ((serif(ch) && ch->font_size == mode_size && lb < v && v < 2 * lb) ||
                                                   (sans(ch) && ch->font_size < mode_size && v > lb));
                // With means 90 and 150, a count of 125 is heavy, being nearer 150 and above 120,
                // while 118 is nearer 90 and stays light.
                if (!lightByFace && ((v - lb > hb - v && v > 4 * lb / 3) || v >= hb))
                    ++C;
                else
                    ++B;
            }
            if (!(sans(ch) && in("liI1", k))) {
                const int over = static_cast<int>(ch->font_size) - mode_size;
                bool dense = false;
                // The margin over the light mean is smaller when a heavy cluster exists. For size
                // spreads of 14 to 40 neither branch applies, so A stays 0 and the word cannot be
                // marked by this vote.
                if (size_spread <= 13 && over <= 13 && t.a0 > 0)
                    dense = t.d > (t.a1 > 0 ? 1.06 : 1.1) * t.a0;
                else if (size_spread > 40 && over > 4 && t.a0 > 0)
                    dense = t.d > (t.a1 > 0 ? 1.1 : 1.2) * t.a0;
                A += dense;
            }
        }
        if (N2 == 0 || (N2 == 1 && in("ilI1", code(cs.front()))))
            return;
        const int z = f - mode_size;
        const float a = static_cast<float>(A) / static_cast<float>(N2), h = static_cast<float>(C) / static_cast<float>(N2);
        // Half of the whole word must be heavy by ink, not just half of the judged characters. The
        // usual way also needs most judged characters dense; the other serves enlarged words on
        // pages of nearly even size, where all are heavy and one dense character suffices.
        if (B < C && 2 * C >= c &&
            ((a > 0.5 && (N2 <= 2 ? h > 0.5 : h >= 0.5)) || (A > 0 && C == N2 && size_spread <= 9 && z > 4)))
            mark(cs);
    }

    // Lets the ambiguous shapes I, i, l, 1, O, o and 0 add to the heavy characters of their word.
    // It runs whatever the earlier votes decided and can only add a mark, never remove one.
    void votes34(const std::vector<OCN_CHAR*>& cs, int c)
    {
        int E = 0, D = 0;
        for (OCN_CHAR* ch : cs) {
            const uint16_t k = code(ch);
            const Look t = look(ch);
            if (!alnum(k) || !t.e || in("Iil1Oo0", k))
                continue;
            ++E;
            bool heavy = t.d > 0 && t.a1 > 0 && (t.d >= t.a1 || t.d >= t.x);
            if (heavy && c <= 2 && mixed)
                heavy = (t.a0 + t.a1) / 2 > t.d || t.d >= 1.35 * t.a0 || serif(ch);
            D += heavy;
        }
        // A word goes on only if some character was left out of E. From four characters on, half
        // of those judged must already be heavy; E > 0 is tested before the division.
        if (!(E < c && (c == 2 || c == 3 || (c >= 4 && D > 0 && E > 0 && static_cast<float>(D) / E >= 0.5))))
            return;
        const float r = static_cast<float>(D) / static_cast<float>(c);
        int F = 0;
        bool seen = false, tested = false;
        for (OCN_CHAR* ch : cs) {
            const uint16_t k = code(ch);
            const Look t = look(ch);
            bool toT = false;
            if (!mixed) {
                if (!serif(ch)) {
                    seen = true;
                    if (in("Oo0", k) && t.e && t.d > 0 && t.a1 > 0 && (t.d >= t.a1 || t.d >= t.x))
                        ++F;
                } else {
                    toT = true;
                }
            } else if (c <= 3) {
                toT = (r > 0.3 && serif(ch)) || (r >= 0.5 && !serif(ch));
            } else {
                toT = r >= 0.35;
            }
            if (!toT || !in("Ili1Oo0", k) || !t.e || t.d <= 0)
                continue;
            tested = true;
            if (t.a1 <= 0)
                continue;
            // On a mixed page a thin stroke past the midpoint must also be 1.5 times the light
            // mean with serifs, or reach a density of 0.8 without, before it can count.
            if (mixed && t.d >= (t.a0 + t.a1) / 2 && in("Il1i", k) &&
                (serif(ch) ? t.d < 1.5 * t.a0 : t.d < 0.8))
                continue;
            if (t.d >= t.a1 || t.d >= t.x)
                ++F;
        }
        // F must be above 0 on either path, so at least one ambiguous shape has to be heavy
        // itself. In a three-character word with D = 1 and F = 1 the share is 0.67, enough for
        // both.
        const float share = static_cast<float>(D + F) / static_cast<float>(c);
        if (seen) {
            if (F != 0 && (c <= 3 ? share >= 0.5 : share > 0.5))
                mark(cs);
        } else if (tested && F > 0 && (c <= 3 ? share > 0.6 : share > 0.5)) {
            mark(cs);
        }
    }

    // The last vote for a word holding a digit. It overrides the earlier ones, since each path
    // either marks or clears the whole word, and a single character is always cleared.
    void digitVote(const std::vector<OCN_CHAR*>& cs, int c)
    {
        if (c <= 1) {
            clear(cs);
            return;
        }
        int M = 0, Np = 0, Ap = 0, Hp = 0, Up = 0, X = 0;
        for (OCN_CHAR* ch : cs) {
            const uint16_t k = code(ch);
            const Look t = look(ch);
            if (!alnum(k) || !t.e || t.d <= 0 || t.a0 <= 0)
                continue;
            ++M;
            const float d = t.d, a0 = t.a0, a1 = t.a1;
            if (letter(k)) {
                // Letters easily confused with digits have no say in the weight, but they stay in
                // M, so the word no longer passes M == Ap as purely numeric.
                if (in("OolIZzSs", k))
                    continue;
                ++Np;
                if (a1 == 0) {
                    if (d <= 1.05 * a0 && (d != a0 || t.e->light_n != 1) &&
                        (std::fabs(d - a0) >= 0.03 || t.e->light_n > 9))
                        ++Up;
                    else
                        ++X;
                } else if (d >= a1 || (!mixed && d >= t.x) || (mixed && d > 1.4 * a0)) {
                    ++Hp;
                } else if (d <= (mixed ? 1.2 : 1.1) * a0) {
                    ++Up;
                } else {
                    ++X;
                }
            } else {
                ++Np;
                ++Ap;
                // A digit has no undecided class: without a heavy cluster for its code it counts
                // as light, so a number made of such digits is cleared.
                if (a1 > 0 && ((!mixed && d >= t.x) || (mixed && d > (serif(ch) ? 1.5 : 1.3) * a0)))
                    ++Hp;
                else
                    ++Up;
            }
        }
        // Besides settling a light majority, this keeps Np and Ap from being 0 in the divisions
        // below.
        if (Hp < Up || Np == 0 || Ap == 0) {
            clear(cs);
            return;
        }
        const float hn = static_cast<float>(Hp) / static_cast<float>(Np), ha = static_cast<float>(Hp) / static_cast<float>(Ap);
        // A tie between heavy and light is bold only for pure digits: two digits with one heavy
        // have hn = 0.5 but pass on ha = 0.5, while a light digit beside a heavy letter such as A
        // fails.
        const bool boldWord = c <= 3 ? (hn > 0.5 || Np == Hp + X || (M == Ap && ha >= 0.3))
                                     : (hn > 0.4 || (M == Ap && ha >= 0.2));
        boldWord ? mark(cs) : clear(cs);
    }

    // Extends bold to plain words beside bold ones on the same line. All words must have been
    // voted on first, because the next word's mark is read ahead. A word that is already bold is
    // left as it is.
    void neighbours(FRE_WORD* head)
    {
        bool prevBold = false;
        for (FRE_WORD* w = head; w; w = w->next) {
            if (!w->first_char)
                continue;
            bool isBold = bold(w->first_char);
            if (!isBold) {
                const bool nextBold = w->next && w->next->first_char && bold(w->next->first_char);
                const auto cs = charsOf(w);
                if (prevBold && nextBold)
                    isBold = testA(cs);
                else if (prevBold != nextBold)
                    isBold = testB(cs);
                if (isBold)
                    mark(cs);
            }
            // The updated verdict is carried on, so bold can spread rightwards through several
            // words in one pass.
            prevBold = isBold;
        }
    }
    // The lenient test, for a word between two bold ones: digits count and passing the midpoint is
    // enough. One dense character in three passes, one in four does not, as 0.25 is not above the
    // limit.
    bool testA(const std::vector<OCN_CHAR*>& cs)
    {
        int M = 0, D = 0;
        for (OCN_CHAR* ch : cs) {
            const Look t = look(ch);
            if (!alnum(code(ch)) || !t.e || t.d <= 0)
                continue;
            ++M;
            if ((t.a1 > 0 && (t.d > t.a1 || t.d > (t.a0 + t.a1) / 2)) || (t.a1 == 0 && t.d > 1.05 * t.a0))
                ++D;
        }
        return M > 0 && static_cast<float>(D) / static_cast<float>(M) > 0.25;
    }
    // The stricter test, for one bold neighbour. Only unambiguous letters count, so a number is
    // never turned bold by it.
    bool testB(const std::vector<OCN_CHAR*>& cs)
    {
        int M = 0, D = 0;
        for (OCN_CHAR* ch : cs) {
            const uint16_t k = code(ch);
            const Look t = look(ch);
            if (!letter(k) || in("liOoI", k) || !t.e || t.d <= 0)
                continue;
            ++M;
            // Past the midpoint but short of x, the density must lie within 0.03 of the heavy
            // mean: with means 0.40 and 0.46, 0.435 passes although x is 0.445.
            if ((t.a1 == 0 && t.d > 4 * t.a0 / 3) ||
                (t.a1 > 0 && (t.d > t.a1 || t.d > t.x || (t.d > (t.a0 + t.a1) / 2 && t.a1 - t.d < 0.03))))
                ++D;
        }
        return M > 0 && static_cast<float>(D) / static_cast<float>(M) > 0.3;
    }

    void judge(OCN_BLOCK* first)
    {
        eachLine(first, [&](OCN_LINE* l) {
            FRE_WORD* head = nullptr;
            // A line whose word list cannot be built keeps its marks as they were.
            if (!CreateWordlist(l, &head) || !head)
                return;
            for (FRE_WORD* w = head; w; w = w->next) {
                const auto cs = charsOf(w);
                if (cs.empty())
                    continue;
                const int c = w->char_count;
                if (!vote1(cs, c))
                    vote2(cs, c);
                votes34(cs, c);
                // This must follow the other votes, as its verdict replaces theirs.
                if (std::any_of(cs.begin(), cs.end(), [](const OCN_CHAR* ch) { return digitc(code(ch)); }))
                    digitVote(cs, c);
            }
            neighbours(head);
            FreeWordList(head);
        });
    }
};

} // namespace

extern "C" {

// Returns 0 only when there is no block to work on.
int FRE_block_attribute_detect(OCN_BLOCK* first)
{
    if (!first)
        return 0;
    std::unique_ptr<Page> page;
    try {
        page = std::make_unique<Page>();
        page->table.resize(kEntries);
    } catch (const std::bad_alloc&) {
        return 1; // no statistics: the page keeps its marks
    }
    page->figures(first);
    page->gather(first);
    page->judge(first);
    return 1;
}

} // extern "C"

namespace {

// The Latin engine's driver reaches this part's services through the table
// the engine's upper parts offer them in.
[[maybe_unused]] const bool offeredToDriver = [] {
    // Filled in while static objects are initialised; the constant exists only to make that
    // happen, so nothing needs to read it.
    ocn::OfferedServices& services = ocn::offeredServices();
    services.FRE_block_attribute_detect = FRE_block_attribute_detect;
    return true;
}();

} // namespace
