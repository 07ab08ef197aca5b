// The engine's small reader of uncompressed bitmap (BMP) page files. The
// headers and palette of the last file described stay in module state: call
// GetImageInfo before GetImageData for the same file.
#pragma once

#include <cstdint>
#include <cstdio>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct BITMAPFILEHEADER_ {
    uint16_t bfType;
    uint32_t bfSize;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;
} BITMAPFILEHEADER_;

typedef struct BITMAPINFOHEADER_ {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
} BITMAPINFOHEADER_;

enum { BMP_PALETTE_BYTES = 1024, BMP_MAX_SIDE = 32767 };

extern BITMAPFILEHEADER_ bmheader;
extern BITMAPINFOHEADER_ bmpinfo;
extern uint8_t PaletteEntries[BMP_PALETTE_BYTES];

// Size of the pixel data (row bytes x rows), or 0 when the file cannot be
// opened or is not a bitmap this reader can read: 1, 4, 8, 24 or 32 bits per
// pixel, one plane, no compression, a width and height of 1 to 32,767 (a
// negative height marks rows stored top-down) and pixel data inside the file.
// height is the number of rows; invert is 1 when a 1-bit file's palette
// entry 0 is the darker colour (0 for other depths).
long GetImageInfo(const char* path, int* width, int* height, int* rowBytes, uint16_t* bits, uint16_t* resolution,
                  int* unused, uint16_t* invert);
long GetImageInfo_(FILE* file, int* width, int* height, int* rowBytes, uint16_t* bits, uint16_t* resolution,
                   int* unused);
int GettBITMAPFILEHEADER(FILE* file, BITMAPFILEHEADER_* header);
int GettBITMAPINFOHEADER(FILE* file, BITMAPINFOHEADER_* header);
int BmpGetPalette(FILE* file, uint8_t* palette);
// Reads the rows of the file last described by GetImageInfo, top-down, into
// buffer (which holds the size GetImageInfo returned); 4- and 8-bit files
// hand out 256 palette entries red, green, blue, 0 (allocated when *palette
// is null). 0 when the buffer is null, the file cannot be opened or no longer
// matches its description.
int GetImageData(const char* path, uint8_t* buffer, uint8_t** palette);
int calc_WidthByte(void);
uint32_t GetULONG_L(const uint8_t* p);
uint16_t GetUINT16_L(const uint8_t* p);
uint32_t GetULONG_B(const uint8_t* p);
uint16_t GetUINT16_B(const uint8_t* p);
// Row size of the engine's page buffers, rows padded to 4 bytes.
int vzcalcImageWidthByte(long width, int bits);

#ifdef __cplusplus
}
#endif
