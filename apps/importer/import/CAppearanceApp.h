// The importer's application object, shared with its helper: the start-up
// decision (which import runs), the control file importType.plist, the
// imports by database type with their helper processes, the version 8
// import, the end of the program and the events it answers.
//
// A helper converts a version 7 library into a private work folder that the
// importer makes for it; the importer imports the result from there and
// removes the folder. No folder of the user's is moved, replaced or removed,
// wherever a run stops.
#pragma once

#include "apps/importer/core/HelperRequest.h"
#include "apps/importer/core/PPCDump.h"
#include "apps/importer/core/ImporterTypes.h"
#include "platform/events/AppleEvent.h"
#include "platform/powerplant/LApplication.h"
#include "platform/valentina/Valentina.h"

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <vector>
#include <string>

namespace importer {

// Alerts by resource number.
inline constexpr ResIDT kAlertNoConvertedFolder = 5001;
inline constexpr ResIDT kAlertNoVersion7Database = 5002;
inline constexpr ResIDT kAlertMainProgramRunning = 5004;
inline constexpr ResIDT kAlertConversionDone = 5005;
inline constexpr ResIDT kAlertHelperDidNotStart = 5006;
inline constexpr ResIDT kAlertHelperDidNotEnd = 5007;
inline constexpr ResIDT kAlertLibraryUnreadable = 5008;

// The main programs of versions 7, 8 and today.
inline constexpr OSType kDs7Signature = Code("Ds7x");
inline constexpr OSType kDs8Signature = Code("Ds8x");
inline constexpr OSType kDs9Signature = Code("Ds9x");

// The control file's types.
inline constexpr std::int16_t kTypePPC7 = 1;
inline constexpr std::int16_t kTypeUB7 = 2;
inline constexpr std::int16_t kTypeUB8 = 3;
inline constexpr const char* kControlFileName = "importType.plist";
inline constexpr const char* kControlTypeKey = "type";

// The internal numbers of the events the application object answers.
enum EAppleEventNumber : long {
  ae_OpenApp = 1001,
  ae_Quit = 1004,
  ae_ReopenApp = 1005,
  ae_Preferences = 1006,
  ae_RefusedA = 2008,
  ae_RefusedB = 2009,
  ae_RefusedC = 2013,
  ae_Accepted = 3001,
  ae_ImportPPCDB = 6000,
  ae_ImportUBDB = 6009,
};

// How long the importer waits for a helper to serve its request, and for
// it to end once it has the request.
struct HelperWaits {
  std::chrono::milliseconds serve{std::chrono::seconds(30)};
  std::chrono::milliseconds end{std::chrono::hours(2)};
};

class CAppearanceApp : public LApplication {
 public:
  // The process names; the importer's run serves a signature of its own,
  // since the same program also runs as the universal helper ('imdb').
  static constexpr const char* kImporterName = "ImportDsOldData";
  static constexpr const char* kPPCHelperName = "PpcDbImporter";
  static constexpr OSType kImporterSignature = Code("imDO");

  // The importer, or (`helper`) the helper that waits for one request.
  explicit CAppearanceApp(bool helper = false);
  ~CAppearanceApp() override;
  bool IsHelper() const { return helper_; }

  void RegisterClasses();
  // Runs the whole import, then TerminateApp; never throws.
  void StartUp() override;
  // Shuts the libraries down (a second time does no harm) and quits.
  void TerminateApp();
  // The events by internal number; noErr, or the error the sender gets.
  OSErr HandleAppleEvent(const suite::events::AppleEvent& event, suite::events::AppleEvent& reply, long number);

  // ---- imports (run inside StartUp) ----
  void ImportDBByType(std::int16_t type);
  void ImportDataBaseManager();
  void ImportUB8DBSpec(const FSSpec& file);
  std::int16_t ImportUB7DBSpec(FSSpec file);
  std::int16_t ImportPPC7DBSpec(FSSpec file);
  bool SentToImportDBApp(FSSpec file);
  bool SentToImportPPCDBApp(FSSpec file);
  void DossimoMonitorSubAPP(unsigned long signature);
  bool GetDs8UBDBSpec(FSSpec& out);
  bool GetDs7UBDBSpec(FSSpec& out);
  bool GetDs7PPCDBSpec(FSSpec& out);
  OSErr GetDs7PPCDBTempFolder(FSSpec& out);

