// The template recogniser: its features on small drawn images, its database
// files (every damaged or inconsistent file refused with the database in use
// kept), its parameter reader and its matching and rejection rules.
#include "EngineFixture.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/engine/peng/PengFiles.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>

#include <gtest/gtest.h>

namespace {

// A 1-bit image drawn pixel by pixel.
struct Bits {
    int w, h, stride;
    std::vector<uint8_t> px;
    Bits(int width, int height) : w(width), h(height), stride((width + 7) / 8), px(static_cast<size_t>(stride) * height) {}
    void set(int x, int y) { px[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8)); }
    void rect(int l, int t, int r, int b)
    {
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                set(x, y);
    }
};

Bits bar(int w, int h) { Bits b(w, h); b.rect(w / 2 - 1, 1, w / 2 + 1, h - 2); return b; }
Bits ring(int w, int h) { Bits b(w, h); b.rect(1, 1, w - 2, 2); b.rect(1, h - 3, w - 2, h - 2); b.rect(1, 1, 2, h - 2); b.rect(w - 3, 1, w - 2, h - 2); return b; }
Bits cross(int w, int h) { Bits b(w, h); b.rect(1, h / 2 - 1, w - 2, h / 2 + 1); b.rect(w / 2 - 1, 1, w / 2 + 1, h - 2); return b; }

const std::array<float, PENG_MAX_DIM> ones = [] { std::array<float, PENG_MAX_DIM> a; a.fill(1.0f); return a; }();
const std::array<float, PENG_MAX_DIM> tens = [] { std::array<float, PENG_MAX_DIM> a; a.fill(10.0f); return a; }();

std::array<uint8_t, PENG_MAX_DIM> measure(const Bits& b, const peng::Grids& g, const std::array<float, PENG_MAX_DIM>& w = tens)
{
    std::array<uint8_t, PENG_MAX_DIM> raw{};
    EXPECT_TRUE(peng::measureRaw(b.px.data(), b.w, b.h, b.stride, g, w, raw));
    return raw;
}

const peng::Grids kGrids{6, 6, 4, 4, 2, 2}; // 12 + 32 + 32 = 76

// A database of the bar ("l"), the ring ("o") and the cross ("x").
peng::DatabaseContents threeShapes()
{
    peng::DatabaseContents db;
    db.grids = kGrids;
    const int D = peng::featureCount(kGrids);
    db.weights.assign(static_cast<size_t>(D), 10.0f);
    for (int k = 0; k < D; ++k)
        db.order.push_back(static_cast<uint8_t>(k));
    for (auto [code, img] : {std::pair{'l', bar(20, 24)}, std::pair{'o', ring(20, 24)}, std::pair{'x', cross(20, 24)}}) {
        auto raw = measure(img, kGrids);
        db.codes.push_back(static_cast<int16_t>(-code));
        db.templates.emplace_back(raw.begin(), raw.begin() + D);
    }
    db.exp_start1 = 0;
    db.exp_num1 = 40;
    db.thresholds = {1000, 1000, 100, 200, 300, 100, 200, 300};
    return db;
}

class Peng : public suite::test::SandboxTest {
 protected:
    void SetUp() override { DUVAD_mem_init_bank(); }
    void TearDown() override
    {
        PENG_Term_System();
        DUVAD_mem_close_bank();
    }
    std::string write(const std::map<std::string, std::string>& files, const std::string& folder = "peng/")
    {
        for (const auto& [name, bytes] : files)
            sandbox.write(folder + name, bytes);
        return sandbox.path(folder);
    }
    static int recog(const Bits& b, int expert = 0)
    {
        int16_t code = 0;
        EXPECT_EQ(PENG_Recog_Char(b.px.data(), b.w, b.h, b.stride, 16, expert, &code), 1);
        return code;
    }
};

} // namespace

TEST(PengFeatures, KindsProduceTheirCountsFromPositionZero)
{
    struct Case { peng::Grids g; int count; };
    for (const Case& c : {Case{{4, 4, 0, 0, 0, 0}, 8}, Case{{0, 0, 4, 4, 0, 0}, 32}, Case{{0, 0, 0, 0, 4, 4}, 128},
                          Case{{4, 4, 4, 4, 4, 4}, 168}, Case{{6, 6, 4, 4, 4, 4}, 172}}) {
        EXPECT_EQ(peng::featureCount(c.g), c.count);
        std::array<float, PENG_MAX_DIM> heavy;
        heavy.fill(1000.0f); // direction shares are fractions of the whole histogram
        auto raw = measure(ring(30, 33), c.g, heavy);
        EXPECT_EQ(peng::features().fin, c.count);
        EXPECT_TRUE(std::any_of(raw.begin(), raw.begin() + 4, [](uint8_t v) { return v != 0; })) << c.count;
        for (int k = c.count; k < PENG_MAX_DIM; ++k)
            ASSERT_EQ(raw[static_cast<size_t>(k)], 0);
    }
    // Grids the extractor cannot measure.
    for (peng::Grids g : {peng::Grids{0, 0, 0, 0, 5, 5}, peng::Grids{8, 1, 0, 0, 0, 0}, peng::Grids{0, 0, 3, 4, 0, 0},
                          peng::Grids{-1, 2, 0, 0, 0, 0}})
        EXPECT_FALSE(peng::gridsValid(g));
}

