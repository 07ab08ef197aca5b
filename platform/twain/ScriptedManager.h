// A manager that answers from a script: the sources' identities as given
// (raw bytes included), a default, a chooser answer, and a log of every
// triplet it was sent. For what the SANE devices cannot show.
#pragma once

#include "platform/twain/Manager.h"

#include <map>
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
  // Capability answers to MSG_GET and MSG_GETCURRENT. `items` holds the one
  // value, the enumeration's or array's items, or a range's min, max, step,
  // default and current value. Capabilities not listed fail (the physical
  // size excepted, answered from the fields above).
  struct Answer {
    TW_UINT16 conType = TWON_ONEVALUE;
    TW_UINT16 itemType = TWTY_UINT16;
    std::vector<TW_UINT32> items;
    TW_UINT32 currentIndex = 0;
    TW_UINT16 rc = TWRC_SUCCESS;
    // An enumeration or array claiming more items than it holds.
    std::optional<TW_UINT32> claimedCount;
  };
  std::map<TW_UINT16, Answer> capabilities;
  // One-value MSG_SETs received, in order; a capability listed in
  // `setFailures` answers that code instead of success.
  struct Set {
    TW_UINT16 cap;
    TW_UINT16 itemType;
    TW_UINT32 value;
    bool operator==(const Set&) const = default;
  };
  std::vector<Set> sets;
  std::map<TW_UINT16, TW_UINT16> setFailures;
  // The image layout answered to MSG_GET and replaced by MSG_SET.
  TW_IMAGELAYOUT layout{};
  bool layoutSet = false;
  // The page a transfer reports: its information, the memory setup, and the
  // strips answered in turn (the last with TWRC_XFERDONE); none: an empty
  // page done at once.
  TW_IMAGEINFO imageInfo{};
  TW_SETUPMEMXFER memSetup{0, 0, 65536};
  std::vector<std::vector<uint8_t>> strips;
  // What the source posts, one message per MSG_PROCESSEVENT in turn; once
  // used up, nothing (MSG_NULL).
  std::vector<TW_UINT16> events;
  // The callback registered with MSG_REGISTER_CALLBACK.
  TW_CALLBACK registered{};

  TW_UINT16 entry(pTW_IDENTITY origin, pTW_IDENTITY dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                  TW_MEMREF data) override;

 private:
  static TW_UINT16 answer(const Answer& a, TW_CAPABILITY& cap);
  bool open_ = false;
  size_t cursor_ = 0;
  size_t strip_ = 0;
};

}  // namespace suite::twain
