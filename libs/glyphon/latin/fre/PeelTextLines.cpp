// Text that layout left inside pictures and undefined sub-blocks: captions
// peeled into text sub-blocks of their own, a lone period after a text line
// and a large initial made text.
#include "libs/glyphon/latin/fre/PictureText.h"
#include "libs/glyphon/latin/engine/PendingServices.h"

#include "libs/glyphon/latin/engine/CharTypes.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// Visits the sub-blocks in list order and sends those of picture type and those of undefined type
// down separate paths. A picture keeps its type and loses lines: accepted lines are unlinked and
// become new text sub-blocks placed right after it, which the walk then meets and passes over
// because of their type. An undefined sub-block keeps its lines and has its type changed in place.
// Both paths recount characters first, because the length tests read the stored counts. Line
// statistics, nearness and the list moves come from the PictureText services.
constexpr uint8_t kUndefined = 0, kText = 1, kPicture = 4;
constexpr uint8_t kExaminedLine = 5;
constexpr int kLongLine = 5;     // lines of more characters count as text inside
constexpr int kManyChars = 10;   // above this, enveloping characters are split off
constexpr int kRuleRatio = 8;    // a rule is this many times wider than high
constexpr int kRuleThinner = 5;  // and this many times lower than the text
constexpr int kPeelInside = 10;  // inside mode peels lines of at most this many characters
constexpr int kLongCandidate = 21;

// Recounts from the character lists and stores the result in the lines and in S. Needed before a
// length test, and again after characters have moved between lines.
int refreshCounts(OCN_SUBBLOCK* S)
{
    int total = 0;
    for (OCN_LINE* l = S->line_list; l; l = l->next) {
        int n = 0;
        for (const OCN_CHAR* c = l->char_list; c; c = c->next)
            ++n;
        l->char_count = static_cast<int16_t>(n);
        total += n;
    }
    S->char_count = static_cast<uint16_t>(total);
    return total;
}

int lineCount(const OCN_SUBBLOCK* S)
{
    int n = 0;
    for (const OCN_LINE* l = S->line_list; l; l = l->next)
        ++n;
    return n;
}

// A shared edge is enough to fail: a line whose left equals the outer left is not inside.
bool strictlyInside(const OCN_RECT& in, const OCN_RECT& out)
{
    return in.left > out.left && in.right < out.right && in.top > out.top && in.bottom < out.bottom;
}

// Lines of more than 5 characters of text sub-blocks strictly inside S.
int longTextLinesInside(const OCN_BLOCK* blocks, const OCN_SUBBLOCK* S)
{
    // Only S has been recounted at this point; the lines of the other sub-blocks are judged by the
    // counts stored in them.
    int k = 0;
    for (const OCN_BLOCK* b = blocks; b; b = b->next)
        for (const OCN_SUBBLOCK* q = b->sblk_list; q; q = q->next)
            if (q != S && q->type == kText)
                for (const OCN_LINE* l = q->line_list; l; l = l->next)
                    if (l->char_count > kLongLine && strictlyInside(l->box, S->box))
                        ++k;
    return k;
}

// Peels the examined lines of S with the given character counts that read
// as text into text sub-blocks of their own.
void peelLines(const OCN_BLOCK* blocks, OCN_SUBBLOCK* S, int fewest, int most, int mode)
{
    OCN_LINE* prev = nullptr;
    for (OCN_LINE* cur = S->line_list; cur;) {
        const int n = cur->char_count;
        if (cur->kind == kExaminedLine && n >= fewest && n <= most) {
            int a = 0, p = 0, s = 0;
            Detect_Line_Info(cur, &a, &p, &s);
            // A line with no surely read character is dropped when punctuation is more than half
            // of it. With n = 5 the limit is 2, so three marks reject it; with n = 4 two marks
            // still pass.
            if (!(s == 0 && p > n / 2) && Detect_is_TextLine(blocks, S, cur, s, mode)) {
                Creat_New_SubBlock(&prev, &cur, S, kText);
                // cur already names the following line, whether or not the move succeeded, so
                // advancing here would skip a line.
                continue;
            }
        }
        prev = cur;
        cur = cur->next;
    }
}

