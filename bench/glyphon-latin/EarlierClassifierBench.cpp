// Speed of the earlier Latin classifier beside the new one on the same
// prepared states: every character record of the prose corpus (Liberation
// Serif and DejaVu Sans, 10 pt, 300 dpi, mild edge noise) is featured as the
// normal pass features it, and each classifier's key switch is timed on its
// own fresh copy of that state (the recognisers rewrite state fields, so no
// state is classified twice). Prints characters per second of each and
// their ratio, best of the runs.
//
//   glyphon_latin_earlier_bench [runs]
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/latin/fre/Fre.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreState.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace glyphon::testkit;

namespace {

struct StateFree {
    void operator()(FRE_CHAR_STATE* s) const { FRE_free_state(s); }
};
using StatePtr = std::unique_ptr<FRE_CHAR_STATE, StateFree>;

// One character record as the normal pass gives it to the key switches.
struct Prepared {
    std::vector<uint8_t> pixels;
    OCN_CHAR_IMAGE image{};
    uint16_t previous = 0;
    int16_t topOffset = 0;
    uint8_t type = 0;
    int32_t m0 = 0, m1 = 0, m2 = 0;
};

// A fresh featured state of the record; null when featuring refuses it.
StatePtr featured(const Prepared& p)
{
    StatePtr s(FRE_new_state());
    s->height = p.image.height;
    s->width = p.image.width;
    CharOCRInit(s.get());
    FRE_bit_to_gap(&p.image, s.get());
    FRE_HW_feature(s.get());
    s->prev_char_code = p.previous;
    s->top_offset = p.topOffset;
    s->language_mask = OCN_LANG_ENGLISH;
    s->code_count = 1;
    s->char_type = p.type;
    s->pass_tag = 0x101;
    if (!FRE_coll_feature(s.get()))
        return nullptr;
    FRE_hook_init(s.get());
    return s;
}

std::vector<Prepared> prepare(const std::vector<std::string>& text, LatinFace face)
{
    std::vector<Prepared> out;
    unsigned seed = 0;
    for (const std::string& t : text) {
        LineOptions o;
        o.face = face;
        o.pointSize = 10;
        o.edgeNoise = 0.03;
        o.seed = ++seed;
        auto line = renderLatinLine(t, o);
        if (!line)
            return {};
        OCN_IMAGE page = lineImage(*line);
        OCN_LINE* rec = buildLineRecord(*line);
        DecideCharImageProcessMode(rec);
        LineHeightAnalysis(rec);
        const auto lineTop = rec->deskew_box.top;
        const auto truth = truthOfRecords(*line, rec);
        size_t i = 0;
        OCN_CHAR* previous = nullptr;
        for (OCN_CHAR* c = rec->char_list; c; previous = c, c = c->next, ++i) {
            OCN_CHAR_IMAGE img{};
            if (GetRecogCharData(&page, &img, c, previous, 1) != 1)
                continue;
            Prepared p;
            const size_t bytes = static_cast<size_t>(img.row_bytes) * img.height;
            p.pixels.assign(img.pixels, img.pixels + bytes);
            p.pixels.resize(bytes + 32, 0);
            p.image = img;
            p.image.pixels = p.pixels.data();
            DUVAD_free(img.pixels);
            p.previous = i > 0 && truth[i - 1].size() == 1 ? static_cast<uint16_t>(truth[i - 1][0]) : 0;
            p.topOffset = static_cast<int16_t>(c->box.top - lineTop);
            p.type = static_cast<uint8_t>(FRE_char_type(rec->x_height, rec->cap_height, rec->baseline, p.topOffset,
                                                        c->box.bottom - c->box.top + 1));
            p.m0 = rec->x_height;
            p.m1 = rec->cap_height;
            p.m2 = rec->baseline;
            out.push_back(std::move(p));
        }
        ocn_line_free(rec);
    }
    return out;
}

using Switch = int (*)(int32_t, int32_t, int32_t, FRE_CHAR_STATE*);

// Seconds spent inside the switch over every prepared state (featuring
// untimed), and how many states it accepted.
double timeSwitch(const std::vector<Prepared>& states, Switch classify, long& accepted)
{
    double seconds = 0;
    accepted = 0;
    for (const Prepared& p : states) {
        StatePtr s = featured(p);
        if (!s)
            continue;
        const auto t0 = std::chrono::steady_clock::now();
        accepted += classify(p.m0, p.m1, p.m2, s.get()) == 1;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    DUVAD_mem_init_bank();
    ocn_init_block();
    ocn_init_subblock();
    ocn_init_line();
    ocn_init_char();
    ocn_init_cpnt();
    std::vector<std::string> text;
    std::ifstream in(CORPUS_FILE);
    for (std::string l; std::getline(in, l);)
        if (!l.empty())
            text.push_back(l);
    std::vector<Prepared> states;
    for (LatinFace face : {LatinFace::LiberationSerif, LatinFace::DejaVuSans}) {
        auto more = prepare(text, face);
        if (more.empty()) {
            std::fprintf(stderr, "fonts missing: run scripts/deps.sh\n");
            return 1;
        }
        for (Prepared& p : more)
            states.push_back(std::move(p));
    }
    double earlier = 1e300, newer = 1e300;
    long earlierAccepted = 0, newAccepted = 0;
    for (int r = 0; r < runs; ++r) {
        earlier = std::min(earlier, timeSwitch(states, FRE_latin_classify_old, earlierAccepted));
        newer = std::min(newer, timeSwitch(states, FRE_latin_classify_new, newAccepted));
    }
    const double n = static_cast<double>(states.size());
    std::printf("%zu prepared states (prose corpus, Liberation Serif and DejaVu Sans 10 pt), best of %d runs\n",
                states.size(), runs);
    std::printf("  earlier classifier: %10.0f characters/s (%ld accepted)\n", n / earlier, earlierAccepted);
    std::printf("  new classifier:     %10.0f characters/s (%ld accepted)\n", n / newer, newAccepted);
    std::printf("  earlier / new time: %.2f\n", earlier / newer);
    return 0;
}
