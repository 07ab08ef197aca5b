// A printing system for the engine's tests: pages recorded as calls, page
// formats and dialog answers set by the test.
#pragma once

#include "apps/tessaly/core/print/PrintingManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessaly::test {

struct RecordedCall {
  enum Kind { kLine, kFrame, kText, kImage } kind = kLine;
  double a = 0, b = 0, c = 0, d = 0;  // line x0 y0 x1 y1; frame top left bottom right; text x baseline
  std::string text;
  tagRECT destination{}, source{};
  std::int32_t imageWidth = 0, imageHeight = 0;
  std::uint32_t centrePixel = 0;  // the image's middle pixel, 0x00RRGGBB
  std::vector<std::uint32_t> pixels;  // all of them, row by row, 0x00RRGGBB
  std::uint32_t at(std::int32_t x, std::int32_t y) const {
    return pixels.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(imageWidth) + static_cast<std::size_t>(x));
  }
};

class RecordingPort : public PrintPort {
 public:
  void Line(double x0, double y0, double x1, double y1) override;
  void FrameRect(double top, double left, double bottom, double right) override;
  void Text(double x, double baseline, const std::string& text, std::int16_t font, std::int16_t size,
            std::int16_t face, std::uint16_t red, std::uint16_t green, std::uint16_t blue) override;
  // Seven points a character.
  double TextWidth(const std::string& text, std::int16_t font, std::int16_t size, std::int16_t face) override;
  void Image(QX_ZEL_TAG* image, const tagRECT& destination, const tagRECT& source) override;
  std::vector<RecordedCall> calls;
  std::vector<RecordedCall> of(RecordedCall::Kind kind) const;
};

class RecordingManager : public PrintingManager {
 public:
  RecordingManager();
  OSStatus BeginPrinting() override { return beginStatus; }
  void EndPrinting() override { ++endings; }
  PMPageFormat DefaultPageFormat() override { return format; }
  OSStatus ValidatePageFormat(PMPageFormat& f) override {
    validated.push_back(f);
    return noErr;
  }
  OSStatus PageSetupDialog(PMPageFormat& f) override {
    ++pageSetups;
    pageSetupOpenedOn.push_back(f);
    f.hResolution = format.hResolution;
    if (pageSetupChoice) pageSetupChoice(f);
    return pageSetupAnswer;
  }
  OSStatus PrintDialog(const PMPageFormat&, PMPrintSettings& s) override {
    ++printDialogs;
    s = settings;
    return printAnswer;
  }
  OSStatus BeginDocument(const PMPageFormat& f, const PMPrintSettings&) override {
    documentFormat = f;
    ++documents;
    return noErr;
  }
  OSStatus BeginPage(PrintPort** port) override;
  OSStatus EndPage() override { return pageStatus; }
  OSStatus EndDocument() override { return noErr; }

  PMPageFormat format;  // A4 portrait at 72 dpi, 18-point margins
  PMPrintSettings settings;
  OSStatus beginStatus = noErr, pageSetupAnswer = noErr, printAnswer = noErr, pageStatus = noErr;
  int pageSetups = 0, printDialogs = 0, documents = 0, endings = 0;
  PMPageFormat documentFormat;
  std::vector<PMPageFormat> validated;
  // The format each page setup dialog opened on, and what the user changes there.
  std::vector<PMPageFormat> pageSetupOpenedOn;
  std::function<void(PMPageFormat&)> pageSetupChoice;
  std::vector<std::unique_ptr<RecordingPort>> pages;
};

}  // namespace tessaly::test
