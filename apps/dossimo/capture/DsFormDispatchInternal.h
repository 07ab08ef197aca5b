// Names and pieces the forms wizard's sources share.
#pragma once

#include "apps/dossimo/capture/DsFormDispatchController.h"
#include "apps/dossimo/capture/forms/FormRecords.h"

#include <string>
#include <string_view>

inline constexpr const char* kFormIndexFile = "CategoryDataBase.ini";
inline constexpr const char* kFormInfoFile = "FormInfo.plist";
inline constexpr const char* kTemplateInfoFile = "TemplateInfo.plist";
inline constexpr const char* kLayoutExtension = ".frm";

// The files of the forms folder that are kept together.
inline bool isFormFile(std::string_view name) {
  return name == kFormIndexFile || name == kFormInfoFile || name == kTemplateInfoFile ||
         (name.size() > std::string_view(kLayoutExtension).size() && name.ends_with(kLayoutExtension));
}

// Removes a file; nothing when it is not there.
void dsRemoveFile(const std::string& path);

struct DsFormDispatchController::Measured {
  DC_FORM form{};
  bool layout = false;     // the table layout could be computed
  std::string copyPath;    // the black-and-white copy made ("" when the page itself was read)
  int index = -1;          // classification against the database, when it ran
  int confidence = 0;
  Measured() = default;
  ~Measured();
  Measured(const Measured&) = delete;
  Measured& operator=(const Measured&) = delete;
};
