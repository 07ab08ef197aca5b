// The text page without a toolkit: the RTF reader over good and damaged
// documents, the writer read back, loading and saving through a view of the
// test's own (every type, safe replacement, refusals the user is told of),
// and the source preview's zoom, place and drag.
#include "apps/vistrel/core/textpage/VtOCRPageController.h"
#include "apps/vistrel/core/textpage/VtOCRPagePreview.h"
#include "apps/vistrel/core/textpage/VtRtfReader.h"
#include "apps/vistrel/core/textpage/VtRtfWriter.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using suite::test::Sandbox;
using suite::test::readAll;

// Builds the styles for expected runs and for the writer's input. An absent colour means the text
// sets none, which differs from black given as 0.
VtTextStyle style(bool bold = false, bool italic = false, bool underline = false,
                  std::optional<std::uint32_t> color = std::nullopt, double size = 12, std::string font = {}) {
  VtTextStyle s;
  s.bold = bold;
  s.italic = italic;
  s.underline = underline;
  s.color = color;
  s.fontSize = size;
  s.fontFamily = std::move(font);
  return s;
}

// ---- the reader ----

TEST(VtRtfReaderTest, RunsKeepTheirFontSizeWeightSlantUnderlineAndColour) {
  // Sizes are in half points, so \fs28 gives 14 and \fs20 gives 10. One space after a control word
  // belongs to the word, so the two spaces after \b0 leave one in the text. The colour table opens
  // with an empty entry 0, which makes \cf1 red and \cf2 the blue 0x0080FF.
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Helvetica;}{\\f1\\froman Times New "
      "Roman;}}\n{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}\n"
      "\\pard\\qc\\f0\\fs28 Plain \\b bold\\b0  \\i italic\\i0  \\ul under\\ulnone  \\cf1 red\\cf0\\par\n"
      "\\pard\\qj\\f1\\fs20 {\\cf2\\b blue bold} tail}";
  const VtRtfReadResult r = VtRtfReader::read(rtf);
  ASSERT_TRUE(r.ok()) << r.error;
  // Asserted, not expected, because both paragraphs are indexed below. The second has no \par of
  // its own; the end of the document closes it.
  ASSERT_EQ(r.text.paragraphs.size(), 2u);
  const VtTextParagraph& p0 = r.text.paragraphs[0];
  EXPECT_EQ(p0.alignment, VtTextAlignment::center);
  const std::vector<VtTextRun> runs0 = {{"Plain ", style(false, false, false, {}, 14, "Helvetica")},
                                        {"bold", style(true, false, false, {}, 14, "Helvetica")},
                                        {" ", style(false, false, false, {}, 14, "Helvetica")},
                                        {"italic", style(false, true, false, {}, 14, "Helvetica")},
                                        {" ", style(false, false, false, {}, 14, "Helvetica")},
                                        {"under", style(false, false, true, {}, 14, "Helvetica")},
                                        {" ", style(false, false, false, {}, 14, "Helvetica")},
                                        {"red", style(false, false, false, 0xFF0000, 14, "Helvetica")}};
  // Equality covers text, style and the cutting into runs, so a reader that split "Plain " in two
  // would fail here.
  EXPECT_EQ(p0.runs, runs0);
  const VtTextParagraph& p1 = r.text.paragraphs[1];
  EXPECT_EQ(p1.alignment, VtTextAlignment::justified);
  // The closing brace restores the state from before the group: bold and the colour end there,
  // while the font and size set outside it still hold for " tail".
  const std::vector<VtTextRun> runs1 = {{"blue bold", style(true, false, false, 0x0080FF, 10, "Times New Roman")},
                                        {" tail", style(false, false, false, {}, 10, "Times New Roman")}};
  EXPECT_EQ(p1.runs, runs1);
}

