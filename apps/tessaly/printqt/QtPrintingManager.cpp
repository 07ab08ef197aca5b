/*
 * Prints through Qt with one QPrinter per session. BeginPrinting creates the printer and has to
 * come first; page formats and dialogs then work on it, and page formats are read back from it.
 * BeginDocument puts a painter on the printer, scaled to points, and the pages are drawn through
 * one port on that painter. EndDocument finishes the drawing and submits the spool, and
 * EndPrinting releases whatever is left, also after a failure. Queued answers can stand in for
 * both dialogs.
 */
#include "apps/tessaly/printqt/QtPrintingManager.h"

#include "libs/zelcore/QxAccess.h"
#include "platform/print/QueueSpool.h"
#include "platform/quickdraw/Text.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <cstdlib>
#include <vector>

namespace {

constexpr double kPointsPerInch = 72;
constexpr OSStatus kPrintError = -30870;  // a general printing failure
constexpr char kJobTitle[] = "Tessaly";

// Dialog answers given in advance, used up first in, first out, one for each dialog call. They are
// shared by the whole process and are not cleared by BeginPrinting or EndPrinting, so unused ones
// wait for the next session.
struct Answers {
  std::deque<bool> pageSetup;
  std::deque<PrintAnswer> print;
};
Answers& answers() {
  static Answers a;
  return a;
}

bool offscreen() {
  const char* p = std::getenv("QT_QPA_PLATFORM");
  // A prefix test, so a platform name followed by options, such as "offscreen:...", matches too.
  return p && std::string(p).rfind("offscreen", 0) == 0;
}

// Used for both drawing and measuring, so a width from TextWidth fits the text as drawn. A size of
// 0 or less becomes 12, because Qt accepts only pixel sizes above zero.
QFont fontOf(std::int16_t number, std::int16_t size, std::int16_t face) {
  QFont font(QString::fromStdString(qd::installedFamily(number, static_cast<std::uint8_t>(face))));
  // The painter draws in points: a size in its own units is a size in points.
  font.setPixelSize(size > 0 ? size : 12);
  font.setBold(face & qd::bold);
  font.setItalic(face & qd::italic);
  font.setUnderline(face & qd::underline);
  return font;
}

// An image record as a Qt image (32-bit RGB), row by row.
QImage imageOf(QX_ZEL_TAG* image) {
  QImage out(image->width, image->height, QImage::Format_RGB32);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(image->width) * 3);
  for (int y = 0; y < image->height; ++y) {
    // One unreadable row gives up the whole picture: the null image makes PainterPort::Image draw
    // nothing, and the page goes on.
    if (qxZelGetTrueHorLine(image, 0, image->width - 1, y, row.data()) != 0) return {};
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    // The row holds red, green and blue bytes in turn, so pixel 2 comes from bytes 6, 7 and 8.
    // RGB32 has one QRgb per pixel, which is what lets the scan line be written through that
    // pointer.
    for (int x = 0; x < image->width; ++x) dst[x] = qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
  }
  return out;
}

// Draws in points only because BeginDocument has scaled the painter. It refers to the painter
// without owning it, so the manager drops the port before the painter.
class PainterPort : public PrintPort {
 public:
  explicit PainterPort(QPainter& painter) : p_(painter) {}
  void Line(double x0, double y0, double x1, double y1) override {
    p_.setPen(QPen(Qt::black, 1));
    p_.drawLine(QPointF(x0, y0), QPointF(x1, y1));
  }
  void FrameRect(double top, double left, double bottom, double right) override {
    p_.setPen(QPen(Qt::black, 1));
    p_.setBrush(Qt::NoBrush);
    // The one-point pen straddles the path, so the path is drawn half a point inside and the line
    // stays within the rectangle: edges 0 and 10 give a path from 0.5 to 9.5, whose stroke covers
    // exactly 0 to 10.
    p_.drawRect(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
  }
  void Text(double x, double baseline, const std::string& text, std::int16_t font, std::int16_t size,
            std::int16_t face, std::uint16_t red, std::uint16_t green, std::uint16_t blue) override {
    p_.setFont(fontOf(font, size, face));
    // Keeps the high byte of each 16-bit component: 65535 becomes 255.
    p_.setPen(QColor::fromRgb(red >> 8, green >> 8, blue >> 8));
    p_.drawText(QPointF(x, baseline), QString::fromStdString(text));
  }
  double TextWidth(const std::string& text, std::int16_t font, std::int16_t size, std::int16_t face) override {
    // Measured in points, as the page is drawn.
    return QFontMetricsF(fontOf(font, size, face)).horizontalAdvance(QString::fromStdString(text));
  }
  void Image(QX_ZEL_TAG* image, const tagRECT& d, const tagRECT& s) override {
    const QImage img = imageOf(image);
    if (img.isNull()) return;
    p_.setRenderHint(QPainter::SmoothPixmapTransform);
    p_.drawImage(QRectF(d.left, d.top, d.right - d.left, d.bottom - d.top), img,
                 QRectF(s.left, s.top, s.right - s.left, s.bottom - s.top));
  }

 private:
  QPainter& p_;
};

// Overwrites the format with what the printer holds, except for the two unadjusted-paper fields,
// which it leaves alone.
void fill(PMPageFormat& format, const QPrinter& printer) {
  const QPageLayout layout = printer.pageLayout();
  const QRectF paper = layout.fullRect(QPageLayout::Point);
  const QRectF page = layout.paintRect(QPageLayout::Point);
  format.landscape = layout.orientation() == QPageLayout::Landscape;
  // Page units are points; the device resolution is kept apart.
  format.hResolution = format.vResolution = kPointsPerInch;
  format.deviceResolution = printer.resolution();
  format.pageRect = {0, 0, page.height(), page.width()};
  // Moves the origin from the paper's corner to the imageable area's. Paper of 595 by 842 with
  // margins of 18 all round gives top -18, left -18, bottom 824, right 577.
  format.paperRect = {-page.top(), -page.left(), paper.height() - page.top(), paper.width() - page.left()};
  // The page size ignores the orientation, so landscape paper still reports its portrait width and
  // height, as the format's fields require.
  const QSizeF portrait = layout.pageSize().size(QPageSize::Point);
  format.paperWidth = portrait.width();
  format.paperHeight = portrait.height();
  // Units are changed on a copy, which converts the margins to points and leaves the printer's own
  // layout as it is.
  QPageLayout inPoints = layout;
  inPoints.setUnits(QPageLayout::Point);
  const QMarginsF least = inPoints.minimumMargins();
  format.printerMargins = {least.top(), least.left(), least.bottom(), least.right()};
}

}  // namespace

