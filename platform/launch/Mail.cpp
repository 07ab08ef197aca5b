/*
 * Turns a list of files into an xdg-email command and hands it to startHelper, so true means only
 * that the process began, not that a message appeared.
 */
#include "platform/launch/Mail.h"

#include "platform/launch/Helper.h"

namespace suite::launch {

std::vector<std::string> mailCommand(const std::vector<std::string>& attachments) {
  std::vector<std::string> argv{"xdg-email"};
  for (const auto& file : attachments) {
    argv.push_back("--attach");
    argv.push_back(file);
  }
  return argv;
}

bool composeMail(const std::vector<std::string>& attachments, std::string* error) {
  if (startHelper(mailCommand(attachments)) > 0) return true;
  if (error) *error = "xdg-email cannot be started";
  return false;
}

}  // namespace suite::launch
