/*
 * Plays a source manager without a device: replies come from members filled beforehand, and the
 * calls are recorded for inspection. Control enters at entry, which refuses work until the manager
 * is opened and then picks a branch by data type and message. Capability queries with a scripted
 * reply go on to answer, which turns it into a heap container. State carries over between calls:
 * pending answers and events are used up from the front, while the source cursor and the strip
 * index move forward and are rewound.
 */
#include "platform/twain/ScriptedManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace suite::twain {

// The identity starts zeroed, so bytes the two names leave unwritten are equal in identities built
// here; MSG_SET compares the whole name field.
TW_IDENTITY ScriptedManager::identity(std::string_view product, std::string_view manufacturer) {
  TW_IDENTITY id{};
  id.ProtocolMajor = 1;
  id.ProtocolMinor = 9;
  id.SupportedGroups = DG_CONTROL | DG_IMAGE;
  setCounted(id.Manufacturer, manufacturer);
  setCounted(id.ProductName, product);
  return id;
}

namespace {

// Narrows the value to the item's width: 0x12345 as a two-byte item is stored as 0x2345. The copy
// goes through memcpy because a slot in the byte list need not be aligned. Other widths write
// nothing.
void putItem(TW_UINT8* at, TW_UINT16 type, TW_UINT32 value) {
  const size_t n = itemSize(type);
  if (n == 1) *at = static_cast<TW_UINT8>(value);
  if (n == 2) {
    const auto v = static_cast<TW_UINT16>(value);
    std::memcpy(at, &v, 2);
  }
  if (n == 4) std::memcpy(at, &value, 4);
}

// A script may list fewer values than a container has fields; the missing ones read as 0.
TW_UINT32 itemAt(const std::vector<TW_UINT32>& items, size_t i) { return i < items.size() ? items[i] : 0; }

}  // namespace

// A scripted failure returns before cap is touched. On success the calloc'd container passes to
// the caller, who must release it with free().
TW_UINT16 ScriptedManager::answer(const Answer& a, TW_CAPABILITY& cap) {
  if (a.rc != TWRC_SUCCESS) return a.rc;
  const size_t n = itemSize(a.itemType);
  // The claimed count only goes into the header. Allocation and filling follow the real items, so
  // a script can announce a count that differs from what is there.
  const TW_UINT32 count = a.claimedCount.value_or(static_cast<TW_UINT32>(a.items.size()));
  void* container = nullptr;
  switch (a.conType) {
    case TWON_RANGE: {
      auto* r = static_cast<TW_RANGE*>(std::calloc(1, sizeof(TW_RANGE)));
      if (!r) return TWRC_FAILURE;
      *r = {a.itemType,         itemAt(a.items, 0), itemAt(a.items, 1), itemAt(a.items, 2),
            itemAt(a.items, 3), itemAt(a.items, 4)};
      container = r;
      break;
    }
    case TWON_ENUMERATION: {
      // Three two-byte items add 6 bytes to the header's size.
      auto* e = static_cast<TW_ENUMERATION*>(std::calloc(1, sizeof(TW_ENUMERATION) + a.items.size() * n));
      if (!e) return TWRC_FAILURE;
      e->ItemType = a.itemType;
      e->NumItems = count;
      e->CurrentIndex = a.currentIndex;
      for (size_t i = 0; i < a.items.size(); ++i) putItem(e->ItemList + i * n, a.itemType, a.items[i]);
      container = e;
      break;
    }
    case TWON_ARRAY: {
      auto* e = static_cast<TW_ARRAY*>(std::calloc(1, sizeof(TW_ARRAY) + a.items.size() * n));
      if (!e) return TWRC_FAILURE;
      e->ItemType = a.itemType;
      e->NumItems = count;
      for (size_t i = 0; i < a.items.size(); ++i) putItem(e->ItemList + i * n, a.itemType, a.items[i]);
      container = e;
      break;
    }
    // Any other container type is built as a single value, its item stored as the full 32 bits.
    default: {
      auto* one = static_cast<TW_ONEVALUE*>(std::calloc(1, sizeof(TW_ONEVALUE)));
      if (!one) return TWRC_FAILURE;
      one->ItemType = a.itemType;
      one->Item = itemAt(a.items, 0);
      container = one;
      break;
    }
  }
  cap.ConType = a.conType;
  cap.hContainer = container;
  return TWRC_SUCCESS;
}

