/*
 * Looks up the text after a path's last dot in a fixed table by a linear search that ignores case,
 * so several spellings can share one format code.
 */
#include "libs/zelcore/imagekit/ExtensionTable.h"

#include "libs/zelcore/QxFile.h"

#include <array>
#include <cstdio>
#include <strings.h>
#include <utility>

namespace zel::imagekit {

int16_t formatOfName(const std::string& path, bool say) {
  static constexpr std::array<std::pair<const char*, int16_t>, 22> kTable{{
      {"jpeg", QX_FILE_JPEG}, {"jpg", QX_FILE_JPEG}, {"tiff", QX_FILE_TIFF}, {"tif", QX_FILE_TIFF},
      {"pict", QX_FILE_PICT}, {"pic", QX_FILE_PICT}, {"pct", QX_FILE_PICT},  {"bmp", QX_FILE_BMP},
      {"giff", QX_FILE_GIF},  {"gif", QX_FILE_GIF},  {"png", QX_FILE_PNG},   {"tga", QX_FILE_TGA},
      {"sgi", QX_FILE_SGI},   {"psd", QX_FILE_PSD},  {"exr", QX_FILE_EXR},   {"jp2", QX_FILE_JP2},
      {"exif", QX_FILE_EXIF}, {"pcd", QX_FILE_PCD},  {"pcx", QX_FILE_PCX},   {"wmf", QX_FILE_WMF},
      {"fpx", QX_FILE_FPX},   {"dcx", QX_FILE_DCX},
  }};
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory: "/a.b/photo" has its dot at 2 and slash at
  // 4, so it has no extension, and no message is printed.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return QX_FILE_UNKNOWN;
  // A trailing dot leaves an empty string, which equals no table name.
  const std::string ext = path.substr(dot + 1);
  for (const auto& [name, code] : kTable)
    if (strcasecmp(ext.c_str(), name) == 0) return code;
  if (say) std::fputs("Image kit:Unknow ext name\n", stderr);
  return QX_FILE_UNKNOWN;
}

}  // namespace zel::imagekit
