// Prints every feature field of one rendered glyph:
//   glyphon_fre_feature_dump <DejaVuSans|DejaVuSerif|LiberationSans|LiberationSerif>[Italic] <points> <character>
// The glyph is rendered at 300 dpi, cut from its line as the engine cuts a
// character and taken through the shape key and the secondary pass.
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/fre/Fre.h"
#include "libs/glyphon/latin/fre/tests/tools/FeatureDump.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace glyphon::testkit;

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <face> <points> <character>\n", argv[0]);
        return 2;
    }
    std::string face = argv[1];
    LineOptions o;
    // The length test keeps a bare "Italic" whole, so it is reported below as an unknown face
    // instead of becoming an empty name.
    if (face.size() > 6 && face.ends_with("Italic")) {
        o.italic = true; // the face's italic or oblique member
        face.resize(face.size() - 6);
    }
    if (face == "DejaVuSans")
        o.face = LatinFace::DejaVuSans;
    else if (face == "DejaVuSerif")
        o.face = LatinFace::DejaVuSerif;
    else if (face == "LiberationSans")
        o.face = LatinFace::LiberationSans;
    else if (face == "LiberationSerif")
        o.face = LatinFace::LiberationSerif;
    else {
        std::fprintf(stderr, "unknown face %s\n", face.c_str());
        return 2;
    }
    // atof gives 0 for text that does not start with a number, so the lower limit catches such
    // input too.
    o.pointSize = std::atof(argv[2]);
    if (o.pointSize <= 0 || o.pointSize > 200) {
        std::fprintf(stderr, "points must be between 0 and 200\n");
        return 2;
    }
    // The memory bank comes up first, ahead of the record setup and of the calls that build the
    // line and cut the character.
    DUVAD_mem_init_bank();
    ocn_init_line();
    ocn_init_char();
    ocn_init_cpnt();
    auto line = renderLatinLine(argv[3], o);
    if (!line) {
        std::fprintf(stderr, "the face is not installed: run scripts/deps.sh\n");
        return 1;
    }
    OCN_IMAGE page = lineImage(*line);
    OCN_LINE* rec = buildLineRecord(*line);
    if (!rec || !rec->char_list) {
        std::fprintf(stderr, "nothing inked\n");
        return 1;
    }
    OCN_CHAR_IMAGE img{};
    // Cuts the first character of the line; if the argument yields several, the rest are ignored.
    if (GetRecogCharData(&page, &img, rec->char_list, nullptr, 1) != 1)
        return 1;
    FRE_CHAR_STATE* s = FRE_new_state();
    s->height = img.height;
    s->width = img.width;
    // Stays 1 unless the features were printed, so a failed setup or conversion still passes
    // through the frees below.
    int rc = 1;
    if (CharOCRInit(s) && FRE_bit_to_gap(&img, s) >= 0) {
        // The order matters: the shape key comes first, the language mask is set before the
        // secondary pass, and the dump comes last so that it sees the results of both.
        FRE_HW_feature(s);
        s->pass_tag = 0x101;
        s->language_mask = OCN_LANG_ENGLISH;
        FRE_coll_feature(s);
        FRE_hook_init(s);
        std::fputs(fre::dumpFeatures(*s).c_str(), stdout);
        rc = 0;
    }
    FRE_free_state(s);
    DUVAD_free(img.pixels);
    ocn_line_free(rec);
    return rc;
}
