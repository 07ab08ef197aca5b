/*
 * Fills the About fields from localized formats and hands the controller to the installed
 * presenter. Call initWindow before showAboutWindow, or the presenter gets empty fields. One
 * presenter slot, guarded by a mutex, serves every controller.
 */
#include "apps/dossimo/core/DsAboutController.h"

#include "platform/ui/Localizable.h"

#include <mutex>

namespace {

std::mutex& presenterMutex() {
  static std::mutex m;
  return m;
}
DsAboutController::Presenter& presenter() {
  static DsAboutController::Presenter p;
  return p;
}

// The first "%@" of a localized format replaced by the value.
std::string fill(std::string format, const std::string& value) {
  if (const auto at = format.find("%@"); at != std::string::npos) format.replace(at, 2, value);
  return format;
}

}  // namespace

void DsAboutController::initWindow() {
  appNameField = suite::ui::localizedString("Ds.MainMenu.AboutWindow.AppName");
  // A format "Version %@" gives "Version 9.0.1".
  versionField = fill(suite::ui::localizedString("Ds.APP.Version"), kVersionNumber) + "." + kBuildNumber;
  copyRightField = fill(suite::ui::localizedString("Ds.APP.CopyRight"), kVersionNumber);
}

void DsAboutController::showAboutWindow() const {
  Presenter show;
  {
    // Copied here and called after the lock is released, so a presenter may call setPresenter
    // without deadlock.
    std::lock_guard g(presenterMutex());
    show = presenter();
  }
  if (show) show(*this);
}

DsAboutController::Presenter DsAboutController::setPresenter(Presenter p) {
  std::lock_guard g(presenterMutex());
  std::swap(presenter(), p);
  return p;
}