TEST(VtRtfReaderTest, CharactersComeOutAsUtf8) {
  struct Case {
    const char* rtf;
    const char* text;
  };
  const Case cases[] = {
      {"{\\rtf1 caf\\'e9 \\'80}", "caf\u00e9 \u20ac"},
      {"{\\rtf1\\uc1 \\u8364?\\u-10179?\\u-8704? x}", "\u20ac\U0001F600 x"},
      {"{\\rtf1\\uc2 \\u8364\\'80\\'80 x}", "\u20ac x"},
      {"{\\rtf1\\uc0 \\u20320\\u22909}", "\u4f60\u597d"},
      // Shift-JIS bytes through the font's character set.
      {"{\\rtf1{\\fonttbl{\\f0\\fcharset128 Gothic;}}\\f0 \\'93\\'fa\\'96\\'7b}", "\u65e5\u672c"},
      {"{\\rtf1\\ansicpg1251 \\'c0\\'e1}", "\u0410\u0431"},
      {"{\\rtf1 a\\tab b\\line c\\~d\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}",
       "a\tb\u2028c\u00a0d\u2014\u2013\u2022\u2018\u2019\u201c\u201d"},
      {"{\\rtf1 \\\\ \\{ \\} a\\-b}", "\\ { } ab"},
      // Damaged characters: out of range, a lone half, a second half alone.
      {"{\\rtf1 \\u99999999?\\u-40000?\\u-10179?a\\u-8704?b}", "\ufffd\ufffd\ufffda\ufffdb"},
      // Control characters are no text.
      {"{\\rtf1 a\\'01\\u2?b}", "ab"},
  };
  for (const Case& c : cases) {
    // Damaged characters do not fail the document. -40000 lies below the 16-bit range and becomes
    // U+FFFD, though adding 65536 would give a valid code. The "a" between the two halves breaks
    // the pair, so each half is replaced on its own.
    const VtRtfReadResult r = VtRtfReader::read(c.rtf);
    ASSERT_TRUE(r.ok()) << c.rtf << ": " << r.error;
    EXPECT_EQ(r.text.plainText(), c.text) << c.rtf;
  }
}

TEST(VtRtfReaderTest, GroupsThatAreNoTextAreSkipped) {
  // After \bin6 and its space, six raw bytes follow: {}{}\x. They must be stepped over by count,
  // since read as RTF they would open groups and start a control word. Of the field, the
  // instruction is dropped and the result kept.
  const std::string rtf =
      "{\\rtf1{\\*\\generator Writer;}{\\info{\\title The title}{\\author Someone}}"
      "{\\stylesheet{\\s0 Normal;}}{\\header head}{\\footer foot}"
      "{\\pict\\pngblip\\bin6 {}{}\\x}{\\*\\unknowngroup {nested} text}{\\NeXTGraphic a.tiff \\width10}"
      "{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}} {\\v hidden}body\\cell cell\\row next}";
  const VtRtfReadResult r = VtRtfReader::read(rtf);
  ASSERT_TRUE(r.ok()) << r.error;
  // The space between the field and the hidden group is ordinary text and stays. \cell becomes a
  // tab and \row ends the line.
  EXPECT_EQ(r.text.plainText(), "link body\tcell\nnext");
}

TEST(VtRtfReaderTest, ParagraphsEndAtParAndTheTextAfterTheLastIsOneMore) {
  struct Case {
    const char* rtf;
    std::vector<std::string> paragraphs;
  };
  // \par ends a paragraph and what follows starts another, even when it is empty, so "one\par"
  // gives two. An empty document still has one paragraph. A backslash before a line break, \page
  // and \sect count as paragraph ends too.
  const Case cases[] = {{"{\\rtf1}", {""}},
                        {"{\\rtf1 one}", {"one"}},
                        {"{\\rtf1 one\\par two}", {"one", "two"}},
                        {"{\\rtf1 one\\par}", {"one", ""}},
                        {"{\\rtf1 a\\\nb\\page c\\sect d}", {"a", "b", "c", "d"}},
                        {"  \r\n{\\rtf1 a} trailing bytes are not read", {"a"}}};
  for (const Case& c : cases) {
    const VtRtfReadResult r = VtRtfReader::read(c.rtf);
    ASSERT_TRUE(r.ok()) << c.rtf << ": " << r.error;
    // Compared paragraph by paragraph, so that a line break inside one could not pass for the end
    // of it.
    std::vector<std::string> got;
    for (const VtTextParagraph& p : r.text.paragraphs) got.push_back(p.text());
    EXPECT_EQ(got, c.paragraphs) << c.rtf;
  }
}

