/*
 * Builds one list that holds the value types, sends it through toXml, parse, writeFile and
 * readFile, and compares what comes back. Hand-written XML covers forms that toXml need not
 * produce, and the plistutil tool supplies binary lists from an independent writer. The file tests
 * work inside the sandbox folder of their fixture, so paths are made with sandbox.path or
 * sandbox.write. Failures are checked as closely as successes: the status, the reason text, an
 * emptied output value and an unchanged file.
 */
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "tools/testkit/Sandbox.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace suite::plist;
using suite::test::SandboxTest;

namespace {

// Each call builds an equal list afresh, so a test can compare against a second call instead of
// keeping the first. The values are chosen to break careless conversions.
Value everyType() {
  Dict inner;
  inner.set("nested", Value(Array{Value(1), Value("two"), Value(Dict{})}));
  Dict d;
  d.set("string", Value("a < b & c > d, naïve 日本語"));
  d.set("empty", Value(""));
  // This is -(2^53 + 1), which a double cannot hold, so an integer that passed through floating
  // point would come back changed.
  d.set("int", Value(std::int64_t{-9007199254740993}));
  d.set("big", Value(std::int64_t{INT64_MAX}));
  // Neither 0.1 nor 1/3 is exact in binary; they compare equal after a round trip only if enough
  // digits are written.
  d.set("real", Value(0.1));
  d.set("third", Value(1.0 / 3.0));
  d.set("yes", Value(true));
  d.set("no", Value(false));
  d.set("date", Value(Date{600000000.0}));
  d.set("data", Value(Data{0, 1, 2, 253, 254, 255, 'x'}));
  d.set("emptyData", Value(Data{}));
  d.set("array", Value(Array{}));
  d.set("dict", Value(std::move(inner)));
  return Value(std::move(d));
}

}  // namespace

TEST(Plist, EveryTypeRoundTripsAndWritesTheSameBytesAgain) {
  Value v = everyType();
  std::string xml = toXml(v);
  Value back;
  std::string why;
  ASSERT_EQ(parse(xml, back, &why), Status::ok) << why;
  EXPECT_EQ(back, v);
  // Writing the parsed value again must give identical text, which also catches a change in key
  // order or number format.
  EXPECT_EQ(toXml(back), xml);
}

TEST(Plist, KeysKeepTheirOrder) {
  Value v;
  ASSERT_EQ(parse("<plist><dict><key>z</key><integer>1</integer><key>a</key><integer>2</integer></dict></plist>", v),
            Status::ok);
  auto* d = v.get<Dict>();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->begin()->first, "z");
  EXPECT_EQ(d->integer("a"), 2);
  // The second argument comes back when the key is absent: 7 here.
  EXPECT_EQ(d->integer("missing", 7), 7);
  EXPECT_EQ(d->string("z", "fallback"), "fallback");  // wrong type reads as the fallback
}

TEST(Plist, ReadsTheUsualXmlForms) {
  const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- a comment -->
<dict>
	<key>s</key><string>&lt;&#x41;&#66;&amp;<![CDATA[<raw>]]></string>
	<key>e</key><string/>
	<key>t</key><true/>
	<key>r</key><real> 2.5 </real>
	<key>h</key><integer>0x10</integer>
	<key>d</key><date>2001-01-01T00:01:00Z</date>
	<key>b</key><data>
	AAEC
	</data>
</dict>
</plist>)";
  Value v;
  std::string why;
  ASSERT_EQ(parse(xml, v, &why), Status::ok) << why;
  const Dict& d = *v.get<Dict>();
  // Two named entities, a hexadecimal and a decimal character reference and a CDATA section join
  // into one string; the markup inside CDATA stays literal text.
  EXPECT_EQ(d.string("s"), "<AB&<raw>");
  // The fallback "x" tells an empty string that is present from a missing key.
  EXPECT_EQ(d.string("e", "x"), "");
  EXPECT_TRUE(d.boolean("t"));
  EXPECT_DOUBLE_EQ(d.real("r"), 2.5);
  EXPECT_EQ(d.integer("h"), 16);
  // Dates count seconds from the start of 2001 in UTC, so one minute past midnight is 60.
  EXPECT_EQ(d.find("d")->get<Date>()->seconds, 60.0);
  EXPECT_EQ(*d.find("b")->get<Data>(), (Data{0, 1, 2}));
}

