// Nearest-colour maps between palettes, and the precomputed maps of the
// standard palettes in "Palette.map".
#include "libs/zelcore/QxUtil.h"
#include "libs/zelcore/convert/Tcm.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace zel::tcm {

// Finds palette entries for colours, either by searching for the nearest one or by reading a
// stored table. Each stored map is 4096 bytes long, and the offsets chosen here by mode are what
// the file reader uses to find it. The standard-palette check regenerates the candidates for a
// given size and compares bytes.
int32_t standardMapOffset(int16_t mode) {
  switch (mode) {
    case QX_MODE_PAL256: return 16384;
    case QX_MODE_PAL16: return 20480;
    case QX_MODE_BILEVEL: return 24576;
    case QX_MODE_GRAY256: return 28672;
    case QX_MODE_GRAY16LEVEL: return 32768;
    default: return 0;
  }
}

bool xTcmIsStdPalette(const uint8_t* colours, int count) {
  if (!colours) return false;
  static const int16_t k256[] = {5, 4, 11}, k16[] = {2, 3}, k2[] = {1};
  const int16_t* modes = nullptr;
  int n = 0;
  if (count == 256) modes = k256, n = 3;
  else if (count == 16) modes = k16, n = 2;
  else if (count == 2) modes = k2, n = 1;
  else return false;
  uint8_t buffer[256 * 3];
  // Wraps the stack buffer in a palette record; the count set here limits how many entries
  // qxZelInitPal writes.
  QX_PALETTE_TAG standard{static_cast<int16_t>(count), buffer};
  for (int i = 0; i < n; ++i) {
    if (qxZelInitPal(modes[i], &standard) != QX_OK) continue;
    if (std::memcmp(buffer, colours, static_cast<size_t>(count) * 3) == 0) return true;
  }
  return false;
}

}  // namespace zel::tcm

QX_API int16_t qxTcmCreatePaletteMap(int16_t destinationCount, const uint8_t* destinationColours, int16_t sourceCount,
                                     const uint8_t* sourceColours, uint8_t* map) {
  if (!destinationColours || !sourceColours || !map || destinationCount < 0 || sourceCount < 0) return 0;
  // Equal palettes get an identity map. The search would send repeated colours to the first of
  // them and lose their own indices.
  if (destinationCount == sourceCount &&
      std::memcmp(destinationColours, sourceColours, static_cast<size_t>(sourceCount) * 3) == 0) {
    for (int i = 0; i < sourceCount; ++i) map[i] = static_cast<uint8_t>(i);
    return 1;
  }
  for (int i = 0; i < sourceCount; ++i) {
    const uint8_t* s = sourceColours + 3 * i;
    // The start value is 3 * 255 * 255, the largest possible distance. When nothing is nearer, or
    // the destination is empty, entry 0 is used.
    int best = 0, bestD = 195075;
    const uint8_t* d = destinationColours;
    for (int k = 0; k < destinationCount; ++k, d += 3) {
      const int dr = s[0] - d[0], dg = s[1] - d[1], db = s[2] - d[2];
      const int dist = dr * dr + dg * dg + db * db;
      if (dist < bestD) {
        best = k, bestD = dist;
        if (dist == 0) break;
      }
    }
    map[i] = static_cast<uint8_t>(best);
  }
  return 1;
}

QX_API int16_t qxTcmReadStdPaletteMap(uint8_t* map, int16_t mode) {
  if (!map || mode < 0) return 0;
  FSSpec folder{};
  if (!qxGetPaletteFolder(&folder)) return 0;
  const std::string path = std::string(folder.path) + "/Palette.map";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  size_t done = 0;
  const off_t offset = zel::tcm::standardMapOffset(mode);
  // A read may return fewer bytes than asked, so it is repeated from where it stopped. The map
  // needs room for 4096 bytes and may be partly filled when 0 is returned.
  while (done < 4096) {
    const ssize_t n = ::pread(fd, map + done, 4096 - done, offset + static_cast<off_t>(done));
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return done == 4096 ? 1 : 0;
}
