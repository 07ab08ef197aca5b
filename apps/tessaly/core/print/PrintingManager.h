// What the printing engine asks of the printing system: a session, page
// formats and print settings, the page setup and print dialogs, and a
// document of pages drawn through a port in points. The Qt back end prints
// through Qt PrintSupport (a CUPS queue or a PDF file); tests use a
// recording one.
#pragma once

#include "libs/zelcore/QxTypes.h"
#include "platform/files/MacTypes.h"

#include <cstdint>
#include <string>

// A rectangle of the printing system: doubles, points.
struct PMRect {
  double top = 0, left = 0, bottom = 0, right = 0;
};

struct PMPageFormat {
  bool landscape = false;
  // Page units an inch (the page and paper rectangles are in page units).
  double hResolution = 72, vResolution = 72;
  // The device's own dots per inch (pictures are resampled for it).
  double deviceResolution = 72;
  // The paper relative to the imageable area's top left (margins negative).
  PMRect paperRect;
  // The imageable area, from (0, 0).
  PMRect pageRect;
  // Set for borderless printing: the paper rectangle the printer is given.
  bool hasUnadjustedPaper = false;
  PMRect unadjustedPaper;
  // Paper size in points, portrait.
  double paperWidth = 595.276, paperHeight = 841.89;
  // The least margins (points) the printer prints within on this paper, as
  // its driver declares them; all 0 for a printer that prints to the edge.
  PMRect printerMargins;
};

struct PMPrintSettings {
  std::int32_t firstPage = 1;
  std::int32_t lastPage = INT32_MAX;
  std::int32_t copies = 1;
};

inline constexpr OSStatus kPMCancel = 128;

// Drawing in points in the imageable area's coordinates.
class PrintPort {
 public:
  virtual ~PrintPort() = default;
  virtual void Line(double x0, double y0, double x1, double y1) = 0;
  virtual void FrameRect(double top, double left, double bottom, double right) = 0;
  // A text with its base line at y, in the font number, size (points),
  // face bits and colour (16-bit components).
  virtual void Text(double x, double baseline, const std::string& text, std::int16_t font, std::int16_t size,
                    std::int16_t face, std::uint16_t red, std::uint16_t green, std::uint16_t blue) = 0;
  virtual double TextWidth(const std::string& text, std::int16_t font, std::int16_t size, std::int16_t face) = 0;
  // The source rectangle of the image (pixels) drawn into the destination
  // rectangle (points).
  virtual void Image(QX_ZEL_TAG* image, const tagRECT& destination, const tagRECT& source) = 0;
};

class PrintingManager {
 public:
  virtual ~PrintingManager() = default;
  virtual OSStatus BeginPrinting() = 0;
  virtual void EndPrinting() = 0;
  // A page format of the printer's default paper, portrait.
  virtual PMPageFormat DefaultPageFormat() = 0;
  // Recomputes the page format (after a paper rectangle or orientation was set).
  virtual OSStatus ValidatePageFormat(PMPageFormat& format) = 0;
  // kPMCancel when left without accepting.
  virtual OSStatus PageSetupDialog(PMPageFormat& format) = 0;
  virtual OSStatus PrintDialog(const PMPageFormat& format, PMPrintSettings& settings) = 0;
  virtual OSStatus BeginDocument(const PMPageFormat& format, const PMPrintSettings& settings) = 0;
  virtual OSStatus BeginPage(PrintPort** port) = 0;
  virtual OSStatus EndPage() = 0;
  virtual OSStatus EndDocument() = 0;
  // The error reported by the last failing call ("" when none).
  virtual std::string LastError() const { return {}; }
};

// The program's printing system (the Qt one in the program; null headless).
PrintingManager* GetPrintingManager();
void SetPrintingManager(PrintingManager* manager);
