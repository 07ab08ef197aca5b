/*
 * Draws form pages and photograph-like pages as one-bit bitmaps, and writes and reads such bitmaps
 * as TIFF. A form is laid out in millimetres, painted through one transform onto a grey image,
 * then cut to black and white, while the rules, boxes and frames are counted beside it. A photo
 * page is computed pixel by pixel without the painter. The bitmaps share one layout that the TIFF
 * functions rely on: 1 is ink, the highest bit of a byte is the leftmost pixel, and rows are
 * padded to whole bytes.
 */
#include "tools/formpages/FormPages.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace formpages {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kMarginMm = 20;
constexpr double kTableTopMm = 40;
constexpr double kRowMm = 8.5;            // mean row height; rows vary around it
constexpr double kRuleMm = 0.3;           // ruling line thickness
constexpr double kBoxMm = 4;              // check box side
constexpr double kBoxRuleMm = 0.25;
constexpr double kBoxPitchMm = 28;
constexpr double kFrameHeightMm = 30;
constexpr double kGapEveryMm = 25;        // broken ruling: one gap this often
constexpr double kGapPixels = 2;          // broken ruling: each break this wide on the page
constexpr int kLabelPoints = 9;
constexpr int kTextPoints = 8;
constexpr int kInkThreshold = 128;
constexpr double kTextLineMm = 8;

// Both lists hold ten entries, and the indices below are taken modulo 10, so a change of length
// must change those too.
const char* const kLabels[] = {"Name", "Date", "Amount", "Code", "Remarks", "Item", "Price", "Qty", "Ref", "Sign"};
const char* const kWords[] = {"Miller", "2024-03-01", "125.40", "AX-77", "paid", "Bolts", "9.99", "12", "R-5", "ok"};

// Text needs the toolkit's font machinery, which lives in an application object.
void ensureGuiApplication() {
  // An application object that already exists is used as it is. Otherwise the first call makes
  // one, on the calling thread, which Qt expects to be the main one. The argument variables are
  // static because Qt keeps referring to them for as long as the application lives.
  if (QGuiApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "formpages";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
}

// Takes millimetres and paints in page pixels; shift, turn and scale come from the painter's own
// transform. It keeps references, so the painter, the spec and the generator must outlive it.
class Drawing {
 public:
  Drawing(QPainter& p, const FormSpec& spec, std::mt19937& random)
      : p_(p), spec_(spec), random_(random), pxPerMm_(spec.dpi / kMmPerInch) {}

  double px(double mm) const { return mm * pxPerMm_; }

  // A ruling line as a filled bar, with small gaps when the ruling is broken.
  void rule(double x1, double y1, double x2, double y2, double thickMm) {
    // Thin rules never fall below one pixel before scaling: 0.25 mm at 72 dpi would be 0.71 pixels
    // and is drawn as 1.
    const double t = std::max(1.0, px(thickMm));
    // The longer extent decides the direction, and the bar is then axis-parallel: a horizontal one
    // uses y1 and ignores y2.
    const bool horizontal = std::fabs(y2 - y1) < std::fabs(x2 - x1);
    const double from = horizontal ? x1 : y1, to = horizontal ? x2 : y2;
    std::vector<std::pair<double, double>> pieces;
    if (spec_.brokenRuling) {
      std::uniform_real_distribution<double> offset(0, kGapEveryMm);
      // Positions in millimetres along the line.
      const double gapMm = kGapPixels / pxPerMm_;
      // The first break falls at random within the first 25 mm, later ones at a fixed pitch. At
      // 300 dpi a gap is 0.17 mm, so a rule from 20 to 80 with offset 10 gives 20 to 30, 30.17 to
      // 55 and 55.17 to 80. Each broken rule takes its offset from the shared generator, so adding
      // or reordering rules moves later breaks and the noise for the same seed.
      double at = from + offset(random_);
      double start = from;
      while (at < to - gapMm) {
        pieces.emplace_back(start, at);
        start = at + gapMm;
        at += kGapEveryMm;
      }
      pieces.emplace_back(start, to);
    } else {
      pieces.emplace_back(from, to);
    }
    // Only the line's own ends reach half a thickness further, to close the corners.
    for (size_t i = 0; i < pieces.size(); ++i) {
      const double a = px(pieces[i].first) - (i == 0 ? t / 2 : 0);
      const double b = px(pieces[i].second) + (i + 1 == pieces.size() ? t / 2 : 0);
      if (horizontal)
        p_.fillRect(QRectF(a, px(y1) - t / 2, b - a, t), Qt::black);
      else
        p_.fillRect(QRectF(px(x1) - t / 2, a, t, b - a), Qt::black);
    }
  }
  void hrule(double x1, double x2, double y, double thickMm = kRuleMm) { rule(x1, y, x2, y, thickMm); }
  void vrule(double x, double y1, double y2, double thickMm = kRuleMm) { rule(x, y1, x, y2, thickMm); }

  void box(double x, double y, double w, double h, double thickMm) {
    hrule(x, x + w, y, thickMm);
    hrule(x, x + w, y + h, thickMm);
    vrule(x, y, y + h, thickMm);
    vrule(x + w, y, y + h, thickMm);
  }

  // The position is the left end of the baseline, not the top of the letters. The size is set in
  // pixels from the page's own dpi, so 9 points at 300 dpi give 38 pixels whatever resolution the
  // image reports.
  void text(double xMm, double yMm, const char* s, int points) {
    QFont font("FreeSans");
    font.setPixelSize(std::max(6, int(std::lround(points / 72.0 * spec_.dpi))));
    p_.setFont(font);
    p_.setPen(Qt::black);
    p_.drawText(QPointF(px(xMm), px(yMm)), QString::fromUtf8(s));
  }

 private:
  QPainter& p_;
  const FormSpec& spec_;
  std::mt19937& random_;
  double pxPerMm_;
};

}  // namespace

