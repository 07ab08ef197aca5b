/*
 * Ties each request Trigly's projects make of the desktop to a platform call, held as replaceable
 * std::function members. standard() builds a new set on each call, while shared() keeps one for
 * the process, so a member replaced there reaches later users of shared().
 */
#include "apps/trigly/core/SWServices.h"

#include "platform/bundle/Bundle.h"
#include "platform/files/Files.h"
#include "platform/launch/Applications.h"
#include "platform/launch/FileManager.h"
#include "platform/launch/Mail.h"
#include "platform/process/OnDemand.h"
#include "platform/ui/Alert.h"

namespace {
// One name for both the installed check and the start, so the two ask about the same program.
constexpr const char* kHelperProgram = "ocrrunner";
}

SWServices SWServices::standard() {
  SWServices s;
  s.alert = [](const std::string& key) { suite::ui::runAlertPanel("", key, "OK_BUTTON"); };
  s.openWithApplication = [](const std::string& file, const std::string& application) {
    return suite::launch::openFilesWithApplication({file}, application);
  };
  s.reveal = [](const std::string& path) { return suite::launch::revealInFileManager(path); };
  s.composeMail = [](const std::vector<std::string>& files) { return suite::launch::composeMail(files); };
  s.helperInstalled = [] { return suite::files::isRegularFile(suite::bundle::programPath(kHelperProgram)); };
  s.sendToHelper = [](const suite::events::AppleEvent& event, std::function<void(OSErr)> onFailure) {
    suite::process::sendStartingProgram(event, kHelperProgram, std::move(onFailure));
  };
  return s;
}

SWServices& SWServices::shared() {
  // Built on the first call; standard() is not consulted again afterwards.
  static SWServices services = standard();
  return services;
}