  // The two halves of a version 8 import.
  void importUB8DBToDs9(const FSSpec& file);
  void importUB8DBToVt(const FSSpec& file);
  // `record`: the file's record in the old library, which owns its
  // annotations. Each answers how many annotations reached the viewer database.
  std::size_t DoUB8SaveImageAs(const FSSpec& file, OSType type, fbl::REC_ID record);
  std::size_t SaveImageToMuti_TIFF(const FSSpec& file, fbl::REC_ID record);
  std::size_t SaveImageNotMuti_TIFF(const FSSpec& file, OSType type, fbl::REC_ID record);

  // At the start of an import: what runs killed before their end left (the
  // library's working copies, helpers' work folders) goes.
  void SweepInterruptedWork();
  // Ends the helper of that signature (asked, then made to).
  void EndHelper(OSType signature);
  // A helper's end of a conversion. Asked by the importer (its request
  // named a work folder), it leaves its report there and says nothing: the
  // importer tells the user once, when its own part is done too. Started
  // by itself, it says "converted" only when nothing was left out, else it
  // lists what was.
  void EndConversion();
  void SetAnswersToImporter(bool on) { answersToImporter_ = on; }
  // The importer's side: the helper's items left out, taken into this run's report.
  void TakeHelperReport();
  // At the end of a run: when something was left out, the report file
  // (beside the new library; a helper's own in its version 8 folder) and
  // one alert listing it; when the helper's conversion came through whole,
  // "converted".
  void TellWhatWasLeftOut(const std::string& reportFolder);

  bool GetReplaceForAll() const { return replaceForAll_; }
  void SetReplaceForAll(bool on) { replaceForAll_ = on; }
  void SetHelperWaits(const HelperWaits& waits) { waits_ = waits; }
  // The version 7 request: the named database converted into "DsDataBase"
  // of the version 8 folder (the work folder the importer gave).
  void DoImportDs7UBDB(const PackedSpec& file);
  // The PowerPC request: the named dump read into "DsDataBase" of the
  // version 8 folder (the work folder the importer gave).
  void DoImportPPCDB(const PackedSpec& file);
  void LoadPPCDBSettingFile(const PackedSpec& file, PPCObjectList& objects, AnnoList& annos);
  void ImportDatabaseRecord(const PPCObjectList& objects, const AnnoList& annos);
  static void GetAnnotaionByID(std::uint32_t oldID, const AnnoList& annos, AnnoList& out);
  bool CopyImportStampToDs(const Str255 stampName, FSSpec& out);
  bool AdjustReplaceDialog();
  // A file of the dump by volume, folder id and plain name (an empty name:
  // the folder); false when its folder is not found or it does not exist.
  bool ResolveDumpFile(std::int16_t vRefNum, std::int32_t parID, const std::string& name, FSSpec& out);

  // The control file's type: > 0 a type to run, 0 for detection (also for a
  // malformed file or a value of the wrong type); nothing when no file.
  static std::optional<std::int16_t> ReadControlType(const std::string& path);
  static std::string ControlFilePath();

 private:
  // This run's work folder, made when first needed; false when it cannot be.
  bool makeWorkFolder();
  // The old library's main file to open: itself, or a copy rolled back to
  // its last committed state when its writer left a transaction unfinished;
  // empty when that copy cannot be made.
  FSSpec ReadableOldDatabase(const FSSpec& mainFile);
  bool sendRequest(const FSSpec& file, OSType signature, const char* program,
                   const std::vector<std::string>& args, OSType eventID, std::vector<std::uint8_t> bytes);
  void endWork();

  bool helper_ = false;
  bool replaceForAll_ = false;
  bool terminated_ = false;
  HelperWaits waits_;
  // The helper's private work folder of the running import, "" when none.
  std::string workFolder_;
  bool helperSent_ = false;
  bool answersToImporter_ = false;  // the helper's request came from the importer
  bool helperConverted_ = false;    // the importer's: a helper's conversion ended and reported
  // The folders under the home folder were looked through for ids this run.
  bool homeFoldersMet_ = false;
};

}  // namespace importer