FormPage renderFormPage(const FormSpec& spec) {
  ensureGuiApplication();
  FormPage page;
  page.dpi = spec.dpi;
  page.width = int(std::lround(spec.widthMm / kMmPerInch * spec.dpi));
  // Millimetres are rounded to whole pixels: 210 mm at 300 dpi become 2480.
  page.height = int(std::lround(spec.heightMm / kMmPerInch * spec.dpi));
  page.rowBytes = (page.width + 7) / 8;

  QImage image(page.width, page.height, QImage::Format_Grayscale8);
  image.fill(255);
  // The layout's geometry follows from its variant alone; the seed picks only
  // what differs between scans of one layout (breaks, noise).
  std::mt19937 geometry(unsigned(spec.variant) * 7919u + 17u);
  std::mt19937 random(spec.seed);
  {
    QPainter p(&image);
    // Without smoothing, edges are not blended into greys that the ink threshold would then have
    // to decide.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    const double pxPerMm = spec.dpi / kMmPerInch;
    QTransform t;
    // QTransform applies the last call first: a point is taken relative to the page centre,
    // scaled, turned, and only then put back with the shift. The shift is therefore in page
    // millimetres, neither scaled nor turned.
    t.translate(page.width / 2.0 + spec.shiftXmm * pxPerMm, page.height / 2.0 + spec.shiftYmm * pxPerMm);
    t.rotate(spec.rotationDegrees + (spec.halfTurn ? 180 : 0));
    t.scale(spec.scale, spec.scale);
    t.translate(-page.width / 2.0, -page.height / 2.0);
    p.setTransform(t);
    Drawing d(p, spec, random);

    // Row heights and column widths vary with the variant.
    std::uniform_real_distribution<double> jitter(0.75, 1.35);
    std::vector<double> rowY{kTableTopMm}, colX{kMarginMm};
    // The heading row is fixed at 10.2 mm and draws no number; the others lie between about 6.4
    // and 11.5 mm. Row heights come from the generator before column weights, so another row count
    // also changes the column widths.
    for (int r = 0; r < spec.rows; ++r) rowY.push_back(rowY.back() + kRowMm * (r == 0 ? 1.2 : jitter(geometry)));
    const double tableWidth = spec.widthMm - 2 * kMarginMm;
    std::vector<double> weights;
    for (int c = 0; c < spec.columns; ++c) weights.push_back(jitter(geometry));
    double sum = 0;
    for (double w : weights) sum += w;
    // Dividing by the sum makes the columns fill the table exactly: weights 0.8 and 1.2 over 170
    // mm give 68 and 102.
    for (int c = 0; c < spec.columns; ++c) colX.push_back(colX.back() + tableWidth * weights[c] / sum);

    if (spec.labels) d.text(kMarginMm, kTableTopMm - 10, "Order form", kLabelPoints + 4);
    for (int l = 0; l < spec.textLines; ++l) {
      std::string line;
      // The step of 3 shares no factor with 10, so the nine words of a line are all different.
      for (int w = 0; w < 9; ++w) line += std::string(kWords[(l * 7 + w * 3 + spec.variant) % 10]) + " ";
      d.text(kMarginMm, kTableTopMm + kTextLineMm * l, line.c_str(), kLabelPoints);
    }
    if (spec.rows > 0 && spec.columns > 0) {
      for (double y : rowY) d.hrule(colX.front(), colX.back(), y);
      for (double x : colX) d.vrule(x, rowY.front(), rowY.back());
      // Lines are counted, not cells: 5 rows and 3 columns add 6 horizontal and 4 vertical rules,
      // and the outline counts as one frame.
      page.horizontalRules += int(rowY.size());
      page.verticalRules += int(colX.size());
      page.frames += 1;
      for (int c = 0; c < spec.columns; ++c) {
        if (spec.labels) d.text(colX[c] + 2, rowY[1] - 3, kLabels[(c + spec.variant) % 10], kLabelPoints);
        // Row 0 holds the labels. About a third of the other cells stay empty, in a pattern that
        // moves with the variant.
        for (int r = 1; spec.filledText && r < spec.rows; ++r)
          if ((r + c + spec.variant) % 3 != 0) d.text(colX[c] + 2, rowY[r + 1] - 2.5, kWords[(r * 3 + c) % 10], kTextPoints);
      }
    }
    double y = rowY.back() + 12;
    for (int b = 0; b < spec.checkBoxes; ++b) {
      const double x = kMarginMm + b * kBoxPitchMm;
      d.box(x, y, kBoxMm, kBoxMm, kBoxRuleMm);
      if (spec.labels) d.text(x + kBoxMm + 2, y + kBoxMm - 0.5, kLabels[(b + 3) % 10], kLabelPoints);
    }
    page.checkBoxes = spec.checkBoxes;
    y += kBoxMm + 12;
    // Frames share the width between the margins with 10 mm between them: two on a 210 mm page are
    // 80 mm wide, at 20 and 110. The lower bound of 1 avoids dividing by zero when there are none.
    const double frameWidth = (spec.widthMm - 2 * kMarginMm - 10 * std::max(0, spec.frames - 1)) / std::max(1, spec.frames);
    for (int f = 0; f < spec.frames; ++f) {
      const double x = kMarginMm + f * (frameWidth + 10);
      d.box(x, y, frameWidth, kFrameHeightMm, kRuleMm);
      if (spec.labels) d.text(x + 3, y + 7, kLabels[(f + 6) % 10], kLabelPoints);
      if (spec.filledText) d.text(x + 3, y + 18, kWords[(f + 2) % 10], kTextPoints);
    }
    // The sides of frames count as rules; those of check boxes do not.
    page.horizontalRules += 2 * spec.frames;
    page.verticalRules += 2 * spec.frames;
    page.frames += spec.frames;
  }

  page.bits.assign(size_t(page.rowBytes) * page.height, 0);
  // The distribution requires a probability from 0 to 1, hence the clamp.
  std::bernoulli_distribution salt(std::clamp(spec.saltNoise, 0.0, 1.0));
  for (int yy = 0; yy < page.height; ++yy) {
    const uchar* in = image.constScanLine(yy);
    uint8_t* out = page.bits.data() + size_t(yy) * page.rowBytes;
    for (int x = 0; x < page.width; ++x) {
      // Noise only adds ink. A number is drawn just for pixels that are still white, so the noise
      // pattern depends on what was painted as well as on the seed.
      const bool ink = in[x] < kInkThreshold || (spec.saltNoise > 0 && salt(random));
      if (ink) out[x / 8] |= uint8_t(0x80 >> (x % 8));
    }
  }
  return page;
}

