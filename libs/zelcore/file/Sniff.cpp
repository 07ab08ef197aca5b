/*
 * Recognises a file's format from its name and a few of its bytes. xWhatFormat turns raw camera
 * names away first, then opens the file, lets sniffOpen compare the leading bytes with the known
 * signatures, and closes it again. Only when none of those match does sniffOpen seek to the places
 * where a PICT shows itself.
 */
#include "libs/zelcore/file/Sniff.h"

#include "libs/zelcore/QxUtil.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace zel::file {

namespace {

// Raw camera files often begin like TIFF files; the system-image bridge reads them.
bool isRawCameraName(const FSSpec* spec) {
  const char* slash = std::strrchr(spec->path, '/');
  std::string name = slash ? slash + 1 : spec->path;
  if (name.size() > 255) name.resize(255);
  auto dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string ext = name.substr(dot + 1);
  static const char* const kRaw[] = {"NEF", "ORF", "MRW", "CRW", "RAF", "PEF", "ERF", "CR2", "DNG",
                                     "nef", "orf", "mrw", "crw", "raf", "pef", "erf", "cr2", "dng"};
  return std::any_of(std::begin(kRaw), std::end(kRaw), [&](const char* r) { return ext == r; });
}

int16_t sniffOpen(int16_t ref) {
  uint8_t head[10];
  // Bytes that a short or failed read leaves at 0xFF complete no signature, which is why the
  // read's result is not tested.
  std::memset(head, 0xFF, sizeof head);
  int32_t count = sizeof head;
  if (ref > 0) qxUtilRead(ref, &count, head);

  // Assembled low byte first, so the DCX number 987654321 (0x3ADE68B1) stands in the file as B1 68
  // DE 3A.
  const uint32_t magic = head[0] | head[1] << 8 | head[2] << 16 | static_cast<uint32_t>(head[3]) << 24;
  if (magic == 987654321u) return QX_FILE_DCX;
  if (head[0] == 0x0A) return QX_FILE_PCX;
  if (head[0] == 'B' && head[1] == 'M') return QX_FILE_BMP;
  if (head[0] == 0xFF && head[1] == 0xD8) return QX_FILE_JPEG;
  if ((head[0] == 'M' && head[1] == 'M') || (head[0] == 'I' && head[1] == 'I')) return QX_FILE_TIFF;
  if (head[0] == 'G' && head[1] == 'I' && head[2] == 'F') return QX_FILE_GIF;
  if (head[1] == 'P' && head[2] == 'N' && head[3] == 'G') return QX_FILE_PNG;

  // PICT: a 512-byte file header, the picture size and frame, then the version opcode.
  if (ref <= 0 || !qxUtilSetFPos(ref, 1, 522)) return QX_FILE_UNKNOWN;
  uint8_t op[6];
  std::memset(op, 0xFF, sizeof op);
  count = sizeof op;
  qxUtilRead(ref, &count, op);
  if (op[0] != 0) return op[0] == 0x11 && op[1] == 0x01 ? QX_FILE_PICT : QX_FILE_UNKNOWN;
  static const uint8_t kVersion2[6] = {0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00};
  if (std::memcmp(op, kVersion2, sizeof op) != 0) return QX_FILE_UNKNOWN;
  // A version 2 picture must also end in 00 FF; version 1 was accepted on its opcode alone.
  uint8_t tail[2] = {0xFF, 0xFF};
  count = sizeof tail;
  if (!qxUtilSetFPos(ref, 2, -2)) return QX_FILE_UNKNOWN;
  qxUtilRead(ref, &count, tail);
  return tail[0] == 0x00 && tail[1] == 0xFF ? QX_FILE_PICT : QX_FILE_UNKNOWN;
}

}  // namespace

int16_t xWhatFormat(FSSpec* spec) {
  if (!spec) return QX_FILE_UNKNOWN;
  if (isRawCameraName(spec)) return QX_FILE_UNKNOWN;
  int16_t ref = 0;
  // If ref stays 0, sniffOpen reads nothing and answers unknown.
  qxUtilOpen(spec, 1, &ref);
  const int16_t format = sniffOpen(ref);
  if (ref > 0) qxUtilClose(ref);
  return format;
}

int16_t xCorrectDWORD(void* value) {
  if (!value) return QX_FILE_ERR_NULL_SPEC;
  auto* b = static_cast<uint8_t*>(value);
  std::swap(b[0], b[3]);
  std::swap(b[1], b[2]);
  return QX_OK;
}

}  // namespace zel::file
