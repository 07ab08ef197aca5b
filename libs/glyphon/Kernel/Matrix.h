// Matrix rooms: two-dimensional arrays handed around as a table of row
// pointers (element (r, c) is rows[r][c]). Every matrix handed out is kept in
// a room of a library-wide table so that FreeMatrix needs only the row table;
// the table disappears when the last matrix is freed.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MATRIX_ROOM {
    int32_t bUsed;    // 1 while the room holds a matrix
    void** lpRows;    // the row table: the handle given to callers
    void* lpData;     // the data block of AllocMatrix; null over a caller's buffer
    int32_t nRows;
    int32_t nCols;
    int32_t nElemSize;
} MATRIX_ROOM;

enum { MATRIX_ROOM_STEP = 100 };

extern MATRIX_ROOM* AllocedRoomInfo;
extern int32_t AllocedRoomCnt;
extern int32_t bSystemReady;

int InitMatrixManagementSystem(void);
int TermMatrixManagementSystem(void);
// rows x columns elements of elemSize bytes in one zero-filled block; null for
// a size below 1 or when memory runs out.
void** AllocMatrix(int rows, int columns, int elemSize);
// A row table over the caller's buffer, which stays the caller's.
void** AllocMatrixEx(int rows, int columns, int elemSize, void* buffer);
// 0 when the handle is unknown; else the number of matrices still alive, or 1
// when this was the last one (the table is then gone).
int FreeMatrix(void** rows);
MATRIX_ROOM* GetAvailableRoom(void);
MATRIX_ROOM* GetMatchedeRoom(void** rows);
int GetNumberOfUsedRoom(void);

#ifdef __cplusplus
}
#endif