bool writeTiff(const FormPage& page, const std::string& path) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(page.width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(page.height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  // Min-is-white means a 1 bit is black, as in the page, so rows are written without inversion.
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(page.height));
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(page.dpi));
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(page.dpi));
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  // The page is const but libtiff takes a writable pointer, so each row passes through this
  // buffer.
  std::vector<uint8_t> row(size_t(page.rowBytes));
  bool ok = true;
  for (int y = 0; y < page.height && ok; ++y) {
    std::copy_n(page.bits.data() + size_t(y) * page.rowBytes, page.rowBytes, row.data());
    ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) >= 0;
  }
  TIFFClose(tif);
  return ok;
}

// Fills in only size, resolution and bits; the counts of rules, boxes and frames keep their
// values. A file rejected by its header leaves the page untouched, while a failed row leaves it
// partly filled.
bool readTiff(const std::string& path, FormPage& page) {
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (!tif) return false;
  uint32_t w = 0, h = 0;
  uint16_t bits = 0, photometric = PHOTOMETRIC_MINISWHITE;
  float dpi = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetField(tif, TIFFTAG_XRESOLUTION, &dpi);
  bool ok = bits == 1 && w > 0 && h > 0;
  if (ok) {
    page.width = int(w);
    page.height = int(h);
    // A file without a resolution tag gives 0 here.
    page.dpi = int(std::lround(dpi));
    page.rowBytes = (page.width + 7) / 8;
    page.bits.assign(size_t(page.rowBytes) * page.height, 0);
    for (uint32_t y = 0; y < h && ok; ++y) {
      uint8_t* row = page.bits.data() + size_t(y) * page.rowBytes;
      ok = TIFFReadScanline(tif, row, y, 0) >= 0;
      if (photometric == PHOTOMETRIC_MINISBLACK) {
        // Inverting also turns the padding bits to 1. At width 10 the last byte has two real
        // pixels, and the mask 0xC0 keeps just those.
        for (int i = 0; i < page.rowBytes; ++i) row[i] = uint8_t(~row[i]);
        // The padding bits past the last column are no ink.
        if (page.width % 8) row[page.rowBytes - 1] &= uint8_t(0xFF << (8 - page.width % 8));
      }
    }
  }
  TIFFClose(tif);
  return ok;
}

