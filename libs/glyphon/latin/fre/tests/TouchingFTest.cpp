// The touching f ligatures: ligature glyphs and f pairs drawn so tight that
// they touch, read whole through the engine's per-line order; single
// letters never taken for a ligature; and the verifiers' edge rules on
// states set by hand.
#include "FreFixture.h"
#include "RenderedState.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using TouchingF = RecogTest;

// Counts renderings, not letters: touched are those whose span became a single component, right
// are those among them whose codes all matched.
struct Reading {
    int touched = 0, right = 0;
};

// Renders "x <text> x" with the tracking tightened (from 0 down to -6 px)
// until the text between the carriers is one component, reads the line and
// compares the codes of the records over that span with `want`.
void readTouching(const std::string& text, const std::u16string& want, const LineOptions& base, Reading& r,
                  std::string* misses)
{
    // Goes from loose to tight and stops at the first tracking that joins the span, so a text is
    // read at its lightest touch and counted at most once. If none of the seven values joins it,
    // nothing is counted.
    for (int t = 0; t >= -6; --t) {
        LineOptions o = base;
        o.tracking = t;
        auto line = renderLatinLine("x " + text + " x", o);
        ASSERT_TRUE(line);
        // The first and last glyphs are the x carriers, so fewer than three glyphs leave nothing
        // between them to read.
        if (line->glyphs.size() < 3)
            return;
        // The extreme start values let the first glyph inside the carriers set both edges.
        int left = 1 << 30, right = -1;
        for (size_t g = 1; g + 1 < line->glyphs.size(); ++g) {
            left = std::min(left, line->glyphs[g].left);
            right = std::max(right, line->glyphs[g].right);
        }
        OCN_LINE* rec = buildLineRecord(*line);
        auto inSpan = [&](const OCN_CHAR* c) {
            // A record belongs to the span if the middle of its box does, so a small overhang at
            // either edge does not exclude it, and the carriers stay out.
            const int mid = (c->box.left + c->box.right) / 2;
            return mid >= left && mid <= right;
        };
        int before = 0;
        for (const OCN_CHAR* c = rec->char_list; c; c = c->next)
            before += inSpan(c);
        // Any count but one means the text is not a single component at this tracking. The record
        // is freed before the next pass builds a new one.
        if (before != 1) {
            ocn_line_free(rec);
            continue;
        }
        OCN_IMAGE page = lineImage(*line);
        runLineDriver(page, rec);
        std::u16string got;
        // The list is walked again from its head because the driver may have turned the one record
        // into several: a joined "fi" has to give two letters here.
        for (const OCN_CHAR* c = rec->char_list; c; c = c->next)
            if (inSpan(c))
                got += static_cast<char16_t>(c->codes[0]);
        ++r.touched;
        // The length of misses is tested before a miss is added, so the text may run slightly past
        // 400. Two-byte texts are letter pairs and are printed as they are; a ligature takes three
        // bytes in UTF-8 and is shown as "lig".
        if (got == want)
            ++r.right;
        else if (misses && misses->size() < 400) {
            *misses += text.size() == 2 ? text : std::string("lig");
            *misses += "->";
            // Codes outside printable ASCII become a question mark, so the report stays plain
            // text.
            for (char16_t ch : got)
                *misses += ch > 32 && ch < 127 ? static_cast<char>(ch) : '?';
            *misses += ' ';
        }
        ocn_line_free(rec);
        return;
    }
}

const std::vector<LatinFace> kDejaVu{LatinFace::DejaVuSans, LatinFace::DejaVuSerif};

} // namespace

