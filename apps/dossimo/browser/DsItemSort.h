// The order of the content area's documents: the comparison the sort uses
// (one key at a time, text keys by the user's language ignoring case,
// sizes and levels as numbers), and whether a sort by a key would leave a
// list as it stands (then the list view reverses it instead).
#pragma once

#include "apps/dossimo/core/DsSourceItem.h"

#include <string>
#include <vector>

// The sort keys, shared by the comparison, the list's column headers and the
// Sort menu.
enum DsSortKey : int {
  DsSortByName = 0,
  DsSortByDocumentType = 1,
  DsSortBySize = 2,
  DsSortByComment = 3,
  DsSortByModifyDate = 4,
  DsSortByLevel = 8,
  DsSortByCreateDate = 9,
};

// The key of the running sort (-1 before the first); sortItem reads it.
extern int sortIndex;

// Ascending: a before b (-1), same (0), after (1); with `ascending` false the
// other way round. Any key but the ones above compares as same.
int sortItem(const DsSourceItem& a, const DsSourceItem& b, bool ascending);
// Two texts in the user's language, ignoring case (the Open With menu's order).
// File names that are not valid UTF-8 compare with replacement characters.
int sortNameItem(const std::string& a, const std::string& b);
// Whether sorting the items by the key would not change their order.
bool isContentsBlankOrEqual(int key, const std::vector<DsSourceItemPtr>& items);
