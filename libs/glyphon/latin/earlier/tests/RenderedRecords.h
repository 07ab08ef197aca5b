// Rendered lines for the earlier classifier's doors: every record of a line
// featured as the normal pass features it, handed over with what the line
// truly holds there, so a proof can ask the earlier switch (or one
// recogniser) about exactly the records it reaches.
#pragma once

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/fre/Fre.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/tests/RenderedState.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace earliertest {

// What a record holds and its line's metrics.
struct RecordView {
    std::vector<char32_t> truth;
    int32_t m0, m1, m2; // x-height, tall height, baseline
};

// A change to the record's image before it is featured.
using ImageEdit = std::function<void(OCN_CHAR_IMAGE&)>;

// Renders `text` and hands each record's featured state to `use`; `edit`
// may alter the image first (it is told which record it is by the truth).
inline void forEachRecord(const std::string& text, const glyphon::testkit::LineOptions& o, uint32_t languageMask,
                          const std::function<void(const RecordView&, FRE_CHAR_STATE&)>& use,
                          const std::function<bool(const std::vector<char32_t>&)>& wanted,
                          const std::function<void(const std::vector<char32_t>&, OCN_CHAR_IMAGE&)>& edit = {})
{
    using namespace glyphon::testkit;
    auto line = renderLatinLine(text, o);
    if (!line)
        return;
    OCN_IMAGE page = lineImage(*line);
    OCN_LINE* rec = buildLineRecord(*line, languageMask);
    DecideCharImageProcessMode(rec);
    LineHeightAnalysis(rec);
    const auto truth = truthOfRecords(*line, rec);
    const auto lineTop = static_cast<uint16_t>(rec->deskew_box.top);
    size_t i = 0;
    OCN_CHAR* previous = nullptr;
    uint16_t prevCode = 0;
    for (OCN_CHAR* c = rec->char_list; c; previous = c, c = c->next, ++i) {
        const std::vector<char32_t> t = i < truth.size() ? truth[i] : std::vector<char32_t>{};
        const uint16_t own = t.size() == 1 ? static_cast<uint16_t>(t[0]) : 0;
        OCN_CHAR_IMAGE img{};
        if (!wanted(t) || GetRecogCharData(&page, &img, c, previous, 1) != 1) {
            prevCode = own;
            continue;
        }
        if (edit)
            edit(t, img);
        fretest::StatePtr s = fretest::stateOf(img);
        s->prev_char_code = prevCode;
        s->top_offset = static_cast<int16_t>(c->box.top - lineTop);
        s->language_mask = languageMask;
        s->code_count = 1;
        s->char_type = static_cast<uint8_t>(FRE_char_type(rec->x_height, rec->cap_height, rec->baseline,
                                                          s->top_offset, c->box.bottom - c->box.top + 1));
        s->pass_tag = 0x101;
        if (FRE_coll_feature(s.get())) {
            FRE_hook_init(s.get());
            fretest::clearResult(s.get());
            use(RecordView{t, rec->x_height, rec->cap_height, rec->baseline}, *s);
        }
        DUVAD_free(img.pixels);
        prevCode = own;
    }
    ocn_line_free(rec);
}

// Every face, x-heights of about 14, 20 and 28 pixels and four phases.
inline void forEachSetting(const std::function<void(const glyphon::testkit::LineOptions&)>& use,
                           std::initializer_list<double> sizes = {6.3, 9.0, 12.6})
{
    for (glyphon::testkit::LatinFace face : fretest::fourFaces())
        for (double pt : sizes)
            for (double phase : {0.0, 0.25, 0.5, 0.75}) {
                glyphon::testkit::LineOptions o;
                o.face = face;
                o.pointSize = pt;
                o.phase = phase;
                use(o);
            }
}

// One pixel of a record's image.
inline bool black(const OCN_CHAR_IMAGE& img, int r, int c)
{
    const uint8_t* row = img.pixels + static_cast<size_t>(r) * img.row_bytes;
    return img.bits == 8 ? row[c] != 0 : (row[c >> 3] & (0x80 >> (c & 7))) != 0;
}
inline void whiten(OCN_CHAR_IMAGE& img, int r, int c)
{
    uint8_t* row = img.pixels + static_cast<size_t>(r) * img.row_bytes;
    if (img.bits == 8)
        row[c] = 0;
    else
        row[c >> 3] = static_cast<uint8_t>(row[c >> 3] & ~(0x80 >> (c & 7)));
}

// A one-pixel white cut down the middle column through the topmost stroke:
// the top of the upper loop opens.
inline void cutTopStroke(OCN_CHAR_IMAGE& img)
{
    const int c = img.width / 2;
    int r = 0;
    while (r < img.height && !black(img, r, c))
        ++r;
    while (r < img.height && black(img, r, c))
        whiten(img, r++, c);
}

// The same cut from the bottom through the lowest stroke: the bottom of the
// lower loop opens.
inline void cutBottomStroke(OCN_CHAR_IMAGE& img)
{
    const int c = img.width / 2;
    int r = img.height - 1;
    while (r >= 0 && !black(img, r, c))
        --r;
    while (r >= 0 && black(img, r, c))
        whiten(img, r--, c);
}

} // namespace earliertest
