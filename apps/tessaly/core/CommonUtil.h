// The settings folder "TessalyUB Setting" in the Preferences folder and the
// files kept there, number texts and reading a property list.
#pragma once

#include "platform/files/MacTypes.h"
#include "platform/plist/Plist.h"
#include "platform/powerplant/PPTypes.h"

#include <optional>
#include <string>

namespace CommonUtil {

inline constexpr const char* kSettingFolderName = "TessalyUB Setting";
inline constexpr const char* kIniFolderName = "INI Files";
inline constexpr const char* kPaperListName = "PAPER.LST";
inline constexpr const char* kBorderlessProfileName = "Korvath.ini";

// The Preferences folder (not created).
FSSpec GetUserPreferenceFSSpec();
// The folder's directory ID; false when it cannot be read.
bool GetFolderID(const FSSpec& folder, long& id);
// The settings folder, created when missing; with `subFolder`, the folder
// `name` inside it, also created when missing.
void GetPrefFSSpec(FSSpec& out, const Str255 name, bool subFolder);
// The item `name` in the settings folder: 0 when it exists, else the error.
short FolderIsInPrefFSSpec(FSSpec& out, const Str255 name);
// "INI Files" made sure of, then its "PAPER.LST".
void GetProfrenceFile(Str255 outName, FSSpec* out);
// The same folder step, then "Korvath.ini"; true when that file exists.
bool GetBordlessPrintingProfrenceFile(Str255 outName, FSSpec* out);
// Fixed-point text without trailing zeros: (210, 4) "210", (12.5, 4) "12.5".
void FloatToString(double value, Str255 out, short decimals);
// The property list of an XML file; nothing when the file cannot be read or
// is not an XML property list.
std::optional<suite::plist::Value> CreatePropertiesFromXMLFile(const std::string& path);

}  // namespace CommonUtil
