// The controller of the viewer's one window: the list of files handed over,
// the kind of each, the page of the tab view that shows the current file or
// its recognition result, the zoom kept per file, the navigation bar, and
// the steps the shell runs when the window closes. Toolkit-free: the window
// on screen is a VtWindowView, the pages answer through VtPageSeams.
#pragma once

#include "apps/vistrel/core/VtPageSeams.h"
#include "apps/vistrel/core/textpage/VtOCRPageController.h"
#include "apps/vistrel/core/canvas/VtImagePageController.h"
#include "apps/vistrel/core/toolbar/VtToolbarController.h"
#include "apps/vistrel/core/VtSmallWindows.h"
#include "apps/vistrel/core/VtWindowView.h"
#include "apps/vistrel/db/VtDBManager.h"
#include "platform/ui/NotificationCenter.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VtNavBarController;
class VtThumbnailQueue;

// File kinds as the window reports them.
enum VtFileKind : int { kVtKindNone = 0, kVtKindPDF = 1, kVtKindImage = 2, kVtKindText = 3 };

// Which undo manager an undo or redo goes to.
enum class VtUndoTarget { none, ocrTextView, imageCanvas };

struct VtWindowFrame {
  int x = 0, y = 0, width = 0, height = 0;
};

inline constexpr const char* kVtPDFPage = "PDFPage";
inline constexpr const char* kVtImagePage = "ImagePage";
inline constexpr const char* kVtOCRPage = "OCRPage";
inline constexpr const char* kVtAdjustTabViewNotification = "QXAdjustVtTabViewNotification";

class VtWindowController {
 public:
  static constexpr double kNavigateOutlineViewWidth = 150.0;
  static constexpr double kUnsetZoom = -1.0;
  static constexpr int kDefaultLanguageID = 2;
  // The buttons under the content, by tag.
  enum BottomButton : int { zoomInButton = 0, zoomOutButton = 1, fitToWButton = 2 };
  static constexpr double kZoomButtonStep = 10;
  // The zoom slider's command for changeSliderValue:value:.
  static constexpr int kZoomSlider = 1;
  // The PDF page's "go to page" command.
  static constexpr int kGoToPageCommand = 5;
  // Keys that delete the selected annotation.
  static constexpr char32_t kDeleteKey = 127;
  static constexpr char32_t kForwardDeleteKey = 0xF728;

  // `settingsFolder`: the viewer settings folder (holds VtDataBase.db and
  // VistrelSetting.plist); `isJapanese`: the interface language.
  VtWindowController(std::string settingsFolder, bool isJapanese);
  virtual ~VtWindowController();
  VtWindowController(const VtWindowController&) = delete;
  VtWindowController& operator=(const VtWindowController&) = delete;

  // ---- start-up ----
  // The window on screen (none in headless use); set before awakeFromNib.
  void setView(VtWindowView* view) { view_ = view; }
  VtWindowView* view() const { return view_; }
  // The start-up steps that follow the settings tree and the database:
  // fields, both pages made, "LanName", the side-panel notification, sizes.
  void awakeFromNib();
  // Thumbnails are made on this queue (none: at once, on the caller's thread).
  void setThumbnailQueue(VtThumbnailQueue* queue) { thumbnails_ = queue; }
  VtThumbnailQueue* thumbnailQueue() const { return thumbnails_; }
  VtPageSeams& pages() { return pages_; }
  // Called on the first selection of a page (the page fills its seams).
  std::function<void(const std::string& identifier)> createPageController;

