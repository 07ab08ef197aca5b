// Printing to a queue without losing a job: the pages are drawn into a PDF of
// the job's own on the queue's paper and margins, and that PDF is handed to
// the scheduler through CUPS, whose answer is read, so that a refused job or
// a scheduler that has gone is reported instead of dropped (Qt's own queue
// printing does not say).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

class QPrinter;

namespace suite::print {

struct QueueJob {
  std::string queue;  // the queue's name, without an instance
  std::string file;   // the PDF to print
  std::string title;
  std::vector<std::pair<std::string, std::string>> options;  // name, value
};

// The job's id on success; otherwise nothing, and `reason` holds the
// scheduler's own words (or that it cannot be reached).
std::optional<int> submitToQueue(const QueueJob& job, std::string& reason);

class QueueSpool {
 public:
  QueueSpool() = default;
  ~QueueSpool();
  QueueSpool(const QueueSpool&) = delete;
  QueueSpool& operator=(const QueueSpool&) = delete;

  // When the printer is set to a queue (`queue`, or the printer's own when
  // empty), points it at a PDF of the job's own, keeping its paper, margins,
  // resolution and the queue's options; a printer set to a PDF file is left
  // as it is. False, with the reason, when no spool file can be made.
  bool divert(QPrinter& printer, const std::string& queue, std::string& reason);
  bool diverted() const { return !file_.empty(); }
  // The diverted job's PDF, for a job that writes the document itself there
  // instead of painting it.
  const std::string& file() const { return file_; }
  // Once the painter has ended: hands the PDF to the queue. False with the
  // scheduler's reason. The spool goes either way.
  bool submit(const std::string& title, std::string& reason);

 private:
  void drop();
  QueueJob job_;
  std::string folder_;
  std::string file_;
};

}  // namespace suite::print
