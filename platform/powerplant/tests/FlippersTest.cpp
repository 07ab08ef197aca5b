// The resource flippers: every type to big-endian and back; an empty command
// list; a view stream holding one object of every recipe against a
// big-endian stream written here field by field; streams that end early.
#include "platform/powerplant/UFlippers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Writes fields in big-endian and in the processor's (little-endian) order
// side by side, with values no two fields share.
class TwoOrders {
 public:
  void i16(std::int16_t v) { put(static_cast<std::uint16_t>(v), 2); }
  void u16(std::uint16_t v) { put(v, 2); }
  void i32(std::int32_t v) { put(static_cast<std::uint32_t>(v), 4); }
  void tag(const char* t) {
    for (auto* out : {&big, &little})
      for (int i = 3; i >= 0; --i) out->push_back(static_cast<std::uint8_t>(t[3 - i]));
    // A tag is a number: the little-endian form holds it reversed.
    std::reverse(little.end() - 4, little.end());
  }
  void byte() { both(static_cast<std::uint8_t>(next_++)); }
  void pstring(const std::string& s) {
    both(static_cast<std::uint8_t>(s.size()));
    for (char c : s) both(static_cast<std::uint8_t>(c));
  }
  void next16() { u16(static_cast<std::uint16_t>(0x0100 + next_++)); }
  void next32() { i32(0x01020300 + next_++); }
  std::vector<std::uint8_t> big, little;

 private:
  void put(std::uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) big.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    for (int i = 0; i < n; ++i) little.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void both(std::uint8_t b) {
    big.push_back(b);
    little.push_back(b);
  }
  int next_ = 1;
};

// The recipes as the table of the view stream gives them, written out here
// independently of the flippers' own table: i (i16), u (u16), l (i32), p
// (point), b (byte), s (string), then records by name.
const std::map<std::string, std::string> kRecords = {
    {"pane", "lp bbbbbb llll"},
    {"view", "pane llllll i"},
    {"scroller", "view iiii l"},
    {"control", "pane llll"},
    {"caption", "pane s i"},
    {"window", "i i l iiiiii l"},
    {"stdcontrol", "control i i s l"},
    {"attachment", "l b b"},
    {"appcontrol", "control i i s"},
    {"bevel", "appcontrol iiiii p b"},
    {"appview", "view llll ii s"},
    {"pagectl", "view i l i i uuuuuuuuu b"},
};
struct Sample {
  const char* classID;
  const char* fields;  // records and letters; "C2l" a count of two then two i32, "U2s" u16 count of strings, "W2i"
};
const Sample kSamples[] = {
    {"view", "view"},       {"dlog", "window l l"},     {"pane", "pane"},          {"wind", "window"},
    {"butn", "control l i i"}, {"stxt", "appcontrol"}, {"tgbx", "appview"},       {"capt", "caption"},
    {"atch", "attachment"}, {"cbox", "stdcontrol"},     {"scrl", "scroller"},      {"cntl", "control"},
    {"sclv", "pane i i lllll iiiii l b"}, {"etxt", "appcontrol i b b"}, {"slid", "control i i"},
    {"brda", "attachment p i i uuuuuu"}, {"tabl", "view lllll"}, {"null", "l"}, {"push", "appcontrol b"},
    {"pict", "view i"},     {"tabs", "appview i"},      {"txbt", "control s i i"}, {"text", "view iii"},
    {"bbut", "bevel"},      {"ClrC", "control iii"},    {"HdTb", "view l i i b"},  {"QXBt", "control l iiii"},
    {"RzHd", "view l i i b i i b b"}, {"pctl", "pagectl"}, {"cbbt", "bevel l"}, {"cena", "attachment l"},
    {"cers", "attachment uuuuuu"}, {"cmat", "attachment i i l s C2l l"}, {"colv", "view i i b b lll"},
    {"edit", "pane s i i b b"}, {"ictl", "appcontrol i"}, {"icnp", "pane i"}, {"lbox", "pane bbbb l i i U2s"},
    {"mpvw", "view W2i i l b"}, {"popb", "appcontrol l i"}, {"popm", "pane l l iiiiii s l i"},
    {"prnt", "p b b l i i"}, {"radg", "V3l"}, {"tbut", "control l iiiii"}, {"thub", "pane l s"},
    {"txcl", "view i i b b lll i i"}, {"wtha", "attachment iiii"},
};

