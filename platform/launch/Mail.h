// The mail hand-off: a new message in the user's mail program with files
// attached, through xdg-email. The program is given the files as separate
// arguments, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace suite::launch {

// The command that opens the message: xdg-email and one "--attach" per file,
// in order.
std::vector<std::string> mailCommand(const std::vector<std::string>& attachments);

// Starts xdg-email without waiting for the mail program; false (with the
// reason) when it cannot be started.
bool composeMail(const std::vector<std::string>& attachments, std::string* error = nullptr);

}  // namespace suite::launch
