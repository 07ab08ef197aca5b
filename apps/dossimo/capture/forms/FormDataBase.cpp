#include "apps/dossimo/capture/forms/FormDataBase.h"

#include "apps/dossimo/capture/forms/TableLines.h"
#include "apps/dossimo/capture/forms/Xini.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

std::string formKey(int i) {
  char key[16];
  std::snprintf(key, sizeof key, "Form%03d", i);
  return key;
}

template <typename T>
void freeList(T*& list, uint16_t& count) {
  OCR_free(list);
  list = nullptr;
  count = 0;
}

template <typename T>
bool copyList(const T* from, uint16_t count, T*& to) {
  to = nullptr;
  if (!from || count == 0) return true;
  to = static_cast<T*>(OCR_malloc(int(count) * int(sizeof(T))));
  if (!to) return false;
  std::memcpy(to, from, size_t(count) * sizeof(T));
  return true;
}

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
  freeList(t->lpHorGps, t->HorGpsCnt);
  freeList(t->lpVerGps, t->VerGpsCnt);
  freeList(t->lpHorLine, t->HorLineCnt);
  freeList(t->lpVerLine, t->VerLineCnt);
  freeList(t->lpChkBox, t->ChkBoxCnt);
  freeList(t->lpFrame, t->FrameCnt);
  freeList(t->lpCell, t->CellCnt);
  freeList(t->lpBarcode, t->BarcodeCnt);
  t->MinHorGpsLen = t->MinVerGpsLen = t->MinHorLineLen = t->MinVerLineLen = 0;
  t->MaxChkBoxSize = t->MinFrameSize = t->MinCellSize = 0;
  t->SkewAngle = 0;
  t->bExist = 0;
}

void FreeDcContentBuffer(DC_CONTENT* c) {
  if (!c) return;
  freeList(c->lpGps, c->GpsCnt);
  freeList(c->lpObject, c->ObjCnt);
  freeList(c->lpStbyObj, c->StbyCnt);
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
  if (!s || !t || s == t) return 0;
  FreeDcTableBuffer(t);
  bool ok = copyList(s->lpHorGps, s->HorGpsCnt, t->lpHorGps) && copyList(s->lpVerGps, s->VerGpsCnt, t->lpVerGps) &&
            copyList(s->lpHorLine, s->HorLineCnt, t->lpHorLine) &&
            copyList(s->lpVerLine, s->VerLineCnt, t->lpVerLine) && copyList(s->lpChkBox, s->ChkBoxCnt, t->lpChkBox) &&
            copyList(s->lpFrame, s->FrameCnt, t->lpFrame) && copyList(s->lpCell, s->CellCnt, t->lpCell) &&
            copyList(s->lpBarcode, s->BarcodeCnt, t->lpBarcode);
  if (!ok) {
    FreeDcTableBuffer(t);
    return 0;
  }
  auto counted = [](const void* list, uint16_t count) { return list ? count : uint16_t(0); };
  t->HorGpsCnt = counted(t->lpHorGps, s->HorGpsCnt);
  t->MinHorGpsLen = s->MinHorGpsLen;
  t->HorGpsVolume = s->HorGpsVolume;
  t->VerGpsCnt = counted(t->lpVerGps, s->VerGpsCnt);
  t->MinVerGpsLen = s->MinVerGpsLen;
  t->VerGpsVolume = s->VerGpsVolume;
  t->HorLineCnt = counted(t->lpHorLine, s->HorLineCnt);
  t->MinHorLineLen = s->MinHorLineLen;
  t->HorLineVolume = s->HorLineVolume;
  t->VerLineCnt = counted(t->lpVerLine, s->VerLineCnt);
  t->MinVerLineLen = s->MinVerLineLen;
  t->VerLineVolume = s->VerLineVolume;
  t->ChkBoxCnt = counted(t->lpChkBox, s->ChkBoxCnt);
  t->MaxChkBoxSize = s->MaxChkBoxSize;
  t->FrameCnt = counted(t->lpFrame, s->FrameCnt);
  t->MinFrameSize = s->MinFrameSize;
  t->CellCnt = counted(t->lpCell, s->CellCnt);
  t->MinCellSize = s->MinCellSize;
  t->BarcodeCnt = counted(t->lpBarcode, s->BarcodeCnt);
  t->SkewAngle = s->SkewAngle;
  t->bExist = s->bExist;
  t->Width = s->Width;
  t->Height = s->Height;
  return 1;
}

void GetPathOfFormDbs(char* path) {
  if (!path) return;
  char* cut = std::strrchr(path, '/');
  if (!cut) cut = std::strrchr(path, '\\');
  if (cut) cut[1] = '\0';
}

}  // extern "C"
