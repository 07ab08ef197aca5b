// The main application's scanning: the Acquire and Select Source commands,
// the scanner capability list DsScanCap.plist, and filing the scanned pages
// in the library (stacks, PDFs, the OCR helper's hand-off).
//
// Toolkit-free: it reaches the window through the calls in Window and the
// scanner library through the entry points it looks up by name before each
// use, so it runs headless in tests against a recording library.
#pragma once

#include "apps/dossimo/capture/DsScanPrefs.h"
#include "apps/dossimo/capture/DsScanSizeState.h"
#include "libs/scanhost/BackgroundScan.h"
#include "libs/scanhost/FKEntryPoints.h"
#include "libs/scanhost/ScanClient.h"
#include "libs/scanhost/ScanJobFolder.h"
#include "platform/events/AppleEvent.h"
#include "platform/plist/Plist.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class DsScanController {
 public:
  // What the scan asks of the main window.
  struct Window {
    std::function<std::string()> folderPath;
    std::function<void(const std::vector<std::string>&)> addStackItemToItemListWithFiles;
    // A single file new in the shown folder.
    std::function<void(const std::string&)> addFileToItemList;
    std::function<void()> showOCRProcessingPanel;
    std::function<void()> scanDidFinish;
    // The scanner chooser: the names the library lists, the current one;
    // the position chosen, or -1.
    std::function<int(const std::vector<std::string>& names, const std::string& current)> chooseSource;
  };
  // The scanner library's entry points; nothing when no library is loaded.
  using Library = std::function<std::optional<scanhost::FKEntryPoints>()>;
  // How the 'OCRP' request goes to the helper (started when needed); a
  // failure is reported through the callback, on any thread.
  using HelperSender = std::function<void(const suite::events::AppleEvent&, std::function<void(OSErr)> onFailure)>;

  // The default library is the one the application loaded (gFKLib_handle);
  // the default sender starts ocrrunner when needed.
  DsScanController(Window window, scanhost::ScanClient::Poster post, Library library = {}, HelperSender sender = {});
  ~DsScanController();
  DsScanController(const DsScanController&) = delete;
  DsScanController& operator=(const DsScanController&) = delete;

  // The entry points of the library the application loaded; nothing without one.
  static std::optional<scanhost::FKEntryPoints> loadedLibrary();

  // ---- Acquire ----
  // -1 without a loaded library, else scanImage's result.
  int doScan();
  // 21000 when the acquisition goes on asynchronously; any other value: it ended.
  std::int16_t scanImage();
  void showSelectSourctTW();
  bool isScanning() const { return isScanning_; }
  void setScanning(bool scanning) { isScanning_ = scanning; }
  // From here on the pages of a scan are read on a thread of their own, the
  // window going on with the panel in `view`; `toMainThread` hands work
  // back from that thread. Without it a scan reads its pages before
  // scanImage returns.
  void readPagesInBackground(scanhost::BackgroundScan::MainThreadPoster toMainThread, scanhost::ScanProgressView view);
  // The Cancel of the scan's panel: the run stops after the page in hand.
  void cancelScan();
  bool readingPages() const { return background_ && background_->running(); }
  // The library's asynchronous end: the pages are filed, the library closed,
  // the window told.
  void scanFinisthWithRelsut(const std::vector<std::string>& paths, std::int16_t status);
  void showAlertMessage();
  void scanFinisthAndTerminate();

  // ---- Services to the browser ----
  struct PDFSource {
    std::string filePath;
    double w_dpi = 0;
    double h_dpi = 0;
  };
  // The PDFs made (one per image, or the destination alone); pageSize is not used.
  std::vector<std::string> convertFilesToPDF(const std::vector<PDFSource>& files, const std::string& dest, int pageSize,
                                             bool multiPDF);
  void sendToOCRForSaveAsPDF(const std::vector<std::string>& paths, const std::string& savedPath, bool getSavedArray);
  // A path that does not exist yet: the three-digit number at the base
  // name's end counts on (Scan099.jpg -> Scan100.jpg).
  static std::string getUniqueName(const std::string& path);

  // ---- Capability list (DsScanCapability.cpp) ----
  // The scanner library must be open. The status of the device query (0 success).
  std::int16_t AdjustScanPopupSize(bool showAlert);
  std::int16_t AdjustScanPopupSize(bool showAlert, const scanhost::FKEntryPoints& fk);
  OSErr initScanSettingsCapability();
  void ReadSettingFromFile(int N);
  OSErr WriteSettingToFile(const std::string& name, int N);
  OSErr changedSettingToFile(const std::string& name, int N);
  OSErr WriteCurChangeToFile(int type, int sizeIndex);
  static int CheckLanguage();
  // The "ScanRange" of entry N; the default range when it is missing or unusable.
  static scanhost::ScanRange storedScanRange(int N);

  // ---- Recognition jobs ----
  // The recognition panel closed (the helper answered, or is gone): a job
  // whose pages the helper took is over and its folder goes; a job whose
  // pages are still there while no helper runs is filed in its destination.
  void ocrPanelClosed();
  // The recognition panel's Cancel: each job the helper still has is asked
  // to stop before its next page; the window goes on at once. The pages it
  // has not begun come back with its answer and are filed as images.
  void cancelRecognition();
  // The helper answered a scan; `unfinished` are the pages it made no result
  // of. A job whose pages are all taken is over; a job whose pages the answer
  // names is filed in its destination as images, and the user told why.
  void recognitionAnswered(const std::vector<std::string>& unfinished);
  std::size_t pendingOCRJobCount() const { return ocrJobs_.size(); }
  // Whether the OCR helper runs (asked of its lock; tests may replace it).
  void setHelperRunning(std::function<bool()> running) { helperRunning_ = std::move(running); }

  // What the current scan is saving into (for tests).
  const std::string& destPath() const { return destPath_; }
  const std::string& savedFolderPath() const { return savedFolderPath_; }
  const std::string& imgName() const { return imgName_; }

 private:
  struct OCRJob {
    // The job's own folder inside the destination, shared with nobody else.
    std::shared_ptr<scanhost::ScanJobFolder> folder;
    std::vector<std::string> pages;
    std::string destination;
    bool cancelled = false;
  };

  std::optional<scanhost::FKEntryPoints> library() const;
  std::int16_t acquire(const scanhost::FKEntryPoints& fk);
  // Files what a run saved and tells of its fault; the status the scan answers.
  std::int16_t scanEnded(const scanhost::ScanOutcome& out);
  void filePages(std::vector<std::string> pages);
  // A PDF scan's pages converted on a thread of their own while the window
  // answers; `pdfWritten` files them once the PDFs are written.
  void convertApart(std::vector<std::string> pages, std::vector<PDFSource> sources, bool multiPDF);
  // Where a PDF scan's pages are filed from: as the run ends, once their
  // conversion apart is done (the run's end is told then), or as the
  // controller goes (nothing is shown).
  enum class Filing { atRunEnd, afterConversion, closing };
  // What a PDF scan's conversion made: the pages go, and the PDFs are
  // stacked, or the pages are kept as images.
  void pdfWritten(const std::vector<std::string>& pages, const std::vector<std::string>& made, bool multiPDF,
                  Filing filing);
  // The pages converted into `dest`; `errnoValue` the errno of a failed write.
  static std::vector<std::string> convertPages(const std::vector<PDFSource>& sources, const std::string& dest,
                                               bool multiPDF, int& errnoValue);
  // The run's end told to the window: its fault, then scanDidFinish.
  void runFiled();
  void handToOCR(std::vector<std::string> pages);
  // The pages moved into the destination, numbered, never replacing, and filed there.
  void fileAsImages(const std::vector<std::string>& pages, const std::string& destination, const std::string& why);
  void stack(const std::vector<std::string>& files);
  // A page the running scan saved straight into its destination: stored and,
  // in the shown folder, listed at once, the run's pages growing one stack.
  void pageArrived(const std::string& page);
  // The run's pages so far, the last one stored: shown in the folder on screen.
  void showArrived(const std::vector<std::string>& run);
  bool shownFolderHolds(const std::string& file) const;
  // Ends the current scan's job folder: pages still in it go into the
  // destination. The pages so kept.
  std::vector<std::string> finishJob();
  // Keeps the pages of a job that could not be finished: filed in the
  // destination as images, and one alert saying why and where they are.
  // The job's folder, when given, is ended before the alert, so that while
  // it is up the user finds the pages where it says and nothing hidden.
  void keepAfterFailure(const std::vector<std::string>& pages, const std::string& destination, std::string_view action,
                        const std::string& path, const std::string& reason, const std::string& why,
                        scanhost::ScanJobFolder* job = nullptr);
  bool helperRunning() const;
  // The job's pages the helper has not taken yet.
  static std::vector<std::string> pagesLeft(const OCRJob& job);
  // Ends the jobs `over` holds for, given each job's pages left: those are
  // filed as images and the user told why (`reasonKey`, or the user's
  // cancel), the jobs' folders go. The jobs leave the list before any alert,
  // so what arrives while one is shown finds the list whole.
  void endOCRJobs(const std::function<bool(const OCRJob&, const std::vector<std::string>& left)>& over,
                  const char* reasonKey, const std::string& why);
  void ocrHandOffFailed(std::string folder, OSErr err);

  Window window_;
  Library library_;
  HelperSender sender_;
  std::function<bool()> helperRunning_;
  std::unique_ptr<scanhost::ScanClient> client_;
  std::unique_ptr<scanhost::BackgroundScan> background_;
  // A fault that stopped the current run after it began to save, told once
  // the pages saved before it are filed.
  std::optional<scanhost::ScanFault> fault_;
  // Lives while the scan runs: the settings it was started with.
  DsScanPrefs prefs_;
  suite::plist::Dict DriverDict;
  std::string destPath_;
  std::string savedFolderPath_;
  std::string imgName_;
  // The current scan's own folder inside the destination (empty when it
  // saves straight into the destination).
  scanhost::ScanJobFolder job_;
  // The errno of the last conversion's failed write (0 when none).
  int conversionErrno_ = 0;
  bool isScanning_ = false;
  std::vector<OCRJob> ocrJobs_;
  // The pages of the running scan already stored and shown as they came.
  std::vector<std::string> arrived_;
  // Keeps a late failure report from reaching a controller that is gone.
  std::shared_ptr<DsScanController*> self_;
  scanhost::ScanClient::Poster post_;
  // Hands work to the window thread from another (the scan's reader, the library's writer).
  scanhost::BackgroundScan::MainThreadPoster toWindow_;
  // A PDF scan's conversion going on apart: what it made is handed back
  // through `converted_` (under its lock) and filed on the window thread.
  struct Conversion {
    std::mutex lock;
    bool done = false, filed = false;
    std::vector<std::string> pages, made;
    bool multiPDF = false;
    int errnoValue = 0;
  };
  std::shared_ptr<Conversion> converted_;
  std::thread converter_;
  // The run's pages are being converted: its end is told once they are filed.
  bool filingApart_ = false;
};
