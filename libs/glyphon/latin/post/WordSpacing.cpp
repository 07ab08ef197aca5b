// Word-space analysis: how wide a gap of a line must be to count as a word
// space, per spacing segment (stretches between very wide gaps), measured in
// a normalised size where the line is at most about 60 pixels high; the
// pitch of fixed-pitch lines; the typical distance between centres.
#include "libs/glyphon/latin/post/LinePost.h"
#include "libs/glyphon/latin/post/PostKit.h"

#include <array>
#include <cmath>
#include <cstdlib>

using namespace glyphon::latin::post;

namespace {

// upper limit, first count, second count
constexpr int16_t SkipPitchTable[5][3] = {{74, 6, 6}, {82, 4, 4}, {93, 3, 3}, {103, 3, 2}, {120, 2, 2}};
// Rows are searched in ascending order for the first limit above the height. A row of this table
// scales by 2 / (first + second), while a row of the table above scales by (first + second - 2) /
// (first + second).
constexpr int16_t CopyPitchTable[5][3] = {{124, 2, 2}, {155, 2, 3}, {186, 3, 3}, {217, 3, 4}, {248, 4, 4}};
constexpr uint8_t spc_tag[8] = {1, 3, 7, 15, 31, 63, 127, 255};
constexpr uint8_t spc_not_tag[8] = {128, 192, 224, 240, 248, 252, 254, 255};

constexpr int kGaps = SPC_MAX_GAPS;   // gap numbers 0..250
constexpr int kWidths = 60;
constexpr int kSegments = SPC_MAX_SEGMENTS;
// End mark of the candidate links. In Pass::wide it marks a gap that is no candidate, while 0
// there means a candidate with no in-word gap after it, so the two values must stay distinct.
constexpr int kNone = -1;
// kBefore says the gap before is at most half as wide as this one, kAfter the same of the gap
// after. Both bits set means this gap stands out on both sides.
constexpr uint16_t kBefore = 0x8000, kAfter = 0x4000;

// The resolution constants, by integer division.
struct Resolution {
    // At 300 these come to L 250, A 47 and E 8, for example. L is the upper limit for a usable
    // centre distance and is capped at 256 because CtcSet holds nothing above 255. E is the
    // tolerance around a multiple of the pitch.
    int L, A, B, C, E, F, G, H, K, D;
    explicit Resolution(int d)
        : L(std::min(256, d * 25 / 30)), A(d * 47 / 300), B(d / 20), C(d * 32 / 300), E(d * 8 / 300),
          F(d * 13 / 300), G(d / 50), H(d * 9 / 300), K(d * 29 / 300), D(d)
    {
    }
};

// Bit set of centre distances 0..255.
struct CtcSet {
    std::array<uint8_t, 32> bits{};
    void clear() { bits.fill(0); }
    void add(int v)
    {
        // Values outside the set are dropped silently. The value 19 goes to byte 2, bit 3.
        if (v >= 0 && v < 256)
            bits[static_cast<size_t>(v / 8)] |= static_cast<uint8_t>(1u << (v % 8));
    }
};

// Lowest or highest set bit of a byte, by halving 4, 2, 1.
int get_bit_number(uint8_t v, bool highest)
{
    int n = 0;
    for (int half : {4, 2, 1}) {
        if (highest) {
            if (v >> half) {
                v = static_cast<uint8_t>(v >> half);
                n += half;
            }
        } else if (!(v & ((1u << half) - 1))) {
            v = static_cast<uint8_t>(v >> half);
            n += half;
        }
    }
    return n;
}

// Lowest and highest member of a..b: 1, or 0 when empty.
int get_ctc_range(int a, int b, const CtcSet& set, int* lo, int* hi)
{
    a = std::max(a, 0);
    b = std::min(b, 255);
    if (a > b)
        return 0;
    const int fa = a / 8, fb = b / 8;
    int low = -1, high = -1;
    for (int byte = fa; byte <= fb; ++byte) {
        uint8_t v = set.bits[static_cast<size_t>(byte)];
        // chg_bit_map: the first and last byte clipped to the range
        if (byte == fa)
            v &= spc_not_tag[7 - a % 8];
        // Both masks apply when the range lies within one byte. For 10..20, byte 1 keeps members
        // 10..15 and byte 2 keeps 16..20.
        if (byte == fb)
            v &= spc_tag[b % 8];
        if (!v)
            continue;
        if (low < 0)
            low = byte * 8 + get_bit_number(v, false);
        high = byte * 8 + get_bit_number(v, true);
    }
    if (low < 0)
        return 0;
    *lo = low;
    *hi = high;
    return 1;
}

// An inverted range also counts as empty. check_fix_spacing relies on this when the windows of two
// neighbouring multiples meet or overlap and no space is left between them.
int check_ctc_empty_range(int a, int b, const CtcSet& set)
{
    int lo = 0, hi = 0;
    return get_ctc_range(a, b, set, &lo, &hi) ? 0 : 1;
}

// Tests whether the distances cluster around multiples of one pitch. P and U are the lower and
// upper bound of that pitch, and they close in as the window for the j-th multiple is read. It
// fails when the bounds cross or when a distance lies between two windows. With E 8, L 250 and
// distances 40, 42 and 82, the first window gives 34..48, the second narrows it to 37..45, and the
// result is 2 * 37 - 8 = 66.
int check_fix_spacing(int* result, int lo0, int hi0, const CtcSet& set, int L, int E)
{
    if (lo0 < 20 || lo0 > hi0)
        return 0;
    int P = E, U = L - E;
    int v = lo0, end = lo0 + 2 * E;
    for (int j = 1; j <= 256; ++j) {
        int lo = 0, hi = 0;
        if (get_ctc_range(v, end, set, &lo, &hi)) {
            // A cluster may spread over at most 2 * E. A wider window is cut to that length from
            // its lowest member, and what lies past the cut must then pass the emptiness test
            // below or belong to the next window.
            if (hi - lo > 2 * E) {
                end = lo + 2 * E;
                get_ctc_range(lo, end, set, &lo, &hi);
            }
            if ((hi - E) / j < L)
                P = std::max(P, (hi - E) / j);
            U = std::min(U, std::max(0, (lo + E) / j));
            if (U < P)
                return 0;
        }
        // The window has reached the largest distance, so all of them are explained. A window
        // without members leaves the bounds alone, which lets a multiple be missing.
        if (end + 1 >= hi0) {
            *result = 2 * P - E;
            return 1;
        }
        // The next window opens at the lowest place the next multiple can have, less E, and closes
        // at its highest place plus E. Both are limited by hi0 so that the loop ends there.
        const int next = std::min(P * (j + 1) - E, hi0 + 1);
        if (!check_ctc_empty_range(end + 1, next - 1, set))
            return 0;
        v = next;
        end = std::min(E + (j + 1) * U, hi0);
    }
    return 0;
}

// The narrow-neighbour adjustment: a middling gap beside a narrow element
// counts narrower.
int chg_white_width(int white, int black)
{
    // The floor of 15 matters: Pass::walk takes gaps over 15 as candidates outright, but one of 15
    // has to win against its neighbours. White 20 beside black 10 becomes 17, and beside black 5
    // it becomes 15 instead of 13. Once at 15, a second call for the other neighbour changes
    // nothing.
    if (black <= 12 && white > 15 && white <= 28)
        white = std::max(15, black > 8 ? white - 3 : white + black - 12);
    return white;
}

// The walk's first and last character: from the first character with a code
// to the last one, or the whole line when that makes no sense.
void SPC_get_beg_end(OCN_LINE* line, OCN_CHAR** first, OCN_CHAR** last)
{
    *first = *last = nullptr;
    for (OCN_CHAR* c = line->char_list; c; c = c->next)
        if (c->codes[0]) {
            if (!*first)
                *first = c;
            *last = c;
        }
    // No code at all, a single coded character, or coded ends in the wrong order all fall back to
    // the whole chain. A null last then means that the walk runs to the end of the chain.
    if (!*first || *first == *last || (*first)->deskew_box.left > (*last)->deskew_box.left) {
        *first = line->char_list;
        *last = nullptr;
    }
}

// One element of the walk: a character with those touching it, or a
// pseudo-element standing for part of a wide one.
struct Element {
    // White before it after scaling and absorbing specks, without the narrow-neighbour adjustment,
    // which goes into Pass::gw.
    int white = 0;  // scaled raw white before it
    int black = 0;  // scaled width
    // Position written to segStart. It starts at 2 and rises by 2 for an element, a pseudo-element
    // or an absorbed speck, so it is not the gap number.
    int pos = 0;
    bool pseudo = false;
};

// State of one analysis of one line; a second analysis needs a new object. Gaps are numbered by
// the element they precede. The candidates for word spaces form a doubly linked list through prevC
// and nextC that runs across segments, and wide holds, for a candidate, the number of the widest
// in-word gap between it and the next one. Deleting or promoting a gap has to update both
// together.
struct Pass {
    const Resolution R;
    // Width at which a gap opens a new segment. It can drop during the walk when pending breaks
    // are accepted.
    int T = 48;
    int n = 0;
    std::array<Element, kGaps> el{};
    // gw holds the adjusted widths and is what the later decisions compare. listNext chains the
    // class-0 gaps of equal width, with the chain heads in class0Head.
    std::array<int16_t, kGaps> gw{}, ctc{}, wide{}, prevC{}, nextC{}, listNext{};
    std::array<uint16_t, kGaps> flags{};
    std::array<int16_t, kWidths> class0Head{};
    std::array<int16_t, kWidths> hist{};
    std::array<int16_t, kSegments + 1> segFirst{};
    CtcSet set;
    // smallest is the narrowest gap, widest2 the widest candidate below segment width. lastInword
    // is the widest in-word gap of the last run that had one. sumReduction adds up what the
    // narrow-neighbour adjustment took off.
    int smallest = 48, widest2 = 0, lastInword = 0, sumReduction = 0;
    // ctcMin and ctcMax bound the distances below R.L. Their start values are inverted, so a line
    // without distances fails the pitch test. nearMin counts the distances close to the minimum.
    int ctcMin = 250, ctcMax = 0, nearMin = 0, largestInwordCtc = 0;
    bool ctcStarted = false;
    // pending breaks
    struct Pending {
        // The gap number and character position of a gap that may become a segment break once more
        // of the line is known.
        int gap = 0, pos = 0;
    };
    std::array<Pending, 3> pending{};
    int pendingCount = 0, pendingSmallest = 0, widestSmaller = 4;
    bool pendingOff = false;

