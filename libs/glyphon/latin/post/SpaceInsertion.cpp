// Space insertion: space characters go into a finished block's lines where
// the gaps (corrected for overhanging strokes) are word spaces; then
// dictionary tests split words joined at an 'f' or before a 'j', space short
// lines whose gaps say nothing, and join digit groups split next to a '1'.
// Without an open spelling service every word is unknown and the dictionary
// tests change nothing.
#include "libs/glyphon/latin/post/LinePost.h"
#include "libs/glyphon/latin/post/PostKit.h"
#include "libs/glyphon/latin/post/ShortLines.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

using namespace glyphon::latin::post;

namespace {

constexpr uint16_t kSpace = 32;
// Caps the codes gathered for either side of a possible split in the dictionary test.
constexpr int kMaxPart = 256;

// This and the two tests below are false for null, so a character at the line's end needs no check
// of its own.
bool isSpace(const OCN_CHAR* c) { return c && code(c) == kSpace; }
bool isPunct(const OCN_CHAR* c) { return c && ispunc(code(c)); }
bool digit(const OCN_CHAR* c) { return c && isDigit(code(c)); }
int centre(const OCN_CHAR* c) { return (c->deskew_box.left + c->deskew_box.right) / 2; }

bool known(const std::vector<uint16_t>& word)
{
    // The terminating 0 goes onto a copy, so the caller's vector can still be extended or joined.
    // Any result other than 2 counts as unknown.
    std::vector<uint16_t> w(word);
    w.push_back(0);
    return QX_CheckWord(w.data()) == 2;
}

// Spaces after c, as many as the gap holds.
bool spacesByCount(OCN_LINE* line, OCN_CHAR* c, int rawGap)
{
    const int dist = rawGap + 1;
    // Height sets the number and width corrects it: with height 30 and width 20, a dist of 65
    // gives 2, but the rest 65 % 20 = 5 is under half a width, so 1 remains; a dist of 75 leaves
    // 15 and keeps 2. Both sizes must be nonzero, which Line_insert_space checks before it gets
    // here.
    int n = dist / line->char_height;
    if (2 * (dist % line->char_width) < line->char_width)
        --n;
    n = std::max(n, 1);
    if (SPC_insert_space(c, n) != 1)
        return false;
    // The list has already grown here; on a failed insertion the count stays as it was.
    line->char_count = static_cast<int16_t>(line->char_count + n);
    return true;
}

} // namespace

