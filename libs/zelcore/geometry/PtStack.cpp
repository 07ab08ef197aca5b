// The growable point stack of the flood fill.
#include "libs/zelcore/QxGeo.h"

#include <cstdlib>
#include <cstring>

namespace {

// Keeps the points in one heap buffer that grows in steps of this size and is given back only on
// release. Pushing makes room through xAddBuffer first, while popping just lowers the count. The
// capacity is in bytes but the count is in points, so the two must be converted before they are
// compared.
constexpr int32_t kGrowBytes = 16384;

// Makes room for `more` points beyond those held; false (stack unchanged)
// when the buffer cannot grow.
bool xAddBuffer(tagPtStack* stack, uint32_t more) {
  const uint64_t need = (uint64_t{stack->count} + more) * sizeof(tagPOINT);
  if (need <= static_cast<uint64_t>(stack->capacity)) return true;
  uint64_t capacity = static_cast<uint64_t>(stack->capacity);
  while (capacity < need) capacity += kGrowBytes;
  // The capacity field is a signed 32-bit number, which sets the largest buffer.
  if (capacity > INT32_MAX) return false;
  // The old block is freed only after the new one exists and is filled, so a failed allocation
  // loses no points.
  auto* points = static_cast<tagPOINT*>(std::malloc(capacity));
  if (!points) return false;
  if (stack->count) std::memcpy(points, stack->points, stack->count * sizeof(tagPOINT));
  std::free(stack->points);
  stack->points = points;
  stack->capacity = static_cast<int32_t>(capacity);
  return true;
}

}  // namespace

QX_API tagPtStack* qxPtStackCreateInstance(void) {
  auto* stack = static_cast<tagPtStack*>(std::calloc(1, sizeof(tagPtStack)));
  if (!stack) return nullptr;
  stack->points = static_cast<tagPOINT*>(std::malloc(kGrowBytes));
  if (!stack->points) {
    std::free(stack);
    return nullptr;
  }
  stack->capacity = kGrowBytes;
  return stack;
}

QX_API int16_t qxPtStackPush(tagPtStack* stack, tagPOINT point) {
  if (!stack || !xAddBuffer(stack, 1)) return 0;
  stack->points[stack->count++] = point;
  return 1;
}

QX_API int16_t qxPtStackPop(tagPtStack* stack, tagPOINT* point) {
  if (!stack || stack->count == 0) return 0;
  --stack->count;
  // A null `point` simply drops the top entry.
  if (point) *point = stack->points[stack->count];
  return 1;
}

QX_API int16_t qxPtStackReleaseInstance(tagPtStack* stack) {
  if (!stack) return 0;
  std::free(stack->points);
  std::free(stack);
  return 1;
}
