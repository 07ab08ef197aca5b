// The About window's controller: the application's name, version and
// notice line from the localized texts. The window itself is the browser's;
// it installs a presenter that shows the three fields.
#pragma once

#include <functional>
#include <string>

class DsAboutController {
 public:
  static constexpr const char* kVersionNumber = "9.0";
  static constexpr const char* kBuildNumber = "1";

  // The three fields of the window.
  std::string appNameField;
  std::string versionField;
  std::string copyRightField;

  // Fills the fields: "Ds.MainMenu.AboutWindow.AppName"; the format
  // "Ds.APP.Version" filled with the version, then "." and the build; the
  // notice format "Ds.APP.CopyRight" filled with the version.
  void initWindow();
  // Centres the window and brings it to the front (through the presenter).
  void showAboutWindow() const;

  using Presenter = std::function<void(const DsAboutController&)>;
  // Answers the previous presenter.
  static Presenter setPresenter(Presenter presenter);
};