TEST(PengFeatures, BlankImage)
{
    Bits blank(20, 20);
    auto raw = measure(blank, {4, 4, 4, 4, 4, 4});
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(raw[static_cast<size_t>(k)], 0) << "SDF " << k;
    for (int k = 8; k < 8 + 16; ++k)
        EXPECT_EQ(raw[static_cast<size_t>(k)], 0) << "CLL variation " << k;
    // A white band's mean: the depth reaches the middle cut on every row.
    // Row band 0: rows 0..5, L = 10 each, D = (6 * 20) / 2 = 60 -> 1.0 x 10.
    EXPECT_EQ(raw[24], 10);
    for (int k = 8 + 32; k < 168; ++k)
        EXPECT_EQ(raw[static_cast<size_t>(k)], 0) << "T " << k;
}

TEST(PengFeatures, RunStartsAcrossBytesAndTheBottomRow)
{
    struct Case { uint8_t first, second; int runs; };
    // A full byte after a black pixel continues its run; after a white one it starts one.
    for (const Case& c : {Case{0x01, 0xFF, 1}, Case{0x02, 0xFF, 2}, Case{0x00, 0xFF, 1}, Case{0xAA, 0x55, 8}}) {
        Bits b(16, 10);
        for (int y = 0; y < 10; ++y) {
            b.px[static_cast<size_t>(y) * 2] = c.first;
            b.px[static_cast<size_t>(y) * 2 + 1] = c.second;
        }
        auto raw = measure(b, {1, 1, 0, 0, 0, 0}, ones);
        EXPECT_EQ(raw[0], c.runs) << int(c.first);
    }
    // Only the bottom row black: it counts in the row band, never in the columns.
    Bits b(16, 10);
    b.rect(0, 9, 15, 9);
    auto raw = measure(b, {1, 1, 0, 0, 0, 0}, tens);
    EXPECT_EQ(raw[0], 1); // one run in 10 rows x 10
    EXPECT_EQ(raw[1], 0);
}

namespace {

// Random ink (about `share` of the pixels, padding bits of the rows too) in
// a w x h image of `stride` bytes a row, the same for the same seed.
Bits randomInk(int w, int h, int stride, double share, unsigned seed)
{
    Bits b(w, h);
    b.stride = stride;
    b.px.assign(static_cast<size_t>(stride) * h, 0);
    std::mt19937 rng(seed);
    std::bernoulli_distribution ink(share);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < stride * 8; ++x)
            if (ink(rng))
                b.px[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return b;
}

// The stroke directions of the byte image P (as measured), cell by cell of
// the measured cuts, each pixel's neighbours read one by one: the plain rule.
std::vector<uint8_t> directionsPixelByPixel(int w, int h, const std::array<float, PENG_MAX_DIM>& weights)
{
    const auto& s = peng::features();
    auto px = [&](int x, int y) { return int{s.P[static_cast<size_t>(y) * PENG_P_STRIDE + x]}; };
    std::vector<float> values;
    float total = 0.0f;
    for (int i = 0; i < s.ver_length; ++i)
        for (int j = 0; j < s.hor_length; ++j) {
            std::array<float, 8> os{};
            for (int y = std::max<int>(s.ver[i], 1); y <= std::min<int>(s.ver[i + 1], h - 2); ++y)
                for (int x = std::max<int>(s.hor[j], 1); x <= std::min<int>(s.hor[j + 1], w - 2); ++x) {
                    const int left = px(x - 1, y - 1) + px(x - 1, y) + px(x - 1, y + 1);
                    const int right = px(x + 1, y - 1) + px(x + 1, y) + px(x + 1, y + 1);
                    const int top = px(x - 1, y - 1) + px(x, y - 1) + px(x + 1, y - 1);
                    const int bottom = px(x - 1, y + 1) + px(x, y + 1) + px(x + 1, y + 1);
                    const int k = left + right + px(x, y - 1) + px(x, y + 1);
                    if (k < 2 || k > 6)
                        continue;
                    const int gx = right - left, gy = top - bottom;
                    const double a = std::atan2(static_cast<double>(gy), static_cast<double>(gx)) / (M_PI / 4);
                    os[static_cast<size_t>(((static_cast<int>(std::lround(a)) % 8) + 8) % 8)] +=
                        std::sqrt(static_cast<float>(gx * gx + gy * gy));
                }
            const float ch = static_cast<float>(s.ver[i + 1] - s.ver[i] + 1);
            const float cw = static_cast<float>(s.hor[j + 1] - s.hor[j] + 1);
            for (int d = 0; d < 8; ++d) {
                const float div = (d == 0 || d == 4) ? ch : (d == 2 || d == 6) ? cw : (ch + cw) * 0.5f;
                values.push_back(os[static_cast<size_t>(d)] / div);
                total += values.back();
            }
        }
    if (total < 0.0001f)
        total = 1000000.0f;
    std::vector<uint8_t> out;
    for (size_t k = 0; k < values.size(); ++k) {
        const float v = values[k] * weights[k] / total;
        out.push_back(!(v > 0.0f) ? 0 : v >= 255.0f ? 255 : static_cast<uint8_t>(static_cast<int>(v)));
    }
    return out;
}

} // namespace

