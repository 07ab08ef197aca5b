#include "apps/dossimo/browser/DsItemSort.h"

#include "apps/dossimo/core/DsNameOrder.h"

#include <algorithm>
#include <memory>
#include <mutex>

int sortIndex = -1;

namespace {

int compareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

bool isNumericKey(int key) { return key == DsSortBySize || key == DsSortByLevel; }

double numberOf(const DsSourceItem& item, int key) {
  return key == DsSortBySize ? item.size() : static_cast<double>(item.level());
}

std::string textOf(const DsSourceItem& item, int key) {
  switch (key) {
    case DsSortByName: return item.name();
    case DsSortByDocumentType: return item.documentType();
    case DsSortByComment: return item.comment();
    case DsSortByModifyDate: return item.modifyDate();
    case DsSortByCreateDate: return item.createDate();
    default: return {};
  }
}

bool isTextKey(int key) {
  return key == DsSortByName || key == DsSortByDocumentType || key == DsSortByComment || key == DsSortByModifyDate ||
         key == DsSortByCreateDate;
}

}  // namespace

int sortNameItem(const std::string& a, const std::string& b) { return dsCompareNames(a, b); }

int sortItem(const DsSourceItem& a, const DsSourceItem& b, bool ascending) {
  const int key = sortIndex;
  int r = 0;
  if (isNumericKey(key))
    r = compareNumbers(numberOf(a, key), numberOf(b, key));
  else if (isTextKey(key))
    r = sortNameItem(textOf(a, key), textOf(b, key));
  return ascending ? r : -r;
}

bool isContentsBlankOrEqual(int key, const std::vector<DsSourceItemPtr>& items) {
  if (items.empty()) return true;
  const DsSourceItem& first = *items.front();
  switch (key) {
    case DsSortBySize:
    case DsSortByLevel:
      return std::all_of(items.begin(), items.end(),
                         [&](const DsSourceItemPtr& i) { return numberOf(*i, key) == numberOf(first, key); });
    case DsSortByComment: {
      const bool blank = std::all_of(items.begin(), items.end(), [](const DsSourceItemPtr& i) { return i->comment().empty(); });
      return blank || std::all_of(items.begin(), items.end(),
                                  [&](const DsSourceItemPtr& i) { return i->comment() == first.comment(); });
    }
    case DsSortByDocumentType:
      return std::all_of(items.begin(), items.end(),
                         [&](const DsSourceItemPtr& i) { return i->documentType() == first.documentType(); });
    default:
      return false;
  }
}
