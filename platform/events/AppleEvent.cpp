/*
 * Builds events and renders them as text for people. make() leaves return ID, transaction ID and
 * sender process at their defaults, for callers to set afterwards.
 */
#include "platform/events/AppleEvent.h"

namespace suite::events {

AppleEvent AppleEvent::make(OSType eventClass, OSType eventID, OSType target, Descriptor directObject) {
  AppleEvent e;
  e.eventClass = eventClass;
  e.eventID = eventID;
  e.target = target;
  e.setDirectObject(std::move(directObject));
  return e;
}

std::string AppleEvent::describe() const {
  return "'" + fourCCString(eventClass) + "'/'" + fourCCString(eventID) + "' -> '" + fourCCString(target) + "' " +
         params.describe();
}

}  // namespace suite::events
