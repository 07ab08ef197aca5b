// The PowerPC dump the tool writes: its head, 920-byte records, annotation
// blocks with big-endian items and points, one stamp block per stamp, and
// its damage options.
#include "apps/importer/core/PPCDump.h"
#include "platform/files/Files.h"
#include "tools/oldlibrary/OldLibrary.h"
#include "tools/testkit/Sandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <set>

namespace {

// Each char passes through uint8_t first, because a signed char of 0x80 or more would otherwise
// spread its sign over the higher bytes. There is no bounds check: four bytes must exist at `at`.
std::uint32_t be32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}
std::uint16_t be16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>((static_cast<std::uint8_t>(b[at]) << 8) | static_cast<std::uint8_t>(b[at + 1]));
}

// Makes a dump in the default place and returns its bytes. MakeDump refuses to replace a dump that
// exists, so a test that calls this twice needs a new sandbox for the second call.
std::string makeDumpedLibrary(const QJsonArray& damage, QJsonObject& manifest) {
  // Both files use this one entry, so the second naming of the stamp shows whether its block is
  // written again.
  const QJsonObject stamp{{"kind", "stamp"}, {"stamp", "Pic"}, {"frame", QJsonArray{1, 2, 3, 4}}, {"style", 2}};
  QJsonArray files{QJsonObject{{"name", "a.txt"}, {"kind", "text"}, {"author", "Ann"},
                               {"annotations", QJsonArray{stamp, QJsonObject{{"kind", "freehand"},
                                                                             {"points", QJsonArray{5, 300}}}}}},
                   QJsonObject{{"name", "b.txt"}, {"kind", "text"}, {"annotations", QJsonArray{stamp}}}};
  oldlibrary::Request r;
  r.descriptionJson =
      QJsonDocument(QJsonObject{{"root", "Seven"}, {"dumpDamage", damage},
                                {"folders", QJsonArray{QJsonObject{{"name", "F"}, {"files", files}}}},
                                {"stamps", QJsonArray{QJsonObject{{"name", "Pic"}, {"kind", 2},
                                                                  {"picture", QJsonObject{{"width", 4}, {"height", 4}}}}}}})
          .toJson()
          .toStdString();
  std::string json, error;
  // Must be EXPECT: a fatal ASSERT can only be used in a function that returns void.
  EXPECT_TRUE(oldlibrary::MakeDump(r, json, error)) << error;
  manifest = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
  std::string bytes;
  suite::files::readFile(manifest["dump"].toString().toStdString(), bytes);
  return bytes;
}

}  // namespace

class OldLibraryDumpTest : public suite::test::SandboxTest {};

TEST_F(OldLibraryDumpTest, RecordsAnnotationsAndOneStampBlock) {
  QJsonObject manifest;
  const std::string b = makeDumpedLibrary({}, manifest);
  const std::string dump = manifest["dump"].toString().toStdString();
  EXPECT_NE(dump.find("Dossimo Preferences/Ds7DataBase/DsDatabase"), std::string::npos);
  for (const char* e : {".blb", ".dat", ".ind"}) EXPECT_TRUE(suite::files::exists(dump + e));
  EXPECT_EQ(manifest["dumpRecords"].toInt(), 2);
  // Skips the length field and the head: 4 + 16 = 20.
  std::size_t at = 4 + be32(b, 0);
  // First record: its name, author, the annotation flag.
  ASSERT_GE(b.size(), at + 920);
  // The name follows a 2-byte number and a 4-byte parent id, so its length byte is at 6 and its
  // text at 7.
  EXPECT_EQ(std::string(b, at + 7, static_cast<std::uint8_t>(b[at + 6])), "a.txt");
  // The name field ends at 6 + 64 = 70; 2 + 4 + 2 more bytes put the author's length byte at 78.
  EXPECT_EQ(std::string(b, at + 79, 3), "Ann");
  EXPECT_EQ(b[at + 848], 1);
  at += 920;
  ASSERT_EQ(be32(b, at), 2u);
  at += 4;
  EXPECT_EQ(be16(b, at + 12), 4324);  // a stamp
  at += 52;
  at += 4 + be32(b, at);  // its data
  EXPECT_EQ(b[at], 1);    // the stamp block, the first time
  // Present byte, prefab byte and stamp record. "Pic" is a picture stamp, so no text length
  // follows and the next item begins here.
  at += 2 + 352;
  EXPECT_EQ(be16(b, at + 12), 4326);  // the free line: (x 5, y 300) as v 300, h 5
  ASSERT_EQ(be32(b, at + 52), 4u);
  // 300 is 0x012C; points left in little-endian order would read as 0x2C01, or 11265.
  EXPECT_EQ(be16(b, at + 56), 300);
  EXPECT_EQ(be16(b, at + 58), 5);
  at += 56 + 4;
  // Second record: its stamp entry carries no block.
  at += 920;
  ASSERT_EQ(be32(b, at), 1u);
  at += 4 + 52;
  at += 4 + be32(b, at);
  // Ending exactly here proves that the second entry has no stamp block, not even a present byte.
  EXPECT_EQ(at, b.size());
}

TEST_F(OldLibraryDumpTest, DamageOptions) {
  QJsonObject manifest;
  const std::string whole = makeDumpedLibrary({}, manifest);
  {
    suite::test::Sandbox box;
    const std::string cut = makeDumpedLibrary({"cut:1000"}, manifest);
    // 20 of head, 920 of record, 4 of count, 52 of item and 4 of data length make 1000, so the cut
    // falls just before the first annotation's data.
    EXPECT_EQ(cut.size(), 1000u);
  }
  {
    suite::test::Sandbox box;
    const std::string later = makeDumpedLibrary({"stamp-later"}, manifest);
    EXPECT_EQ(later.size(), whole.size() + 1);  // a present byte 0, then the block with the next entry
  }
  {
    suite::test::Sandbox box;
    const std::string named = makeDumpedLibrary({"name-200", "count-max"}, manifest);
    const std::size_t at = 4 + be32(named, 0);
    EXPECT_EQ(static_cast<std::uint8_t>(named[at + 6]), 200);
    // The false name length changes only one byte inside its 64-byte field, so the count still
    // follows at 920.
    EXPECT_EQ(be32(named, at + 920), 0xFFFFFFFFu);
  }
}

TEST_F(OldLibraryDumpTest, SeventyThousandRecords) {
  // More records than a 16-bit count holds: the two described files, then
  // copies of the first without annotations, each with its own id.
  QJsonObject manifest;
  const std::string whole = makeDumpedLibrary({}, manifest);
  suite::test::Sandbox box;
  const std::string many = makeDumpedLibrary({"records:70000"}, manifest);
  EXPECT_EQ(manifest["dumpRecords"].toInt(), 70000);
  EXPECT_EQ(many.size(), whole.size() + std::size_t{69998} * 920);
  importer::PPCObjectList objects;
  importer::AnnoList annos;
  const auto read = importer::ReadPPCDump(std::span(reinterpret_cast<const std::uint8_t*>(many.data()), many.size()),
                                          objects, annos, [](importer::DsStampInfo&) { return std::uint32_t{1}; });
  // A count kept in 16 bits would wrap to 70000 - 65536 = 4464.
  EXPECT_EQ(read.records, 70000u);
  ASSERT_EQ(objects.size(), 70000u);
  std::set<std::uint32_t> ids;
  for (const auto& o : objects) ids.insert(o.oldID);
  EXPECT_EQ(ids.size(), 70000u);
}
