// Reading the hand-off into the print list, file names and types for
// display, and the caption font.
#pragma once

#include "apps/tessaly/core/PictureCheck.h"
#include "apps/tessaly/core/PrintObject.h"
#include "platform/plist/Plist.h"
#include "platform/powerplant/PPTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A catalog name: at most 255 UTF-16 units.
struct HFSUniStr255 {
  std::uint16_t length;
  std::uint16_t unicode[255];
};

namespace TessalyUtil {

inline constexpr const char* kHandOffName = "TessalyFile.plist";

// "TessalyFile.plist" of the Preferences folder.
std::string HandOffPath();
// Reads it into gHandleArray;
// -1 when there is no such file, else 0. An entry that cannot be read (a
// missing or foreign value, a file that is gone, not a regular file or not a
// picture) is skipped with a log line, and the reading goes on; a picture it
// named is kept for TakeSkippedPictures.
short GetAllPrintObject();
// The same from a given file (tests, the fuzz target).
short GetAllPrintObjectFrom(const std::string& handOffPath);
// The hand-off read in two steps, so that its pictures can be proved while
// the window is already up: first its entries, then each entry into
// gHandleArray as its picture's proof comes, in the hand-off's order.
class HandOff {
 public:
  // Reads the file's entries; false when there is no such file.
  bool Read(const std::string& handOffPath);
  // The pictures the entries name, one per entry, in order.
  const std::vector<std::string>& Pictures() const { return pictures_; }
  // Adds the entries before the next picture's, then the next picture's
  // entry as `checked` found it (its decoded copy becomes the preview).
  void AddNext(CheckedPicture checked);
  // Adds the entries after the last picture's.
  void AddRemaining();

 private:
  struct Entry {
    std::string key;
    const suite::plist::Dict* entry;  // null when the value is not a dictionary
    bool namesPicture;
  };
  void Add(const Entry& entry, CheckedPicture* checked);

  std::optional<suite::plist::Value> root_;
  std::vector<Entry> entries_;
  std::vector<std::string> pictures_;
  std::size_t next_ = 0;
};

// The pictures the hand-off named that were left out, with the reason each
// was, since the last call (and clears them).
std::vector<PictureProblem> TakeSkippedPictures();

// The Finder type: the file's "user.mac.type" attribute, else from its
// extension ('????' when unknown). A file that cannot be reached raises its
// File Manager error.
OSType GetFileType(const FSSpec& spec);
// Sets the colour-matching supported flag and value: JPEG and TIFF pictures
// are offered to the printer maker's library when it can be bound. A file
// that cannot be reached raises its File Manager error.
void FindQTFSupported(PrintObject* object);
// The name to show for a file.
void GetFileName(const FSSpec& spec, Str255 out);
// The modification date in seconds since 1904; 0 and the error when unreadable.
short GetModifiedTimeInFinder(const FSSpec& spec, unsigned long* out);
short GetObjectName(const FSRef* ref, HFSUniStr255* name, unsigned long* textEncoding);
// UTF-16 to UTF-8, at most 255 bytes (27 with `shortName`), cut at a character.
short UniStrToPStr(const HFSUniStr255* name, unsigned long textEncoding, bool shortName, Str255 out);
// The part after the last colon: 0; -1 for a path shorter than 2; -3
// without a colon.
short GetFileNameByPath(const Str255 path, Str255 out);
// The colon-separated path (volume name first), at most 1,023 bytes.
short GetFullPathFromFSSpec_OSX(const FSSpec* spec, char* out);
short GetFullNameFromFSSpec_OSX(const FSSpec* spec, Str255 out);
// The font number for captions, by the user's language: "IPAGothic"
// (Japanese), "WenQuanYi Zen Hei" (simplified Chinese), "AR PL UKai"
// (traditional Chinese), else "Liberation Sans".
short ChooseFont();

}  // namespace TessalyUtil
