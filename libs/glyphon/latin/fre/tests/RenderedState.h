// Rendered characters for the recogniser's tests: the state of one glyph
// after the first and secondary feature passes, and the share of glyphs
// over faces, sizes and phases that pass a test.
#pragma once

#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fretest {

// Renders `ch` alone on a line and hands its featured state to `use`;
// false when the line gave no character.
inline bool withRenderedState(const glyphon::testkit::LineOptions& o, char ch,
                              const std::function<void(FRE_CHAR_STATE&)>& use)
{
    using namespace glyphon::testkit;
    auto line = renderLatinLine(std::string(1, ch), o);
    if (!line)
        return false;
    OCN_IMAGE page = lineImage(*line);
    OCN_LINE* rec = buildLineRecord(*line);
    OCN_CHAR_IMAGE img{};
    const bool decoded = GetRecogCharData(&page, &img, rec->char_list, nullptr, 1) == 1;
    if (decoded) {
        StatePtr s = stateOf(img);
        s->pass_tag = 0x101;
        s->language_mask = OCN_LANG_ENGLISH;
        FRE_coll_feature(s.get());
        FRE_hook_init(s.get());
        use(*s);
        DUVAD_free(img.pixels);
    }
    ocn_line_free(rec);
    return decoded;
}

// Clears the result fields a verifier writes, so a test sees only its own.
inline void clearResult(FRE_CHAR_STATE* s)
{
    s->result_code = s->second_code = s->third_code = 0;
    s->code_count = 0;
    s->verifier_flags = 0;
    for (uint16_t& c : s->candidates)
        c = 0;
}

inline const std::vector<glyphon::testkit::LatinFace>& fourFaces()
{
    using glyphon::testkit::LatinFace;
    static const std::vector<LatinFace> faces{LatinFace::DejaVuSans, LatinFace::DejaVuSerif,
                                              LatinFace::LiberationSans, LatinFace::LiberationSerif};
    return faces;
}

// Hands every rendering of the characters in the faces, at 9, 11 and 14
// points and four phases, to `use` with its character.
inline void forEachRendering(const std::string& chars, const std::vector<glyphon::testkit::LatinFace>& faces,
                             const std::function<void(char, FRE_CHAR_STATE&)>& use, bool italic = false)
{
    for (char ch : chars)
        for (glyphon::testkit::LatinFace face : faces)
            for (double pt : {9.0, 11.0, 14.0})
                for (double phase : {0.0, 0.25, 0.5, 0.75}) {
                    glyphon::testkit::LineOptions o;
                    o.face = face;
                    o.italic = italic;
                    o.pointSize = pt;
                    o.phase = phase;
                    withRenderedState(o, ch, [&](FRE_CHAR_STATE& s) { use(ch, s); });
                }
}

// Share (percent) of those renderings that satisfy the test.
inline double renderedShare(const std::string& chars, const std::vector<glyphon::testkit::LatinFace>& faces,
                            const std::function<bool(FRE_CHAR_STATE&)>& test, bool italic = false)
{
    int all = 0, hits = 0;
    forEachRendering(
        chars, faces,
        [&](char, FRE_CHAR_STATE& s) {
            ++all;
            hits += test(s);
        },
        italic);
    return all ? 100.0 * hits / all : 0.0;
}

// Share of the renderings in the faces (the four upright ones unless
// given) that the verifier accepts as the code.
inline double acceptedShare(const std::string& chars, int (*verifier)(FRE_CHAR_STATE*), uint16_t code,
                            const std::vector<glyphon::testkit::LatinFace>& faces = fourFaces(), bool italic = false)
{
    return renderedShare(
        chars, faces,
        [&](FRE_CHAR_STATE& s) {
            s.result_code = 0;
            return verifier(&s) == 1 && s.result_code == code;
        },
        italic);
}

// One verifier on rendered letters: the share of `letter` it accepts as
// `code` and the share of `others` it takes for it, printed and held to
// 95 % and 2 %.
struct VerifierShares {
    const char* what;
    const char* letter;
    const char* others;
    int (*verifier)(FRE_CHAR_STATE*);
    uint16_t code;
    std::vector<glyphon::testkit::LatinFace> faces = fourFaces();
    bool italic = false;
};

inline void expectShares(const VerifierShares& c)
{
    const double own = acceptedShare(c.letter, c.verifier, c.code, c.faces, c.italic);
    const double others = acceptedShare(c.others, c.verifier, c.code, c.faces, c.italic);
    std::printf("%s accepted as %c %5.1f%%   %s accepted as %c %5.1f%%\n", c.what, c.code, own, c.others, c.code,
                others);
    EXPECT_GE(own, 95.0) << c.what;
    EXPECT_LE(others, 2.0) << c.what;
}

// A region over rows first..last with its middle row's span ml..mr, every
// other field 0.
inline FRE_REGION region(int first, int last, int mid, int ml, int mr)
{
    FRE_REGION r{};
    r.first_row = static_cast<int16_t>(first);
    r.last_row = static_cast<int16_t>(last);
    r.mid_row = static_cast<int16_t>(mid);
    r.mid_left = static_cast<int16_t>(ml);
    r.mid_right = static_cast<int16_t>(mr);
    return r;
}

} // namespace fretest
