#include "platform/print/QueueSpool.h"

#include "platform/files/Files.h"

#include <QPageLayout>
#include <QPrinter>

#include <cups/cups.h>

namespace suite::print {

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
  for (const auto& [name, value] : job.options) count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
  const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, job.queue.c_str(), job.file.c_str(), job.title.c_str(), count,
                                options);
  cupsFreeOptions(count, options);
  if (id > 0) return id;
  const char* said = cupsLastErrorString();
  const std::string words = said && *said ? said : "";
  if (!schedulerAnswers())
    reason = "The print system cannot be reached" + (words.empty() ? std::string(".") : " (" + words + ").");
  else
    reason = words.empty() ? "The print system refused the job." : words;
  return std::nullopt;
}

QueueSpool::~QueueSpool() { drop(); }

void QueueSpool::drop() {
  if (!folder_.empty()) files::removeAll(folder_);
  folder_.clear();
  file_.clear();
}

bool QueueSpool::divert(QPrinter& printer, const std::string& queue, std::string& reason) {
  drop();
  if (printer.outputFormat() != QPrinter::NativeFormat) return true;
  job_ = {};
  job_.queue = queue.empty() ? printer.printerName().section(QLatin1Char('/'), 0, 0).toStdString() : queue;
  const QPageLayout layout = printer.pageLayout();
  job_.options.emplace_back("media", layout.pageSize().key().toStdString());
  if (printer.copyCount() > 1) job_.options.emplace_back("copies", std::to_string(printer.copyCount()));
  if (printer.collateCopies()) job_.options.emplace_back("collate", "true");
  switch (printer.duplex()) {
    case QPrinter::DuplexLongSide: job_.options.emplace_back("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: job_.options.emplace_back("sides", "two-sided-short-edge"); break;
    case QPrinter::DuplexNone: job_.options.emplace_back("sides", "one-sided"); break;
    default: break;
  }
  folder_ = files::makeTemporaryFolder(files::temporaryFolder(), "print-job-");
  if (folder_.empty()) {
    reason = "There is no room for the job in the temporary folder.";
    return false;
  }
  file_ = files::joinPath(folder_, "job.pdf");
  job_.file = file_;
  const bool fullPage = printer.fullPage();
  const int resolution = printer.resolution();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(file_));
  printer.setResolution(resolution);
  printer.setFullPage(fullPage);
  printer.setPageLayout(layout);
  // Copies are the scheduler's to make.
  printer.setCopyCount(1);
  return true;
}

bool QueueSpool::submit(const std::string& title, std::string& reason) {
  if (!diverted()) return true;
  job_.title = title;
  const bool sent = submitToQueue(job_, reason).has_value();
  drop();
  return sent;
}

}  // namespace suite::print