TW_UINT16 ScriptedManager::entry(pTW_IDENTITY, pTW_IDENTITY dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                                 TW_MEMREF data) {
  // Recorded before the open check, so refused calls appear in the list too.
  calls.push_back({dg, dat, msg});
  if (dat == DAT_PARENT && msg == MSG_OPENDSM) {
    open_ = true;
    return TWRC_SUCCESS;
  }
  if (!open_) return TWRC_FAILURE;
  if (dat == DAT_PARENT && msg == MSG_CLOSEDSM) {
    open_ = false;
    return TWRC_SUCCESS;
  }
  auto* id = static_cast<pTW_IDENTITY>(data);
  if (dat == DAT_IDENTITY && id) {
    switch (msg) {
      case MSG_GETFIRST:
        cursor_ = 0;
        [[fallthrough]];
      case MSG_GETNEXT:
        // Tested before the end of the list, so an index equal to the number of sources fails
        // where the list would have ended. The cursor stays put, and a repeated MSG_GETNEXT fails
        // again.
        if (failListingAt && cursor_ == *failListingAt) return TWRC_FAILURE;
        if (cursor_ >= sources.size()) return TWRC_ENDOFLIST;
        *id = sources[cursor_++];
        return TWRC_SUCCESS;
      case MSG_GETDEFAULT:
        if (!defaultIndex || *defaultIndex >= sources.size()) return TWRC_FAILURE;
        *id = sources[*defaultIndex];
        return TWRC_SUCCESS;
      case MSG_SET:
        for (size_t i = 0; i < sources.size(); ++i)
          if (std::memcmp(sources[i].ProductName, id->ProductName, sizeof id->ProductName) == 0) {
            defaultIndex = i;
            return TWRC_SUCCESS;
          }
        return TWRC_FAILURE;
      case MSG_USERSELECT:
        // A negative or too large choice acts as the user cancelling, and the default stays as it
        // was.
        if (choice < 0 || static_cast<size_t>(choice) >= sources.size()) return TWRC_CANCEL;
        defaultIndex = static_cast<size_t>(choice);
        *id = sources[defaultIndex.value()];
        return TWRC_SUCCESS;
      case MSG_OPENDS:
      case MSG_CLOSEDS:
        return TWRC_SUCCESS;
      default:
        return TWRC_FAILURE;
    }
  }
  // The message is not looked at: each request on pending transfers uses up one answer, and once
  // they run out the count is 0.
  if (dat == DAT_PENDINGXFERS && data) {
    auto* pending = static_cast<TW_PENDINGXFERS*>(data);
    if (pendingAnswers.empty()) {
      pending->Count = 0;
      return TWRC_SUCCESS;
    }
    const auto [rc, count] = pendingAnswers.front();
    pendingAnswers.erase(pendingAnswers.begin());
    pending->Count = count;
    return rc;
  }
  if (dat == DAT_EVENT && msg == MSG_PROCESSEVENT && data) {
    auto* event = static_cast<TW_EVENT*>(data);
    event->TWMessage = MSG_NULL;
    // One event is delivered per call, in order.
    if (events.empty()) return TWRC_NOTDSEVENT;
    event->TWMessage = events.front();
    events.erase(events.begin());
    return TWRC_DSEVENT;
  }
  if (dat == DAT_CALLBACK && msg == MSG_REGISTER_CALLBACK && data) {
    registered = *static_cast<TW_CALLBACK*>(data);
    return TWRC_SUCCESS;
  }
  if (dat == DAT_IMAGEINFO && msg == MSG_GET && data) {
    *static_cast<TW_IMAGEINFO*>(data) = imageInfo;
    return TWRC_SUCCESS;
  }
  if (dat == DAT_SETUPMEMXFER && msg == MSG_GET && data) {
    *static_cast<TW_SETUPMEMXFER*>(data) = memSetup;
    return TWRC_SUCCESS;
  }
  if (dat == DAT_IMAGEMEMXFER && msg == MSG_GET && data) {
    auto& x = *static_cast<TW_IMAGEMEMXFER*>(data);
    x.BytesWritten = 0;
    if (strip_ >= strips.size()) {
      strip_ = 0;
      return TWRC_XFERDONE;
    }
    const auto& bytes = strips[strip_++];
    // A strip longer than the buffer is cut to fit and its rest is not delivered later, since the
    // index has already moved on.
    const size_t n = std::min<size_t>(bytes.size(), x.Memory.TheMem ? x.Memory.Length : 0);
    if (n) std::memcpy(x.Memory.TheMem, bytes.data(), n);
    x.BytesWritten = static_cast<TW_UINT32>(n);
    // The last strip arrives together with TWRC_XFERDONE: three strips give success, success,
    // done. The index then rewinds, so the next transfer replays the same strips.
    if (strip_ < strips.size()) return TWRC_SUCCESS;
    strip_ = 0;
    return TWRC_XFERDONE;
  }
  if (dat == DAT_IMAGELAYOUT && data) {
    auto* l = static_cast<TW_IMAGELAYOUT*>(data);
    if (msg == MSG_GET) *l = layout;
    if (msg == MSG_SET) {
      layout = *l;
      layoutSet = true;
    }
    return TWRC_SUCCESS;
  }
  if (dat == DAT_CAPABILITY && msg == MSG_SET && data) {
    auto* cap = static_cast<TW_CAPABILITY*>(data);
    if (cap->ConType == TWON_ONEVALUE && cap->hContainer) {
      const auto* one = static_cast<const TW_ONEVALUE*>(cap->hContainer);
      sets.push_back({cap->Cap, one->ItemType, one->Item});
    }
    // Looked up after recording, so a refused one-value set is still listed in sets.
    if (auto f = setFailures.find(cap->Cap); f != setFailures.end()) return f->second;
    return TWRC_SUCCESS;
  }
  if (dat == DAT_CAPABILITY && (msg == MSG_GET || msg == MSG_GETCURRENT) && data) {
    auto* cap = static_cast<TW_CAPABILITY*>(data);
    // A scripted reply wins over the built-in physical sizes below.
    if (auto a = capabilities.find(cap->Cap); a != capabilities.end()) return answer(a->second, *cap);
  }
  if (dat == DAT_CAPABILITY && msg == MSG_GET && dest && data) {
    auto* cap = static_cast<TW_CAPABILITY*>(data);
    if (cap->Cap != ICAP_PHYSICALWIDTH && cap->Cap != ICAP_PHYSICALHEIGHT) return TWRC_FAILURE;
    auto* one = static_cast<TW_ONEVALUE*>(std::calloc(1, sizeof(TW_ONEVALUE)));
    if (!one) return TWRC_FAILURE;
    const TW_UINT32 thousandths = cap->Cap == ICAP_PHYSICALWIDTH ? physicalWidth : physicalHeight;
    // Thousandths become 16.16 fixed point: 8500 gives 557056, which splits into whole 8 and
    // fraction 32768, or 8.5.
    const long scaled = static_cast<long>(thousandths) * 65536 / 1000;
    TW_FIX32 fix{static_cast<TW_INT16>(scaled >> 16), static_cast<TW_UINT16>(scaled & 0xFFFF)};
    one->ItemType = TWTY_FIX32;
    std::memcpy(&one->Item, &fix, sizeof fix);
    cap->ConType = TWON_ONEVALUE;
    cap->hContainer = one;
    return TWRC_SUCCESS;
  }
  // Operations no branch has answered succeed, with data left as it was passed.
  return TWRC_SUCCESS;
}

}  // namespace suite::twain
