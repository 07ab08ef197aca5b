// Feature dumps of rendered letters kept as expected values: n u I T E H t
// f a e in a serif and a sans face at an x-height of 20 pixels. A changed
// field shows here as a changed line of the dump.
#include "FreFixture.h"
#include "RenderedState.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/tests/tools/FeatureDump.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using FeatureDumps = RecogTest;

// The smallest point size (in steps of 0.05) at which the face's x is 20
// pixels tall at 300 dpi.
double sizeForXHeight(LatinFace face, int want)
{
    for (double pt = 6.0; pt <= 12.0; pt += 0.05) {
        LineOptions o;
        o.face = face;
        o.pointSize = pt;
        auto line = renderLatinLine("x", o);
        if (line && line->xHeight == want)
            return pt;
    }
    return 0;
}

std::string dumpOf(LatinFace face, double pt, char ch)
{
    LineOptions o;
    o.face = face;
    o.pointSize = pt;
    std::string text;
    withRenderedState(o, ch, [&](FRE_CHAR_STATE& s) { text = fre::dumpFeatures(s); });
    return text;
}

} // namespace

TEST_F(FeatureDumps, LettersAtXHeight20)
{
    const struct {
        LatinFace face;
        const char* name;
    } faces[] = {{LatinFace::DejaVuSerif, "DejaVuSerif"}, {LatinFace::LiberationSans, "LiberationSans"}};
    for (const auto& f : faces) {
        const double pt = sizeForXHeight(f.face, 20);
        ASSERT_GT(pt, 0.0) << f.name << ": no size gives an x-height of 20 pixels";
        for (char ch : std::string("nuITEHtfae")) {
            const std::string got = dumpOf(f.face, pt, ch);
            ASSERT_FALSE(got.empty()) << f.name << " " << ch;
            const std::string file = std::string("tests/dumps/") + f.name + "-" + ch + ".txt";
            std::ifstream in(file);
            std::stringstream want;
            want << in.rdbuf();
            EXPECT_EQ(got, want.str()) << f.name << " at " << pt << " pt, " << ch << " (" << file << ")\n" << got;
        }
    }
}
