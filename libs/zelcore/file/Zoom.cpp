/*
 * Maps target lines to source lines through a table computed once: xzoom_new records the counts,
 * xzoom_init must run before xzoom_get gives anything but -1, and xzoom_del frees both blocks.
 */
#include "libs/zelcore/file/Zoom.h"

#include <cstdlib>

namespace zel::file {

x_zoom* xzoom_new(int32_t sourceCount, int32_t targetCount) {
  auto* zoom = static_cast<x_zoom*>(std::calloc(1, sizeof(x_zoom)));
  if (!zoom) return nullptr;
  zoom->sourceCount = sourceCount;
  zoom->targetCount = targetCount;
  return zoom;
}

void xzoom_init(x_zoom* zoom) {
  if (!zoom || zoom->table || zoom->targetCount <= 0) return;
  zoom->table = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<size_t>(zoom->targetCount)));
  if (!zoom->table) return;
  // With 10 source and 4 target lines the scale is 2.5, and the table holds 0, 2, 5, 7.
  const float scale = static_cast<float>(zoom->sourceCount) / static_cast<float>(zoom->targetCount);
  for (int32_t i = 0; i < zoom->targetCount; ++i) zoom->table[i] = static_cast<int32_t>(static_cast<float>(i) * scale);
}

int32_t xzoom_get(const x_zoom* zoom, int32_t i) {
  if (!zoom || !zoom->table || i < 0 || i >= zoom->targetCount) return -1;
  return zoom->table[i];
}

void xzoom_del(x_zoom* zoom) {
  if (!zoom) return;
  std::free(zoom->table);
  std::free(zoom);
}

}  // namespace zel::file
