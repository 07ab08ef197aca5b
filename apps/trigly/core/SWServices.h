// What Trigly's projects ask of the desktop and of the other programs: the
// alerts, the hand-offs to applications, the file manager and the mail
// program, and the requests to the recognition helper. One process-wide set;
// tests replace its members.
#pragma once

#include "platform/events/AppleEvent.h"

#include <functional>
#include <string>
#include <vector>

struct SWServices {
  // An alert with an empty title, one message key and "OK_BUTTON".
  std::function<void(const std::string& key)> alert;
  // Opens one file with the application of a desktop entry.
  std::function<bool(const std::string& file, const std::string& application)> openWithApplication;
  // Shows the file selected in the file manager.
  std::function<bool(const std::string& path)> reveal;
  // A new message in the mail program with the files attached.
  std::function<bool(const std::vector<std::string>& attachments)> composeMail;
  // Whether the recognition helper is installed.
  std::function<bool()> helperInstalled;
  // Sends an event to the recognition helper, starting it when needed;
  // `onFailure` is called (on any thread) when the start or the send fails.
  std::function<void(const suite::events::AppleEvent& event, std::function<void(OSErr)> onFailure)> sendToHelper;

  // The desktop's own services.
  static SWServices standard();
  static SWServices& shared();
};
