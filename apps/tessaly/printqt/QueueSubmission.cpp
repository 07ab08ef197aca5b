/*
 * Submits through the CUPS client library and, when that yields no job id, opens a second
 * connection to tell a refusal from a scheduler that does not answer.
 */
#include "apps/tessaly/printqt/QueueSubmission.h"

#include <cups/cups.h>

namespace tessaly::print {

namespace {

// How long a scheduler that has just refused a job gets to answer again.
constexpr int kReachTimeoutMs = 5000;

bool schedulerAnswers() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kReachTimeoutMs,
                              nullptr);
  if (!http) return false;
  httpClose(http);
  return true;
}

}  // namespace

std::optional<int> submitToQueue(const QueueJob& job, std::string& reason) {
  reason.clear();
  if (job.queue.empty()) {
    reason = "No printer is chosen.";
    return std::nullopt;
  }
  cups_option_t* options = nullptr;
  int count = 0;
  // cupsAddOption may move the array and returns the new count, so both go back in on each turn; a
  // repeated name replaces its earlier value.
  for (const auto& [name, value] : job.options) count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
  const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, job.queue.c_str(), job.file.c_str(), job.title.c_str(), count,
                                options);
  cupsFreeOptions(count, options);
  if (id > 0) return id;
  const char* said = cupsLastErrorString();
  // Copied before schedulerAnswers(), whose own connection attempt can overwrite the CUPS error
  // text.
  const std::string words = said && *said ? said : "";
  if (!schedulerAnswers())
    reason = "The print system cannot be reached" + (words.empty() ? std::string(".") : " (" + words + ").");
  else
    reason = words.empty() ? "The print system refused the job." : words;
  return std::nullopt;
}

}  // namespace tessaly::print
