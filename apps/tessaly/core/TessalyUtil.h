// Reading the hand-off into the print list, file names and types for
// display, and the caption font.
#pragma once

#include "apps/tessaly/core/PictureCheck.h"
#include "apps/tessaly/core/PrintObject.h"
#include "platform/powerplant/PPTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// A catalog name: at most 255 UTF-16 units.
struct HFSUniStr255 {
  std::uint16_t length;
  std::uint16_t unicode[255];
};

namespace TessalyUtil {

inline constexpr const char* kHandOffName = "TessalyFile.plist";

// Reads "TessalyFile.plist" of the Preferences folder into gHandleArray;
// -1 when there is no such file, else 0. An entry that cannot be read (a
// missing or foreign value, a file that is gone, not a regular file or not a
// picture) is skipped with a log line, and the reading goes on; a picture it
// named is kept for TakeSkippedPictures.
short GetAllPrintObject();
// The same from a given file (tests, the fuzz target).
short GetAllPrintObjectFrom(const std::string& handOffPath);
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
