#include "libs/glyphon/Kernel/MemBank.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <algorithm>
#include <climits>
#include <cstring>

MEM_BANK_INFO handle_table[MEM_BANK_HANDLES];
int32_t AllocatedHandle[MEM_BANK_HANDLES];

namespace {

constexpr int kLastOrdinary = MEM_BANK_RESERVED_HANDLE - 1;
constexpr int kLastSpecial = MEM_BANK_HANDLES - 1;

bool inUse(int handle) { return handle > 0 && handle < MEM_BANK_HANDLES && AllocatedHandle[handle] == 1; }

void setName(MEM_BANK_INFO& e, const char* name)
{
    std::memset(e.szName, 0, sizeof e.szName);
    if (name)
        std::strncpy(e.szName, name, sizeof e.szName - 1);
}

bool sameName(const MEM_BANK_INFO& e, const char* name)
{
    return name && std::strncmp(e.szName, name, sizeof e.szName - 1) == 0;
}

uint8_t* recordAddress(const MEM_BANK_INFO& e, int index)
{
    if (!e.lpChunkTable || e.nPerChunk <= 0)
        return nullptr;
    int chunk = index / e.nPerChunk;
    if (chunk >= e.nChunkCount || !e.lpChunkTable[chunk])
        return nullptr;
    return e.lpChunkTable[chunk] + static_cast<size_t>(index % e.nPerChunk) * static_cast<size_t>(e.nRecordSize);
}

} // namespace

int mem_init_bank(void)
{
    tmg_bank_cnt = 0;
    std::memset(handle_table, 0, sizeof handle_table);
    std::memset(AllocatedHandle, 0, sizeof AllocatedHandle);
    AllocatedHandle[MEM_BANK_RESERVED_HANDLE] = 1;
    return 1;
}

int mem_create_bank(const char* name, int recordSize, int recordCount)
{
    ++tmg_bank_cnt;
    if (!name || recordSize <= 0 || recordCount < 0 || recordSize > INT_MAX - 3)
        return -1;
    int size = (recordSize + 3) & ~3;

    for (int h = 1; h <= kLastOrdinary; ++h)
        if (AllocatedHandle[h] == 1 && sameName(handle_table[h], name))
            return h;

    int handle = -1;
    for (int h = 1; h <= kLastOrdinary; ++h)
        if (AllocatedHandle[h] != 1) {
            handle = h;
            break;
        }
    if (handle < 0) {
        ErrorMessage("Out of memory handle. (hd=%d)", MEM_BANK_RESERVED_HANDLE);
        return -1;
    }

    // One chunk of count + 1 records (one spare record beyond the count) plus
    // slack; a size that does not fit the allocator's int is refused.
    long long chunkSize = (static_cast<long long>(recordCount) + 1) * size + 4;
    if (chunkSize + 4 > INT_MAX) {
        ErrorMessage("Not enough memory. (size=%d)", INT_MAX);
        return -1;
    }
    auto** table = static_cast<uint8_t**>(OCR_malloc(static_cast<int>(sizeof(uint8_t*))));
    if (!table) {
        ErrorMessage("Not enough memory. (size=%d)", 4);
        return -1;
    }
    auto* chunk = static_cast<uint8_t*>(OCR_malloc(static_cast<int>(chunkSize + 4)));
    if (!chunk) {
        OCR_free(table);
        return -1;
    }
    table[0] = chunk;

    MEM_BANK_INFO& e = handle_table[handle];
    std::memset(&e, 0, sizeof e);
    e.nHandle = handle;
    e.nRecordSize = size;
    e.nRecordCount = recordCount;
    setName(e, name);
    e.lpChunkTable = table;
    e.nPerChunk = recordCount + 1;
    e.nChunkCount = 1;
    e.nChunkSize = static_cast<int32_t>(chunkSize);
    AllocatedHandle[handle] = 1;
    return handle;
}

void* mem_get_bank(int handle, int index, const void* /*unused*/, int count)
{
    if (!inUse(handle)) {
        ErrorMessage("Not allocated handle. (hd=%d)", handle);
        return nullptr;
    }
    const MEM_BANK_INFO& e = handle_table[handle];
    if (index < 0 || count < 0) {
        ErrorMessage("Access out of memory range. (offset=%d)", index);
        return nullptr;
    }
    if (static_cast<long long>(index) + count > e.nRecordCount) {
        ErrorMessage("Access out of memory range. (offset=%d)", index + count);
        if (e.nRecordCount <= 0)
            return nullptr;
        index = e.nRecordCount - 1;
    }
    return recordAddress(e, index);
}