TEST(PengFeatures, TurnedImageAndDirectionsAreThoseOfThePlainPixelRules)
{
    // Sizes from the least to the largest, widths ending inside a byte and
    // on one, rows wider than the image (their padding inked too), sparse,
    // half and nearly full ink, and grids of one to seven cells a side (24 cells at most).
    struct Case { int w, h, extraBytes; double ink; peng::Grids grids; };
    const Case cases[] = {
        {9, 9, 0, 0.5, {0, 0, 0, 0, 1, 1}},       {16, 16, 0, 0.3, {0, 0, 0, 0, 4, 4}},
        {17, 40, 1, 0.1, {0, 0, 0, 0, 3, 5}},     {33, 23, 2, 0.9, {0, 0, 0, 0, 4, 6}},
        {64, 64, 0, 0.5, {0, 0, 0, 0, 4, 4}},     {201, 201, 0, 0.4, {0, 0, 0, 0, 6, 4}},
        {200, 12, 0, 0.6, {0, 0, 0, 0, 5, 2}},    {12, 199, 3, 0.5, {0, 0, 0, 0, 2, 7}},
        {47, 61, 0, 0.02, {0, 0, 0, 0, 4, 4}},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        const int stride = (c.w + 7) / 8 + c.extraBytes;
        const Bits b = randomInk(c.w, c.h, stride, c.ink, seed++);
        std::array<uint8_t, PENG_MAX_DIM> raw{};
        ASSERT_TRUE(peng::measureRaw(b.px.data(), b.w, b.h, b.stride, c.grids, tens, raw)) << c.w << "x" << c.h;
        // Column x of the turned image holds the rows but the last (as many
        // as its bytes hold), the first row in the top bit of its first byte.
        const auto& s = peng::features();
        const int columns = std::min(stride * 8, int{PENG_T_ROWS}), bytes = (c.h - 1) / 8 + 1;
        for (int x = 0; x < columns; ++x)
            for (int k = 0; k < bytes; ++k) {
                uint8_t expected = 0;
                for (int r = 8 * k; r < std::min(8 * k + 8, c.h - 1); ++r)
                    if (b.px[static_cast<size_t>(r) * stride + x / 8] & (0x80 >> (x % 8)))
                        expected |= static_cast<uint8_t>(0x80 >> (r % 8));
                ASSERT_EQ(s.T[static_cast<size_t>(x) * PENG_T_STRIDE + k], expected)
                    << c.w << "x" << c.h << " column " << x << " byte " << k;
            }
        const std::vector<uint8_t> expected = directionsPixelByPixel(c.w, c.h, tens);
        ASSERT_EQ(expected.size(), static_cast<size_t>(peng::featureCount(c.grids)));
        EXPECT_EQ(std::vector<uint8_t>(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(expected.size())),
                  expected)
            << c.w << "x" << c.h;
    }
}

TEST(PengFeatures, UniformCuts)
{
    ocn_eng_uniform_segm(3, 4, 9, 20);
    const auto& s = peng::features();
    EXPECT_EQ(s.hor_length, 3);
    EXPECT_EQ((std::vector<int>{s.hor[0], s.hor[1], s.hor[2], s.hor[3]}), (std::vector<int>{0, 3, 6, 9}));
    EXPECT_EQ((std::vector<int>{s.ver[0], s.ver[1], s.ver[2], s.ver[3], s.ver[4]}), (std::vector<int>{0, 5, 10, 15, 20}));
}

TEST_F(Peng, RecognisesSizesWithinNineTo201)
{
    ASSERT_EQ(PENG_Init_System(0, write(peng::databaseFiles(threeShapes())).c_str()), 1);
    struct Case { Bits img; int code; };
    for (const Case& c : {Case{bar(20, 24), 'l'}, Case{ring(20, 24), 'o'}, Case{cross(20, 24), 'x'},
                          Case{ring(22, 25), 'o'}, Case{cross(9, 9), 'x'}, Case{bar(8, 20), 64},
                          Case{ring(202, 30), 64}, Case{ring(30, 202), 64}})
        EXPECT_EQ(recog(c.img), c.code) << c.img.w << "x" << c.img.h;
    // Nothing loaded: every image is rejected.
    PENG_Term_System();
    EXPECT_EQ(recog(ring(20, 24)), 64);
}

TEST_F(Peng, TiesGoToTheLowerClassAndFewClassesAreBounded)
{
    auto db = threeShapes();
    db.codes[2] = -'+';
    db.templates[2] = db.templates[1]; // '+' now looks exactly like 'o'
    ASSERT_EQ(PENG_Init_System(0, write(peng::databaseFiles(db)).c_str()), 1);
    EXPECT_EQ(recog(ring(20, 24)), 'o');
    // One class alone: the lists hold one entry and that entry answers.
    db.codes.resize(1);
    db.templates.resize(1);
    ASSERT_EQ(PENG_Init_System(0, write(peng::databaseFiles(db), "one/").c_str()), 1);
    EXPECT_EQ(recog(ring(20, 24)), 'l');
}

