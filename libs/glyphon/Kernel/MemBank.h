// Named memory banks: fixed-size records addressed by a small handle and a
// record index. Handles 1..63 are ordinary banks owned by the table, 64 is
// reserved, 65..127 are special banks whose records are the rows of a buffer
// the caller owns (page images), so every module fetches image row r the same
// way whatever the image's origin.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    MEM_BANK_HANDLES = 128,
    MEM_BANK_RESERVED_HANDLE = 64,
    MEM_BANK_FIRST_SPECIAL = 65,
    MEM_BANK_NAME_SIZE = 32,
    // Bytes of a special bank's chunk: rows are grouped so that a chunk holds
    // as many whole rows as fit.
    MEM_BANK_SPECIAL_CHUNK = 32764
};

typedef struct MEM_BANK_INFO {
    char szName[MEM_BANK_NAME_SIZE]; // NUL-terminated, at most 31 characters
    int32_t nHandle;                 // the entry's own handle
    int32_t nRecordSize;             // bytes per record (ordinary banks: multiple of 4)
    int32_t nRecordCount;            // addressable records
    uint8_t** lpChunkTable;          // nChunkCount chunk pointers
    int32_t nPerChunk;               // records per chunk
    int32_t nChunkCount;
    int32_t nChunkSize;              // bytes per chunk as recorded
} MEM_BANK_INFO;

extern MEM_BANK_INFO handle_table[MEM_BANK_HANDLES];
extern int32_t AllocatedHandle[MEM_BANK_HANDLES];

int mem_init_bank(void);
// Ordinary bank; an in-use bank of the same name is returned unchanged.
// Handle 1..63, or -1.
int mem_create_bank(const char* name, int recordSize, int recordCount);
// Address of record index, checking that index + count records exist; out of
// range gives the last record's address. The third argument is not used.
void* mem_get_bank(int handle, int index, const void* unused, int count);
int mem_store_bank(int handle, int index, const void* source, int count);
int mem_free_bank(int handle);
int mem_close_bank(void);
int mem_get_special_bank(const char* name);
MEM_BANK_INFO* mem_bank_info(int handle);
// Binds the caller's rows to the special bank of that name (found or
// claimed); the caller keeps the buffer alive while the bank is used.
int TransferImageBufferToBank(void* buffer, const char* name, uint16_t rowBytes, uint16_t rows, int* handleOut);

#ifdef __cplusplus
}
#endif
