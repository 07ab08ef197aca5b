#include "libs/qxexport/FormatWriters.h"
#include "libs/qxexport/OutputFile.h"
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/tests/Builders.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace qxexport;
using namespace qxexport::test;
namespace fs = std::filesystem;

namespace {

// What the stand-in writers saw.
struct Calls {
  std::vector<std::string> order;
  // Runs parallel to order: arguments[i] is what the writer named in order[i] received.
  std::vector<int32_t> arguments;
  int32_t bodyResult = 0;
};
Calls* calls = nullptr;

int32_t header(EM_Document*, const char* path, int32_t arg) {
  calls->order.push_back("header");
  calls->arguments.push_back(arg);
  // A package is a folder: its text goes inside.
  const std::string file = fs::is_directory(path) ? std::string(path) + "/TXT.rtf" : std::string(path);
  OutputFile out(file.c_str(), "w+b");
  if (!out.ok()) return out.status();
  std::fputs("header\n", out.get());
  return out.close();
}
// Writes nothing to the path, so a finished file holds just the header's line.
int32_t body(EM_Document*, const char*, int32_t arg) {
  calls->order.push_back("body");
  calls->arguments.push_back(arg);
  return calls->bodyResult;
}
int32_t tail(EM_Document*, const char*, int32_t arg) {
  calls->order.push_back("tail");
  calls->arguments.push_back(arg);
  return 0;
}

// Puts stand-in writers into one format's row for the length of a test.
class StandInWriters {
 public:
  // Members are initialised in the order they are declared, so row_ is set before saved_ copies
  // through it. The row is dereferenced at once, so the format needs to have one.
  explicit StandInWriters(int32_t format) : row_(formatWriter(format)), saved_(*row_) {
    row_->header = header;
    row_->body = body;
    row_->tail = tail;
    calls = &calls_;
  }
  ~StandInWriters() {
    *row_ = saved_;
    calls = nullptr;
  }
  // Not const, because a test also sets bodyResult through it before writing.
  Calls& calls_seen() { return calls_; }

 private:
  FormatWriter* row_;
  FormatWriter saved_;
  Calls calls_;
};

class WriteDocTest : public suite::test::SandboxTest {};

}  // namespace