TEST(VtRtfReaderTest, DamagedDocumentsEndWithAnError) {
  // The braces balance, so the depth limit is the one reason to refuse it. A reader that recursed
  // without a limit could run out of stack here.
  const std::string deep = "{\\rtf1 " + std::string(10000, '{') + "x" + std::string(10000, '}') + "}";
  // None of these groups is closed. The limit must be hit on the way down, because a reader that
  // went on to the end would report "cut short" instead.
  const std::string huge = "{\\rtf1 " + std::string(200000, '{');
  struct Case {
    std::string name;
    std::string rtf;
    std::string error;  // a part of the message
  };
  // A \bin length is checked against the bytes that are left, so 999999999 is refused and not used
  // to move the read position. The limits on digits and on the length of a word stop a number from
  // overflowing and a name from growing without bound.
  const Case cases[] = {
      {"empty", "", "not an RTF document"},
      {"plain text", "hello", "not an RTF document"},
      {"truncated", "{\\rtf1 {\\b bold", "cut short"},
      {"unbalanced", "{\\rtf1 {{{ a }}", "cut short"},
      {"nested 10,000 deep", deep, "nested deeper"},
      {"open groups only", huge, "nested deeper"},
      {"huge \\bin", "{\\rtf1 \\bin999999999 abc}", "\\bin"},
      {"negative \\bin", "{\\rtf1 \\bin-5 abc}", "\\bin"},
      {"number too long", "{\\rtf1 \\fs123456789012 a}", "digits"},
      {"word too long", "{\\rtf1 \\" + std::string(40, 'a') + " x}", "longer"},
      {"backslash at the end", "{\\rtf1 a\\", "ends inside"},
      {"cut \\'", "{\\rtf1 a\\'4", "ends inside"},
      {"bad hex", "{\\rtf1 a\\'zz}", "hexadecimal"},
  };
  for (const Case& c : cases) {
    const VtRtfReadResult r = VtRtfReader::read(c.rtf);
    EXPECT_FALSE(r.ok()) << c.name;
    // The part of the message is checked as well, so a document refused for another reason than
    // the intended one does not pass.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
  }
}

// ---- the writer ----

TEST(VtRtfWriterTest, WhatItWritesReadsBackTheSame) {
  VtRichText text;
  VtTextParagraph p0;
  p0.alignment = VtTextAlignment::right;
  p0.append("Bold ", style(true, false, false, {}, 18, "Times New Roman"));
  // RTF stores half points, so 12.5 becomes 25 and comes back exactly.
  p0.append("red italic", style(false, true, false, 0xC00000, 12.5, "Helvetica"));
  // Braces and the backslash are RTF syntax and have to be escaped; written raw they would open a
  // group or start a control word.
  p0.append(" under {braces} \\ back\tslash", style(false, false, true, 0x00FF00));
  VtTextParagraph p1;
  p1.alignment = VtTextAlignment::center;
  p1.append("caf\u00e9 \u65e5\u672c \U0001F600 line\u2028break\u00a0nb", style(false, false, false, 0x0000FF, 9, "Gothic"));
  VtTextParagraph empty;
  VtTextParagraph p3;
  p3.alignment = VtTextAlignment::justified;
  p3.append("last", style(true, true, true, 0x123456, 30, "Helvetica"));
  // One empty paragraph stands in the middle and one at the end. The last is the delicate one: it
  // survives only if the writer ends "last" with a paragraph mark and adds none after the final
  // paragraph.
  text.paragraphs = {p0, p1, empty, p3, empty};
  const std::string rtf = VtRtfWriter::write(text);
  EXPECT_EQ(rtf.find_first_of(std::string("\x80\xff", 2)), std::string::npos) << "only ASCII is written";
  const VtRtfReadResult r = VtRtfReader::read(rtf);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.text, text);
}

// ---- the page ----

// A text view that keeps what it is given.
class FakeView : public VtOCRView {
 public:
  // Giving the view a new document also drops the old HTML and the undo steps, so what a test
  // finds afterwards belongs to the latest load.
  void setRichText(const VtRichText& t) override {
    text = t;
    html_.clear();
    undoSteps = 0;
  }
  VtRichText richText() const override { return text; }
  void setHtml(const std::string& h, const std::string& base) override {
    html_ = h;
    htmlBase = base;
    // The HTML is not parsed. This marker stands for its text, and tests look at html_ and
    // htmlBase to see what arrived.
    text = VtRichText::fromPlainText("from html");
    undoSteps = 0;
  }
  // Made from the current text and not from html_, so a saved HTML file shows what the view holds
  // at that moment.
  std::string html() const override { return "<html><body>" + text.plainText() + "</body></html>"; }
  // Writes the text behind a PDF signature, not a real PDF, so that a test can read the content
  // back. The path is noted before the write, whether or not it succeeds.
  bool printToPDF(const std::string& path) override {
    printed.push_back(path);
    return suite::files::writeFileAtomically(path, "%PDF-1.4 " + text.plainText()) == noErr;
  }
  bool canUndo() const override { return undoSteps > 0; }
  bool canRedo() const override { return false; }
  void undo() override { --undoSteps; }
  void redo() override {}
  void removeAllUndoActions() override { undoSteps = 0; }

