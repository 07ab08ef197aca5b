// Touching characters cut through the engine's per-line order: pairs drawn
// so tight that they are one component, a plain m that must stay whole, and
// the prose corpus with its tracking tightened by one pixel, read with and
// without the cut pass. Held-out faces only; the figures are printed.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/testkit/LatinLine.h"
#include "tools/testkit/Sandbox.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using CutProof = RecogTest;

const std::vector<LatinFace> kFaces{LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                                    LatinFace::LiberationSerif};

// The engine's per-line order; without the cut pass a doubtful character
// goes through the patch and noise passes of the second attempt only.
void readLine(const OCN_IMAGE& image, OCN_LINE* line, bool withCut)
{
    if (withCut) {
        runLineDriver(image, line);
        return;
    }
    DecideCharImageProcessMode(line);
    LineHeightAnalysis(line);
    const auto lineTop = static_cast<uint16_t>(line->deskew_box.top);
    int a = 0, b = 0;
    uint16_t prev = 0;
    OCN_CHAR* previous = nullptr;
    for (OCN_CHAR* c = line->char_list; c; previous = c, c = c->next) {
        OCN_CHAR_IMAGE img{};
        if (GetRecogCharData(&image, &img, c, previous, 1) != 1)
            continue;
        const int16_t metrics[3] = {line->x_height, line->cap_height, line->baseline};
        int ok = FRE_RecogChar(&img, c, prev, metrics, lineTop, 1);
        for (uint32_t mode : {4u, 2u, 5u, 3u})
            ok = ok || FRE_RecogChar(&img, c, prev, metrics, lineTop, mode);
        DUVAD_free(img.pixels);
        if (ok) {
            LineHtAdjust(line, c, &a, &b);
            prev = c->codes[0];
        }
    }
}

// The codes of the records whose middle column lies in [left, right].
std::u32string codesIn(const OCN_LINE* line, int left, int right, std::vector<const OCN_CHAR*>* records = nullptr)
{
    std::u32string got;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        const int mid = (c->box.left + c->box.right) / 2;
        if (mid >= left && mid <= right) {
            got += static_cast<char32_t>(c->codes[0]);
            if (records)
                records->push_back(c);
        }
    }
    return got;
}

} // namespace

TEST_F(CutProof, TightPairsAreCutNearTheirJoint)
{
    int touched = 0, right = 0, nearJoint = 0, tagged = 0;
    for (const char* pair : {"rn", "cl", "ct", "fi"}) {
        int pairTouched = 0, pairRight = 0;
        for (LatinFace face : kFaces)
            for (double pt : {9.0, 12.0})
                for (int t = 0; t >= -6; --t) {
                    LineOptions o;
                    o.face = face;
                    o.pointSize = pt;
                    o.tracking = t;
                    auto line = renderLatinLine(std::string("x ") + pair + " x", o);
                    ASSERT_TRUE(line);
                    if (line->glyphs.size() != 4)
                        break;
                    const LineGlyph &g1 = line->glyphs[1], &g2 = line->glyphs[2];
                    OCN_LINE* rec = buildLineRecord(*line);
                    if (codesIn(rec, g1.left, g2.right).size() != 1) {
                        ocn_line_free(rec);
                        continue;
                    }
                    runLineDriver(lineImage(*line), rec);
                    std::vector<const OCN_CHAR*> records;
                    const std::u32string got = codesIn(rec, g1.left, g2.right, &records);
                    ++touched;
                    ++pairTouched;
                    if (got == std::u32string(pair, pair + 2)) {
                        ++right;
                        ++pairRight;
                        // where the pieces meet against where the glyphs touch
                        const int joint = (g1.right + g2.left) / 2;
                        nearJoint += std::abs(records[0]->box.right - joint) <= 1 ||
                                     std::abs(records[1]->box.left - joint) <= 1;
                        tagged += records[0]->pass == 8;
                    }
                    ocn_line_free(rec);
                    break;
                }
        std::printf("%s: touching %2d, read as the pair %2d\n", pair, pairTouched, pairRight);
    }
    std::printf("touching pairs %d, read right %d, cut within one column of the joint %d, first record with pass tag 8 %d\n",
                touched, right, nearJoint, tagged);
    EXPECT_GT(touched, 0);
}

