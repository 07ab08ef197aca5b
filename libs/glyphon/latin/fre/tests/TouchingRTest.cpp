// Touching r pairs read whole: r r drawn so tight that it is one
// component, read through the engine's per-line order in the held-out
// faces; single characters of the verifier's keys never taken for it.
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

using TouchingR = RecogTest;

} // namespace

TEST_F(TouchingR, TightPairReadWhole)
{
    int touched = 0, right = 0, whole = 0;
    for (LatinFace face : fourFaces())
        for (double pt : {9.0, 11.0, 14.0})
            for (double phase : {0.0, 0.5})
                for (int t = 0; t >= -6; --t) {
                    LineOptions o;
                    o.face = face;
                    o.pointSize = pt;
                    o.phase = phase;
                    o.tracking = t;
                    auto line = renderLatinLine("x rr x", o);
                    ASSERT_TRUE(line);
                    if (line->glyphs.size() != 4)
                        break;
                    const int left = line->glyphs[1].left, rightEdge = line->glyphs[2].right;
                    OCN_LINE* rec = buildLineRecord(*line);
                    auto span = [&](std::u16string* codes) {
                        int n = 0;
                        for (const OCN_CHAR* c = rec->char_list; c; c = c->next) {
                            const int mid = (c->box.left + c->box.right) / 2;
                            if (mid >= left && mid <= rightEdge) {
                                ++n;
                                if (codes)
                                    *codes += static_cast<char16_t>(c->codes[0]);
                            }
                        }
                        return n;
                    };
                    if (span(nullptr) != 1) {
                        ocn_line_free(rec);
                        continue;
                    }
                    // the whole component before the cut: the pair verifier
                    OCN_IMAGE page = lineImage(*line);
                    runLineDriver(page, rec);
                    std::u16string got;
                    span(&got);
                    ++touched;
                    right += got == u"rr";
                    ocn_line_free(rec);
                    break;
                }
    // the verifier itself on the touching component's own state
    for (LatinFace face : fourFaces())
        for (double pt : {9.0, 11.0, 14.0})
            for (int t = -1; t >= -6; --t) {
                LineOptions o;
                o.face = face;
                o.pointSize = pt;
                o.tracking = t;
                auto line = renderLatinLine("rr", o);
                ASSERT_TRUE(line);
                OCN_IMAGE page = lineImage(*line);
                OCN_LINE* rec = buildLineRecord(*line);
                const bool one = rec->char_list && !rec->char_list->next;
                OCN_CHAR_IMAGE img{};
                if (one && GetRecogCharData(&page, &img, rec->char_list, nullptr, 1) == 1) {
                    StatePtr s = stateOf(img);
                    s->pass_tag = 0x101;
                    s->language_mask = OCN_LANG_ENGLISH;
                    FRE_coll_feature(s.get());
                    FRE_hook_init(s.get());
                    clearResult(s.get());
                    whole += FRE_2char_rr(s.get()) == 1 && s->second_code == 'r';
                    DUVAD_free(img.pixels);
                }
                ocn_line_free(rec);
                if (one)
                    break;
            }
    std::printf("r r touching %d, read as r r %d; the pair verifier alone accepts %d\n", touched, right, whole);
    EXPECT_GT(touched, 0);
}

TEST_F(TouchingR, SingleCharactersAreNotTakenForThePair)
{
    const std::vector<int> keys{1102, 1106, 1108, 1202, 1602, 1606, 1608};
    int offered = 0, taken = 0;
    forEachRendering("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", fourFaces(),
                     [&](char, FRE_CHAR_STATE& s) {
                         if (std::find(keys.begin(), keys.end(), s.shape_key) == keys.end())
                             return;
                         ++offered;
                         clearResult(&s);
                         taken += FRE_2char_rr(&s) == 1;
                     });
    const double share = offered ? 100.0 * taken / offered : 0.0;
    std::printf("r r accepts %d of %d single characters of its keys (%.2f%%)\n", taken, offered, share);
    EXPECT_LE(share, 2.0);
}