  VtRichText text;
  std::string html_, htmlBase;
  std::vector<std::string> printed;
  int undoSteps = 0;
};

// Its plain text is "Hello world\nsecond", which the save tests expect in the text, HTML and web
// archive results. The bold and the red italic run show whether a format keeps styles.
VtRichText sample() {
  VtRichText t;
  VtTextParagraph p;
  p.append("Hello ", style(true));
  p.append("world", style(false, true, false, 0xFF0000));
  t.paragraphs = {p, VtRichText::fromPlainText("second").paragraphs[0]};
  return t;
}

class VtOCRPageTest : public suite::test::SandboxTest {
 protected:
  // Names directly in the folder, sorted because a directory iterator gives them in no fixed
  // order. Tests compare the whole list, so a temporary file left behind makes them fail.
  std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  void SetUp() override { suite::ui::setProgramName("Vistrel"); }
  // Declared before the page, which is built with its address, and so also destroyed after it.
  FakeView view;
  VtOCRPageController page{&view};
  suite::ui::AlertScript alerts;
};

TEST_F(VtOCRPageTest, LoadsEachKindByWhatTheFileHolds) {
  const std::string rtf = sandbox.write("d/a.rtf", VtRtfWriter::write(sample()));
  ASSERT_TRUE(page.loadTextFile(rtf));
  EXPECT_EQ(view.text, sample());
  EXPECT_EQ(page.vtCurrentFilePath(), rtf);
  EXPECT_EQ(page.currentFileType(), "rtf");

  sandbox.write("d/b.rtfd/TXT.rtf", VtRtfWriter::write(sample()));
  // The package is opened by its folder; the page finds TXT.rtf inside by itself.
  ASSERT_TRUE(page.loadTextFile(sandbox.path("d/b.rtfd")));
  EXPECT_EQ(view.text, sample());

  // RTF under another name is still RTF; a text file is lines of plain text.
  ASSERT_TRUE(page.loadTextFile(sandbox.write("d/c.txt", "\xEF\xBB\xBF" "one\r\ntwo\n{\\rtf not at the start")));
  // The byte order mark is gone, and both kinds of line end have become one. An RTF opening
  // further down does not turn the file into RTF.
  EXPECT_EQ(view.text.plainText(), "one\ntwo\n{\\rtf not at the start");
  ASSERT_TRUE(page.loadTextFile(sandbox.write("d/r.txt", " {\\rtf1 {\\b x}}")));
  // The bold run proves that the content was read as RTF despite the .txt name and the space in
  // front.
  EXPECT_TRUE(view.text.paragraphs[0].runs[0].style.bold);

  // HTML goes to the toolkit with its folder for relative references.
  ASSERT_TRUE(page.loadTextFile(sandbox.write("d/e.html", "<html><script>alert(1)</script><p>x</p></html>")));
  // The page hands the markup over unchanged, script included; what is done with it is up to the
  // view.
  EXPECT_EQ(view.html_, "<html><script>alert(1)</script><p>x</p></html>");
  EXPECT_EQ(view.htmlBase, sandbox.path("d"));
  ASSERT_TRUE(page.loadTextFile(sandbox.write("d/f.txt", "\n <!DOCTYPE html><p>y</p>")));
  // The content decides here as well: a document type after white space makes a .txt file HTML,
  // and the white space is passed on with it.
  EXPECT_EQ(view.html_, "\n <!DOCTYPE html><p>y</p>");
}

