/*
 * Saves form databases to disk, loads them back and checks what survives, down to single bytes of
 * the layout files. A database is a text index plus one binary .frm file per form in the same
 * folder, and the index path decides where both are read and written. fillForm builds forms with
 * known lists, expectSameTable compares two tables, and Forms releases the lists when a test ends.
 * Further tests cut or alter a layout file, remove one, or limit the capacity, and check both the
 * return value and the state the entry is left in.
 */
#include "apps/dossimo/capture/forms/FormDataBase.h"
#include "apps/dossimo/capture/forms/Xini.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using suite::test::readAll;
using suite::test::SandboxTest;

// The form database array, released when it goes away.
struct Forms {
  std::vector<DC_FORM> forms;
  // Every entry must start with null lists and zero counts, because the destructor resets all of
  // them, including those a test never fills.
  explicit Forms(size_t n) : forms(n) { std::memset(forms.data(), 0, n * sizeof(DC_FORM)); }
  ~Forms() {
    for (DC_FORM& f : forms) ResetDcFormBuffer(&f);
  }
  DC_FORM& operator[](size_t i) { return forms[i]; }
  DC_FORM* data() { return forms.data(); }
};

// The memory comes from OCR_malloc, so the library's reset can release it. It arrives
// uninitialised, and `fill` has to set every field that is read later. Callers pass a count above
// zero and use a null pointer for an empty list.
template <typename T>
T* listOf(int count, const std::function<void(T&, int)>& fill) {
  auto* list = static_cast<T*>(OCR_malloc(count * int(sizeof(T))));
  for (int i = 0; i < count; ++i) fill(list[i], i);
  return list;
}

DC_LINE line(int i, bool horizontal) {
  DC_LINE l{};
  l.length = 300 + i;
  l.x1 = l.dx1 = int16_t(horizontal ? 10 : 50 + 40 * i);
  l.y1 = l.dy1 = int16_t(horizontal ? 50 + 40 * i : 10);
  // x2 and y2 take over x1 or y1 for the direction that does not change, so the start point has to
  // be set first.
  l.x2 = l.dx2 = int16_t(horizontal ? 310 + i : l.x1);
  l.y2 = l.dy2 = int16_t(horizontal ? l.y1 : 310 + i);
  return l;
}

// A form with `hor` horizontal and `ver` vertical lines (the first two of each long),
// `boxes` check boxes and `frames` frames.
void fillForm(DC_FORM& f, const std::string& name, int hor, int ver, int boxes, int frames) {
  // snprintf cuts a name that is too long for the field and still ends it with a zero.
  std::snprintf(f.NameOfForm, sizeof f.NameOfForm, "%s", name.c_str());
  f.SkewAngle = 0.5f;
  DC_TABLE& t = f.TableInfo;
  t.bExist = 1;
  t.Width = 2480;
  t.Height = 3508;
  t.SkewAngle = 0.5f;
  // Overwrites the list pointer without releasing an earlier list, so the form must be zeroed or
  // reset before it is filled. Three lines give a volume of 300 + 301 + 302 = 903; zero lines give
  // a null list and volume 0.
  auto lines = [&](int n, bool h, uint16_t& count, int16_t& param, int32_t& volume, DC_LINE*& list) {
    count = uint16_t(n);
    param = 60;
    volume = 0;
    list = n ? listOf<DC_LINE>(n, [&](DC_LINE& l, int i) { l = line(i, h); }) : nullptr;
    for (int i = 0; i < n; ++i) volume += list[i].length;
  };
  // The long lists repeat the first entries of the full lists in buffers of their own: 13
  // horizontal lines give 2 long ones, and 0 give none.
  lines(std::min(hor, 2), true, t.HorGpsCnt, t.MinHorGpsLen, t.HorGpsVolume, t.lpHorGps);
  lines(std::min(ver, 2), false, t.VerGpsCnt, t.MinVerGpsLen, t.VerGpsVolume, t.lpVerGps);
  lines(hor, true, t.HorLineCnt, t.MinHorLineLen, t.HorLineVolume, t.lpHorLine);
  lines(ver, false, t.VerLineCnt, t.MinVerLineLen, t.VerLineVolume, t.lpVerLine);
  t.ChkBoxCnt = uint16_t(boxes);
  t.MaxChkBoxSize = 60;
  // A check box is stored in the shape of a line; its length of 55 stays under the maximum size of
  // 60 set above.
  t.lpChkBox = boxes ? listOf<DC_RECTANGLE>(boxes, [](DC_RECTANGLE& r, int i) { r = line(i, true); r.length = 55; })
                     : nullptr;
  t.FrameCnt = uint16_t(frames);
  t.MinFrameSize = 75;
  t.lpFrame = frames ? listOf<DC_FRAME>(frames, [](DC_FRAME& fr, int i) {
    // Clears the raw memory first, because the frames are later compared byte by byte, including
    // the fields not set here.
    fr = DC_FRAME{};
    fr.diagonal = int16_t(200 + i);
    fr.topStart = {int16_t(i), 2};
    fr.dBottomEnd = {300, int16_t(400 + i)};
  })
                     : nullptr;
}