  // ---- the file list ----
  // The 'vTrL' payload: keeps the paths `accept` takes, the language (-1:
  // the system's), stores it as "ocrLanguage", shows file 0 and, when asked
  // and a path was kept, has the list recognised.
  virtual void buildVtFileList(const std::vector<std::string>& paths, bool doOCR, int language);
  // The open panel's choice (no recognition, the language unchanged).
  void buildVtFileList(const std::vector<std::string>& fromOpenPanel);
  // The open panel as a sheet; its OK builds the list.
  void openFiles();
  // The paths that can be shown; each other one is named in an alert of its
  // own with the reason.
  std::vector<std::string> showablePaths(const std::vector<std::string>& paths) const;
  const std::vector<std::string>& fileList() const { return fileList_; }
  const std::vector<double>& fileZoomValueList() const { return zoomList_; }
  bool dsAskedForOCR() const { return dsAskedForOCR_; }
  int ocrLanguage() const { return languageID_; }
  int languageID() const { return languageID_; }
  std::optional<std::string> fileToAddComments(int index) const;
  int decideTheFileType(int index) const;
  // Told whenever the shown kind changes (the shell swaps its menus).
  std::function<void(int fileKind)> contentChanged;
  // Why a path cannot be shown, for the alert that names it (empty: it can);
  // by default the utilities' answer.
  std::function<std::string(const std::string&)> refusal;
  // A rule of the caller's own over `refusal`: false refuses the path.
  std::function<bool(const std::string&)> accept;
  std::function<int()> systemLanguageID;
  // The whole list goes to recognition on the main application's behalf:
  // one 'Y' or 'N' per file ('N': not recognisable, or a stored result whose
  // file has not changed since). The flags it sent.
  std::string ocrAEFromDs();
  // The flags of the last request made for the main application ("YNY").
  const std::string& dsOCRFlags() const { return dsOCRFlags_; }

  // ---- what is shown ----
  virtual int currentFileType() const { return currentFileType_; }
  int currentFileIndex() const { return currentFileIndex_; }
  bool currentFileChanged() const { return currentFileChanged_; }
  void setCurrentFileChanged(bool changed) { currentFileChanged_ = changed; }
  void switchToProperContentView(int index, bool doSwitch);
  void setFileToContentView(int kind);
  void tabViewDidSelectTabViewItem(const std::string& identifier);
  const std::string& selectedTab() const { return selectedTab_; }
  bool pageCreated(const std::string& identifier) const { return created_.count(identifier) > 0; }
  void setSelectedFilePath(const std::string& path);
  const std::string& pathField() const { return pathField_; }

  // ---- recognition results ----
  virtual bool isCurrentOCRResultView() const { return isCurrentOCRResultView_; }
  bool isOCRResultView() const { return isOCRResultView_; }
  void setIsCurrentOCRResultView(bool shown);
  virtual bool canSwitchOCRResult() const;
  virtual bool isOCRResultExists() const;
  std::optional<std::string> currentOCRResultPath() const;
  virtual void switchToOCRPageForOCRResult(const std::string& resultPath);
  // The stored result of the current page, or a recognition request.
  void switchToOCRPageForOCRResult();
  void switchToOriginalFileOfOCRResult();
  // The "OCR" command: a PDF's recognition selection, an image's rectangle
  // selection, else the current file or page.
  void ocrProcess();
  virtual void processOCRResultFromDsOCRAction(int index, const std::string& resultPath);
  // The searchable-PDF request 'OPDF' for these files into `savedPath`.
  void sendToOCRForSaveAsPDF(const std::vector<std::string>& paths, const std::string& savedPath);
  // Chooses an application for the recognition result of that page's file.
  void openOCRResultPanel(const std::string& path);
  // The language dialog; `languageID` follows what it stored.
  void setOCRLanguage();
  // The installed languages (the utilities') and the dialog on screen.
  std::function<std::vector<VtLanguageRecord>()> ocrLanguageList;
  std::function<void(VtSetOCRLanController&)> runLanguageDialog;
  // The main application's preference file (beside the viewer's settings folder).
  std::string dsPreferenceFile() const;
  const std::string& shownResult() const { return shownResult_; }
  // Whether the PDF view has a selection to recognise.
  virtual bool canDoOCR() const { return vtCall(pages_.canDoOCR, false); }
  // Opens a file with an application (a desktop entry).
  std::function<void(const std::string& file, const std::string& application)> openWithApplication;

  // ---- zoom ----
  void setCurrentFileZoomValue(double zoom);
  double currentFileZoomValue() const;
  void setZoomSliderValue(double value);
  double zoomSliderValue() const { return zoomSlider_; }
  void windowBottomButtonAction(int tag);
  static double sliderValueForZoom(double zoom);

  // ---- window events ----
  void windowDidResize();
  void adjustVtTabView(bool extensionHidden);
  // A key with its first character ignoring modifiers (0: none); false when
  // the window passes it on.
  bool keyDown(char32_t character);

