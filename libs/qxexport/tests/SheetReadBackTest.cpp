// Excel (BIFF4) and SYLK files read back by LibreOffice Calc and by
// gnumeric's converter: every cell lands where the writer put it. Each start
// of LibreOffice costs seconds, so both files are converted in one start.
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/tests/Builders.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace qxexport::test;
namespace fs = std::filesystem;
using suite::test::readAll;

namespace {

std::string onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
    std::error_code ec;
    if (fs::exists(candidate, ec)) return candidate.string();
  }
  return {};
}

// A title line, a 2 x 2 table, a closing line and two French lines.
DocPtr sheetDocument(const std::string& titleText, bool accented) {
  DocPtr doc(EM_NewDoc());
  EM_Layout* page = EM_NewPage();
  page->Width = 1000;
  page->Height = 1000;
  EM_AddPageToDoc(doc.get(), page);
  EM_BlockItem* title = EM_NewBlock(EM_BLOCK_TEXT);
  title->Width = 300;
  title->Height = 30;
  EM_AddPhraseToText(title, textLine(titleText, 0, 0));
  EM_AddBlockToPage(page, title);

  EM_BlockItem* t = EM_NewBlock(EM_BLOCK_TABLE);
  const char* texts[] = {"Alpha", "Beta", "Gamma", "Delta"};
  for (int i = 0; i < 4; ++i) {
    EM_Cell* cell = EM_NewCell();
    cell->RowIndex = static_cast<uint16_t>(i / 2);
    cell->ColIndex = static_cast<uint16_t>(i % 2);
    cell->Left = static_cast<uint16_t>(100 * (i % 2));
    cell->Top = static_cast<uint16_t>(100 + 40 * (i / 2));
    cell->Width = 100;
    cell->Height = 40;
    EM_AddPhraseToCell(cell, textLine(texts[i], cell->Left + 5u, cell->Top + 10u));
    // The last cell holds two lines.
    if (i == 3) EM_AddPhraseToCell(cell, textLine("second line", cell->Left + 5u, cell->Top + 25u));
    EXPECT_EQ(EM_AddCellToTable(t, cell), EM_OK);
  }
  EM_AddBlockToPage(page, t);

  EM_BlockItem* end = EM_NewBlock(EM_BLOCK_TEXT);
  end->LocalY = 300;
  end->Width = 300;
  end->Height = 30;
  EM_AddPhraseToText(end, textLine("End; of sheet", 0, 300));
  EM_AddBlockToPage(page, end);

  // French in Unicode values, the line with "œ" tagged Central European the
  // way the script split tags it; ASCII for SYLK.
  EM_BlockItem* french = EM_NewBlock(EM_BLOCK_TEXT);
  french->LocalY = 400;
  french->Width = 300;
  french->Height = 60;
  if (accented) {
    EM_AddPhraseToText(french, codeLine({'D', 0xE9, 'j', 0xE0, ' ', 'l', 0x2019, 0xE9, 'l', 0xE8, 'v', 'e'}, 0, 400, 256));
    EM_AddPhraseToText(french, codeLine({'c', 0x153, 'u', 'r'}, 0, 430, 1250));
  } else {
    EM_AddPhraseToText(french, textLine("Deja", 0, 400));
    EM_AddPhraseToText(french, textLine("coeur", 0, 430));
  }
  EM_AddBlockToPage(page, french);
  return doc;
}

