#include "platform/ui/Localizable.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace suite::ui;

TEST(Localizable, ParsesTheFormsAStringsFileUses) {
  const char* text = R"(/* Alerts */
"OK_BUTTON" = "OK";
"PromotMessage" = "The application is already running.";   // trailing comment
  "Quote" = "say \"hi\"\n\tnow";
"Uni" = "caf\U00e9 \U2714";
"Octal" = "\101";
BareKey = bare.value;
"Alone";
)";
  StringsTable t;
  ASSERT_EQ(parseStrings(text, t), noErr);
  EXPECT_EQ(t["OK_BUTTON"], "OK");
  EXPECT_EQ(t["PromotMessage"], "The application is already running.");
  EXPECT_EQ(t["Quote"], "say \"hi\"\n\tnow");
  EXPECT_EQ(t["Uni"], "caf\xC3\xA9 \xE2\x9C\x94");
  EXPECT_EQ(t["Octal"], "A");
  EXPECT_EQ(t["BareKey"], "bare.value");
  EXPECT_EQ(t["Alone"], "Alone");
  EXPECT_EQ(t.size(), 7u);
}

TEST(Localizable, ReadsUtf16WithByteOrderMark) {
  std::u16string u = u"\"Key\" = \"V\u00e4lue \U0001F600\";";
  for (bool big : {false, true}) {
    std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : u) {
      char hi = char(c >> 8), lo = char(c & 0xFF);
      bytes += big ? hi : lo;
      bytes += big ? lo : hi;
    }
    StringsTable t;
    ASSERT_EQ(parseStrings(bytes, t), noErr) << big;
    EXPECT_EQ(t["Key"], "V\xC3\xA4lue \xF0\x9F\x98\x80");
  }
}

TEST(Localizable, MalformedTextsGiveAnErrorAndKeepWhatCameBefore) {
  struct Case {
    const char* text;
    std::size_t kept;
  } cases[] = {
      {"\"a\" = \"1\";\n\"b\" = \"2\"", 1},      // missing ;
      {"\"a\" = \"1\";\n\"b\" = \"unterminated;", 1},
      {"\"a\" = \"1\"; /* open comment", 1},
      {"\"a\" = ;", 0},
      {"= \"x\";", 0},
      {"\"a\" = \"\\U12\";", 0},
  };
  for (auto& c : cases) {
    StringsTable t;
    std::size_t at = 999;
    EXPECT_EQ(parseStrings(c.text, t, &at), paramErr) << c.text;
    EXPECT_EQ(t.size(), c.kept) << c.text;
    EXPECT_LE(at, std::strlen(c.text));
  }
}

TEST(Localizable, KeysAreLookedUpInTheProgramsShareFolder) {
  suite::test::Sandbox sandbox;
  std::string prefix = sandbox.path("prefix");
  sandbox.write("prefix/share/Demo/Localizable.strings", "\"OK_BUTTON\" = \"OK\";\n\"Alert_Scan_Err\" = \"Scan failed.\";\n");
  ::setenv("SUITE_PREFIX", prefix.c_str(), 1);
  clearLocalizedStrings();
  setProgramName("Demo");
  EXPECT_EQ(localizedString("Alert_Scan_Err"), "Scan failed.");
  EXPECT_EQ(localizedString("NoSuchKey"), "NoSuchKey");
  EXPECT_EQ(localizedString(" "), " ");
  EXPECT_EQ(localizedString("OK_BUTTON", "Other"), "OK_BUTTON");  // no file for that program
  setProgramName("");
  EXPECT_EQ(localizedString("OK_BUTTON"), "OK_BUTTON");
  ::unsetenv("SUITE_PREFIX");
  clearLocalizedStrings();
}

TEST(Localizable, AKeyATableLacksIsNotedOnceWhereTheVariableSays) {
  suite::test::Sandbox sandbox;
  sandbox.write("prefix/share/Demo/Localizable.strings", "\"Known\" = \"Known text\";\n");
  ::setenv("SUITE_PREFIX", sandbox.path("prefix").c_str(), 1);
  const std::string log = sandbox.path("missing.txt");
  ::setenv("SUITE_MISSING_STRINGS", log.c_str(), 1);
  suite::ui::clearLocalizedStrings();
  suite::ui::setProgramName("Demo");

  EXPECT_EQ(suite::ui::localizedString("Known"), "Known text");
  EXPECT_EQ(suite::ui::localizedString("RawKey"), "RawKey");
  EXPECT_EQ(suite::ui::localizedString("RawKey"), "RawKey");
  EXPECT_EQ(suite::ui::localizedString(" "), " ");
  // A text with an English fallback is no raw key.
  EXPECT_EQ(suite::ui::localizedStringOr("Fallen", "English"), "English");
  EXPECT_EQ(suite::ui::localizedStringOr("Known", "English"), "Known text");
  EXPECT_EQ(suite::test::readAll(log), "Demo\tRawKey\n");

  ::unsetenv("SUITE_MISSING_STRINGS");
  suite::ui::setProgramName("");
  ::unsetenv("SUITE_PREFIX");
  suite::ui::clearLocalizedStrings();
}
