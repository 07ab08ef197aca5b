#include "libs/glyphon/Kernel/classify/VarozEngine.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using ocr::varoz::Group;
using ocr::varoz::Template;

namespace {

// A packed bitmap of w x h pixels at bit offset 0 from rows of '#' and '.'.
struct Glyph {
    std::vector<uint8_t> bits;
    tagCHRIMG image{};
    explicit Glyph(const std::vector<std::string>& rows, int offset = 0)
    {
        const int w = rows.empty() ? 0 : static_cast<int>(rows[0].size());
        const int h = static_cast<int>(rows.size());
        const int rowBytes = (offset + w + 7) / 8 + 1;
        bits.assign(static_cast<size_t>(rowBytes * std::max(h, 1)), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#')
                    bits[static_cast<size_t>(y * rowBytes + (x + offset) / 8)] |= static_cast<uint8_t>(0x80 >> ((x + offset) % 8));
        image.width = static_cast<int16_t>(w);
        image.height = static_cast<int16_t>(h);
        image.bit_offset = static_cast<int16_t>(offset);
        image.row_bytes = static_cast<int16_t>(rowBytes);
        image.bits = bits.data();
    }
};

std::vector<std::string> filled(int w, int h, char c) { return std::vector<std::string>(static_cast<size_t>(h), std::string(static_cast<size_t>(w), c)); }

TEST(VarozFeatures, Cases)
{
    // Direction codes.
    int bin = 0, length = 0;
    tu_direction(511, &bin, &length);
    EXPECT_EQ(bin, 9);
    EXPECT_EQ(length, 1000);
    tu_direction(1, &bin, &length); // one black pixel at the top right
    EXPECT_EQ(bin, 1);
    EXPECT_EQ(length, 1414);
    tu_direction(0, &bin, &length);
    EXPECT_EQ(bin, 8);
    EXPECT_EQ(length, 1000);

    int32_t v[TU_FEATURE_DIM];
    // All white: no strokes or changes; background up to the limit; only bin 8.
    Glyph white(filled(16, 24, '.'), 3);
    ASSERT_EQ(extract_Tu_feature(v, &white.image), 1);
    for (int i : {0, 1, 2, 3, 4, 8, 15, 24, 31, 32, 39, 40, 47})
        EXPECT_EQ(v[i], 0) << i;
    EXPECT_EQ(v[16], 11 * 1000 / 12); // (M - T) * 1000 / (M - T + 1) with T 0, M 11
    for (int region = 0; region < 8; ++region)
        for (int b = 0; b < 10; ++b)
            if (b != 8) {
                EXPECT_EQ(v[56 + region * 10 + b], 0) << region << "," << b;
            }
    EXPECT_GT(v[56 + 8], 0);

    // A vertical bar: two strokes per column crossing in the middle quarters... at least strokes appear.
    std::vector<std::string> bar = filled(12, 20, '.');
    for (auto& r : bar)
        r.replace(5, 3, "###");
    Glyph one(bar);
    ASSERT_EQ(extract_Tu_feature(v, &one.image), 1);
    EXPECT_GT(v[1] + v[2], 0);

    // One pixel high: complete, no column strokes.
    Glyph flat({"..####....##"});
    ASSERT_EQ(extract_Tu_feature(v, &flat.image), 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(v[i], 0);

    // Zero width or height, a null image: no vector.
    Glyph empty(filled(10, 10, '#'));
    empty.image.width = 0;
    EXPECT_EQ(extract_Tu_feature(v, &empty.image), 0);
    empty.image.width = 10;
    empty.image.height = 0;
    EXPECT_EQ(extract_Tu_feature(v, &empty.image), 0);
    EXPECT_EQ(extract_Tu_feature(v, nullptr), 0);

    // Margins: 20 px wide (30 high) widen the window columns (rows) by 2 on
    // each side, 19 (29) by 1. The upper-left region of a white character
    // counts its window positions in bin 8, divided by c = (8 + 10) / 2 = 9.
    const struct {
        int w, h;
        int32_t bin8;
    } margins[] = {{20, 30, 10 * 9 * 1000 / 9}, {19, 30, 9 * 9 * 1000 / 9}, {20, 29, 10 * 8 * 1000 / 9},
                   {19, 29, 9 * 8 * 1000 / 9}};
    for (const auto& m : margins) {
        Glyph g(filled(m.w, m.h, '.'));
        ASSERT_EQ(extract_Tu_feature(v, &g.image), 1);
        EXPECT_EQ(v[56 + 8], m.bin8) << m.w << "x" << m.h;
    }
}

// A small database: groups of two-value templates, one cluster holding every entry.
struct Db {
    const suite::test::Sandbox& box;
    std::string folder;
    explicit Db(const suite::test::Sandbox& b, const std::string& name = "comm") : box(b), folder(b.path(name)) {}
    void write(const std::vector<Group>& groups, int dim, std::vector<int32_t> factors = {},
               std::vector<std::vector<uint16_t>> members = {}, const std::string& digit = "2")
    {
        box.write(folderName() + "/keep", "");
        if (factors.empty())
            factors.assign(static_cast<size_t>(dim), 1);
        if (members.empty()) {
            members.emplace_back();
            uint16_t e = 0;
            for (const Group& g : groups)
                for (size_t i = 0; i < g.entries.size(); ++i)
                    members[0].push_back(e++);
        }
        std::vector<uint8_t> centres(members.size() * static_cast<size_t>(dim), 0);
        ASSERT_EQ(ocr::varoz::write_clusters((folder + "/groupp" + digit + ".dbs").c_str(), dim, centres, members), 1);
        ASSERT_EQ(ocr::varoz::write_factors((folder + "/factorp" + digit + ".dbs").c_str(), factors), 1);
        ASSERT_EQ(ocr::varoz::write_templates((folder + "/pc120p" + digit + ".dbs").c_str(), 7, groups), 1);
    }
    std::string folderName() const { return folder.substr(box.root().size() + 1); }
};

Template at(uint16_t code, uint8_t x, uint8_t y, uint16_t threshold = 10, uint16_t check = 0)
{
    return Template{code, check, threshold, {x, y}};
}

class VarozEngine : public suite::test::SandboxTest {
protected:
    void TearDown() override
    {
        FreeEngine();
        SandboxTest::TearDown();
    }
    // The matcher's answer for v over every group of P slot 2.
    int match(int32_t x, int32_t y, tagCANDIDATE* out, int n = 3)
    {
        const int32_t v[2] = {x, y};
        const _tagTU_HANDLE* h = lpBuffer4TuCR[5];
        std::vector<uint16_t> groups(h->wGroup, h->wGroup + h->wGroups);
        groups.push_back(65535);
        return matching(&P_TuEncrDbs[1], &P_Cluster[1], v, groups.data(), out, n);
    }
};

TEST_F(VarozEngine, OpensTheSlotFilesAndSelectsGroups)
{
    Db db(sandbox);
    db.write({{"PDC", {at('0', 0, 0)}}, {"PUAC", {at('A', 50, 0)}}, {"PDC", {at('9', 0, 50)}}, {"PLAC", {at('a', 9, 9)}},
              {"PUACX", {at('Z', 1, 1)}}},
             2);
    // The folder without a final separator still finds the files.
    ASSERT_EQ(CreateEngine(db.folder.c_str(), 0x20054), 1);
    for (int i = 0; i < TU_HANDLES; ++i)
        EXPECT_EQ(lpBuffer4TuCR[i] != nullptr, i == 5) << i;
    const _tagTU_HANDLE* h = lpBuffer4TuCR[5];
    ASSERT_EQ(h->wGroups, 3);
    EXPECT_EQ(h->wGroup[0], 0);
    EXPECT_EQ(h->wGroup[1], 1);
    EXPECT_EQ(h->wGroup[2], 3);
    EXPECT_EQ(h->dwAttribute, uint32_t(TU_PDC | TU_PUAC | TU_PLAC));
    EXPECT_EQ(P_TuEncrDbs[1].lpGroupInfo[0].wRefCount, 1); // the first "PDC" wins
    EXPECT_EQ(P_TuEncrDbs[1].lpGroupInfo[2].wRefCount, 0);
    EXPECT_EQ(GetEngineAttribute(), uint32_t(TU_PDC | TU_PUAC | TU_PLAC));
    EXPECT_EQ(FreeEngine(), 1);
    EXPECT_EQ(FreeEngine(), 0);
    EXPECT_EQ(P_TuEncrDbs[1].wTag, 0);
    EXPECT_EQ(P_Cluster[1].lpNodes, nullptr);
    // Without the slot's files (slot 1 asked): no engine.
    EXPECT_EQ(CreateEngine(db.folder.c_str(), TU_PDC), 0);
    EXPECT_EQ(lpBuffer4TuCR, nullptr);
    EXPECT_EQ(CreateEngine(nullptr, 0x20054), 0);
    char name[32] = "groupp";
    EXPECT_STREQ(AssignDatabaseName(name, 0x400000), "groupp3.dbs");
    EXPECT_EQ(_lpStrCmpn("PDC\0\0", "PDC", 8), 0);
    EXPECT_NE(_lpStrCmpn("PDC\0x", "PDCx", 8), 0);
}

TEST_F(VarozEngine, MatchingVotesAndLevels)
{
    Db db(sandbox);
    db.write({{"PUAC",
               {at('A', 0, 0), at('A', 0, 3), at('B', 40, 0, 2, 1), at('C', 60, 0), at('C', 61, 0), at('C', 62, 0),
                at('D', 100, 100)}}},
             2);
    ASSERT_EQ(CreateEngine((db.folder + "/").c_str(), 0x20054), 1);
    tagCANDIDATE out[3] = {};
    const struct {
        const char* name;
        int x, y;
        int count;
        uint16_t first;
        uint16_t level;
    } cases[] = {
        {"inside the threshold", 1, 0, 3, 'A', 3},                   // A d1, A d2 (2 votes), B d39, C ...
        {"two votes below 4/3 of the threshold", 0, 15, 3, 'A', 3}, // A d12, A d15
        {"two votes below 3/2", 0, 17, 3, 'A', 2},                   // d14 < 15
        {"two votes beyond 3/2", 0, 19, 3, 'A', 1},                  // d16
        {"one vote beyond the threshold", 100, 90, 3, 'D', 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = match(c.x, c.y, out);
        EXPECT_EQ(n > 0, true);
        EXPECT_EQ(out[0].code, c.first);
        EXPECT_EQ(out[0].similarity, c.level);
    }
    // Three nearest of one code: one output.
    EXPECT_EQ(match(58, 0, out), 1);
    EXPECT_EQ(out[0].code, 'C');
    // n = 0 or no array: nothing.
    EXPECT_EQ(match(1, 0, nullptr, 3), 0);
    Glyph g(filled(10, 12, '#'));
    EXPECT_EQ(ReadCharImage(&g.image, 0x20054, out, 0), 0);
    EXPECT_EQ(ReadCharImage(nullptr, 0x20054, out, 3), 0);
    EXPECT_EQ(ReadCharImage(&g.image, TU_PDC | TU_HDC | 0x20000, out, 3), 0); // both kinds
}

TEST_F(VarozEngine, CheckCutAndSecondOutputLevel)
{
    Db db(sandbox);
    // A at 0; B (checked, threshold 2) at 12: 12 / 4 = 3 > 2 ends the walk.
    db.write({{"PUAC", {at('A', 0, 0), at('B', 12, 0, 2, 1), at('C', 13, 0)}}}, 2);
    ASSERT_EQ(CreateEngine(db.folder.c_str(), 0x20054), 1);
    tagCANDIDATE out[3] = {};
    EXPECT_EQ(match(0, 0, out), 1);
    EXPECT_EQ(out[1].similarity, 0);
    FreeEngine();
    // A d1 (one vote, level 3), then B three times: min(2, 3) = 2.
    db.write({{"PUAC", {at('A', 0, 0), at('B', 3, 0), at('B', 4, 0), at('B', 5, 0)}}}, 2);
    ASSERT_EQ(CreateEngine(db.folder.c_str(), 0x20054), 1);
    ASSERT_EQ(match(1, 0, out), 2);
    EXPECT_EQ(out[0].similarity, 3);
    EXPECT_EQ(out[1].code, 'B');
    EXPECT_EQ(out[1].similarity, 2);
}

TEST_F(VarozEngine, BadFilesGiveNoSubEngine)
{
    const std::vector<Group> groups = {{"PDC", {at('0', 0, 0), at('1', 5, 5)}}, {"PUAC", {at('A', 9, 0)}}};
    struct Case {
        const char* name;
        std::function<void(Db&)> spoil;
    };
    auto cut = [&](Db& db, const char* file, size_t drop) {
        const std::string path = db.folder + "/" + file;
        std::string bytes = suite::test::readAll(path);
        db.box.write(path.substr(db.box.root().size() + 1), bytes.substr(0, bytes.size() - drop));
    };
    auto append = [&](Db& db, const char* file) {
        const std::string path = db.folder + "/" + file;
        db.box.write(path.substr(db.box.root().size() + 1), suite::test::readAll(path) + "x");
    };
    const Case cases[] = {
        {"cluster file cut", [&](Db& db) { cut(db, "groupp2.dbs", 1); }},
        {"factor file cut", [&](Db& db) { cut(db, "factorp2.dbs", 2); }},
        {"template database cut", [&](Db& db) { cut(db, "pc120p2.dbs", 1); }},
        {"template database too long", [&](Db& db) { append(db, "pc120p2.dbs"); }},
        {"cluster file too long", [&](Db& db) { append(db, "groupp2.dbs"); }},
        {"factor 0", [&](Db& db) { db.box.write(db.folderName() + "/factorp2.dbs", std::string("\x02\0\x01\0\0\0\0\0\0\0", 10)); }},
        {"fewer factors than the dimension", [&](Db& db) { db.write(groups, 2, {1}); }},
        {"member outside the entries", [&](Db& db) { db.write(groups, 2, {}, {{0, 1, 3}}); }},
        {"dimension other than the centres'", [&](Db& db) { db.write({{"PDC", {Template{'0', 0, 5, {1, 2, 3}}}}}, 2, {1, 1, 1}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Db db(sandbox, std::string("bad") + std::to_string(&c - cases));
        db.write(groups, 2);
        c.spoil(db);
        EXPECT_EQ(CreateEngine(db.folder.c_str(), 0x20054), 0);
        EXPECT_EQ(lpBuffer4TuCR, nullptr);
        FreeEngine();
        EXPECT_EQ(P_TuEncrDbs[1].wTag, 0);
        EXPECT_EQ(P_TuEncrDbs[1].lpFactor, nullptr);
        EXPECT_EQ(P_Cluster[1].lpNodes, nullptr);
    }
}

// Database files longer than the block they are read in come in whole: a
// template file just short of it, exactly its size, just past it and several
// times it loads with its last entry (the bytes read last) as written; the
// file one byte too long is still refused.
TEST_F(VarozEngine, FilesLongerThanAReadBlockLoadWhole)
{
    // A group of two-value entries: 8 bytes of head, 16 of group, 8 an entry.
    constexpr size_t kBlockBytes = size_t{1} << 16, kHeadAndGroup = 8 + 16, kEntryBytes = 6 + 2;
    constexpr size_t kWholeBlockEntries = (kBlockBytes - kHeadAndGroup) / kEntryBytes;
    static_assert(kHeadAndGroup + kWholeBlockEntries * kEntryBytes == kBlockBytes);
    const size_t entryCounts[] = {kWholeBlockEntries - 1, kWholeBlockEntries, kWholeBlockEntries + 1, 3 * kWholeBlockEntries};
    for (const size_t count : entryCounts) {
        SCOPED_TRACE(testing::Message() << count << " entries");
        Group group{"PUAC", std::vector<Template>(count - 1, at('A', 0, 0))};
        group.entries.push_back(at('Z', 200, 200));
        Db db(sandbox, "long" + std::to_string(count));
        db.write({group}, 2);
        ASSERT_EQ(suite::test::readAll(db.folder + "/pc120p2.dbs").size(), kHeadAndGroup + count * kEntryBytes);
        ASSERT_EQ(CreateEngine(db.folder.c_str(), 0x20054), 1);
        const _tagTU_ENCR_DBS& dbs = P_TuEncrDbs[1];
        ASSERT_EQ(dbs.nEntries, count);
        const auto* last = reinterpret_cast<const _tagTU_ENTRY*>(dbs.lpEntries + (count - 1) * dbs.nStride);
        EXPECT_EQ(last->wCode, 'Z');
        EXPECT_EQ(last->lpFeature[0], 200);
        EXPECT_EQ(last->lpFeature[1], 200);
        FreeEngine();
        const std::string path = db.folder + "/pc120p2.dbs";
        sandbox.write(path.substr(sandbox.root().size() + 1), suite::test::readAll(path) + "x");
        EXPECT_EQ(CreateEngine(db.folder.c_str(), 0x20054), 0) << "a byte too long";
        FreeEngine();
    }
}

// Groups with a gap in their entry numbers are refused as well.
TEST_F(VarozEngine, GroupsMustNumberTheirEntriesWithoutGaps)
{
    Db db(sandbox);
    db.write({{"PDC", {at('0', 0, 0)}}, {"PUAC", {at('A', 9, 0)}}}, 2);
    std::string bytes = suite::test::readAll(db.folder + "/pc120p2.dbs");
    bytes[8 + 16 + 10] = 2; // second group's first entry 2 (1 expected)
    bytes[8 + 16 + 12] = 2;
    sandbox.write(db.folderName() + "/pc120p2.dbs", bytes);
    EXPECT_EQ(CreateEngine(db.folder.c_str(), 0x20054), 0);
}

} // namespace
