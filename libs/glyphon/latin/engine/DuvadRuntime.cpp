#include "libs/glyphon/latin/engine/DuvadRuntime.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace duvad {
BankInfo handle_table[DUVAD_BANK_HANDLES];
int32_t AllocatedHandle[DUVAD_BANK_HANDLES];
} // namespace duvad

using duvad::AllocatedHandle;
using duvad::BankInfo;
using duvad::handle_table;

namespace {

bool allocated(int handle) { return handle > 0 && handle < DUVAD_BANK_HANDLES && AllocatedHandle[handle] != 0; }

uint8_t* recordAddress(const BankInfo& e, int index)
{
    if (!e.chunk_table || e.per_chunk <= 0)
        return nullptr;
    int chunk = index / e.per_chunk;
    if (chunk >= e.chunk_count || !e.chunk_table[chunk])
        return nullptr;
    return e.chunk_table[chunk] + static_cast<size_t>(index % e.per_chunk) * static_cast<size_t>(e.record_size);
}

// Checks the handle and the range of a get or store; the record's address or null.
uint8_t* checkedAddress(int handle, int index, int count)
{
    if (!allocated(handle) || handle == DUVAD_RESERVED_HANDLE) {
        DUVAD_ErrorMessage("Not allocated handle. (hd=%d)", handle);
        return nullptr;
    }
    const BankInfo& e = handle_table[handle];
    long long end = static_cast<long long>(index) + count;
    if (index < 0 || count < 0 || end > e.record_count) {
        DUVAD_ErrorMessage("Access out of memory range. (offset=%lld)", end);
        return nullptr;
    }
    return recordAddress(e, index);
}

void freeChunks(uint8_t** table, int count)
{
    for (int i = 0; i < count; ++i)
        DUVAD_free(table[i]);
    DUVAD_free(table);
}

} // namespace

void* DUVAD_malloc(int size)
{
    if (size <= 0)
        return nullptr;
    void* p = std::calloc(1, static_cast<size_t>(size));
    if (!p)
        DUVAD_ErrorMessage("DUVAD_malloc Fail (size=%d)", size);
    return p;
}

int DUVAD_free(void* block)
{
    std::free(block);
    return 0;
}

int DUVAD_ErrorMessage(const char* format, ...)
{
    // Formatted so that a bad format shows up under the sanitizers, then dropped.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return 0;
}

int DUVAD_mem_init_bank(void)
{
    std::memset(handle_table, 0, sizeof handle_table);
    std::memset(AllocatedHandle, 0, sizeof AllocatedHandle);
    AllocatedHandle[DUVAD_RESERVED_HANDLE] = 1;
    return 1;
}

int DUVAD_mem_create_bank(const char* name, int record_size, int record_count)
{
    if (!name || record_size <= 0 || record_count <= 0)
        return -1;
    // A record larger than a chunk would give no record a chunk.
    if (record_size > DUVAD_CHUNK_RECORD_BYTES) {
        DUVAD_ErrorMessage("Not enough memory. (size=%d)", record_size);
        return -1;
    }
    int size = (record_size + 3) & ~3;

    for (int h = 1; h <= DUVAD_LAST_ORDINARY; ++h) {
        const BankInfo& e = handle_table[h];
        if (AllocatedHandle[h] && std::strncmp(e.name, name, DUVAD_BANK_NAME_SIZE - 1) == 0) {
            // Reusing a bank of another shape would hand out records past its end.
            if (e.record_size != size || e.record_count != record_count)
                return -1;
            return h;
        }
    }

    int handle = -1;
    for (int h = 1; h <= DUVAD_LAST_ORDINARY; ++h)
        if (!AllocatedHandle[h]) {
            handle = h;
            break;
        }
    if (handle < 0) {
        DUVAD_ErrorMessage("Out of memory handle. (hd=%d)", DUVAD_RESERVED_HANDLE);
        return -1;
    }

    int perChunk = DUVAD_CHUNK_RECORD_BYTES / size;
    int chunks = static_cast<int>((static_cast<long long>(perChunk) + record_count - 1) / perChunk);
    int tableBytes = chunks * static_cast<int>(sizeof(uint8_t*));
    auto** table = static_cast<uint8_t**>(DUVAD_malloc(tableBytes));
    if (!table) {
        DUVAD_ErrorMessage("Not enough memory. (size=%d)", tableBytes);
        return -1;
    }
    for (int i = 0; i < chunks; ++i) {
        table[i] = static_cast<uint8_t*>(DUVAD_malloc(perChunk * size + 8));
        if (!table[i]) {
            freeChunks(table, i);
            return -1;
        }
    }

    BankInfo& e = handle_table[handle];
    std::memset(&e, 0, sizeof e);
    std::strncpy(e.name, name, DUVAD_BANK_NAME_SIZE - 1);
    e.handle = handle;
    e.record_size = size;
    e.record_count = record_count;
    e.chunk_table = table;
    e.per_chunk = perChunk;
    e.chunk_count = chunks;
    e.chunk_bytes = perChunk * size + 4;
    AllocatedHandle[handle] = 1;
    return handle;
}

