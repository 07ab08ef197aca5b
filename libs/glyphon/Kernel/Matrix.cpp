#include "libs/glyphon/Kernel/Matrix.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/PageMemory.h"

#include <climits>
#include <cstring>

MATRIX_ROOM* AllocedRoomInfo = nullptr;
int32_t AllocedRoomCnt = 0;
int32_t bSystemReady = 0;

namespace {

// Bytes of rows x columns x size, or -1 when that does not fit the allocator.
long long blockBytes(int rows, int columns, int elemSize)
{
    long long n = static_cast<long long>(rows) * columns;
    if (n > INT_MAX / elemSize)
        return -1;
    return n * elemSize;
}

void** rowTable(int rows, int columns, int elemSize, uint8_t* data)
{
    if (static_cast<long long>(rows) * static_cast<long long>(sizeof(void*)) > INT_MAX)
        return nullptr;
    auto** table = static_cast<void**>(OCR_malloc(rows * static_cast<int>(sizeof(void*))));
    if (!table)
        return nullptr;
    size_t stride = static_cast<size_t>(columns) * static_cast<size_t>(elemSize);
    for (int i = 0; i < rows; ++i)
        table[i] = data + static_cast<size_t>(i) * stride;
    return table;
}

void** allocate(int rows, int columns, int elemSize, void* buffer)
{
    if (rows < 1 || columns < 1 || elemSize < 1)
        return nullptr;
    long long bytes = blockBytes(rows, columns, elemSize);
    if (bytes < 0)
        return nullptr;
    if (!bSystemReady && !InitMatrixManagementSystem())
        return nullptr;
    MATRIX_ROOM* room = GetAvailableRoom();
    if (!room)
        return nullptr;
    void* data = nullptr;
    if (!buffer) {
        data = PageBlockAlloc(static_cast<size_t>(bytes));
        if (!data)
            return nullptr;
    }
    void** table = rowTable(rows, columns, elemSize, static_cast<uint8_t*>(buffer ? buffer : data));
    if (!table) {
        PageBlockFree(data, static_cast<size_t>(bytes));
        return nullptr;
    }
    room->bUsed = 1;
    room->lpRows = table;
    room->lpData = data;
    room->nRows = rows;
    room->nCols = columns;
    room->nElemSize = elemSize;
    return table;
}

// Returns the data block of a room (none over a caller's buffer).
void freeData(const MATRIX_ROOM& room)
{
    if (room.lpData)
        PageBlockFree(room.lpData, static_cast<size_t>(room.nRows) * static_cast<size_t>(room.nCols) *
                                       static_cast<size_t>(room.nElemSize));
}

} // namespace

int InitMatrixManagementSystem(void)
{
    if (bSystemReady)
        return 1;
    AllocedRoomInfo = static_cast<MATRIX_ROOM*>(OCR_malloc(MATRIX_ROOM_STEP * static_cast<int>(sizeof(MATRIX_ROOM))));
    if (!AllocedRoomInfo)
        return 0;
    AllocedRoomCnt = MATRIX_ROOM_STEP;
    bSystemReady = 1;
    return 1;
}

int TermMatrixManagementSystem(void)
{
    if (!bSystemReady)
        return 0;
    for (int i = 0; i < AllocedRoomCnt; ++i) {
        MATRIX_ROOM& r = AllocedRoomInfo[i];
        if (r.bUsed) {
            OCR_free(r.lpRows);
            freeData(r);
        }
    }
    OCR_free(AllocedRoomInfo);
    AllocedRoomInfo = nullptr;
    AllocedRoomCnt = 0;
    bSystemReady = 0;
    return 1;
}

void** AllocMatrix(int rows, int columns, int elemSize) { return allocate(rows, columns, elemSize, nullptr); }

void** AllocMatrixEx(int rows, int columns, int elemSize, void* buffer)
{
    if (!buffer)
        return nullptr;
    return allocate(rows, columns, elemSize, buffer);
}

int FreeMatrix(void** rows)
{
    if (!bSystemReady || !rows)
        return 0;
    MATRIX_ROOM* room = GetMatchedeRoom(rows);
    if (!room)
        return 0;
    OCR_free(room->lpRows);
    freeData(*room);
    std::memset(room, 0, sizeof *room);
    int used = GetNumberOfUsedRoom();
    if (used == 0) {
        TermMatrixManagementSystem();
        return 1;
    }
    return used;
}

MATRIX_ROOM* GetAvailableRoom(void)
{
    if (!bSystemReady)
        return nullptr;
    for (int i = 0; i < AllocedRoomCnt; ++i)
        if (!AllocedRoomInfo[i].bUsed)
            return &AllocedRoomInfo[i];
    int grown = AllocedRoomCnt + MATRIX_ROOM_STEP;
    auto* table = static_cast<MATRIX_ROOM*>(OCR_realloc(AllocedRoomInfo, grown * static_cast<int>(sizeof(MATRIX_ROOM))));
    if (!table)
        return nullptr;
    std::memset(table + AllocedRoomCnt, 0, MATRIX_ROOM_STEP * sizeof(MATRIX_ROOM));
    AllocedRoomInfo = table;
    MATRIX_ROOM* first = &AllocedRoomInfo[AllocedRoomCnt];
    AllocedRoomCnt = grown;
    return first;
}

MATRIX_ROOM* GetMatchedeRoom(void** rows)
{
    if (!bSystemReady || !rows)
        return nullptr;
    for (int i = 0; i < AllocedRoomCnt; ++i)
        if (AllocedRoomInfo[i].bUsed && AllocedRoomInfo[i].lpRows == rows)
            return &AllocedRoomInfo[i];
    return nullptr;
}

int GetNumberOfUsedRoom(void)
{
    int n = 0;
    for (int i = 0; bSystemReady && i < AllocedRoomCnt; ++i)
        if (AllocedRoomInfo[i].bUsed)
            ++n;
    return n;
}
