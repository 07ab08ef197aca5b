// A manager that answers from a script: the sources' identities as given
// (raw bytes included), a default, a chooser answer, and a log of every
// triplet it was sent. For what the SANE devices cannot show.
#pragma once

#include "platform/twain/Manager.h"

#include <optional>

namespace suite::twain {

class ScriptedManager final : public Manager {
 public:
  struct Call {
    TW_UINT32 dg;
    TW_UINT16 dat;
    TW_UINT16 msg;
    bool operator==(const Call&) const = default;
  };

  static TW_IDENTITY identity(std::string_view product, std::string_view manufacturer = "Test");

  std::vector<TW_IDENTITY> sources;
  std::optional<size_t> defaultIndex = 0;  // none: MSG_GETDEFAULT fails
  std::optional<size_t> failListingAt;     // MSG_GETNEXT answers TWRC_FAILURE at this entry
  int choice = -1;                         // MSG_USERSELECT's answer; -1 cancels
  TW_UINT32 physicalWidth = 8500;          // thousandths of an inch
  TW_UINT32 physicalHeight = 11700;
  std::vector<Call> calls;
  // Answers to DAT_PENDINGXFERS messages in turn: the return code and the
  // Count written back; once used up, success with a Count of 0.
  std::vector<std::pair<TW_UINT16, TW_UINT16>> pendingAnswers;
  // The callback registered with MSG_REGISTER_CALLBACK.
  TW_CALLBACK registered{};

  TW_UINT16 entry(pTW_IDENTITY origin, pTW_IDENTITY dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                  TW_MEMREF data) override;

 private:
  bool open_ = false;
  size_t cursor_ = 0;
};

}  // namespace suite::twain
