// VAROZ sub-engines: the handle table, the three database files of each
// slot, their loading and release.
#include "libs/glyphon/Kernel/classify/VarozEngine.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds and frees the table of sub-engine handles, each made from one slot's files and the
// character sets asked for in the flags. CreateEngine puts H handles at 0 to 3 and P handles at 4
// to 7, and FreeEngine relies on that layout. The loaders check a file's counts against its exact
// size before they replace a record, and consistent then checks the files against each other. A
// nonzero wTag marks a database record as loaded, so creating a sub-engine over it reads no files
// again. All blocks come from owned and go back through release.
constexpr size_t kHeadSize = 6; // wCode, wCheck, wThreshold in the file
// An 8-byte name and three 16-bit numbers (dimension, first and last entry); the remaining 2 bytes
// are not read.
constexpr size_t kGroupRecord = 16;

// The file's bytes, read a block at a time: the deskew entry loads these
// databases on every call, and taken a character at a time their reading
// cost as much as the rest of the entry's start.
constexpr std::streamsize kReadBlockBytes = std::streamsize{1} << 16;

bool readFile(const char* path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.clear();
    std::vector<char> block(static_cast<size_t>(kReadBlockBytes));
    const auto* from = reinterpret_cast<const uint8_t*>(block.data());
    // The last block is usually short: read then fails but gcount is still positive, so the tail
    // is kept. A file of 70000 bytes comes in as 65536 and 4464. An empty file succeeds with no
    // bytes and is refused by the size tests of the callers.
    while (in.read(block.data(), kReadBlockBytes) || in.gcount() > 0)
        bytes.insert(bytes.end(), from, from + in.gcount());
    return !in.bad();
}

// Returns a zeroed array of at least one element, so the pointer is not null even for n = 0, as
// with clusters that have no members. The caller owns it and must hand it to release with the same
// element type.
template <typename T>
T* owned(size_t n)
{
    return std::make_unique<T[]>(std::max<size_t>(n, 1)).release();
}

// Accepts null and sets the pointer to null, so releasing the same field twice does no harm.
template <typename T>
void release(T*& p)
{
    std::unique_ptr<T[]> gone(p);
    p = nullptr;
}

// Ties a group name in the database file to the flag bit that asks for it.
struct SetName {
    const char* name;
    uint32_t bit;
};
constexpr SetName kSets[] = {{"HUAC", TU_HUAC}, {"HLAC", TU_HLAC}, {"HDC", TU_HDC},
                             {"PUAC", TU_PUAC}, {"PLAC", TU_PLAC}, {"PDC", TU_PDC}};

bool asksP(uint32_t flags) { return flags & TU_P_SETS; }
bool asksH(uint32_t flags) { return flags & TU_H_SETS; }

// The groups, entries and factors keep the rules the matcher relies on:
// entry numbers from 0 without gaps and below 32768, every dimension the
// centres' (P) and covered by the factors, members inside the entry block.
bool consistent(const _tagTU_ENCR_DBS& dbs, const _tagCLUSTER* cluster)
{
    // Groups must join up exactly: after 0-9 the next has to start at 10, and if it ends at 35,
    // nEntries must be 36.
    uint32_t next = 0;
    for (uint16_t g = 0; g < dbs.wGroups; ++g) {
        const _tagGROUPINFO& info = dbs.lpGroupInfo[g];
        if (info.wFirst != next || info.wLast < info.wFirst || info.wDim > dbs.nFactors ||
            (cluster && info.wDim != cluster->nDim))
            return false;
        // Widened to 32 bits so that a last entry of 65535 gives 65536 and fails the test below,
        // instead of wrapping to 0.
        next = static_cast<uint32_t>(info.wLast) + 1;
    }
    if (next != dbs.nEntries || next > TU_MAX_ENTRIES)
        return false;
    if (cluster)
        for (int c = 0; c < cluster->nClusters; ++c)
            for (int m = 0; m < cluster->lpNodes[c].nMembers; ++m)
                if (cluster->lpNodes[c].lpMember[m] >= dbs.nEntries)
                    return false;
    return true;
}

} // namespace

