// The text page with the headless word processor: a document the word
// processor wrote in RTF shows its bold, italic and coloured runs in two
// paragraphs, and written back by our writer the word processor's text
// export of it is unchanged; saved as Word 97 antiword reads the words, as
// Word XML xmllint accepts it.
#include "apps/vistrel/core/textpage/VtOCRPageController.h"
#include "apps/vistrel/core/textpage/VtRtfReader.h"
#include "platform/textdoc/TextDocument.h"
#include "platform/ui/Alert.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

namespace {

using suite::test::readAll;
using suite::test::runProgram;

// A view that keeps the text it is given.
class PlainView : public VtOCRView {
 public:
  // The text goes straight into a public field, so a test can look at the runs the page hands over
  // without any real widget.
  void setRichText(const VtRichText& t) override { text = t; }
  VtRichText richText() const override { return text; }
  void setHtml(const std::string&, const std::string&) override {}
  std::string html() const override { return {}; }
  // Printing and undo do nothing and report failure or no history, as the tests below use neither.
  bool printToPDF(const std::string&) override { return false; }
  bool canUndo() const override { return false; }
  bool canRedo() const override { return false; }
  void undo() override {}
  void redo() override {}
  void removeAllUndoActions() override {}
  VtRichText text;
};

// Gives the first run, in document order, that holds the words whole; a phrase split over two runs
// is not found and gives nullptr. The pointer leads into the text passed in, so it must not be
// used once that text is replaced.
const VtTextRun* runWith(const VtRichText& text, const std::string& words) {
  for (const VtTextParagraph& p : text.paragraphs)
    for (const VtTextRun& r : p.runs)
      if (r.text.find(words) != std::string::npos) return &r;
  return nullptr;
}

class VtTextPageDocumentsTest : public suite::test::SandboxTest {
 protected:
  PlainView view;
  // The page takes the address of the view, so the view has to be declared before it: members are
  // built in this order and destroyed in reverse.
  VtOCRPageController page{&view};
  suite::ui::AlertScript alerts;
};

TEST_F(VtTextPageDocumentsTest, TheWordProcessorsRtfShowsItsRunsAndOurWriterKeepsItsText) {
  const std::string html = sandbox.write(
      "in/source.html",
      "<html><body><p>First paragraph with <b>bold words</b> and <i>italic words</i>.</p>"
      "<p>Second paragraph in <span style=\"color:#ff0000\">red words</span> at the end.</p></body></html>");
  const std::string theirs = sandbox.path("in/theirs.rtf");
  suite::textdoc::Error error;
  ASSERT_TRUE(suite::textdoc::convertDocument(html, theirs, &error, "rtf")) << error.message;

  ASSERT_TRUE(page.loadTextFile(theirs)) << page.lastError();
  const VtTextRun* bold = runWith(view.text, "bold words");
  const VtTextRun* italic = runWith(view.text, "italic words");
  const VtTextRun* red = runWith(view.text, "red words");
  // The checks below dereference all three pointers, so a run that was not found has to end the
  // test here.
  ASSERT_TRUE(bold && italic && red);
  EXPECT_TRUE(bold->style.bold);
  // A reader that let bold run on into the italic words, or italic back into the bold ones, would
  // fail on these negative checks.
  EXPECT_FALSE(bold->style.italic);
  EXPECT_TRUE(italic->style.italic);
  EXPECT_FALSE(italic->style.bold);
  // The colour is packed as 0xRRGGBB, so #ff0000 in the HTML becomes 0xFF0000.
  EXPECT_EQ(red->style.color, 0xFF0000u);
  std::vector<std::string> paragraphs;
  // Paragraphs without text are left out, so an empty one in the word processor's RTF does not
  // upset the comparison.
  for (const VtTextParagraph& p : view.text.paragraphs)
    if (!p.text().empty()) paragraphs.push_back(p.text());
  EXPECT_EQ(paragraphs, (std::vector<std::string>{"First paragraph with bold words and italic words.",
                                                  "Second paragraph in red words at the end."}));

  const std::string ours = sandbox.path("in/ours.rtf");
  ASSERT_EQ(page.saveTextFile(ours), 1);
  const std::string theirText = sandbox.path("in/theirs.txt"), ourText = sandbox.path("in/ours.txt");
  // Both RTF files go through the same converter, so a difference between the exports comes from
  // the RTF itself. Plain text carries no bold or colour, so this compares words and paragraph
  // breaks only.
  ASSERT_TRUE(suite::textdoc::convertDocument(theirs, theirText, &error, "txt")) << error.message;
  ASSERT_TRUE(suite::textdoc::convertDocument(ours, ourText, &error, "txt")) << error.message;
  EXPECT_EQ(readAll(ourText), readAll(theirText));
  EXPECT_TRUE(alerts.alerts().empty());
}

TEST_F(VtTextPageDocumentsTest, WordDocumentsThatTheirReadersAccept) {
  // antiword refuses documents of a few words: the page holds a dozen lines.
  std::string lines = "Recognised words in a Word document\nand a second line";
  for (int i = 0; i < 12; ++i) lines += "\nA further line of recognised text, number " + std::to_string(i) + ".";
  VtRichText text = VtRichText::fromPlainText(lines);
  // The indexes need a first paragraph with at least one run, which the non-empty first line
  // provides.
  text.paragraphs[0].runs[0].style.bold = true;
  view.setRichText(text);
  const std::string base = sandbox.path("result");
  // The base path has no extension; the files are looked for below as result.doc and result.xml.
  ASSERT_EQ(page.saveAsOtherFormat(base, VtOCRPageController::doc), 1);
  const auto antiword = runProgram("/usr/bin/antiword", {base + ".doc"});
  EXPECT_EQ(antiword.exitCode, 0) << antiword.err;
  EXPECT_NE(antiword.out.find("Recognised words in a Word document"), std::string::npos) << antiword.out;
  EXPECT_NE(antiword.out.find("and a second line"), std::string::npos);

  ASSERT_EQ(page.saveAsOtherFormat(base, VtOCRPageController::xml), 1);
  // With --noout and no schema, xmllint prints no document and tells by its exit code whether the
  // XML is well-formed.
  const auto xmllint = runProgram("/usr/bin/xmllint", {"--noout", base + ".xml"});
  EXPECT_EQ(xmllint.exitCode, 0) << xmllint.err;
  EXPECT_NE(readAll(base + ".xml").find("Recognised words in a Word document"), std::string::npos);

  // Read back into the page through the word processor.
  ASSERT_TRUE(page.loadTextFile(base + ".doc")) << page.lastError();
  EXPECT_NE(view.text.plainText().find("and a second line"), std::string::npos);
  // Covers both saves and the load, since the alert script lives as long as the fixture.
  EXPECT_TRUE(alerts.alerts().empty());
}

}  // namespace
