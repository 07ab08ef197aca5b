// Recognition of a scan in the real programs: Dossimo over the folder-of-
// pictures SANE backend hands the pages to the OCR helper with its databases.
#include "apps/dossimo/capture/tests/ScanProgramFixture.h"

#include <QGuiApplication>

using ScanOCRProgramTest = ScanProgramTest;

namespace {

// Running English text, none of it tuned on: the words the pages carry.
const char* const kParagraphs[] = {
    "The committee met on Tuesday morning to review the annual budget and the plans for the new library building. "
    "Several members asked why the costs of heating and lighting had risen so sharply since the previous winter, "
    "and the treasurer promised to bring a detailed account to the next meeting.",
    "Our garden produced more tomatoes than we could possibly eat, so we gave baskets of them to the neighbours and "
    "made sauce with the rest. The children helped to wash the jars, and by evening the kitchen smelled of basil, "
    "garlic and warm bread.",
    "Please return the signed contract before the end of the month, together with a copy of your insurance "
    "certificate. If you have any questions about the delivery schedule or the payment terms, write to our office "
    "and we will answer within two working days.",
};

// Words of a text, lower case, letters and digits only.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> out;
  std::string w;
  for (const char c : text + " ") {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!w.empty()) {
      out.push_back(w);
      w.clear();
    }
  }
  return out;
}

// How many of `expected` appear in `found` in the same order.
std::size_t wordsInOrder(const std::vector<std::string>& expected, const std::vector<std::string>& found) {
  std::vector<std::size_t> row(found.size() + 1, 0), next(found.size() + 1, 0);
  for (const std::string& e : expected) {
    for (std::size_t j = 0; j < found.size(); ++j)
      next[j + 1] = e == found[j] ? row[j] + 1 : std::max(next[j], row[j + 1]);
    std::swap(row, next);
  }
  return row[found.size()];
}

}  // namespace

// A scan handed to the real OCR helper: three English pages at 300 dpi from
// the feeder, one searchable three-page PDF back, filed in the library.
TEST_F(ScanOCRProgramTest, APDFScanWithRecognitionComesBackFromTheHelper) {
  // The pages are drawn with the toolkit's fonts (offscreen, set up by the fixture).
  static int argc = 1;
  static char name[] = "dossimo_scan_ocr_program_tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  const std::string pages = sandbox.path("pages");
  for (const auto& e : fs::directory_iterator(pages)) fs::remove(e.path());
  constexpr int kDpi = 300;
  std::vector<std::string> expected;
  for (int p = 0; p < 3; ++p) {
    QImage page(8 * kDpi + kDpi / 2, 11 * kDpi, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(int(kDpi / 0.0254 + 0.5));
    page.setDotsPerMeterY(int(kDpi / 0.0254 + 0.5));
    QPainter painter(&page);
    QFont font("DejaVu Serif");
    font.setPixelSize(12 * kDpi / 72);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QString text = QString::fromUtf8(kParagraphs[p]);
    painter.drawText(QRect(kDpi, kDpi, page.width() - 2 * kDpi, page.height() - 2 * kDpi), Qt::TextWordWrap, text);
    painter.end();
    ASSERT_TRUE(page.save(QString::fromStdString(pages + "/p" + scanhost::paddedNumber(p) + ".png")));
    for (const auto& w : wordsOf(kParagraphs[p])) expected.push_back(w);
  }
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  plist::Dict prefs;
  for (const char* key : {"isTWAINUI", "isFeeder", "savedDestination"}) prefs.set(key, 1);
  prefs.set("scanMode", 1);
  prefs.set("scanResolution", 4);  // 300 dpi
  prefs.set("savedType", 5);       // PDF
  prefs.set("PrefixName", "Scan");
  prefs.set("PrefixNumber", "001");
  ASSERT_EQ(plist::writeFile(env.dsScanPrefsFile(), plist::Value(prefs)), noErr);
  plist::Dict pdf;
  pdf.set("OCRMatrix", 1);
  pdf.set("Multi_PDFMatrix", 0);
  pdf.set("PDFSizeMatrix", 0);
  plist::Dict settings;
  settings.set("ocrLanguage", 2);  // English
  settings.set("PDFOption", pdf);
  ASSERT_EQ(plist::writeFile(env.dsPreferenceSettingFile(), plist::Value(settings)), noErr);
  start();
  ASSERT_EQ(hook({"menu", "acquire:"}), "ran");
  const std::string result = env.myDossimoFolder() + "/Scan001.pdf";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  while (!fs::exists(result) && std::chrono::steady_clock::now() < deadline) {
    ASSERT_EQ(hook({"idle"}), "idle");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_TRUE(fs::exists(result)) << suite::test::readAll(alertLog_);
  // Let the helper finish writing and Dossimo file it.
  ASSERT_EQ(hook({"idle"}), "idle");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const auto info = suite::test::runProgram("/usr/bin/pdfinfo", {result});
  const auto pagesAt = info.out.find("Pages:");
  ASSERT_NE(pagesAt, std::string::npos) << info.out;
  EXPECT_EQ(std::atoi(info.out.c_str() + pagesAt + 6), 3) << info.out;
  const auto text = suite::test::runProgram("/usr/bin/pdftotext", {"-layout", result, "-"});
  const std::vector<std::string> found = wordsOf(text.out);
  const std::size_t inOrder = wordsInOrder(expected, found);
  std::printf("words in order: %zu of %zu (%.1f %%)\n", inOrder, expected.size(), 100.0 * inOrder / expected.size());
  EXPECT_GE(double(inOrder), 0.95 * double(expected.size()));
  // Nothing of the job is left in ScanTemp, and the library holds the PDF alone (no stack).
  std::size_t left = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(env.scanTempFolderPath(), ec); it != fs::recursive_directory_iterator();
       it.increment(ec))
    left += it->is_regular_file();
  EXPECT_EQ(left, 0u);
  for (const auto& e : fs::directory_iterator(fs::path(result).parent_path()))
    EXPECT_NE(e.path().filename().string().rfind(".scanjob-", 0), 0u) << e.path();
  ASSERT_EQ(ev::sendEvent(ev::AppleEvent::make(ev::fourCC("aevt"), ev::fourCC("quit"), AppController::kSignature,
                                               ev::Descriptor::list())),
            noErr);
  int status = 0;
  ASSERT_EQ(::waitpid(pid_, &status, 0), pid_);
  pid_ = -1;
}