extern "C" {

_tagTU_HANDLE** lpBuffer4TuCR = nullptr;
_tagTU_ENCR_DBS P_TuEncrDbs[4], H_TuEncrDbs[4];
_tagCLUSTER P_Cluster[4];
// The largest factor count loaded so far. It only grows; nothing here lowers it when a database is
// released.
int32_t nMaxFeatDim = 0;

int _lpStrCmpn(const char* a, const char* b, int32_t n)
{
    // Bytes compare as unsigned, and the walk ends at a common zero or after n. A name filling all
    // 8 bytes of szName therefore needs no closing zero.
    for (int32_t i = 0; i < n; ++i) {
        const auto x = static_cast<uint8_t>(a[i]), y = static_cast<uint8_t>(b[i]);
        if (x != y)
            return x - y;
        if (x == 0)
            return 0;
    }
    return 0;
}

char* AssignDatabaseName(char* name, uint32_t slot)
{
    // The text is appended in place, so name needs room for five more characters and the zero:
    // "groupp" with slot 0x20000 becomes "groupp2.dbs". A P slot and an H slot share a digit and
    // are told apart by the base name. An unlisted slot gets no digit.
    const char* digit = "";
    switch (slot) {
    case 0x10000:
    case 0x100000: digit = "1"; break;
    case 0x20000:
    case 0x200000: digit = "2"; break;
    case 0x40000:
    case 0x400000: digit = "3"; break;
    case 0x80000:
    case 0x800000: digit = "4"; break;
    default: break;
    }
    std::strcat(name, digit);
    std::strcat(name, ".dbs");
    return name;
}

void _UnloadCluster(_tagCLUSTER* cluster)
{
    if (!cluster)
        return;
    // The nodes only point into the two blocks released next, so nothing is freed node by node.
    release(cluster->lpNodes);
    release(cluster->lpCenters);
    release(cluster->lpMembers);
}

// N, D, the centres, the member counts and the member lists, and nothing after.
int _LoadCluster(const char* path, _tagCLUSTER* cluster)
{
    if (!cluster)
        return 0;
    std::vector<uint8_t> b;
    if (!path || !readFile(path, b) || b.size() < 4)
        return 0;
    const int16_t n = static_cast<int16_t>(mem2WORD(b.data())), d = static_cast<int16_t>(mem2WORD(b.data() + 2));
    if (n <= 0 || d <= 0)
        return 0;
    // Centres start at byte 4, then come the counts, then the members. For 2 clusters of 3
    // dimensions the counts lie at 10 and the members at 14; counts of 3 and 1 make the file
    // exactly 22 bytes.
    const size_t centres = static_cast<size_t>(n) * static_cast<size_t>(d);
    const size_t countsAt = 4 + centres, membersAt = countsAt + 2 * static_cast<size_t>(n);
    if (b.size() < membersAt)
        return 0;
    size_t total = 0;
    for (int c = 0; c < n; ++c) {
        const int16_t count = static_cast<int16_t>(mem2WORD(b.data() + countsAt + 2 * static_cast<size_t>(c)));
        if (count < 0)
            return 0;
        total += static_cast<size_t>(count);
    }
    if (b.size() != membersAt + 2 * total)
        return 0;
    // The old contents go only once the whole file has passed, so a failed load leaves the record
    // as it was.
    _UnloadCluster(cluster);
    cluster->nClusters = n;
    cluster->nDim = d;
    cluster->lpNodes = owned<_tagCLUSTERNODE>(static_cast<size_t>(n));
    cluster->lpCenters = owned<uint8_t>(centres);
    cluster->lpMembers = owned<uint16_t>(total);
    std::memcpy(cluster->lpCenters, b.data() + 4, centres);
    for (size_t i = 0; i < total; ++i)
        cluster->lpMembers[i] = mem2WORD(b.data() + membersAt + 2 * i);
    // Each node gets a window into the shared blocks: with counts of 3 and 1 the member lists
    // start at 0 and 3.
    size_t at = 0;
    for (int c = 0; c < n; ++c) {
        _tagCLUSTERNODE& node = cluster->lpNodes[c];
        node.lpCenter = cluster->lpCenters + static_cast<size_t>(c) * static_cast<size_t>(d);
        node.nMembers = static_cast<int16_t>(mem2WORD(b.data() + countsAt + 2 * static_cast<size_t>(c)));
        node.lpMember = cluster->lpMembers + at;
        at += static_cast<size_t>(node.nMembers);
    }
    return 1;
}

void _UnloadFactor(_tagTU_ENCR_DBS* dbs)
{
    if (dbs) {
        release(dbs->lpFactor);
        dbs->nFactors = 0;
    }
}

// K and K divisors, none of them 0, and nothing after.
int32_t* _LoadFactor(const char* path, uint16_t* count)
{
    std::vector<uint8_t> b;
    if (!path || !readFile(path, b) || b.size() < 2)
        return nullptr;
    const uint16_t k = mem2WORD(b.data());
    if (k == 0 || b.size() != 2 + 4 * static_cast<size_t>(k))
        return nullptr;
    // The block passes to the caller, who frees it through _UnloadFactor once it is stored in a
    // record.
    int32_t* factors = owned<int32_t>(k);
    for (size_t i = 0; i < k; ++i) {
        factors[i] = static_cast<int32_t>(mem2DWORD(b.data() + 2 + 4 * i));
        // The values are used as divisors, so a single 0 refuses the file and the block is given
        // back.
        if (factors[i] == 0) {
            release(factors);
            return nullptr;
        }
    }
    nMaxFeatDim = std::max<int32_t>(nMaxFeatDim, k);
    if (count)
        *count = k;
    return factors;
}

void _UnloadDatabase(_tagTU_ENCR_DBS* dbs)
{
    // An unmarked record is left alone. wTag itself stays set, so callers clear it afterwards;
    // clearing it first would make this call do nothing.
    if (!dbs || !dbs->wTag)
        return;
    release(dbs->lpGroupInfo);
    release(dbs->lpEntries);
    dbs->nEntries = 0;
}

// Four bytes, wTag, G, G group records, then every entry of every group,
// and nothing after.
int _LoadDatabase(const char* path, _tagTU_ENCR_DBS* dbs)
{
    if (!dbs)
        return 0;
    std::vector<uint8_t> b;
    if (!path || !readFile(path, b) || b.size() < 8)
        return 0;
    const uint16_t tag = mem2WORD(b.data() + 4), groups = mem2WORD(b.data() + 6);
    // The group table must lie inside the file before any record of it is read.
    if (groups == 0 || b.size() < 8 + kGroupRecord * groups)
        return 0;
    std::unique_ptr<_tagGROUPINFO[]> info = std::make_unique<_tagGROUPINFO[]>(groups);
    size_t fileBytes = 8 + kGroupRecord * groups, entries = 0;
    uint16_t widest = 0;
    for (uint16_t g = 0; g < groups; ++g) {
        const uint8_t* r = b.data() + 8 + kGroupRecord * g;
        _tagGROUPINFO& gi = info[g];
        std::memcpy(gi.szName, r, 8);
        gi.wDim = mem2WORD(r + 8);
        gi.wFirst = mem2WORD(r + 10);
        gi.wLast = mem2WORD(r + 12);
        if (gi.wLast < gi.wFirst)
            return 0;
        // Both ends count, so 10 to 35 is 26 entries. With a dimension of 120 each takes 6 + 120
        // bytes, adding 3276 to the expected file size.
        const size_t count = static_cast<size_t>(gi.wLast) - gi.wFirst + 1;
        entries += count;
        fileBytes += (kHeadSize + gi.wDim) * count;
        widest = std::max(widest, gi.wDim);
    }
    if (b.size() != fileBytes || entries > TU_MAX_ENTRIES)
        return 0;
    // Every entry has the room of the widest group, so entry e lies at e * stride.
    const size_t stride = (sizeof(_tagTU_ENTRY) + widest + alignof(_tagTU_ENTRY) - 1) / alignof(_tagTU_ENTRY) *
                          alignof(_tagTU_ENTRY);
    // The stride is rounded up so that each entry starts aligned: a 24-byte struct, a widest group
    // of 100 and 8-byte alignment would give 128. In narrower groups the rest of the slot stays 0.
    uint8_t* block = owned<uint8_t>(stride * entries);
    size_t at = 8 + kGroupRecord * groups, e = 0;
    for (uint16_t g = 0; g < groups; ++g) {
        _tagGROUPINFO& gi = info[g];
        gi.wRefCount = 0;
        gi.dwAttribute = 0;
        gi.dwOffset = static_cast<uint32_t>(e * stride);
        // k is wider than wLast, so a last entry of 65535 ends the loop instead of wrapping
        // around. e runs on across the groups and gives the entry's place in the block.
        for (uint32_t k = gi.wFirst; k <= gi.wLast; ++k, ++e) {
            auto* entry = reinterpret_cast<_tagTU_ENTRY*>(block + e * stride);
            entry->wCode = mem2WORD(b.data() + at);
            entry->wCheck = mem2WORD(b.data() + at + 2);
            entry->wThreshold = mem2WORD(b.data() + at + 4);
            // The features lie directly behind the struct in the same slot, so freeing the block
            // frees them too.
            entry->lpFeature = block + e * stride + sizeof(_tagTU_ENTRY);
            std::memcpy(entry->lpFeature, b.data() + at + kHeadSize, gi.wDim);
            at += kHeadSize + gi.wDim;
        }
    }
    // Releases the groups and entries of an earlier load but not lpFactor, which CreateSubEngine
    // has already filled for this one.
    _UnloadDatabase(dbs);
    dbs->wTag = tag ? tag : 1; // a loaded record is marked loaded whatever its tag
    dbs->wGroups = groups;
    dbs->lpGroupInfo = info.release();
    dbs->lpEntries = block;
    dbs->nEntries = static_cast<uint32_t>(entries);
    dbs->nStride = static_cast<uint32_t>(stride);
    return 1;
}

_tagTU_HANDLE* CreateSubEngine(int kind, uint32_t slot, const char* folder, uint32_t flags, _tagTU_ENCR_DBS* dbs,
                               _tagCLUSTER* cluster)
{
    if (!dbs)
        return nullptr;
    // Files are read only for a record not yet loaded; otherwise the new handle is built over the
    // data in memory.
    if (!dbs->wTag) {
        std::string prefix = folder ? folder : "";
        // A separator is added unless the folder already ends in one. An empty folder stays empty,
        // and the names are then relative to the working directory.
        if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/' && prefix.back() != ':')
            prefix += '/';
        auto name = [&](const char* base) {
            char file[64];
            std::snprintf(file, sizeof file, "%s", base);
            return prefix + AssignDatabaseName(file, slot);
        };
        if (kind == 1 && !_LoadCluster(name("groupp").c_str(), cluster))
            return nullptr;
        // The factors are loaded before the check because consistent compares each group's
        // dimension with nFactors.
        dbs->lpFactor = _LoadFactor(name(kind == 2 ? "factorh" : "factorp").c_str(), &dbs->nFactors);
        if (!dbs->lpFactor || !_LoadDatabase(name(kind == 2 ? "pc120h" : "pc120p").c_str(), dbs) ||
            !consistent(*dbs, kind == 1 ? cluster : nullptr)) {
            // If the database itself failed to load, wTag is still 0 and there is nothing to
            // unload. If only consistent refused it, the record must be emptied and unmarked, or
            // the next call would take it as loaded.
            if (dbs->wTag) {
                _UnloadDatabase(dbs);
                dbs->wTag = 0;
            }
            _UnloadFactor(dbs);
            _UnloadCluster(kind == 1 ? cluster : nullptr);
            return nullptr;
        }
    }
    auto handle = std::make_unique<_tagTU_HANDLE>();
    uint32_t collected = 0;
    for (uint16_t g = 0; g < dbs->wGroups && handle->wGroups < TU_MAX_GROUPS; ++g) {
        _tagGROUPINFO& gi = dbs->lpGroupInfo[g];
        for (const SetName& set : kSets) {
            // Each set takes the first group of its name; a second one is passed over because its
            // bit is already in collected.
            if (!(flags & set.bit) || (collected & set.bit) || _lpStrCmpn(gi.szName, set.name, 8) != 0)
                continue;
            ++gi.wRefCount;
            gi.dwAttribute = set.bit;
            handle->wMaxDim = std::max(handle->wMaxDim, gi.wDim);
            collected |= set.bit;
            handle->wGroup[handle->wGroups++] = g;
            break;
        }
    }
    // None of the sets asked for is in this database. The data stays loaded in the record for a
    // later call with other flags.
    if (handle->wGroups == 0)
        return nullptr;
    handle->dwAttribute = collected;
    return handle.release();
}

void FreeSubEngine(_tagTU_HANDLE* handle, _tagTU_ENCR_DBS* dbs, _tagCLUSTER* cluster)
{
    if (!handle)
        return;
    std::unique_ptr<_tagTU_HANDLE> gone(handle);
    // The counts are lowered before the group table is released below. The handle stays readable
    // until the function ends, because gone frees it only then.
    if (dbs && dbs->lpGroupInfo)
        for (uint16_t i = 0; i < handle->wGroups; ++i)
            if (handle->wGroup[i] < dbs->wGroups && dbs->lpGroupInfo[handle->wGroup[i]].wRefCount)
                --dbs->lpGroupInfo[handle->wGroup[i]].wRefCount;
    // wTag is cleared last, since _UnloadDatabase skips a record without it.
    if (dbs && dbs->wTag) {
        _UnloadDatabase(dbs);
        _UnloadFactor(dbs);
        dbs->wTag = 0;
    }
    _UnloadCluster(cluster);
}

int CreateEngine(const char* folder, int flagWord)
{
    const uint32_t flags = static_cast<uint32_t>(flagWord);
    if (!folder)
        return 0;
    // The table pointer is overwritten here, so an engine that is already open has to go through
    // FreeEngine first.
    lpBuffer4TuCR = owned<_tagTU_HANDLE*>(TU_HANDLES);
    if (asksP(flags)) {
        // Flags that ask for P sets but name no slot mean the first slot. Slot s tests the bit
        // TU_P_SLOT1 << s, so the third slot (s = 2) fills handle 6.
        const uint32_t slots = (flags & TU_P_SLOTS) ? (flags & TU_P_SLOTS) : static_cast<uint32_t>(TU_P_SLOT1);
        for (int s = 0; s < 4; ++s)
            if (slots & (TU_P_SLOT1 << s))
                lpBuffer4TuCR[4 + s] = CreateSubEngine(1, TU_P_SLOT1 << s, folder, flags, &P_TuEncrDbs[s], &P_Cluster[s]);
    }
    if (asksH(flags)) {
        const uint32_t slots = (flags & TU_H_SLOTS) ? (flags & TU_H_SLOTS) : static_cast<uint32_t>(TU_H_SLOT1);
        for (int s = 0; s < 4; ++s)
            if (slots & (TU_H_SLOT1 << s))
                lpBuffer4TuCR[s] = CreateSubEngine(2, TU_H_SLOT1 << s, folder, flags, &H_TuEncrDbs[s], nullptr);
    }
    // One working sub-engine is enough; slots that failed stay null in the table. With none at
    // all, the table is given back and the result is 0.
    for (int i = 0; i < TU_HANDLES; ++i)
        if (lpBuffer4TuCR[i])
            return 1;
    release(lpBuffer4TuCR);
    return 0;
}

int FreeEngine(void)
{
    if (!lpBuffer4TuCR)
        return 0;
    // Slots that were never created hold null, which FreeSubEngine ignores.
    for (int s = 0; s < 4; ++s) {
        FreeSubEngine(lpBuffer4TuCR[s], &H_TuEncrDbs[s], nullptr);
        FreeSubEngine(lpBuffer4TuCR[4 + s], &P_TuEncrDbs[s], &P_Cluster[s]);
        lpBuffer4TuCR[s] = lpBuffer4TuCR[4 + s] = nullptr;
    }
    release(lpBuffer4TuCR);
    return 1;
}

uint32_t GetSubEngineAttribute(const _tagTU_HANDLE* handle) { return handle ? handle->dwAttribute : 0; }

uint32_t GetEngineAttribute(void)
{
    // Collects the sets found in the loaded databases, which can be fewer than the flags asked
    // for. Without an engine the result is 0.
    uint32_t bits = 0;
    if (lpBuffer4TuCR)
        for (int i = 0; i < TU_HANDLES; ++i)
            bits |= GetSubEngineAttribute(lpBuffer4TuCR[i]);
    return bits;
}

} // extern "C"