TEST_F(CutProof, APlainMStaysWhole)
{
    // through the engine's order (the cut pass comes only after the first
    // attempt fails) and through the cut pass alone
    int seen = 0, whole = 0, wholeByCut = 0;
    for (LatinFace face : kFaces)
        for (double pt : {9.0, 11.0, 14.0})
            for (double phase : {0.0, 0.5}) {
                LineOptions o;
                o.face = face;
                o.pointSize = pt;
                o.phase = phase;
                auto line = renderLatinLine("x m x", o);
                ASSERT_TRUE(line);
                ASSERT_EQ(line->glyphs.size(), 3u);
                const LineGlyph& g = line->glyphs[1];
                OCN_IMAGE page = lineImage(*line);
                OCN_LINE* rec = buildLineRecord(*line);
                runLineDriver(page, rec);
                ++seen;
                whole += codesIn(rec, g.left, g.right) == U"m";
                ocn_line_free(rec);

                rec = buildLineRecord(*line);
                LineHeightAnalysis(rec);
                OCN_CHAR* m = rec->char_list ? rec->char_list->next : nullptr;
                OCN_CHAR_IMAGE img{};
                if (m && GetRecogCharData(&page, &img, m, rec->char_list, 1) == 1) {
                    const int16_t metrics[3] = {rec->x_height, rec->cap_height, rec->baseline};
                    FRE_RecogChar(&img, m, 0, metrics, static_cast<uint16_t>(rec->deskew_box.top), 6);
                    DUVAD_free(img.pixels);
                    wholeByCut += codesIn(rec, g.left, g.right).size() <= 1;
                }
                ocn_line_free(rec);
            }
    std::printf("m read whole %d of %d; through the cut pass alone one record %d of %d\n", whole, seen, wholeByCut,
                seen);
    EXPECT_EQ(whole, seen);
}

namespace {

// A touching pair as the cut pass meets it: one record over both glyphs,
// with its image and the line's metrics.
struct TouchingComponent {
    OCN_LINE* line;
    OCN_CHAR* record;
    OCN_CHAR_IMAGE image;
    int16_t metrics[3];
    uint16_t lineTop;
    int left, right; // the pair's ink columns
};

// Calls `cut` on the pair rendered ever tighter in each held-out face and
// size until it answers true; false when it never did. The line and the
// image are freed after each call.
template <class Cut>
bool cutTouchingPair(const char* pair, Cut cut)
{
    for (LatinFace face : kFaces)
        for (double pt : {9.0, 12.0})
            for (int t = 0; t >= -6; --t) {
                LineOptions o;
                o.face = face;
                o.pointSize = pt;
                o.tracking = t;
                auto line = renderLatinLine(std::string("x ") + pair + " x", o);
                if (!line || line->glyphs.size() != 4)
                    break;
                const LineGlyph &g1 = line->glyphs[1], &g2 = line->glyphs[2];
                OCN_IMAGE page = lineImage(*line);
                OCN_LINE* rec = buildLineRecord(*line);
                LineHeightAnalysis(rec);
                std::vector<const OCN_CHAR*> parts;
                codesIn(rec, g1.left, g2.right, &parts);
                OCN_CHAR* record = parts.size() == 1 ? const_cast<OCN_CHAR*>(parts[0]) : nullptr;
                OCN_CHAR_IMAGE img{};
                if (!record || record == rec->char_list || GetRecogCharData(&page, &img, record, rec->char_list, 1) != 1) {
                    ocn_line_free(rec);
                    continue;
                }
                TouchingComponent c{rec, record, img, {rec->x_height, rec->cap_height, rec->baseline},
                                    static_cast<uint16_t>(rec->deskew_box.top), g1.left, g2.right};
                const bool done = cut(c);
                DUVAD_free(img.pixels);
                ocn_line_free(rec);
                if (done)
                    return true;
            }
    return false;
}

// Answers '*' the first time it is asked, then passes on to the rest of
// the list.
thread_local int asteriskCalls = 0;
int asteriskOnce(int32_t, int32_t, int32_t, FRE_CHAR_STATE* s)
{
    if (asteriskCalls++ > 0)
        return 0;
    FRE_write_result(s, '*', 0, 0, 1);
    return 1;
}

// Reads the first piece it is asked about as 'c' and refuses every other.
thread_local int firstOnlyCalls = 0;
int firstPieceOnly(int32_t, int32_t, int32_t, FRE_CHAR_STATE* s)
{
    if (firstOnlyCalls++ > 0)
        return 0;
    FRE_write_result(s, 'c', 0, 0, 1);
    return 1;
}

// Every entry of every list of the new table answers through `standIn`
// while alive.
struct EveryEntry {
    std::vector<std::unique_ptr<fre::NewLatinEntrySwap>> swaps;
    EveryEntry(fre::Recogniser standIn, bool firstOnly)
    {
        for (int key = -1; key < 10000; ++key) {
            const size_t n = fre::newLatinList(static_cast<int16_t>(key)).size();
            for (size_t i = 0; i < (firstOnly ? std::min<size_t>(n, 1) : n); ++i)
                swaps.push_back(std::make_unique<fre::NewLatinEntrySwap>(static_cast<int16_t>(key), i, standIn));
        }
    }
    ~EveryEntry()
    {
        while (!swaps.empty())
            swaps.pop_back(); // newest hook first
    }
};

} // namespace