    uint16_t segCount = 0;
    // Arrays of the caller, written directly during the walk; they must have room for
    // SPC_MAX_SEGMENTS entries.
    int16_t* segStart;
    int16_t* segSpace;

    Pass(int d, int16_t* start, int16_t* space) : R(d), segStart(start), segSpace(space)
    {
        class0Head.fill(kNone);
        listNext.fill(kNone);
    }

    int width(int g) const { return g >= 0 && g < n ? gw[static_cast<size_t>(g)] : 0; }

    void resetPending()
    {
        pendingCount = 0;
        pendingSmallest = 0;
        widestSmaller = 4;
        pendingOff = false;
    }

    // Turns the pending gaps into segment breaks when a definite break or the end of the line is
    // reached at `gap`. They count only if the stretch since the last segment start is long
    // enough: over 45 gaps for one, 90 for two, 120 for three. T then falls to the narrowest of
    // them, so that later gaps of that width break as well.
    void SPC_insert_segment(int gap)
    {
        const int k = pendingCount;
        if (k < 1 || pendingOff)
            return;
        const int first = segCount ? segFirst[segCount - 1] : gap;
        const int need = k == 1 ? 45 : 30 * k + 30;
        // The extra 1 keeps a slot for the definite break that the walk stores right after this
        // call.
        if (segCount + std::max(k, 1) + 1 < kSegments && gap - first > need) {
            T = pendingSmallest;
            for (int i = 0; i < k; ++i) {
                segFirst[segCount] = static_cast<int16_t>(pending[static_cast<size_t>(i)].gap);
                segStart[segCount] = static_cast<int16_t>(pending[static_cast<size_t>(i)].pos);
                ++segCount;
            }
        }
        pendingCount = 0;
    }

    // Collects up to three gaps of 32 or more that fall short of T. They must stand out: a lesser
    // gap seen after them may be at most half the narrowest of them, or the whole group is given
    // up until the next definite break. One exception is a single pending gap over 45 that lies
    // more than 24 gaps into the segment.
    void pendingTest(int i, int w)
    {
        if (pendingOff)
            return;
        const int segFirstGap = segCount ? segFirst[segCount - 1] : 0;
        if (w >= 32) {
            if (pendingCount == 3) {
                pendingOff = true;
            } else if (2 * widestSmaller > w && !(pendingCount == 0 && w >= 46 && i - segFirstGap > 24)) {
                pendingOff = true;
            } else {
                if (pendingCount == 0 || w < pendingSmallest)
                    pendingSmallest = w;
                pending[static_cast<size_t>(pendingCount++)] = {i, el[static_cast<size_t>(i)].pos};
            }
        } else if (pendingCount >= 1 && w > widestSmaller) {
            if (2 * w <= pendingSmallest)
                widestSmaller = w;
            else if (pendingCount == 1 && pendingSmallest > 45 && pending[0].gap - segFirstGap > 24)
                widestSmaller = w;
            else
                pendingOff = true;
        }
    }