void peelFromPicture(const OCN_BLOCK* blocks, OCN_SUBBLOCK* S)
{
    const int total = refreshCounts(S);
    const int k = longTextLinesInside(blocks, S);
    if (k == 0) {
        if (S->line_list && total > 2 && Detect_AboveUnderline(S)) {
            // The call above may have split characters off into new lines, and peelLines filters
            // on the count of each line.
            refreshCounts(S);
            // The upper limit lies above what the 16-bit line count can hold, so in effect only
            // the minimum of three applies.
            peelLines(blocks, S, 3, 1 << 15, 0);
        }
    } else if (k >= 2 && lineCount(S) > 1) {
        // Reached with at least two long text lines lying inside the picture. Here short lines of
        // 1 to 10 characters are peeled, and the near-line test runs in mode 1.
        peelLines(blocks, S, 1, kPeelInside, 1);
    }
}

void peelFromUndefined(const OCN_BLOCK* blocks, OCN_SUBBLOCK* S)
{
    refreshCounts(S);
    OCN_LINE* line = S->line_list;
    const bool oneLine = line && !line->next;
    const int n = line ? line->char_count : 0;
    int a = 0, p = 0, s = 0;
    Detect_Line_Info(line, &a, &p, &s);
    if (oneLine && n >= 1 && n <= kLongLine) {
        if (n == 1 && is_punc_at_end(blocks, S))
            S->type = kText;
        // Without a sure character, punctuation may be at most half of the line. For n = 1 that
        // half is 0, so a lone mark is left to is_punc_at_end.
        int r = 0;
        if (s > 0)
            r = Detect_is_TextLine(blocks, S, line, s, 0);
        else if (p <= n / 2)
            r = Detect_is_TextLine(blocks, S, line, 0, 0);
        // The nonzero answer itself becomes the type; the answer 1 equals kText.
        if (r)
            S->type = static_cast<uint8_t>(r);
    }
    if (longTextLinesInside(blocks, S) > 0 || !oneLine)
        return;
    if (n > 1) {
        // Lines of 2 to 20 characters stop here: those up to 5 had their test above, and 6 to 20
        // stay undefined.
        if (n < kLongCandidate || (s == 0 && p > n / 2))
            return;
        if (Detect_is_TextLine(blocks, S, line, s, 0) > 0)
            S->type = kText;
        return;
    }
    if (n != 1)
        return;
    // a large initial beside the text it begins
    const OCN_CHAR* ch = line->char_list;
    const OCN_LINE* T = Find_NearLine(blocks, S, line, 0);
    if (!T)
        return;
    int ts = 0, tt = 0, nw = 0, ww = 0;
    Calc_Ht_Wd(T, &ts, &tt, &nw, &ww);
    const int width = ww <= nw ? nw : ww;
    // The code limit comes first because isupper is defined just for character values and EOF. The
    // initial must tower over its neighbour: with a tall height of 20 and a width of 12 beside it,
    // it must be higher than 50 and wider than 24.
    if (ch->codes[0] < 128 && std::isupper(ch->codes[0]) && ch->char_type >= 5 && (ts || tt) && (nw || ww) &&
        line->char_height > 2.5 * std::max(ts, tt) && line->char_width > 2 * width)
        S->type = kText;
}

} // namespace

