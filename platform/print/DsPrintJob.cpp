#include "platform/print/DsPrintJob.h"

#include "platform/files/Files.h"
#include "platform/files/PendingFile.h"
#include "platform/imageio/ImageIO.h"
#include "platform/print/QueueSpool.h"
#include "platform/pdf/PDF.h"
#include "platform/pdf/PDFDocuments.h"
#include "platform/plist/Plist.h"
#include "platform/textdoc/TextDocument.h"
#include "platform/ui/PluginModal.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fsx = suite::files;
namespace plist = suite::plist;

struct DsPrintJob {
  std::string printerName;
  std::string outputFile;
  bool showDialog = true;
  std::string pageSize = "A4";
  bool landscape = false;
  int copies = 1;
  std::string failure;  // why the last print failed, in words the user reads
};

namespace {

// Pages are drawn at this resolution: enough for print, small enough for
// files written to disk.
constexpr int kPrintResolution = 300;
// Why a print failed, where neither the scheduler nor the system says more.
constexpr char kCannotWriteFile[] = "The PDF file cannot be written there.";
constexpr char kCannotStart[] = "The printer could not start the job.";
constexpr char kCannotFinish[] = "The printer could not finish the job.";
// The name a job has in the queue.
constexpr char kJobTitle[] = "Document";

QPageSize::PageSizeId pageSizeId(const std::string& name) {
  if (name == "Letter") return QPageSize::Letter;
  if (name == "Legal") return QPageSize::Legal;
  if (name == "A3") return QPageSize::A3;
  if (name == "A5") return QPageSize::A5;
  return QPageSize::A4;
}

std::string pageSizeName(QPageSize::PageSizeId id) {
  switch (id) {
    case QPageSize::Letter: return "Letter";
    case QPageSize::Legal: return "Legal";
    case QPageSize::A3: return "A3";
    case QPageSize::A5: return "A5";
    default: return "A4";
  }
}

bool haveWindowSystem() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
                                 QGuiApplication::platformName() != "offscreen" &&
                                 QGuiApplication::platformName() != "minimal"; }