// Compares the contents of the lists and not their addresses, so a loaded or duplicated table can
// equal its source.
void expectSameTable(const DC_TABLE& a, const DC_TABLE& b) {
  EXPECT_EQ(a.bExist, b.bExist);
  EXPECT_EQ(a.Width, b.Width);
  EXPECT_EQ(a.Height, b.Height);
  EXPECT_EQ(a.SkewAngle, b.SkewAngle);
  auto same = [](const void* x, const void* y, int count, size_t size) {
    // With a count of zero the pointers do not matter, and two null lists are equal.
    if (count == 0) return true;
    return x && y && std::memcmp(x, y, count * size) == 0;
  };
  EXPECT_EQ(a.HorGpsCnt, b.HorGpsCnt);
  EXPECT_EQ(a.VerGpsCnt, b.VerGpsCnt);
  EXPECT_EQ(a.HorLineCnt, b.HorLineCnt);
  EXPECT_EQ(a.VerLineCnt, b.VerLineCnt);
  EXPECT_EQ(a.ChkBoxCnt, b.ChkBoxCnt);
  EXPECT_EQ(a.FrameCnt, b.FrameCnt);
  EXPECT_EQ(a.HorLineVolume, b.HorLineVolume);
  EXPECT_EQ(a.MinFrameSize, b.MinFrameSize);
  EXPECT_TRUE(same(a.lpHorGps, b.lpHorGps, a.HorGpsCnt, sizeof(DC_LINE)));
  EXPECT_TRUE(same(a.lpVerGps, b.lpVerGps, a.VerGpsCnt, sizeof(DC_LINE)));
  EXPECT_TRUE(same(a.lpHorLine, b.lpHorLine, a.HorLineCnt, sizeof(DC_LINE)));
  EXPECT_TRUE(same(a.lpVerLine, b.lpVerLine, a.VerLineCnt, sizeof(DC_LINE)));
  EXPECT_TRUE(same(a.lpChkBox, b.lpChkBox, a.ChkBoxCnt, sizeof(DC_LINE)));
  EXPECT_TRUE(same(a.lpFrame, b.lpFrame, a.FrameCnt, sizeof(DC_FRAME)));
}

class FormDataBaseTest : public SandboxTest {
 protected:
  std::string folder(const std::string& name) {
    std::filesystem::create_directories(sandbox.path(name));
    // The trailing slash lets callers append a file name directly.
    return sandbox.path(name) + "/";
  }
};