TEST_F(WriteDocTest, MissingDocumentPathOrPageIsRefused) {
  const std::string out = sandbox.path("out.txt");
  EXPECT_EQ(EM_WriteDoc(nullptr, out.c_str(), 2), -15535);
  DocPtr doc(EM_NewDoc());
  EXPECT_EQ(EM_WriteDoc(doc.get(), nullptr, 2), -15535);
  // The document exists but has no page, which gives the same status as a null document or path.
  EXPECT_EQ(EM_WriteDoc(doc.get(), out.c_str(), 2), -15535);
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(WriteDocTest, FormatsWithoutAWriterAreUnsupported) {
  // 19 is one past 18, the highest code written in these tests; -1 and 1000 are far outside. The
  // document has a page, so the refusal comes from the format.
  for (int32_t format : {0, 10, 19, -1, 1000}) {
    EM_Layout* page = nullptr;
    DocPtr doc = docWithPhrase(makePhrase({'H', 'i'}, 0), &page);
    const std::string out = sandbox.path("out." + std::to_string(format));
    EXPECT_EQ(EM_WriteDoc(doc.get(), out.c_str(), format), -15533) << format;
    EXPECT_FALSE(fs::exists(out)) << format;
    EXPECT_EQ(EM_WritePageHeader(doc.get(), out.c_str(), format), -15533);
    EXPECT_EQ(EM_WritePageBody(doc.get(), out.c_str(), format), -15533);
    EXPECT_EQ(EM_WritePageTail(doc.get(), out.c_str(), format), -15533);
  }
}

TEST_F(WriteDocTest, FormatTenIsNormalisedLikeRtfBeforeItFails) {
  EM_Layout* page = nullptr;
  DocPtr doc = docWithPhrase(makePhrase({'H', 'i'}, 0), &page);
  EXPECT_EQ(EM_WriteDoc(doc.get(), sandbox.path("x.rtf").c_str(), 10), -15533);
  EXPECT_EQ(page->FontT, nullptr);  // writing leaves the caller's tree alone
  // Works in place on the tree it is given, unlike the write above.
  prepareDocument(doc.get(), 10);
  // Fonts were indexed into the first page's table.
  ASSERT_NE(page->FontT, nullptr);
  // Font indexes count from 1, so the first table entry is 1 and not 0.
  EXPECT_EQ(page->FirstBlock->Text.FirstPhrase->Reserve._1, 1);
  EXPECT_NE(page->FirstBlock->Text.FirstPhrase->FontName[0], 0);
}

TEST_F(WriteDocTest, AFileThatCannotBeOpenedStopsTheWrite) {
  StandInWriters writers(1);
  DocPtr doc = docWithPhrase(makePhrase({'H', 'i'}, 0));
  const std::string out = sandbox.path("no/such/folder/out.txt");
  EXPECT_EQ(EM_WriteDoc(doc.get(), out.c_str(), 1), -15532);
  EXPECT_TRUE(writers.calls_seen().order.empty());
}

TEST_F(WriteDocTest, WritersRunInOrderWithTheirFormatsArguments) {
  struct Case {
    int32_t format;
    std::vector<int32_t> arguments;  // header, body, tail
  };
  for (const Case& c : {Case{1, {0, 0, 0}}, Case{11, {255, 255, 255}}, Case{12, {256, 256, 256}},
                        Case{2, {0, 0, -1}}, Case{15, {255, 255, -1}}, Case{18, {0, 0, -1}}}) {
    // Made anew for each case, so the log starts empty and the previous row is already restored.
    StandInWriters writers(c.format);
    DocPtr doc = docWithPhrase(makePhrase({'H', 'i'}, 0));
    const std::string out = sandbox.path("out." + std::to_string(c.format));
    EXPECT_EQ(EM_WriteDoc(doc.get(), out.c_str(), c.format), 0);
    EXPECT_EQ(writers.calls_seen().order, (std::vector<std::string>{"header", "body", "tail"}));
    EXPECT_EQ(writers.calls_seen().arguments, c.arguments) << c.format;
    EXPECT_EQ(suite::test::readAll(c.format == 18 ? out + ".rtfd/TXT.rtf" : out), "header\n");
  }
}

TEST_F(WriteDocTest, AFailingBodySkipsTheTail) {
  StandInWriters writers(6);
  writers.calls_seen().bodyResult = -15534;
  DocPtr doc = docWithPhrase(makePhrase({'H', 'i'}, 0));
  EXPECT_EQ(EM_WriteDoc(doc.get(), sandbox.path("t.csv").c_str(), 6), -15534);
  // The body is logged before it fails, so it appears while the tail does not.
  EXPECT_EQ(writers.calls_seen().order, (std::vector<std::string>{"header", "body"}));
}

TEST_F(WriteDocTest, PlainTextFormatsSplitByScript) {
  StandInWriters writers(1);
  EM_BlockItem* block = nullptr;
  DocPtr doc = docWithPhrase(makePhrase({'A', 'B', 'C', 0x82A0, 0x82A2}, 128), nullptr, &block);
  prepareDocument(doc.get(), 1);
  auto list = phrases(block->Text.FirstPhrase);
  ASSERT_EQ(list.size(), 2u);
  // The double-byte codes leave the Latin run and form a phrase of their own.
  EXPECT_EQ(codes(list[1]), (std::vector<uint32_t>{0x82A0, 0x82A2}));
  EXPECT_EQ(doc->FirstPage->FontT, nullptr);  // plain text indexes no fonts
}

TEST_F(WriteDocTest, TablesLiveOnTheFirstPageWithOneNumbering) {
  StandInWriters writers(17);
  DocPtr doc = docWithPhrase(makePhrase({'a'}, 0));
  EM_Layout* second = EM_NewPage();
  EM_BlockItem* block = EM_NewBlock(EM_BLOCK_TEXT);
  EM_Phrase* korean = makePhrase({0xB0A1}, 129);
  EM_AddPhraseToText(block, korean);
  EM_AddBlockToPage(second, block);
  EM_AddPageToDoc(doc.get(), second);

  prepareDocument(doc.get(), 17);
  EM_Layout* first = doc->FirstPage;
  ASSERT_NE(first->FontT, nullptr);
  ASSERT_NE(first->FontT->Next, nullptr);
  EXPECT_EQ(first->FontT->Next->CharSet, 129);
  EXPECT_EQ(second->FontT, nullptr);
  // The phrase sits on the second page but holds index 2, its font's place in the first page's
  // table.
  EXPECT_EQ(korean->Reserve._1, 2);
  // Format 17 marks every page for frame layout.
  EXPECT_TRUE(first->flag & 0x100);
  EXPECT_TRUE(second->flag & 0x100);
}

TEST_F(WriteDocTest, IndexOnlyPagesGetFontsAndColoursAndNothingElse) {
  StandInWriters writers(7);
  EM_Layout* page = nullptr;
  EM_BlockItem* block = nullptr;
  EM_Phrase* phrase = makePhrase({'A', 0x82A0}, 128);
  DocPtr doc = docWithPhrase(phrase, &page, &block);
  page->flag |= 0x400;
  prepareDocument(doc.get(), 7);
  EXPECT_NE(page->FontT, nullptr);
  EXPECT_NE(page->ColorT, nullptr);
  EXPECT_EQ(phrase->Reserve._2, 2);
  // The phrase mixes 'A' with a double-byte code, so it would be open to splitting by script.
  EXPECT_EQ(phrases(block->Text.FirstPhrase).size(), 1u);  // not split

  // Without the bit, SYLK is not normalised at all.
  StandInWriters again(7);
  EM_Layout* plain = nullptr;
  DocPtr doc2 = docWithPhrase(makePhrase({'A'}, 0), &plain);
  prepareDocument(doc2.get(), 7);
  EXPECT_EQ(plain->FontT, nullptr);
  EXPECT_EQ(plain->ColorT, nullptr);
}

// A whole model built with the EM_ calls, written with a code that has no
// writer, then freed: the sanitizer build reports any leak.
TEST_F(WriteDocTest, AnUnsupportedWriteLeavesADocumentThatDeletesCleanly) {
  DocPtr doc(EM_NewDoc());
  for (int n = 0; n < 2; ++n) {
    EM_Layout* page = EM_NewPage();
    EM_BlockItem* text = EM_NewBlock(EM_BLOCK_TEXT);
    EM_AddPhraseToText(text, makePhrase({'A', 'B', 0x82A0, 'C'}, 128));
    EM_AddPhraseToText(text, makePhrase({'x', 'y'}, 0));
    EM_AddBlockToPage(page, text);
    EM_BlockItem* table = EM_NewBlock(EM_BLOCK_TABLE);
    for (uint16_t col = 0; col < 2; ++col) {
      EM_Cell* cell = EM_NewCell();
      cell->ColIndex = col;
      // Mixed text in cells as well, so preparation meets both places where phrases hang.
      EM_AddPhraseToCell(cell, makePhrase({'1', 0xA4A4}, 136));
      EM_AddCellToTable(table, cell);
    }
    EM_AddBlockToPage(page, table);
    EM_AddPageToDoc(doc.get(), page);
  }
  EXPECT_EQ(EM_WriteDoc(doc.get(), sandbox.path("x.out").c_str(), 10), -15533);
  // Run on this very tree, so whatever preparation adds or splits is also freed with it.
  prepareDocument(doc.get(), 10);
  EXPECT_NE(doc->FirstPage->FontT, nullptr);
}

TEST_F(WriteDocTest, PagesWithoutPositionsAreOnlyLaidOut) {
  StandInWriters writers(2);
  EM_Layout* page = nullptr;
  EM_BlockItem* block = nullptr;
  DocPtr doc = docWithPhrase(makePhrase({'A', 'B', 0x82A0}, 128), &page, &block);
  page->flag |= 0x80;
  prepareDocument(doc.get(), 2);
  EXPECT_EQ(page->FontT, nullptr);
  // Three characters of mixed script stay in one phrase, so the bit turns off splitting as well as
  // font indexing.
  EXPECT_EQ(phrases(block->Text.FirstPhrase).size(), 1u);
}