// The CSV rows as their fields joined by "|", without trailing empty fields
// and without trailing empty rows; quoting undone (the converters quote
// different fields), a line break inside a quoted field kept as "\n".
std::vector<std::string> rowsOf(const std::string& csv) {
  std::vector<std::string> rows;
  std::vector<std::string> fields(1);
  const auto endRow = [&] {
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
    std::string joined;
    for (size_t i = 0; i < fields.size(); ++i) joined += (i ? "|" : "") + fields[i];
    rows.push_back(joined);
    fields.assign(1, std::string());
  };
  bool quoted = false;
  for (size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    if (c == '\r') continue;
    if (quoted && c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else if (c == '\n' && !quoted) {
      endRow();
    } else {
      fields.back() += c;
    }
  }
  if (fields.size() > 1 || !fields.front().empty()) endRow();
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// Rows a cell sits in as the writers number them: Excel rows and columns
// from 0, table rows after the rows used so far; SYLK from 1.
// The Excel title is Windows-1252 text; LibreOffice does not read SYLK bytes
// beyond ASCII as Windows-1252, so the SYLK title stays ASCII.
const std::string kExcelTitle = "Say \"hi\", caf\xE9";
const std::string kSylkTitle = "Say \"hi\", cafe";
// The converters write UTF-8. The lines of one cell stay apart.
const std::vector<std::string> kExcelRows = {
    "Say \"hi\", caf\xC3\xA9", "", "|Alpha|Beta", "|Gamma|Delta\nsecond line", "End; of sheet",
    "D\xC3\xA9j\xC3\xA0 l\xE2\x80\x99\xC3\xA9l\xC3\xA8ve\nc\xC5\x93ur"};
const std::vector<std::string> kSylkRows = {kSylkTitle, "Alpha|Beta", "Gamma|Delta\nsecond line", "End; of sheet",
                                            "Deja\ncoeur"};
// gnumeric knows no line break inside a SYLK cell: it drops the escape
// character and shows the rest of it.
const std::vector<std::string> kSylkRowsGnumeric = {kSylkTitle, "Alpha|Beta", "Gamma|Delta :second line",
                                                    "End; of sheet", "Deja :coeur"};

class SheetReadBack : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    xls_ = sandbox.path("sheet.xls");
    slk_ = sandbox.path("symbolic.slk");
    {
      DocPtr doc = sheetDocument(kExcelTitle, true);
      ASSERT_EQ(EM_WriteDoc(doc.get(), xls_.c_str(), 8), EM_OK);
    }
    {
      DocPtr doc = sheetDocument(kSylkTitle, false);
      ASSERT_EQ(EM_WriteDoc(doc.get(), slk_.c_str(), 7), EM_OK);
    }
  }
  std::string xls_, slk_;
};

TEST_F(SheetReadBack, LibreOfficeCalcReadsEveryCell) {
  const std::string soffice = onPath("soffice");
  if (soffice.empty()) GTEST_SKIP() << "no soffice: LibreOffice is not installed";
  if (!fs::exists("/usr/lib/libreoffice/program/libsclo.so")) GTEST_SKIP() << "LibreOffice Calc is not installed";
  const std::string out = sandbox.path("converted");
  const auto r = suite::test::runProgram(
      soffice,
      {"--headless", "--norestore", "-env:UserInstallation=file://" + sandbox.path("office-profile"),
       // comma, double quote, UTF-8
       "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", out, xls_, slk_},
      {}, std::chrono::seconds(180));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(rowsOf(readAll(out + "/sheet.csv")), kExcelRows);
  EXPECT_EQ(rowsOf(readAll(out + "/symbolic.csv")), kSylkRows);
}

TEST_F(SheetReadBack, GnumericReadsEveryCell) {
  const std::string ssconvert = onPath("ssconvert");
  if (ssconvert.empty()) GTEST_SKIP() << "no ssconvert: gnumeric is not installed";
  for (const auto& [in, expected] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {xls_, kExcelRows}, {slk_, kSylkRowsGnumeric}}) {
    const std::string out = in + ".csv";
    const auto r = suite::test::runProgram(ssconvert, {in, out}, {}, std::chrono::seconds(120));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(rowsOf(readAll(out)), expected) << in;
  }
}

}  // namespace