TEST_F(VtOCRPageTest, AFileThatCannotBeReadLeavesOneEmptyParagraph) {
  // Building the table also makes the files. sandbox.write returns the path written, which for a
  // file inside a package is the inner one, so the loop puts the package's folder in its place.
  const struct {
    std::string name;
    std::string path;
  } cases[] = {
      {"vanished", sandbox.path("gone.rtf")},
      {"truncated RTF", sandbox.write("t.rtf", "{\\rtf1 {\\b cut")},
      {"empty package", (fs::create_directories(sandbox.path("p.rtfd")), sandbox.path("p.rtfd"))},
      {"package of plain text", sandbox.write("q.rtfd/TXT.rtf", "not rtf")},
      {"word document under a text name", sandbox.write("w.txt", std::string("\xD0\xCF\x11\xE0junk", 8))},
  };
  for (const auto& c : cases) {
    // Loads a good file first. Without it, an empty view would not tell whether the failed load
    // cleared the old text or left the view untouched.
    page.loadTextFile(sandbox.write("good.rtf", "{\\rtf1 shown}"));
    const std::string path = c.name == "package of plain text" ? sandbox.path("q.rtfd") : c.path;
    EXPECT_FALSE(page.loadTextFile(path)) << c.name;
    EXPECT_EQ(view.text, VtRichText::fromPlainText("")) << c.name;
    // The path moves on to the file that failed, so the page does not go on naming the one shown
    // before.
    EXPECT_EQ(page.vtCurrentFilePath(), path) << c.name;
    EXPECT_FALSE(page.lastError().empty()) << c.name;
  }
}

TEST_F(VtOCRPageTest, SaveAsOtherFormatAddsTheExtensionAndWritesThatType) {
  view.setRichText(sample());
  struct Case {
    int format;
    std::string name;
  };
  // The numbers are the save panel's format values and are not consecutive. The extension is added
  // to the base name, so one base gives six results.
  const Case cases[] = {{1, "result.rtf"}, {2, "result.html"}, {5, "result.txt"}, {6, "result.rtfd"},
                        {7, "result.webarchive"}, {0, "result.pdf"}};
  const std::string base = sandbox.path("out/result");
  fs::create_directories(sandbox.path("out"));
  // The result is 1 for saved, 0 when the user cancels the replacement and -1 when the save could
  // not be done.
  for (const Case& c : cases) EXPECT_EQ(page.saveAsOtherFormat(base, c.format), 1) << c.format;
  EXPECT_EQ(VtRtfReader::read(readAll(sandbox.path("out/result.rtf"))).text, sample());
  // The web archive is a real one: its main resource is the page's HTML, named by the archive's own place.
  {
    // A web archive is a property list. The pointers below lead into this value, so it stays in
    // scope for the whole block.
    suite::plist::Value archive;
    ASSERT_EQ(suite::plist::readFile(sandbox.path("out/result.webarchive"), archive), suite::plist::Status::ok);
    const suite::plist::Dict* top = archive.get<suite::plist::Dict>();
    ASSERT_NE(top, nullptr);
    const suite::plist::Dict* main = top->dict("WebMainResource");
    ASSERT_NE(main, nullptr);
    const suite::plist::Value* data = main->find("WebResourceData");
    ASSERT_NE(data, nullptr);
    // Hides the fixture's page until the block ends.
    const suite::plist::Data* page = data->get<suite::plist::Data>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(std::string(page->begin(), page->end()), "<html><body>Hello world\nsecond</body></html>");
    EXPECT_EQ(main->string("WebResourceMIMEType"), "text/html");
    // The resource is named by the archive's own file URL, not by the base name or by another
    // file.
    EXPECT_EQ(main->string("WebResourceURL"), suite::files::fileURL(sandbox.path("out/result.webarchive")));
  }
  EXPECT_EQ(VtRtfReader::read(readAll(sandbox.path("out/result.rtfd/TXT.rtf"))).text, sample());
  EXPECT_TRUE(fs::is_directory(sandbox.path("out/result.rtfd")));
  EXPECT_EQ(readAll(sandbox.path("out/result.txt")), "Hello world\nsecond");
  EXPECT_EQ(readAll(sandbox.path("out/result.html")), "<html><body>Hello world\nsecond</body></html>");
  // The view is handed the final path and does the writing itself, unlike in the other formats,
  // where the page writes what the view returns.
  EXPECT_EQ(view.printed, std::vector<std::string>{sandbox.path("out/result.pdf")});
  EXPECT_TRUE(alerts.alerts().empty());

  // Again: PDF without a question, the others only after Replace.
  view.setRichText(VtRichText::fromPlainText("new"));
  // Answers the next alert, so it has to be queued before the call that raises it.
  alerts.answer(suite::ui::NSAlertAlternateReturn);  // Cancel
  EXPECT_EQ(page.saveAsOtherFormat(base, 1), 0);
  // The view now holds "new", so finding the sample here shows that Cancel left the file alone.
  EXPECT_EQ(VtRtfReader::read(readAll(sandbox.path("out/result.rtf"))).text, sample());
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_EQ(alerts.alerts()[0].messageKey, "SaveFileAlertMsg");
  EXPECT_NE(alerts.alerts()[0].message.find("result"), std::string::npos);
  // The message text has *** where the name goes; none may be left once the name is filled in.
  EXPECT_EQ(alerts.alerts()[0].message.find("***"), std::string::npos);
  alerts.answer(suite::ui::NSAlertDefaultReturn);  // Replace
  EXPECT_EQ(page.saveAsOtherFormat(base, 6), 1);
  EXPECT_EQ(VtRtfReader::read(readAll(sandbox.path("out/result.rtfd/TXT.rtf"))).text.plainText(), "new");
  EXPECT_EQ(page.saveAsOtherFormat(base, 0), 1);
  // Still two: the cancelled RTF and the replaced package. The PDF was overwritten without a
  // question, although it existed.
  EXPECT_EQ(alerts.alerts().size(), 2u);
  EXPECT_EQ(readAll(sandbox.path("out/result.pdf")), "%PDF-1.4 new");
  // Nothing else was left beside them.
  EXPECT_EQ(entries(sandbox.path("out")), (std::vector<std::string>{"result.html", "result.pdf", "result.rtf",
                                                                     "result.rtfd", "result.txt", "result.webarchive"}));
}