TEST_F(SandboxTest, ReadsABinaryListMadeByLibplistsOwnTool) {
  std::string xmlPath = sandbox.write("in.plist", toXml(everyType()));
  std::string binPath = sandbox.path("out.bplist");
  auto r = suite::test::runProgram("/usr/bin/plistutil", {"-i", xmlPath, "-o", binPath, "-f", "bin"});
  // A plistutil that fails with the -f option gets a second try without it; the bplist check below
  // confirms that the result really is binary.
  if (r.exitCode != 0) r = suite::test::runProgram("/usr/bin/plistutil", {"-i", xmlPath, "-o", binPath});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(suite::test::readAll(binPath).substr(0, 6), "bplist");
  Value v;
  std::string why;
  ASSERT_EQ(readFile(binPath, v, &why), Status::ok) << why;
  const Dict& d = *v.get<Dict>();
  // Kept in a named variable because want refers into it; a temporary would be gone after the
  // statement.
  const Value wantValue = everyType();
  const Dict& want = *wantValue.get<Dict>();
  for (const char* key : {"string", "int", "big", "real", "third", "yes", "no", "data", "emptyData", "array", "dict"})
    EXPECT_EQ(*d.find(key), *want.find(key)) << key;
  // The date is left out of the loop above and compared with floating-point tolerance.
  EXPECT_DOUBLE_EQ(d.find("date")->get<Date>()->seconds, 600000000.0);
}

TEST_F(SandboxTest, MissingFileReadsAsNothing) {
  // Starts as 5 so that isNone proves readFile cleared the old value.
  Value v(5);
  EXPECT_EQ(readFile(sandbox.path("nope.plist"), v), Status::missing);
  EXPECT_TRUE(v.isNone());
}

TEST_F(SandboxTest, DamagedFilesGiveAnErrorAndStayUntouched) {
  std::string good = toXml(everyType());
  std::string bin;
  {
    std::string xmlPath = sandbox.write("src.plist", good);
    auto r = suite::test::runProgram("/usr/bin/plistutil", {"-i", xmlPath, "-o", sandbox.path("b"), "-f", "bin"});
    if (r.exitCode != 0) suite::test::runProgram("/usr/bin/plistutil", {"-i", xmlPath, "-o", sandbox.path("b")});
    bin = suite::test::readAll(sandbox.path("b"));
    // More than 40 bytes are needed so that the 41-byte cut below has its full length.
    ASSERT_GT(bin.size(), 40u);
  }
  // These 18 cases have the indexes 0 to 17, and the deep nesting appended next is 18. The loop
  // below relies on that order.
  std::vector<std::string> cases = {
      "", "garbage", "\x00\x01\x02", "<plist>", "<plist><dict><key>a</key></dict></plist>",
      "<plist><dict><string>x</string></dict></plist>", "<plist><integer>12x</integer></plist>",
      "<plist><string>&bogus;</string></plist>", "<plist><string>&#0;</string></plist>",
      "<plist><data>@@@@</data></plist>", "<plist><array><true/></plist>", "<plist><foo/></plist>",
      std::string(100000, '<'), std::string(5000, 'x') + "<",
      good.substr(0, good.size() / 2), "bplist00", bin.substr(0, bin.size() / 2), bin.substr(0, 41)};
  // Deep nesting must be refused, not overflow the stack.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<array>";
  cases.push_back(deep);
  // Flipped bytes all over a binary list.
  for (size_t i = 8; i < bin.size(); i += 7) {
    std::string b = bin;
    b[i] = static_cast<char>(b[i] ^ 0xFF);
    cases.push_back(b);
  }
  int refused = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    std::string path = sandbox.write("bad" + std::to_string(i) + ".plist", cases[i]);
    Value v;
    std::string why;
    Status s = readFile(path, v, &why);
    // Only cases 0 to 18 must be refused. A new case placed before the flipped ones needs this 19
    // and the one in the final check raised.
    if (i < 19) {
      EXPECT_EQ(s, Status::malformed) << "case " << i;
      EXPECT_FALSE(why.empty());
      EXPECT_TRUE(v.isNone());
    }
    if (s != Status::ok) ++refused;
    EXPECT_EQ(suite::test::readAll(path), cases[i]) << "case " << i << " was changed";
  }
  EXPECT_GE(refused, 19);
}

TEST_F(SandboxTest, WriteIsAtomicAndLeavesNoTemporaryFile) {
  std::string path = sandbox.path("home/.config/x.plist");
  ASSERT_EQ(writeFile(path, everyType()), noErr);
  // The second write replaces an existing file; the empty dictionary read back shows that its
  // content won.
  ASSERT_EQ(writeFile(path, Value(Dict{})), noErr);
  Value v;
  ASSERT_EQ(readFile(path, v), Status::ok);
  EXPECT_TRUE(v.get<Dict>()->empty());
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(sandbox.path("home/.config"))) {
    (void)e;
    ++files;
  }
  // A temporary file left beside the target would make this 2.
  EXPECT_EQ(files, 1);
  EXPECT_EQ(writeFile(sandbox.path("no/such/folder/x.plist"), Value(1)), dirNFErr);
}
