#include "apps/dossimo/capture/forms/Xini.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using suite::test::readAll;
using suite::test::SandboxTest;

class Ini {
 public:
  Ini() { xini_initial(&h); }
  ~Ini() { xini_destroy(&h); }
  int load(const std::string& path) { return h.load(&h, path.c_str()); }
  const char* get(const char* s, const char* k) { return h.ptr_data_get(&h, s, k); }
  xini_handle h{};
};

std::string profile(const std::string& path, const char* section, const char* key, int size = 100,
                    int* result = nullptr) {
  std::vector<char> buffer(size_t(size) + 1, '#');
  buffer[size] = '\0';
  int r = GetPrivateProfileString(section, key, "dflt", buffer.data(), size, path.c_str());
  if (result) *result = r;
  return buffer.data();
}

class XiniTest : public SandboxTest {};

struct ParseCase {
  const char* name;
  std::string text;
  int result;
  const char* section;
  const char* key;
  const char* value;  // nullptr: no value
};

TEST_F(XiniTest, ParsesTheFileAsTheStateMachineSays) {
  const std::string forty(40, 'n');
  const std::string kept(31, 'n');
  const std::vector<ParseCase> cases = {
      {"long section name keeps 31", "[" + forty + "]\r\nk=v\r\n", 0, kept.c_str(), "k", "v"},
      {"long key name keeps 31", "[S]\n" + forty + "=v\n", 0, "S", kept.c_str(), "v"},
      {"empty value keeps the earlier one", "[S]\na=1\na=\n", 0, "S", "a", "1"},
      {"last non-empty value wins", "[S]\na=1\na=2\n", 0, "S", "a", "2"},
      {"repeated sections merge", "[S]\na=1\n[T]\nb=2\n[S]\nc=3\n", 0, "S", "c", "3"},
      {"no equals sign", "[S]\nabc\n", XINI_SYNTAX, nullptr, nullptr, nullptr},
      {"line starting with equals", "[S]\n=v\n", XINI_SYNTAX, nullptr, nullptr, nullptr},
      {"key before any section", "k=v\n[S]\n", XINI_SYNTAX, nullptr, nullptr, nullptr},
      {"comment line ignored", "; note\n[S]\n;k=x\nk=v\n", 0, "S", "k", "v"},
      {"semicolon inside a value", "[S]\nk=a;b\n", 0, "S", "k", "a;b"},
      {"last line without line end", "[S]\nk=v", 0, "S", "k", "v"},
      {"empty value at end of file is kept", "[S]\nk=1\nk=", 0, "S", "k", ""},
      {"CR only line ends", "[S]\rk=v\r", 0, "S", "k", "v"},
      {"blanks are ordinary characters", "[S]\nkey = value\n", 0, "S", "key ", " value"},
      {"key after the bracket", "[A]k=v\n", 0, "A", "k", "v"},
      {"text after the bracket without equals", "[A] note\n", XINI_SYNTAX, nullptr, nullptr, nullptr},
      {"0xFF closes a value and reading goes on", "[S]\nk=ab\xff" "c=d\n", 0, "S", "c", "d"},
      {"0xFF inside a section name", "[S\xff]\n", XINI_SYNTAX, nullptr, nullptr, nullptr},
      {"unfinished section at end of file", "[S", XINI_SYNTAX, nullptr, nullptr, nullptr},
      {"key starting with a bracket", "[S]\n]x=1\n", 0, "S", "]x", "1"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = sandbox.write("case.ini", c.text);
    Ini ini;
    ASSERT_EQ(ini.load(path), c.result);
    if (!c.section) continue;
    const char* got = ini.get(c.section, c.key);
    if (!c.value) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, c.value);
    }
  }
}

TEST_F(XiniTest, RepeatedSectionsSaveAsOne) {
  std::string path = sandbox.write("a.ini", "[S]\na=1\n[T]\nb=2\n[S]\nc=3\n");
  Ini ini;
  ASSERT_EQ(ini.load(path), 0);
  ASSERT_EQ(ini.h.save_as(&ini.h, sandbox.path("b.ini").c_str()), 0);
  EXPECT_EQ(readAll(sandbox.path("b.ini")), "[S]\r\na=1\r\nc=3\r\n\r\n[T]\r\nb=2\r\n\r\n");
}

TEST_F(XiniTest, ProfileReadsValueDefaultAndMissingFile) {
  std::string path = sandbox.write("p.ini", "[S]\nk=abcde\n");
  int r = 9;
  EXPECT_EQ(profile(path, "S", "k", 5, &r), "abcde");  // exactly size characters
  EXPECT_EQ(r, 0);
  EXPECT_EQ(profile(path, "S", "k", 4, &r), "dflt");  // one more than size
  EXPECT_EQ(profile(path, "S", "nokey", 100, &r), "dflt");
  EXPECT_EQ(r, 0);
  EXPECT_EQ(profile(sandbox.write("empty.ini", ""), "S", "k", 100, &r), "dflt");
  EXPECT_EQ(r, 0);
  char untouched[8] = "keep";
  EXPECT_EQ(GetPrivateProfileString("S", "k", "d", untouched, 7, sandbox.path("missing.ini").c_str()), -1);
  EXPECT_STREQ(untouched, "keep");
}

