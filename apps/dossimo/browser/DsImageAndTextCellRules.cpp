#include "apps/dossimo/browser/DsImageAndTextCellRules.h"

#include <algorithm>
#include <cmath>

namespace {

double sliceWidth(const std::optional<DsSize>& image) {
  return image ? std::max(0.0, image->width) + Ds_CELL_IMAGE_GAP : 0;
}

DsRect imageRect(const DsRect& cell, double x, const DsSize& image) {
  return {x, cell.y + std::ceil((cell.height - image.height) / 2), image.width, image.height};
}

}  // namespace

DsImageAndTextCellLayout DsImageAndTextCellFrames(const DsRect& cell, std::optional<DsSize> image) {
  DsImageAndTextCellLayout out;
  const double slice = sliceWidth(image);
  if (image) out.image = imageRect(cell, cell.x + Ds_CELL_IMAGE_GAP, *image);
  out.text = {cell.x + slice + Ds_CELL_TEXT_INSET, cell.y, std::max(0.0, cell.width - slice - 2 * Ds_CELL_TEXT_INSET),
              cell.height};
  return out;
}

double DsImageAndTextCellWidth(double textWidth, std::optional<DsSize> image) {
  return sliceWidth(image) + 2 * Ds_CELL_TEXT_INSET + std::max(0.0, textWidth);
}

DsRect DsImageAndTextCellEditFrame(const DsRect& cell, std::optional<DsSize> image) {
  const double slice = image ? sliceWidth(image) : 0;
  return {cell.x + slice, cell.y, std::max(0.0, cell.width - slice), cell.height};
}

DsImageAndTextCellLayout DsFilterImageAndTextCellFrames(const DsRect& cell, std::optional<DsSize> image) {
  DsImageAndTextCellLayout out;
  const DsRect row{cell.x, cell.y, Ds_FILTER_CELL_WIDTH, cell.height};
  const double slice = sliceWidth(image);
  if (image) out.image = imageRect(row, row.x + Ds_FILTER_IMAGE_SHIFT, *image);
  out.text = {row.x + slice + Ds_FILTER_TEXT_SHIFT, row.y, row.width - slice, row.height};
  return out;
}
