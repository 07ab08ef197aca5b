#include "apps/dossimo/browser/DsFilterDSController.h"

#include <algorithm>

namespace {

constexpr const char* kRowNames[] = {"JPEG Image",     "PNG Image",     "BMP Image",      "TIFF Image",
                                     "PDF Documents",  "GIF Documents", "TEXT Documents", "RTF Documents",
                                     "HTML Documents", "XML Documents", "OTHERS Documents"};

}  // namespace

std::string DsFilterDSController::rowName(int kind) {
  return kind >= 1 && kind <= 11 ? kRowNames[kind - 1] : "";
}

int DsFilterDSController::typeIndexOfNode(const DsFilterNode& node) {
  for (int k = 1; k <= 11; ++k)
    if (node.nodeName == kRowNames[k - 1]) return k;
  return 0;
}

void DsFilterDSController::sortFormats(std::vector<int>& kinds) { std::stable_sort(kinds.begin(), kinds.end()); }

void DsFilterDSController::restructWithFormats(std::vector<int>& kinds) {
  nodeList_.clear();
  sortFormats(kinds);
  std::vector<int> usable;
  for (int k : kinds)
    if (k >= 1 && k <= 11 && std::find(usable.begin(), usable.end(), k) == usable.end()) usable.push_back(k);
  if (usable.size() >= 2)
    for (int k : usable) nodeList_.push_back({rowName(k), 1, false});
  selectedFormatsList_.clear();
  reload();
}

void DsFilterDSController::refreshWithFormates(const std::vector<int>& kindsIn) {
  std::vector<int> kinds = kindsIn;
  std::size_t usable = 0;
  for (int k = 1; k <= 11; ++k) usable += std::find(kinds.begin(), kinds.end(), k) != kinds.end();
  const std::size_t rows = usable >= 2 ? usable : 0;
  if (rows == nodeList_.size()) return;
  restructWithFormats(kinds);
  if (refresher_) refresher_(kindsIn);
}

void DsFilterDSController::resetFormatStatusAtIndex(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= nodeList_.size()) return;
  DsFilterNode& node = nodeList_[static_cast<std::size_t>(row)];
  if (node.nodeAttribute != 1) return;
  node.isSelected = !node.isSelected;
  reload();
  selectedFormatsList_.clear();
  for (const DsFilterNode& n : nodeList_)
    if (n.isSelected) selectedFormatsList_.push_back(typeIndexOfNode(n));
  if (selectedFormatsList_.empty())
    for (const DsFilterNode& n : nodeList_) selectedFormatsList_.push_back(typeIndexOfNode(n));
  reload();
  if (refresher_) refresher_(selectedFormatsList_);
}

std::string DsFilterDSController::selectedFilterItems() const {
  std::string ticks(kStoredLength, 'n');
  for (std::size_t i = 0; i < nodeList_.size() && i < kStoredLength; ++i)
    if (nodeList_[i].isSelected) ticks[i] = 'y';
  return ticks;
}

void DsFilterDSController::setSelectedFilterItems(std::string_view ticks) {
  for (std::size_t i = 0; i < nodeList_.size(); ++i)
    nodeList_[i].isSelected = nodeList_[i].nodeAttribute == 1 && i < ticks.size() && ticks[i] == 'y';
  reload();
}

void DsFilterDSController::releaseAllFilterTreeControllerObjects() {
  nodeList_.clear();
  selectedFormatsList_.clear();
}
