/*
 * Checks the wording of failures from the error code to the finished alert. The first tests feed
 * errno values and file-services codes to the reason functions and compare the English text. The
 * later ones raise whole alerts while an AlertScript lives and read back what it recorded. The
 * last test swaps in a strings file through the environment and the program name, both shared by
 * the whole process, so it puts them back at its end.
 */
#include "platform/ui/FailureAlert.h"
#include "platform/ui/Localizable.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace suite::ui;

namespace {

struct ErrnoCase {
  int value;
  const char* reason;
};

// Several codes may share one sentence: a full disk and a spent quota read the same to the user.
const ErrnoCase kErrnoCases[] = {
    {ENOSPC, "The disk is full."},
    {EDQUOT, "The disk is full."},
    {EROFS, "The folder is read-only."},
    {ENOENT, "The file no longer exists."},
    {EACCES, "You do not have permission to use this file or folder."},
    {EPERM, "You do not have permission to use this file or folder."},
};

struct OSErrCase {
  OSErr value;
  const char* reason;
};

// The last row is a code without words of its own, which must show its number.
const OSErrCase kOSErrCases[] = {
    {dskFulErr, "The disk is full."},
    {wPrErr, "The folder is read-only."},
    {vLckdErr, "The folder is read-only."},
    {fnfErr, "The file no longer exists."},
    {dirNFErr, "The file no longer exists."},
    {permErr, "You do not have permission to use this file or folder."},
    {afpAccessDenied, "You do not have permission to use this file or folder."},
    {dupFNErr, "A file with that name already exists."},
    {fLckdErr, "The file is locked."},
    {ioErr, "The disk could not be read or written."},
    {-12345, "An error occurred (code -12345)."},
};

}  // namespace

TEST(FailureReasons, EveryErrnoOfTheTableHasItsWords) {
  // The code is streamed into the message because a loop's failure would not tell which row it
  // came from.
  for (const auto& c : kErrnoCases) EXPECT_EQ(reasonText(failureReasonForErrno(c.value)), c.reason) << c.value;
}

TEST(FailureReasons, AnyOtherErrnoReadsAsTheSystemSaysItWithAStop) {
  // The system's text is compared through strerror, not spelled out, as it differs between C
  // libraries. The empty key marks a reason with no entry to look up in the program's strings.
  EXPECT_EQ(failureReasonForErrno(EIO).english, std::string(std::strerror(EIO)) + ".");
  EXPECT_TRUE(failureReasonForErrno(EIO).key.empty());
}

TEST(FailureReasons, EveryFileServicesCodeOfTheTableHasItsWords) {
  for (const auto& c : kOSErrCases) EXPECT_EQ(reasonText(failureReasonForOSErr(c.value)), c.reason) << c.value;
}

TEST(FailureReasons, AnErrnoTurnedIntoAFileServicesCodeKeepsItsReason) {
  // Guards the two tables against drifting apart: EDQUOT, once converted, must still read as a
  // full disk.
  for (const auto& c : kErrnoCases) EXPECT_EQ(reasonText(failureReasonForOSErr(OSErrFromErrno(c.value))), c.reason) << c.value;
}

// A write past the file-size limit: the file too big, not a disk that
// could not be written, whichever form the failure comes in.
TEST(FailureReasons, AFileGrownPastTheLimitReadsAsTooBig) {
  const std::string tooBig = reasonText(failureReasonForErrno(EFBIG));
  EXPECT_EQ(tooBig, std::string(std::strerror(EFBIG)) + ".");
  EXPECT_EQ(reasonText(failureReasonForOSErr(OSErrFromErrno(EFBIG))), tooBig);
  EXPECT_EQ(reasonText(failureReasonForOSErr(fsDataTooBigErr)), tooBig);
}

TEST(FailureReasons, TheDisplayNameIsTheLastComponent) {
  // A trailing slash is dropped before the last component is taken, while the root, which has no
  // other component, stays a slash.
  EXPECT_EQ(displayName("/home/u/Documents/report.pdf"), "report.pdf");
  EXPECT_EQ(displayName("/home/u/Scans/"), "Scans");
  EXPECT_EQ(displayName("plain.txt"), "plain.txt");
  EXPECT_EQ(displayName("/"), "/");
}

