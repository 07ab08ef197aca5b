// The viewer's application delegate: its life cycle and that of the
// recognition helper, the events it receives and sends, and its menus per
// file kind (swapping, checking, validation). Commands that belong to the
// window are forwarded to the current document's window controller.
#pragma once

#include "apps/vistrel/core/VtDocument.h"
#include "apps/vistrel/core/VtMenu.h"
#include "platform/events/AppleEvent.h"
#include "platform/events/EventServer.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class VtAppController {
 public:
  static constexpr OSType kSignature = suite::events::fourCC("vTrL");
  static constexpr const char* kProcessName = "Vistrel";
  static constexpr OSType kOCRHelperSignature = suite::events::fourCC("OCRU");
  static constexpr OSType kDossimoSignature = suite::events::fourCC("Ds9x");
  static constexpr int kImageToolCount = 12;

  // `localized` gives a key's text (the program's strings).
  explicit VtAppController(std::function<std::string(const std::string&)> localized);
  ~VtAppController();

  // ---- life cycle, in start-up order ----
  // Created: the helper is started.
  void launchOCRHelper();
  // Woken: language, annotation flag, the second menu pruned.
  void awakeFromNib(bool japanese);
  void applicationWillFinishLaunching(suite::events::EventServer& eventManager);
  // The untitled document (and with it the window controller).
  void openUntitledDocument(std::unique_ptr<VtDocument> document);
  void applicationDidFinishLaunching();

  // ---- documents ----
  VtDocument* vtCurrentDoc() { return vtDocument_ ? vtDocument_ : document_.get(); }
  VtWindowController* currentWindowController();
  bool isShowAnnotations() const { return isShowAnnotations_; }
  int curLanguageType() const { return languageType_; }
  bool hasQuit() const { return hasQuit_; }
  void setHasQuit(bool quit) { hasQuit_ = quit; }

  // ---- the helper and the main application ----
  void quitOCRHelper();
  void sendAppleEventToDsForUpdateCommentsOfFile(const std::string& path);
  // How a result's text becomes the source file's comment (the utilities').
  std::function<void(const std::string& resultPath, const std::string& sourcePath)> writeCommentFromResult;
  // How the helper is started: the default runs bin/ocrrunner when it is installed.
  std::function<void()> startHelper;

  // ---- events received ----
  OSErr handleAppleEventFromDs(const suite::events::AppleEvent& event, suite::events::AppleEvent& reply);
  OSErr handleAppleEventFromocrrunner(const suite::events::AppleEvent& event, suite::events::AppleEvent& reply);
  OSErr handleAppleEventFromocrrunnerForErr(const suite::events::AppleEvent& event, suite::events::AppleEvent& reply);

  // ---- quit and close ----
  // The quit command: false when the user cancelled (nothing changed).
  bool quitApp();
  // The application asks: true to terminate now.
  bool applicationShouldTerminate();
  // The window's close button: false keeps the window open.
  bool shouldCloseWindow();
  // Called when the quit may end the program (the application then ends its loop).
  std::function<void()> terminate;

  // ---- menus ----
  VtMenuSet& menus() { return menus_; }
  const VtMenuRef& mainMenu() const { return menus_.mainMenu; }
  void updateMenus(int fileKind);
  void updateImageStampsMenu();
  struct Validation {
    bool enabled = false;
    std::string title;  // a new title, when the item changes it
  };
  Validation validateMenuItem(const VtMenuItem& item);
  // Runs a menu item's action as a click would (the item is changed in place).
  void performMenuItem(VtMenuItem& item, VtMenu* menu);
  void setAnnotationMenuStatus(int tool);
  int selectedMouseTool() const;
  void selectImageToolsMenuItem(int tool);
  void setToolsAnnoMenuStatus(int tool);
  // The stamp list's titles (the window's database, current language).
  std::function<std::vector<std::string>()> stampTitles;
  // Help and the support page open in the default browser.
  std::function<void(const std::string& url)> openURL;
  // The panels the shell toggles (font, colour): shown or hidden.
  std::function<void(const std::string& panel, bool show)> showPanel;
  // A redraw of the image canvas (annotations shown or hidden).
  std::function<void()> redrawCanvas;
  // Edit › Select All on the view that has the focus (a text view selects its text).
  std::function<void()> selectAllInFocusedView;
  // Called after menus change, so the window redraws its menu bar.
  std::function<void()> menusChanged;
  // The user closed the font, colour or line-width panel ("fonts", "colors", "lines").
  void panelWillClose(const std::string& panel);

 private:
  void removeDynamicallyAddedMenu();
  void attach(std::size_t position, const VtMenuRef& menu, const std::string& titleKey);
  void localizeFormatMenu();
  VtMenu* toolMenu(VtToolMenu which);
  void selectImageTools(VtMenuItem& item, VtMenu* menu);
  void forward(const std::string& operation, int argument = -1);
  VtUndoTarget undoTarget();
  void quitSteps();

  std::function<std::string(const std::string&)> localized_;
  VtMenuSet menus_;
  std::unique_ptr<VtDocument> document_;
  VtDocument* vtDocument_ = nullptr;  // remembered at launch
  std::array<bool, kImageToolCount> vtSelectedMouseTool_{};
  int languageType_ = 1;
  bool hasQuit_ = false;
  bool isShowAnnotations_ = true;
};
