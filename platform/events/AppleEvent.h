// An event: a four-character class and ID, the signature of the program it
// is addressed to, and its parameters by keyword (the direct object '----'
// first among them).
#pragma once

#include "platform/events/Descriptor.h"

#include <sys/types.h>

namespace suite::events {

inline constexpr std::int32_t kAutoGenerateReturnID = -1;
inline constexpr std::int32_t kAnyTransactionID = 0;

struct AppleEvent {
  OSType eventClass = 0;
  OSType eventID = 0;
  OSType target = 0;  // the receiving program's signature
  std::int32_t returnID = kAutoGenerateReturnID;
  std::int32_t transactionID = kAnyTransactionID;
  Descriptor params = Descriptor::record();
  // Set by the receiver from the connection's credentials.
  pid_t senderPid = 0;

  // An event with class and ID, addressed to `target`, and a direct object.
  static AppleEvent make(OSType eventClass, OSType eventID, OSType target, Descriptor directObject);
  // The Parts' common form: class = ID = `code`, the direct object a list.
  static AppleEvent make(OSType code, OSType target, Descriptor directObject) {
    return make(code, code, target, std::move(directObject));
  }

  const Descriptor* directObject() const { return params.param(keyDirectObject); }
  void setDirectObject(Descriptor d) { params.set(keyDirectObject, std::move(d)); }
  const Descriptor* param(OSType keyword) const { return params.param(keyword); }
  void setParam(OSType keyword, Descriptor d) { params.set(keyword, std::move(d)); }

  // "'OCRU'/'OPDF' -> 'OCRU' {'----': [...]}"
  std::string describe() const;
};

}  // namespace suite::events
