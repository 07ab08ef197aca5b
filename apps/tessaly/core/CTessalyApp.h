// The photo-printing program's application object: registers the program's
// pane and window classes, owns the print list, and at start reads the
// hand-off and opens the copies-per-picture window (command 2).
#pragma once

#include "apps/tessaly/core/PictureCheck.h"
#include "platform/powerplant/LApplication.h"
#include "platform/powerplant/LBroadcaster.h"

#include <memory>
#include <vector>

class LWindow;

class CTessalyApp : public LApplication, public LListener {
 public:
  // The program's process signature and name.
  static constexpr OSType kSignature = PP_Code("Tsly");
  static constexpr const char* kProcessName = "Tessaly";

  CTessalyApp();
  ~CTessalyApp() override;

  bool ObeyCommand(CommandT command, void* param) override;
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, std::uint16_t& mark, Str255 name) override;
  void StartUp() override;
  void MakeMenuBar() override;
  void ListenToMessage(MessageT message, void* param) override;

  LWindow* GetFirstWindow() const { return firstWindow_; }
  LWindow* GetSecondWindow() const { return secondWindow_; }
  // How often the copies window went on to the layout step (message 103).
  int GetLayoutRequests() const { return layoutRequests_; }

  // With a way to hand work to the window thread, the hand-off's pictures are
  // proved on worker threads: the copies window shows at once and fills in
  // as they come. Without one they are proved before it opens.
  void SetWindowThreadPoster(PictureChecker::Poster post) { post_ = std::move(post); }
  const PictureChecker::Poster& WindowThreadPoster() const { return post_; }
  // Whether pictures of the hand-off are still being proved.
  bool PicturesArriving() const;

  // Registers the program's own classes, then the library's.
  static void RegisterAllClasses();
  // Command 8: the page setup dialog; an accepted page setup is kept in
  // g_pageFormat and g_isPageSetup set.
  void DoPageSetup();

 private:
  void StartReadingHandOff();
  // The copies windows show the print list as it now is.
  void PrintListGrew();

  PictureChecker::Poster post_;
  std::vector<std::unique_ptr<PictureChecker>> readings_;
  LWindow* firstWindow_ = nullptr;
  LWindow* secondWindow_ = nullptr;
  int layoutRequests_ = 0;
};