TEST_F(VtOCRPageTest, ReplacingAResultKeepsItsPathAndLeavesNothingBeside) {
  const std::string rtf = sandbox.write("r/result.rtf", VtRtfWriter::write(sample()));
  ::chmod(rtf.c_str(), 0640);
  struct stat before{};
  ::stat(rtf.c_str(), &before);
  ASSERT_TRUE(page.loadTextFile(rtf));
  // Changes the view's text directly, as typing would, so the save has to ask the view for its
  // text and not reuse what was loaded.
  view.text.paragraphs[1].append(" edited", {});
  // Without an argument the save goes to the path last loaded.
  EXPECT_EQ(page.saveTextFile(), 1);
  EXPECT_EQ(VtRtfReader::read(readAll(rtf)).text.plainText(), "Hello world\nsecond edited");
  struct stat after{};
  ::stat(rtf.c_str(), &after);
  // A replacement written as a new file would get default permissions, so the old mode has to be
  // carried over.
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(entries(sandbox.path("r")), std::vector<std::string>{"result.rtf"});

  // A package is written back as a package; a link is written through.
  sandbox.write("r/a.rtfd/TXT.rtf", "{\\rtf1 old}");
  ASSERT_TRUE(page.loadTextFile(sandbox.path("r/a.rtfd")));
  view.setRichText(sample());
  EXPECT_EQ(page.saveTextFile(), 1);
  EXPECT_EQ(VtRtfReader::read(readAll(sandbox.path("r/a.rtfd/TXT.rtf"))).text, sample());
  fs::create_symlink(rtf, sandbox.path("r/link.rtf"));
  view.setRichText(VtRichText::fromPlainText("through the link"));
  EXPECT_EQ(page.saveTextFile(sandbox.path("r/link.rtf")), 1);
  // Renaming a new file onto the link would turn it into a plain file and leave the target with
  // its old text. Both this check and the next are needed to rule that out.
  EXPECT_TRUE(fs::is_symlink(sandbox.path("r/link.rtf")));
  EXPECT_EQ(VtRtfReader::read(readAll(rtf)).text.plainText(), "through the link");
  EXPECT_EQ(entries(sandbox.path("r")), (std::vector<std::string>{"a.rtfd", "link.rtf", "result.rtf"}));
  // Saving to a path raised no question here, though every target existed; the question before
  // replacing belongs to saveAsOtherFormat.
  EXPECT_TRUE(alerts.alerts().empty());
}

