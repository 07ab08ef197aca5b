// The import's report: counts and items left out, through its file's text.
#include "apps/importer/core/ImportReport.h"

#include <gtest/gtest.h>

using importer::ImportReport;
using importer::ImportThing;

TEST(ImportReport, ItsTextReadsBackWithNamesThatLookLikeItsOwnMarks) {
  ImportReport r;
  r.read(ImportThing::file, 40);
  r.carried(ImportThing::file, 37);
  r.read(ImportThing::memo, 4);
  r.carried(ImportThing::memo, 3);
  r.read(ImportThing::annotation, 10);
  r.carried(ImportThing::annotation, 8);
  r.read(ImportThing::stack, 2);
  r.carried(ImportThing::stack, 2);
  r.leftOut("Macintosh HD/Users/zoë/Scans: 2009/page 1.jpg", "The file is not where the old library says.");
  // This item holds a line break and words shaped like the report's own lines. Read back wrongly,
  // it would change the counts or split into two items.
  r.leftOut("- Read: 3 files\nLeft out: 9", "Odd name.");
  r.leftOut("2 annotations of /home/a/請求書 📄.tif", "They lie on pages the file does not have.");
  EXPECT_FALSE(r.whole());

  const ImportReport back = ImportReport::fromText(r.text());
  // The texts match although the second item lost its line break, because the break became a space
  // when r was first written out.
  EXPECT_EQ(back.text(), r.text());
  for (ImportThing t : {ImportThing::file, ImportThing::stack, ImportThing::memo, ImportThing::annotation}) {
    EXPECT_EQ(back.readCount(t), r.readCount(t));
    EXPECT_EQ(back.carriedCount(t), r.carriedCount(t));
  }
  ASSERT_EQ(back.leftOutItems().size(), 3u);
  EXPECT_EQ(back.leftOutItems()[0].item, "Macintosh HD/Users/zoë/Scans: 2009/page 1.jpg");
  EXPECT_EQ(back.leftOutItems()[1].item, "- Read: 3 files Left out: 9");  // one line in the file
  EXPECT_EQ(back.leftOutItems()[2].reason, "They lie on pages the file does not have.");

  // A helper's items join the importer's; its counts do not (the export counts again).
  ImportReport importer;
  // The importer's 5 differs from the 40 files read in the other report, so a merge that added or
  // replaced counts would show.
  importer.read(ImportThing::file, 5);
  importer.addLeftOut(back);
  EXPECT_EQ(importer.leftOutItems(), back.leftOutItems());
  EXPECT_EQ(importer.readCount(ImportThing::file), 5u);
  // Empty text reads as a report with nothing left out, so whole() alone does not prove that a
  // report was written.
  EXPECT_TRUE(ImportReport::fromText("").whole());
}
