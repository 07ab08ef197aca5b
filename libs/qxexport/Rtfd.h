// Inner operations of the RTFD package writer. A page (or a table nested in
// one of its cells) is laid out as one borderless grid table: the left and
// top edges of its blocks define the grid, each block takes a range of grid
// cells, and the first block to claim a grid cell keeps it.
#pragma once

#include "libs/qxexport/qxExport.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace qxexport::rtfd {

struct Grid {
  std::vector<int16_t> xEdges, yEdges;  // ascending, free slots -1
  int columns = 0;
  int rows = 0;
  // Per grid cell, row-major: at the first column (row) of a range the
  // number of columns (rows) it spans, at later ones minus the distance back
  // to its first column (row); 0 where nothing lies.
  std::vector<int16_t> hSpan, vSpan;
  // What each starting grid cell holds: its block (or table cell) first,
  // then anything else whose own start was already taken, so that nothing
  // is left unwritten.
  std::vector<std::vector<void*>> items;
  int level = 1;
  bool borders = false;

  size_t at(int row, int column) const { return size_t(row - 1) * size_t(columns) + size_t(column - 1); }
};

// The package folder of an output path: ".rtfd" appended unless it ends so.
std::string packagePath(std::string_view path);

// The package path the body stores for the picture writer.
const std::string& currentPackage();

}  // namespace qxexport::rtfd

int32_t EM_RTFD_BuildPageTable(EM_Layout* page, qxexport::rtfd::Grid& grid);
void EM_RTFD_WritePageTable(EM_Layout* page, qxexport::rtfd::Grid& grid, std::FILE* file);
void EM_RTFD_WritePageRow(EM_Layout* page, qxexport::rtfd::Grid& grid, std::FILE* file, int row);
int32_t EM_RTFD_BuildTableInfo(EM_BlockItem* table, qxexport::rtfd::Grid& grid);
int32_t EM_RTFD_WriteTable(EM_BlockItem* table, std::FILE* file);
void EM_RTFD_WriteTableHead(const qxexport::rtfd::Grid& grid, std::FILE* file, int row);
void EM_RTFD_WriteTableRow(EM_BlockItem* table, qxexport::rtfd::Grid& grid, std::FILE* file, int row);
int32_t EM_RTFD_WriteText(EM_BlockItem* text, std::FILE* file);
int32_t EM_RTFD_WritePhrase(EM_Phrase* phrase, std::FILE* file, uint32_t textDir, uint32_t alignment);
int32_t EM_RTFD_WriteImage(EM_BlockItem* image, std::FILE* file);
void EM_RTFD_WriteByte(std::FILE* file, const char* bytes, int32_t maxLength);
