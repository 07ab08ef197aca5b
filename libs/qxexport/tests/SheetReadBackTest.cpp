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

// A title line, a 2 x 2 table and a closing line.
DocPtr sheetDocument(const std::string& titleText) {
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
    EXPECT_EQ(EM_AddCellToTable(t, cell), EM_OK);
  }
  EM_AddBlockToPage(page, t);

  EM_BlockItem* end = EM_NewBlock(EM_BLOCK_TEXT);
  end->LocalY = 300;
  end->Width = 300;
  end->Height = 30;
  EM_AddPhraseToText(end, textLine("End; of sheet", 0, 300));
  EM_AddBlockToPage(page, end);
  return doc;
}

// The CSV rows as their fields joined by "|", without trailing empty fields
// and without trailing empty rows; quoting undone (the converters quote
// different fields).
std::vector<std::string> rowsOf(const std::string& csv) {
  std::vector<std::string> rows;
  std::stringstream in(csv);
  std::string row;
  while (std::getline(in, row)) {
    if (!row.empty() && row.back() == '\r') row.pop_back();
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < row.size(); ++i) {
      const char c = row[i];
      if (quoted && c == '"' && i + 1 < row.size() && row[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        fields.emplace_back();
      } else {
        fields.back() += c;
      }
    }
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
    std::string joined;
    for (size_t i = 0; i < fields.size(); ++i) joined += (i ? "|" : "") + fields[i];
    rows.push_back(joined);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// Rows a cell sits in as the writers number them: Excel rows and columns
// from 0, table rows after the rows used so far; SYLK from 1.
// The Excel title is Windows-1252 text; LibreOffice does not read SYLK bytes
// beyond ASCII as Windows-1252, so the SYLK title stays ASCII.
const std::string kExcelTitle = "Say \"hi\", caf\xE9";
const std::string kSylkTitle = "Say \"hi\", cafe";
// The converters write UTF-8.
const std::vector<std::string> kExcelRows = {"Say \"hi\", caf\xC3\xA9", "", "|Alpha|Beta", "|Gamma|Delta",
                                             "End; of sheet"};
const std::vector<std::string> kSylkRows = {kSylkTitle, "Alpha|Beta", "Gamma|Delta", "End; of sheet"};

class SheetReadBack : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    xls_ = sandbox.path("sheet.xls");
    slk_ = sandbox.path("symbolic.slk");
    {
      DocPtr doc = sheetDocument(kExcelTitle);
      ASSERT_EQ(EM_WriteDoc(doc.get(), xls_.c_str(), 8), EM_OK);
    }
    {
      DocPtr doc = sheetDocument(kSylkTitle);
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
           {xls_, kExcelRows}, {slk_, kSylkRows}}) {
    const std::string out = in + ".csv";
    const auto r = suite::test::runProgram(ssconvert, {in, out}, {}, std::chrono::seconds(120));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(rowsOf(readAll(out)), expected) << in;
  }
}

}  // namespace