void write(TwoOrders& w, const std::string& fields) {
  std::size_t at = 0;
  while (at < fields.size()) {
    if (fields[at] == ' ') {
      ++at;
      continue;
    }
    std::size_t end = fields.find(' ', at);
    if (end == std::string::npos) end = fields.size();
    const std::string word = fields.substr(at, end - at);
    at = end;
    if (const auto r = kRecords.find(word); r != kRecords.end()) {
      write(w, r->second);
      continue;
    }
    if (word[0] == 'C' || word[0] == 'U' || word[0] == 'W' || word[0] == 'V') {
      // A count and that many items.
      const int n = word[1] - '0';
      word[0] == 'C' ? w.i16(static_cast<std::int16_t>(n)) : w.u16(static_cast<std::uint16_t>(n));
      for (int i = 0; i < n; ++i) write(w, std::string(1, word[2]));
      continue;
    }
    for (char c : word) switch (c) {
        case 'i':
        case 'u': w.next16(); break;
        case 'l': w.next32(); break;
        case 'p': w.next16(), w.next16(); break;
        case 'b': w.byte(); break;
        case 's': w.pstring("Title"); break;
      }
  }
}

std::vector<std::uint8_t> flipped(PPFlip::FlipperProc flip, std::vector<std::uint8_t> bytes, bool native) {
  EXPECT_EQ(flip(PPFlip::kResourceDomain, 0, 128, bytes.data(), bytes.size(), native, nullptr), noErr);
  return bytes;
}

// A view stream of every recipe's sample, with a comment and a user tag.
TwoOrders viewStream() {
  TwoOrders w;
  w.i16(2);  // version
  w.tag("begs");
  w.tag("comm");
  w.next32();
  w.pstring("a comment");
  w.tag("user");
  w.next32();
  for (const Sample& s : kSamples) {
    w.tag("dopl");
    w.tag(s.classID);  // an alias names a class
    w.tag("objd");
    w.next32();  // length, stepped over by the recipe, not by it
    w.tag(s.classID);
    write(w, s.fields);
  }
  w.tag("end.");
  return w;
}

}  // namespace

TEST(FlippersTest, TheTableHasEveryClassOnce) {
  std::set<OSType> seen;
  std::size_t total = 0;
  for (const PPFlip::Recipe& r : PPFlip::Recipes()) {
    total += r.classIDs.size();
    seen.insert(r.classIDs.begin(), r.classIDs.end());
  }
  EXPECT_EQ(PPFlip::Recipes().size(), 47u);
  EXPECT_EQ(total, 202u);
  EXPECT_EQ(seen.size(), 202u);
  std::set<std::string> sampled;
  for (const Sample& s : kSamples) sampled.insert(s.classID);
  for (const PPFlip::Recipe& r : PPFlip::Recipes()) {
    bool one = false;
    for (OSType id : r.classIDs) {
      const char c[5] = {static_cast<char>(id >> 24), static_cast<char>(id >> 16), static_cast<char>(id >> 8),
                         static_cast<char>(id), 0};
      one = one || sampled.count(c);
    }
    EXPECT_TRUE(one);  // the stream below holds one object of every recipe
  }
}

TEST(FlippersTest, AViewStreamOfEveryRecipeMatchesItsBigEndianForm) {
  const TwoOrders w = viewStream();
  EXPECT_EQ(flipped(_FlipPPob, w.little, true), w.big);
  EXPECT_EQ(flipped(_FlipPPob, w.big, false), w.little);
}