QtPrintingManager::QtPrintingManager() = default;
QtPrintingManager::~QtPrintingManager() = default;

void QtPrintingManager::QueuePageSetupAnswer(bool accept) { answers().pageSetup.push_back(accept); }
void QtPrintingManager::QueuePrintAnswer(const PrintAnswer& answer) { answers().print.push_back(answer); }
void QtPrintingManager::ClearAnswers() { answers() = {}; }

OSStatus QtPrintingManager::BeginPrinting() {
  error_.clear();
  requestedQueue_.clear();
  // A new printer for each session, so paper, queue or output file from an earlier one do not
  // carry over.
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  firstPage_ = true;
  return printer_ ? noErr : kPrintError;
}

// The painter ends while the printer it draws on still exists, and the printer goes last. The
// spool is dropped without being submitted, so a job that never reached EndDocument is not sent
// from here. After a normal EndDocument just the printer is left to release.
void QtPrintingManager::EndPrinting() {
  if (painter_ && painter_->isActive()) painter_->end();
  DropSpool();
  port_.reset();
  painter_.reset();
  printer_.reset();
}

PMPageFormat QtPrintingManager::DefaultPageFormat() {
  PMPageFormat format;
  // Without a session the caller gets the defaults of PMPageFormat.
  if (printer_) fill(format, *printer_);
  return format;
}

