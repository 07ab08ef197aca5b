// The main window's controller as the shell sees it. This holds what the
// shell itself needs (the file list handed over by 'vTrL', the OCR answers
// still to come, the quit and close steps); everything that belongs to the
// window (content, navigation bar, pages, panels, saving) is a no-op seam
// here, filled in by the window's own code.
#pragma once

#include "apps/vistrel/db/VtDBManager.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// File kinds as the window reports them.
enum VtFileKind : int { kVtKindNone = 0, kVtKindPDF = 1, kVtKindImage = 2, kVtKindText = 3 };

// Which undo manager an undo or redo goes to.
enum class VtUndoTarget { none, ocrTextView, imageCanvas };

struct VtWindowFrame {
  int x = 0, y = 0, width = 0, height = 0;
};

class VtWindowController {
 public:
  // `settingsFolder`: the viewer settings folder (holds VtDataBase.db and
  // VistrelSetting.plist); `isJapanese`: the interface language.
  VtWindowController(std::string settingsFolder, bool isJapanese);
  virtual ~VtWindowController();
  VtWindowController(const VtWindowController&) = delete;
  VtWindowController& operator=(const VtWindowController&) = delete;

  // ---- the file list ('vTrL') ----
  // Keeps the paths `accept` takes, the language (-1: the system's), and
  // stores the language as "ocrLanguage" in VistrelSetting.plist; asks for
  // recognition when `doOCR` and a path was kept.
  virtual void buildVtFileList(const std::vector<std::string>& paths, bool doOCR, int language);
  const std::vector<std::string>& fileList() const { return fileList_; }
  bool dsAskedForOCR() const { return dsAskedForOCR_; }
  int ocrLanguage() const { return ocrLanguage_; }
  // The path at that position of the file list; none outside it.
  std::optional<std::string> fileToAddComments(int index) const;
  // Told whenever the shown content changes (the shell swaps its menus).
  std::function<void(int fileKind)> contentChanged;
  // How files are accepted and how -1 becomes a language index.
  std::function<bool(const std::string&)> accept;
  std::function<int()> systemLanguageID;

  // ---- what is shown ----
  virtual int currentFileType() const;
  virtual bool isCurrentOCRResultView() const { return false; }
  virtual bool canSwitchOCRResult() const { return false; }
  virtual bool canDoOCR() const { return false; }  // the PDF view's
  virtual bool isOCRResultExists() const { return false; }
  virtual int currentPDFDocCount() const { return 0; }
  virtual int navigationFileCount() const { return static_cast<int>(fileList_.size()); }
  virtual bool canUndo(VtUndoTarget) const { return false; }
  virtual bool canRedo(VtUndoTarget) const { return false; }
  virtual void undo(VtUndoTarget) {}
  virtual void redo(VtUndoTarget) {}
  // The edited mark: the timer's answer for the window, none to leave it.
  virtual std::optional<bool> editedState() const { return std::nullopt; }
  virtual void setDocumentEdited(bool edited) { edited_ = edited; }
  bool documentEdited() const { return edited_; }
  virtual VtWindowFrame windowFrame() const { return frame_; }
  void setWindowFrame(VtWindowFrame frame) { frame_ = frame; }

  // ---- the recognition answers ----
  void setRemainedOCRFileCount(int count) { remainedOCRFileCount_ = count; }
  void reduceRemainedOCRFileCount() { --remainedOCRFileCount_; }
  int remainedOCRFileCount() const { return remainedOCRFileCount_; }
  virtual bool isOCRProcessingPanelShown() const { return panelShown_; }
  virtual void showOCRProcessingPanel() { panelShown_ = true; }
  // Acts only while the panel is shown: zeroes the count, closes it and has
  // the helper started again.
  virtual void closeOCRProcessingPanel();
  std::function<void()> relaunchOCRHelper;
  virtual void switchToOCRPageForOCRResult(const std::string& resultPath) { shownResult_ = resultPath; }
  virtual void processOCRResultFromDsOCRAction(int index, const std::string& resultPath);
  const std::string& shownResult() const { return shownResult_; }

  // ---- forwarded menu commands (the window's own code acts on them) ----
  // `argument`: the item's tag where the command takes the sender, -1 else.
  virtual void perform(const std::string& operation, int argument);
  const std::vector<std::pair<std::string, int>>& performed() const { return performed_; }

  // ---- panels ----
  virtual bool isLineWidthShown() const { return lineWidthShown_; }
  virtual void showOrHideLineWidth(bool show) { lineWidthShown_ = show; }
  virtual void setToolbarShown(bool shown) { toolbarShown_ = shown; }
  virtual bool isToolbarShown() const { return toolbarShown_; }

  // ---- quit and close steps, in the order the shell calls them ----
  // NO when the user cancelled.
  virtual bool saveModifiedImage() { return true; }
  virtual void removeAllTempFiles() {}
  virtual void whetherToSaveAsOCRResult() {}
  virtual void closeVtDBManager();
  virtual void setVtOCRlanguageToDsPlist() {}
  // The main application shows its window again ('DsSW'), at this window's frame.
  virtual void sendAEToShowDsWindow();
  virtual void saveCustomToolbarItems() {}

  // The window's viewer database (opened with the controller).
  VtDBManager* vtDBMgr() { return dbManager_.get(); }
  const std::string& settingsFolder() const { return settingsFolder_; }

 protected:
  std::string settingsFolder_;
  std::unique_ptr<VtDBManager> dbManager_;
  std::vector<std::string> fileList_;
  bool dsAskedForOCR_ = false;
  int ocrLanguage_ = 0;
  int remainedOCRFileCount_ = 0;
  bool panelShown_ = false;
  bool edited_ = false;
  bool lineWidthShown_ = false;
  bool toolbarShown_ = true;
  std::string shownResult_;
  VtWindowFrame frame_;
  std::vector<std::pair<std::string, int>> performed_;
};
