/*
 * Checks descriptors as values, without codec or sockets: how lists and records are read and
 * changed, which types can be read as others, and how they are printed. Reads that do not fit are
 * expected to give a null pointer or an empty optional, so the tests pair each accepted form with
 * refused ones.
 */
#include "platform/events/Descriptor.h"

#include <gtest/gtest.h>

using namespace suite::events;

TEST(Descriptor, ListsAreReadFromIndexOne) {
  Descriptor l = Descriptor::list({Descriptor::int32(7), Descriptor::text("a")});
  EXPECT_EQ(l.count(), 2u);
  EXPECT_EQ(l.item(0), nullptr);
  EXPECT_EQ(l.item(3), nullptr);
  EXPECT_EQ(l.int32At(1), 7);
  EXPECT_EQ(l.textAt(2), "a");
  EXPECT_FALSE(l.textAt(3));
  // Item reads on a scalar find nothing.
  EXPECT_EQ(Descriptor::int32(1).item(1), nullptr);
}

// One row of the table: a value and what each reading of it must give, where nullopt means that
// the reading is refused.
struct Coercion {
  Descriptor d;
  std::optional<std::int32_t> asInt;
  std::optional<bool> asBool;
  std::optional<std::string> asText;
};

TEST(Descriptor, CoercionsReadWhatReceiversAccept) {
  const Coercion table[] = {
      {Descriptor::int32(-5), -5, std::nullopt, "-5"},
      {Descriptor::int32(1), 1, true, "1"},
      {Descriptor::int32(0), 0, false, "0"},
      {Descriptor::int32(2), 2, std::nullopt, "2"},
      {Descriptor::boolean(true), 1, true, std::nullopt},
      {Descriptor::text("42"), 42, std::nullopt, "42"},
      {Descriptor::text(" -3 "), -3, std::nullopt, " -3 "},
      {Descriptor::text("4x"), std::nullopt, std::nullopt, "4x"},
      {Descriptor::text("99999999999"), std::nullopt, std::nullopt, "99999999999"},
      {Descriptor::text(""), std::nullopt, std::nullopt, ""},
      {Descriptor::path("/a b"), std::nullopt, std::nullopt, "/a b"},
      {Descriptor::list(), std::nullopt, std::nullopt, std::nullopt},
  };
  // The rows show the limits: as a bool, the number 1 is true and 0 is false, but 2 is refused.
  // Text is a number only as a whole, spaces around it aside, so "4x" fails, and 99999999999 does
  // not fit in 32 bits.
  for (const auto& c : table) {
    SCOPED_TRACE(c.d.describe());
    EXPECT_EQ(c.d.asInt32(), c.asInt);
    EXPECT_EQ(c.d.asBool(), c.asBool);
    EXPECT_EQ(c.d.asText(), c.asText);
  }
  EXPECT_EQ(Descriptor::text("/x").asPath(), "/x");
  EXPECT_FALSE(Descriptor::int32(3).asPath());
}

TEST(Descriptor, RecordsSetReplaceAndRemoveByKeyword) {
  Descriptor r = Descriptor::record();
  r.set(keyDirectObject, Descriptor::int32(1));
  r.set(fourCC("errn"), Descriptor::int32(-50));
  r.set(keyDirectObject, Descriptor::text("x"));
  EXPECT_EQ(r.count(), 2u);
  EXPECT_EQ(r.param(keyDirectObject)->asText(), "x");
  OSType kw = 0;
  ASSERT_NE(r.item(2, &kw), nullptr);
  // Setting a keyword again replaces the value in place, so "errn" is still item 2.
  EXPECT_EQ(kw, fourCC("errn"));
  EXPECT_TRUE(r.remove(keyDirectObject));
  EXPECT_EQ(r.param(keyDirectObject), nullptr);
  EXPECT_EQ(r.count(), 1u);
}

TEST(Descriptor, RawScalarsAreChecked) {
  const std::uint8_t two[] = {2};
  // One byte of value 2 is neither of the two booleans, and it is too short for a 32-bit integer.
  EXPECT_TRUE(Descriptor::raw(typeBoolean, two).isNull());
  EXPECT_TRUE(Descriptor::raw(typeSInt32, two).isNull());
  const std::uint8_t spec[] = {0, 1, 0, 0, 0, 2, 3, 'a', 'b', 'c'};
  Descriptor t = Descriptor::raw(fourCC("TEXT"), spec);
  EXPECT_EQ(t.type(), fourCC("TEXT"));
  EXPECT_EQ(t.bytes().size(), sizeof spec);
  EXPECT_EQ(t.describe(), "'TEXT'(00010000000203616263)");
}

TEST(Descriptor, DescribeShowsTypesAndEscapes) {
  Descriptor l = Descriptor::list({Descriptor::int32(1), Descriptor::boolean(false), Descriptor::text("a\"b\n"),
                                   Descriptor::path("/p"), textList({"x"})});
  EXPECT_EQ(l.describe(), R"([1, false, "a\"b\n", path:"/p", ["x"]])");
  EXPECT_EQ(fourCCString(fourCC("Ds9x")), "Ds9x");
  // Byte by byte, 0x41 is A, 0x00 and 0x01 are escaped because they cannot be printed, and 0x42 is
  // B.
  EXPECT_EQ(fourCCString(0x41000142), "A\\x00\\x01B");
  EXPECT_EQ(parseFourCC("OCRU"), fourCC("OCRU"));
  EXPECT_FALSE(parseFourCC("OCR"));
}

TEST(Descriptor, TextListReadsEveryItemAsText) {
  Descriptor l = textList({"/a", "/b"});
  EXPECT_EQ(l.textList(), (std::vector<std::string>{"/a", "/b"}));
  l.append(Descriptor::list());
  // One item that is not text makes the whole read fail, instead of returning the two that are.
  EXPECT_FALSE(l.textList());
}
