// The declared layouts are the old programs' layouts, field by field.
#include "apps/importer/core/DsDatabase.h"
#include "apps/importer/tests/SchemaLayouts.h"

#include <gtest/gtest.h>

using namespace importer;
using importer::test::LayoutRow;

namespace {
// Flattens the declared tables in the order tables() and fields() give them. The vectors are
// compared element by element, so a table or field declared out of order fails just as a wrong
// name or length does.
std::vector<LayoutRow> declared(const fbl::I_Database& db) {
  std::vector<LayoutRow> rows;
  for (const fbl::I_Table* t : db.tables())
    for (const fbl::I_Field* f : t->fields())
      rows.push_back({t->get_Name(), static_cast<int>(f->get_Position()), f->get_Name(),
                      fbl::FieldTypeName(f->get_Type()), static_cast<int>(f->get_MaxLength())});
  return rows;
}
}  // namespace

TEST(Schema, Version8IsDeclaredAsTheOldProgramsKeptIt) {
  DsDatabase db;
  EXPECT_EQ(declared(db), importer::test::Version8Layout());
  EXPECT_EQ(db.objectTable.get_FieldCount(), 36u);
  // get_Field counts from 1, like the positions in the layout: 6 is the sixth field, not the
  // seventh.
  EXPECT_EQ(db.objectTable.get_Field(6)->get_Name(), "ParID");
  EXPECT_EQ(db.objectTable.get_Field(5)->get_Name(), "NextID");
  // Every text field is indexed, and so is "Is Prefab"; nothing else.
  for (const fbl::I_Table* t : db.tables())
    for (const fbl::I_Field* f : t->fields()) {
      bool indexed = f->get_Type() == fbl::EFieldType::kString || f->get_Name() == "Is Prefab";
      // The whole flag word is compared, so an additional flag on an indexed field fails too.
      EXPECT_EQ(f->get_Flags(), indexed ? fbl::fIndexed : 0u) << t->get_Name() << "." << f->get_Name();
    }
  EXPECT_EQ(db.stampTable.stampData.get_SegmentSize(), kBlobSegment);
}

TEST(Schema, Version7DiffersWhereTheOldProgramDid) {
  Ds7Database db;
  EXPECT_EQ(declared(db), importer::test::Version7Layout());
  EXPECT_EQ(db.objectTable.get_FieldCount(), 32u);
  EXPECT_EQ(db.objectTable.get_Field(11)->get_Name(), "FileSpecName");
  // Without the page field "Stamp" sits at 19, one below its version 8 place, while "File RecID"
  // ahead of the gap keeps 1.
  EXPECT_EQ(db.annoTable.get_Field(19)->get_Name(), "Stamp");
  EXPECT_EQ(db.annoTable.get_Field(1)->get_Name(), "File RecID");
  // Field 32 is the category, a string of 256 in version 8 but a number here.
  EXPECT_EQ(db.objectTable.get_Field(32)->get_Type(), fbl::EFieldType::kLong);
  EXPECT_EQ(db.stampTable.get_FieldCount(), 17u);
}
