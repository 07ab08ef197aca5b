// The records of the form categorisation engine: what a page's ruled-line
// layout is made of, and the form record the database keeps per template.
// In memory they are native structs in their documented field order; on disk
// they go through the explicit serialiser of LayoutFile.cpp (little-endian,
// 32-bit pointer slots), so layout files are the same on every machine.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// A ruling line (and, with the same layout, a check box). A horizontal line
// runs left to right, a vertical one top to bottom. While frames are looked
// for, the upper 16 bits of `length` mark a line already used.
typedef struct DC_LINE {
  int32_t length;
  int16_t x1, y1, x2, y2;
  int16_t dx1, dy1, dx2, dy2;  // the same endpoints with the page's skew taken out
} DC_LINE;

typedef DC_LINE DC_RECTANGLE;

typedef struct DC_POINT {
  int16_t x, y;
} DC_POINT;

typedef struct DC_FRAME {
  int16_t diagonal;
  int16_t spare;
  DC_POINT topStart, topEnd, bottomStart, bottomEnd;
  DC_POINT dTopStart, dTopEnd, dBottomStart, dBottomEnd;
} DC_FRAME;

// Table cells and barcodes are part of the stored layout but never computed;
// they travel as the bytes they were read as.
typedef struct DC_CELL {
  uint8_t bytes[38];
} DC_CELL;

typedef struct DC_BARCODE {
  uint8_t bytes[150];
} DC_BARCODE;

typedef struct DC_TABLE {
  int32_t bExist;
  int16_t Width;
  int16_t Height;
  float SkewAngle;

  uint16_t HorGpsCnt;
  int16_t MinHorGpsLen;
  int32_t HorGpsVolume;
  DC_LINE* lpHorGps;

  uint16_t VerGpsCnt;
  int16_t MinVerGpsLen;
  int32_t VerGpsVolume;
  DC_LINE* lpVerGps;

  uint16_t HorLineCnt;
  int16_t MinHorLineLen;
  int32_t HorLineVolume;
  DC_LINE* lpHorLine;

  uint16_t VerLineCnt;
  int16_t MinVerLineLen;
  int32_t VerLineVolume;
  DC_LINE* lpVerLine;

  uint16_t ChkBoxCnt;
  int16_t MaxChkBoxSize;
  int32_t ChkBoxVolume;
  DC_RECTANGLE* lpChkBox;

  uint16_t FrameCnt;
  int16_t MinFrameSize;
  int32_t FrameVolume;
  DC_FRAME* lpFrame;

  uint16_t CellCnt;
  int16_t MinCellSize;
  int32_t CellVolume;
  DC_CELL* lpCell;

  uint16_t BarcodeCnt;
  int16_t BarcodeSpare;
  DC_BARCODE* lpBarcode;
} DC_TABLE;

typedef struct DC_OBJECT {
  char text[32];
  int16_t length;
  int16_t flag;
  int32_t values[4];
} DC_OBJECT;

typedef struct DC_CONTENT {
  int32_t bExist;
  int16_t Width;
  int16_t Height;
  float SkewAngle;

  uint16_t GpsCnt;
  int16_t MinGpsStrLen;
  DC_OBJECT* lpGps;

  uint16_t ObjCnt;
  int16_t MinObjStrLen;
  DC_OBJECT* lpObject;

  uint16_t StbyCnt;
  int16_t MinStbyStrLen;
  DC_OBJECT* lpStbyObj;
} DC_CONTENT;

enum { DC_FORM_NAME_SIZE = 4096 };

typedef struct DC_FORM {
  char NameOfForm[DC_FORM_NAME_SIZE];
  float SkewAngle;
  DC_TABLE TableInfo;
  DC_CONTENT ContentInfo;
} DC_FORM;

// Sizes of the records in a layout file.
enum {
  DC_LINE_FILE_SIZE = 20,
  DC_FRAME_FILE_SIZE = 36,
  DC_CELL_FILE_SIZE = 38,
  DC_BARCODE_FILE_SIZE = 150,
  DC_OBJECT_FILE_SIZE = 52,
  DC_TABLE_FILE_SIZE = 104,
  DC_CONTENT_FILE_SIZE = 36,
  DC_FORM_FILE_SIZE = 4240,
};

#ifdef __cplusplus
}
#endif