    // Records twice the distance between the centres of this element and the one before, which
    // avoids halves: widths 20 and 24 with white 5 give 54, for a true distance of 27. bPrev is
    // passed on to the next call, so the calls must follow the order of the elements.
    void insert_ctc(int i, int white, int black, int& bPrev)
    {
        // An element wider than 40 counts here only with its first piece, since the
        // pseudo-elements behind it carry the rest. A width of 50 counts as 25, one of 75 as 30.
        const int bs = black <= 40 ? black : black < 60 ? black / 2 : 30;
        const int v = bs + bPrev + 2 * white;
        ctc[static_cast<size_t>(i)] = static_cast<int16_t>(v);
        if (v < R.L) {
            set.add(v);
            if (!ctcStarted) {
                ctcMin = ctcMax = v;
                nearMin = 1;
                ctcStarted = true;
            } else {
                if (v < ctcMin) {
                    // A new minimum close to the old one keeps the count; one further down starts
                    // it again, because the earlier distances are no longer near it.
                    nearMin = ctcMin - v <= 2 * R.E ? nearMin + 1 : 1;
                    ctcMin = v;
                } else if (v < ctcMin + 2 * R.E) {
                    ++nearMin;
                }
                ctcMax = std::max(ctcMax, v);
            }
        }
        // White under a quarter of the doubled distance means the two elements are mostly ink. The
        // largest such distance must stay below the pitch result, or fixedPitch rejects it.
        if (v > 4 * white && v > largestInwordCtc)
            largestInwordCtc = v;
        bPrev = bs;
    }

    // Turns a candidate back into an in-word gap. Its predecessor now spans both stretches, so its
    // wide entry becomes the widest of its own in-word gap, the deleted gap and that gap's in-word
    // gap. With widths 3, 5 and 2 the deleted gap itself takes the entry. Gap 0 is refused because
    // it heads the list.
    void SPC_delete_a_space(int j)
    {
        if (j <= 0 || j >= n)
            return;
        const int p = prevC[static_cast<size_t>(j)], q = nextC[static_cast<size_t>(j)];
        if (p >= 0)
            nextC[static_cast<size_t>(p)] = static_cast<int16_t>(q);
        if (q >= 0)
            prevC[static_cast<size_t>(q)] = static_cast<int16_t>(p);
        int x = width(j), g = wide[static_cast<size_t>(j)];
        int jj = j;
        if (g > 0 && width(g) > x) {
            jj = g;
            x = width(g);
        }
        if (p >= 0) {
            const int pw = wide[static_cast<size_t>(p)];
            if (pw == 0 || (pw > 0 && width(pw) < x))
                wide[static_cast<size_t>(p)] = static_cast<int16_t>(jj);
        }
        wide[static_cast<size_t>(j)] = kNone;
        prevC[static_cast<size_t>(j)] = nextC[static_cast<size_t>(j)] = kNone;
    }

    // 0 can stand for "none" because no gap strictly after a has the number 0. The search starts
    // below zero width, so a gap of width 0, as in front of a pseudo-element, can still be found.
    int widestBetween(int a, int b) const // strictly between, first of equals; 0 when none
    {
        int best = 0, bw = -1;
        for (int j = a + 1; j < b && j < n; ++j)
            if (j > 0 && width(j) > bw) {
                bw = width(j);
                best = j;
            }
        return best;
    }

