// Line decimation: which source rows or columns survive when a thumbnail
// reader shrinks an image while reading it. Target index i takes source index
// trunc(i x sourceCount / targetCount), computed in single precision.
#pragma once

#include <cstdint>

namespace zel::file {

struct x_zoom {
  int32_t sourceCount;
  int32_t targetCount;
  int32_t* table;  // targetCount source indexes once built; null before
};

// Null when memory runs out; the table is not built yet.
x_zoom* xzoom_new(int32_t sourceCount, int32_t targetCount);
// Builds the table once; null is accepted.
void xzoom_init(x_zoom* zoom);
// Source index of target index i; -1 without a table or for i outside it.
int32_t xzoom_get(const x_zoom* zoom, int32_t i);
void xzoom_del(x_zoom* zoom);

}  // namespace zel::file