TEST_F(VtOCRPageTest, SavesThatCannotBeDoneAreToldAndChangeNothing) {
  view.setRichText(sample());
  const std::string kept = sandbox.write("s/keep.rtf", "{\\rtf1 kept}");
  // An extension outside the table, a format number outside it, no file at all.
  EXPECT_EQ(page.saveTextFile(sandbox.path("s/x.odt")), -1);
  EXPECT_EQ(page.saveAsOtherFormat(sandbox.path("s/y"), 99), -1);
  // This controller has loaded nothing, so there is no current path to save to.
  VtOCRPageController fresh(&view);
  EXPECT_EQ(fresh.saveTextFile(), -1);
  // One alert for each refusal, in the order of the calls. The count is asserted because the
  // entries are indexed below.
  ASSERT_EQ(alerts.alerts().size(), 3u);
  EXPECT_EQ(alerts.alerts()[0].messageKey, "TextSaveUnknownTypeMsg");
  EXPECT_NE(alerts.alerts()[0].message.find("x.odt"), std::string::npos);
  EXPECT_EQ(alerts.alerts()[1].messageKey, "TextSaveUnknownTypeMsg");
  EXPECT_EQ(alerts.alerts()[2].messageKey, "TextSaveFailedMsg");
  EXPECT_EQ(entries(sandbox.path("s")), std::vector<std::string>{"keep.rtf"});

  // A folder the user may not write: the old file stays as it was.
  const bool unchanged = sandbox.asOrdinaryUser([&] {
    ::chmod(sandbox.path("s").c_str(), 0555);
    suite::ui::AlertScript script;
    VtOCRPageController p(&view);
    // The count is tested before the first alert is read, so an empty list gives false and not an
    // access past its end.
    const bool refused = p.saveTextFile(kept) == -1 && script.alerts().size() == 1 &&
                         script.alerts()[0].messageKey == "TextSaveFailedMsg";
    ::chmod(sandbox.path("s").c_str(), 0755);
    // The outcome leaves the callback as one bool, after the folder's mode has been put back, and
    // is checked outside.
    return refused;
  });
  EXPECT_TRUE(unchanged);
  EXPECT_EQ(readAll(kept), "{\\rtf1 kept}");
  // A temporary file started before the refusal would appear here.
  EXPECT_EQ(entries(sandbox.path("s")), std::vector<std::string>{"keep.rtf"});
}

// ---- the preview ----

TEST(VtOCRPagePreviewTest, SliderScalePanelPlaceAndDrag) {
  // From zero up the scale is 1 + value, so 3 gives 4. Below zero it is 1 + value / 10, so -5
  // gives 0.5. The floor is 0.1: without it -9.5 would give 0.05 and -10 a scale of zero.
  const std::pair<double, double> scales[] = {{0, 1}, {3, 4}, {-5, 0.5}, {-9, 0.1}, {-9.5, 0.1}, {-10, 0.1}};
  for (auto [value, scale] : scales) EXPECT_DOUBLE_EQ(VtOCRPagePreview::zoomScale(value), scale) << value;
  // The panel stands at a fixed offset from the given point, 208 across and 30 in y.
  EXPECT_EQ(VtOCRPagePreview::panelOrigin({100, 50}), (VtPreviewPoint{308, 80}));

  using G = VtOCRPagePreview::DragGeometry;
  struct Case {
    const char* name;
    G g;
    double dx, dy;
    // Empty when the drag moves nothing, which differs from an origin equal to the old one.
    std::optional<VtPreviewPoint> origin;
  };
  // The geometry holds the content's size, the visible size and the origin. The new origin is x -
  // dx and y + dy, each axis judged alone within 0 and content minus visible, here 400 - 200 =
  // 200. A step beyond that range is dropped, not shortened: 5 - 10 = -5 leaves x at 5, and 195 +
  // 10 = 205 leaves y at 195. An axis whose content fits does not move.
  const Case cases[] = {
      {"fits: nothing moves", {100, 100, 200, 200, {0, 0}}, -10, 10, std::nullopt},
      {"both axes", {400, 400, 200, 200, {50, 50}}, -10, 10, VtPreviewPoint{60, 60}},
      {"past the left edge: only y", {400, 400, 200, 200, {5, 50}}, 10, 10, VtPreviewPoint{5, 60}},
      {"past the far edge: only x", {400, 400, 200, 200, {50, 195}}, -10, 10, VtPreviewPoint{60, 195}},
      {"wider only", {400, 100, 200, 200, {0, 0}}, -30, 30, VtPreviewPoint{30, 0}},
      {"past both", {400, 400, 200, 200, {0, 0}}, 10, -10, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(VtOCRPagePreview::draggedOrigin(c.g, c.dx, c.dy), c.origin) << c.name;
}

}  // namespace