TEST_F(Peng, ExpertModes)
{
    const int D = peng::featureCount(kGrids);
    auto base = threeShapes();
    auto v = measure(ring(20, 24), kGrids);
    // Class 0 matches the first expert's positions, class 1 the second's.
    auto split = [&](char a, char b) {
        auto db = base;
        db.experts = true;
        db.codes = {static_cast<int16_t>(-a), static_cast<int16_t>(-b)};
        std::vector<uint8_t> ta(v.begin(), v.begin() + D), tb = ta;
        for (int k = 0; k < D; ++k)
            (k < db.exp_num1 ? tb : ta)[static_cast<size_t>(k)] ^= 0x40;
        db.templates = {ta, tb};
        return db;
    };
    struct Case { char a, b; int mode; bool experts; int code; };
    for (const Case& c : {Case{'l', '1', 4, true, 'l'},   // one shape group: the thresholds decide
                          Case{'a', 'e', 4, true, 64},    // disagree in mode 4: rejected at once
                          Case{'a', 'e', 1, true, 'a'},   // plain matching confirms the first expert
                          Case{'a', 'e', 1, false, 'a'}}) { // no experts: plain matching
        auto db = split(c.a, c.b);
        db.experts = c.experts;
        const std::string folder = std::string(1, c.a) + c.b + std::to_string(c.mode) + (c.experts ? "e" : "p") + "/";
        ASSERT_EQ(PENG_Init_System(0, write(peng::databaseFiles(db), folder).c_str()), 1);
        const int got = recog(ring(20, 24), c.mode);
        EXPECT_EQ(got, c.code) << c.a << c.b << c.mode;
    }
    EXPECT_EQ(ocn_EngGrp('l'), ocn_EngGrp('1'));
    EXPECT_EQ(ocn_EngGrp(','), ocn_EngGrp('`'));
    EXPECT_NE(ocn_EngGrp('a'), ocn_EngGrp('e'));
}

TEST_F(Peng, RejectionLines)
{
    auto db = threeShapes();
    db.experts = true;
    db.thresholds = {50, 60, 100, 200, 300, 10, 20, 40};
    ASSERT_EQ(PENG_Init_System(0, write(peng::databaseFiles(db)).c_str()), 1);
    struct Case { int e1, e2, mode, offsets, reject; };
    for (const Case& c : {Case{301, 0, 1, 0, 1}, Case{201, 21, 1, 0, 1}, Case{100, 999, 1, 0, 0}, Case{150, 11, 1, 0, 1},
                          Case{150, 10, 1, 0, 0}, Case{150, 110, 1, 1, 0}, Case{51, 0, 3, 0, 1}, Case{50, 60, 3, 0, 0},
                          Case{50, 161, 3, 1, 1}, Case{150, 15, 0, 0, 0}, Case{150, 16, 0, 0, 1}, Case{250, 30, 2, 0, 0},
                          Case{250, 31, 2, 0, 1}, Case{300, 0, 2, 0, 1}, Case{0, 0, 2, 0, 0}})
        EXPECT_EQ(ocn_RejectByErrorCount(c.e1, c.e2, c.mode, c.offsets), c.reject) << c.e1 << " " << c.e2 << " " << c.mode;
}

