/* The block memory: 128 KB blocks handed out by number (1 to 262144), kept in
 * RAM slots and paged least-recently-used to temp files of up to 8192 blocks
 * (1 GB) each in the temp folder "ZelTempFile".
 *
 * The RAM side grows one slot at a time up to a budget: half the memory
 * available at start (MemAvailable), at most 16384 slots (2 GB). The
 * environment variable ZELCORE_RAM_SLOTS, read by qxMemInit, sets the budget
 * in slots (1 to 16384), for example to force paging on small images. */
#ifndef LIBS_ZELCORE_QXMEM_H
#define LIBS_ZELCORE_QXMEM_H

#include "libs/zelcore/QxStatus.h"
#include "libs/zelcore/QxTypes.h"

#define QX_MEM_MAX_FILES 32
#define QX_MEM_BLOCKS_PER_FILE 8192
#define QX_MEM_MAX_BLOCKS (QX_MEM_MAX_FILES * QX_MEM_BLOCKS_PER_FILE)
#define QX_MEM_MAX_SLOTS 16384

/* Access values of qxMemGetBlockAddress. */
enum { QX_MEM_READ = 0, QX_MEM_WRITE = 1, QX_MEM_WRITE_ALL = 2 };

QX_API int16_t qxMemInit(FSSpec* folder);
QX_API int16_t qxMemTerm(void);
/* A new table of `count` block numbers, lowest free numbers first; the caller
 * owns it until qxMemBlockFree. On failure nothing stays taken. */
QX_API int16_t qxMemBlockAlloc(int32_t count, int32_t** table);
/* Frees the blocks and the table itself. */
QX_API int16_t qxMemBlockFree(int32_t count, int32_t* table);
/* The block's 131072 bytes in RAM. Access 1 or 2 marks them changed. With
 * bringIn 0 a block that is not in RAM answers 1015. The address is valid
 * until the next call of the block memory. */
QX_API int16_t qxMemGetBlockAddress(int32_t block, void** address, uint16_t access, uint8_t bringIn);
QX_API int16_t qxMemGetBlock(int32_t block, int32_t offset, int32_t count, void* buffer);
QX_API int16_t qxMemPutBlock(int32_t block, int32_t offset, int32_t count, void* data);
/* `repeat` copies of `length` bytes, from offset + offset2 on, `gap` bytes
 * apart; stops at the first copy that would not fit in the block. */
QX_API int16_t qxMemBlockSet(int32_t block, int32_t offset, int32_t offset2, void* data, int32_t length, int32_t gap,
                             int32_t repeat);
/* Tiles the block: stride / length patterns side by side at the start of each
 * of the 131072 / stride strides. */
QX_API int16_t qxMemBlockFill(int32_t block, void* pattern, int32_t length, int32_t stride);
QX_API int16_t qxMemGetDiskBlockCount(uint32_t* count);
QX_API int16_t qxMemGetDiskFreeBlockCount(uint32_t* count);
QX_API int16_t qxMemGetMemBlockCount(uint32_t* count);
QX_API int16_t qxMemGetMemFreeBlockCount(uint32_t* count);

#endif