TEST_F(XiniTest, ValueOfExactlySizeCharactersFitsABufferOfSizePlusOne) {
  // Under the address sanitizer a write past the heap block is caught.
  const int size = 40;
  std::string value(size, 'v');
  std::string path = sandbox.write("p.ini", "[S]\nk=" + value + "\n");
  auto buffer = std::make_unique<char[]>(size + 1);
  ASSERT_EQ(GetPrivateProfileString("S", "k", "", buffer.get(), size, path.c_str()), 0);
  EXPECT_EQ(std::string(buffer.get()), value);
}

TEST_F(XiniTest, ValuesKeepTheirWholeTextUpTo4095Bytes) {
  std::string longValue(1000, 'x');
  std::string path = sandbox.path("v.ini");
  ASSERT_EQ(WritePrivateProfileString("FileName", "Form000", longValue.c_str(), path.c_str()), 1);
  EXPECT_EQ(profile(path, "FileName", "Form000", 4095), longValue);
  std::string huge(5000, 'y');
  ASSERT_EQ(WritePrivateProfileString("FileName", "Form000", huge.c_str(), path.c_str()), 1);
  EXPECT_EQ(profile(path, "FileName", "Form000", 4095), std::string(4095, 'y'));
}

TEST_F(XiniTest, WriteRewritesTheFileWithoutComments) {
  std::string path = sandbox.write("w.ini", "; comment\n[S]\na=1\n;gone\n[T]\nb=2\n");
  ASSERT_EQ(WritePrivateProfileString("S", "c", "3", path.c_str()), 1);
  EXPECT_EQ(readAll(path), "[S]\r\na=1\r\nc=3\r\n\r\n[T]\r\nb=2\r\n\r\n");
  // A new file is created; a file that does not parse is left alone.
  std::string fresh = sandbox.path("fresh.ini");
  ASSERT_EQ(WritePrivateProfileString("General", "NumberOfForm", "3", fresh.c_str()), 1);
  EXPECT_EQ(readAll(fresh), "[General]\r\nNumberOfForm=3\r\n\r\n");
  std::string bad = sandbox.write("bad.ini", "[S]\nnoequals\n");
  EXPECT_EQ(WritePrivateProfileString("S", "k", "v", bad.c_str()), 0);
  EXPECT_EQ(readAll(bad), "[S]\nnoequals\n");
}

