// Writers of the VAROZ sub-engine's three files, for the database builder.
// (Apart from the loaders: a program that only writes the files does not
// bring the engine, and with it start-up's need for the files, along.)
#include "libs/glyphon/Kernel/classify/VarozEngine.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace ocr::varoz {
namespace {

// Appends the low 16 bits of v, low byte first, whatever the byte order of the host: 0x1234 goes
// out as 34 12. Higher bits are dropped without notice.
void put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Replaces whatever the path held. A failed open leaves the stream in its failed state and the
// write then does nothing, so the one test at the end covers both steps.
int save(const char* path, const std::vector<uint8_t>& b)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return out ? 1 : -1;
}

} // namespace

// Lays out the cluster count, the dimension, all centres, all member counts and then all member
// lists. Two clusters of dimension 3 with one and two members take 4 + 6 + 4 + 6 = 20 bytes. The
// file is opened only in save, so refused arguments leave an existing file as it was.
int write_clusters(const char* path, int dim, std::span<const uint8_t> centres,
                   const std::vector<std::vector<uint16_t>>& members)
{
    // dim is known to be positive before it is cast to size_t for the product.
    if (dim <= 0 || dim > 32767 || members.empty() || members.size() > 32767 ||
        centres.size() != members.size() * static_cast<size_t>(dim))
        return -1;
    std::vector<uint8_t> b;
    put16(b, static_cast<uint32_t>(members.size()));
    put16(b, static_cast<uint32_t>(dim));
    b.insert(b.end(), centres.begin(), centres.end());
    for (const auto& m : members) {
        if (m.size() > 32767)
            return -1;
        put16(b, static_cast<uint32_t>(m.size()));
    }
    for (const auto& m : members)
        for (uint16_t e : m)
            put16(b, e);
    return save(path, b);
}

int write_factors(const char* path, std::span<const int32_t> factors)
{
    if (factors.empty() || factors.size() > 65535)
        return -1;
    std::vector<uint8_t> b;
    put16(b, static_cast<uint32_t>(factors.size()));
    for (int32_t f : factors) {
        if (f == 0)
            return -1;
        // The cast to unsigned comes before the split, so negative factors keep their two's
        // complement bits: -2 is written as FE FF FF FF.
        put16(b, static_cast<uint32_t>(f) & 0xFFFF);
        put16(b, static_cast<uint32_t>(f) >> 16);
    }
    return save(path, b);
}

// The file has an 8-byte header, then 16 bytes for each group, then the templates of all groups in
// group order, each 6 bytes plus its features.
int write_templates(const char* path, uint16_t tag, const std::vector<Group>& groups)
{
    if (groups.empty() || groups.size() > 65535)
        return -1;
    std::vector<uint8_t> b(4, 0);
    put16(b, tag);
    put16(b, static_cast<uint32_t>(groups.size()));
    uint32_t first = 0;
    for (const Group& g : groups) {
        // An empty group must be refused before entries[0] is read and before the last index is
        // computed as first + size - 1. A name of exactly 8 bytes is accepted and stored without a
        // terminating zero.
        if (g.entries.empty() || g.name.size() > 8 || first + g.entries.size() > TU_MAX_ENTRIES)
            return -1;
        char name[8] = {};
        std::memcpy(name, g.name.data(), g.name.size());
        b.insert(b.end(), name, name + 8);
        put16(b, static_cast<uint32_t>(g.entries[0].features.size()));
        put16(b, first);
        // The last index is inclusive: groups of 3 and 2 entries are stored as 0 to 2 and 3 to 4.
        put16(b, first + static_cast<uint32_t>(g.entries.size()) - 1);
        put16(b, 0);
        first += static_cast<uint32_t>(g.entries.size());
    }
    for (const Group& g : groups)
        for (const Template& t : g.entries) {
            // The feature count is stored once per group and a template carries no length of its
            // own, so one of another length would shift everything after it.
            if (t.features.size() != g.entries[0].features.size())
                return -1;
            put16(b, t.code);
            put16(b, t.check);
            put16(b, t.threshold);
            b.insert(b.end(), t.features.begin(), t.features.end());
        }
    return save(path, b);
}

} // namespace ocr::varoz
