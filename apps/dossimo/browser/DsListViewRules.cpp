#include "apps/dossimo/browser/DsListViewRules.h"

#include "apps/dossimo/browser/DsFileNameCheck.h"
#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/core/DsByteSize.h"
#include "apps/dossimo/core/DsSourceItem.h"
#include "apps/dossimo/core/DsUtility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>
#include <sys/stat.h>

std::string DsListSizeText(double bytes) { return dsByteSizeText(bytes); }

double DsListRowHeight(double sliderValue) {
  return std::trunc(static_cast<float>((sliderValue + 1.0) * 20.0));
}

DsListStackArrows DsListStackArrowRects(const DsRect& cell) {
  const double h = cell.height;
  const double s = h / 70.0 * 13.0;
  return {DsRect{cell.width - 20, (h - 2 * s) / 3 + cell.y + 2, s, s},
          DsRect{cell.width - 20, (2 * h - s) / 3 + cell.y - 2, s, s}};
}

double DsListStripeAlpha(double y, double pitch) {
  if (!(pitch > 0)) return 0.299;
  const double band = std::floor((y + pitch / 2) / pitch);
  return std::fmod(band, 2.0) != 0 ? 0.322 : 0.299;
}

DsListVisibleRows DsListUpdateRegion(double scrollY, double clipHeight, double pitch) {
  if (!(pitch > 0)) return {};
  const double first = std::floor(std::max(0.0, scrollY) / pitch);
  const double count = std::floor(std::max(0.0, clipHeight) / pitch) + 1;
  constexpr double kMax = 1 << 30;
  return {static_cast<int>(std::min(first, kMax)), static_cast<int>(std::min(count, kMax))};
}

namespace {

bool rectContains(const DsRect& outer, const DsRect& inner) {
  return inner.width > 0 && inner.height > 0 && inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() &&
         inner.minY() >= outer.minY() && inner.maxY() <= outer.maxY();
}

bool rectContains(const DsRect& r, DsPoint p) {
  return p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
}

// The extension of a path's last component; a leading dot starts no extension.
std::string_view extensionOf(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

DsListClick DsListClickAction(const DsRect& cell, DsPoint p, int clickCount) {
  const auto arrows = DsListStackArrowRects(cell);
  if (rectContains(cell, arrows.upper) && rectContains(arrows.upper, p)) return DsListClick::PreviousStackPage;
  if (rectContains(cell, arrows.lower) && rectContains(arrows.lower, p)) return DsListClick::NextStackPage;
  if (clickCount > 1) {
    const DsRect text{cell.x + 65, cell.y, cell.width - 85, cell.height};
    return rectContains(cell, text) && rectContains(text, p) ? DsListClick::EditName : DsListClick::Open;
  }
  return DsListClick::Table;
}

std::vector<int> DsListRightClickRows(std::optional<std::vector<int>> selected, int row) {
  if (row < 0) return {};
  std::vector<int> rows = selected.value_or(std::vector<int>{});
  if (rows.size() == 1) rows.clear();
  if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
  std::sort(rows.begin(), rows.end());
  return rows;
}

bool DsListCanMoveColumn(int from, int to) { return from != 0 && to != 0; }

DsListRename DsListRenameAtPath(const std::string& oldPath, std::string_view typed) {
  DsListRename out;
  out.typed = std::string(typed);
  out.oldPath = oldPath;
  switch (DsCheckNewFileName(typed)) {
    case DsNewNameVerdict::Empty: return out;
    case DsNewNameVerdict::LeadingDot: out.kind = DsListRename::Kind::LeadingDot; return out;
    case DsNewNameVerdict::Colon: out.kind = DsListRename::Kind::Colon; return out;
    case DsNewNameVerdict::Accept: break;
  }
  const auto slash = oldPath.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : oldPath.substr(0, slash + 1);
  const std::string_view oldName = std::string_view(oldPath).substr(folder.size());
  std::string name = DsUtility().correctFileName(typed);
  const std::string_view oldExt = extensionOf(oldName);
  const bool keepExt = !oldExt.empty() && !equalIgnoringCase(extensionOf(name), oldExt);
  const std::size_t extBytes = keepExt ? oldExt.size() + 1 : 0;
  DsLimitFileNameLength(name, Ds_MAX_FILE_NAME_BYTES > extBytes ? Ds_MAX_FILE_NAME_BYTES - extBytes : 0);
  if (keepExt) name += "." + std::string(oldExt);
  if (name.empty()) return out;
  const std::string newPath = folder + name;
  if (newPath == oldPath) return out;
  // Another entry of any kind at the new path refuses the rename. A name
  // differing only in case may be the entry itself (a case-blind volume),
  // so there the two are compared by identity.
  struct stat there {}, self {};
  const bool occupied = ::lstat(newPath.c_str(), &there) == 0;
  const bool itself = occupied && equalIgnoringCase(newPath, oldPath) && ::lstat(oldPath.c_str(), &self) == 0 &&
                      self.st_dev == there.st_dev && self.st_ino == there.st_ino;
  if (occupied && !itself) {
    out.kind = DsListRename::Kind::Exists;
    out.newName = name;
    return out;
  }
  out.kind = DsListRename::Kind::Rename;
  out.newName = name;
  return out;
}

bool DsListShouldEditColumn(std::string_view column, const std::string& path) {
  return column == "name" && !DsTabViewController::isFileLocked(path);
}

std::optional<DsRect> DsListThumbnailRect(const DsRect& area, DsSize image) {
  const auto usable = [](double v) { return std::isfinite(v) && v > 0; };
  if (!usable(image.width) || !usable(image.height) || !usable(area.width) || !usable(area.height)) return std::nullopt;
  const double k = std::min(area.width / image.width, area.height / image.height);
  const double w = k * image.width, h = k * image.height;
  if (!(w > 2) || !(h > 2)) return std::nullopt;  // nothing left inside the one-point inset
  return DsRect{(area.width - 2 - w) / 2 + 1, area.y + (area.height - h) / 2 + 1, w - 2, h - 2};
}

bool DsListHeaderShowsSort(double headerX, double tableWidth, bool highlighted) {
  return highlighted && headerX < tableWidth;
}

std::string DsListCellText(const DsSourceItem& item, std::string_view column) {
  std::string text;
  if (column == "name") text = item.displayName();
  else if (column == "size") return DsListSizeText(item.size());
  else if (column == "documentType") text = item.documentType();
  else if (column == "comment") text = item.comment();
  else if (column == "modifyDate") text = item.modifyDate();
  else if (column == "createDate") text = item.createDate();
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return text;
}
