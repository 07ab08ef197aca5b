/*
 * Keeps the form database on disk and manages the memory of its records. Loading and saving take
 * the form count and file names from the INI index, then pass each record to the layout routines
 * with a path built from the index's own folder. Freeing and copying walk the lists through the
 * visitors of FormLists.h and treat a record as the owner of its lists, obtained with OCR_malloc
 * and released with OCR_free. List pointers must therefore be null or owned before a record is
 * freed, reset or used as a copy target.
 */
#include "apps/dossimo/capture/forms/FormDataBase.h"

#include "apps/dossimo/capture/forms/FormLists.h"
#include "apps/dossimo/capture/forms/TableLines.h"
#include "apps/dossimo/capture/forms/Xini.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr const char* kGeneral = "General";
constexpr const char* kNumberOfForm = "NumberOfForm";
constexpr const char* kFileName = "FileName";
constexpr const char* kLayoutExtension = ".frm";
constexpr int kNumberSize = 31;                 // characters read of the form count
constexpr int kValueSize = XINI_VALUE_SIZE - 1;  // characters read of a layout file name

// Profile reads put their NUL one past `size` characters: buffers hold size + 1 bytes.
std::string profileString(const char* section, const char* key, const char* fallback, int size,
                          const char* path) {
  std::vector<char> buffer(size_t(size) + 1, '\0');
  std::strncpy(buffer.data(), fallback, size);
  GetPrivateProfileString(section, key, fallback, buffer.data(), size, path);
  return buffer.data();
}

std::string folderOf(const char* indexPath) {
  std::vector<char> folder(indexPath, indexPath + std::strlen(indexPath) + 1);
  GetPathOfFormDbs(folder.data());
  return folder.data();
}

// Keys count from zero and are padded to three digits, so form 7 is "Form007". Loading and saving
// both build their keys here and so agree on them.
std::string formKey(int i) {
  char key[16];
  std::snprintf(key, sizeof key, "Form%03d", i);
  return key;
}

// Count and pointer come in by reference, so the record itself is cleared and keeps no stale
// address after the free.
auto freeList = [](uint8_t, int, auto& count, auto*& list) {
  OCR_free(list);
  list = nullptr;
  count = 0;
};

}  // namespace

extern "C" {

int GetNumberOfCategoryInDataBase(const char* indexPath) {
  if (!indexPath) return 0;
  int n = std::atoi(profileString(kGeneral, kNumberOfForm, "0", kNumberSize, indexPath).c_str());
  return n > 0 ? n : 0;
}

int LoadDataBaseForDocumentCategory(const char* indexPath, DC_FORM* forms, int capacity) {
  if (!indexPath || !forms || capacity <= 0) return 0;
  int n = std::atoi(profileString(kGeneral, kNumberOfForm, "0", kNumberSize, indexPath).c_str());
  if (n > capacity) n = capacity;
  if (n <= 0) return 0;
  const std::string folder = folderOf(indexPath);
  for (int i = 0; i < n; ++i) {
    std::string name = profileString(kFileName, formKey(i).c_str(), "", kValueSize, indexPath);
    // A form without a file name is skipped but still counted in n, so forms[i] always corresponds
    // to key i.
    if (name.empty()) continue;
    RestoreLayoutInformationForDocCate((folder + name).c_str(), &forms[i]);
  }
  return n;
}

int SaveDataBaseForDocumentCategory(const char* indexPath, const DC_FORM* forms, int count) {
  if (!indexPath || !forms || count <= 0) return 0;
  bool ok = WritePrivateProfileString(kGeneral, kNumberOfForm, std::to_string(count).c_str(), indexPath) == 1;
  const std::string folder = folderOf(indexPath);
  for (int i = 0; i < count; ++i) {
    const DC_FORM& form = forms[i];
    std::string file(form.NameOfForm, strnlen(form.NameOfForm, DC_FORM_NAME_SIZE - 1));
    file += kLayoutExtension;
    // The write stands to the left of && so that it runs even after an earlier failure; one bad
    // file does not keep the remaining forms from being written.
    ok = WritePrivateProfileString(kFileName, formKey(i).c_str(), file.c_str(), indexPath) == 1 && ok;
    ok = BackupLayoutInformationForDocCate((folder + file).c_str(), &form) == 1 && ok;
  }
  return ok ? 1 : 0;
}

int GetTableInformationOfForm(const uint8_t* image, int rowBytes, int height, int resolution, DC_FORM* form) {
  if (!image || !form) return 0;
  int result = GetTableInformation(image, rowBytes, height, resolution, &form->TableInfo);
  form->SkewAngle = form->TableInfo.SkewAngle;
  return result;
}

void FreeDcTableBuffer(DC_TABLE* t) {
  if (!t) return;
  forms::forEachTableList(*t, freeList);
  t->MinHorGpsLen = t->MinVerGpsLen = t->MinHorLineLen = t->MinVerLineLen = 0;
  t->MaxChkBoxSize = t->MinFrameSize = t->MinCellSize = 0;
  t->SkewAngle = 0;
  t->bExist = 0;
}

void FreeDcContentBuffer(DC_CONTENT* c) {
  if (!c) return;
  forms::forEachContentList(*c, freeList);
  c->MinGpsStrLen = c->MinObjStrLen = c->MinStbyStrLen = 0;
  c->SkewAngle = 0;
  c->bExist = 0;
}

void ResetDcFormBuffer(DC_FORM* form) {
  if (!form) return;
  FreeDcTableBuffer(&form->TableInfo);
  FreeDcContentBuffer(&form->ContentInfo);
  std::memset(form->NameOfForm, 0, sizeof form->NameOfForm);
  form->SkewAngle = 0;
}

int DuplicateDcTableBuffer(const DC_TABLE* s, DC_TABLE* t) {
  // The target is freed before the copy, so copying a table onto itself would destroy the source.
  if (!s || !t || s == t) return 0;
  FreeDcTableBuffer(t);
  *t = *s;
  bool ok = true;
  // After the struct assignment the target's pointers still refer to the source's lists, and each
  // must be replaced by an own copy or null. The walk goes on after a failed allocation for that
  // reason: a pointer left over would make the cleanup below release the source's memory.
  forms::forEachTableList(*t, [&ok](uint8_t, int, auto& count, auto*& list) {
    using Entry = std::remove_reference_t<decltype(*list)>;
    const Entry* from = list;
    list = nullptr;
    if (!ok || !from || count == 0) {
      count = 0;
      return;
    }
    list = static_cast<Entry*>(OCR_malloc(int(count) * int(sizeof(Entry))));
    if (!list) {
      ok = false;
      count = 0;
      return;
    }
    std::memcpy(list, from, size_t(count) * sizeof(Entry));
  });
  if (!ok) {
    FreeDcTableBuffer(t);
    return 0;
  }
  return 1;
}

void GetPathOfFormDbs(char* path) {
  if (!path) return;
  char* cut = std::strrchr(path, '/');
  if (!cut) cut = std::strrchr(path, '\\');
  if (cut) cut[1] = '\0';
}

}  // extern "C"