TEST(FlippersTest, EveryTypeGoesThereAndBack) {
  TwoOrders mcmd, ridl, rids, txtr;
  mcmd.i16(3), mcmd.next32(), mcmd.next32(), mcmd.next32();
  ridl.i16(2), ridl.next32(), ridl.next32();
  rids.i16(4), rids.next16(), rids.next16(), rids.next16(), rids.next16();
  for (int i = 0; i < 8; ++i) txtr.next16();
  txtr.pstring("Geneva");
  const TwoOrders ppob = viewStream();
  struct Case {
    PPFlip::FlipperProc flip;
    const TwoOrders* data;
  };
  for (const Case& c : {Case{_FlipPPob, &ppob}, Case{_FlipMcmd, &mcmd}, Case{_FlipRidL, &ridl}, Case{_FlipRID_, &rids},
                        Case{_FlipTxtr, &txtr}}) {
    const auto big = flipped(c.flip, c.data->little, true);
    EXPECT_EQ(big, c.data->big);
    EXPECT_EQ(flipped(c.flip, big, false), c.data->little);
  }
}

TEST(FlippersTest, AnEmptyCommandListSwapsOnlyItsCount) {
  EXPECT_EQ(flipped(_FlipMcmd, {0x00, 0x00}, true), (std::vector<std::uint8_t>{0x00, 0x00}));
  // A count of 0x0100 in the processor's order with no commands after it.
  EXPECT_EQ(flipped(_FlipMcmd, {0x00, 0x01}, true), (std::vector<std::uint8_t>{0x01, 0x00}));
}

TEST(FlippersTest, StreamsThatEndEarlyStopAtTheirEnd) {
  const TwoOrders w = viewStream();
  // Every shorter prefix: converted up to its end, never past it (ASan
  // builds see a step past the buffer).
  for (std::size_t n = 0; n < w.little.size(); n += 7) {
    std::vector<std::uint8_t> part(w.little.begin(), w.little.begin() + static_cast<std::ptrdiff_t>(n));
    _FlipPPob(PPFlip::kResourceDomain, 0, 128, part.empty() ? nullptr : part.data(), part.size(), true, nullptr);
  }
  // A count larger than the data: the items there are swapped, no more.
  std::vector<std::uint8_t> ridl{0xff, 0x7f, 1, 2, 3, 4, 5};
  _FlipRidL(PPFlip::kResourceDomain, 0, 128, ridl.data(), ridl.size(), true, nullptr);
  EXPECT_EQ(ridl, (std::vector<std::uint8_t>{0x7f, 0xff, 4, 3, 2, 1, 5}));
}

TEST(FlippersTest, AnUnknownClassIsWalkedOnFromItsData) {
  TwoOrders w;
  w.i16(2);
  w.tag("objd");
  w.next32();
  w.tag("Zzzz");  // not in the table: nothing more converted
  w.tag("end.");
  // The class's data are read as the next tag: here the end tag itself.
  EXPECT_EQ(flipped(_FlipPPob, w.little, true), w.big);
}

TEST(FlippersTest, InstallationPutsTheFiveInTheTable) {
  PPFlip::RemoveAllFlippers();
  EXPECT_EQ(InstallPowerplantFlippers(), noErr);
  EXPECT_EQ(PPFlip::GetFlipper(PPFlip::kResourceDomain, FourCharCode("PPob")), &_FlipPPob);
  EXPECT_EQ(PPFlip::GetFlipper(PPFlip::kResourceDomain, FourCharCode("RID#")), &_FlipRID_);
  EXPECT_EQ(PPFlip::GetFlipper(PPFlip::kResourceDomain, FourCharCode("Txtr")), &_FlipTxtr);
  EXPECT_EQ(PPFlip::GetFlipper(PPFlip::kResourceDomain, FourCharCode("STR#")), nullptr);
  EXPECT_EQ(PPFlip::InstallFlipper(PPFlip::kResourceDomain, FourCharCode("Mcmd"), nullptr, nullptr), paramErr);
  PPFlip::RemoveAllFlippers();
}