extern "C" {

int Detect_AboveUnderline(OCN_SUBBLOCK* S)
{
    if (!S)
        return 0;
    const int total = refreshCounts(S);
    if (total > kManyChars) {
        bool moved = false;
        // A split-off line is linked right after L, so this loop reaches it next; holding a single
        // character, it cannot envelop three others.
        for (OCN_LINE* L = S->line_list; L; L = L->next) {
            OCN_CHAR* prev = nullptr;
            for (OCN_CHAR* cur = L->char_list; cur;) {
                if (isHorzEnvelopChar(L, cur) && Creat_New_Line(&prev, &cur, L, S)) {
                    moved = true;
                    continue;
                }
                prev = cur;
                cur = cur->next;
            }
        }
        if (moved)
            return 1;
    }
    if (total < 3)
        return 0;
    // Tallest line with at least two letters or digits, the yardstick for a thin rule. If there is
    // none it stays 0, and the ratio test below then rejects the lines.
    int mx = 0;
    for (const OCN_LINE* l = S->line_list; l; l = l->next) {
        int a = 0;
        Detect_Line_Info(l, &a, nullptr, nullptr);
        if (a > 1)
            mx = std::max<int>(mx, l->char_height);
    }
    const int span = S->box.bottom - S->box.top;
    for (const OCN_LINE* l = S->line_list; l; l = l->next) {
        const int h = l->char_height;
        if (h <= 0 || l->char_width / h <= kRuleRatio || mx / h <= kRuleThinner)
            continue;
        // With a box from row 0 to 100, the rule must end above row 25 or start below row 75.
        if (l->box.bottom < S->box.top + span / 4 || l->box.top > S->box.top + 3 * span / 4)
            return 1;
    }
    return 0;
}

int is_punc_at_end(const OCN_BLOCK* blocks, const OCN_SUBBLOCK* S)
{
    if (!S || !S->line_list || !S->line_list->char_list || S->line_list->char_list->next)
        return 0;
    const OCN_CHAR* c = S->line_list->char_list;
    if (c->codes[0] != '.' && c->codes[0] != 0x22)
        return 0;
    const OCN_RECT& k = c->box;
    const OCN_LINE* best = nullptr;
    int bestD = 0;
    for (const OCN_BLOCK* b = blocks; b; b = b->next)
        for (const OCN_SUBBLOCK* q = b->sblk_list; q; q = q->next) {
            if (q == S || q->type != kText)
                continue;
            for (const OCN_LINE* T = q->line_list; T; T = T->next) {
                int n = 0, a = 0;
                for (const OCN_CHAR* x = T->char_list; x; x = x->next)
                    ++n;
                Detect_Line_Info(T, &a, nullptr, nullptr);
                // The neighbour needs more than three characters, at least two of them letters or
                // digits, and its rows must contain those of the mark.
                if (n <= 3 || a <= 1 || T->box.top > k.top || k.bottom > T->box.bottom)
                    continue;
                // Distance is the smaller gap between like horizontal edges plus the smaller
                // sideways gap. On a tie the line met first is kept.
                const int d = std::min(std::abs(T->box.bottom - k.bottom), std::abs(T->box.top - k.top)) +
                              std::min(std::abs(T->box.left - k.right), std::abs(T->box.right - k.left));
                if (!best || d < bestD) {
                    best = T;
                    bestD = d;
                }
            }
        }
    if (!best)
        return 0;
    int s = 0, t = 0, nw = 0, ww = 0;
    Calc_Ht_Wd(best, &s, &t, &nw, &ww);
    const int g = best->box.bottom - best->box.top;
    if (k.left <= best->box.right)
        return 0;
    // Turns away marks at mid height. For a line in rows 0 to 30, a mark in rows 12 to 18 fails,
    // while a period in 25 to 30 or a quotation mark in 0 to 10 passes.
    if (k.top <= best->box.top + 2 * g / 3 && k.bottom >= best->box.top + g / 2)
        return 0;
    // Either width can admit the mark. With the line ending at 200, a narrow width of 5 allows a
    // left edge below 220 and a wide width of 10 one below 230.
    if (nw && k.left < best->box.right + 4 * nw)
        return 1;
    return ww && k.left < best->box.right + 3 * ww ? 1 : 0;
}

int PeelTextLine_From_ImgUndefSblk(OCN_BLOCK* blocks)
{
    for (OCN_BLOCK* b = blocks; b; b = b->next)
        for (OCN_SUBBLOCK* S = b->sblk_list; S; S = S->next) {
            if (!S->line_list)
                continue;
            if (S->type == kPicture)
                peelFromPicture(blocks, S);
            else if (S->type == kUndefined)
                peelFromUndefined(blocks, S);
        }
    return 1;
}

} // extern "C"

namespace {

// The Latin engine's driver reaches this part's services through the table
// the engine's upper parts offer them in.
[[maybe_unused]] const bool offeredToDriver = [] {
    // The initialiser runs for its side effect, filling the table entry during static
    // initialisation; the bool merely gives it something to initialise.
    ocn::OfferedServices& services = ocn::offeredServices();
    services.PeelTextLine_From_ImgUndefSblk = PeelTextLine_From_ImgUndefSblk;
    return true;
}();

} // namespace
