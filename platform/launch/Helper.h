// Starting helper programs. Arguments always travel as an argument vector:
// nothing is ever given to a shell, so no character of a file name changes
// what runs.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace suite::launch {

// argv[0] is a program name looked up in PATH, or a path containing "/".
// `environment` adds or replaces variables for the child only.
using Environment = std::vector<std::pair<std::string, std::string>>;

struct HelperResult {
  bool started = false;   // the program could be started at all
  int exitCode = -1;      // -1 when it did not end normally (signal, time-out)
  bool timedOut = false;  // killed after the time-out
  std::string error;      // why it could not start, or what it wrote on stderr (at most 64 KiB)
};

// Runs the program and waits at most `timeout` for it to end (it is killed,
// with its process group, after that). Its standard input is /dev/null and
// its standard output is discarded.
HelperResult runHelper(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                       const Environment& environment = {});

// Starts the program without waiting; a background thread reaps it when it
// ends. The process id, or -1 when it could not be started.
pid_t startHelper(const std::vector<std::string>& argv, const Environment& environment = {});

}  // namespace suite::launch
