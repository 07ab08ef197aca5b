/*
 * Draws known English paragraphs as page images and measures how well recognised text matches
 * them. writeTextPages returns the words it drew, split by wordsOf; a recognised text split by the
 * same function can then be scored against them with wordsInOrder. Sharing the splitter keeps case
 * and punctuation out of the comparison.
 */
#include "tools/sanepages/TextPages.h"

#include "libs/scanhost/UniqueName.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace sanepages {

namespace {

// Running English text, none of it tuned on; page n carries paragraph n mod 3.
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
constexpr double kLetterWidthInches = 8.5, kLetterHeightInches = 11;
constexpr double kMetresPerInch = 0.0254;
constexpr int kTypePoints = 12;
constexpr int kPointsPerInch = 72;

// Fonts need an application object; a test process that has none gets one
// of its own, offscreen, for its lifetime.
void ensureApplication() {
  if (QCoreApplication::instance()) return;
  // QGuiApplication keeps references to argc and argv, so these are static like the application
  // itself.
  static int argc = 3;
  static char name[] = "sanepages", platform[] = "-platform", offscreen[] = "offscreen";
  static char* argv[] = {name, platform, offscreen, nullptr};
  static QGuiApplication app(argc, argv);
}

}  // namespace

std::vector<std::string> writeTextPages(const std::string& folder, int count, int dotsPerInch) {
  ensureApplication();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::vector<std::string> words;
  // Images store dots per metre, rounded here: 300 / 0.0254 gives 11811.
  const int dotsPerMetre = static_cast<int>(dotsPerInch / kMetresPerInch + 0.5);
  for (int p = 0; p < count; ++p) {
    // At 300 dots per inch a page is 2550 by 3300 pixels.
    QImage page(static_cast<int>(kLetterWidthInches * dotsPerInch), static_cast<int>(kLetterHeightInches * dotsPerInch),
                QImage::Format_Grayscale8);
    page.fill(Qt::white);
    page.setDotsPerMeterX(dotsPerMetre);
    page.setDotsPerMeterY(dotsPerMetre);
    const char* paragraph = kParagraphs[static_cast<std::size_t>(p) % std::size(kParagraphs)];
    QPainter painter(&page);
    QFont font("DejaVu Serif");
    // Set in pixels, so the size follows dotsPerInch and not the screen: 12 * 300 / 72 = 50.
    // Multiplying first matters, as 12 / 72 is 0 in integers.
    font.setPixelSize(kTypePoints * dotsPerInch / kPointsPerInch);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // One inch of margin on each side; at 300 dots per inch the text wraps within 1950 by 2700
    // pixels.
    painter.drawText(QRect(dotsPerInch, dotsPerInch, page.width() - 2 * dotsPerInch, page.height() - 2 * dotsPerInch),
                     Qt::TextWordWrap, QString::fromUtf8(paragraph));
    painter.end();
    // One failed page drops the words gathered so far, though the pages already written stay in
    // the folder.
    if (!page.save(QString::fromStdString(folder + "/p" + scanhost::paddedNumber(p) + ".png"))) return {};
    for (auto& w : wordsOf(paragraph)) words.push_back(std::move(w));
  }
  return words;
}

std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> out;
  std::string w;
  // The added space ends a last word that runs to the end of the text. Any other character splits
  // too, so "don't" gives "don" and "t".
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

// Length of the longest common subsequence, kept in two rows. row[j] is the best count for the
// expected words so far against the first j found words. Expected a b c against found a c b gives
// 2.
std::size_t wordsInOrder(const std::vector<std::string>& expected, const std::vector<std::string>& found) {
  std::vector<std::size_t> row(found.size() + 1, 0), next(found.size() + 1, 0);
  for (const std::string& e : expected) {
    for (std::size_t j = 0; j < found.size(); ++j)
      next[j + 1] = e == found[j] ? row[j] + 1 : std::max(next[j], row[j + 1]);
    // After the swap row holds the newest results; the old ones in next are overwritten on the
    // next pass, and column 0 stays 0.
    std::swap(row, next);
  }
  return row[found.size()];
}

}  // namespace sanepages
