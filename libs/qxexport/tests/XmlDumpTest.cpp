// The XML debug dump: its line forms, the dump beside a write, a round trip
// that gives back the same document, and damaged or hostile dumps.
#include "libs/qxexport/XmlDump.h"
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/tests/Builders.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

using namespace qxexport::test;
namespace fs = std::filesystem;
using suite::test::readAll;

namespace {

// Runs the test in a folder of its own (the reader writes restored pictures
// into the current folder).
class XmlDumpTest : public suite::test::SandboxTest {
 protected:
  // The old folder is saved before the change, since it cannot be asked for afterwards.
  void SetUp() override {
    old_ = fs::current_path();
    fs::create_directories(sandbox.path("cwd"));
    fs::current_path(sandbox.path("cwd"));
  }
  // The current folder belongs to the whole process, so without this step later tests would
  // resolve relative paths inside this test's folder.
  void TearDown() override { fs::current_path(old_); }
  fs::path old_;
};

// Does nothing. It gives the picture a callback that is not null, so the reload test can see that
// callbacks do not come back.
void noRescale(char*, uint32_t, uint32_t, uint32_t, uint32_t) {}

// Text with two phrases, a table of two cells, a picture held as a file and
// a line, with fields away from their defaults.
DocPtr richDocument(std::string& picturePath) {
  // Values are chosen to differ from each other and from zero, so a field that is dropped or
  // swapped in the dump shows up in the comparison.
  DocPtr doc(EM_NewDoc());
  doc->Width = 2000;
  doc->Reserve._3 = 7;
  EM_Layout* page = EM_NewPage();
  page->Width = 1000;
  page->Height = 1400;
  page->Dpi = 300;
  page->MarginLeft = 12;
  page->MarginBottom = 34;
  page->BKColor = {1, 2, 3};
  page->flag = 0x8 | 0x2;
  page->Reserve = 5;
  // The page is linked in before it has blocks. The later calls go on filling the same object
  // through this pointer.
  EM_AddPageToDoc(doc.get(), page);

  EM_BlockItem* text = EM_NewBlock(EM_BLOCK_TEXT);
  text->LocalX = 10;
  text->LocalY = 20;
  text->Width = 300;
  text->Height = 60;
  text->Text.FontAdjust = 1;
  text->Text.TextDir = 3;
  // The '<' is a markup character and the blank is white space; both have to come back from the
  // dump as the same codes.
  EM_Phrase* p1 = makePhrase({'A', 'b', ' ', '<'}, 0, 10, 20);
  // A negative indent, which has to keep its sign in the text form.
  p1->IndentT = -1;
  p1->IndentL = 4;
  p1->IndentR = 250;
  setName(p1->FontName, "Noto Sans Mono");
  p1->FontStyle = 0x1003;
  p1->FontColor = {200, 100, 50};
  p1->Reserve._1 = 2;
  p1->Reserve._2 = 9;
  // Just the first character gets its own colour and font name. A reader that copied the phrase's
  // values down to its characters would fail on it.
  p1->FirstChar->FontColor = {9, 8, 7};
  setName(p1->FirstChar->FontName, "x");
  EM_AddPhraseToText(text, p1);
  EM_Phrase* p2 = makePhrase({0x82A0, 0x8341}, 128, 10, 50);
  p2->CharSet = 128;
  EM_AddPhraseToText(text, p2);
  EM_AddBlockToPage(page, text);

  EM_BlockItem* table = EM_NewBlock(EM_BLOCK_TABLE);
  table->LocalX = 10;
  table->LocalY = 100;
  table->Width = 200;
  table->Height = 40;
  table->Table.BordColor = {10, 20, 30};
  table->Table.BordWidth = 3;
  table->Table.RowCount = 1;
  table->Table.ColCount = 2;
  for (uint16_t c = 1; c <= 2; ++c) {
    EM_Cell* cell = EM_NewCell();
    cell->RowIndex = 1;
    cell->ColIndex = c;
    // Gives 10 for the first column and 110 for the second, so the cells sit side by side.
    cell->Left = uint16_t(10 + 100 * (c - 1));
    cell->Top = 100;
    cell->Width = 100;
    cell->Height = 40;
    cell->AlignY = 2;
    cell->BordFlag = 5;
    cell->BkColor = {0, 15, 255};
    // As a signed 16-bit number 0xF201 is -3583, so the second cell checks that a span with its
    // high bits set survives the trip.
    cell->RowSpan = c == 2 ? int16_t(0xF201) : 1;
    EM_AddPhraseToCell(cell, makePhrase({'c', uint32_t('0' + c)}, 0, cell->Left, 100));
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return a document.
    EXPECT_EQ(EM_AddCellToTable(table, cell), EM_OK);
  }
  EM_AddBlockToPage(page, table);

  EM_BlockItem* picture = EM_NewBlock(EM_BLOCK_IMAGE);
  picture->LocalX = 100;
  picture->LocalY = 200;
  picture->Width = 50;
  picture->Height = 60;
  picture->Image.ImageType = 1;
  picture->Image.Layer = 0;
  // Borrows the caller's string without copying it. That string has to outlive the document and
  // must not be changed while it is in use.
  picture->Image.Data = picturePath.data();
  // Counts the ending zero: "/nowhere/p.jpg" has 14 characters, so the size is 15.
  picture->Image.DataSize = uint32_t(picturePath.size() + 1);
  picture->Image.EM_Rescale_Image = noRescale;
  EM_AddBlockToPage(page, picture);

  EM_BlockItem* line = EM_NewBlock(EM_BLOCK_LINE);
  line->Line.Start = {1, 2};
  line->Line.End = {300, 4};
  line->Line.LineStyle = 2;
  line->Line.LineColor = {4, 5, 6};
  EM_AddBlockToPage(page, line);
  return doc;
}

// A macro because the field name is used both for the access and, as text, in the failure message.
// Nested names such as Reserve._1 work too.
#define SAME(a, b, field) EXPECT_EQ((a)->field, (b)->field) << #field

void expectSameColor(const EM_Color& a, const EM_Color& b) {
  EXPECT_EQ(a.R, b.R);
  EXPECT_EQ(a.G, b.G);
  EXPECT_EQ(a.B, b.B);
}

// Walks both lists in step and stops at the end of the shorter one. The checks after the loop then
// need both pointers to be null, so four characters against three fail even when the first three
// agree.
void expectSameChars(const EM_Char* a, const EM_Char* b) {
  for (; a && b; a = a->Next, b = b->Next) {
    SAME(a, b, LocalX);
    SAME(a, b, LocalY);
    SAME(a, b, Width);
    SAME(a, b, Height);
    SAME(a, b, CharSet);
    EXPECT_STREQ(a->FontName, b->FontName);
    SAME(a, b, FontSize);
    SAME(a, b, FontStyle);
    expectSameColor(a->FontColor, b->FontColor);
    SAME(a, b, Data);
  }
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
}

void expectSamePhrases(const EM_Phrase* a, const EM_Phrase* b) {
  for (; a && b; a = a->Next, b = b->Next) {
    SAME(a, b, LocalX);
    SAME(a, b, LocalY);
    SAME(a, b, Width);
    SAME(a, b, Height);
    SAME(a, b, IndentT);
    SAME(a, b, IndentL);
    SAME(a, b, IndentR);
    SAME(a, b, CharSet);
    EXPECT_STREQ(a->FontName, b->FontName);
    SAME(a, b, FontSize);
    SAME(a, b, FontStyle);
    expectSameColor(a->FontColor, b->FontColor);
    // Compared as plain numbers. The values 2 and 9 set by hand have to come back although the
    // reloaded page has no font table.
    SAME(a, b, Reserve._1);
    SAME(a, b, Reserve._2);
    expectSameChars(a->FirstChar, b->FirstChar);
  }
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
}

// Every field, except what the reader documents as changed: table heads,
// callbacks, data ownership and the path of a restored picture.
void expectSameDocument(const EM_Document* a, const EM_Document* b) {
  // Goes down through pages, blocks and cells, with the same walk in step and the same null checks
  // at the end of each list.
  SAME(a, b, PageNum);
  SAME(a, b, Width);
  SAME(a, b, Height);
  SAME(a, b, Reserve._1);
  SAME(a, b, Reserve._3);
  const EM_Layout* pa = a->FirstPage;
  const EM_Layout* pb = b->FirstPage;
  for (; pa && pb; pa = pa->Next, pb = pb->Next) {
    SAME(pa, pb, Height);
    SAME(pa, pb, Width);
    SAME(pa, pb, Dpi);
    SAME(pa, pb, PageCount);
    SAME(pa, pb, MarginLeft);
    SAME(pa, pb, MarginTop);
    SAME(pa, pb, MarginRight);
    SAME(pa, pb, MarginBottom);
    expectSameColor(pa->BKColor, pb->BKColor);
    SAME(pa, pb, Reserve);
    SAME(pa, pb, flag);
    const EM_BlockItem* ba = pa->FirstBlock;
    const EM_BlockItem* bb = pb->FirstBlock;
    for (; ba && bb; ba = ba->Next, bb = bb->Next) {
      SAME(ba, bb, Type);
      SAME(ba, bb, LocalX);
      SAME(ba, bb, LocalY);
      SAME(ba, bb, Width);
      SAME(ba, bb, Height);
      // Picks the part to compare by the first document's block type, so each kind is checked on
      // its own fields.
      switch (ba->Type) {
        case EM_BLOCK_TEXT:
          SAME(ba, bb, Text.FontAdjust);
          SAME(ba, bb, Text.TextDir);
          expectSamePhrases(ba->Text.FirstPhrase, bb->Text.FirstPhrase);
          break;
        case EM_BLOCK_TABLE: {
          SAME(ba, bb, Table.RowCount);
          SAME(ba, bb, Table.ColCount);
          SAME(ba, bb, Table.BordWidth);
          expectSameColor(ba->Table.BordColor, bb->Table.BordColor);
          SAME(ba, bb, Table.Reserve);
          const EM_Cell* ca = ba->Table.FirstCell;
          const EM_Cell* cb = bb->Table.FirstCell;
          for (; ca && cb; ca = ca->Next, cb = cb->Next) {
            SAME(ca, cb, RowIndex);
            SAME(ca, cb, ColIndex);
            SAME(ca, cb, RowSpan);
            SAME(ca, cb, ColSpan);
            SAME(ca, cb, Width);
            SAME(ca, cb, Height);
            SAME(ca, cb, Left);
            SAME(ca, cb, Top);
            SAME(ca, cb, AlignX);
            SAME(ca, cb, AlignY);
            SAME(ca, cb, TextDir);
            SAME(ca, cb, BordFlag);
            expectSameColor(ca->BkColor, cb->BkColor);
            SAME(ca, cb, Reserve);
            expectSamePhrases(ca->FirstPhrase, cb->FirstPhrase);
          }
          EXPECT_EQ(ca, nullptr);
          EXPECT_EQ(cb, nullptr);
          break;
        }
        case EM_BLOCK_IMAGE:
          SAME(ba, bb, Image.ImageType);
          SAME(ba, bb, Image.Scale);
          SAME(ba, bb, Image.DataType);
          // Stays equal to the original path's length plus one. After a reload it therefore need
          // not fit the new file name held in Data, and should not be used as that name's length.
          SAME(ba, bb, Image.DataSize);
          SAME(ba, bb, Image.Layer);
          break;
        case EM_BLOCK_LINE:
          SAME(ba, bb, Line.Start.X);
          SAME(ba, bb, Line.Start.Y);
          SAME(ba, bb, Line.End.X);
          SAME(ba, bb, Line.End.Y);
          SAME(ba, bb, Line.LineWidth);
          SAME(ba, bb, Line.LineStyle);
          expectSameColor(ba->Line.LineColor, bb->Line.LineColor);
          SAME(ba, bb, Line.Reserve);
          break;
        default:
          break;
      }
    }
    EXPECT_EQ(ba, nullptr);
    EXPECT_EQ(bb, nullptr);
  }
  EXPECT_EQ(pa, nullptr);
  EXPECT_EQ(pb, nullptr);
}

TEST_F(XmlDumpTest, ReloadGivesTheSameDocumentAndItsPicture) {
  const std::string jpeg = suite::test::fixture("libs/qxexport/tests/fixtures/small.jpg");
  std::string picture = sandbox.path("pics/photo.jpg");
  fs::create_directories(sandbox.path("pics"));
  fs::copy_file(jpeg, picture);
  DocPtr doc = richDocument(picture);
  // The dump is written just for paths that contain this marker, and here the folder supplies it.
  fs::create_directories(sandbox.path("qxExport.Debug"));
  const std::string out = sandbox.path("qxExport.Debug/out");
  ASSERT_EQ(EM_DocToTxt(doc.get(), out.c_str(), 2), 0);
  // The dump's name is the output path, then the format number, then .xml.
  const std::string dump = out + ".2.xml";
  fs::remove(picture);  // the dump carries the picture itself

  DocPtr back(EM_NewDoc());
  ASSERT_EQ(EM_DocFromTxt(back.get(), dump.c_str()), 0);
  expectSameDocument(doc.get(), back.get());

  // Blocks keep their order: text, table, then the picture.
  EM_BlockItem* img = back->FirstPage->FirstBlock->Next->Next;
  // Has to hold before the picture's fields are read, so it ends the test on failure.
  ASSERT_EQ(img->Type, uint32_t(EM_BLOCK_IMAGE));
  // The reader made this path itself, so the document owns it, unlike the borrowed string in the
  // source document.
  EXPECT_EQ(img->Image.OwnMem, 1);
  EXPECT_EQ(img->Image.EM_Rescale_Image, nullptr);
  const std::string restored = static_cast<const char*>(img->Image.Data);
  // The numbers are the block's position, 100 and 200, not its size of 50 by 60. The last one is a
  // counter starting at 0.
  EXPECT_EQ(restored, "Temp_100x200_0.jpg");
  // The restored name is relative, so the picture lands in the folder SetUp switched to, byte for
  // byte equal to the fixture.
  EXPECT_EQ(readAll(sandbox.path("cwd/" + restored)), readAll(jpeg));
  EXPECT_EQ(back->FirstPage->FontT, nullptr);

  // A second reload takes the next free name.
  DocPtr again(EM_NewDoc());
  ASSERT_EQ(EM_DocFromTxt(again.get(), dump.c_str()), 0);
  EXPECT_STREQ(static_cast<const char*>(again->FirstPage->FirstBlock->Next->Next->Image.Data), "Temp_100x200_1.jpg");
}

TEST_F(XmlDumpTest, LineForms) {
  // No file is there. The dump still succeeds, but leaves out the embedded picture.
  std::string picture = "/nowhere/p.jpg";
  DocPtr doc = richDocument(picture);
  // The marker may also be part of the file name itself.
  const std::string out = sandbox.path("qxExport.Debug.out");
  ASSERT_EQ(EM_DocToTxt(doc.get(), out.c_str(), 1), 0);
  const std::string s = readAll(out + ".1.xml");
  // Searching backwards from position 0 can match just at the start, so this tests how the dump
  // begins.
  EXPECT_EQ(s.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<EM_Document>\n<PageNum>1</PageNum>\n", 0), 0u) << s;
  // Text stands on a line of its own between its tags, with each blank written as \x20, so white
  // space around it cannot be mistaken for content.
  EXPECT_NE(s.find("<FontName>\nNoto\\x20Sans\\x20Mono\n</FontName>\n"), std::string::npos) << s;
  // A character code is written as four bytes, highest first. 'A' is 0x41, which gives three
  // escaped zeros and then the plain letter.
  EXPECT_NE(s.find("<Data>\n\\x00\\x00\\x00A\n</Data>\n"), std::string::npos);
  EXPECT_NE(s.find("<IndentT>-1</IndentT>\n"), std::string::npos);
  EXPECT_NE(s.find("<BordColor.R>10</BordColor.R>\n<BordColor.G>20</BordColor.G>\n<BordColor.B>30</BordColor.B>\n"),
            std::string::npos);
  EXPECT_NE(s.find("<FontName></FontName>\n"), std::string::npos);  // the second phrase has none
  EXPECT_EQ(s.find("<FileSize>"), std::string::npos);               // the picture file is missing

  DocPtr empty(EM_NewDoc());
  ASSERT_EQ(EM_DocToTxt(empty.get(), out.c_str(), 3), 0);
  // A document without pages still gets an empty layout element. The reader takes it as no page at
  // all, not as a blank one.
  EXPECT_NE(readAll(out + ".3.xml").find("<PageNum>0</PageNum>\n<Width>0</Width>\n<Height>0</Height>\n<EM_Layout></EM_Layout>\n"),
            std::string::npos);
  DocPtr none(EM_NewDoc());
  EXPECT_EQ(EM_DocFromTxt(none.get(), (out + ".3.xml").c_str()), 0);
  EXPECT_EQ(none->FirstPage, nullptr);

  // -1 means the path lacks the marker. The next path has it, but its folder does not exist, which
  // gives -2.
  EXPECT_EQ(EM_DocToTxt(doc.get(), sandbox.path("plain").c_str(), 1), -1);
  EXPECT_EQ(EM_DocToTxt(doc.get(), sandbox.path("no/qxExport.Debug").c_str(), 1), -2);
}

TEST_F(XmlDumpTest, WritingWithTheMarkerDumpsFirst) {
  fs::create_directories(sandbox.path("qxExport.Debug"));
  const std::string out = sandbox.path("qxExport.Debug/doc.rtf");
  DocPtr doc = docWithPhrase(makePhrase({'a', 'c', 'e'}, 0, 10, 10));
  // With the marker in the path, one call leaves both the dump and the normal output.
  ASSERT_EQ(EM_WriteDoc(doc.get(), out.c_str(), 2), EM_OK);
  EXPECT_TRUE(fs::exists(out + ".2.xml"));
  EXPECT_TRUE(fs::exists(out));
  // Format 9 writes nothing but the dump.
  const std::string xml = sandbox.path("qxExport.Debug/doc.xml");
  DocPtr doc2 = docWithPhrase(makePhrase({'a'}, 0));
  // Success here means the dump was written; no file appears at the path that was asked for.
  EXPECT_EQ(EM_WriteDoc(doc2.get(), xml.c_str(), 9), EM_OK);
  EXPECT_FALSE(fs::exists(xml));
  EXPECT_TRUE(fs::exists(xml + ".9.xml"));
}

TEST_F(XmlDumpTest, FullFontNamesAreTerminated) {
  // One character more than a name can hold beside its ending zero. The character's name below is
  // twice as long, 128, so both a near miss and a large overrun are tried.
  const std::string name(64, 'n');
  const std::string dump = sandbox.write(
      "d.xml", "<EM_Document>\n<EM_Layout>\n<EM_BlockItem>\n<Type>1</Type>\n<EM_Text>\n<EM_Phrase>\n<FontName>\n" + name +
                   "\n</FontName>\n<EM_Char>\n<FontName>\n" + name + name +
                   "\n</FontName>\n</EM_Char>\n</EM_Phrase>\n</EM_Text>\n</EM_BlockItem>\n</EM_Layout>\n</EM_Document>\n");
  DocPtr doc(EM_NewDoc());
  ASSERT_EQ(EM_DocFromTxt(doc.get(), dump.c_str()), 0);
  const EM_Phrase* p = doc->FirstPage->FirstBlock->Text.FirstPhrase;
  // Cut to 63 characters, which leaves room for the ending zero.
  EXPECT_EQ(std::string(p->FontName), std::string(63, 'n'));
  EXPECT_EQ(std::string(p->FirstChar->FontName), std::string(63, 'n'));
  EXPECT_EQ(p->FirstChar->Data, 32u);  // no code: a blank
}

TEST_F(XmlDumpTest, DamagedAndHostileDumpsAreRefusedWithAStatus) {
  DocPtr doc(EM_NewDoc());
  EXPECT_EQ(EM_DocFromTxt(doc.get(), sandbox.path("missing.xml").c_str()), EM_XML_ERR_OPEN);
  // Sizes larger than the data that follows are refused, such as a FileSize of 2000000000 with two
  // bytes behind it. Odd values are not: two cells with the same row, a PageNum beyond 64 bits and
  // a Width of "-" all load with status 0.
  struct Case {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"", EM_XML_ERR_FORMAT},
      {"not a dump at all", EM_XML_ERR_FORMAT},
      {"<EM_Document>\n<PageNum>3", EM_XML_ERR_FORMAT},  // never closed
      {"<EM_Document><EM_Layout><EM_BlockItem><Type>2</Type><EM_Image><DataType>0</DataType>"
       "<DataSize>4000000000</DataSize></EM_Image></EM_BlockItem></EM_Layout></EM_Document>",
       EM_XML_ERR_FORMAT},
      {"<EM_Document><EM_Layout><EM_BlockItem><Type>2</Type><EM_Image><DataType>1</DataType><DataSize>4</DataSize>"
       "<FileSize>2000000000</FileSize><FileData>ab</FileData></EM_Image></EM_BlockItem></EM_Layout></EM_Document>",
       EM_XML_ERR_FORMAT},
      {"<EM_Document><EM_Layout><EM_BlockItem><Type>3</Type><EM_Table><EM_Cell><RowIndex>1</RowIndex></EM_Cell>"
       "<EM_Cell><RowIndex>1</RowIndex></EM_Cell></EM_Table></EM_BlockItem></EM_Layout></EM_Document>",
       0},
      {"<EM_Document><PageNum>99999999999999999999</PageNum><EM_Layout><Width>-</Width></EM_Layout></EM_Document>", 0},
  };
  for (const Case& c : cases) {
    const std::string file = sandbox.write("case.xml", c.text);
    // A fresh document for each case, so nothing left by a failed load reaches the next one.
    DocPtr d(EM_NewDoc());
    EXPECT_EQ(EM_DocFromTxt(d.get(), file.c_str()), c.expected) << c.text;
  }

  // Every cut and many byte changes of a real dump read without harm.
  std::string picture = "/nowhere/p.jpg";
  DocPtr rich = richDocument(picture);
  const std::string out = sandbox.path("qxExport.Debug.r");
  ASSERT_EQ(EM_DocToTxt(rich.get(), out.c_str(), 2), 0);
  const std::string dump = readAll(out + ".2.xml");
  // A fixed seed, so each run makes the same damage and a reported cut can be repeated.
  std::mt19937 rng(7);
  // The step is odd, so cuts alternate between even and odd: 0, 37, 74, 111. Even ones are plain
  // truncations, and odd ones also get one byte overwritten.
  for (size_t cut = 0; cut < dump.size(); cut += 37) {
    std::string bad = dump.substr(0, cut);
    if (cut % 2 && !bad.empty()) bad[rng() % bad.size()] = char(rng());
    const std::string file = sandbox.write("bad.xml", bad);
    DocPtr d(EM_NewDoc());
    const int32_t r = EM_DocFromTxt(d.get(), file.c_str());
    // Both results are accepted, because a changed byte may alter just a value and leave the
    // structure whole. An open error or any other status fails.
    EXPECT_TRUE(r == 0 || r == EM_XML_ERR_FORMAT) << cut << ": " << r;
  }
}

}  // namespace