// The table of the issue: each failure through the helper gives one alert
// with the file's name and its human reason.
TEST(FailureAlerts, EachFailureGivesOneAlertWithTheNameAndTheReason) {
  // The call is wrapped so that it runs inside the loop, once that row's AlertScript exists.
  struct Case {
    std::function<int()> raise;
    const char* message;
  };
  const std::string path = "/home/u/Documents/report.pdf";
  // The rows also cover how the sentence is put together. The name goes where %@ stands, or after
  // the action when there is none; with an empty path the name and its quotes vanish without
  // leaving a double space. A message is trimmed and gets a full stop only if it lacks one, and an
  // empty one becomes an unknown error.
  const Case cases[] = {
      {[&] { return alertFailure("save", path, ENOSPC); }, "Could not save \u201creport.pdf\u201d.\nThe disk is full."},
      {[&] { return alertFailure("save", path, EROFS); }, "Could not save \u201creport.pdf\u201d.\nThe folder is read-only."},
      {[&] { return alertFailure("open", path, ENOENT); }, "Could not open \u201creport.pdf\u201d.\nThe file no longer exists."},
      {[&] { return alertFailure("open", path, EACCES); },
       "Could not open \u201creport.pdf\u201d.\nYou do not have permission to use this file or folder."},
      {[&] { return alertFailureOSErr("move %@ to the Trash", path, wPrErr); },
       "Could not move \u201creport.pdf\u201d to the Trash.\nThe folder is read-only."},
      {[&] { return alertFailureMessage("print", path, "The printer or class does not exist."); },
       "Could not print \u201creport.pdf\u201d.\nThe printer or class does not exist."},
      {[&] { return alertFailureMessage("print", path, "  scheduler is not running \n"); },
       "Could not print \u201creport.pdf\u201d.\nscheduler is not running."},
      {[&] { return alertFailureMessage("print", "", ""); }, "Could not print.\nAn unknown error occurred."},
      {[&] { return alertFailureOSErr("move %@ to the Trash", "", fnfErr); },
       "Could not move to the Trash.\nThe file no longer exists."},
  };
  for (const auto& c : cases) {
    // A new script for each row, so the count of one covers that row's alert alone.
    AlertScript script;
    EXPECT_EQ(c.raise(), NSAlertDefaultReturn);
    // Must stop the test on failure, since front() on an empty list is undefined.
    ASSERT_EQ(script.alerts().size(), 1u) << c.message;
    const Alert& a = script.alerts().front();
    EXPECT_EQ(a.message, c.message);
    // The title must be the message's whole first line. For "Could not print." that is 16
    // characters, so the first 17 of the message must be the title and the line break.
    EXPECT_EQ(a.title + "\n", a.message.substr(0, a.title.size() + 1));
    EXPECT_EQ(a.defaultButton, "OK");
    EXPECT_TRUE(a.alternateButton.empty());
  }
}

TEST(FailureAlerts, TheProgramsStringsTranslateTheSentenceTheActionAndTheReason) {
  suite::test::Sandbox sandbox;
  // The action "save" is itself a key, and the sentence's %@ takes the translated action together
  // with the quoted name, giving "enregistrer" and then the file.
  sandbox.write("prefix/share/Demo/Localizable.strings",
                "\"Failure.Sentence\" = \"Impossible de %@.\";\n\"save\" = \"enregistrer\";\n"
                "\"Failure.DiskFull\" = \"Le disque est plein.\";\n\"OK_BUTTON\" = \"D'accord\";\n");
  ::setenv("SUITE_PREFIX", sandbox.path("prefix").c_str(), 1);
  clearLocalizedStrings();
  setProgramName("Demo");
  {
    AlertScript script;
    alertFailure("save", "/x/a.tif", ENOSPC);
    ASSERT_EQ(script.alerts().size(), 1u);
    EXPECT_EQ(script.alerts()[0].message, "Impossible de enregistrer \u201ca.tif\u201d.\nLe disque est plein.");
    EXPECT_EQ(script.alerts()[0].defaultButton, "D'accord");
  }
  // Left in place, the French strings could reach later tests in this process that expect English.
  setProgramName("");
  ::unsetenv("SUITE_PREFIX");
  clearLocalizedStrings();
}
