/*
 * Translates between positions in the size menu and size indexes through SizeIndex, a packed copy
 * of the slots of SizeMenu that are not -1.
 */
#include "apps/dossimo/capture/DsScanSizeState.h"

DsScanSizeState& DsScanSizeState::shared() {
  static DsScanSizeState state;
  return state;
}

int DsScanSizeState::menuLength() const {
  int n = 0;
  for (const int k : SizeMenu)
    if (k != -1) ++n;
  return n;
}

int DsScanSizeState::sizeIndexAt(int position) const {
  if (position < 0 || position >= menuLength()) return scanhost::kCustomSizeIndex;
  return SizeIndex[static_cast<std::size_t>(position)];
}

int DsScanSizeState::positionOf(int k) const {
  const int n = menuLength();
  for (int p = 0; p < n; ++p)
    if (SizeIndex[static_cast<std::size_t>(p)] == k) return p;
  return -1;
}

// Must run after SizeMenu changes, because menuLength counts SizeMenu while the lookups read
// SizeIndex. Slot numbers are stored, not values: a menu starting 0, -1, 2 gives 0, 2.
void DsScanSizeState::rebuildSizeIndex() {
  SizeIndex.fill(0);
  std::size_t n = 0;
  for (int k = 0; k < scanhost::kSizeMenuLength; ++k)
    if (SizeMenu[static_cast<std::size_t>(k)] != -1) SizeIndex[n++] = k;
  // The terminating entry: the number of menu elements.
  SizeIndex[n] = scanhost::kSizeMenuLength;
}

int DsScanSizeState::defaultPosition() const {
  const int wanted = CurLanguageIndex == 1 ? scanhost::kLetterSizeIndex : scanhost::kA4SizeIndex;
  const int p = positionOf(wanted);
  return p < 0 ? 0 : p;
}
