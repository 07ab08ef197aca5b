// The template re-checks on the prose corpus: the lines read in the faces
// held out of every database, once with the template recogniser built from
// the build faces and once with a recogniser that refuses every image (so
// no re-check changes anything). Counts the characters read right both ways
// and the records the re-checks changed, and how many of those are right.
#include "libs/glyphon/latin/post/tests/PostLines.h"

#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/post/TemplateRechecks.h"
#include "libs/glyphon/testkit/LatinLine.h"
#include "tools/testkit/Sandbox.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace glyphon::testkit;

namespace {

class TemplateRecheckProof : public ocntest::EngineTest {};

// Answers as the template recogniser does for an image it rejects.
int templateRecheckProofRefuseEveryImage(const uint8_t*, int, int, int, int, int, int16_t* code)
{
    *code = 64;
    return 1;
}

struct Record {
    OCN_RECT box;
    uint16_t code;
};

struct Tally {
    int glyphs = 0, right = 0, changed = 0, changedRight = 0;
};

// Reads the lines and keeps every record's box and code per line; counts
// the glyphs and the records that hold exactly one glyph and read it.
std::vector<std::vector<Record>> readLines(std::vector<RenderedLine>& lines, const std::string& dictionary,
                                           Tally& t)
{
    OCN_BLOCK* block = nullptr;
    readBlock(lines, OCN_LANG_ENGLISH, &block, dictionary);
    std::vector<std::vector<Record>> out;
    size_t i = 0;
    for (const OCN_LINE* l = block && block->sblk_list ? block->sblk_list->line_list : nullptr; l && i < lines.size();
         l = l->next, ++i) {
        const auto truth = truthOfRecords(lines[i], l);
        std::vector<Record> recs;
        size_t k = 0;
        for (const OCN_CHAR* c = l->char_list; c; c = c->next, ++k) {
            recs.push_back({c->box, c->codes[0]});
            t.right += truth[k].size() == 1 && truth[k][0] == c->codes[0];
        }
        for (const LineGlyph& g : lines[i].glyphs)
            t.glyphs += g.code != U' ';
        out.push_back(std::move(recs));
    }
    ocn_block_free(block);
    return out;
}

bool sameBox(const OCN_RECT& a, const OCN_RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST_F(TemplateRecheckProof, TheRechecksOnTheProseCorpus)
{
    const std::string share = suite::test::buildDir() + "/share/glyphon/";
    ASSERT_EQ(PENG_Init_System(5, (share + "PENG/").c_str()), 1) << "the build makes the template database";
    struct Unload {
        ~Unload()
        {
            glyphon::latin::fre::setTemplateRecogniser(nullptr);
            PENG_Term_System();
        }
    } unload;
    std::vector<std::string> text;
    {
        std::ifstream in(suite::test::fixture("libs/glyphon/latin/post/tests/data/prose.txt"));
        for (std::string l; std::getline(in, l);)
            if (!l.empty())
                text.push_back(l);
    }
    ASSERT_FALSE(text.empty());
    Tally without, with;
    for (LatinFace face : {LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                           LatinFace::LiberationSerif})
        for (double size : {9.0, 10.0, 12.0}) {
            std::vector<RenderedLine> lines;
            LineOptions o;
            o.face = face;
            o.pointSize = size;
            o.edgeNoise = 0.03;
            for (size_t i = 0; i < text.size(); ++i) {
                o.seed = static_cast<unsigned>(1 + i);
                o.phase = static_cast<double>(i % 4) / 4.0;
                auto r = renderLatinLine(text[i], o);
                ASSERT_TRUE(r) << latinFaceName(face) << ": scripts/deps.sh installs the face";
                lines.push_back(std::move(*r));
            }
            glyphon::latin::fre::setTemplateRecogniser(&templateRecheckProofRefuseEveryImage);
            const auto before = readLines(lines, share, without);
            glyphon::latin::fre::setTemplateRecogniser(nullptr);
            Tally t;
            const auto after = readLines(lines, share, t);
            with.glyphs += t.glyphs;
            with.right += t.right;
            // a record of the second reading whose box or code the first
            // reading has not is a change of the re-checks
            for (size_t i = 0; i < after.size() && i < before.size(); ++i) {
                const auto truth = [&] {
                    OCN_LINE probe{};
                    std::vector<OCN_CHAR> chars(after[i].size());
                    for (size_t k = 0; k < chars.size(); ++k) {
                        chars[k].box = after[i][k].box;
                        chars[k].next = k + 1 < chars.size() ? &chars[k + 1] : nullptr;
                    }
                    probe.char_list = chars.empty() ? nullptr : chars.data();
                    return truthOfRecords(lines[i], &probe);
                }();
                for (size_t k = 0; k < after[i].size(); ++k) {
                    const Record& r = after[i][k];
                    if (r.code == ' ')
                        continue;
                    bool same = false;
                    for (const Record& b : before[i])
                        same = same || (sameBox(b.box, r.box) && b.code == r.code);
                    if (same)
                        continue;
                    ++with.changed;
                    with.changedRight += truth[k].size() == 1 && truth[k][0] == r.code;
                }
            }
        }
    std::printf("characters read right: without the re-checks %d of %d (%.2f%%), with them %d (%.2f%%)\n",
                without.right, without.glyphs, 100.0 * without.right / without.glyphs, with.right,
                100.0 * with.right / with.glyphs);
    std::printf("records the re-checks changed %d, right %d\n", with.changed, with.changedRight);
    ASSERT_EQ(with.glyphs, without.glyphs);
    // the re-checks lower no accuracy, and at least two thirds of what they
    // change comes out right
    EXPECT_GE(with.right, without.right);
    EXPECT_GE(3 * with.changedRight, 2 * with.changed);
}
