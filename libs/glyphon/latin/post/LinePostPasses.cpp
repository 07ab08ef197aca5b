// The line and sub-block passes of post-processing: apostrophes, symbols,
// the f+i repair, height clusters and the line's size class, and for lines
// whose heights can be trusted the case, shape and second-marking passes.
#include "libs/glyphon/latin/post/LinePost.h"
#include "libs/glyphon/latin/post/TemplateRechecks.h"
#include "libs/glyphon/latin/post/PostKit.h"

using namespace glyphon::latin::post;

extern "C" {

// Repairs the readings of a recognised line, decides whether its characters share one type size,
// and lets heights correct them only where that holds. FRE_Line_PostProc has to run on a line
// first: it fixes codes, sets size_mark and runs the height passes if the mark allows them.
// FRE_Subblock_PostProc then judges the lines together and gives the height passes to those that
// carry mark 2. The passes change the line's character list in place and hand results on through
// size_mark.
int FRE_Post_HighPunc(OCN_LINE* line)
{
    if (!line)
        return 0;
    // Only the first code is overwritten; the other candidates keep their places.
    for (OCN_CHAR* c = line->char_list; c; c = c->next)
        if ((code(c) == 'l' && c->char_type == 7) || (code(c) == '>' && c->char_type == 1))
            c->codes[0] = '\'';
    return 1;
}

int FRE_Post_HighPunc_APOSTROPHE(OCN_LINE* line) { return FRE_Post_HighPunc(line); }

int FRE_Post_Combine(OCN_LINE* line)
{
    if (!line)
        return 0;
    FRE_Post_Combine_Symbol(line);
    return 1;
}

int FRE_blk_PostProc(void) { return 0; }
int FRE_PostProc(void) { return 0; }

int Mark_Suspch_In_Line(OCN_LINE* line)
{
    if (!line)
        return 0;
    line->size_mark = 0;
    uint16_t tall[3] = {}, tallN[3] = {}, shrt[3] = {}, shrtN[3] = {}, mid[3] = {}, midN[3] = {};
    float F = 1.55f;
    float ratio = 0;
    // The line's own ratio of average tall to average short height replaces 1.55 as the factor
    // that parts clusters; a line lacking either kind keeps 1.55.
    if (Static_Tall_Low_ratio(line, &ratio))
        F = ratio;
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        const uint16_t k = code(c);
        if (c->char_type == 7 || !isLetterOrDigit(k) || iscasec(k) || isposc(k))
            continue;
        int r = 1;
        if (ishigh(k)) {
            if (Is_Special_TallChar(c) || Has_TallPunc_In_SuspList(c) || Is_ShapeSusp_Char(c))
                continue;
            r = Classify_Line_Size(c, tall, tallN, F);
        } else if (isshort(k)) {
            r = Classify_Line_Size(c, shrt, shrtN, F);
        } else if (ismiddle(k)) {
            r = Classify_Line_Size(c, mid, midN, F);
        } else {
            continue;
        }
        if (r == 0)
            line->size_mark = -1;
    }
    auto clusters = [](const uint16_t* n) { return (n[0] ? 1 : 0) + (n[1] ? 1 : 0) + (n[2] ? 1 : 0); };
    if (clusters(tallN) == 1 && clusters(shrtN) == 1 && clusters(midN) == 1) {
        // one cluster each: the first holds it
        const int t = tall[0], s = shrt[0], m = mid[0];
        // Short 20, middle 24 and tall 30 pass: 30/20 is 1.5, 30 exceeds 25 and 24 exceeds 21. The
        // line is then settled and Notify_SuspChar is not called.
        if (s != 0 && static_cast<float>(t) / static_cast<float>(s) > 1.3f && t > (25 * m / 6) / 4 &&
            m > (13 * s / 6) / 2) {
            line->size_mark = 1;
            return 1;
        }
    }
    Notify_SuspChar(F, line, tall, shrt, mid, tallN, shrtN, midN);
    return 1;
}

int Line_Geometrical_PostProc(OCN_LINE* line, int16_t* rs, int16_t* rt, int16_t* rm)
{
    if (!line || !rs || !rt || !rm)
        return 0;
    // With any other mark the heights are not used, and the caller's three values stay as they
    // were.
    if (line->size_mark != 1 && line->size_mark != 2)
        return 1;
    int16_t s = 0, t = 0, m = 0, b1 = 0;
    if (Coll_PostLine_Height(line, &s, &t, &m, &b1)) {
        *rs = s;
        *rt = t;
        *rm = m;
    } else {
        b1 = 0;
    }
    FRE_Post_UpperLow(line, *rs, *rt, *rm, b1, 0);
    FRE_Post_Adjust_Char(line, *rs, *rt, *rm);
    int16_t s2 = 0, t2 = 0, m2 = 0, b2 = 0;
    // Heights are collected again because the first round may have changed codes or suspect marks.
    // If nothing can be measured now, rs, rt and rm keep their earlier values for the calls below.
    if (Second_Coll_PostLine_Height(line, &s2, &t2, &m2, &b2)) {
        *rs = s2;
        *rt = t2;
        *rm = m2;
    }
    Second_Mark_Suspch_In_Line(line, s2, t2, m2);
    FRE_Post_UpperLow(line, *rs, *rt, *rm, b2, 1);
    FRE_Post_Adjust_Char(line, *rs, *rt, *rm);
    return 1;
}

int FRE_Line_PostProc(OCN_LINE* line, int16_t* s, int16_t* t, int16_t* m)
{
    if (!line)
        return 0;
    FRE_Post_HighPunc(line);
    FRE_Post_Combine_Symbol(line);
    FRE_Adjust_FI(line);
    // Has to come before SingleLine_Size_Detect: it resets size_mark to 0 and may set 1, on which
    // the next call returns at once.
    Mark_Suspch_In_Line(line);
    SingleLine_Size_Detect(line);
    int16_t zero[3] = {};
    Line_Geometrical_PostProc(line, s ? s : &zero[0], t ? t : &zero[1], m ? m : &zero[2]);
    return 1;
}

int FRE_Subblock_PostProc(OCN_SUBBLOCK* sblk, const OCN_IMAGE* page)
{
    if (!sblk)
        return 0;
    MultiLine_Size_Detect(sblk);
    for (OCN_LINE* l = sblk->line_list; l; l = l->next) {
        // Lines marked 1 had their height passes in FRE_Line_PostProc; a run here would repeat
        // them.
        if (l->size_mark != 2)
            continue;
        int16_t s = 0, t = 0, m = 0;
        Line_Geometrical_PostProc(l, &s, &t, &m);
        // Split pieces of English words are read again as one character;
        // in a picture only its text lines are words.
        if (l->lang_mask == OCN_LANG_ENGLISH && (sblk->type != 4 || l->kind == 5))
            PECR_Post_Combine_Char(page, l);
    }
    return 1;
}

} // extern "C"
