// The stamp catalogue as the viewer's stamp dialog, stamps menu and toolbar
// use it: the current language's set read from the viewer database, and the
// custom stamps added, changed and removed there.
#pragma once

#include "apps/vistrel/db/VtAnnotationTableNode.h"
#include "apps/vistrel/db/VtDBManager.h"

#include <functional>
#include <string>
#include <vector>

class VtStampReaderAndWriter {
 public:
  // Custom stamps are numbered from here up.
  static constexpr int kFirstCustomStampIndex = VtDBManager::kBuiltInStampCount;
  static constexpr const char* kStampIcon = "stamp.png";

  // Works on `manager` (the current document's); the set shown is the
  // manager's language. `fontInstalled` tells whether a font name can be
  // drawn with; without it every font is taken as installed.
  explicit VtStampReaderAndWriter(VtDBManager& manager, std::function<bool(const std::string&)> fontInstalled = {});

  bool isJpStamps() const { return isJpStamps_; }

  std::vector<VtAnnotationTableNode> createStampAnnotationListFromDB();
  std::vector<std::string> createStampTitleNameListFromDB();
  // Each a user command of its own (one unit). The add operations answer the
  // new stamp's number, -1 when nothing could be added.
  int addNewCustomImageStampInDB(const VtAnnotationTableNode& node);
  void updateCustomImageStampInDB(const VtAnnotationTableNode& node);
  int addNewCustomTextStampInDB(const VtAnnotationTableNode& node);
  void updateCustomTextStampInDB(const VtAnnotationTableNode& node);
  void removeCustomStampWithStampIndex(const std::vector<int>& stampIndexes);
  int uniqueStampIndex();
  bool newAddedStampNameExists(const std::string& title);

 private:
  VtDBManager& db_;
  std::function<bool(const std::string&)> fontInstalled_;
  bool isJpStamps_;
};