void* DUVAD_mem_get_bank(int handle, int index, void* /*ignored*/, int count)
{
    return checkedAddress(handle, index, count);
}

int DUVAD_mem_store_bank(int handle, int index, const void* src, int count)
{
    if (!checkedAddress(handle, index, count))
        return 0;
    if (!src)
        return 0;
    const BankInfo& e = handle_table[handle];
    // Records of one call may run into the next chunk: copy chunk by chunk.
    const auto* from = static_cast<const uint8_t*>(src);
    for (int done = 0; done < count;) {
        int r = index + done;
        uint8_t* to = recordAddress(e, r);
        if (!to)
            return 0;
        int n = std::min(count - done, e.per_chunk - r % e.per_chunk);
        size_t bytes = static_cast<size_t>(n) * static_cast<size_t>(e.record_size);
        std::memmove(to, from, bytes);
        from += bytes;
        done += n;
    }
    return 1;
}

int DUVAD_mem_free_bank(int handle)
{
    if (handle == DUVAD_RESERVED_HANDLE)
        return 1;
    if (!allocated(handle)) {
        DUVAD_ErrorMessage("Invalid memory handle. (hd=%d)", handle);
        return -1;
    }
    BankInfo& e = handle_table[handle];
    if (handle > DUVAD_RESERVED_HANDLE)
        DUVAD_free(e.chunk_table);
    else if (e.chunk_table)
        freeChunks(e.chunk_table, e.chunk_count);
    std::memset(&e, 0, sizeof e);
    AllocatedHandle[handle] = 0;
    return 1;
}

int DUVAD_mem_close_bank(void)
{
    for (int h = 1; h < DUVAD_BANK_HANDLES; ++h)
        if (h != DUVAD_RESERVED_HANDLE && AllocatedHandle[h])
            DUVAD_mem_free_bank(h);
    return 1;
}

FILE* DUVAD_fopen(const char* path, const char* mode) { return path && mode ? std::fopen(path, mode) : nullptr; }

int DUVAD_fclose(FILE* stream) { return stream ? std::fclose(stream) : EOF; }

int DUVAD_fseek(FILE* stream, long offset, int origin) { return stream ? std::fseek(stream, offset, origin) : -1; }

size_t DUVAD_fread(void* buffer, size_t size, size_t count, FILE* stream)
{
    return buffer && stream ? std::fread(buffer, size, count, stream) : 0;
}

char* DUVAD_fgets(char* buf, int n, FILE* stream)
{
    if (!buf || n <= 0 || !stream || !std::fgets(buf, n, stream))
        return nullptr;
    for (char* p = buf; *p; ++p)
        if (*p == '\r' || *p == '\n')
            *p = '\0';
    return buf;
}

int DUVAD_MMX_Technology_Found(void) { return 0; }

// The kernel's readers have exactly this contract (little-endian, the count
// actually read, the same float cleaning).
int DUVAD_fread_int(int* dst, int n, FILE* stream) { return OCR_fread_int16(dst, n, stream); }

int DUVAD_fread_float(float* dst, int n, FILE* stream) { return OCR_fread_float(dst, n, stream); }