  // ---- the navigation bar and the answers it counts ----
  VtNavBarController* vtNavBarController() { return navBar_.get(); }
  void setRemainedOCRFileCount(int count);
  void reduceRemainedOCRFileCount();
  int remainedOCRFileCount() const;
  virtual bool isOCRProcessingPanelShown() const { return panelShown_; }
  virtual void showOCRProcessingPanel();
  // Acts only while the panel is shown: zeroes the count, closes it and has
  // the helper started again.
  virtual void closeOCRProcessingPanel();
  std::function<void()> relaunchOCRHelper;
  void setSelfWindowActive();

  // ---- menus the shell forwards (the window's own code acts on them) ----
  virtual void perform(const std::string& operation, int argument);
  // The toolbar's operations the menus reach; false for any other.
  bool performToolbarOperation(const std::string& operation, int argument);
  const std::vector<std::pair<std::string, int>>& performed() const { return performed_; }
  virtual int currentPDFDocCount() const { return vtCall(pages_.pdfPageCount, 0); }
  virtual int navigationFileCount() const { return static_cast<int>(fileList_.size()); }
  // The text page's and the image canvas's own undo histories answer.
  virtual bool canUndo(VtUndoTarget target) const;
  virtual bool canRedo(VtUndoTarget target) const;
  virtual void undo(VtUndoTarget target);
  virtual void redo(VtUndoTarget target);
  // While the text page is shown: edited exactly while its history can undo;
  // an image page while its canvas has steps to undo or its page order is
  // changed and not written; a PDF while its page mode says it has unsaved
  // changes; other pages leave the mark alone.
  virtual std::optional<bool> editedState() const;
  // The text page (its view is set by the window on screen).
  VtOCRPageController& vtOCRPageController() { return ocrPage_; }
  virtual void setDocumentEdited(bool edited) { edited_ = edited; }
  bool documentEdited() const { return edited_; }
  virtual VtWindowFrame windowFrame() const { return frame_; }
  void setWindowFrame(VtWindowFrame frame) { frame_ = frame; }
  virtual bool isLineWidthShown() const { return lineWidthShown_; }
  // Shows the panel with the stored "lineWidth" in its slider and field, or hides it.
  virtual void showOrHideLineWidth(bool show);
  virtual void setToolbarShown(bool shown) { toolbarShown_ = shown; }
  virtual bool isToolbarShown() const { return toolbarShown_; }

  // ---- quit and close steps, in the order the shell calls them ----
  // The save prompt before another file is shown, at close and at quit:
  // false keeps the window on the current file.
  virtual bool saveModifiedImage();
  virtual void removeAllTempFiles();
  // A recognition result shown for a picture is offered for saving as a
  // document of its own (saveAsOCRResult) before it is left.
  virtual void whetherToSaveAsOCRResult();
  void saveAsOCRResult();
  virtual void closeVtDBManager();
  virtual void setVtOCRlanguageToDsPlist();
  virtual void sendAEToShowDsWindow();
  // Records the toolbar of the kind shown (not while a recognition result is
  // shown) and writes the three sets to ToolbarItems.plist.
  virtual void saveCustomToolbarItems();
  VtToolbarController& toolbar() { return toolbar_; }
  std::string toolbarItemsFile() const;
  bool validateToolbarItem(const std::string& identifier) const;
  // ---- the toolbar's image operations, PDF navigation and sliders (tag as the item's) ----
  void rotateLeftOrRight(int tag);
  void flipImage(int tag);
  void invertImage();
  void removeImageNoise();
  void forwardOrBackward(int tag);
  void nextOrPreviousPage(int tag);
  // The page field's number, counted from 1.
  void switchToPageIndex(int fieldValue);
  // "3/12" on the third of twelve pages.
  std::string pdfPageIndexText() const;
  void changeSliderValue(int filterType, double value);
  // Split (tag 0) or merge (tag 1): the save panel's proposal, the current
  // file's path with ".pdf" for its extension; then its answer (1 OK) and path.
  std::string splitOrMerge(int tag);
  void splitOrMergeDidEnd(int returnCode, const std::string& chosenPath);
  int splitMergeFlag() const { return splitMergeFlag_; }

