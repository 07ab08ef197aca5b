// "feature.set": reading with every count checked against the tables it
// fills and the file's length, and writing in the same layout.
#include "libs/glyphon/Kernel/classify/EnglishChecker.h"

#include "libs/glyphon/Kernel/classify/DatabaseFile.h"

#include <cstdio>

namespace ocr::oecr {

namespace {

// One table over all clusters and entries holds 128 * 32 = 4096 values; entry e of cluster c sits
// at c * 32 + e.
constexpr long long kTableValues = static_cast<long long>(OECR_CLUSTERS) * OECR_ENTRIES;

// Exact file length for a given row count: 4 header bytes, 512 for the two per-cluster tables,
// 32768 for the four 16-bit entry tables and 72 per statistic row. With 350 rows that makes 58484
// bytes.
long long fileBytes(int classPtr)
{
    return 4 + 2 * 2 * OECR_CLUSTERS + 4 * 2 * kTableValues + 3LL * classPtr * OECR_ROW_BYTES;
}

// Shared by writer and reader, so both accept the same sets. Table sizes are compared before the
// loop below, which indexes classNumAl and feaSet without further checks.
bool valid(const FeatureSet& s)
{
    if (s.featNum < 1 || s.featNum > OECR_MAX_FEATURES || s.classPtr < 0 || s.classPtr > OECR_MAX_ROWS)
        return false;
    if (s.classNumDb.size() != OECR_CLUSTERS || s.classNumAl.size() != OECR_CLUSTERS ||
        s.oecrClass.size() != kTableValues || s.sampleNum.size() != kTableValues ||
        s.feaSet.size() != kTableValues || s.tolerance.size() != kTableValues)
        return false;
    const size_t rowBytes = static_cast<size_t>(s.classPtr) * OECR_ROW_BYTES;
    if (s.p.size() != rowBytes || s.logP.size() != rowBytes || s.logP1.size() != rowBytes)
        return false;
    for (int c = 0; c < OECR_CLUSTERS; ++c) {
        if (s.classNumAl[static_cast<size_t>(c)] > OECR_ENTRIES)
            return false;
        // The entries in use must name an existing statistic row; slots past the cluster's count
        // are not looked at. With classPtr 0 this forces every count to 0.
        for (int e = 0; e < s.classNumAl[static_cast<size_t>(c)]; ++e)
            if (s.feaSet[static_cast<size_t>(c * OECR_ENTRIES + e)] >= s.classPtr)
                return false;
    }
    return true;
}

// Low byte first, whatever the machine's own order: 300 goes out as 0x2C, 0x01.
void put16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// The length comes from the vector's present size, so the caller must size it beforehand; an empty
// one would take nothing from the file.
bool read16(ocr::featuredb::detail::DbFile& f, std::vector<uint16_t>& out)
{
    std::vector<uint8_t> raw(out.size() * 2);
    if (!f.bytes(raw.data(), static_cast<int>(raw.size())))
        return false;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
    return true;
}

} // namespace

int write_feature_set(const std::string& path, const FeatureSet& s)
{
    if (!valid(s) || path.empty())
        return -1;
    std::vector<uint8_t> out;
    put16(out, static_cast<unsigned>(s.featNum));
    put16(out, static_cast<unsigned>(s.classPtr));
    for (const auto* table : {&s.classNumDb, &s.classNumAl, &s.oecrClass, &s.sampleNum, &s.feaSet})
        for (uint16_t v : *table)
            put16(out, v);
    for (const auto* table : {&s.p, &s.logP, &s.logP1})
        out.insert(out.end(), table->begin(), table->end());
    // The tolerances follow the byte tables instead of standing with the other 16-bit tables.
    // read_feature_set reads in the same order, so the two must change together.
    for (uint16_t v : s.tolerance)
        put16(out, v);

    return ocr::featuredb::detail::saveWhole(path, out.data(), out.size());
}

int read_feature_set(const std::string& path, FeatureSet& s)
{
    ocr::featuredb::detail::DbFile f(path);
    if (!f.isOpen())
        return -1;
    int head[2] = {};
    if (!f.int16s(head, 2))
        return -1;
    // The fresh set brings the sized 16-bit tables that read16 takes its lengths from. The old
    // content is gone from here on, even if a later step fails.
    s = FeatureSet{};
    s.featNum = head[0];
    s.classPtr = head[1];
    // Counts beyond the tables' room, or a file shorter than its header
    // promises, refuse the whole file.
    if (s.featNum < 1 || s.featNum > OECR_MAX_FEATURES || s.classPtr < 0 || s.classPtr > OECR_MAX_ROWS ||
        !f.fits(fileBytes(s.classPtr) - 4))
        return -1;
    if (!read16(f, s.classNumDb) || !read16(f, s.classNumAl) || !read16(f, s.oecrClass) || !read16(f, s.sampleNum) ||
        !read16(f, s.feaSet))
        return -1;
    const size_t rowBytes = static_cast<size_t>(s.classPtr) * OECR_ROW_BYTES;
    for (auto* table : {&s.p, &s.logP, &s.logP1}) {
        // The byte tables depend on classPtr, so they get their size here, after the header has
        // been range checked.
        table->assign(rowBytes, 0);
        if (rowBytes && !f.bytes(table->data(), static_cast<int>(rowBytes)))
            return -1;
    }
    if (!read16(f, s.tolerance))
        return -1;
    // Counts and row numbers inside the tables can be judged only now that all tables are read.
    return valid(s) ? 1 : -1;
}

} // namespace ocr::oecr
