#include "apps/dossimo/browser/DsItemSort.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <memory>
#include <mutex>

int sortIndex = -1;

namespace {

// One collator for the program: the user's language, ignoring case but not
// accents (secondary strength). Comparing with a shared collator is safe
// from any thread.
const UCollator* collator() {
  static const std::unique_ptr<UCollator, void (*)(UCollator*)> shared = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open(uloc_getDefault(), &status);
    if (U_FAILURE(status) || !c) {
      status = U_ZERO_ERROR;
      c = ucol_open("", &status);
    }
    if (c) {
      ucol_setStrength(c, UCOL_SECONDARY);
    }
    return std::unique_ptr<UCollator, void (*)(UCollator*)>(c, [](UCollator* p) {
      if (p) ucol_close(p);
    });
  }();
  return shared.get();
}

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

int sortNameItem(const std::string& a, const std::string& b) {
  const UCollator* c = collator();
  if (!c) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  UErrorCode status = U_ZERO_ERROR;
  // Ill-formed UTF-8 is read with replacement characters, never past the end.
  const UCollationResult r = ucol_strcollUTF8(c, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                              static_cast<int32_t>(b.size()), &status);
  if (U_FAILURE(status)) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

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
