// The dump reader: stamps carried once, deferred stamp blocks, text stamps
// read past, line points converted, and damage of every kind stopping the
// reading with each whole record kept.
#include "apps/importer/core/PPCDump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace importer;

namespace {

// Appends the highest byte first, as the dump stores its numbers: 3 becomes 00 00 00 03.
void ppcDumpBe32(std::string& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(v >> s);
}

// One annotation as record() writes it. An empty block writes nothing after the data, not even the
// present byte, which differs from "none".
struct Entry {
  std::uint16_t kind = kAnnoText;
  std::uint32_t stamp = 0;
  std::string data;
  // For a stamp entry: "" no block, "none" a present byte 0, "pic" / "text" a block.
  std::string block;
};

// The dump opens with a length and that many bytes, here 3 and "abc"; the records follow directly.
std::string head() {
  std::string out;
  ppcDumpBe32(out, 3);
  out += "abc";
  return out;
}

// Builds one record: a block of fixed size, then, if there are entries, their count and the
// entries one after another. nameLength and count let a test write values that disagree with the
// real content.
std::string record(std::uint32_t oldID, const std::string& name, const std::vector<Entry>& entries,
                   int nameLength = -1, std::uint32_t count = 0xFFFFFFFE) {
  std::string rec(kDumpRecordSize, '\0');
  rec[0] = 0x12;
  rec[1] = 0x34;
  rec[2] = 0x00; rec[3] = 0x01; rec[4] = 0x02; rec[5] = 0x03;
  // A given length replaces only this byte; the name itself is still copied in full, up to 63
  // bytes.
  rec[6] = static_cast<char>(nameLength >= 0 ? nameLength : static_cast<int>(name.size()));
  std::memcpy(rec.data() + 7, name.data(), std::min<std::size_t>(name.size(), 63));
  rec[72] = static_cast<char>(oldID >> 24); rec[73] = static_cast<char>(oldID >> 16);
  rec[74] = static_cast<char>(oldID >> 8); rec[75] = static_cast<char>(oldID);
  rec[78] = 3; std::memcpy(rec.data() + 79, "Ann", 3);
  rec[846] = 0x01; rec[847] = 0x2C;  // zoom 300
  rec[848] = entries.empty() ? 0 : 1;
  rec[856] = 4; std::memcpy(rec.data() + 857, "s.aa", 4);
  // The flag at 848 is 0 in this case, and the reader then expects no count.
  if (entries.empty()) return rec;
  // 0xFFFFFFFE is the default and means the true number of entries, which leaves 0xFFFFFFFF free
  // to be written as a damaged count.
  ppcDumpBe32(rec, count != 0xFFFFFFFE ? count : static_cast<std::uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    UBAnnoInfo item;
    item.fileRecID = oldID;
    item.annoKind = e.kind;
    item.stamp = e.stamp;
    // Negative, so that a lost sign would show when the entry is read back.
    item.frameTop = -5;
    const auto bytes = SerializeAnnoInfo(item);
    rec.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ppcDumpBe32(rec, static_cast<std::uint32_t>(e.data.size()));
    rec += e.data;
    if (e.block == "none") rec += '\0';
    if (e.block == "pic" || e.block == "text") {
      rec += '\1';
      rec += '\1';
      DsStampInfo s;
      s.stampKind = e.block == "pic" ? kStampPicture : kStampText;
      SetStr255(s.stampName, "Pic");
      const auto sb = SerializeStampInfo(s);
      rec.append(reinterpret_cast<const char*>(sb.data()), sb.size());
      // A text stamp has its text after the stamp info, with the length first. The reader must
      // step over it to find the next entry.
      if (e.block == "text") {
        ppcDumpBe32(rec, 5);
        rec += "hello";
      }
    }
  }
  return rec;
}

struct Read {
  PPCObjectList objects;
  AnnoList annos;
  PPCDumpResult result;
  std::vector<std::string> created;  // stamp names given to the creator
};

// Runs the reader with a creator that records each stamp's name before giving out an id, so the
// ids are 101, 102 and so on in order of creation.
Read read(const std::string& dump) {
  Read r;
  r.result = ReadPPCDump(std::span(reinterpret_cast<const std::uint8_t*>(dump.data()), dump.size()), r.objects, r.annos,
                         [&](DsStampInfo& s) {
                           r.created.push_back(Str255Text(s.stampName));
                           EXPECT_EQ(s.isPrefab, 1);
                           return static_cast<std::uint32_t>(100 + r.created.size());
                         });
  return r;
}

TEST(PPCDumpTest, RecordsStampsAndPoints) {
  // The length is given because the bytes contain zeros, the first one at the very start, where a
  // plain C string would end.
  const std::string tenBytes("\x00\x05\x00\x0A\xFF\xFE\x00\x03\x12\x34", 10);
  const std::string dump =
      head() +
      record(7, "a.tif",
             {{kAnnoStamp, 9, "", "pic"}, {kAnnoStamp, 9, "", ""}, {kAnnoFreehand, 0, tenBytes, ""},
              {kAnnoStamp, 11, "", "none"}, {kAnnoStamp, 11, "", "text"}, {kAnnoStamp, 11, "", ""}}) +
      record(8, "b.txt", {}) + record(9, "c.txt", {{kAnnoStamp, 9, "", ""}});
  const Read r = read(dump);
  ASSERT_EQ(r.objects.size(), 3u);
  EXPECT_FALSE(r.result.cutShort);
  const PPCObjectRecord& a = r.objects[0];
  EXPECT_EQ(a.vRefNum, 0x1234);
  EXPECT_EQ(a.parID, 0x00010203);
  EXPECT_EQ(a.name, "a.tif");
  EXPECT_EQ(a.oldID, 7u);
  EXPECT_EQ(Str255Text(a.author), "Ann");
  EXPECT_EQ(a.zoomSize, 300);
  EXPECT_EQ(a.soundName, "s.aa");
  EXPECT_EQ(r.objects[1].hasAnno, 0);  // no count follows: the next record is read whole
  EXPECT_EQ(r.objects[2].name, "c.txt");
  // One stamp block for old stamp 9: one stamp made, one new id for all three entries.
  ASSERT_EQ(r.created, std::vector<std::string>{"Pic"});
  ASSERT_EQ(r.annos.size(), 7u);
  EXPECT_EQ(r.annos[0].stamp, 101u);
  EXPECT_EQ(r.annos[1].stamp, 101u);
  EXPECT_EQ(r.annos[6].stamp, 101u);
  EXPECT_EQ(r.annos[6].fileRecID, 9u);
  EXPECT_EQ(r.annos[0].frameTop, -5);
  // Free-line data of 10 bytes: two points to host order, the last two bytes as read.
  const std::vector<std::uint8_t>& d = *r.annos[2].data;
  std::int16_t p[4];
  // Read as host numbers: 00 05 has become 5 and FF FE has become -2. The ten bytes hold two whole
  // points of four bytes each, and two bytes are left over.
  std::memcpy(p, d.data(), 8);
  EXPECT_EQ(p[0], 5);
  EXPECT_EQ(p[1], 10);
  EXPECT_EQ(p[2], -2);
  EXPECT_EQ(p[3], 3);
  EXPECT_EQ(d[8], 0x12);
  EXPECT_EQ(d[9], 0x34);
  // A data length of 0 gives no data at all, not an empty vector.
  EXPECT_FALSE(r.annos[0].data.has_value());
  // Present byte 0: the entry keeps its old id and the next one carries the
  // block; a text stamp is read past and maps to 0.
  EXPECT_EQ(r.annos[3].stamp, 11u);
  EXPECT_EQ(r.annos[4].stamp, 0u);
  EXPECT_EQ(r.annos[5].stamp, 0u);
}

// Damage that loses the reader's place ends the reading, while a bad name length costs just its
// own record: the size of that record is still known, so the one after it is read. This gives two
// records and one refused.
TEST(PPCDumpTest, DamageKeepsWholeRecords) {
  const std::string one = record(1, "one", {{kAnnoText, 0, "xyz", ""}});
  struct Case {
    const char* what;
    std::string dump;
    std::size_t records, refused;
    bool cut;
  } cases[] = {
      {"count 0xFFFFFFFF", head() + one + record(2, "two", {{kAnnoText, 0, "q", ""}}, -1, 0xFFFFFFFF) + one, 1, 0, true},
      {"data past the end", head() + one + record(2, "two", {{kAnnoText, 0, "q", ""}}).substr(0, kDumpRecordSize + 4 + 52) +
                                std::string("\x7F\xFF\xFF\xFF", 4),
       1, 0, true},
      {"name length 200", head() + one + record(2, "two", {{kAnnoStamp, 5, "", "pic"}}, 200) + one, 2, 1, false},
      {"head past the end", std::string("\x00\x00\x10\x00", 4) + one, 0, 0, false},
      {"partial last record", head() + one + std::string(100, 'x'), 1, 0, true},
  };
  for (const Case& c : cases) {
    const Read r = read(c.dump);
    EXPECT_EQ(r.objects.size(), c.records) << c.what;
    EXPECT_EQ(r.result.refused, c.refused) << c.what;
    EXPECT_EQ(r.result.cutShort, c.cut) << c.what;
    // Id 2 belongs to the damaged record in the cases that have one, so no part of it may appear
    // among the objects.
    for (const PPCObjectRecord& o : r.objects) EXPECT_NE(o.oldID, 2u) << c.what;
  }
}

TEST(PPCDumpTest, CutAtEveryOffset) {
  std::vector<std::size_t> ends;  // where each record (with its blocks) ends
  std::string dump = head();
  // Odd records carry a stamp with a block and a line; even ones have no entries. Each odd record
  // uses its own stamp id, so each needs a stamp made.
  for (std::uint32_t i = 1; i <= 4; ++i) {
    dump += record(i, "f" + std::to_string(i),
                   i % 2 ? std::vector<Entry>{{kAnnoStamp, i, "", "pic"}, {kAnnoLine, 0, "12345678", ""}}
                         : std::vector<Entry>{});
    ends.push_back(dump.size());
  }
  // Runs from an empty dump to the complete one, so both ends are covered.
  for (std::size_t cut = 0; cut <= dump.size(); ++cut) {
    const Read r = read(dump.substr(0, cut));
    std::size_t whole = 0;
    while (whole < ends.size() && ends[whole] <= cut) ++whole;
    ASSERT_EQ(r.objects.size(), whole) << cut;
    std::size_t annos = 0;
    // i counts from 0 and the records from 1, so an even i is an odd record, with two annotations.
    for (std::size_t i = 0; i < whole; ++i) annos += (i % 2 == 0) ? 2 : 0;
    // With three whole records, the first and third have entries, which makes four annotations and
    // (3 + 1) / 2 = 2 stamps.
    ASSERT_EQ(r.annos.size(), annos) << cut;
    // Stamps are made only for whole records.
    ASSERT_EQ(r.created.size(), (whole + 1) / 2) << cut;
  }
}

TEST(PPCDumpTest, SeventyThousandRecords) {
  // More than a 16-bit count holds.
  constexpr std::uint32_t kRecords = 70000;
  std::string dump = head();
  const std::string rec = record(1, "f", {});
  // Reserves the full size at once, so the string is not moved again and again while it grows.
  dump.reserve(dump.size() + rec.size() * kRecords);
  for (std::uint32_t i = 0; i < kRecords; ++i) dump += rec;
  const Read r = read(dump);
  EXPECT_EQ(r.objects.size(), kRecords);
  // A 16-bit counter would wrap at 65536 and show 4464 here; both the list and the reader's own
  // count must be right.
  EXPECT_EQ(r.result.records, kRecords);
}

}  // namespace