    void walk();
    bool fixedPitch(int16_t* pitch);
    void segment(int k, int avgReduction);
    void SPC_merge_small_word(int k, int s, int e);
};

// The element walk from `first` (through `last`), widths scaled: each
// element's white before it and its black, the specks absorbed, the
// pseudo-elements of wide ones.
int get_white_and_black_width(Pass& P, OCN_CHAR* first, const OCN_CHAR* last, float mult)
{
    // The cast truncates, so scaled widths round down.
    auto scaled = [&](int v) { return static_cast<int>(static_cast<float>(v) * mult); };
    int n = 0;
    int pos = 2;
    int prevRight = 0;
    OCN_CHAR* c = first;
    bool firstEl = true;
    int absorbedWhite = 0, absorbed = 0;
    // Stops at kGaps elements; the rest of a longer line gets no entry in any of the arrays.
    while (c && n < kGaps) {
        // one element: c and the characters touching it
        int left = c->deskew_box.left, right = c->deskew_box.right;
        OCN_CHAR* e = c;
        while (e != last && e->next && e->next->deskew_box.left - e->deskew_box.right - 1 <= 0) {
            e = e->next;
            left = std::min<int>(left, e->deskew_box.left);
            right = std::max<int>(right, e->deskew_box.right);
        }
        const int rawWhite = firstEl ? 0 : c->deskew_box.left - prevRight - 1;
        const int black = scaled(right - left + 1);
        OCN_CHAR* after = e == last ? nullptr : e->next;
        // The first element and the last one are kept even when they are this thin, so the walk
        // does not lose its ends. Gaps of 6 and 7 around a speck of 1 become one gap of 14, and
        // the position later moves by 4 instead of 2.
        if (!firstEl && black <= 1 && after) {
            // a speck: its gap and the next one become one gap
            absorbedWhite += scaled(rawWhite) + black;
            ++absorbed;
            prevRight = e->deskew_box.right;
            c = after;
            continue;
        }
        Element el;
        // The first element has no gap before it and gets a made-up one. At 300 it is 57, above
        // the limit of 48 for T, so gap 0 opens the first segment.
        el.white = firstEl ? P.R.A + 10 : absorbedWhite + scaled(rawWhite);
        el.black = black;
        if (!firstEl)
            pos += 2 + (rawWhite < 0 ? 1 : 0) + 2 * absorbed;
        el.pos = pos;
        P.el[static_cast<size_t>(n++)] = el;
        absorbedWhite = 0;
        absorbed = 0;
        firstEl = false;
        // Wide ink is cut into pieces so that the distances between centres stay comparable with
        // those of ordinary characters. A width of 75 adds two pieces of 30, a width of 50 adds
        // one of 25.
        if (black > 40) {
            const int k = black / 30;
            for (int j = 0; j < k && n < kGaps; ++j) {
                Element ps;
                ps.white = 0;
                ps.black = k == 1 ? black / 2 : 30;
                pos += 2;
                ps.pos = pos;
                ps.pseudo = true;
                P.el[static_cast<size_t>(n++)] = ps;
            }
        }
        prevRight = e->deskew_box.right;
        if (e == last)
            break;
        c = e->next;
    }
    return n;
}

// Sorts the gaps from left to right into in-word gaps, doubtful candidates (Class0), candidates
// (Class2) and segment breaks (Class3), and builds the candidate list on the way. It needs el and
// n to be filled, and it must run before fixedPitch and segment, which read what it leaves behind.
void Pass::walk()
{
    int bPrev = 0, lastCand = kNone, inwordSince = 0, inwordSinceWidth = -1;
    for (int i = 0; i < n; ++i) {
        const Element& e = el[static_cast<size_t>(i)];
        const auto ui = static_cast<size_t>(i);
        if (e.pseudo) {
            gw[ui] = 0;
            wide[ui] = kNone;
            // A cut inside ink counts as a gap of 0. This also rules out the shortcut for short
            // lines, which needs all gaps above 12.
            smallest = 0;
            if (inwordSince == 0) {
                inwordSince = i;
                inwordSinceWidth = 0;
                lastInword = 0;
            }
            insert_ctc(i, 0, e.black, bPrev);
            continue;
        }
        const int w = e.white, b = e.black;
        int wp = chg_white_width(w, b);
        if (i > 0)
            wp = chg_white_width(wp, bPrev);
        sumReduction += w - wp;
        // class of the gap
        enum { InWord, Class0, Class2, Class3 } cls = InWord;
        uint16_t f = 0;
        // Gaps of 4 to 15 are judged against half their width. Width 12 after a gap of 5 is a
        // candidate, while 12 between gaps of 10 and 11 stays in-word. Width 8 between 3 and 2 is
        // a candidate, but between 3 and 10 it is only doubtful.
        const int h = wp / 2;
        if (wp >= T && segCount < kSegments) {
            cls = Class3;
        } else if (wp > 15) {
            cls = Class2;
        } else if (wp <= 3) {
            cls = InWord;
        } else {
            bool decided = false;
            if (i > 0) {
                const int p = gw[ui - 1];
                if (h < p) {
                    if ((wp <= 6 && wp > p) || (wp <= (p / 2) * R.D / 300 && bPrev < 13)) {
                        cls = InWord;
                        decided = true;
                    }
                } else {
                    f |= kBefore;
                    if (wp > 9) {
                        cls = Class2;
                        decided = true;
                    }
                }
            }
            if (!decided && i + 1 < n) {
                // The gap after has not been visited yet, so its unadjusted white is compared,
                // unlike the gap before.
                const int nx = el[ui + 1].white;
                if (h >= nx) {
                    f |= kAfter;
                    // Doubtful candidates are at most 9 wide on this path and on the one below,
                    // and those over 6 carry exactly one flag. The review in SPC_analysis1 depends
                    // on both facts.
                    cls = wp <= 9 && (wp <= 6 || f != (kBefore | kAfter)) ? Class0 : Class2;
                    decided = true;
                } else if (wp <= 6 && wp > nx) {
                    cls = InWord;
                    decided = true;
                }
            }
            if (!decided)
                cls = f ? Class0 : InWord;
        }
        if (cls == Class3) {
            // Pending breaks lie further left than this one, so they must be stored first to keep
            // the segments in order.
            SPC_insert_segment(i);
            segFirst[segCount] = static_cast<int16_t>(i);
            segStart[segCount] = static_cast<int16_t>(e.pos);
            ++segCount;
            resetPending();
        }
        if (cls == InWord) {
            wide[ui] = kNone;
            if (inwordSince == 0 || wp > inwordSinceWidth) {
                inwordSince = i;
                inwordSinceWidth = wp;
                lastInword = wp;
            }
        } else {
            // The in-word run since the last candidate is closed here, and its widest gap goes to
            // that candidate.
            prevC[ui] = static_cast<int16_t>(lastCand);
            nextC[ui] = kNone;
            if (lastCand >= 0) {
                nextC[static_cast<size_t>(lastCand)] = static_cast<int16_t>(i);
                wide[static_cast<size_t>(lastCand)] = static_cast<int16_t>(inwordSince);
            }
            wide[ui] = 0;
            lastCand = i;
            inwordSince = 0;
            inwordSinceWidth = -1;
            if (cls == Class0 || cls == Class2)
                pendingTest(i, wp);
            const int slot = std::min(std::max(wp, 0), kWidths - 1);
            if (cls == Class0) {
                flags[ui] = f;
                listNext[ui] = class0Head[static_cast<size_t>(slot)];
                class0Head[static_cast<size_t>(slot)] = static_cast<int16_t>(i);
            } else if (cls == Class2) {
                widest2 = std::max(widest2, wp);
            }
        }
        gw[ui] = static_cast<int16_t>(wp);
        smallest = std::min(smallest, wp);
        if (i > 0)
            insert_ctc(i, w, b, bPrev);
        else
            bPrev = b;
    }
    // The last candidate has no successor that would close its run.
    if (lastCand >= 0)
        wide[static_cast<size_t>(lastCand)] = static_cast<int16_t>(inwordSince);
    // Breaks still pending at the end of the line get their chance too.
    SPC_insert_segment(n);
}

// Decides whether the line has a fixed pitch. Distances are tested as they are or with outlying
// small ones merged, and then, if that fails, with uneven neighbours evened out. On success the
// line becomes a single segment; on failure the segments found by the walk are untouched.
bool Pass::fixedPitch(int16_t* pitch)
{
    // Few distances near the minimum on a longer line are taken as strays. They leave the set, and
    // half of each is added to either neighbour: with a limit of 36, the run 60, 24, 58 becomes 72
    // and 70.
    if (nearMin <= 6 && n > 6 * nearMin) {
        set.clear();
        const int limit = ctcMin + 2 * R.E;
        int newMin = 250;
        for (int i = 1; i <= n - 1; ++i) {
            const int x = ctc[static_cast<size_t>(i)];
            if (x < limit)
                continue;
            int sum = x;
            if (i > 1 && ctc[static_cast<size_t>(i - 1)] < limit)
                sum += ctc[static_cast<size_t>(i - 1)] / 2;
            if (i < n - 1 && ctc[static_cast<size_t>(i + 1)] < limit)
                sum += ctc[static_cast<size_t>(i + 1)] / 2;
            if (sum < R.L) {
                set.add(sum);
                newMin = std::min(newMin, sum);
            }
        }
        ctcMin = newMin;
    }
    int result = 0;
    bool ok = check_fix_spacing(&result, ctcMin, ctcMax, set, R.L, R.E) == 1;
    // Neighbouring distances that differ by 9 to 23 are replaced by their mean if a distance
    // beside the pair lies within 4 of it: 50 and 62 next to 58 both count as 56. If not, one
    // distance in about 32 may be left out. When the following difference is also in that range
    // and larger, the current distance stays as it is.
    if (!ok && n > 10) {
        set.clear();
        int allowance = n / 32, newMin = 250;
        for (int i = 1; i <= n - 2; ++i) {
            int x = ctc[static_cast<size_t>(i)];
            const int y = ctc[static_cast<size_t>(i + 1)];
            const int d = std::abs(y - x);
            const int d2 = i == n - 2 ? d : std::abs(ctc[static_cast<size_t>(i + 2)] - y);
            bool skipNext = false;
            if (d >= 9 && d <= 23 && !(i < n - 2 && d2 >= 9 && d2 <= 23 && d2 > d)) {
                const int a = (x + y + 1) / 2;
                if ((i > 1 && std::abs(ctc[static_cast<size_t>(i - 1)] - a) <= 4) ||
                    (i < n - 2 && std::abs(ctc[static_cast<size_t>(i + 2)] - a) <= 4)) {
                    x = a;
                    skipNext = true;
                } else if (allowance > 0) {
                    --allowance;
                    continue;
                }
            }
            if (x < R.L) {
                set.add(x);
                newMin = std::min(newMin, x);
            }
            if (skipNext)
                ++i;
        }
        ctcMin = newMin;
        ok = check_fix_spacing(&result, ctcMin, ctcMax, set, R.L, R.E) == 1;
    }
    if (!ok || largestInwordCtc >= result)
        return false;
    segCount = 1;
    // The same quarter of the result serves as word-space width and as pitch, both in the
    // normalised size.
    segSpace[0] = static_cast<int16_t>(result / 4);
    *pitch = static_cast<int16_t>(result / 4);
    T = std::max({32, widest2 + 4, 2 * static_cast<int>(segSpace[0])});
    return true;
}

// Raises a very low space width when many gaps just above it look like ordinary letter gaps. For
// space 5 and gaps 5, 6, 5, 6, 14 there are five gaps in total and four small ones, plus one for a
// small gap at the end. Small ones prevail, so the space becomes 7, one more than the widest small
// gap.
void Pass::SPC_merge_small_word(int k, int s, int e)
{
    const int space = segSpace[k];
    if (space >= 8)
        return;
    int total = 0, small = 0;
    bool endBonus = false;
    int h8[8] = {};
    for (int j = s + 1; j <= e - 1; ++j) {
        const int x = width(j);
        if (x < space)
            continue;
        ++total;
        if (x >= 8)
            continue;
        const bool inside = j - s > 2 && (e - 1) - j > 2;
        // A small gap that tops its two neighbours on either side is likely to be a real space and
        // does not count against the width.
        const bool peak = inside && width(j - 1) < x && width(j - 2) < x && width(j + 1) <= x && width(j + 2) <= x;
        if (peak)
            continue;
        ++small;
        ++h8[x];
        if (!endBonus && e - j <= 2) {
            ++small;
            endBonus = true;
        }
    }
    if (small < 4 || (small < 8 && small <= total + 1 - small))
        return;
    for (int w = 7; w >= 4; --w)
        if (h8[w]) {
            segSpace[k] = static_cast<int16_t>(w + 1);
            return;
        }
}

// Finds the space width of segment k: a gap at least this wide counts as a word space. The
// candidates of the segment are read first, then the width is lowered step by step, and in-word
// gaps that rival the spaces around them are added. It changes the candidate list between its two
// ends, and needs the class-0 review to be finished.
void Pass::segment(int k, int avgReduction)
{
    const int s = segFirst[static_cast<size_t>(k)];
    const int e = k + 1 < segCount ? segFirst[static_cast<size_t>(k + 1)] : n;
    const int N = e - s;
    // 18 stands for no space found so far; a segment that ends with it has no gap below 18
    // accepted.
    int space = 18;
    hist.fill(0);
    long sum = 0;
    int count = 0, smallestWide = 0, D1 = 0;
    bool seenWide = false;
    // 11a: candidate walk with the long-stretch rule
    int b = s, g = kNone, wg = 0, mw = 0, g1 = kNone, g2 = kNone;
    auto drop = [&]() {
        g = kNone;
        wg = 0;
        mw = 0;
        g1 = g2 = kNone;
    };
    auto wideWidth = [&](int c) {
        const int x = wide[static_cast<size_t>(c)];
        return x > 0 ? width(x) : 0;
    };
    auto overRange = [&]() {
        for (int c = g1; c >= 0 && c != e; c = nextC[static_cast<size_t>(c)]) {
            if (g == kNone || width(c) > wg) {
                g = c;
                wg = width(c);
            }
            mw = std::max(mw, wideWidth(c));
            if (c == g2)
                break;
        }
    };
    for (int c = nextC[static_cast<size_t>(s)]; c >= 0 && c < e; c = nextC[static_cast<size_t>(c)]) {
        const int x = width(c);
        if (x < 18) {
            ++hist[static_cast<size_t>(std::max(x, 0))];
        } else {
            sum += x;
            ++count;
            if (!seenWide)
                D1 = std::max(c - s, e - c);
            smallestWide = seenWide ? std::min(smallestWide, x) : x;
            seenWide = true;
        }
        const int nx = nextC[static_cast<size_t>(c)];
        // The last candidate also has to answer for the elements behind it up to the segment end.
        const int r = (nx < 0 || nx >= e) ? e - c : 0;
        // A stretch of up to 19 elements needs no space. Longer ones force the width down to the
        // widest candidate inside. With space 18, candidates of 8 at gap 12 and 7 at gap 25, and
        // the end at 30, the stretch is 30 long, so space becomes 8; the rest from 12 to 30 is 18
        // and is accepted.
        if ((c - b) + r <= 19 || (g != kNone && wg <= 5 && x < 6)) {
            if (space > x) {
                if (g == kNone || wg <= x) {
                    g = c;
                    wg = x;
                }
                mw = std::max(mw, wideWidth(c));
            } else {
                drop();
                b = c;
            }
        } else {
            if (g1 != kNone)
                overRange();
            for (int guard = 0; guard < kGaps; ++guard) {
                if (g == kNone) {
                    space = std::min(space, x);
                    drop();
                    b = c;
                    break;
                }
                if ((x > wg && (c - b <= 19 || wg <= 5)) || (x <= wg && wg <= 5)) {
                    g = c;
                    wg = x;
                }
                // An in-word gap wider than the best candidate makes a split there pointless, so
                // the width is not lowered.
                if (wg < mw) {
                    mw = std::max(mw, wideWidth(c));
                    break;
                }
                space = std::min(space, wg);
                const int oldG = g;
                b = g;
                g1 = nextC[static_cast<size_t>(g)];
                g2 = c;
                g = kNone;
                wg = 0;
                mw = 0;
                if ((c - oldG) + r <= 19)
                    break;
                overRange();
            }
        }
        if (space <= x && (wg >= mw || wg > 11)) {
            drop();
            b = c;
        }
    }
    // 11b: starting value
    bool finished = false;
    // Without a wide gap and without a long stretch, the widest candidate is the starting value.
    // If it is only 4 or 5, a segment of up to 19 elements is left without spaces, and so is one
    // with a single gap of 4.
    if (!seenWide && space == 18) {
        int w = 0;
        for (int v = 17; v >= 4; --v)
            if (hist[static_cast<size_t>(v)]) {
                w = v;
                break;
            }
        if (w > 5) {
            space = w;
        } else {
            if (w == 4 && hist[4] == 1)
                finished = true;
            else if (w == 4 || w == 5)
                space = w;
            if (!finished && N <= 19) {
                space = 18;
                finished = true;
            }
        }
    }
    if (!finished) {
        // 11c: descent
        if (seenWide && space >= 18)
            space = smallestWide;
        for (int v = std::max(space, 0); v <= 17; ++v) {
            sum += static_cast<long>(v) * hist[static_cast<size_t>(v)];
            count += hist[static_cast<size_t>(v)];
        }
        if (space < 29)
            sum += avgReduction;
        // Goes down through the widths that occur and accepts them until one falls to half the
        // mean of those accepted; for width 4 the mean has to reach 6. With accepted gaps 20, 22,
        // 24 and no reduction the sum is 66: width 12 would need 72 to stop, so it is accepted,
        // and then 78 stops at width 9.
        for (int w = std::min(space - 1, 47); w >= 4; --w) {
            const int hw = w < kWidths ? hist[static_cast<size_t>(w)] : 0;
            if (!hw)
                continue;
            if (w <= 12 && space > 20 && space - w > 6 && w - lastInword <= 3)
                break;
            long need = w == 4 ? 6L * count : 2L * w * count;
            if (w == 10 && count > 2)
                need -= count;
            if (sum >= need) {
                // With at most two accepted gaps the mean says little, so a width over 8 is
                // refused only if the wide gaps are very wide as well.
                if (w <= 8 || count > 2)
                    break;
                if ((smallestWide > 30 || (w == 9 && smallestWide == 30)) && (count == 2 || D1 <= 11))
                    break;
            }
            space = w;
            sum += static_cast<long>(w) * hw;
            count += hw;
        }
        // When words already average four elements or fewer at a low width, further spaces would
        // only break them up.
        if (!(N / (count + 1) <= 4 && space <= 8)) {
            // 11d: promotion of in-word gaps
            int a = s;
            for (int guard = 0; a >= 0 && a != e && guard < 4 * kGaps; ++guard) {
                const int c = nextC[static_cast<size_t>(a)];
                // Candidates below the final width fall back to in-word gaps. The position a
                // stays, since its next candidate and its widest in-word gap have both changed.
                if (c >= 0 && c != e && width(c) < space) {
                    SPC_delete_a_space(c);
                    continue;
                }
                const int gg = wide[static_cast<size_t>(a)];
                if (gg <= 0) {
                    a = c;
                    continue;
                }
                const int mwv = width(gg);
                // The narrower of the two spaces around the word is the yardstick. At 16, an
                // in-word gap of 12 passes the first test, which asks for three quarters.
                const int m = c < 0 ? width(a) : std::min(width(a), width(c));
                bool promote = false;
                bool second = true;
                if (mwv >= m - m / 4 && !(space > mwv && sum > 2L * mwv * count)) {
                    second = false;
                    promote = mwv > 4 || (mwv == 4 && sum <= 6L * count);
                }
                if (second && space > 5) {
                    // A weaker gap may still pass if it is clearly apart from the letter gaps.
                    // With 16 as yardstick the limit is 10: among gaps of 3, 4 and 11 the widest
                    // below it is 4 and the narrowest above it 11, and 4 is not more than half of
                    // 11.
                    const int t2 = std::max(m / 2 + 2, 5);
                    if (!(t2 > mwv || sum > 2L * mwv * count)) {
                        int lo = 0, hi = mwv;
                        const int last = c < 0 ? n - 1 : c - 1;
                        for (int j = a + 1; j <= last; ++j) {
                            const int x = width(j);
                            if (x < t2)
                                lo = std::max(lo, x);
                            else
                                hi = std::min(hi, x);
                        }
                        promote = !(hi <= 4 || lo > hi / 2);
                    }
                }
                if (!promote) {
                    a = c;
                    continue;
                }
                // The width has to drop with the promotion, or the next round would delete the new
                // candidate again. The same a is then visited once more, now with the shorter
                // word.
                space = std::min(space, mwv);
                prevC[static_cast<size_t>(gg)] = static_cast<int16_t>(a);
                nextC[static_cast<size_t>(gg)] = static_cast<int16_t>(c);
                nextC[static_cast<size_t>(a)] = static_cast<int16_t>(gg);
                if (c >= 0)
                    prevC[static_cast<size_t>(c)] = static_cast<int16_t>(gg);
                sum += mwv;
                ++count;
                wide[static_cast<size_t>(gg)] = static_cast<int16_t>(widestBetween(gg, c < 0 ? n - 1 : c));
                wide[static_cast<size_t>(a)] = static_cast<int16_t>(widestBetween(a, gg));
            }
        }
    }
    segSpace[k] = static_cast<int16_t>(space);
    if (!finished)
        SPC_merge_small_word(k, s, e);
}

} // namespace

