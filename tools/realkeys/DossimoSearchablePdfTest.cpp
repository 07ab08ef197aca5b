// Pictures saved as searchable PDFs from Dossimo's File menu under a private
// X server, with the real recognition helper and engine: a photo, on which
// the engine finds no text, is the PDF's picture alone with no text layer.
#include "tools/realkeys/RealKeys.h"

#include "tools/testkit/Sandbox.h"

#include <QImage>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <random>
#include <regex>
#include <string>

namespace realkeys {
namespace {

namespace fs = std::filesystem;

// A photograph-like picture: colour gradients with noise, no text anywhere,
// and a plain band of one colour down its left side for the test to find
// its cell by.
constexpr int kPhotoWidth = 640, kPhotoHeight = 480;
constexpr int kNoise = 12;
constexpr int kBandWidth = 160;
const QColor kBand(40, 180, 60);
// How long the helper may take to start, recognise and write the PDF.
constexpr auto kPdfWritten = 180s;

bool writePhoto(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  QImage image(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> noise(-kNoise, kNoise);
  const auto clamp = [](int v) { return std::clamp(v, 0, 255); };
  for (int y = 0; y < kPhotoHeight; ++y)
    for (int x = 0; x < kPhotoWidth; ++x)
      image.setPixel(x, y,
                     x < kBandWidth ? kBand.rgb()
                                    : qRgb(clamp(x * 255 / kPhotoWidth + noise(rng)),
                                           clamp(y * 255 / kPhotoHeight + noise(rng)), clamp((x + y) % 256 + noise(rng))));
  return image.save(QString::fromStdString(path), "JPEG");
}

// The preferences of a user who chose "Searchable" PDFs in English.
const char* const kSearchablePreferences = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>ocrLanguage</key><integer>2</integer>
<key>PDFOption</key><dict>
<key>OCRMatrix</key><integer>1</integer>
<key>Multi_PDFMatrix</key><integer>0</integer>
<key>PDFSizeMatrix</key><integer>0</integer>
</dict></dict></plist>
)";

// A page of typed words, made by ImageMagick, with a plain band as above.
bool writeTextPage(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  const auto made = suite::test::runProgram(
      "/usr/bin/convert", {"-size", "2400x800", "xc:white", "-fill", "rgb(40,180,60)", "-draw", "rectangle 0,0 159,799",
                           "-font", "DejaVu-Serif", "-pointsize", "48", "-fill", "black", "-annotate", "+300+200",
                           "The committee met on Tuesday morning", "-density", "300", "-units", "PixelsPerInch", path});
  return made.exitCode == 0 && fs::exists(path);
}

struct Page {
  const char* name;
  bool (*write)(const std::string& path);
  const char* words;  // what the PDF's text layer holds ("" for none)
  const char* size;   // the picture's size as pdfimages lists it
};

// A photo gets no text layer; a page of words, saved the same way, does, so
// the recognition did run on the photo and found nothing.
class DossimoSearchablePdf : public RealKeysTest, public ::testing::WithParamInterface<Page> {
 protected:
  std::string folder() const { return sandbox.home() + "/Documents/My Dossimo"; }
};

TEST_P(DossimoSearchablePdf, SavedSearchableItsTextLayerHoldsWhatThePageSays) {
  const Page& page = GetParam();
  ASSERT_TRUE(page.write(folder() + "/" + page.name));
  sandbox.write("home/.config/Dossimo Preferences/Ds9/DsSetting/Settings/DsPreferenceSetting.plist",
                kSearchablePreferences);
  ASSERT_FALSE(start("Dossimo", "^Dossimo$").empty()) << session->errorOutput(program);
  const QRect band = waitForColour(kBand);
  ASSERT_FALSE(band.isEmpty()) << "the picture never showed";
  ASSERT_TRUE(clickAt(band));
  // File: New Folder, Properties, Save As, Save as PDF.
  openMenu(1);
  for (int i = 0; i < 3; ++i) press("Down");
  press("Return");
  const std::string panel = session->waitForWindow(suite::test::windowNamed("^Save"), 30s);
  ASSERT_FALSE(panel.empty()) << "no save panel";
  press("ctrl+a");
  ASSERT_TRUE(session->type("searchable.pdf"));
  press("Return");
  const std::string pdf = folder() + "/searchable.pdf";
  // Written whole: a PDF the reader lists.
  ASSERT_TRUE(suite::test::waitUntil(
      [&] { return fs::exists(pdf) && suite::test::runProgram("/usr/bin/pdfinfo", {pdf}).exitCode == 0; }, kPdfWritten))
      << "no PDF written";
  std::string text = suite::test::runProgram("/usr/bin/pdftotext", {pdf, "-"}).out;
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
             text.end());
  std::string words = page.words;
  words.erase(std::remove(words.begin(), words.end(), ' '), words.end());
  EXPECT_EQ(text, words);
  const std::string images = suite::test::runProgram("/usr/bin/pdfimages", {"-list", pdf}).out;
  EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 3) << images;  // two heading lines, one image
  EXPECT_TRUE(std::regex_search(images, std::regex(page.size))) << images;
  const std::string fonts = suite::test::runProgram("/usr/bin/pdffonts", {pdf}).out;
  // The heading alone for no text; a line more for the text layer's face.
  EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), words.empty() ? 2 : 3) << fonts;
  EXPECT_EQ(rawKeys(), "");

  // A session with a recognition leaves the console quiet: the program's,
  // its helper's and the engine's notes go to the log alone.
  ::kill(program, SIGTERM);
  ASSERT_TRUE(session->waitForExit(program, 30s).has_value());
  std::string console;
  int streams = 0;
  for (const auto& entry : fs::directory_iterator(sandbox.path("x11")))
    if (const std::string name = entry.path().filename().string();
        name.rfind("Dossimo.", 0) == 0 && (name.ends_with(".out") || name.ends_with(".err"))) {
      console += suite::test::readAll(entry.path().string());
      ++streams;
    }
  EXPECT_EQ(streams, 2) << "the program's standard output and error were not found";
  EXPECT_EQ(console, "");
}

INSTANTIATE_TEST_SUITE_P(PhotoAndWords, DossimoSearchablePdf,
                         ::testing::Values(Page{"photo.jpg", writePhoto, "", " 640 +480 "},
                                           Page{"words.png", writeTextPage, "The committee met on Tuesday morning",
                                                " 2400 +800 "}),
                         [](const auto& info) { return std::string(info.param.words[0] ? "Words" : "Photo"); });

}  // namespace
}  // namespace realkeys