TEST_F(TouchingF, LigaturesAndTightPairsReadWhole)
{
    struct Case {
        const char* text;
        std::u16string want;
        std::vector<LatinFace> faces;
    };
    // The first four cases render a single ligature character, yet they want the separate letters,
    // just as the pairs do.
    const std::vector<Case> cases = {
        {"\xEF\xAC\x81", u"fi", fourFaces()}, // U+FB01
        {"\xEF\xAC\x82", u"fl", fourFaces()}, // U+FB02
        {"\xEF\xAC\x80", u"ff", kDejaVu},     // U+FB00
        {"\xEF\xAC\x83", u"ffi", kDejaVu},    // U+FB03
        {"fr", u"fr", fourFaces()},
        {"ft", u"ft", fourFaces()},
        {"fu", u"fu", fourFaces()},
        {"fi", u"fi", fourFaces()},
        {"fl", u"fl", fourFaces()},
        {"ff", u"ff", fourFaces()},
    };
    Reading all;
    std::string misses;
    for (const Case& c : cases) {
        // Starts afresh for each case so that its printed line shows that case alone; the sums go
        // into all, and misses is shared by the cases.
        Reading one;
        for (LatinFace face : c.faces)
            for (double pt : {9.0, 11.0, 14.0})
                for (double phase : {0.0, 0.5}) {
                    // Three sizes and two phases make six renderings for each face, so a case
                    // limited to kDejaVu gets twelve.
                    LineOptions o;
                    o.face = face;
                    o.pointSize = pt;
                    o.phase = phase;
                    readTouching(c.text, c.want, o, one, &misses);
                }
        std::printf("%-4s touched %3d  read whole %3d\n", c.text[0] == 'f' ? c.text : "lig", one.touched, one.right);
        all.touched += one.touched;
        all.right += one.right;
    }
    const double share = all.touched ? 100.0 * all.right / all.touched : 0.0;
    std::printf("touching f renderings %d, read right %d (%.1f%%)\nmisses: %s\n", all.touched, all.right, share,
                misses.c_str());
    // Only the presence of touching renderings is asserted. The share read right is printed, so a
    // change in it shows in the output and not as a failure.
    EXPECT_GT(all.touched, 0);
}

TEST_F(TouchingF, SingleLettersAreNotTakenForLigatures)
{
    // each verifier against the single characters whose shape key it answers for
    struct Verifier {
        const char* name;
        int (*fn)(FRE_CHAR_STATE*);
        // The lists overlap: key 1602 stands under fr, ft, fu and fi, so one rendering may be
        // offered to several verifiers.
        std::vector<int> keys;
        int offered = 0, taken = 0;
    };
    std::vector<Verifier> vs = {
        {"ffi", FRE_3char_ffi, {-1, 1103, 1118, 1603, 1606, 1617, 1618, 1718}},
        {"fr", FRE_2char_fr, {1602, 1702, 1802, 1902, 1610, 1710, 1810, 1910}},
        {"fl", FRE_2char_fl, {1102, 1109}},
        {"ft", FRE_2char_ft, {1800, 1113, 1613, 1602, 1702, 1802, 1106, 1606}},
        {"fu", FRE_2char_fu, {1602, 1603, 1702, 1703}},
        {"fi", FRE_2char_fi, {-1, 1700, 1610, 1710, 1810, 1602, 1702, 1802, 2602, 6800}},
        {"ff", FRE_2char_ff, {1102, 1106, 1606, 6106, 6606, 1113, 1115, 1613, 1615, 6115, 6615}}};
    forEachRendering("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789&%", fourFaces(),
                     [&](char, FRE_CHAR_STATE& s) {
                         for (Verifier& v : vs) {
                             // Renderings with other keys are left out of offered as well, since
                             // counting them would dilute the share of false acceptances.
                             if (std::find(v.keys.begin(), v.keys.end(), s.shape_key) == v.keys.end())
                                 continue;
                             ++v.offered;
                             // All verifiers work on the same state by reference, so the result of
                             // the one before must be cleared first.
                             clearResult(&s);
                             v.taken += v.fn(&s) == 1;
                         }
                     });
    for (const Verifier& v : vs) {
        // A verifier that was offered nothing gets a share of 0 and passes the limit below.
        const double share = v.offered ? 100.0 * v.taken / v.offered : 0.0;
        std::printf("%-3s accepts %d of %d single characters of its keys (%.2f%%)\n", v.name, v.taken, v.offered,
                    share);
        // The limit is a share, not a count: of 150 characters offered, 3 accepted make 2.0
        // percent and pass, while 4 make about 2.7 and fail.
        EXPECT_LE(share, 2.0) << v.name;
    }
}