TEST_F(Peng, DamagedDatabasesAreRefusedAndTheOldOneKept)
{
    const auto good = peng::databaseFiles(threeShapes());
    ASSERT_EQ(PENG_Init_System(0, write(good).c_str()), 1);
    using Files = std::map<std::string, std::string>;
    auto ini = [](const std::string& from, const std::string& to) {
        return [=](Files& f) {
            auto& s = f["info_big.ini"];
            s.replace(s.find(from), from.size(), to);
        };
    };
    auto edit = [](peng::DatabaseContents db, const std::function<void(peng::DatabaseContents&)>& fix) {
        fix(db);
        return peng::databaseFiles(db);
    };
    // Grids and every per-feature table sized to D together.
    auto resized = [&](peng::Grids g, int D) {
        return [=](Files& f) {
            f = edit(threeShapes(), [&](peng::DatabaseContents& db) {
                db.grids = g;
                db.weights.assign(static_cast<size_t>(D), 1.0f);
                db.order.assign(static_cast<size_t>(D), 0);
                for (auto& t : db.templates)
                    t.assign(static_cast<size_t>(D), 0);
            });
        };
    };
    struct Case { const char* what; std::function<void(Files&)> damage; };
    const std::vector<Case> cases = {
        {"truncated weights", [](Files& f) { f["rcg_big.inf"].pop_back(); }},
        {"oversized templates", [](Files& f) { f["rcg_big.dbs"] += 'x'; }},
        {"short templates", [](Files& f) { f["rcg_big.dbs"].resize(100); }},
        {"empty class list", [](Files& f) { f["word_big.dbs"].clear(); }},
        {"empty parameters", [](Files& f) { f["info_big.ini"].clear(); }},
        {"missing order", [](Files& f) { f.erase("farg_big.dat"); }},
        {"order past the features", [](Files& f) { f["farg_big.dat"][3] = static_cast<char>(200); }},
        {"feat_dim differs", ini("feat_dim=76", "feat_dim=77")},
        {"class count differs", ini("Loaded_eng=3", "Loaded_eng=4")},
        {"count not numeric", ini("SDF_Hno=6", "SDF_Hno=6x")},
        {"count blank", ini("SDF_Hno=6", "SDF_Hno=")},
        {"count 8", ini("SDF_Hno=6", "SDF_Hno=8")},
        {"outline columns 3", ini("CLL_Hno=4", "CLL_Hno=3")},
        {"experts past D", ini("ExpNum1=40", "ExpNum1=77")},
        {"flag missing", ini("ExistExperts=FALSE", "")},
        {"dimension 200", resized({0, 0, 0, 0, 5, 5}, 200)},
        {"too few dimensions", resized({6, 6, 0, 0, 0, 0}, 12)},
        {"500 classes", [&](Files& f) {
             f = edit(threeShapes(), [](peng::DatabaseContents& db) {
                 db.codes.assign(500, -65);
                 db.templates.assign(500, db.templates[0]);
             });
         }},
        {"equal thresholds", [&](Files& f) {
             f = edit(threeShapes(), [](peng::DatabaseContents& db) {
                 db.experts = true;
                 db.thresholds = {1, 1, 100, 100, 300, 1, 2, 3};
             });
         }},
        {"threshold missing", [&](Files& f) {
             f = edit(threeShapes(), [](peng::DatabaseContents& db) { db.experts = true; });
             auto& s = f["info_big.ini"];
             s.erase(s.find("ExpTh13"));
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        Files files = good;
        c.damage(files);
        const std::string folder = "bad" + std::to_string(n++) + "/";
        EXPECT_EQ(PENG_Init_System(0, write(files, folder).c_str()), -1) << c.what;
        EXPECT_EQ(recog(ring(20, 24)), 'o') << c.what;
        EXPECT_EQ(recog(cross(20, 24)), 'x') << c.what;
    }
    EXPECT_EQ(PENG_Init_System(0, sandbox.path("nowhere/").c_str()), -1);
    // A folder far longer than 127 characters loads like any other.
    const std::string deep = std::string(150, 'd') + "/";
    ASSERT_EQ(PENG_Init_System(0, write(good, deep).c_str()), 1);
    EXPECT_EQ(recog(bar(20, 24)), 'l');
}

TEST_F(Peng, ParameterFileReading)
{
    const std::string file = sandbox.write("p.ini", "  [One]\r\n  key1 =  value one  \nkey2=\nbare\n[Two]\nkey3=three\n"
                                                    "[One]\nkey1=second\n[One more]\nkey4=4\n" +
                                                        std::string(200, 'x') + "\n");
    struct Case { const char* section; const char* key; const char* expect; int n; };
    for (const Case& c : {Case{"One", "key1", "value one", 9}, Case{"One", "key2", "", 0}, Case{"One", "bare", "", 0},
                          Case{"One", "key3", "dflt", 0}, Case{"Two", "key3", "three", 5}, Case{"Three", "key3", "dflt", 0},
                          Case{"One", "key4", "dflt", 0}, Case{"one", "key1", "dflt", 0}}) {
        char out[128];
        EXPECT_EQ(ocn_OCR_GetProfileString(c.section, c.key, "dflt", out, 127, file.c_str()), c.n) << c.key;
        EXPECT_STREQ(out, c.expect) << c.section << "/" << c.key;
    }
    char small[4];
    EXPECT_EQ(ocn_OCR_GetProfileString("One", "key1", "", small, 3, file.c_str()), 3);
    EXPECT_STREQ(small, "val");
    char out[16];
    EXPECT_EQ(ocn_OCR_GetProfileString("One", "key1", "d", out, 15, sandbox.path("missing.ini").c_str()), 0);
    EXPECT_STREQ(out, "d");
}

TEST_F(Peng, DigitOpinionRanksEachCodeOnceAndKeepsEveryDigitsDistance)
{
    auto db = threeShapes();
    // Two classes of 1 (a bar and a ring-like one) and a 0 the ring's own
    // image: the digit answer is 0, and 1 ranks once, at its nearer class.
    auto ringRaw = measure(ring(20, 24), kGrids);
    auto barRaw = measure(bar(20, 24), kGrids);
    const int D = peng::featureCount(kGrids);
    db.codes.push_back(static_cast<int16_t>(-'0'));
    db.templates.emplace_back(ringRaw.begin(), ringRaw.begin() + D);
    db.codes.push_back(static_cast<int16_t>(-'1'));
    db.templates.emplace_back(barRaw.begin(), barRaw.begin() + D);
    std::vector<uint8_t> nearRing(ringRaw.begin(), ringRaw.begin() + D);
    nearRing[0] ^= 0x10;
    db.codes.push_back(static_cast<int16_t>(-'1'));
    db.templates.push_back(nearRing);
    ASSERT_EQ(PENG_Init_System(0, write(peng::databaseFiles(db)).c_str()), 1);

    const Bits img = ring(20, 24);
    peng::DigitOpinion op;
    ASSERT_TRUE(peng::digitOpinionOf(img.px.data(), img.w, img.h, img.stride, op));
    EXPECT_EQ(op.digitCode, '0');
    EXPECT_EQ(op.digitDistances[0], op.digitDistance);
    EXPECT_LT(op.digitDistances[1], PENG_NO_DISTANCE);
    EXPECT_GT(op.digitDistances[1], op.digitDistances[0]);
    EXPECT_EQ(op.digitDistances[7], PENG_NO_DISTANCE); // no class of 7
    ASSERT_EQ(op.rankedCount, 5u); // l o x 0 1
    EXPECT_EQ(op.ranked[0].distance, op.bestDistance);
    for (size_t k = 1; k < op.rankedCount; ++k)
        EXPECT_LE(op.ranked[k - 1].distance, op.ranked[k].distance);
    EXPECT_EQ(op.distanceOf('1'), op.digitDistances[1]);
    EXPECT_EQ(op.distanceOf('7'), PENG_NO_DISTANCE);
    PENG_Term_System();
    EXPECT_FALSE(peng::digitOpinionOf(img.px.data(), img.w, img.h, img.stride, op));
}

TEST_F(Peng, EveryClassDistanceIsTheSumOfEachPositionsDifference)
{
    // Ten digit classes whose templates differ from the ring's own vector in
    // every way a byte can: nowhere, at the first and last position, by the
    // largest difference, everywhere, in runs crossing the blocks of 16 the
    // distance is summed in and in the positions after the last whole block.
    // Each digit's distance is checked against the sum taken position by
    // position, for vectors of whole blocks and a part (76 and 36 positions)
    // and of the most positions a vector has (192).
    for (const peng::Grids grids : {kGrids, peng::Grids{2, 2, 0, 0, 2, 2}, peng::Grids{0, 0, 0, 0, 4, 6}}) {
        peng::DatabaseContents db;
        db.grids = grids;
        const int D = peng::featureCount(grids);
        db.weights.assign(static_cast<size_t>(D), 10.0f);
        for (int k = 0; k < D; ++k)
            db.order.push_back(static_cast<uint8_t>(k));
        db.exp_start1 = 0;
        db.exp_num1 = D / 2;
        db.thresholds = {1000, 1000, 100, 200, 300, 100, 200, 300};
        const auto raw = measure(ring(20, 24), grids);
        const std::vector<uint8_t> own(raw.begin(), raw.begin() + D);
        using Change = std::function<uint8_t(int position, uint8_t value)>;
        const std::array<Change, 10> changes = {
            [](int, uint8_t v) { return v; },
            [D](int p, uint8_t v) { return p == 0 || p == D - 1 ? static_cast<uint8_t>(v ^ 0x80) : v; },
            [](int, uint8_t v) { return static_cast<uint8_t>(v < 128 ? 255 : 0); },
            [](int, uint8_t v) { return static_cast<uint8_t>(255 - v); },
            [](int p, uint8_t v) { return static_cast<uint8_t>(v + 37 * p + 11); },
            [](int p, uint8_t v) { return p % 16 >= 13 || p % 16 <= 2 ? static_cast<uint8_t>(v ^ 0xFF) : v; },
            [](int p, uint8_t v) { return static_cast<uint8_t>(p % 3 == 0 ? v / 2 : v); },
            [D](int p, uint8_t v) { return p >= D - D % 16 ? static_cast<uint8_t>(v + 200) : v; },
            [](int, uint8_t) { return uint8_t{0}; },
            [](int, uint8_t) { return uint8_t{255}; },
        };
        std::array<int, 10> expected{};
        for (int d = 0; d < 10; ++d) {
            std::vector<uint8_t> t(own);
            for (int p = 0; p < D; ++p) {
                t[static_cast<size_t>(p)] = changes[static_cast<size_t>(d)](p, own[static_cast<size_t>(p)]);
                expected[static_cast<size_t>(d)] += std::abs(int{t[static_cast<size_t>(p)]} - int{own[static_cast<size_t>(p)]});
            }
            db.codes.push_back(static_cast<int16_t>(-('0' + d)));
            db.templates.push_back(t);
        }
        ASSERT_GT(expected[1], 0);
        const std::string folder = "digits" + std::to_string(D) + "/";
        ASSERT_EQ(PENG_Init_System(0, write(peng::databaseFiles(db), folder).c_str()), 1);
        const Bits img = ring(20, 24);
        // Summed two blocks at a time where the processor can, and one at a
        // time.
        for (const bool narrow : {false, true}) {
            std::optional<peng::NarrowSumsScope> oneBlockAtATime;
            if (narrow)
                oneBlockAtATime.emplace();
            const std::string how = narrow ? " one block at a time" : "";
            peng::DigitOpinion op;
            ASSERT_TRUE(peng::digitOpinionOf(img.px.data(), img.w, img.h, img.stride, op)) << D << how;
            // (a class as far as PENG_NO_DISTANCE or farther counts as none:
            // of 192 positions, the far changes lie that far)
            for (int d = 0; d < 10; ++d)
                EXPECT_EQ(op.digitDistances[static_cast<size_t>(d)],
                          std::min(expected[static_cast<size_t>(d)], int{PENG_NO_DISTANCE}))
                    << D << " " << d << how;
            EXPECT_EQ(op.digitCode, '0') << D << how;
        }
        PENG_Term_System();
    }
}

namespace {

// The opinion as every class's whole distance gives it: each class taken in
// order, the nearest class over all, each code's nearest (a code ranked once,
// a nearer one moving up past the farther ones only) and each digit's.
peng::DigitOpinion opinionSummedWhole(const std::vector<uint8_t>& vector, const peng::DatabaseContents& db)
{
    peng::DigitOpinion out;
    for (size_t c = 0; c < db.templates.size(); ++c) {
        const int code = -db.codes[c];
        int d = 0;
        for (size_t p = 0; p < vector.size(); ++p)
            d += std::abs(int{vector[p]} - int{db.templates[c][p]});
        if (d < out.bestDistance) {
            out.bestDistance = d;
            out.bestCode = code;
        }
        auto& ranked = out.ranked;
        size_t at = 0;
        while (at < out.rankedCount && ranked[at].code != code)
            ++at;
        bool moved = false;
        if (at < out.rankedCount) {
            moved = d < ranked[at].distance;
            ranked[at].distance = std::min(ranked[at].distance, d);
        } else if (out.rankedCount < ranked.size()) {
            at = out.rankedCount++;
            ranked[at] = {code, d};
            moved = true;
        } else if (d < ranked.back().distance) {
            at = ranked.size() - 1;
            ranked[at] = {code, d};
            moved = true;
        }
        for (; moved && at > 0 && ranked[at - 1].distance > ranked[at].distance; --at)
            std::swap(ranked[at - 1], ranked[at]);
        if (code >= '0' && code <= '9') {
            int& own = out.digitDistances[static_cast<size_t>(code - '0')];
            own = std::min(own, d);
            if (d < out.digitDistance) {
                out.digitDistance = d;
                out.digitCode = code;
            }
        }
    }
    return out;
}

} // namespace

TEST_F(Peng, OpinionOfManyClassesIsTheOneTheirWholeDistancesGive)
{
    // Forty-eight classes of twelve letters and the ten digits around the
    // ring's own vector, each changed in a few positions by steps that make
    // many distances equal: far classes after near ones of the same code, a
    // digit's nearest class far outside the eight nearest codes, classes
    // equally near, the same code nearer later. Every image's opinion must be
    // the one the classes' whole distances give, field by field.
    const int D = peng::featureCount(kGrids);
    peng::DatabaseContents db = threeShapes();
    db.codes.clear();
    db.templates.clear();
    const auto raw = measure(ring(20, 24), kGrids);
    const std::vector<uint8_t> own(raw.begin(), raw.begin() + D);
    const std::string codes = "abcdefghijkl0123456789";
    uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int c = 0; c < 48; ++c) {
        std::vector<uint8_t> t(own);
        // The first classes lie far; later ones come nearer and tie.
        const int changed = c < 12 ? D : 1 + static_cast<int>(next() % 6);
        const int step = 8 * (1 + static_cast<int>(next() % 4));
        for (int k = 0; k < changed; ++k) {
            const size_t p = c < 12 ? static_cast<size_t>(k) : static_cast<size_t>(next() % D);
            t[p] = static_cast<uint8_t>(t[p] < 128 ? t[p] + step : t[p] - step);
        }
        db.codes.push_back(static_cast<int16_t>(-codes[static_cast<size_t>(c) % codes.size()]));
        db.templates.push_back(t);
    }
    // Exactly equal to a class before it, of another code.
    db.codes.push_back(static_cast<int16_t>(-'z'));
    db.templates.push_back(db.templates[20]);
    ASSERT_EQ(PENG_Init_System(0, write(peng::databaseFiles(db), "many/").c_str()), 1);
    // Summed two blocks at a time where the processor can, and one at a time.
    for (const bool narrow : {false, true})
        for (const Bits& img : {ring(20, 24), ring(22, 25), bar(20, 24), cross(20, 24), cross(12, 30)}) {
            std::optional<peng::NarrowSumsScope> oneBlockAtATime;
            if (narrow)
                oneBlockAtATime.emplace();
            const auto seen = measure(img, kGrids);
            const peng::DigitOpinion want = opinionSummedWhole({seen.begin(), seen.begin() + D}, db);
            const std::string of = std::to_string(img.w) + "x" + std::to_string(img.h) + (narrow ? " narrow" : "");
            auto expectWanted = [&](const peng::DigitOpinion& got, const char* how) {
                EXPECT_EQ(got.bestCode, want.bestCode) << of << how;
                EXPECT_EQ(got.bestDistance, want.bestDistance) << of << how;
                EXPECT_EQ(got.digitCode, want.digitCode) << of << how;
                EXPECT_EQ(got.digitDistance, want.digitDistance) << of << how;
                EXPECT_EQ(got.digitDistances, want.digitDistances) << of << how;
                ASSERT_EQ(got.rankedCount, want.rankedCount) << of << how;
                for (size_t k = 0; k < want.rankedCount; ++k) {
                    EXPECT_EQ(got.ranked[k].code, want.ranked[k].code) << of << how << " rank " << k;
                    EXPECT_EQ(got.ranked[k].distance, want.ranked[k].distance) << of << how << " rank " << k;
                }
            };
            peng::DigitOpinion got;
            peng::digitOpinionOf(img.px.data(), img.w, img.h, img.stride, got);
            expectWanted(got, "");
            // The nearest class alone, and each code's own distance asked below
            // a bound: exact below it, at or above it otherwise.
            peng::NearestClass nearest;
            ASSERT_TRUE(peng::nearestClassOf(img.px.data(), img.w, img.h, img.stride, nearest)) << of;
            EXPECT_EQ(nearest.code, want.bestCode) << of;
            EXPECT_EQ(nearest.distance, want.bestDistance) << of;
            for (const char code : codes + "z") {
                int whole = PENG_NO_DISTANCE;
                for (size_t c = 0; c < db.templates.size(); ++c) {
                    if (-db.codes[c] != code)
                        continue;
                    int d = 0;
                    for (int p = 0; p < D; ++p)
                        d += std::abs(int{seen[static_cast<size_t>(p)]} - int{db.templates[c][static_cast<size_t>(p)]});
                    whole = std::min(whole, d);
                }
                for (const int bound : {whole - 1, whole, whole + 1, want.bestDistance + 1, int{PENG_NO_DISTANCE}}) {
                    const int below = peng::codeDistanceBelow(code, bound);
                    if (whole < bound)
                        EXPECT_EQ(below, whole) << of << " " << code << " below " << bound;
                    else
                        EXPECT_GE(below, bound) << of << " " << code << " below " << bound;
                }
            }
            // Ranked without measuring again, after the nearest class and the
            // codes' distances were asked of the image, and after another image
            // was measured and this one again by its nearest class.
            peng::DigitOpinion measured;
            EXPECT_TRUE(peng::digitOpinionOfMeasured(measured)) << of;
            expectWanted(measured, " measured");
            const Bits other = cross(16, 16);
            peng::DigitOpinion otherOpinion;
            peng::digitOpinionOf(other.px.data(), other.w, other.h, other.stride, otherOpinion);
            ASSERT_TRUE(peng::nearestClassOf(img.px.data(), img.w, img.h, img.stride, nearest)) << of;
            peng::DigitOpinion again;
            EXPECT_TRUE(peng::digitOpinionOfMeasured(again)) << of;
            expectWanted(again, " measured again");
        }
}

TEST_F(Peng, TheWornSetReadsTheImagesItRemembersAsItMeasuresThem)
{
    // The worn set remembers each image's vector: an image it measured
    // before, one of the same bytes at another width, and each image after
    // the sets were loaded again with other grids must read as the plain set
    // (the same classes, remembering nothing) reads them.
    auto shapes = [](const peng::Grids& grids) {
        peng::DatabaseContents db = threeShapes();
        db.grids = grids;
        const int D = peng::featureCount(grids);
        db.weights.assign(static_cast<size_t>(D), 10.0f);
        db.order.clear();
        for (int k = 0; k < D; ++k)
            db.order.push_back(static_cast<uint8_t>(k));
        db.templates.clear();
        for (const Bits& img : {bar(20, 24), ring(20, 24), cross(20, 24)}) {
            const auto raw = measure(img, grids);
            db.templates.emplace_back(raw.begin(), raw.begin() + D);
        }
        db.exp_num1 = D / 2;
        return db;
    };
    Bits wide(16, 20), narrow(12, 20);
    wide.rect(2, 2, 9, 17);
    narrow.rect(2, 2, 9, 17);
    // (the same bytes, but not the same image)
    ASSERT_EQ(wide.px, narrow.px);
    ASSERT_NE(measure(wide, kGrids), measure(narrow, kGrids));
    const std::vector<Bits> images = {wide, narrow, ring(20, 24), wide, narrow, cross(20, 24), ring(20, 24)};
    for (const peng::Grids grids : {kGrids, peng::Grids{2, 2, 0, 0, 2, 2}}) {
        const auto files = peng::databaseFiles(shapes(grids));
        const std::string folder = "sets" + std::to_string(peng::featureCount(grids)) + "/";
        write(files, folder + peng::kWornSetFolder);
        ASSERT_EQ(PENG_Init_System(0, write(files, folder).c_str()), 1);
        for (size_t k = 0; k < images.size(); ++k) {
            const Bits& img = images[k];
            peng::DigitOpinion plain, worn;
            peng::NearestClass plainNearest, wornNearest;
            ASSERT_EQ(PENG_Use_Worn_Set(0), 0);
            peng::digitOpinionOf(img.px.data(), img.w, img.h, img.stride, plain);
            ASSERT_TRUE(peng::nearestClassOf(img.px.data(), img.w, img.h, img.stride, plainNearest));
            ASSERT_EQ(PENG_Use_Worn_Set(1), 1);
            // The worn set also remembers the ranking or the nearest class it
            // gave: each image is asked in one of two orders (n the nearest
            // class, o the ranking, m the ranking of the image measured
            // last), and every answer, remembered or not, must be the plain
            // set's.
            const std::string asks = k % 2 == 0 ? "onom" : "nnoonm";
            for (size_t a = 0; a < asks.size(); ++a) {
                const std::string of = folder + " image " + std::to_string(k) + " ask " + std::to_string(a);
                if (asks[a] == 'n') {
                    wornNearest = {};
                    ASSERT_TRUE(peng::nearestClassOf(img.px.data(), img.w, img.h, img.stride, wornNearest)) << of;
                    EXPECT_EQ(wornNearest.code, plainNearest.code) << of;
                    EXPECT_EQ(wornNearest.distance, plainNearest.distance) << of;
                    continue;
                }
                worn = {};
                if (asks[a] == 'o')
                    peng::digitOpinionOf(img.px.data(), img.w, img.h, img.stride, worn);
                else
                    peng::digitOpinionOfMeasured(worn);
                EXPECT_EQ(worn.bestCode, plain.bestCode) << of;
                EXPECT_EQ(worn.bestDistance, plain.bestDistance) << of;
                EXPECT_EQ(worn.digitCode, plain.digitCode) << of;
                EXPECT_EQ(worn.digitDistances, plain.digitDistances) << of;
                ASSERT_EQ(worn.rankedCount, plain.rankedCount) << of;
                for (size_t r = 0; r < plain.rankedCount; ++r) {
                    EXPECT_EQ(worn.ranked[r].code, plain.ranked[r].code) << of << " rank " << r;
                    EXPECT_EQ(worn.ranked[r].distance, plain.ranked[r].distance) << of << " rank " << r;
                }
            }
            if (k == 3)
                peng::forgetMeasures();
        }
        PENG_Use_Worn_Set(0);
    }
}
