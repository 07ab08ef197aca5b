// The tags of a layout file, and the variable-length lists of a table and of
// a content record in the order the file holds them, each with its tag and
// record size there. Every walk over the lists (writing, reading, freeing,
// copying) goes through these, so a list can never be left out of one of them.
#pragma once

#include "apps/dossimo/capture/forms/FormRecords.h"

#include <cstdint>

namespace forms {

// The tags of a layout file.
enum : uint8_t {
  kTagFile = 0xA1,
  kVersion = 1,
  kTagForm = 0xA2,
  kTagTable = 0xB1,
  kTagContent = 0xB2,
  kTagLines = 0xC1,
  kTagCheckBoxes = 0xC2,
  kTagFrames = 0xC3,
  kTagCells = 0xC4,
  kTagBarcodes = 0xC5,
  kTagObjects = 0xC6,
};

// f(tag, file record size, count, list) for each list; Table may be const.
template <typename Table, typename F>
void forEachTableList(Table& t, F&& f) {
  f(kTagLines, DC_LINE_FILE_SIZE, t.HorGpsCnt, t.lpHorGps);
  f(kTagLines, DC_LINE_FILE_SIZE, t.VerGpsCnt, t.lpVerGps);
  f(kTagLines, DC_LINE_FILE_SIZE, t.HorLineCnt, t.lpHorLine);
  f(kTagLines, DC_LINE_FILE_SIZE, t.VerLineCnt, t.lpVerLine);
  f(kTagCheckBoxes, DC_LINE_FILE_SIZE, t.ChkBoxCnt, t.lpChkBox);
  f(kTagFrames, DC_FRAME_FILE_SIZE, t.FrameCnt, t.lpFrame);
  f(kTagCells, DC_CELL_FILE_SIZE, t.CellCnt, t.lpCell);
  f(kTagBarcodes, DC_BARCODE_FILE_SIZE, t.BarcodeCnt, t.lpBarcode);
}

template <typename Content, typename F>
void forEachContentList(Content& c, F&& f) {
  f(kTagObjects, DC_OBJECT_FILE_SIZE, c.GpsCnt, c.lpGps);
  f(kTagObjects, DC_OBJECT_FILE_SIZE, c.ObjCnt, c.lpObject);
  f(kTagObjects, DC_OBJECT_FILE_SIZE, c.StbyCnt, c.lpStbyObj);
}

}  // namespace forms