// Saving the loaded forms a second time must give the same files, which also covers fields that
// expectSameTable does not look at.
TEST_F(FormDataBaseTest, SavesLoadsAndSavesAgainByteForByte) {
  const std::string a = folder("a"), b = folder("b");
  Forms forms(3);
  fillForm(forms[0], "BWTemplate", 13, 6, 6, 3);
  // The second form has horizontal lines only, so the round trip includes lists that are absent.
  fillForm(forms[1], "BWTemplate0", 4, 0, 0, 0);
  fillForm(forms[2], "BWTemplate1", 7, 3, 1, 1);
  ASSERT_EQ(SaveDataBaseForDocumentCategory((a + "CategoryDataBase.ini").c_str(), forms.data(), 3), 1);
  // The index uses CR LF line ends and three-digit keys counted from 000, names each layout file
  // after its form, and ends with an empty line.
  EXPECT_EQ(readAll(a + "CategoryDataBase.ini"),
            "[General]\r\nNumberOfForm=3\r\n\r\n[FileName]\r\nForm000=BWTemplate.frm\r\n"
            "Form001=BWTemplate0.frm\r\nForm002=BWTemplate1.frm\r\n\r\n");
  EXPECT_EQ(GetNumberOfCategoryInDataBase((a + "CategoryDataBase.ini").c_str()), 3);

  // The array has room for more forms than the index names; the load returns the 3 it found and
  // not the capacity.
  Forms loaded(DC_FORM_CAPACITY);
  ASSERT_EQ(LoadDataBaseForDocumentCategory((a + "CategoryDataBase.ini").c_str(), loaded.data(), DC_FORM_CAPACITY),
            3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(loaded[i].NameOfForm, forms[i].NameOfForm);
    EXPECT_EQ(loaded[i].SkewAngle, forms[i].SkewAngle);
    expectSameTable(loaded[i].TableInfo, forms[i].TableInfo);
  }
  ASSERT_EQ(SaveDataBaseForDocumentCategory((b + "CategoryDataBase.ini").c_str(), loaded.data(), 3), 1);
  for (const char* file : {"CategoryDataBase.ini", "BWTemplate.frm", "BWTemplate0.frm", "BWTemplate1.frm"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(readAll(a + file), readAll(b + file));
  }
}

TEST_F(FormDataBaseTest, LayoutFileHasTheDocumentedBytes) {
  const std::string dir = folder("f");
  Forms forms(1);
  fillForm(forms[0], "Name", 3, 0, 0, 0);  // no long vertical lines, no boxes or frames
  ASSERT_EQ(BackupLayoutInformationForDocCate((dir + "x.frm").c_str(), &forms[0]), 1);
  const std::string bytes = readAll(dir + "x.frm");
  // Header, record, table, long horizontal and horizontal lines, content.
  const size_t expected = 3 + 4240 + (1 + 104) + (1 + 20 * 2) + (1 + 20 * 3) + (1 + 36);
  ASSERT_EQ(bytes.size(), expected);
  auto u8 = [&](size_t at) { return uint8_t(bytes[at]); };
  // Numbers are stored low byte first: the width 2480 is 0x09B0 and appears as B0 09.
  auto u16 = [&](size_t at) { return unsigned(u8(at) | (u8(at + 1) << 8)); };
  EXPECT_EQ(u8(0), 0xA1);
  EXPECT_EQ(u8(1), 1);
  EXPECT_EQ(u8(2), 0xA2);
  EXPECT_EQ(bytes.substr(3, 5), std::string("Name\0", 5));
  const size_t table = 3 + 4096 + 4;
  EXPECT_EQ(u16(table + 4), 2480u);               // Width
  EXPECT_EQ(u16(table + 12), 2u);                 // HorGpsCnt
  // A real address here would make two saves of the same form differ.
  EXPECT_EQ(u16(table + 12 + 8), 0u);             // its pointer slot is written as 0
  EXPECT_EQ(u16(table + 12 + 8 + 2), 0u);
  EXPECT_EQ(u16(table + 36), 3u);                 // HorLineCnt
  const size_t second = 3 + 4240;
  // The table block starts at 4243, the two line lists at 4348 and 4389, and the content block at
  // 4450. Both lists carry the tag 0xC1, so the tag alone does not tell which list follows.
  EXPECT_EQ(u8(second), 0xB1);
  EXPECT_EQ(u8(second + 105), 0xC1);
  EXPECT_EQ(u8(second + 105 + 41), 0xC1);
  EXPECT_EQ(u8(second + 105 + 41 + 61), 0xB2);

  Forms back(1);
  ASSERT_EQ(RestoreLayoutInformationForDocCate((dir + "x.frm").c_str(), &back[0]), 1);
  expectSameTable(back[0].TableInfo, forms[0].TableInfo);
  EXPECT_EQ(back[0].TableInfo.lpVerGps, nullptr);
}

TEST_F(FormDataBaseTest, LongNamesSurviveASaveAndALoad) {
  const std::string dir = folder("n");
  Forms forms(1);
  // The name also becomes the file name in the index, so all 40 characters have to pass through
  // both files uncut.
  const std::string name(40, 'L');
  fillForm(forms[0], name, 2, 2, 0, 0);
  ASSERT_EQ(SaveDataBaseForDocumentCategory((dir + "CategoryDataBase.ini").c_str(), forms.data(), 1), 1);
  Forms loaded(2);
  ASSERT_EQ(LoadDataBaseForDocumentCategory((dir + "CategoryDataBase.ini").c_str(), loaded.data(), 2), 1);
  EXPECT_EQ(std::string(loaded[0].NameOfForm), name);
  EXPECT_EQ(loaded[0].TableInfo.HorLineCnt, 2);
}

TEST_F(FormDataBaseTest, CapacityAndMissingFilesBoundTheLoad) {
  const std::string dir = folder("c");
  Forms forms(3);
  for (int i = 0; i < 3; ++i) fillForm(forms[i], "F" + std::to_string(i), 2 + i, 2, 0, 0);
  const std::string index = dir + "CategoryDataBase.ini";
  ASSERT_EQ(SaveDataBaseForDocumentCategory(index.c_str(), forms.data(), 3), 1);

  Forms two(2);
  // With room for two of the three forms the load stops at the capacity and reports 2.
  EXPECT_EQ(LoadDataBaseForDocumentCategory(index.c_str(), two.data(), 2), 2);
  EXPECT_STREQ(two[1].NameOfForm, "F1");

  // A missing layout file neither ends the load nor moves later forms up. The result is still 3,
  // entry 1 keeps what it held, and F2 lands in entry 2. The return value therefore counts index
  // entries and not layouts that were read.
  std::filesystem::remove(dir + "F1.frm");
  Forms three(3);
  std::strcpy(three[1].NameOfForm, "before");
  EXPECT_EQ(LoadDataBaseForDocumentCategory(index.c_str(), three.data(), 3), 3);
  EXPECT_STREQ(three[1].NameOfForm, "before");
  EXPECT_STREQ(three[2].NameOfForm, "F2");

  // A missing index, a null array, a capacity or count of zero, a null path and a folder that does
  // not exist all give 0.
  EXPECT_EQ(LoadDataBaseForDocumentCategory(sandbox.path("missing.ini").c_str(), three.data(), 3), 0);
  EXPECT_EQ(LoadDataBaseForDocumentCategory(index.c_str(), nullptr, 3), 0);
  EXPECT_EQ(LoadDataBaseForDocumentCategory(index.c_str(), three.data(), 0), 0);
  EXPECT_EQ(SaveDataBaseForDocumentCategory(index.c_str(), forms.data(), 0), 0);
  EXPECT_EQ(SaveDataBaseForDocumentCategory(nullptr, forms.data(), 1), 0);
  EXPECT_EQ(SaveDataBaseForDocumentCategory((sandbox.path("no/such/folder") + "/x.ini").c_str(), forms.data(), 1), 0);
}

TEST_F(FormDataBaseTest, DamagedLayoutFilesAreRefusedWithoutStrayLists) {
  const std::string dir = folder("d");
  Forms forms(1);
  fillForm(forms[0], "Good", 4, 3, 2, 1);
  const std::string good = dir + "good.frm";
  ASSERT_EQ(BackupLayoutInformationForDocCate(good.c_str(), &forms[0]), 1);
  const std::string bytes = readAll(good);
  const size_t second = 3 + 4240;

  struct Case {
    const char* name;
    std::string bytes;
    bool touched;  // whether the entry was replaced (its lists then are all cleared or read)
  };
  std::string version2 = bytes;
  // Byte 1 of the header is the version; the bytes around it stay valid.
  version2[1] = 2;
  std::string wrongFirst = bytes;
  wrongFirst[0] = char(0xA2);
  std::string wrongTable = bytes;
  wrongTable[second] = char(0xC1);
  std::string hugeCount = bytes;
  // The extra 1 skips the block's tag byte, and 36 is the offset of HorLineCnt in the table. The
  // count inside the first record stays intact. At 20 bytes a line, 65,535 lines would need
  // 1,310,700 bytes, far more than the file holds.
  hugeCount[second + 1 + 36] = char(0xFF);  // HorLineCnt = 65,535
  hugeCount[second + 1 + 37] = char(0xFF);
  std::string wrongBlock = bytes;
  wrongBlock[second + 105] = char(0xC3);
  // Faults in the three header bytes are found before the entry is changed. From the record onward
  // the entry has already been replaced when the fault shows. Cutting 50 bytes removes the 37 of
  // the content block and 13 of what comes before it.
  const std::vector<Case> cases = {
      {"empty file", "", false},
      {"version 2", version2, false},
      {"wrong first tag", wrongFirst, false},
      {"truncated record", bytes.substr(0, 1000), true},
      {"truncated lists", bytes.substr(0, bytes.size() - 50), true},
      {"truncated in the table", bytes.substr(0, second + 50), true},
      {"wrong table tag", wrongTable, true},
      {"count of 65,535", hugeCount, true},
      {"wrong list tag", wrongBlock, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = sandbox.write("d/bad.frm", c.bytes);
    Forms entry(1);
    // The entry starts with lists of its own, so a failed load that left old counts or pointers
    // behind would be noticed.
    fillForm(entry[0], "Before", 2, 2, 0, 0);
    EXPECT_EQ(RestoreLayoutInformationForDocCate(path.c_str(), &entry[0]), 0);
    const DC_TABLE& t = entry[0].TableInfo;
    if (!c.touched) {
      EXPECT_STREQ(entry[0].NameOfForm, "Before");
      EXPECT_EQ(t.HorLineCnt, 2);
      continue;
    }
    // Every count promises only entries that were read.
    EXPECT_TRUE(t.HorGpsCnt == 0 || t.lpHorGps);
    EXPECT_TRUE(t.VerGpsCnt == 0 || t.lpVerGps);
    EXPECT_TRUE(t.HorLineCnt == 0 || t.lpHorLine);
    EXPECT_TRUE(t.VerLineCnt == 0 || t.lpVerLine);
    EXPECT_TRUE(t.ChkBoxCnt == 0 || t.lpChkBox);
    EXPECT_TRUE(t.FrameCnt == 0 || t.lpFrame);
    // fillForm never sets cells or barcodes, so any count here would come from the damaged data.
    EXPECT_EQ(t.CellCnt, 0);
    EXPECT_EQ(t.BarcodeCnt, 0);
    EXPECT_FALSE(t.HorLineCnt == 65535);
  }
}

TEST_F(FormDataBaseTest, VersionTwoIsRefused) {
  // 4440 zero bytes follow the header, more than the 4240 of a record, so the refusal comes from
  // the version and not from a short file.
  const std::string path = sandbox.write("v2.frm", std::string("\xA1\x02\xA2", 3) + std::string(4240 + 200, '\0'));
  Forms entry(1);
  EXPECT_EQ(RestoreLayoutInformationForDocCate(path.c_str(), &entry[0]), 0);
}

TEST_F(FormDataBaseTest, BufferOperations) {
  Forms forms(2);
  fillForm(forms[0], "Source", 5, 4, 2, 1);
  // The copy gets its own buffers. The source is reset before the copy is looked at again, which
  // would expose a shared list.
  ASSERT_EQ(DuplicateDcTableBuffer(&forms[0].TableInfo, &forms[1].TableInfo), 1);
  expectSameTable(forms[1].TableInfo, forms[0].TableInfo);
  EXPECT_NE(forms[1].TableInfo.lpHorLine, forms[0].TableInfo.lpHorLine);
  ResetDcFormBuffer(&forms[0]);
  EXPECT_EQ(forms[0].NameOfForm[0], '\0');
  EXPECT_EQ(forms[0].TableInfo.HorLineCnt, 0);
  EXPECT_EQ(forms[0].TableInfo.lpHorLine, nullptr);
  EXPECT_EQ(forms[0].TableInfo.bExist, 0);
  EXPECT_EQ(forms[1].TableInfo.HorLineCnt, 5);  // the copy owns its own lists

  std::vector<uint8_t> page(100 * 100, 0);
  // A blank page of 100 bytes by 100 rows is a valid table without lines, so the call succeeds and
  // sets bExist; a null image returns 0.
  EXPECT_EQ(GetTableInformationOfForm(page.data(), 100, 100, 300, &forms[0]), 1);
  EXPECT_EQ(forms[0].TableInfo.bExist, 1);
  EXPECT_EQ(GetTableInformationOfForm(nullptr, 100, 100, 300, &forms[0]), 0);
}

TEST(FormPaths, FolderOfAPath) {
  struct Case {
    const char* path;
    const char* folder;
  };
  for (Case c : std::vector<Case>{{"/a/b/CategoryDataBase.ini", "/a/b/"},
                                  {"C:\\forms\\db.ini", "C:\\forms\\"},
                                  {"a\\b/c.ini", "a\\b/"},
                                  {"plain.ini", "plain.ini"},
                                  {"", ""}}) {
    // The path is shortened in place and needs a writable buffer. The cut comes after the last
    // slash or backslash, whichever is later, and a name without either stays as it is.
    std::string buffer = c.path;
    GetPathOfFormDbs(buffer.data());
    // Reads up to the new terminating zero; the string object itself still has its old size.
    EXPECT_STREQ(buffer.c_str(), c.folder);
  }
}

}  // namespace
