/*
 * Records what the engine draws instead of printing it, so tests can inspect each page afterwards.
 * The manager hands out a new port for each page, and each drawing call on that port appends one
 * record to its list in drawing order.
 */
#include "apps/tessaly/tests/RecordingPrint.h"

#include "libs/zelcore/QxAccess.h"

namespace tessaly::test {

namespace {
RecordedCall call(RecordedCall::Kind kind, double a, double b, double c, double d) {
  RecordedCall r;
  r.kind = kind;
  r.a = a;
  r.b = b;
  r.c = c;
  r.d = d;
  return r;
}
}  // namespace

void RecordingPort::Line(double x0, double y0, double x1, double y1) {
  calls.push_back(call(RecordedCall::kLine, x0, y0, x1, y1));
}

void RecordingPort::FrameRect(double top, double left, double bottom, double right) {
  calls.push_back(call(RecordedCall::kFrame, top, left, bottom, right));
}

// Font, size, face and colour are not recorded, so a test cannot check them here.
void RecordingPort::Text(double x, double baseline, const std::string& text, std::int16_t, std::int16_t, std::int16_t,
                         std::uint16_t, std::uint16_t, std::uint16_t) {
  RecordedCall c = call(RecordedCall::kText, x, baseline, 0, 0);
  c.text = text;
  calls.push_back(c);
}

// The width depends on the byte count alone: "ab" is 14 points in any font, and a UTF-8 letter of
// two bytes counts twice.
double RecordingPort::TextWidth(const std::string& text, std::int16_t, std::int16_t, std::int16_t) {
  return 7.0 * static_cast<double>(text.size());
}

// The pixels are copied into the record, which therefore stays valid after the image is released.
void RecordingPort::Image(QX_ZEL_TAG* image, const tagRECT& destination, const tagRECT& source) {
  RecordedCall c = call(RecordedCall::kImage, 0, 0, 0, 0);
  c.destination = destination;
  c.source = source;
  c.imageWidth = image->width;
  c.imageHeight = image->height;
  std::uint8_t rgb[3] = {0, 0, 0};
  // The same column as first and last reads a single pixel. If the read fails, centrePixel stays
  // 0.
  if (qxZelGetTrueHorLine(image, image->width / 2, image->width / 2, image->height / 2, rgb) == 0)
    c.centrePixel = (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) | rgb[2];
  std::vector<std::uint8_t> row(static_cast<std::size_t>(image->width) * 3);
  for (std::int32_t y = 0; y < image->height; ++y) {
    // A failed row ends the copy, leaving pixels short; at() then throws for the rows that were
    // not read.
    if (qxZelGetTrueHorLine(image, 0, image->width - 1, y, row.data()) != 0) break;
    for (std::int32_t x = 0; x < image->width; ++x)
      c.pixels.push_back((std::uint32_t{row[3 * x]} << 16) | (std::uint32_t{row[3 * x + 1]} << 8) | row[3 * x + 2]);
  }
  calls.push_back(c);
}

std::vector<RecordedCall> RecordingPort::of(RecordedCall::Kind kind) const {
  std::vector<RecordedCall> out;
  for (const auto& c : calls)
    if (c.kind == kind) out.push_back(c);
  return out;
}

RecordingManager::RecordingManager() {
  // Rectangles are top, left, bottom, right in points from the printable area's corner, so the
  // paper starts at -18 and the printable area at 0.
  format.paperRect = {-18, -18, 841.89 - 18, 595.276 - 18};
  format.pageRect = {0, 0, 841.89 - 36, 595.276 - 36};
}

OSStatus RecordingManager::BeginPage(PrintPort** port) {
  // Ports are held by pointer, so one handed out earlier stays valid as the list grows.
  pages.push_back(std::make_unique<RecordingPort>());
  *port = pages.back().get();
  return noErr;
}

}  // namespace tessaly::test