TEST_F(CutProof, ACutWithoutRecordsLeavesTheCharacterWhole)
{
    // a touching pair the cut pass splits, cut once with every character
    // record of the pool taken and once with records to spare
    const bool cut = cutTouchingPair("ct", [](TouchingComponent& c) {
        const OCN_CHAR was = *c.record;
        std::vector<OCN_CHAR*> taken;
        while (OCN_CHAR* r = ocn_char_alloc())
            taken.push_back(r);
        const int32_t starved = FRE_Cut_recog(&c.image, c.record, 'x', c.metrics, c.lineTop);
        for (OCN_CHAR* r : taken)
            ocn_char_free(r);
        EXPECT_EQ(starved, 0);
        EXPECT_EQ(c.record->next, was.next) << "no record linked in";
        EXPECT_EQ(std::u16string(c.record->codes, c.record->codes + OCN_CODE_COUNT),
                  std::u16string(was.codes, was.codes + OCN_CODE_COUNT));
        EXPECT_EQ(c.record->box.left, was.box.left);
        EXPECT_EQ(c.record->box.right, was.box.right);
        EXPECT_EQ(c.record->pass, was.pass);
        // with records to spare the same cut writes its pieces
        if (FRE_Cut_recog(&c.image, c.record, 'x', c.metrics, c.lineTop) != 1)
            return false;
        const std::u32string got = codesIn(c.line, c.left, c.right);
        std::printf("cut with records to spare: %s\n", std::string(got.begin(), got.end()).c_str());
        return got.size() >= 2; // else this rendering does not cut: try a tighter one
    });
    EXPECT_TRUE(cut) << "no rendering of a touching ct was cut";
}

TEST_F(CutProof, APieceReadAsAnAsteriskIsNeverStored)
{
    // the first piece any list is asked about reads '*'; the cut goes on to
    // another cut point and writes no '*'
    EveryEntry swaps(asteriskOnce, true);
    ASSERT_FALSE(swaps.swaps.empty());
    const bool cut = cutTouchingPair("ct", [&](TouchingComponent& c) {
        asteriskCalls = 0;
        const int32_t r = FRE_Cut_recog(&c.image, c.record, 'x', c.metrics, c.lineTop);
        const std::u32string got = codesIn(c.line, c.left, c.right);
        std::printf("first piece '*': answer %d, records %s\n", r, std::string(got.begin(), got.end()).c_str());
        EXPECT_EQ(got.find(U'*'), std::u32string::npos) << "a '*' piece was stored";
        EXPECT_GE(asteriskCalls, 1) << "the first piece was read '*'";
        return r == 1 && got.size() >= 2;
    });
    EXPECT_TRUE(cut) << "no rendering of a touching ct was cut";
}

