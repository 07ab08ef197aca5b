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
  // Once ready: adds an enabled queue whose device writes output(), with the
  // driver of `ppd` (a file) or the generic one; accepting jobs, or refusing
  // them as a queue an administrator closed does.
  enum class Jobs { accepted, refused };
  RunResult addQueue(const std::string& name, const std::string& ppd = {}, Jobs jobs = Jobs::accepted) const;
  // Writes, in the scheduler's folder, the driver of a printer that takes
  // PDF itself (as a PDF printer or a driverless one does: the job's PDF
  // reaches the device as PDF); answers its path, for addQueue.
  std::string pdfPrinterDriver() const;
  // Waits until no job is left on `queue`; whether its file was written.
  bool jobsDone(const std::string& queue) const;

 private:
  void write(const std::string& rel, const std::string& text) const;
  std::string root_;
  pid_t pid_ = -1;
};

// A test's own scheduler with one queue (see addQueue), CUPS_SERVER pointed at
// it while this lives (set it up before anything in the process asks CUPS).
class PrivateCupsQueue {
 public:
  // The queue's printer: the generic PostScript one, or one that takes PDF.
  enum class Driver { postScript, pdf };
  PrivateCupsQueue(const std::string& root, const std::string& queue, PrivateCups::Jobs jobs = PrivateCups::Jobs::accepted,
                   Driver driver = Driver::postScript);
  ~PrivateCupsQueue();
  PrivateCupsQueue(const PrivateCupsQueue&) = delete;
  PrivateCupsQueue& operator=(const PrivateCupsQueue&) = delete;

  // Whether the scheduler came up with the queue; why not.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const PrivateCups& cups() const { return cups_; }

 private:
  PrivateCups cups_;
  std::string error_;
};

}  // namespace suite::test
