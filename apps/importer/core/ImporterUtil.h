// Plain helpers the importer's parts share: the folders of its preferences
// tree, the kind of a file as a type code and whether the library takes it,
// catalog names and dates, and finding and starting programs.
#pragma once

#include "apps/importer/core/ImporterTypes.h"
#include "platform/powerplant/LArray.h"

#include <memory>
#include <string>

namespace importer {

// ---- folders (all under the user's Preferences folder) ----
inline constexpr const char* kDsPreferencesName = "Dossimo Preferences";
inline constexpr const char* kDs8PreferencesName = "Ds8UBPreferences";
inline constexpr const char* kDs8DataBaseName = "Ds8DataBase";
inline constexpr const char* kStampZELName = "DsStampZELInfo";
inline constexpr const char* kImportSettingName = "ImportSetting";
inline constexpr const char* kImportStampName = "ImportStamp";
inline constexpr const char* kImportSoundName = "ImportSound";
inline constexpr const char* kDs8DataName = "Ds8Data";
inline constexpr const char* kOCRTempName = "OCRTempFolder";
inline constexpr const char* kDsSoundName = "DsSound";
inline constexpr const char* kDs7UBPreferencesName = "Ds7UB Preferences";
inline constexpr const char* kDs7UBDataBaseName = "Ds7UBDataBase";
inline constexpr const char* kDs7DataName = "Ds7Data";
inline constexpr const char* kDs7PpcDataBaseName = "Ds7DataBase";

// The helper program makes GetDs8PrefenceSpec's and GetDataBaseTempFolder's
// folders when missing and not GetCurrentSettingTempFolder's; the importer
// the other way round.
void SetHelperFolderRules(bool helper);
// While set, the folder that stands for "Ds8UBPreferences" (and so holds
// the version 8 database, its sounds, stamps and OCR results): a helper's
// private work folder. Empty puts the user's own folder back.
void SetDs8PreferencesFolder(const std::string& path);

FSSpec GetUserPreferenceFSSpec();
FSSpec GetDsPrefenceSpec();
FSSpec GetDs8PrefenceSpec();
FSSpec GetDataBaseTempFolder();
FSSpec GetDsStampDBFolder();
FSSpec GetDsUB8StampZELFolder();
FSSpec GetCurrentSettingTempFolder();
FSSpec GetImportStampFolder();
FSSpec GetImportSoundFolder();
FSSpec GetDs8DataTempFolder();
FSSpec GetOCRResultTempFolder();
FSSpec GetDs8SoundTempFolder();
FSSpec GetDs7UBPrefenceSpec();
FSSpec GetDs7UBDataBaseTempFolder();
FSSpec GetDs7UBDataBase();
FSSpec GetDs7UBStampZELFolder();
OSErr GetDs7UBDataTempFolder(FSSpec& out);
OSErr GetDs7UBSoundTempFolder(FSSpec& out);

bool IsEmptySpec(const FSSpec& spec);
bool GetFolderID(const FSSpec& folder, long& id);
OSErr CreateFolderByName(const FSSpec& parent, const char* name, FSSpec& out);
OSErr GetSubSpecByName(const FSSpec& folder, FSSpec& out, const char* name);
FSSpec GetApplicationFolder();
// The folder that holds the running program and its name; 'nilP' for a null spec.
void GetAppFolder(FSSpec* info, std::string& name);
std::int32_t GetFolderInAppFolder(FSSpec& out, const char* name);

// The existing item of `folder` that an old record's `name` names: the one
// of that name byte for byte, else the one item whose name is the same text
// in another Unicode normal form (the old computer's disk kept accents
// decomposed, its records may hold them composed, and a copy may have turned
// either). Its path as it is on this disk in `path`; false when no item, or
// more than one, is it.
bool ItemNamedInFolder(const std::string& folder, const std::string& name, std::string& path);

// ---- old database files ----
// The old programs' main file name. "DsDataBase", the name the conversion
// writes, differs only in case and is the same file here, as it was on the
// old programs' file system.
inline constexpr const char* kOldDatabaseName = "DsDatabase";
inline constexpr const char* kConvertedDatabaseName = "DsDataBase";
// The main file `name` (either spelling) in `folder`.
FSSpec OldDatabaseSpec(const FSSpec& folder, const char* name = kOldDatabaseName);
// The version 8 database, and the version 7 ones of the Universal and PowerPC programs.
FSSpec GetDs8DataBaseFile();
FSSpec GetDs7UBDataBaseFile();
FSSpec GetDs7PpcDataBaseFile();
// True when the main file and its three companions all exist.
bool OldDatabaseIsComplete(const FSSpec& mainFile);

// ---- file kinds ----
std::int32_t GetExtensionName(const std::string& name, std::string& ext);
OSType GetFileTypeByExtension(const FSSpec& spec);
OSType GetFileTypeByInfo(const FSSpec& spec);
OSType GetFileType(const FSSpec& spec);
bool IsSupportedFileType(const FSSpec& spec);
// The type of an imaging library format code, 0 for none.
OSType TypeOfFormatCode(int code);
// The accepted types in their order, ended by 0.
const OSType* AcceptedFileTypes();
// Where the Finder's type and creator live.
inline constexpr const char* kTypeAttribute = "user.mac.type";
inline constexpr const char* kCreatorAttribute = "user.mac.creator";

// ---- catalog and names ----
// Seconds from 1 January 1904 to 1 January 1970.
inline constexpr std::uint32_t kMacEpochOffset = 2082844800u;
bool FSSpecIsAFolder(const FSSpec* spec);
OSErr GetModifiedTimeInFinder(const FSSpec& spec, unsigned long* date);
OSErr GetCreateTimeInFinder(const FSSpec& spec, unsigned long* date);
// The item's Unicode name (a volume's root: the volume's name), cut to 255 units.
OSErr GetObjectName(const FSRef* ref, HFSUniStr255* name, unsigned long* hint);
bool GetDisplayFileName(const FSSpec& spec, Str255 name);
// The item, then each enclosing folder up to the volume's root; null when
// the volume cannot be read. Items are FSSpec.
std::unique_ptr<LArray> GetAllParentSpec(const FSSpec& spec);
std::int32_t GetPathManually(const FSRef* ref, std::string& path, char16_t separator);
void Str255ToHFSUniStr255(HFSUniStr255& out, const Str255 text);
// Counts at most this many characters.
inline constexpr long kCStringLimit = 262144;
long CStringLength(const char* text);
void AppendCString(char* buffer, const char* text);

// ---- programs ----
bool GetAppInProcess(unsigned long signature);
OSErr LaunchApp(const FSSpec& application);
OSErr DoLaunchOnlyApplication(const FSSpec& application);

}  // namespace importer