extern "C" {

int GetImageScaleDownPitchTable(int h, int* mode, int* first, int* second)
{
    if (!mode || !first || !second)
        return 1;
    const int16_t(*table)[3] = nullptr;
    if (h < 120) {
        table = SkipPitchTable;
        *mode = 2;
    } else if (h < 240) {
        table = CopyPitchTable;
        *mode = 1;
    } else {
        *mode = 1;
        *first = *second = (h + 59) / 60;
        return 1;
    }
    int row = 4;
    // The last row is the default, so its limit is not tested. A height of 130 takes the row with
    // limit 155.
    for (int r = 0; r < 4; ++r)
        if (table[r][0] > h) {
            row = r;
            break;
        }
    *first = table[row][1];
    *second = table[row][2];
    return 1;
}

// Heights of 30 to 60 stay as they are. Height 75 gives 6/8, 130 gives 2/5 and 300 gives 2/10.
// Below 30 the size is doubled only at resolution 100. Null outputs are skipped.
int GetImageScaleFactors(int h, int* numerator, int* denominator, int* mode, int* first, int* second,
                         int resolution)
{
    int md = 0, f = 0, s = 0;
    int num = 1, den = 1;
    if (h > 60) {
        GetImageScaleDownPitchTable(h, &md, &f, &s);
        if (md == 2) {
            num = f + s - 2;
            den = f + s;
        } else {
            num = 2;
            den = f + s;
        }
    } else if (h < 30) {
        num = resolution == 100 ? 2 : 1;
        den = 1;
    }
    if (numerator)
        *numerator = num;
    if (denominator)
        *denominator = den;
    if (mode)
        *mode = md;
    if (first)
        *first = f;
    if (second)
        *second = s;
    return 1;
}

// Asks with resolution 300, so the factor is never above 1.
int GetScale(int h, float* factor)
{
    int num = 1, den = 1;
    GetImageScaleFactors(h, &num, &den, nullptr, nullptr, nullptr, 300);
    if (factor)
        *factor = num != den && den != 0 ? static_cast<float>(num) / static_cast<float>(den) : 1.0f;
    return 1;
}

// Relinks the nodes in place through next only. The walk needs this order because it measures
// white from the right edge of one character to the left edge of the next.
int SPC_SortCharOfLine(OCN_LINE* line)
{
    if (!line)
        return 0;
    // insertion sort of the chain, equal edges keeping their order
    OCN_CHAR head{};
    for (OCN_CHAR* c = line->char_list; c;) {
        OCN_CHAR* next = c->next;
        OCN_CHAR* p = &head;
        while (p->next && p->next->deskew_box.left <= c->deskew_box.left)
            p = p->next;
        c->next = p->next;
        p->next = c;
        c = next;
    }
    line->char_list = head.next;
    return 1;
}

int half_quote(int x, int a, int b) { return x >= a + 2 * b ? 0 : x / 2; }

// An index outside the array gives 0, the same as a gap wider than t.
int check_edge_gap(int i, int n, int t, const int16_t* gaps)
{
    return gaps && i >= 0 && i < n && gaps[i] <= t ? 1 : 0;
}

// The first of equal gaps wins, and both limits are included. With no array or an inverted range
// the answer is a itself.
int get_max_gap_index(int a, int b, const int16_t* gaps)
{
    if (!gaps || a > b)
        return a;
    int best = a;
    for (int i = a + 1; i <= b; ++i)
        if (gaps[i] > gaps[best])
            best = i;
    return best;
}

// Only raises *max. The values 0 and -1 in wide name no gap and leave it unchanged.
int get_max_gap_in_word(int i, const int16_t* wide, const int16_t* gw, int* max)
{
    if (wide && gw && max && wide[i] != 0 && wide[i] != -1)
        *max = std::max<int>(*max, gw[wide[i]]);
    return 1;
}

// Averages the gaps over 3 * w, up to 47 at resolution 300. A single gap between 2 * w and 3 * w
// makes the line ambiguous and ends the search with 0. For w 10 and gaps 8, 35, 41, 60 with start
// 0 the mean is 38 before the factor; a 25 among them would give 0. If only still larger gaps
// exist, the answer is 1 with an output of 0.
int find_big_gap(const OCN_LINE* line, int w, int* out, int resolution, int /*ignored*/, int start, float factor)
{
    if (!line || !out || !line->char_list || 3 * w >= resolution * 47 / 300)
        return 0;
    const int big = resolution * 47 / 300;
    long sum = start;
    int count = 0;
    bool above = false;
    for (const OCN_CHAR* c = line->char_list; c->next; c = c->next) {
        const int g = c->next->deskew_box.left - c->deskew_box.right - 1;
        if (g > 2 * w && g <= 3 * w)
            return 0;
        if (g > 3 * w && g <= big) {
            sum += g;
            ++count;
        } else if (g > big) {
            above = true;
        }
    }
    if (count) {
        *out = static_cast<int>(static_cast<float>(sum / count) * factor);
        return 1;
    }
    if (!above)
        return 0;
    *out = 0;
    return 1;
}

// Narrows lo..hi to what it shares with a..b and reports whether anything is left. A lower bound
// at or above limit is ignored.
int merge_ctc_range(int* lo, int* hi, int a, int b, int limit)
{
    if (!lo || !hi)
        return 0;
    if (*lo < a && a < limit)
        *lo = a;
    if (*hi > b)
        *hi = std::max(b, 0);
    return *lo <= *hi ? 1 : 0;
}

// One complete analysis with a given threshold: sort, scale, walk, pitch test, review of doubtful
// gaps, then the segments. It sorts the chain of the line as a side effect. An empty line returns
// 0 with only *space_scale set.
int SPC_analysis1(OCN_LINE* line, uint16_t* seg_count, int16_t* seg_start, int16_t* seg_space,
                  uint16_t* space_threshold, int16_t* pitch, int resolution, float* space_scale)
{
    if (!line || !seg_count || !seg_start || !seg_space || !space_threshold || !pitch || !space_scale)
        return 0;
    *space_scale = 1.0f;
    if (!line->char_list)
        return 0;
    SPC_SortCharOfLine(line);
    float factor = 1.0f;
    GetScale(line->deskew_box.bottom - line->deskew_box.top + 1, &factor);
    *space_scale = factor;
    float mult = factor;
    if (line->scale > 1)
        mult /= static_cast<float>(line->scale);
    Pass P(resolution > 0 ? resolution : 300, seg_start, seg_space);
    P.T = std::min<int>(*space_threshold, 48);
    // the walk: from the first character with a code to the last one
    OCN_CHAR *first = nullptr, *last = nullptr;
    SPC_get_beg_end(line, &first, &last);
    P.n = get_white_and_black_width(P, first, last, mult);
    P.walk();
    // *pitch is written only for a fixed-pitch line and otherwise keeps the caller's value.
    int16_t pitchOut = *pitch;
    if (P.fixedPitch(&pitchOut)) {
        *pitch = pitchOut;
        *seg_count = P.segCount;
        *space_threshold = static_cast<uint16_t>(P.T);
        return 1;
    }
    // 8: review of class-0 candidates
    for (int w = 4; w <= 9; ++w)
        for (int i = P.class0Head[static_cast<size_t>(w)]; i >= 0; i = P.listNext[static_cast<size_t>(i)]) {
            const uint16_t f = P.flags[static_cast<size_t>(i)];
            const int h = w / 2;
            auto le = [&](int j) { return j >= 0 && j < P.n && P.gw[static_cast<size_t>(j)] <= h; };
            bool keep = false;
            if (w >= 7) {
                if (f == kBefore)
                    keep = le(i - 2);
                else if (f == kAfter)
                    keep = le(i + 2);
            } else if (f == (kBefore | kAfter)) {
                keep = le(i - 2) || le(i + 2);
            } else if (f == kBefore) {
                keep = le(i - 2) && le(i - 3);
            } else if (f == kAfter) {
                keep = le(i + 2) && le(i + 3);
            }
            if (keep)
                P.widest2 = std::max(P.widest2, w);
            else
                P.SPC_delete_a_space(i);
        }
    // 10: short lines with only wide gaps
    const int avgReduction = P.segCount ? P.sumReduction / P.segCount : P.sumReduction;
    // All gaps of such a line are alike and rather wide, as in spaced-out letters. The width of 20
    // lies above its widest candidate, so none of them becomes a space.
    if (P.segCount == 1 && P.smallest > 12 && P.widest2 <= 19 && P.n < 15) {
        P.T = std::max(32, P.widest2 + 4);
        seg_space[0] = 20;
        *seg_count = 1;
        *space_threshold = static_cast<uint16_t>(P.T);
        return 1;
    }
    // 11: each segment's space width
    for (int k = 0; k < P.segCount; ++k)
        P.segment(k, avgReduction);
    // 13
    if (P.segCount == 1)
        P.T = std::max(32, P.widest2 + 4);
    // 14: smoothing between segments
    auto span = [&](int k) { return (k + 1 < P.segCount ? P.segFirst[static_cast<size_t>(k + 1)] : P.n) - P.segFirst[static_cast<size_t>(k)]; };
    // A short segment whose width is less than half that of two longer ones takes over the smaller
    // of their widths. Widths 14, 5, 12 over 20, 6 and 20 gaps become 14, 12, 12. The end segments
    // look at the two nearest on their inner side. Widths only rise and never pass the largest, so
    // the loop ends.
    if (P.segCount > 2) {
        for (bool changed = true; changed;) {
            changed = false;
            for (int k = 0; k < P.segCount; ++k) {
                const int r1 = k == 0 ? 1 : k == P.segCount - 1 ? k - 2 : k - 1;
                const int r2 = k == 0 ? 2 : k == P.segCount - 1 ? k - 1 : k + 1;
                if (span(r1) > 7 && span(r2) > 7) {
                    const int r = std::min(seg_space[r1], seg_space[r2]);
                    if (2 * seg_space[k] < r && span(k) <= 13) {
                        seg_space[k] = static_cast<int16_t>(r);
                        changed = true;
                    }
                }
            }
        }
    } else if (P.segCount == 2) {
        if (span(0) < 15 && seg_space[0] < 10 && 2 * seg_space[0] < seg_space[1])
            seg_space[0] = seg_space[1];
        else if (span(1) <= 14 && seg_space[1] <= 9 && 2 * seg_space[1] < seg_space[0])
            seg_space[1] = seg_space[0];
    }
    *seg_count = P.segCount;
    *space_threshold = static_cast<uint16_t>(P.T);
    return 1;
}

// Runs the analysis twice when needed. The first pass uses the threshold 48; its widest space plus
// the scaled character width gives a threshold fitted to the line, and a second pass starts over
// with it if it is 47 or less. The threshold passed in is overwritten.
int SPC_analysis(OCN_LINE* line, uint16_t* seg_count, int16_t* seg_start, int16_t* seg_space,
                 uint16_t* space_threshold, int16_t* pitch, int resolution, float* space_scale)
{
    if (!line || !seg_count || !seg_start || !seg_space || !space_threshold || !pitch || !space_scale)
        return 0;
    // Must be read before the first pass: SPC_analyse_line passes the address of this same field
    // as space_scale, and the pass overwrites it. Zero counts as not set.
    float s = line->space_scale == 0.0f ? 1.0f : line->space_scale;
    if (line->scale > 1)
        s /= static_cast<float>(line->scale);
    *space_threshold = 48;
    int r = SPC_analysis1(line, seg_count, seg_start, seg_space, space_threshold, pitch, resolution, space_scale);
    if (!line->char_list)
        return r;
    int m = 0;
    for (int k = 0; k < *seg_count && k < SPC_MAX_SEGMENTS; ++k)
        m = std::max<int>(m, seg_space[k]);
    // With scale 0.5, character width 40 and widest space 10 the threshold is 30, so the second
    // pass splits segments at narrower gaps than the first.
    const auto t = static_cast<int16_t>(std::fmaf(s, static_cast<float>(line->char_width), static_cast<float>(m)));
    if (t > 47)
        return r;
    *space_threshold = static_cast<uint16_t>(std::max<int16_t>(t, 0));
    r = SPC_analysis1(line, seg_count, seg_start, seg_space, space_threshold, pitch, resolution, space_scale);
    return r;
}

// Splits the distances between neighbouring centres into a low and a high group, starting from the
// smallest and largest, and moves the group means until no distance changes sides. The result is
// the mean of both weighted by size: 20, 22, 40 gives groups 21 and 40 and the answer 27. Fewer
// than two characters give 0.
int16_t CTC_analysis(const OCN_CHAR* first)
{
    std::array<int, 4096> d{};
    int n = 0;
    for (const OCN_CHAR* c = first; c && c->next && n < static_cast<int>(d.size()); c = c->next) {
        const int a = (c->deskew_box.left + c->deskew_box.right) / 2;
        const int b = (c->next->deskew_box.left + c->next->deskew_box.right) / 2;
        d[static_cast<size_t>(n++)] = static_cast<int16_t>(std::abs(b - a));
    }
    if (n < 1)
        return 0;
    int lo = d[0], hi = d[0];
    for (int i = 0; i < n; ++i) {
        lo = std::min(lo, d[static_cast<size_t>(i)]);
        hi = std::max(hi, d[static_cast<size_t>(i)]);
    }
    std::array<uint8_t, 4096> high{};
    int nLow = 0, nHigh = 0;
    for (int round = 0; round < 10000; ++round) {
        bool changed = false;
        long sumLow = 0, sumHigh = 0;
        nLow = nHigh = 0;
        for (int i = 0; i < n; ++i) {
            const int v = d[static_cast<size_t>(i)];
            // A distance equally far from both goes to the low group, so when all are equal the
            // high group stays empty and keeps its old centre.
            const uint8_t toHigh = std::abs(v - hi) < std::abs(v - lo) ? 1 : 0;
            changed = changed || toHigh != high[static_cast<size_t>(i)];
            high[static_cast<size_t>(i)] = toHigh;
            if (toHigh) {
                sumHigh += v;
                ++nHigh;
            } else {
                sumLow += v;
                ++nLow;
            }
        }
        if (nLow)
            lo = static_cast<int>(sumLow / nLow);
        if (nHigh)
            hi = static_cast<int>(sumHigh / nHigh);
        if (!changed)
            break;
    }
    return static_cast<int16_t>((nHigh * hi + nLow * lo) / n);
}

// Stores the results in the line itself; seg_start and gap_table are filled directly. An empty
// line keeps its gap_count and space_gap and gets pitch 0. The return value is 1 for any line,
// whatever the analysis returned.
int SPC_analyse_line(OCN_LINE* line)
{
    if (!line)
        return 0;
    uint16_t count = 0, threshold = static_cast<uint16_t>(line->space_gap);
    int16_t pitch = 0;
    SPC_analysis(line, &count, line->seg_start, line->gap_table, &threshold, &pitch, 300, &line->space_scale);
    if (line->char_list) {
        line->gap_count = static_cast<int16_t>(count);
        line->space_gap = static_cast<int16_t>(threshold);
    }
    // Measured in the characters' own coordinates, without the normalising factor, and after the
    // chain has been sorted.
    line->pitch = CTC_analysis(line->char_list);
    return 1;
}

} // extern "C"