OSStatus QtPrintingManager::ValidatePageFormat(PMPageFormat& format) {
  if (!printer_) return kPrintError;
  // The paper asked for, as the printer's own size of it where it has one
  // (with the printer's margins for it).
  const QPageSize asked(QSizeF(format.paperWidth, format.paperHeight), QPageSize::Point, QString(),
                        QPageSize::FuzzyMatch);
  if (asked.isValid() && !asked.isEquivalentTo(printer_->pageLayout().pageSize())) printer_->setPageSize(asked);
  // Read after the paper is set, so that writing the layout back below does not restore the old
  // size.
  QPageLayout layout = printer_->pageLayout();
  layout.setOrientation(format.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  // Only the flag matters here; the unadjusted rectangle is handed back unchanged. Full page mode
  // has to be set before the margins, since the standard mode checks them against the printer's
  // minimum and can refuse 0.
  if (format.hasUnadjustedPaper) {
    // Borderless: the whole paper is the imageable area.
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(QMarginsF(0, 0, 0, 0));
  }
  printer_->setPageLayout(layout);
  if (format.hasUnadjustedPaper) printer_->setFullPage(true);
  const bool borderless = format.hasUnadjustedPaper;
  const PMRect unadjusted = format.unadjustedPaper;
  // The caller's request is replaced by what the printer now holds, so sizes and margins may
  // differ from those passed in.
  fill(format, *printer_);
  format.hasUnadjustedPaper = borderless;
  format.unadjustedPaper = unadjusted;
  return noErr;
}

// A queued answer wins; otherwise the dialog is shown, which as a widget needs a QApplication and
// a visible platform. With neither, the call counts as cancelled. The format is changed only on
// acceptance.
OSStatus QtPrintingManager::PageSetupDialog(PMPageFormat& format) {
  if (!printer_) return kPrintError;
  bool accepted = false;
  if (!answers().pageSetup.empty()) {
    accepted = answers().pageSetup.front();
    answers().pageSetup.pop_front();
  } else if (!offscreen() && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QPageSetupDialog dialog(printer_.get());
    accepted = dialog.exec() == QDialog::Accepted;
  }
  if (!accepted) return kPMCancel;
  fill(format, *printer_);
  return noErr;
}

OSStatus QtPrintingManager::PrintDialog(const PMPageFormat& format, PMPrintSettings& settings) {
  (void)format;
  if (!printer_) return kPrintError;
  if (!answers().print.empty()) {
    // Copied and removed before anything else, so a refusal uses up its answer too and afterAnswer
    // may queue new ones.
    const PrintAnswer a = answers().print.front();
    answers().print.pop_front();
    if (!a.accept) return kPMCancel;
    // A PDF file takes precedence over a queue; with both empty the printer's present output
    // stays.
    if (!a.pdfFile.empty()) {
      printer_->setOutputFormat(QPrinter::PdfFormat);
      printer_->setOutputFileName(QString::fromStdString(a.pdfFile));
    } else if (!a.queue.empty()) {
      printer_->setPrinterName(QString::fromStdString(a.queue));
      // A queue the print system does not list makes the printer fall back
      // to a file; the job still goes to the queue asked for, whose
      // scheduler then says why it cannot be printed.
      if (printer_->outputFormat() != QPrinter::NativeFormat) {
        printer_->setOutputFormat(QPrinter::NativeFormat);
        requestedQueue_ = a.queue;
      }
    }
    settings.firstPage = a.firstPage;
    settings.lastPage = a.lastPage;
    if (a.afterAnswer) a.afterAnswer();
    return noErr;
  }
  if (offscreen() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return kPMCancel;
  QPrintDialog dialog(printer_.get());
  if (dialog.exec() != QDialog::Accepted) return kPMCancel;
  // Any other choice in the dialog leaves the page range the caller passed in.
  if (printer_->printRange() == QPrinter::PageRange) {
    settings.firstPage = printer_->fromPage();
    settings.lastPage = printer_->toPage();
  }
  return noErr;
}

OSStatus QtPrintingManager::BeginDocument(const PMPageFormat& format, const PMPrintSettings& settings) {
  (void)format;
  (void)settings;
  // A job for a queue is drawn into a PDF of its own and handed to the
  // scheduler at the end, whose answer is checked.
  spool_ = std::make_unique<suite::print::QueueSpool>();
  // Must come before the painter begins, because a printer's output cannot be changed while it is
  // being painted on.
  if (!spool_->divert(*printer_, requestedQueue_, error_)) return kPrintError;
  painter_ = std::make_unique<QPainter>();
  // A failed begin leaves the inactive painter and the spool in place; EndPrinting tests isActive
  // and clears both.
  if (!painter_->begin(printer_.get())) {
    error_ = "The printer or file cannot be opened.";
    return kPrintError;
  }
  // Points from the imageable area's top left.
  const double scale = printer_->resolution() / kPointsPerInch;
  // At 1200 dots an inch one point becomes about 16.67 device dots.
  painter_->scale(scale, scale);
  port_ = std::make_unique<PainterPort>(*painter_);
  firstPage_ = true;
  return noErr;
}

OSStatus QtPrintingManager::BeginPage(PrintPort** port) {
  if (!painter_ || !port_) return kPrintError;
  // The painter's begin has already opened the first page, so asking for a new one there would
  // print a blank sheet first.
  if (!firstPage_ && !printer_->newPage()) {
    error_ = "A new page cannot be started.";
    return kPrintError;
  }
  firstPage_ = false;
  *port = port_.get();
  return noErr;
}

// Nothing to do: a page is closed by the next newPage or by the painter's end.
OSStatus QtPrintingManager::EndPage() { return noErr; }

OSStatus QtPrintingManager::EndDocument() {
  // With no document open, or one already ended, this succeeds without doing anything.
  if (!painter_) return noErr;
  // Ending the painter completes the output, so it has to happen before the spool is submitted.
  const bool ok = painter_->end();
  port_.reset();
  painter_.reset();
  if (!ok) {
    error_ = "The document cannot be finished.";
    DropSpool();
    return kPrintError;
  }
  if (printer_->printerState() == QPrinter::Error) {
    DropSpool();
    return kPrintError;
  }
  std::string reason;
  const bool sent = !spool_ || spool_->submit(kJobTitle, reason);
  // Dropped whether or not the job was accepted; the reason is in a local string and outlives the
  // spool.
  DropSpool();
  if (!sent) {
    error_ = reason;
    return kPrintError;
  }
  return noErr;
}

void QtPrintingManager::DropSpool() { spool_.reset(); }
