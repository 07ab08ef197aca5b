// The size lists both the scan settings dialog and the scan read: which
// capability entry is in use, the chosen document type and size position,
// the sizes the current scanner offers and its range. One instance for the
// whole program.
#pragma once

#include "libs/scanhost/ScanTables.h"

#include <array>

struct DsScanSizeState {
  // Entries of SizeIndex: the offered sizes, the custom size, one terminating entry.
  static constexpr int kSizeIndexLength = 16;

  int DriverIndex = 0;
  int CurSizeIndex = 1;
  int CurTypeIndex = 0;
  int CurLanguageIndex = 0;
  std::array<int, scanhost::kSizeMenuLength> SizeMenu{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::array<int, kSizeIndexLength> SizeIndex{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 0};
  scanhost::ScanRange sizeRange = scanhost::kDefaultScanRange;

  static DsScanSizeState& shared();

  // How many positions the size menu has (offered sizes and the custom one).
  int menuLength() const;
  // The size index at a menu position; the custom size for a position past the menu.
  int sizeIndexAt(int position) const;
  // The menu position of size index k, or -1 when it is not offered.
  int positionOf(int k) const;
  // SizeMenu loaded: SizeIndex rebuilt from it.
  void rebuildSizeIndex();
  // The language default: the letter size for "en-US", else A4, at its
  // position when offered, else position 0.
  int defaultPosition() const;
};
