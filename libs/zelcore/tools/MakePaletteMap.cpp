// Writes "Palette.map": for each mode with a standard palette, the entry of
// that palette nearest to the grid colour (17 r, 17 g, 17 b) of every 4-bit
// colour cell, by the same nearest-colour rule the conversion uses when it
// builds a map itself. Run by the build; the library only reads the file.
#include "libs/zelcore/QxTcm.h"
#include "libs/zelcore/QxZel.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <Palette.map>\n", argv[0]);
    return 2;
  }
  struct Section {
    int16_t mode;
    int count;
    long offset;
  };
  const Section sections[] = {{5, 256, 16384}, {3, 16, 20480}, {1, 2, 24576}, {4, 256, 28672}, {2, 16, 32768}};
  std::vector<uint8_t> file(36864, 0);
  std::vector<uint8_t> grid(4096 * 3);
  for (int i = 0; i < 4096; ++i) {
    grid[3 * i] = static_cast<uint8_t>(17 * (i >> 8));
    grid[3 * i + 1] = static_cast<uint8_t>(17 * ((i >> 4) & 15));
    grid[3 * i + 2] = static_cast<uint8_t>(17 * (i & 15));
  }
  for (const Section& s : sections) {
    std::vector<uint8_t> colours(256 * 3, 0);
    QX_PALETTE_TAG palette{static_cast<int16_t>(s.count), colours.data()};
    if (qxZelInitPal(s.mode, &palette) != 0) return 1;
    qxTcmCreatePaletteMap(static_cast<int16_t>(s.count), colours.data(), 4096, grid.data(), file.data() + s.offset);
  }
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) return 1;
  const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}
