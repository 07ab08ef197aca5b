// Handing a finished PDF to a printer queue through CUPS and reading the
// scheduler's answer, so that a job the scheduler refuses (or a scheduler
// that has gone) is reported rather than dropped.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessaly::print {

struct QueueJob {
  std::string queue;  // the queue's name, without an instance
  std::string file;   // the PDF to print
  std::string title;
  std::vector<std::pair<std::string, std::string>> options;  // name, value
};

// The job's id on success; otherwise nothing, and `reason` holds the
// scheduler's own words (or the reason it could not be reached).
std::optional<int> submitToQueue(const QueueJob& job, std::string& reason);

}  // namespace tessaly::print