int mem_store_bank(int handle, int index, const void* source, int count)
{
    if (!inUse(handle)) {
        ErrorMessage("Not allocated handle. (hd=%d)", handle);
        return 0;
    }
    const MEM_BANK_INFO& e = handle_table[handle];
    if (index < 0 || count < 0 || static_cast<long long>(index) + count > e.nRecordCount) {
        ErrorMessage("Access out of memory range. (offset=%d)", index + count);
        return 0;
    }
    if (!source || count == 0)
        return 1;
    // Records of one call may span chunks of a special bank: copy chunk by chunk.
    const auto* src = static_cast<const uint8_t*>(source);
    int done = 0;
    while (done < count) {
        int r = index + done;
        uint8_t* dst = recordAddress(e, r);
        if (!dst)
            return 0;
        int inChunk = std::min(count - done, e.nPerChunk - r % e.nPerChunk);
        size_t bytes = static_cast<size_t>(inChunk) * static_cast<size_t>(e.nRecordSize);
        std::memmove(dst, src, bytes);
        src += bytes;
        done += inChunk;
    }
    return 1;
}

int mem_free_bank(int handle)
{
    if (handle == MEM_BANK_RESERVED_HANDLE)
        return 1;
    --tmg_bank_cnt;
    if (!inUse(handle)) {
        ErrorMessage("Invalid memory handle. (hd=%d)", handle);
        return -1;
    }
    MEM_BANK_INFO& e = handle_table[handle];
    if (e.lpChunkTable) {
        if (handle < MEM_BANK_FIRST_SPECIAL)
            for (int i = 0; i < e.nChunkCount; ++i)
                OCR_free(e.lpChunkTable[i]);
        OCR_free(e.lpChunkTable);
    }
    std::memset(&e, 0, sizeof e);
    AllocatedHandle[handle] = 0;
    return 1;
}

int mem_close_bank(void)
{
    for (int h = 1; h <= kLastSpecial; ++h)
        if (h != MEM_BANK_RESERVED_HANDLE && AllocatedHandle[h] == 1)
            mem_free_bank(h);
    return 1;
}

int mem_get_special_bank(const char* name)
{
    for (int h = MEM_BANK_FIRST_SPECIAL; h <= kLastSpecial; ++h)
        if (AllocatedHandle[h] == 1 && sameName(handle_table[h], name))
            return h;
    for (int h = MEM_BANK_FIRST_SPECIAL; h <= kLastSpecial; ++h)
        if (AllocatedHandle[h] != 1) {
            AllocatedHandle[h] = 1;
            handle_table[h].nHandle = h;
            setName(handle_table[h], name);
            return h;
        }
    ErrorMessage("Out of memory handle. (hd=%d)", MEM_BANK_HANDLES);
    return -1;
}

MEM_BANK_INFO* mem_bank_info(int handle)
{
    if (handle == MEM_BANK_RESERVED_HANDLE || inUse(handle))
        return &handle_table[handle];
    ErrorMessage("Invalid memory handle. (hd=%d)", handle);
    return nullptr;
}

int TransferImageBufferToBank(void* buffer, const char* name, uint16_t rowBytes, uint16_t rows, int* handleOut)
{
    if (!buffer || rowBytes == 0 || rows == 0)
        return 0;
    int handle = mem_get_special_bank(name);
    if (handle < 0)
        return 0;
    if (handleOut)
        *handleOut = handle;
    MEM_BANK_INFO& e = handle_table[handle];
    if (e.lpChunkTable) {
        OCR_free(e.lpChunkTable);
        e.lpChunkTable = nullptr;
    }
    // A row wider than a chunk gets a chunk of its own.
    int perChunk = std::max(1, MEM_BANK_SPECIAL_CHUNK / static_cast<int>(rowBytes));
    int chunks = rows / perChunk + 1;
    auto** table = static_cast<uint8_t**>(OCR_malloc(chunks * static_cast<int>(sizeof(uint8_t*))));
    if (!table) {
        e.nChunkCount = 0;
        e.nRecordCount = 0;
        return 0;
    }
    size_t chunkBytes = static_cast<size_t>(rowBytes) * static_cast<size_t>(perChunk);
    for (int i = 0; i < chunks; ++i)
        table[i] = static_cast<uint8_t*>(buffer) + static_cast<size_t>(i) * chunkBytes;
    e.lpChunkTable = table;
    e.nPerChunk = perChunk;
    e.nChunkCount = chunks;
    e.nChunkSize = static_cast<int32_t>(chunkBytes);
    e.nRecordSize = rowBytes;
    e.nRecordCount = rows;
    return 1;
}
