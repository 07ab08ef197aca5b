// The format filter below the folder tree: one row per kind of document in
// the shown folder (two kinds or more), each ticked on or off; the content
// area then shows the ticked kinds, or all of them when none is ticked. The
// ticks are stored as 11 characters, "y" or "n" per row position.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct DsFilterNode {
  std::string nodeName;
  // 1 for a kind row; any other row cannot be ticked.
  int nodeAttribute = 0;
  bool isSelected = false;
};

class DsFilterDSController {
 public:
  static constexpr std::size_t kStoredLength = 11;

  // `refresher` is the window controller's refreshThumbnailViewAccordingToFormatFilter.
  explicit DsFilterDSController(std::function<void(const std::vector<int>&)> refresher = {})
      : refresher_(std::move(refresher)) {}
  void setRefresher(std::function<void(const std::vector<int>&)> refresher) { refresher_ = std::move(refresher); }
  // What reloads the list view.
  void setReloader(std::function<void()> reload) { reload_ = std::move(reload); }

  // The row name of a kind 1..11 ("" for any other).
  static std::string rowName(int kind);

  // Rebuilds the rows from the kinds present (sorted in place; kinds outside
  // 1..11 and repeats are left out); nothing ticked.
  void restructWithFormats(std::vector<int>& kinds);
  // After the content area re-read its folder: rebuilt only when the number
  // of kinds changed, and then the whole folder is shown again.
  void refreshWithFormates(const std::vector<int>& kinds);
  // A click on a row.
  void resetFormatStatusAtIndex(int row);
  std::string selectedFilterItems() const;
  void setSelectedFilterItems(std::string_view ticks);
  const std::vector<int>& selectedFormatsList() const { return selectedFormatsList_; }
  const std::vector<DsFilterNode>& nodeList() const { return nodeList_; }
  static int typeIndexOfNode(const DsFilterNode& node);
  static void sortFormats(std::vector<int>& kinds);
  void setupLastFiltersForThumbnail() {}
  void releaseAllFilterTreeControllerObjects();

 private:
  void reload() const {
    if (reload_) reload_();
  }

  std::vector<DsFilterNode> nodeList_;
  std::vector<int> selectedFormatsList_;
  std::function<void(const std::vector<int>&)> refresher_;
  std::function<void()> reload_;
};