namespace {

constexpr int kPhotoBlobs = 40;
constexpr int kPhotoMidGrey = 128;  // made black and white here, as the dispatcher does
constexpr int kPhotoFieldStep = 8;  // the soft field is worked out on a grid this coarse
constexpr double kPhotoGrain = 22.0;

}  // namespace

FormPage renderPhotoPage(unsigned seed, int dpi) {
  const int width = static_cast<int>(std::lround(FormSpec{}.widthMm / kMmPerInch * dpi));
  const int height = static_cast<int>(std::lround(FormSpec{}.heightMm / kMmPerInch * dpi));
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  struct Blob {
    double x, y, radius, weight;
  };
  // Blob radii are meant for 300 dpi, 150 to 850 pixels, and shrink or grow with the resolution so
  // that they cover the same part of the paper.
  const double scale = dpi / 300.0;
  std::vector<Blob> blobs;
  // Values in a braced list are evaluated from left to right, so a seed gives its numbers to x, y,
  // radius and weight in that order.
  for (int i = 0; i < kPhotoBlobs; ++i)
    blobs.push_back({unit(random) * width, unit(random) * height, (150 + unit(random) * 700) * scale,
                     (unit(random) - 0.5) * 260});
  FormPage page;
  page.width = width;
  page.height = height;
  page.dpi = dpi;
  page.rowBytes = (width + 7) / 8;
  page.bits.assign(static_cast<size_t>(page.rowBytes) * height, 0);
  // The spare cells keep the lookup below inside the grid when the size is no multiple of the
  // step.
  const int gw = width / kPhotoFieldStep + 2, gh = height / kPhotoFieldStep + 2;
  std::vector<double> field(static_cast<size_t>(gw) * gh);
  for (int gy = 0; gy < gh; ++gy)
    for (int gx = 0; gx < gw; ++gx) {
      // The ground lies just above the mid grey, so even away from the blobs the grain turns about
      // 29 pixels in 100 black.
      double v = 140;
      for (const Blob& b : blobs) {
        const double dx = gx * kPhotoFieldStep - b.x, dy = gy * kPhotoFieldStep - b.y;
        // A blob adds its full weight at its centre and about 0.61 of it one radius away: with
        // weight -100, 140 falls to 40 and to 79.
        v += b.weight * std::exp(-(dx * dx + dy * dy) / (2 * b.radius * b.radius));
      }
      field[static_cast<size_t>(gy) * gw + gx] = v;
    }
  std::normal_distribution<double> grain(0.0, kPhotoGrain);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Each 8 by 8 block shares one field value without interpolation; the grain is drawn anew
      // for every pixel.
      const double v = field[static_cast<size_t>(y / kPhotoFieldStep) * gw + x / kPhotoFieldStep] + grain(random);
      if (v < kPhotoMidGrey) page.bits[static_cast<size_t>(y) * page.rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
    }
  return page;
}

}  // namespace formpages