extern "C" {

// Links n space records between c and its successor and returns 1, or returns 0 with the list
// untouched. It has no line to update, so the caller must add n to char_count itself. A space
// after the last character is refused, since its place is worked out from the next box.
int SPC_insert_space(OCN_CHAR* c, int n)
{
    if (!c || n <= 0 || !c->next)
        return 0;
    OCN_CHAR* x = c->next;
    // every record is had before the line changes
    std::vector<OCN_CHAR*> spaces;
    for (int i = 0; i < n; ++i) {
        OCN_CHAR* s = ocn_char_alloc();
        if (!s) {
            for (OCN_CHAR* k : spaces)
                ocn_char_free(k);
            return 0;
        }
        spaces.push_back(s);
    }
    // The gap is cut into n equal steps with a space near the middle of each. Between a right edge
    // of 100 and a left edge of 130, two spaces get step 15 and half 7 and start at 107 and 122.
    // The step comes from the deskewed boxes and serves both sets of boxes.
    const int step = (x->deskew_box.left - c->deskew_box.right) / n, half = step / 2;
    OCN_CHAR* prev = c;
    for (int i = 0; i < n; ++i) {
        OCN_CHAR* s = spaces[static_cast<size_t>(i)];
        s->box.left = static_cast<int16_t>(c->box.right + i * step + half);
        s->box.right = static_cast<int16_t>(s->box.left + 1);
        s->deskew_box.left = static_cast<int16_t>(c->deskew_box.right + i * step + half);
        s->deskew_box.right = static_cast<int16_t>(s->deskew_box.left + 1);
        s->box.bottom = c->box.bottom;
        s->box.top = static_cast<int16_t>(s->box.bottom - 1);
        s->deskew_box.bottom = c->deskew_box.bottom;
        s->deskew_box.top = static_cast<int16_t>(s->deskew_box.bottom - 1);
        s->codes[0] = kSpace;
        prev->next = s;
        prev = s;
    }
    prev->next = x;
    return 1;
}

// Returns 0 when a gap g after 'y' or 'f' comes close enough to the threshold t to count as a
// space, else 1. For 'f' with t = 9 the margin is 3, so g = 6 gives 0 and g = 5 gives 1. The
// margins match those of byRule in Line_insert_space, so a change to one set belongs in the other.
int SPC_small_gap_confirm(int g, int t, int position, const OCN_CHAR* p, const OCN_CHAR* c)
{
    if (position < 1 || !c)
        return 1;
    if (code(c) == 'y')
        return g < 6 ? 1 : (g + 1 < t ? 1 : 0);
    if (code(c) == 'f') {
        if (g < 2 || !p || isSpace(p))
            return 1;
        return g + (t < 7 ? 4 : 3) < t ? 1 : 0;
    }
    return 1;
}

int SPC_space_confirm(void) { return 1; }

int Line_insert_space(OCN_LINE* line, int /*resolution*/)
{
    // Both sizes are divisors further down, so a line with either at zero is left alone.
    if (!line || !line->char_list || line->char_height * line->char_width == 0)
        return 0;
    // working copies: the line keeps what recognition measured
    uint16_t count = 0, threshold = 0;
    int16_t start[SPC_MAX_SEGMENTS] = {}, space[SPC_MAX_SEGMENTS] = {}, pitch = 0;
    float f = line->space_scale;
    SPC_analysis(line, &count, start, space, &threshold, &pitch, 300, &f);
    // f divides the thresholds and the stroke correction below, so it must be positive.
    if (f <= 0.0f)
        f = 1.0f;
    const int C = CTC_analysis(line->char_list);
    const int T = static_cast<int>(static_cast<float>(threshold) / f);
    const float Q = static_cast<float>(C) * 0.25f;
    const int enlarge = line->scale > 0 ? line->scale : 1;
    int spaced = 0;
    OCN_CHAR* p = nullptr;
    int i = 1;
    // The right edge of the ink so far: a piece lying inside the character
    // before it (a stroke read apart) does not open a gap that is ink.
    int reach = line->char_list->deskew_box.right;
    for (OCN_CHAR* c = line->char_list; c && c->next; p = c, ++i) {
        OCN_CHAR* x = c->next;
        reach = std::max<int>(reach, c->deskew_box.right);
        int k = 0;
        // Finds the last segment begun at this character, which needs the starts in ascending
        // order. Positions are doubled for the comparison: a start of 6 is reached at the third
        // character. With k = 0 no segment has begun and the gap gets no space here.
        while (k < count && k < SPC_MAX_SEGMENTS && start[k] <= 2 * i)
            ++k;
        if (k > 0) {
            const int t = static_cast<int>(static_cast<float>(space[k - 1]) / f * static_cast<float>(enlarge));
            const int raw = x->deskew_box.left - reach - 1;
            int g = raw;
            // Between two full stops the gap counts half, so a row of dots needs about twice the
            // usual distance to be spaced.
            if (code(c) == '.' && code(x) == '.')
                g /= 2;
            // After a '1', each neighbour more than five times as tall as wide takes 1/f off the
            // gap. With f = 1 and both thin, a gap of 8 becomes 6. The cast cuts fractions, so
            // with f = 2 a gap of 8 also drops to 7 and then 6.
            if (code(c) == '1') {
                auto thin = [](const OCN_CHAR* k) {
                    return k->deskew_box.bottom - k->deskew_box.top > 5 * (k->deskew_box.right - k->deskew_box.left);
                };
                if (thin(c))
                    g = static_cast<int>(static_cast<float>(g) - 1.0f / f);
                if (thin(x))
                    g = static_cast<int>(static_cast<float>(g) - 1.0f / f);
            }
            // When the segment threshold is under a quarter of C and T is above it, the gap alone
            // does not decide and the distance between centres must agree. With C = 40, Q is 10,
            // so t = 8 and T = 12 switch this on.
            const bool centreInfo = static_cast<float>(t) < Q && C > 0 && Q < static_cast<float>(T) && line->char_width != 0;
            int d = 0;
            if (centreInfo) {
                d = centre(x) - centre(c);
                // The distance is scaled by the kind of character: 30 becomes 20 after a digit and
                // 37 after a character narrower than 0.8 of the line's width. The digit case comes
                // first, so a narrow digit is still reduced.
                if (digit(c))
                    d = 2 * d / 3;
                else if (static_cast<float>(c->deskew_box.right - c->deskew_box.left) /
                             static_cast<float>(line->char_width) < 0.8f)
                    d = 5 * d / 4;
            }
            bool candidate = false, byRule = false;
            if (g >= t || centreInfo)
                candidate = (static_cast<float>(g) > Q && d > C) || !centreInfo;
            if (!candidate && !centreInfo) {
                const uint16_t kc = code(c);
                // An 'f' or 'y' may fall a little short of t: with t = 9, a gap of 6 after 'f'
                // passes, while after 'y' it takes 8.
                byRule = (kc == 'f' && g > 1 && p && !isSpace(p) && g + (t <= 6 ? 4 : 3) >= t) ||
                         (kc == 'y' && g > 5 && g + 1 >= t);
            }
            bool done = false;
            // A gap between t and T gets exactly one space. Wider gaps, those judged by centres
            // and those passed by the rule may hold several, counted from the raw gap and not the
            // corrected one.
            if (candidate && g < T && !centreInfo) {
                if (SPC_insert_space(c, 1) == 1) {
                    ++line->char_count;
                    done = true;
                }
            } else if (candidate || byRule) {
                done = spacesByCount(line, c, raw);
            }
            if (done)
                ++spaced;
        }
        // x was taken before the insertion, so the walk steps over the new spaces and i keeps
        // counting the characters the line came with.
        c = x;
    }
    // Few or no insertions hand the line to the histogram method, which gives up by itself if a
    // space stands anywhere but before punctuation or at the end.
    if ((spaced <= 3 && pitch == 0) || (spaced == 0 && pitch != 0))
        SPC_shortline_space(line);
    return 1;
}

int spelledWordNum(OCN_LINE* line, int w, const int16_t* pos)
{
    if (!line || !pos)
        return 0;
    std::vector<OCN_CHAR*> chars;
    for (OCN_CHAR* c = line->char_list; c && static_cast<int>(chars.size()) <= kShortLineChars; c = c->next)
        chars.push_back(c);
    return post_spelledWordNum(chars, w, pos);
}

int SPC_shortline_space(OCN_LINE* line)
{
    if (!line)
        return 1;
    std::vector<OCN_CHAR*> chars;
    // Gathers up to one character more than the limit, so that scanGaps sees a longer line as too
    // long instead of working on its cut-off start.
    for (OCN_CHAR* c = line->char_list; c && static_cast<int>(chars.size()) <= kShortLineChars; c = c->next)
        chars.push_back(c);
    GapScan scan;
    if (!scanGaps(chars, scan, false))
        return 1;
    // The word count for the threshold finally chosen is left in scan.best, which the acceptance
    // test below relies on.
    const int threshold = chooseThreshold(scan, [&](int w) { return post_spelledWordNum(chars, w, scan.pos.data()); });
    if (threshold < 0)
        return 1;
    const int N = static_cast<int>(chars.size());
    int marks = 0, lastMark = -10;
    for (int j = 1; j <= N - 2; ++j) {
        const int v = scan.pos[static_cast<size_t>(j)];
        // The last character's gap is kUnmeasured, which would beat any real width, so the gap
        // before it is excused from this comparison.
        const bool afterOk = j == N - 2 || v > scan.pos[static_cast<size_t>(j + 1)];
        // A break must be a strict peak: gaps 2, 9, 3 with threshold 6 mark the 9, while two equal
        // gaps side by side mark neither. A gap before punctuation holds 999 and can be a peak
        // too; it adds to marks but gets no space below.
        if (v >= threshold && v > scan.pos[static_cast<size_t>(j - 1)] && afterOk && j - lastMark >= 2) {
            scan.pos[static_cast<size_t>(j)] = kBreak;
            lastMark = j;
            ++marks;
        }
    }
    // More than half as many dictionary words as breaks are needed: 2 words justify 3 breaks but
    // not 4. With no known word the line stays unspaced. The vector still points at the original
    // characters, so insertions do not shift the indices.
    if (marks >= 1 && scan.best >= 1 && 2 * scan.best > marks)
        for (int j = 1; j <= N - 2; ++j)
            if (scan.pos[static_cast<size_t>(j)] == kBreak && !isPunct(chars[static_cast<size_t>(j + 1)]) &&
                SPC_insert_space(chars[static_cast<size_t>(j)], 1) == 1)
                ++line->char_count;
    return 1;
}

// Walks the line word by word, with position counting characters since the last space or mark. A
// split needs both parts in the dictionary, and char_count follows each insertion. The return
// value is 0 whether or not anything changed.
int SPC_check_space_with_dictionary(OCN_LINE* line)
{
    if (!line)
        return 0;
    auto breaks = [](const OCN_CHAR* c) { return isSpace(c) || isPunct(c); };
    OCN_CHAR* wordStart = nullptr;
    OCN_CHAR* before = nullptr; // the character before c
    int position = 0;
    for (OCN_CHAR* c = line->char_list; c;) {
        if (breaks(c)) {
            position = 0;
            before = c;
            c = c->next;
            continue;
        }
        if (position == 0)
            wordStart = c;
        ++position;
        OCN_CHAR* x = c->next;
        const uint16_t k = code(c);
        // Only a word joined to the next one is split: after a space or a
        // mark there is nothing to split (the right part would start with it).
        const bool apart = x && !breaks(x) && x->deskew_box.left - c->deskew_box.right >= 3;
        OCN_CHAR* rightLast = nullptr; // set when a test ran
        // The split falls after the 'f', which stays in the left part: "ofthe" is tried as "of"
        // and "the".
        if (k == 'f' && position >= 2 && apart) {
            std::vector<uint16_t> left, right;
            for (OCN_CHAR* w = wordStart; w && left.size() < kMaxPart; w = w->next) {
                left.push_back(code(w));
                if (w == c)
                    break;
            }
            // the right part takes separators too while it is shorter than 3
            for (OCN_CHAR* r = x; r && right.size() < kMaxPart; r = r->next) {
                if ((isSpace(r) || isBracket(code(r)) || isPunct(r)) && right.size() >= 3)
                    break;
                right.push_back(code(r));
                rightLast = r;
            }
            std::vector<uint16_t> joined(left);
            joined.insert(joined.end(), right.begin(), right.end());
            // A joined word the dictionary knows is kept whole; from 20 codes on, the joined form
            // is not looked up and counts as unknown.
            const bool joinedKnown = left.size() + right.size() < 20 && known(joined);
            if (!joinedKnown && known(left) && known(right) && SPC_insert_space(c, 1) == 1)
                ++line->char_count;
        } else if (k == 'j' && position >= 4 && apart && before) {
            std::vector<uint16_t> left, right;
            for (OCN_CHAR* w = wordStart; w && w != c && left.size() < kMaxPart; w = w->next)
                left.push_back(code(w));
            for (OCN_CHAR* r = c; r && !breaks(r) && right.size() < kMaxPart; r = r->next) {
                right.push_back(code(r));
                rightLast = r;
            }
            if (right.size() > 3 && known(left) && known(right) && SPC_insert_space(before, 1) == 1)
                ++line->char_count;
        }
        // This jump happens after a refused split as well, so a later 'f' or 'j' in the right part
        // is not tried.
        if (rightLast) {
            // the scan goes on at the first character after the right part
            // that is neither a space nor punctuation, a new word
            before = rightLast;
            c = rightLast->next;
            while (c && breaks(c)) {
                before = c;
                c = c->next;
            }
            position = 0;
            continue;
        }
        before = c;
        c = x;
    }
    return 0;
}

// Skips leading spaces, takes the next character whatever it is, then goes on while digits,
// points, commas or hyphens follow. "abc" therefore ends at 'a', and "a12" has count 3 with
// allDigits 0. Returns the last character, or null if only spaces remain; any output pointer may
// be null.
OCN_CHAR* get_word(OCN_CHAR* first, int* count, int* gapSum, int* allDigits)
{
    if (count)
        *count = 0;
    if (gapSum)
        *gapSum = 0;
    if (allDigits)
        *allDigits = 0;
    OCN_CHAR* c = first;
    while (c && isSpace(c))
        c = c->next;
    if (!c)
        return nullptr;
    auto numeric = [](const OCN_CHAR* k) {
        const uint16_t v = code(k);
        return isDigit(v) || v == '.' || v == ',' || v == '-';
    };
    int n = 1, sum = 0;
    // Testing the first character is enough for the whole word, as the loop below adds numeric
    // ones only.
    bool all = numeric(c);
    OCN_CHAR* last = c;
    while (last->next && numeric(last->next)) {
        const int d = last->next->deskew_box.left - last->deskew_box.right;
        if (d > 0)
            sum += d;
        last = last->next;
        ++n;
    }
    if (count)
        *count = n;
    if (gapSum)
        *gapSum = sum;
    if (allDigits)
        *allDigits = all ? 1 : 0;
    return last;
}

// Averages the distances across single spaces and between adjoining characters. Overlaps count as
// zero but still enter the divisor: 10, 14 and an overlap average 8. A null line gives zeros.
int get_line_space_gap(OCN_LINE* line, int* spaceGap, int* manySpaces, int* letterGap, int* manyLetters)
{
    long spaceSum = 0, letterSum = 0;
    int spaces = 0, letters = 0;
    for (OCN_CHAR* c = line ? line->char_list : nullptr; c && c->next; c = c->next) {
        OCN_CHAR* x = c->next;
        if (isSpace(c))
            continue;
        if (isSpace(x)) {
            // The distance runs from ink to ink across the space, whose own box is ignored; runs
            // of two or more spaces are left out.
            if (x->next && !isSpace(x->next)) {
                const int d = x->next->deskew_box.left - c->deskew_box.right;
                if (d > 0)
                    spaceSum += d;
                ++spaces;
            }
        } else {
            const int d = x->deskew_box.left - c->deskew_box.right;
            if (d > 0)
                letterSum += d;
            ++letters;
        }
    }
    if (spaceGap)
        *spaceGap = spaces ? static_cast<int>(spaceSum / spaces) : 0;
    if (letterGap)
        *letterGap = letters ? static_cast<int>(letterSum / letters) : 0;
    if (manySpaces)
        *manySpaces = spaces > 3 ? 1 : 0;
    if (manyLetters)
        *manyLetters = letters > 5 ? 1 : 0;
    return 1;
}

int combine_digit_word(OCN_LINE* line)
{
    if (!line)
        return 0;
    int avg = 0;
    // The average is taken once, before any join, and includes the gaps to be judged. If the line
    // has one single space, its gap equals the average and is not joined.
    get_line_space_gap(line, &avg, nullptr, nullptr, nullptr);
    if (avg <= 0)
        return 1;
    OCN_CHAR* start = line->char_list;
    for (int guard = 0; start && guard < 100000; ++guard) {
        int na = 0, ga = 0, da = 0;
        OCN_CHAR* aLast = get_word(start, &na, &ga, &da);
        if (!aLast)
            break;
        OCN_CHAR* s = aLast->next;
        OCN_CHAR* bFirst = s && isSpace(s) ? s->next : nullptr;
        if (bFirst && !isSpace(bFirst)) {
            int nb = 0, gb = 0, db = 0;
            get_word(bFirst, &nb, &gb, &db);
            // Both words must be numeric with a '1' at the seam and a gap below average: with an
            // average of 12, "1 995" with a gap of 8 becomes "1995".
            if (da && db && (code(aLast) == '1' || code(bFirst) == '1') &&
                bFirst->deskew_box.left - aLast->deskew_box.right < avg) {
                aLast->next = bFirst;
                // The space is unlinked on both sides before it is freed, so its record no longer
                // points into the line.
                s->next = nullptr;
                ocn_char_free(s);
                --line->char_count;
                // start is unchanged, so the longer word A is read anew and can take in a further
                // group.
                continue; // again from A
            }
        }
        start = aLast->next;
    }
    return 0;
}

// Runs the spacing steps over the whole sub-block, one pass after another, so the cluster step
// meets lines that have all had their first spacing. Dictionary and digit steps come last because
// they work on the spaces already placed. Results of the steps are ignored, so one line's failure
// does not stop the rest.
int SBLK_insert_space(OCN_SUBBLOCK* sblk, int resolution)
{
    if (!sblk)
        return 0;
    for (OCN_LINE* l = sblk->line_list; l; l = l->next)
        Line_insert_space(l, resolution);
    // The segment threshold can sit inside the letter gaps of a line, or
    // above some of its word gaps; a short line is spaced like its
    // neighbours.
    for (OCN_LINE* l = sblk->line_list; l; l = l->next)
        LINE_spaces_by_gap_clusters_in(l, sblk);
    // A worn scan's enlargement narrowed its word gaps: they are measured
    // again on the scan.
    for (OCN_LINE* l = sblk->line_list; l; l = l->next)
        LINE_spaces_by_scan_gaps(l);
    for (OCN_LINE* l = sblk->line_list; l; l = l->next) {
        SPC_check_space_with_dictionary(l);
        // Digits first, so that a 1 read as l joins its number below.
        LINE_digits_in_numbers(l);
        combine_digit_word(l);
        LINE_space_before_closing(l);
    }
    return 1;
}

int BLK_insert_space(OCN_BLOCK* block, int resolution)
{
    if (!block)
        return 0;
    for (OCN_SUBBLOCK* sb = block->sblk_list; sb; sb = sb->next)
        if (sb->type != 4)
            SBLK_insert_space(sb, resolution);
    return 1;
}

} // extern "C"