namespace {

// Fields with commas, quotes, line breaks and a leading "=" in every CSV
// encoding: Python's csv module and LibreOffice Calc read the same cells.
TEST_F(SheetReadBack, CsvCellsReadTheSameInPythonAndLibreOffice) {
  const std::string soffice = onPath("soffice");
  if (soffice.empty()) FAIL() << "no soffice (scripts/deps.sh installs it)";
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page, 1000, 1000);
  EM_BlockItem* block = EM_NewBlock(EM_BLOCK_TEXT);
  // "Ça coûte 15 €, « très cher »" in Windows-1252 codes.
  EM_AddPhraseToText(block, codeLine({0xC7, 'a', ' ', 'c', 'o', 0xFB, 't', 'e', ' ', '1', '5', ' ', 0x80, ',', ' ',
                                      0xAB, ' ', 't', 'r', 0xE8, 's', ' ', 'c', 'h', 'e', 'r', ' ', 0xBB},
                                     10, 10));
  EM_AddPhraseToText(block, textLine("He said \"hi\", twice", 10, 40));
  EM_AddBlockToPage(page, block);
  EM_BlockItem* t = EM_NewBlock(EM_BLOCK_TABLE);
  const std::vector<std::vector<std::string>> cells = {{"a,b", "=SUM(A1:A3)", "say \"hi\""},
                                                       {"two\nlines", "\"quoted\"", "x, \"y\"\nz"}};
  for (uint16_t r = 0; r < cells.size(); ++r) {
    for (uint16_t c = 0; c < cells[r].size(); ++c) {
      EM_Cell* cell = EM_NewCell();
      cell->RowIndex = static_cast<uint16_t>(r + 1);
      cell->ColIndex = static_cast<uint16_t>(c + 1);
      cell->Left = static_cast<uint16_t>(10 + 200 * c);
      cell->Top = static_cast<uint16_t>(200 + 60 * r);
      cell->Width = 200;
      cell->Height = 60;
      std::vector<uint32_t> codes;
      for (unsigned char ch : cells[r][c]) codes.push_back(ch);
      EM_AddPhraseToCell(cell, codeLine(codes, cell->Left + 5u, cell->Top + 5u));
      ASSERT_EQ(EM_AddCellToTable(t, cell), EM_OK);
    }
  }
  EM_AddBlockToPage(page, t);
  struct Encoding {
    int32_t format;
    const char* python;
    const char* office;  // the spreadsheet's number of the encoding
  };
  const std::string script = suite::test::fixture("libs/qxexport/tests/csv_fields.py");
  for (const Encoding& e : {Encoding{6, "cp1252", "1"}, Encoding{13, "utf-8-sig", "76"}, Encoding{14, "utf-16", "65535"}}) {
    SCOPED_TRACE(e.format);
    const std::string dir = sandbox.path("csv" + std::to_string(e.format));
    fs::create_directories(dir);
    const std::string csv = dir + "/fields.csv";
    ASSERT_EQ(EM_WriteDoc(doc.get(), csv.c_str(), e.format), EM_OK);
    const auto python = suite::test::runProgram("/usr/bin/python3", {script, csv, e.python, "trim"});
    ASSERT_EQ(python.exitCode, 0) << python.err;
    EXPECT_NE(python.out.find(R"(["\u00c7a co\u00fbte 15 \u20ac, \u00ab tr\u00e8s cher \u00bb\nHe said \"hi\", twice"])"),
              std::string::npos)
        << python.out;
    EXPECT_NE(python.out.find(R"(["two\nlines", "\"quoted\"", "x, \"y\"\nz"])"), std::string::npos) << python.out;
    const std::string out = dir + "/office";
    const auto office = suite::test::runProgram(
        soffice,
        {"--headless", "--norestore", "-env:UserInstallation=file://" + sandbox.path("office-profile"),
         std::string("--infilter=Text - txt - csv (StarCalc):44,34,") + e.office, "--convert-to",
         "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", out, csv},
        {}, std::chrono::seconds(180));
    ASSERT_EQ(office.exitCode, 0) << office.out << office.err;
    const auto calc = suite::test::runProgram("/usr/bin/python3", {script, out + "/fields.csv", "utf-8", "trim"});
    ASSERT_EQ(calc.exitCode, 0) << calc.err;
    EXPECT_EQ(calc.out, python.out);
  }
}

}  // namespace