// Printing needs a GUI application object; a caller without one (a faceless
// program, a test) gets one for the length of the call, drawing off screen
// when there is no display.
class GuiScope {
 public:
  GuiScope() {
    if (QCoreApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    owned_ = std::make_unique<QGuiApplication>(argc_, argv_);
  }

 private:
  int argc_ = 1;
  char name_[6] = "print";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> owned_;
};

void applySettings(const DsPrintJob& job, QPrinter& printer) {
  if (!job.printerName.empty()) printer.setPrinterName(QString::fromStdString(job.printerName));
  printer.setPageSize(QPageSize(pageSizeId(job.pageSize)));
  printer.setPageOrientation(job.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setCopyCount(std::max(1, job.copies));
}

void takeSettings(DsPrintJob& job, const QPrinter& printer) {
  job.printerName = printer.printerName().toStdString();
  job.pageSize = pageSizeName(printer.pageLayout().pageSize().id());
  job.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  job.copies = printer.copyCount();
}

QImage toQImage(int width, int height, const std::vector<std::uint32_t>& pixels) {
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.data() + static_cast<std::size_t>(y) * width, width,
                reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
  return image;
}

// The pages one file contributes, as pictures.
class PageSource {
 public:
  virtual ~PageSource() = default;
  virtual int count() const = 0;
  virtual QImage page(int index) const = 0;
  virtual bool isPdf() const { return false; }
};

class ImagePages : public PageSource {
 public:
  explicit ImagePages(std::unique_ptr<suite::imageio::ImageSource> s) : source_(std::move(s)) {}
  int count() const override { return source_->count(); }
  QImage page(int index) const override {
    auto image = source_->uprightImage(index);
    return image ? toQImage(image->width, image->height, image->pixels) : QImage();
  }

 private:
  std::unique_ptr<suite::imageio::ImageSource> source_;
};

class PdfPages : public PageSource {
 public:
  explicit PdfPages(std::unique_ptr<suite::pdf::Document> d) : doc_(std::move(d)) {}
  int count() const override { return doc_->pageCount(); }
  bool isPdf() const override { return true; }
  QImage page(int index) const override {
    auto size = doc_->pageSize(index);
    if (!size) return QImage();
    const int longer = std::clamp(
        static_cast<int>(std::lround(std::max(size->width, size->height) * kPrintResolution / 72.0)), 1, 6000);
    auto bitmap = doc_->renderPage(index, longer);
    return bitmap ? toQImage(bitmap->width, bitmap->height, bitmap->pixels) : QImage();
  }

 private:
  std::unique_ptr<suite::pdf::Document> doc_;
};

// A text document is laid out by the word processor into a PDF first.
struct TextPages {
  std::string folder;
  std::unique_ptr<PageSource> pages;
  ~TextPages() {
    if (!folder.empty()) fsx::removeAll(folder);
  }
};

std::unique_ptr<PageSource> open(const std::string& path, std::vector<std::unique_ptr<TextPages>>& keep) {
  if (auto doc = suite::pdf::Document::open(path)) return std::make_unique<PdfPages>(std::move(doc));
  if (auto images = suite::imageio::ImageSource::open(path)) return std::make_unique<ImagePages>(std::move(images));
  if (suite::textdoc::documentKind(path)) {
    auto text = std::make_unique<TextPages>();
    text->folder = fsx::makeTemporaryFolder(fsx::temporaryFolder(), "print-");
    const std::string pdf = fsx::joinPath(text->folder, "document.pdf");
    if (!text->folder.empty() && suite::textdoc::convertDocument(path, pdf, nullptr, "pdf"))
      if (auto doc = suite::pdf::Document::open(pdf)) {
        auto pages = std::make_unique<PdfPages>(std::move(doc));
        keep.push_back(std::move(text));
        return pages;
      }
  }
  return nullptr;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) DsPrintJob* DsPrintJob_init(void) { return std::make_unique<DsPrintJob>().release(); }

__attribute__((visibility("default"))) DsPrintJob* DsPrintJob_initWithContentsOfFile(const char* path) {
  DsPrintJob* job = DsPrintJob_init();
  plist::Value root;
  if (!path || plist::readFile(path, root) != plist::Status::ok) return job;
  const plist::Dict* d = root.get<plist::Dict>();
  if (!d) return job;
  if (const auto* v = d->find("PrinterName"); v && v->get<std::string>()) job->printerName = *v->get<std::string>();
  if (const auto* v = d->find("OutputFile"); v && v->get<std::string>()) job->outputFile = *v->get<std::string>();
  if (const auto* v = d->find("PageSize"); v && v->get<std::string>()) job->pageSize = *v->get<std::string>();
  if (const auto* v = d->find("ShowDialog"); v && v->get<bool>()) job->showDialog = *v->get<bool>();
  if (const auto* v = d->find("Landscape"); v && v->get<bool>()) job->landscape = *v->get<bool>();
  if (const auto* v = d->find("Copies"); v && v->get<std::int64_t>())
    job->copies = static_cast<int>(std::clamp<std::int64_t>(*v->get<std::int64_t>(), 1, 999));
  return job;
}

__attribute__((visibility("default"))) int DsPrintJob_doPrintController(DsPrintJob* job, const char* const* paths,
                                                                         int count) {
  if (!job || count < 0 || (count > 0 && !paths)) return -1;
  job->failure.clear();
  const auto fail = [job](std::string why) {
    job->failure = std::move(why);
    return -1;
  };
  GuiScope gui;
  std::vector<std::unique_ptr<TextPages>> keep;
  std::vector<std::unique_ptr<PageSource>> sources;
  for (int i = 0; i < count; ++i)
    if (paths[i])
      if (auto s = open(paths[i], keep)) sources.push_back(std::move(s));

  QPrinter printer(QPrinter::HighResolution);
  printer.setResolution(kPrintResolution);
  applySettings(*job, printer);
  // Into a file: written beside it and renamed over it once complete.
  std::optional<fsx::PendingFile> pending;
  QString temporary;
  if (!job->outputFile.empty()) {
    pending.emplace(job->outputFile, fsx::PendingFileOptions{0666, true, ".printing.pdf"});
    // The printer writes the file by its name.
    pending->closeDescriptor();
    temporary = QString::fromStdString(pending->isOpen() ? pending->temporaryPath() : job->outputFile);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(temporary);
  }
  if (job->showDialog && haveWindowSystem()) {
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted) return 0;
    takeSettings(*job, printer);
  }
  // The dialog may have sent the job elsewhere (a queue, another file): it
  // goes there as it is, and the file chosen first is left alone.
  if (pending && printer.outputFileName() != temporary) pending.reset();
  int pages = 0;
  for (const auto& s : sources) pages += s->count();
  if (pages == 0) return 0;
  // No file could be made beside the chosen one.
  if (pending && !pending->isOpen()) return fail(kCannotWriteFile);
  // A PDF alone, printed into a file or sent to a queue, is the document
  // itself, its annotations drawn in: its text stays text and nothing is
  // resampled into pictures.
  const bool pdfAlone = count == 1 && sources.size() == 1 && sources.front()->isPdf() && keep.empty();
  if (pending && pdfAlone && suite::pdf::writeFlattenedCopy(paths[0], pending->temporaryPath()))
    return pending->commit(fsx::PendingFile::Sync::no) ? pages : fail(kCannotWriteFile);

  // A job for a queue reaches the scheduler through a PDF of its own, so
  // that a refusal is a failure rather than a job lost without a word.
  suite::print::QueueSpool spool;
  std::string reason;
  if (!spool.divert(printer, {}, reason)) return fail(reason);
  if (spool.diverted() && pdfAlone && suite::pdf::writeFlattenedCopy(paths[0], spool.file()))
    return spool.submit(kJobTitle, reason) ? pages : fail(reason);
  QPainter painter;
  if (!painter.begin(&printer)) return fail(kCannotStart);
  int printed = 0;
  for (const auto& s : sources)
    for (int i = 0; i < s->count(); ++i) {
      const QImage image = s->page(i);
      if (image.isNull()) continue;
      if (printed > 0 && !printer.newPage()) break;
      const QRect area = painter.viewport();
      QSize fit = image.size().scaled(area.size(), Qt::KeepAspectRatio);
      const QRect target(area.x() + (area.width() - fit.width()) / 2, area.y() + (area.height() - fit.height()) / 2,
                         fit.width(), fit.height());
      painter.drawImage(target, image);
      ++printed;
    }
  const bool ended = painter.end();
  if (pending && (!ended || printed == 0 || !pending->commit(fsx::PendingFile::Sync::no)))
    return printed == 0 ? 0 : fail(kCannotWriteFile);
  if (ended && printed > 0 && !spool.submit(kJobTitle, reason)) return fail(reason);
  return ended ? printed : fail(kCannotFinish);
}

__attribute__((visibility("default"))) int DsPrintJob_writeDsPrintInfoOfFile(DsPrintJob* job, const char* path) {
  if (!job || !path) return 0;
  plist::Dict d;
  d.set("PrinterName", plist::Value(job->printerName));
  d.set("OutputFile", plist::Value(job->outputFile));
  d.set("ShowDialog", plist::Value(job->showDialog));
  d.set("PageSize", plist::Value(job->pageSize));
  d.set("Landscape", plist::Value(job->landscape));
  d.set("Copies", plist::Value(job->copies));
  return plist::writeFile(path, plist::Value(std::move(d))) == 0 ? 1 : 0;
}

__attribute__((visibility("default"))) int DsPrintJob_doPageSetup(DsPrintJob* job) {
  if (!job) return 0;
  // Without a window system the dialog goes only to a program whose test
  // script answers its dialogs; nobody else could answer it.
  const suite::ui::RunModalFunction scripted = haveWindowSystem() ? nullptr : suite::ui::scriptedRunModal();
  if (!haveWindowSystem() && !(scripted && qobject_cast<QApplication*>(QCoreApplication::instance()))) return 0;
  QPrinter printer(QPrinter::HighResolution);
  applySettings(*job, printer);
  QPageSetupDialog dialog(&printer);
  if (scripted) {
    // The script names the buttons it clicks.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
      if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setObjectName("okButton");
      if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel)) cancel->setObjectName("cancelButton");
    }
  }
  if ((scripted ? scripted(dialog) : dialog.exec()) != QDialog::Accepted) return 0;
  takeSettings(*job, printer);
  return 1;
}

__attribute__((visibility("default"))) const char* DsPrintJob_failureReason(DsPrintJob* job) {
  return job ? job->failure.c_str() : "";
}

__attribute__((visibility("default"))) void DsPrintJob_release(DsPrintJob* job) {
  std::unique_ptr<DsPrintJob> owned(job);
}

}  // extern "C"
