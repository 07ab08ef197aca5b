// One alert for a failure the user caused or must know of: which file, and
// why in words a person reads ("The disk is full."), never only a log line.
//
// The alert goes through the alert seam (Alert.h), so headless controllers
// raise it as the Qt programs do and tests see it through AlertScript. Its
// texts are looked up in the program's strings, with the English text below
// when the program's table has none.
//
// `action` says what could not be done, as a verb phrase the sentence
// "Could not <action>." takes: "save", "print", "open". Where the file's name
// belongs inside the phrase it is written %@ ("move %@ to the Trash");
// otherwise the name follows the phrase. The action is itself looked up as a
// key, so a program may translate it. An empty path names no file.
#pragma once

#include "platform/files/MacTypes.h"
#include "platform/ui/Alert.h"

#include <string>
#include <string_view>

namespace suite::ui {

// Why something failed: the key of its text in the program's strings and its
// English text (a reason without a key of its own has an empty key).
struct FailureReason {
  std::string key;
  std::string english;
};

// The reason for an errno value: ENOSPC and EDQUOT "The disk is full.", EROFS
// "The folder is read-only.", ENOENT "The file no longer exists.", EACCES and
// EPERM "You do not have permission to use this file or folder."; any other
// value the system's own description.
FailureReason failureReasonForErrno(int errnoValue);
// The same for a file-services error code (dskFulErr, wPrErr, fnfErr, ...);
// fsDataTooBigErr, a write past a file-size limit, reads as EFBIG does.
FailureReason failureReasonForOSErr(OSErr err);

// The reason's text as the user reads it (the program's translation, else
// the English text).
std::string reasonText(const FailureReason& reason);

// The file's display name: its last path component.
std::string displayName(std::string_view path);

// The alert itself, built but not shown (for tests and for callers that
// show it their own way).
Alert makeFailureAlert(std::string_view action, std::string_view path, const std::string& reasonText);

// Shows the failure alert; answers the button pressed (there is one: OK).
int alertFailure(std::string_view action, std::string_view path, int errnoValue);
// The same with a file-services error code. A distinct name, so an OSErr is
// never read as an errno or the other way round.
int alertFailureOSErr(std::string_view action, std::string_view path, OSErr err);
// The same with a library's own message as the reason (a print system's
// error string, a helper's last words). An empty message reads as "An
// unknown error occurred."
int alertFailureMessage(std::string_view action, std::string_view path, std::string_view message);

}  // namespace suite::ui
