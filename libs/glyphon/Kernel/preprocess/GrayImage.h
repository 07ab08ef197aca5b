// Grey-image operations shared by both binarization roads: the page's raw
// rows as a grey matrix, complement, box blur, despeckling, and writing a
// grey or two-level matrix into the page's binary bank.
//
// Images are byte matrices from AllocMatrix ([row][column], 0 black, 255
// white). The binary bank has one record per row, bits packed most
// significant bit first, 1 = black.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Rectangle of the binarizer: left, top, right, bottom, inclusive.
typedef OCR_COORDINATE TF_COORD;

// Fills gray (height x width) from the raw-image bank of the page, converting
// 24- and 32-bit pixels to grey. 1; 0 when an argument is null, the bits per
// pixel are not 8, 24 or 32, or the raw bank has no row for the page.
int PrepareGrayImage(const PAGEIMG* page, uint8_t** gray);
// One row: 8 bits copied; 24/32 bits (11 b0 + 59 b1 + 30 b2) / 100 with a
// pixel stride of 3 or 4 bytes. 1; 0 on a null row, count <= 0, other depth.
int ConvertColorImageToGray(const uint8_t* source, uint8_t* target, int bitsPerPixel, int count);
// The same grey of count records of four bytes each (a pad byte, then red,
// green and blue, the imaging library's colour records): the grey
// ConvertColorImageToGray makes of the pixels blue, green, red first.
// 1; 0 on a null row or count <= 0.
int ConvertColorRecordsToGray(const uint8_t* padRedGreenBlue, uint8_t* target, int count);
// Adds each of the row's count pixels to levels[its value] (256 entries).
// 1; 0 on a null row or table or a negative count.
int CountGreyLevels(const uint8_t* row, int count, uint64_t* levels);
// The row's count pixels as a one-bit row in 64-bit words, (count + 63) / 64
// of them: bit 63 - x % 64 of word x / 64 set where pixel x is at or below
// level (none below 0, all from 255), the last word's bits past the row
// clear. 1; 0 on a null row or words or a negative count.
int PackAtOrBelow(const uint8_t* row, int count, int level, uint64_t* words);
// Every byte in rect (null: whole image) becomes 255 minus itself. 0 on null.
int ImageComplement(uint8_t** matrix, int height, int width, const TF_COORD* rect);
// Pixels of rect (null: whole page) below T set their bit, others clear it;
// bits outside the rectangle's columns keep their values. 0 when the page or
// its binary bank handle is 0.
int TransferGrayBufferToBinaryBank(const PAGEIMG* page, uint8_t** matrix, const TF_COORD* rect, int T);
// Box blur with edge replication; window sizes must be odd. Costs two
// additions per pixel per pass whatever the window. 1; 0 on a null image, a
// non-positive size or an even window.
int SmoothBySimpleBlur(uint8_t** source, int width, int height, int windowWidth, int windowHeight, uint8_t** target);
// margin zeros, then 0 .. n - 1, then margin copies of n - 1 (n + 2 margin
// entries). 1; 0 on a null array.
int PrepareIndexArray(int* index, int n, int margin);
// trunc(sum / count + 0.5), modulo 256.
uint8_t Average(int sum, int count);
// Nearest integer, halves away from zero.
int Round(double value);
// Mean of the (2k + 1)^2 samples at (x + dx * xStep, y + dy * yStep),
// dx, dy in -k..k, each clamped to the image; modulo 256.
uint8_t GetGlobalMean(uint8_t** matrix, int width, int height, int x, int y, int xStep, int yStep, int k);
// Isolated pixels of a 0/255 matrix flip: a white pixel with no white
// neighbour turns black, a black pixel whose eight neighbours are white turns
// white. Border rows and columns stay. 1.
int Despeckle(uint8_t** matrix, int width, int height);

#ifdef __cplusplus
}
#endif
