// A CUPS scheduler of a test's own: its configuration, spool, log and socket
// in the test's sandbox, queues writing PDF files there; the machine's own
// scheduler and printers are never asked. Point CUPS_SERVER at socket()
// before anything in the process asks CUPS for its server.
#pragma once

#include "tools/testkit/Sandbox.h"

#include <chrono>
#include <map>
#include <string>

#include <sys/types.h>

namespace suite::test {

class PrivateCups {
 public:
  // Starts cupsd in the foreground on a socket in `root`.
  explicit PrivateCups(const std::string& root);
  // Stops it and waits for it.
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  bool started() const { return pid_ > 0; }
  std::string socket() const { return root_ + "/cups.sock"; }
  // Where a queue's device writes its job.
  std::string output() const { return root_ + "/out/job.pdf"; }
  std::string log() const;
  std::map<std::string, std::string> env() const { return {{"CUPS_SERVER", socket()}}; }

  // Waits until the scheduler answers.
  bool ready() const;
  // Waits until no job is left on `queue`; whether its file was written.
  bool jobsDone(const std::string& queue) const;

 private:
  void write(const std::string& rel, const std::string& text) const;
  std::string root_;
  pid_t pid_ = -1;
};

}  // namespace suite::test