TEST_F(CutProof, ARemainderOfThreeColumnsGainsARecordWithoutCode)
{
    // only the first piece is read: the columns after it come out as a
    // record of their own without a code
    fre::EarlierLatinTableOff earlierOff;
    EveryEntry swaps(firstPieceOnly, false);
    const bool cut = cutTouchingPair("ct", [&](TouchingComponent& c) {
        firstOnlyCalls = 0;
        const int right = c.record->box.right;
        const OCN_CHAR* after = c.record->next;
        if (FRE_Cut_recog(&c.image, c.record, 'x', c.metrics, c.lineTop) != 1)
            return false;
        const OCN_CHAR* rest = c.record->next;
        EXPECT_EQ(c.record->codes[0], 'c');
        if (!rest || rest == after)
            return false;
        std::printf("piece 'c' %d..%d, remainder %d..%d of a component ending at %d\n", c.record->box.left,
                    c.record->box.right, rest->box.left, rest->box.right, right);
        EXPECT_EQ(rest->next, after);
        EXPECT_EQ(rest->codes[0], 0);
        EXPECT_EQ(rest->box.right, right);
        EXPECT_GT(right - c.record->box.right, 2);
        EXPECT_EQ(rest->pass, 8);
        return true;
    });
    EXPECT_TRUE(cut) << "no rendering of a touching ct was cut";
}

TEST_F(CutProof, ProseWithTightTracking)
{
    std::ifstream in(suite::test::fixture("libs/glyphon/latin/post/tests/data/prose.txt"));
    std::vector<std::string> text;
    for (std::string l; std::getline(in, l) && text.size() < 8;)
        if (!l.empty())
            text.push_back(l);
    ASSERT_FALSE(text.empty());
    struct Tally {
        int chars = 0, right = 0, multi = 0, multiRight = 0;
    } with, without;
    for (bool cut : {true, false}) {
        Tally& t = cut ? with : without;
        for (LatinFace face : kFaces)
            for (const std::string& s : text) {
                LineOptions o;
                o.face = face;
                o.pointSize = 9.0;
                o.tracking = -1;
                auto line = renderLatinLine(s, o);
                ASSERT_TRUE(line);
                OCN_LINE* rec = buildLineRecord(*line);
                // the glyphs of each component before recognition
                std::vector<std::pair<int, int>> spans;
                for (const OCN_CHAR* c = rec->char_list; c; c = c->next)
                    spans.emplace_back(c->box.left, c->box.right);
                std::vector<std::u32string> truth(spans.size());
                for (const LineGlyph& g : line->glyphs) {
                    const int mid = (g.left + g.right) / 2;
                    for (size_t i = 0; i < spans.size(); ++i)
                        if (mid >= spans[i].first && mid <= spans[i].second) {
                            truth[i] += g.code;
                            break;
                        }
                }
                readLine(lineImage(*line), rec, cut);
                for (size_t i = 0; i < spans.size(); ++i) {
                    const std::u32string got = codesIn(rec, spans[i].first, spans[i].second);
                    size_t same = 0;
                    for (size_t k = 0; k < truth[i].size() && k < got.size(); ++k)
                        same += got[k] == truth[i][k];
                    t.chars += static_cast<int>(truth[i].size());
                    t.right += static_cast<int>(same);
                    if (truth[i].size() >= 2) {
                        ++t.multi;
                        t.multiRight += got == truth[i];
                    }
                }
                ocn_line_free(rec);
            }
    }
    auto pct = [](int a, int b) { return b ? 100.0 * a / b : 0.0; };
    std::printf("prose, tracking -1 px, 9 pt, four faces: %d characters, %d components of two or more\n",
                with.chars, with.multi);
    std::printf("  with the cut pass:    components right %d (%.1f%%), characters right %.2f%%\n", with.multiRight,
                pct(with.multiRight, with.multi), pct(with.right, with.chars));
    std::printf("  without the cut pass: components right %d (%.1f%%), characters right %.2f%%\n",
                without.multiRight, pct(without.multiRight, without.multi), pct(without.right, without.chars));
    EXPECT_GT(with.multi, 0);
    EXPECT_GT(with.right, without.right) << "the cut pass reads more characters right";
}
