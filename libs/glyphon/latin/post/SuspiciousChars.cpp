// Suspicious characters: a character whose height or position contradicts
// the height class of its code is marked for a second look (1 height,
// 2 position); marked characters get their candidates re-ordered, and a
// block's alternatives are filtered by height class.
#include "libs/glyphon/latin/post/LinePost.h"
#include "libs/glyphon/latin/post/PostKit.h"

#include <cstdlib>

using namespace glyphon::latin::post;

namespace {

// Sums up the three possible clusters of one height class, skipping those with count 0. Means 30,
// 40 and counts 5, 12 give k 2, main 40, lo 30, hi 40. With no cluster at all the fields stay 0,
// so users test k or the mean before relying on it.
struct Clusters {
    int k = 0;           // non-empty clusters
    int main = 0;        // mean of the most populated one
    int mainCount = 0;
    int lo = 0, hi = 0;  // smallest and largest mean
    Clusters(const uint16_t* mean, const uint16_t* count)
    {
        for (int i = 0; i < 3; ++i) {
            if (!count[i])
                continue;
            if (k == 0 || mean[i] < lo)
                lo = mean[i];
            if (k == 0 || mean[i] > hi)
                hi = mean[i];
            ++k;
            // Strictly greater, so of equally populated clusters the earlier one stays the main
            // one.
            if (count[i] > mainCount) {
                mainCount = count[i];
                main = mean[i];
            }
        }
    }
};

// Callers make sure that b is not 0 before they ask.
float ratio(int a, int b) { return static_cast<float>(a) / static_cast<float>(b); }

} // namespace

