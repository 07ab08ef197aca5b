/*
 * Gathers the checks that come before any destination work, so a refused source, mask or null
 * destination never reaches prepare, and turns a failed row allocation into false.
 */
#include "libs/zelcore/filter/Neighbourhood.h"

#include <new>

namespace zel::nbr {

int16_t checkSource(const QX_ZEL_TAG* source, const QX_ZEL_TAG* mask) {
  if (!qem::hasBlocks(source)) return QX_QEM_ERR_NO_IMAGE;
  if (source->mode != QX_MODE_GRAY256 && source->mode != QX_MODE_RGB && source->mode != QX_MODE_ARGB)
    return QX_QEM_ERR_BAD_MODE;
  return qem::checkMask(source, mask);
}

int16_t open(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, qem::Destination& out) {
  if (int16_t st = checkSource(source, mask)) return st;
  if (!destination) return QX_QEM_ERR_NO_IMAGE;
  return out.prepare();
}

bool makeRow(std::vector<uint8_t>& row, const QX_ZEL_TAG* image) {
  try {
    // Four bytes per pixel whatever the mode, so the same size also serves one-byte rows.
    row.assign(static_cast<size_t>(image->width) * 4 + 128, 0);
  } catch (const std::bad_alloc&) {
    row.clear();
    return false;
  }
  return true;
}

}  // namespace zel::nbr
