/*
 * Turns a failure into an alert with one sentence and one reason. An errno or OSErr is first
 * mapped to a FailureReason, which reasonText() turns into words; a library's message is only
 * tidied into a sentence. The three alertFailure functions differ in that step alone: each hands
 * its reason to makeFailureAlert(), which fits action and file name into the sentence, and passes
 * the result to runAlert(). Translations are looked up at each call, so the constants hold only
 * keys and English text.
 */
#include "platform/ui/FailureAlert.h"

#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"

#include <cerrno>
#include <cstring>

namespace suite::ui {

namespace {

// The reasons with words of their own; the rest come from the system.
const FailureReason kDiskFull{"Failure.DiskFull", "The disk is full."};
const FailureReason kReadOnly{"Failure.ReadOnly", "The folder is read-only."};
const FailureReason kGone{"Failure.Gone", "The file no longer exists."};
const FailureReason kNoPermission{"Failure.NoPermission", "You do not have permission to use this file or folder."};
const FailureReason kExists{"Failure.Exists", "A file with that name already exists."};
const FailureReason kLocked{"Failure.Locked", "The file is locked."};
const FailureReason kBusy{"Failure.Busy", "The file is in use."};
const FailureReason kBadName{"Failure.BadName", "The name is not valid."};
const FailureReason kNoMemory{"Failure.NoMemory", "There is not enough memory."};
const FailureReason kTooManyOpen{"Failure.TooManyOpen", "Too many files are open."};
const FailureReason kIO{"Failure.IO", "The disk could not be read or written."};
// Stands in for a blank library message; neither code mapping returns it.
const FailureReason kUnknown{"Failure.Unknown", "An unknown error occurred."};

// A translation of this sentence must keep %@, since that is where the action goes; without it the
// action and file name would not appear.
constexpr std::string_view kSentenceKey = "Failure.Sentence";
constexpr std::string_view kSentenceEnglish = "Could not %@.";
constexpr std::string_view kNamePlaceholder = "%@";
constexpr std::string_view kOkKey = "OK_BUTTON";
constexpr std::string_view kOkEnglish = "OK";

// The program's text for `key`, or the English text when its table has none.
std::string lookUp(std::string_view key, std::string_view english) {
  // An empty key skips the table, which is how reasons without a key keep their English text.
  return key.empty() ? std::string(english) : localizedStringOr(key, english);
}

void replaceFirst(std::string& text, std::string_view what, std::string_view with) {
  // Does nothing when the text is absent. The inserted text is not searched again.
  if (auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
}

// A library's message as a sentence: trimmed, with its final stop.
std::string asSentence(std::string_view message) {
  constexpr std::string_view kSpace = " \t\r\n";
  const auto first = message.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return reasonText(kUnknown);
  // For " busy\n" first is 1 and the last non-blank is at 4, so 4 characters remain, and the
  // result is "busy." with the stop added below.
  message = message.substr(first, message.find_last_not_of(kSpace) - first + 1);
  std::string s(message);
  if (s.back() != '.' && s.back() != '!' && s.back() != '?') s += '.';
  return s;
}

}  // namespace

FailureReason failureReasonForErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOSPC: case EDQUOT: return kDiskFull;
    case EROFS: return kReadOnly;
    case ENOENT: return kGone;
    case EACCES: case EPERM: return kNoPermission;
    default: break;
  }
  // Copied at once, because strerror() may reuse its buffer on a later call.
  std::string english = std::strerror(errnoValue);
  return {"", asSentence(english)};
}

FailureReason failureReasonForOSErr(OSErr err) {
  switch (err) {
    case dskFulErr: case dirFulErr: return kDiskFull;
    case wPrErr: case vLckdErr: return kReadOnly;
    case fnfErr: case dirNFErr: case nsvErr: return kGone;
    case permErr: case wrPermErr: case afpAccessDenied: return kNoPermission;
    case dupFNErr: return kExists;
    case fLckdErr: return kLocked;
    case fBsyErr: case opWrErr: return kBusy;
    case bdNamErr: return kBadName;
    case memFullErr: case mFulErr: return kNoMemory;
    case tmfoErr: return kTooManyOpen;
    case ioErr: case eofErr: case posErr: return kIO;
    // Goes through the errno mapping, which has no case for EFBIG, so the user reads the system's
    // own wording.
    case fsDataTooBigErr: return failureReasonForErrno(EFBIG);
    default: break;
  }
  return {"", "An error occurred (code " + std::to_string(err) + ")."};
}

std::string reasonText(const FailureReason& reason) { return lookUp(reason.key, reason.english); }

std::string displayName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const auto slash = path.rfind('/');
  // "/a/b/" has lost its final slash by now and gives "b". The root "/" is kept whole, as cutting
  // after its slash would leave an empty name.
  return std::string(slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1));
}

Alert makeFailureAlert(std::string_view action, std::string_view path, const std::string& reason) {
  // The action serves as key and fallback, so an untranslated one appears as the caller wrote it.
  std::string phrase = lookUp(action, action);
  if (!path.empty()) {
    // With the path "/x/a.txt", "save" becomes save “a.txt” and "move %@ to the Trash" becomes
    // move “a.txt” to the Trash.
    const std::string quoted = "\u201c" + displayName(path) + "\u201d";
    if (phrase.find(kNamePlaceholder) != std::string::npos)
      replaceFirst(phrase, kNamePlaceholder, quoted);
    else
      phrase += " " + quoted;
  } else {
    // No file to name: the placeholder goes with the space before it.
    replaceFirst(phrase, std::string(" ").append(kNamePlaceholder), "");
    // Catches a placeholder with no space before it, as at the start of a phrase.
    replaceFirst(phrase, kNamePlaceholder, "");
  }
  std::string sentence = lookUp(kSentenceKey, kSentenceEnglish);
  // Done last and only once, so a file name that itself contains %@ stays as it is.
  replaceFirst(sentence, kNamePlaceholder, phrase);

  Alert a;
  // The keys stay untranslated, so an AlertScript can recognise the alert by its action in any
  // language. The alternate and other keys stay empty, which leaves one button.
  a.titleKey = kSentenceKey;
  a.messageKey = std::string(action);
  a.defaultButtonKey = kOkKey;
  a.title = sentence;
  a.message = sentence + "\n" + reason;
  a.defaultButton = lookUp(kOkKey, kOkEnglish);
  return a;
}

int alertFailure(std::string_view action, std::string_view path, int errnoValue) {
  return runAlert(makeFailureAlert(action, path, reasonText(failureReasonForErrno(errnoValue))));
}

int alertFailureOSErr(std::string_view action, std::string_view path, OSErr err) {
  return runAlert(makeFailureAlert(action, path, reasonText(failureReasonForOSErr(err))));
}

int alertFailureMessage(std::string_view action, std::string_view path, std::string_view message) {
  return runAlert(makeFailureAlert(action, path, asSentence(message)));
}

}  // namespace suite::ui