  // ---- the toolbar on screen, its tools, sliders and line width (toolbar/VtToolbarActions.cpp) ----
  // The page field shows "page/count" of the PDF shown, and the page strip
  // selects that page; the field on screen is told.
  void setPDFPageIndexField();
  std::function<void()> pageIndexFieldChanged;
  // The PDF view shows another page (0-based): it becomes the page gone to.
  void pdfPageChanged(int index);
  // A plain item's click: its action with its tag.
  void toolbarItemAction(const std::string& identifier);
  // The split (0) or merge (1) entry: the save panel, then splitOrMergeDidEnd.
  void runSplitOrMerge(int tag);
  // Image tools: from a segmented control (the tool control or the
  // annotation control), a toolbar item's menu form, the application menus.
  void selectMouseTool(bool senderIsToolMode, int selectedSegment);
  void selectImageToolsFromTextMenu(int tag);
  void selectToolbarImageToolsItem(int tool);
  void selectMouseToolsItems(int tool);
  // A stamp of the stamp menu (index I) or of the stamps pop-up.
  void selectAnnoMode(int index);
  void selectStamps(int index);
  // PDF tools, the same three ways.
  void selectPDFTools(bool senderIsTools, int selectedSegment);
  void selectPDFToolsFromTextMenu(int tag);
  void selectPDFSegmentTools(int tool);
  const VtImageToolControls& imageToolControls() const { return imageTools_; }
  const VtPDFToolControls& pdfToolControls() const { return pdfTools_; }
  // The stamp titles of the stamp menus (the database's).
  std::function<std::vector<std::string>()> stampTitles;
  // The application delegate's menus follow the tool, and their tick with it
  // (a tool, or a stamp by its tag).
  std::function<void(int tool)> setAnnotationMenuStatus;
  std::function<void(int toolOrStampTag)> selectImageToolsMenuItem;
  std::function<void(int tool)> setToolsAnnoMenuStatus;
  // Sliders by object name ("zoomSlider", "brightnessSlider", …, "lineWidthSlider").
  void sliderChanged(const std::string& sliderName, double value);
  void sliderMouseUp(const std::string& sliderName);
  void setDefaultSliderValue();
  // The image canvas's values: "saturationKey", "brightnessKey", … to the sliders.
  void setSliderValue(const std::map<std::string, double>& values);
  void reSetSliderValues();
  double sliderValue(const std::string& sliderName) const;
  // The colour sliders' and the line width's values changed: their controls follow.
  std::function<void()> slidersChanged;
  // The line width panel: its slider and field.
  void lineWidthSliderChanged(double value);
  void lineWidthFieldChanged(const std::string& text);
  int lineWidthField() const { return lineWidthField_; }
  double lineWidthSlider() const { return lineWidthSlider_; }

  // ---- the image page and its colour adjust panel (VtWindowImagePage.cpp) ----
  // Made when the "ImagePage" tab is first selected.
  VtImagePageController* imagePageController() { return imagePage_.get(); }
  void adjustImageColor();
  // Before a turn, flip or crop: YES when the page has no annotations, stored
  // or shown; otherwise the user is asked ("RemoveAnnoMsg") and OK removes
  // the stored rows and empties the canvas's undo (and, for the page shown,
  // its annotation lists).
  bool needRemoveAnnotations();
  bool imageProcessShouldContinue(const std::string& path);
  // The crop: the page's rectangle written beside the temporary files as
  // "<name><n>.<ext>" at the page's DPI, then shown as an undoable crop.
  void setNewContentForCroppedImage();
  // Whether the application shows annotations.
  std::function<bool()> isShowAnnotations;
  // The colour the shared colour panel shows for the canvas's tool.
  const VtColor& colorPanelColor() const { return colorPanelColor_; }
  // A colour picked in the shared colour panel (the canvas's colour follows).
  void changeColor(const VtColor& colour);
  // The stamp settings dialog; OK rebuilds the application's stamps menu.
  void modifyAnnotationSettings();
  std::function<void()> updateImageStampsMenu;
  // The colour adjust panel and the canvas on screen (none in headless use).
  struct ImagePageView {
    std::function<void()> showColorAdjustPanel;
    std::function<void()> canvasChanged;
    // The sticky-note dialog run modally; the in-place text editor opened or closed.
    std::function<void(class VtStickyNoteDialogController&)> runStickyNoteDialog;
    std::function<void()> textFieldChanged;
    // The stamp settings dialog run modally.
    std::function<void(class VtAnnotationSettingController&)> runAnnoSettingDialog;
  };
  ImagePageView imagePageView;