TEST_F(XiniTest, EditingAndCursors) {
  Ini ini;
  xini_handle* h = &ini.h;
  const std::string none = sandbox.path("none.ini");  // the handle keeps the caller's string
  EXPECT_EQ(h->load(h, none.c_str()), XINI_CANNOT_OPEN);
  EXPECT_EQ(h->section_cursor_eof(h), XINI_NO_SECTION);
  EXPECT_EQ(h->section_create(h, "A"), 0);
  EXPECT_EQ(h->section_create(h, "A"), XINI_EXISTS);
  EXPECT_EQ(h->key_create(h, "B", "k1"), 0);  // creates B
  EXPECT_EQ(h->key_create(h, "B", "k1"), XINI_EXISTS);
  EXPECT_EQ(h->data_create(h, "B", "k2", "v2"), 0);
  EXPECT_EQ(h->data_create(h, "B", "k2", "v3"), 0);
  EXPECT_STREQ(h->ptr_data_get(h, "B", "k2"), "v3");
  EXPECT_EQ(h->ptr_data_get(h, "B", "k1"), nullptr);
  EXPECT_EQ(h->data_modify(h, "B", "k2", "other", "x"), XINI_NOT_FOUND);
  EXPECT_EQ(h->data_modify(h, "B", "k2", "v3", "v4"), 0);
  EXPECT_EQ(h->data_modify(h, "B", "k2", nullptr, "v5"), 0);
  EXPECT_STREQ(h->ptr_data_get(h, "B", "k2"), "v5");
  EXPECT_EQ(h->data_remove(h, "B", "k2", "v4"), XINI_NOT_FOUND);
  EXPECT_EQ(h->data_remove(h, "B", "k2", nullptr), 0);
  EXPECT_EQ(h->ptr_data_get(h, "B", "k2"), nullptr);
  EXPECT_EQ(h->key_modify(h, "B", "k1", "k9"), 0);
  EXPECT_EQ(h->key_remove(h, "B", "k1"), XINI_NOT_FOUND);
  EXPECT_EQ(h->section_modify(h, "A", "C"), 0);
  EXPECT_EQ(h->section_remove(h, "A"), XINI_NOT_FOUND);
  EXPECT_EQ(h->section_create(h, nullptr), XINI_BAD_ARGUMENT);

  EXPECT_EQ(h->section_cursor_move_first(h), 0);
  EXPECT_STREQ(h->section_cursor_data(h), "C");
  EXPECT_EQ(h->section_cursor_eof(h), XINI_NO_MORE);
  EXPECT_EQ(h->key_cursor_eof(h), XINI_NO_SECTION);  // C has no key
  EXPECT_EQ(h->section_cursor_move_prev(h), XINI_NO_MORE);
  EXPECT_EQ(h->section_cursor_move_next(h), 0);
  EXPECT_STREQ(h->section_cursor_data(h), "B");
  EXPECT_STREQ(h->key_cursor_data(h), "k9");
  EXPECT_EQ(h->section_cursor_eof(h), 0);
  EXPECT_EQ(h->section_cursor_move_next(h), XINI_NO_MORE);
  EXPECT_EQ(h->data_create(h, "B", "k3", "x"), 0);
  EXPECT_EQ(h->key_cursor_eof(h), XINI_NO_MORE);
  EXPECT_EQ(h->key_cursor_move_next(h), 0);
  EXPECT_STREQ(h->key_cursor_data(h), "k2");  // its value was removed, the key stays
  EXPECT_EQ(h->key_cursor_move_next(h), 0);
  EXPECT_STREQ(h->key_cursor_data(h), "k3");
  EXPECT_EQ(h->key_cursor_eof(h), 0);
  EXPECT_EQ(h->key_cursor_move_next(h), XINI_NO_MORE);
  EXPECT_EQ(h->key_cursor_move_first(h), 0);
  EXPECT_STREQ(h->key_cursor_data(h), "k9");
  EXPECT_EQ(h->key_cursor_set(h, "zz"), XINI_NOT_FOUND);
  EXPECT_EQ(h->key_cursor_data(h), nullptr);
  EXPECT_EQ(h->section_cursor_set(h, "zz"), XINI_NOT_FOUND);
  EXPECT_EQ(h->section_cursor_data(h), nullptr);
  EXPECT_EQ(h->key_cursor_set(h, "k3"), XINI_NO_SECTION);
  EXPECT_EQ(h->section_cursor_set(h, "B"), 0);
  EXPECT_EQ(h->key_cursor_move_last(h), 0);
  EXPECT_STREQ(h->key_cursor_data(h), "k3");
  EXPECT_EQ(h->section_cursor_set(h, "B"), 0);  // already there: the key cursor stays
  EXPECT_STREQ(h->key_cursor_data(h), "k3");

  std::string out = sandbox.path("out.ini");
  EXPECT_EQ(h->save_as(h, out.c_str()), 0);
  EXPECT_EQ(readAll(out), "[C]\r\n\r\n[B]\r\nk9=\r\nk2=\r\nk3=x\r\n\r\n");
  // The path of the last load is kept even when that load failed.
  EXPECT_EQ(h->save(h), 0);
  EXPECT_EQ(readAll(none), readAll(out));
}

TEST_F(XiniTest, LoadSetsCursorsAndReloadReadsTheStoredPath) {
  std::string path = sandbox.write("r.ini", "[S]\na=1\nb=2\n[T]\n");
  Ini ini;
  xini_handle* h = &ini.h;
  ASSERT_EQ(ini.load(path), 0);
  EXPECT_STREQ(h->section_cursor_data(h), "S");
  EXPECT_STREQ(h->key_cursor_data(h), "a");
  sandbox.write("r.ini", "[U]\nz=9\n");
  ASSERT_EQ(h->reload(h), 0);
  EXPECT_STREQ(h->section_cursor_data(h), "U");
  EXPECT_STREQ(h->ptr_data_get(h, "U", "z"), "9");
  EXPECT_EQ(h->ptr_data_get(h, "S", "a"), nullptr);
}

TEST_F(XiniTest, BadInputParsesOrFailsCleanly) {
  struct Case {
    const char* name;
    std::string text;
    int result;
  };
  std::string manySections;
  for (int i = 0; i < 100000; ++i) manySections += "[S" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\r\n";
  const std::vector<Case> cases = {
      {"NUL bytes", std::string("[S\0x]\nk\0=v\0w\n", 13), 0},
      {"key name starting with a NUL byte", std::string("[S]\n\0k=v\n", 9), XINI_SYNTAX},
      {"1 MB value line", "[S]\nk=" + std::string(1 << 20, 'v') + "\n", 0},
      {"1 MB section name", "[" + std::string(1 << 20, 's') + "]\n", 0},
      {"1 MB line without equals", "[S]\n" + std::string(1 << 20, 'k') + "\n", XINI_SYNTAX},
      {"non-UTF-8 bytes", "[\xc3\x28\xfe]\n\x80\x81=\xed\xa0\x80\n", 0},
      {"100,000 sections", manySections, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = sandbox.write("bad.ini", c.text);
    Ini ini;
    EXPECT_EQ(ini.load(path), c.result);
  }
  Ini ini;
  ASSERT_EQ(ini.load(sandbox.write("many.ini", manySections)), 0);
  EXPECT_STREQ(ini.get("S99999", "k"), "99999");
  EXPECT_EQ(ini.h.section_cursor_move_last(&ini.h), 0);
  EXPECT_STREQ(ini.h.section_cursor_data(&ini.h), "S99999");
}

}  // namespace