extern "C" {

// Marks that should reach the tall height: Second_Mark_Suspch_In_Line suspects them when they are
// lower than that, and other punctuation when it is higher.
int Is_Tall_Punctuation(uint16_t c)
{
    switch (c) {
    case '(': case ')': case '/': case '[': case ']': case '\\': case '{': case '}': case '|': case '!':
    case '$': case '%': case '&': case '?': case '@': case '"':
        return 1;
    default:
        return 0;
    }
}

// Marks expected to stay small. Second_Mark_Suspch_In_Line suspects them from five sixths of the
// short height on, and spares them its test for being too small.
int Is_Low_Punctuation(uint16_t c)
{
    switch (c) {
    case '\'': case ',': case '-': case '.': case '^': case '_': case '`': case '~':
        return 1;
    default:
        return 0;
    }
}

// First marking pass: compares each character's height, and for high letters also its position,
// with the main cluster means of the line. Each array must hold three entries. Marks are only set
// here, not cleared, and the answer is 0 in every case.
int Notify_SuspChar(float F, OCN_LINE* line, const uint16_t* tallMean, const uint16_t* shortMean,
                    const uint16_t* middleMean, const uint16_t* tallCount, const uint16_t* shortCount,
                    const uint16_t* middleCount)
{
    if (!line || !tallMean || !shortMean || !middleMean || !tallCount || !shortCount || !middleCount)
        return 0;
    const Clusters tall(tallMean, tallCount), shrt(shortMean, shortCount), mid(middleMean, middleCount);
    const int kT = tall.k, kS = shrt.k, kM = mid.k;
    const int T = tall.main, S = shrt.main, M = mid.main, cT = tall.mainCount, cS = shrt.mainCount;
    // Contrast means tall and short heights are clearly apart, such as 30 against 20. With F above
    // 1.2 but no short cluster, neither flag is set and the tests that depend on them are skipped.
    const bool contrast = F > 1.2f && S != 0 && ratio(T, S) > 1.2f;
    const bool weak = F <= 1.2f || (S != 0 && ratio(T, S) <= 1.2f);
    // reference pair under weak contrast
    int tr = 0, sr = 0;
    bool pair = false;
    // With weak contrast the main means lie too close to judge by, so a better pair is sought
    // among the clusters. That takes at least three of them, so one class must have split.
    if (weak && kT + kS > 2) {
        if (kT == 1 && tall.mainCount > cS / 4) {
            // One tall cluster: the reference for short is the highest short mean still below it.
            // The next branch mirrors this with the lowest tall mean above the single short one.
            for (int i = 0; i < 3; ++i)
                if (shortCount[i] && shortMean[i] < T && shortMean[i] > sr)
                    sr = shortMean[i];
            tr = T;
            pair = sr > 0;
        } else if (kS == 1 && shrt.mainCount > cT / 4) {
            for (int i = 0; i < 3; ++i)
                if (tallCount[i] && tallMean[i] > S && (tr == 0 || tallMean[i] < tr))
                    tr = tallMean[i];
            sr = S;
            pair = tr > 0;
        } else if (kS > 1 && kT > 1) {
            // Both classes have split, so the one with the narrower spread gives the reference.
            // Only one of tr and sr is then set, and the marking below has a case for each.
            const auto dT = static_cast<uint16_t>(tall.hi - tall.lo), dS = static_cast<uint16_t>(shrt.hi - shrt.lo);
            // Counts the characters in the lowest and the highest cluster. The two flags let two
            // clusters of equal mean count once each, as low and as high.
            auto endsCount = [](const uint16_t* mean, const uint16_t* count, int lo, int hi) {
                int n = 0;
                bool loSeen = false, hiSeen = false;
                for (int i = 0; i < 3; ++i) {
                    if (!count[i])
                        continue;
                    if (mean[i] == lo && !loSeen) {
                        n += count[i];
                        loSeen = true;
                    } else if (mean[i] == hi && !hiSeen) {
                        n += count[i];
                        hiSeen = true;
                    }
                }
                return n;
            };
            if (dS < dT && endsCount(shortMean, shortCount, shrt.lo, shrt.hi) > 2) {
                sr = S;
                pair = true;
            } else if (dS > dT && endsCount(tallMean, tallCount, tall.lo, tall.hi) > 2) {
                tr = T;
                pair = true;
            } else if (dS == dT && shrt.lo == tall.lo) {
                tr = tall.hi;
                sr = shrt.lo;
                pair = true;
            }
        }
    }
    const int top = line->box.top;
    Window w{line->char_list};
    // The window advances in the loop header, so that it keeps in step with c even when a
    // character is skipped.
    for (OCN_CHAR* c = line->char_list; c; c = c->next, w.next()) {
        if (c->char_type == 7)
            continue;
        const uint16_t k = code(c);
        const int h = height(c);
        if (isLetterOrDigit(k) && !iscasec(k) && !isposc(k)) {
            if (ishigh(k)) {
                if (!Is_ShapeSusp_Char(c) && !Is_Special_TallChar(c) && !Has_TallPunc_In_SuspList(c) && kS != 0) {
                    if (contrast) {
                        // With S 24 a high letter of height 27 or less is marked. If a middle mean
                        // of 32 lies between S and T, the limit also allows (32 + 24) / 2 = 28.
                        if (static_cast<float>(h) < F * static_cast<float>(T) &&
                            (h <= 9 * S / 8 || (kM > 0 && S < M && M < T && h <= (M + S) / 2)))
                            c->suspect = 1;
                        int b = 0;
                        // The baseline found around the character is preferred, and the line's own
                        // is the fallback. Both are used as distances from the line's top, like
                        // bottom below.
                        if (!Coll_Posch_Baseline(top, w.start, c, &b))
                            b = line->baseline;
                        if (b >= h) {
                            const int bottom = c->box.bottom - top;
                            // A letter that should stand on the baseline but hangs below it by a
                            // third of the short height, 8 when S is 24, is out of position. The 2
                            // replaces a 1 set just before.
                            if (isabovebaseline(k) && isTallHigh(k) && k != 'Q' && bottom - b >= S / 3)
                                c->suspect = 2;
                            // The opposite case: a letter of this class must reach below the
                            // baseline.
                            if (isTallLow(k) && bottom <= b)
                                c->suspect = 2;
                        }
                    } else if (weak && pair) {
                        // With tr 30 and sr 24 the ratio is 1.25, and heights up to 27 are marked.
                        // With tr alone the limit is below 26, with sr alone it is up to 27.
                        if (tr > 0 && sr > 0) {
                            if (ratio(tr, sr) > 1.2f && h < tr && h <= 9 * sr / 8)
                                c->suspect = 1;
                        } else if (tr > 0) {
                            if (h < 8 * tr / 9)
                                c->suspect = 1;
                        } else if (sr > 0 && h <= 9 * sr / 8) {
                            c->suspect = 1;
                        }
                    }
                }
            } else if (isshort(k)) {
                // Short letters are judged by the main mean only when a larger class stands
                // clearly above it; otherwise the reference pair decides.
                const bool clear = (kT > 0 && kM > 0 && S < M && M <= T) ||
                                   (kT > 0 && kM == 0 && S != 0 && ratio(T, S) > 1.2f) || (kT == 0 && kM > 0 && M > S);
                if (clear) {
                    // For S 24 and T 36, heights under 20 are too small and heights over 32 are
                    // too large. Without tall clusters only the lower limit works.
                    if (h < 5 * S / 6 || (h > S && kT > 0 && h > 9 * T / 10))
                        c->suspect = 1;
                } else if (kT > 0 && weak && pair) {
                    if (tr > 0 && sr > 0) {
                        if (ratio(tr, sr) > 1.2f && h > sr && (h >= 9 * tr / 10 || h > 9 * sr / 8))
                            c->suspect = 1;
                    } else if (tr > 0) {
                        if (h > 8 * tr / 9)
                            c->suspect = 1;
                    } else if (sr > 0 && (h < 5 * sr / 6 || h > 9 * sr / 8)) {
                        c->suspect = 1;
                    }
                }
            } else if (ismiddle(k)) {
                if (kS > 0 && static_cast<float>(h) < static_cast<float>(M) * F && h < 4 * S / 5)
                    c->suspect = 1;
            }
        }
        // Brackets are measured against the largest tall mean, not the main one: with 36, those
        // under 30 are marked.
        if (isBracket(k) && kT > 0 && h < 5 * tall.hi / 6)
            c->suspect = 1;
    }
    return 0;
}

// Second pass over the marks, with s, t and m as the short, tall and middle heights of the line
// and 0 for a height that is not known. It can clear a 1 from an earlier pass and set it anew, but
// does not clear a 2. Lines with another size_mark keep their marks.
int Second_Mark_Suspch_In_Line(OCN_LINE* line, int s, int t, int m)
{
    if (!line)
        return 0;
    if (line->size_mark != 1 && line->size_mark != 2)
        return 1;
    // Four thirds of the short height, rounded to the nearest: 25 gives 33, 23 gives 31. It is the
    // least excess before a short letter counts as too tall.
    const auto q = static_cast<uint16_t>(static_cast<float>(4 * s) / 3.0f + 0.5f);
    const float r = static_cast<float>(5 * s) / 6.0f;
    const int top = line->box.top;
    Window w{line->char_list};
    for (OCN_CHAR* c = line->char_list; c; c = c->next, w.next()) {
        const uint16_t k = code(c);
        const int h = height(c), off = c->box.top - top;
        if (c->char_type != 7 && isLetterOrDigit(k)) {
            int a = 0;
            // Here a is the ascender line's distance from the line's top. It stays 0, meaning
            // unknown, unless a larger class exists to define it.
            if (s > 0 && (s < m || s < t) && !Coll_Posch_Ascenderline(top, w.start, c, &a))
                a = 0;
            if (ishigh(k)) {
                const bool special = Is_Special_TallChar(c);
                // A high letter that begins at or below the ascender line does not reach its
                // proper height. If a plausible middle height explains the low start, the old mark
                // is neither set nor cleared.
                if (a > 0 && isabovebaseline(k) && off >= a) {
                    if (m == 0 || m <= s || m > t || m > off + 1)
                        c->suspect = 1;
                } else if (c->suspect == 1) {
                    c->suspect = 0;
                }
                if (s > 0 && t > 0) {
                    // With s 24 and t 36, heights under 30 are in question. A letter rising 5
                    // above the ascender line is excused by the next test when its shortfall is
                    // under 10, so height 29 passes there.
                    if (s < t && (h < t || special) && (h < 4 * t / 5 || h < (s + t) / 2)) {
                        if (!(a - off > 2 && t - h < 2 * (a - off)))
                            c->suspect = 1;
                        // Nearer to the short height than to the tall one: 29 is 5 above 24 but 7
                        // below 36.
                        if (h - s < t - h && s < h && h < t && a - off <= 2)
                            c->suspect = 1;
                    }
                } else if (t == 0 && s > 0 && m == 0 && !special && h < 9 * s / 8 && a - off <= 2) {
                    c->suspect = 1;
                }
                int b = 0;
                // The position test needs a baseline that agrees with the tall height, that is,
                // one not more than 2 short of it.
                if (!special && Coll_Posch_Baseline(top, w.start, c, &b) && t > 0 && t - b < 3 && s > 0 && s < t) {
                    const int e = (c->box.bottom - top) - b;
                    // The division rounds down, so the comparison depends on size: with s 24 a
                    // drop of 6 is enough, and with s 20 the drop must exceed 5.
                    if (isabovebaseline(k) && (s > 23 ? e >= s / 4 : e > s / 4))
                        c->suspect = 2;
                    if (isTallLow(k) && e < 2)
                        c->suspect = 2;
                }
            } else if (isshort(k)) {
                // A short letter should not rise above the ascender line; more than 3 above it is
                // suspect. Otherwise an earlier height mark is withdrawn, and the size test below
                // may set it again.
                if (a > 0 && isabovebaseline(k) && a - off > 3) {
                    if (m == 0 || m <= s || m > t || m < off + 1)
                        c->suspect = 1;
                } else if (c->suspect == 1) {
                    c->suspect = 0;
                }
                // The size test runs only if the known heights are in order, with the short one
                // below the others.
                bool applies = false;
                if (t > 0 && m == 0)
                    applies = t > s;
                else if (t == 0 && m > 0)
                    applies = m > s;
                else
                    applies = t > 0 && m > 0 && s < m && m <= t;
                // With s 24, t 36 and m 0, the height must exceed 32 and reach 30, so marking
                // starts at 33. A known ascender line must also be passed by more than 3.
                if (applies && h > q && ((t >= 1 && h >= 5 * t / 6) || (m > 0 && h >= m)) && (a <= 0 || a - off > 3))
                    c->suspect = 1;
            } else if (ismiddle(k)) {
                if (((t == 0 && s > 0) || (static_cast<long>(s) * t > 0 && m <= t)) && s < m) {
                    if (t > 0 && h - t >= t / 8 && c->shape_key != 0)
                        c->suspect = 1;
                    else if (s > 0 && h <= s)
                        c->suspect = 1;
                }
            }
        }
        if (ispunc(k)) {
            // Too high for ordinary punctuation, too low for tall marks. The closing bracket must
            // be higher still: with t 33 it is marked below 36.
            if (t >= 1) {
                bool marked = false;
                if (!Is_Tall_Punctuation(k))
                    marked = h > t;
                else
                    marked = h < t || (k == ']' && h < 12 * t / 11);
                // This catches marks that are neither tall nor low: with s 24, those of height 16
                // or less.
                if (!marked && s > 0 && s < t && !Is_Low_Punctuation(k) && h <= 2 * s / 3)
                    marked = true;
                if (marked)
                    c->suspect = 1;
            }
            if (Is_Low_Punctuation(k) && s > 0 && s < t && static_cast<float>(h) >= r)
                c->suspect = 1;
        }
    }
    return 1;
}

// Looks for the first alternative of the wanted height class: short for mode 0, high or middle for
// any other mode. It starts at index 1, since index 0 is the current choice, and a 0 code ends the
// list. Position is 0 when nothing is found.
int FRE_Find_FirstSuspChar(const OCN_CHAR* c, int16_t* position, int mode)
{
    if (position)
        *position = 0;
    if (!c)
        return 0;
    for (int i = 1; i < OCN_CODE_COUNT && c->codes[i]; ++i) {
        const uint16_t k = c->codes[i];
        if (mode == 0 ? isshort(k) != 0 : (ishigh(k) || ismiddle(k))) {
            if (position)
                *position = static_cast<int16_t>(i);
            return 1;
        }
    }
    return 0;
}

// Works only on height marks, so characters marked 2 for position keep their order. The marking
// passes must have run before.
int FRE_adjust_CharSusp(OCN_LINE* line)
{
    if (!line)
        return 0;
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (c->suspect != 1)
            continue;
        const uint16_t k = code(c);
        // For these codes a fixed trio replaces the first three candidates instead of a search;
        // later candidates stay.
        if (k == '8' || k == '9' || k == 'B') {
            c->codes[0] = 'e';
            c->codes[1] = 's';
            c->codes[2] = 'a';
        } else if (k == 'I' || k == 'i') {
            c->codes[0] = 'i';
            c->codes[1] = 't';
            c->codes[2] = 'r';
        } else {
            int16_t p = 0;
            // A suspect high or middle letter gives way to its first short alternative, and a
            // short one to its first high or middle one. Swapping keeps the old choice in the
            // list.
            if ((ishigh(k) || ismiddle(k)) && FRE_Find_FirstSuspChar(c, &p, 0))
                std::swap(c->codes[0], c->codes[p]);
            else if (isshort(k) && FRE_Find_FirstSuspChar(c, &p, 1))
                std::swap(c->codes[0], c->codes[p]);
        }
    }
    return 1;
}

// Keeps the first choice of each character and drops those of alternatives 1 to 4 that isSametype
// does not accept beside it. The suspect mark plays no part.
int AdjustSuspsChar(OCN_BLOCK* block)
{
    if (!block)
        return 0;
    for (OCN_SUBBLOCK* sb = block->sblk_list; sb; sb = sb->next)
        for (OCN_LINE* l = sb->line_list; l; l = l->next)
            for (OCN_CHAR* c = l->char_list; c; c = c->next) {
                const uint16_t k = code(c);
                if (k == 0)
                    continue;
                uint16_t kept[4] = {};
                int n = 0;
                for (int i = 1; i <= 4; ++i)
                    if (c->codes[i] && isSametype(k, c->codes[i]))
                        kept[n++] = c->codes[i];
                // All four places are written back, so survivors close up and zeros fill the rest.
                // If the first and third pass, the list becomes first, third, 0, 0.
                for (int i = 0; i < 4; ++i)
                    c->codes[1 + i] = kept[i];
            }
    return 1;
}

} // extern "C"