  // ---- saving, converting and printing (VtWindowSaving.cpp) ----
  // Image type codes (the format menu's items) and their extensions.
  static constexpr int kImageTypeCount = 12;
  static constexpr int kPDFTextType = 12;
  static std::vector<std::string> imageFormatTitles(bool forPDF);
  static std::string imageSavedFileName(int code);
  static std::string pdfSavedFileName(int code);
  // The image type a file is written in by its extension (any case).
  static int croppedFileExtensionType(const std::string& extension);
  void saveCurrentFile(bool as);
  void saveImageToOtherType();
  void convertPDFToOtherType();
  void saveTextFile(bool withPanel);
  void saveCurrentFileAsPDF();
  bool writePDFToURL(const std::optional<std::string>& url);
  // Writes the canvas's picture over the current file (its page of a
  // multi-page TIFF); false when it could not be written (told, nothing changed).
  bool saveImageFiles();
  void printSelectedFile();
  int imageSaveAsType() const { return imageSaveAsType_; }
  // The dialogs on screen: annotation saving and PDF options (none: not shown).
  std::function<void(VtSaveAnnotationSettingController&)> runSaveAnnotationSettingDialog;
  std::function<void(VtSavePDFOptionController&)> runPDFOptionDialog;
  // The print plug-in's settings file (none: its defaults and dialogs).
  std::optional<std::string> printSettingFile;
  // How pictures reach their files (the utilities' writer; replaceable in tests).
  std::function<int(const suite::imageio::Bitmap& image, const std::string& path, int type, float dpi)> writeImageFile;

  VtDBManager* vtDBMgr() { return dbManager_.get(); }
  const std::string& settingsFolder() const { return settingsFolder_; }
  std::string settingFile() const;
  // The result recorded for a page of a file, when its file still exists.
  std::optional<std::string> searchOCRResultForFile(const std::string& path, int page) const;
  void setOriginalFileAndOCRResultToDB(const std::string& result, const std::string& path, int page);

 protected:
  void showCurrentFile();
  void installImagePage();
  bool askToRemoveAnnotations(const std::string& path, bool emptyLists);
  std::unique_ptr<VtImagePageController> imagePage_;
  VtColor colorPanelColor_ = kVtRed;
  std::string settingsFolder_;
  std::unique_ptr<VtDBManager> dbManager_;
  VtWindowView* view_ = nullptr;
  VtThumbnailQueue* thumbnails_ = nullptr;
  VtPageSeams pages_;
  VtToolbarController toolbar_;
  int splitMergeFlag_ = 1;
  std::unique_ptr<VtNavBarController> navBar_;
  VtOCRPageController ocrPage_;
  std::string dsOCRFlags_;
  VtImageToolControls imageTools_;
  VtPDFToolControls pdfTools_;
  std::map<std::string, double> sliders_;
  int lineWidthField_ = 0;
  double lineWidthSlider_ = 0;
  std::vector<std::string> fileList_;
  std::vector<double> zoomList_;
  bool dsAskedForOCR_ = false;
  int languageID_ = kDefaultLanguageID;
  int currentFileType_ = kVtKindNone;
  int currentFileIndex_ = 0;
  bool currentFileChanged_ = false;
  int fileTypeBeforeSwitch_ = 0;
  bool isOCRResultView_ = false;
  bool isCurrentOCRResultView_ = false;
  bool panelShown_ = false;
  // What waits for the progress panel to close (the main application's list).
  std::function<void()> afterPanel_;
  bool edited_ = false;
  bool lineWidthShown_ = false;
  bool toolbarShown_ = true;
  double zoomSlider_ = 0;
  std::string selectedTab_;
  std::string pathField_;
  std::map<std::string, bool> created_;
  std::string shownResult_;
  VtWindowFrame frame_;
  std::vector<std::pair<std::string, int>> performed_;
  std::vector<suite::ui::ObserverRegistration> observers_;
  int imageSaveAsType_ = 0;
  bool canWrite(const std::string& folder, const std::optional<std::string>& file);
  bool enoughSpace(const std::string& folder);
  bool writePicture(const suite::imageio::Bitmap& image, const std::string& path, int type, float dpi, float quality = -1);
  void imageSavePanelEnded(const suite::ui::PanelResult& result, const std::string& proposal);
};
