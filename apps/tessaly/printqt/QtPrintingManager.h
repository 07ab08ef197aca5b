// The printing system of the program on Qt PrintSupport: page formats are
// QPageLayouts, a job goes to a printer queue (CUPS) or to a PDF file, pages
// are drawn with a QPainter in points from the imageable area.
//
// The dialogs answer from a script where one is queued (tests and hooks):
// the page setup accepts or cancels; the print dialog names the destination
// (a PDF file or a queue) and the page range. Without a script, on a display
// Qt's dialogs are shown; offscreen they are cancelled.
#pragma once

#include "apps/tessaly/core/print/PrintingManager.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QPainter;
namespace suite::print {
class QueueSpool;
}
class QPrinter;

struct PrintAnswer {
  bool accept = true;
  std::string pdfFile;     // print to this PDF file, or
  std::string queue;       // to this printer queue ("" and no file: the default printer)
  std::int32_t firstPage = 1, lastPage = INT32_MAX;
  // Run once the dialog is answered, before the job is drawn (a test stops
  // the scheduler here).
  std::function<void()> afterAnswer;
};

class QtPrintingManager : public PrintingManager {
 public:
  QtPrintingManager();
  ~QtPrintingManager() override;

  // Answers of the next dialogs, in order.
  static void QueuePageSetupAnswer(bool accept);
  static void QueuePrintAnswer(const PrintAnswer& answer);
  static void ClearAnswers();

  OSStatus BeginPrinting() override;
  void EndPrinting() override;
  PMPageFormat DefaultPageFormat() override;
  OSStatus ValidatePageFormat(PMPageFormat& format) override;
  OSStatus PageSetupDialog(PMPageFormat& format) override;
  OSStatus PrintDialog(const PMPageFormat& format, PMPrintSettings& settings) override;
  OSStatus BeginDocument(const PMPageFormat& format, const PMPrintSettings& settings) override;
  OSStatus BeginPage(PrintPort** port) override;
  OSStatus EndPage() override;
  OSStatus EndDocument() override;
  std::string LastError() const override { return error_; }

 private:
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<PrintPort> port_;
  bool firstPage_ = true;
  std::string error_;
  // A job for a queue goes through a PDF of its own to the scheduler.
  std::unique_ptr<suite::print::QueueSpool> spool_;
  std::string requestedQueue_;  // a scripted queue the print system did not list
  void DropSpool();
};
