// The layout file of one form: tagged blocks of little-endian records whose
// pointer slots are 32 bits and written as 0, the same bytes on every machine.
#include "apps/dossimo/capture/forms/FormDataBase.h"
#include "apps/dossimo/capture/forms/FormLists.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <cstdio>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using forms::kTagContent;
using forms::kTagFile;
using forms::kTagForm;
using forms::kTagTable;
using forms::kVersion;


// Multi-byte values are split by shifts, lowest byte first, so the byte order of the machine never
// enters: u16(0x1234) appends 34 then 12, and u32 appends its low half before its high half.
// Signed values go through the unsigned type of the same width and keep their bit pattern.
class Writer {
 public:
  std::vector<uint8_t> bytes;

  void u8(uint8_t v) { bytes.push_back(v); }
  void u16(uint16_t v) {
    u8(uint8_t(v));
    u8(uint8_t(v >> 8));
  }
  void i16(int16_t v) { u16(uint16_t(v)); }
  void u32(uint32_t v) {
    u16(uint16_t(v));
    u16(uint16_t(v >> 16));
  }
  void i32(int32_t v) { u32(uint32_t(v)); }
  // The bit pattern of the float is copied into an integer and written as one, so the value comes
  // back bit for bit without any text or rounding step.
  void f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(bits);
  }
  void pointer() { u32(0); }  // stored pointers carry no meaning
  void raw(const void* p, size_t n) {
    auto* b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  }
};

// A cursor over bytes it does not own: the buffer must outlive the reader. The number readers do
// no bounds check of their own, so one has() covering a whole record comes before a run of them,
// while tag() checks for itself.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : p_(data), left_(size) {}

  size_t left() const { return left_; }
  bool has(size_t n) const { return left_ >= n; }
  uint8_t u8() { return take(1)[0]; }
  uint16_t u16() {
    const uint8_t* b = take(2);
    return uint16_t(b[0] | (b[1] << 8));
  }
  int16_t i16() { return int16_t(u16()); }
  uint32_t u32() {
    uint32_t lo = u16();
    return lo | (uint32_t(u16()) << 16);
  }
  int32_t i32() { return int32_t(u32()); }
  float f32() {
    uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  // The slot is skipped but its four bytes must still be consumed, or every later field would be
  // read from the wrong place.
  void pointer() { u32(); }
  void raw(void* to, size_t n) { std::memcpy(to, take(n), n); }
  // Takes the tag when it is next; a byte that is not the tag is given back.
  bool tag(uint8_t expected) {
    if (!has(1) || *p_ != expected) return false;
    take(1);
    return true;
  }

 private:
  // Callers check has() first.
  const uint8_t* take(size_t n) {
    const uint8_t* at = p_;
    p_ += n;
    left_ -= n;
    return at;
  }
  const uint8_t* p_;
  size_t left_;
};

// ---- records ----

void put(Writer& w, const DC_LINE& l) {
  // A line takes 20 bytes: 4 for the length and 8 coordinates of 2. The matching get must take the
  // fields in the same order, since nothing in the bytes names a field; this holds for every put
  // and get pair below.
  w.i32(l.length);
  for (int16_t v : {l.x1, l.y1, l.x2, l.y2, l.dx1, l.dy1, l.dx2, l.dy2}) w.i16(v);
}

void get(Reader& r, DC_LINE& l) {
  l.length = r.i32();
  for (int16_t* v : {&l.x1, &l.y1, &l.x2, &l.y2, &l.dx1, &l.dy1, &l.dx2, &l.dy2}) *v = r.i16();
}

void put(Writer& w, const DC_FRAME& f) {
  w.i16(f.diagonal);
  w.i16(f.spare);
  for (const DC_POINT& p : {f.topStart, f.topEnd, f.bottomStart, f.bottomEnd, f.dTopStart, f.dTopEnd, f.dBottomStart,
                            f.dBottomEnd}) {
    w.i16(p.x);
    w.i16(p.y);
  }
}

void get(Reader& r, DC_FRAME& f) {
  f.diagonal = r.i16();
  f.spare = r.i16();
  for (DC_POINT* p : {&f.topStart, &f.topEnd, &f.bottomStart, &f.bottomEnd, &f.dTopStart, &f.dTopEnd,
                      &f.dBottomStart, &f.dBottomEnd}) {
    p->x = r.i16();
    p->y = r.i16();
  }
}

// Cells and barcodes are plain byte arrays here, copied as they are with no change of byte order.
void put(Writer& w, const DC_CELL& c) { w.raw(c.bytes, sizeof c.bytes); }
void get(Reader& r, DC_CELL& c) { r.raw(c.bytes, sizeof c.bytes); }
void put(Writer& w, const DC_BARCODE& b) { w.raw(b.bytes, sizeof b.bytes); }
void get(Reader& r, DC_BARCODE& b) { r.raw(b.bytes, sizeof b.bytes); }

void put(Writer& w, const DC_OBJECT& o) {
  w.raw(o.text, sizeof o.text);
  w.i16(o.length);
  w.i16(o.flag);
  for (int32_t v : o.values) w.i32(v);
}

void get(Reader& r, DC_OBJECT& o) {
  r.raw(o.text, sizeof o.text);
  o.length = r.i16();
  o.flag = r.i16();
  for (int32_t& v : o.values) v = r.i32();
}

// A list head takes 12 bytes: count, parameter, volume and the empty pointer slot. The entries
// themselves follow later, in a tagged block written by putList.
template <typename Count, typename Param>
void putListHead(Writer& w, Count count, Param param, int32_t volume) {
  w.u16(count);
  w.i16(param);
  w.i32(volume);
  w.pointer();
}

// The record is 104 bytes long: 12 for the leading fields, seven list heads of 12 and 8 for the
// barcode head, which has no volume.
void put(Writer& w, const DC_TABLE& t) {
  w.i32(t.bExist);
  w.i16(t.Width);
  w.i16(t.Height);
  w.f32(t.SkewAngle);
  putListHead(w, t.HorGpsCnt, t.MinHorGpsLen, t.HorGpsVolume);
  putListHead(w, t.VerGpsCnt, t.MinVerGpsLen, t.VerGpsVolume);
  putListHead(w, t.HorLineCnt, t.MinHorLineLen, t.HorLineVolume);
  putListHead(w, t.VerLineCnt, t.MinVerLineLen, t.VerLineVolume);
  putListHead(w, t.ChkBoxCnt, t.MaxChkBoxSize, t.ChkBoxVolume);
  putListHead(w, t.FrameCnt, t.MinFrameSize, t.FrameVolume);
  putListHead(w, t.CellCnt, t.MinCellSize, t.CellVolume);
  w.u16(t.BarcodeCnt);
  w.i16(t.BarcodeSpare);
  w.pointer();
}

// The array pointer is set to null along with the count, so until getList has run, a count may be
// above 0 while its list is still null. clearUnread settles the lists for which that remains so.
template <typename T>
void getListHead(Reader& r, uint16_t& count, int16_t& param, int32_t& volume, T*& list) {
  count = r.u16();
  param = r.i16();
  volume = r.i32();
  r.pointer();
  list = nullptr;
}

void get(Reader& r, DC_TABLE& t) {
  t.bExist = r.i32();
  t.Width = r.i16();
  t.Height = r.i16();
  t.SkewAngle = r.f32();
  getListHead(r, t.HorGpsCnt, t.MinHorGpsLen, t.HorGpsVolume, t.lpHorGps);
  getListHead(r, t.VerGpsCnt, t.MinVerGpsLen, t.VerGpsVolume, t.lpVerGps);
  getListHead(r, t.HorLineCnt, t.MinHorLineLen, t.HorLineVolume, t.lpHorLine);
  getListHead(r, t.VerLineCnt, t.MinVerLineLen, t.VerLineVolume, t.lpVerLine);
  getListHead(r, t.ChkBoxCnt, t.MaxChkBoxSize, t.ChkBoxVolume, t.lpChkBox);
  getListHead(r, t.FrameCnt, t.MinFrameSize, t.FrameVolume, t.lpFrame);
  getListHead(r, t.CellCnt, t.MinCellSize, t.CellVolume, t.lpCell);
  t.BarcodeCnt = r.u16();
  t.BarcodeSpare = r.i16();
  r.pointer();
  t.lpBarcode = nullptr;
}

void put(Writer& w, const DC_CONTENT& c) {
  w.i32(c.bExist);
  w.i16(c.Width);
  w.i16(c.Height);
  w.f32(c.SkewAngle);
  for (auto [count, min] : {std::pair{c.GpsCnt, c.MinGpsStrLen}, std::pair{c.ObjCnt, c.MinObjStrLen},
                            std::pair{c.StbyCnt, c.MinStbyStrLen}}) {
    w.u16(count);
    w.i16(min);
    w.pointer();
  }
}

void get(Reader& r, DC_CONTENT& c) {
  c.bExist = r.i32();
  c.Width = r.i16();
  c.Height = r.i16();
  c.SkewAngle = r.f32();
  // The tuples hold pointers to the members, because the loop has to store into the record; the
  // writing side can do with copies. Both loops must keep the same order of lists.
  for (auto [count, min, list] : {std::tuple{&c.GpsCnt, &c.MinGpsStrLen, &c.lpGps},
                                  std::tuple{&c.ObjCnt, &c.MinObjStrLen, &c.lpObject},
                                  std::tuple{&c.StbyCnt, &c.MinStbyStrLen, &c.lpStbyObj}}) {
    *count = r.u16();
    *min = r.i16();
    r.pointer();
    *list = nullptr;
  }
}

void put(Writer& w, const DC_FORM& f) {
  // The name is written as its 4,096 bytes, cut to a NUL-terminated text.
  char name[DC_FORM_NAME_SIZE] = {};
  std::memcpy(name, f.NameOfForm, DC_FORM_NAME_SIZE - 1);
  w.raw(name, sizeof name);
  w.f32(f.SkewAngle);
  put(w, f.TableInfo);
  put(w, f.ContentInfo);
}

void get(Reader& r, DC_FORM& f) {
  r.raw(f.NameOfForm, DC_FORM_NAME_SIZE);
  // The terminator is forced after reading, so the name ends inside its array whatever bytes the
  // file held.
  f.NameOfForm[DC_FORM_NAME_SIZE - 1] = '\0';
  f.SkewAngle = r.f32();
  get(r, f.TableInfo);
  get(r, f.ContentInfo);
}

// ---- lists ----

template <typename T>
void putList(Writer& w, uint8_t tag, const T* list, int count) {
  // An empty list leaves no trace, not even its tag. getList relies on this: for a count of 0 it
  // succeeds without looking for a tag.
  if (count <= 0) return;
  w.u8(tag);
  for (int i = 0; i < count; ++i) put(w, list[i]);
}

// Reads one list: its tag, then count records of fileSize bytes each, after
// checking that the file still holds them. False when the block is missing
// or short, or memory ran out; the list then has no array.
template <typename T>
bool getList(Reader& r, uint8_t tag, int fileSize, uint16_t count, T*& list) {
  list = nullptr;
  if (count == 0) return true;
  if (!r.tag(tag)) return false;
  // Dividing what is left keeps the test free of a product that could overflow. With 100 bytes
  // left and records of 20, five fit, so a count of 6 is refused before anything is allocated.
  if (r.left() / size_t(fileSize) < count) return false;
  list = static_cast<T*>(OCR_malloc(int(count) * int(sizeof(T))));
  if (!list) return false;
  for (int i = 0; i < count; ++i) get(r, list[i]);
  return true;
}

// A list without an array is cleared, so that no count ever promises entries
// that are not there.
void clearUnread(DC_FORM& f) {
  // The count is taken by reference, so setting it to 0 changes the record itself and not a copy.
  auto clear = [](uint8_t, int, auto& count, auto* list) {
    if (!list) count = 0;
  };
  forms::forEachTableList(f.TableInfo, clear);
  forms::forEachContentList(f.ContentInfo, clear);
}

bool readLists(Reader& r, DC_FORM& f) {
  bool ok = true;
  // After the first failure ok stays false, and the remaining lists are only set to null. Reading
  // on would take bytes from the wrong place, as each block starts where the one before it ended.
  auto read = [&](uint8_t tag, int size, uint16_t count, auto*& list) {
    list = nullptr;
    if (ok) ok = getList(r, tag, size, count, list);
  };
  // The table record was already read once as part of the form record; this second copy overwrites
  // it, and its counts are the ones that drive the lists that follow. The content record is
  // treated the same way.
  if (!r.tag(kTagTable) || !r.has(DC_TABLE_FILE_SIZE)) return false;
  get(r, f.TableInfo);
  forms::forEachTableList(f.TableInfo, read);
  if (!ok || !r.tag(kTagContent) || !r.has(DC_CONTENT_FILE_SIZE)) return false;
  get(r, f.ContentInfo);
  forms::forEachContentList(f.ContentInfo, read);
  return ok;
}

bool readFile(const char* path, std::vector<uint8_t>& bytes) {
  FILE* f = OCR_fopen(path, "rb");
  if (!f) return false;
  uint8_t chunk[1 << 16];
  size_t n;
  while ((n = OCR_fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  // A read of 0 bytes means either the end of the file or an error, and only the error flag tells
  // them apart. It has to be asked for before the stream is closed.
  const bool failed = std::ferror(f) != 0;
  OCR_fclose(f);
  return !failed;
}

}  // namespace

extern "C" {

// The whole file is built in memory before the path is opened, so an existing file is not
// truncated until the new bytes are complete. Returns 1 on success and 0 on null arguments or a
// failed open, write or close; after a failed write the file may be left incomplete.
int BackupLayoutInformationForDocCate(const char* path, const DC_FORM* form) {
  if (!path || !form) return 0;
  Writer w;
  w.u8(kTagFile);
  w.u8(kVersion);
  w.u8(kTagForm);
  put(w, *form);
  w.u8(kTagTable);
  // A list with a null array is passed on with count 0, so putList never reads through the null
  // pointer.
  auto write = [&](uint8_t tag, int, uint16_t count, const auto* list) { putList(w, tag, list, list ? count : 0); };
  put(w, form->TableInfo);
  forms::forEachTableList(form->TableInfo, write);
  w.u8(kTagContent);
  put(w, form->ContentInfo);
  forms::forEachContentList(form->ContentInfo, write);

  FILE* f = OCR_fopen(path, "wb+");
  if (!f) return 0;
  bool ok = OCR_fwrite(w.bytes.data(), 1, w.bytes.size(), f) == w.bytes.size();
  // Buffered bytes may reach the disk only when the stream is closed, so a failing close counts as
  // a failed save.
  if (OCR_fclose(f) != 0) ok = false;
  return ok ? 1 : 0;
}

// A file that cannot be read or has the wrong first two bytes leaves *form untouched. Any later
// failure also returns 0, but by then the old content is gone and *form holds whatever was read up
// to that point.
int RestoreLayoutInformationForDocCate(const char* path, DC_FORM* form) {
  if (!path || !form) return 0;
  std::vector<uint8_t> bytes;
  if (!readFile(path, bytes)) return 0;
  Reader r(bytes.data(), bytes.size());
  if (!r.has(2) || r.u8() != kTagFile || r.u8() != kVersion) return 0;
  // The result is ignored on purpose of the format's reading: the tag is consumed when it is next,
  // and otherwise the form record is read from the current byte.
  r.tag(kTagForm);
  // From here on the entry is replaced: the lists it held are released first.
  ResetDcFormBuffer(form);
  if (!r.has(DC_FORM_FILE_SIZE)) return 0;
  DC_FORM read{};
  get(r, read);
  const bool ok = readLists(r, read);
  // This runs on failure too, because the partly read form is still handed to the caller and its
  // counts must match its arrays.
  clearUnread(read);
  // A shallow copy: the arrays allocated by getList now belong to *form and are not freed here,
  // even when the result is 0.
  std::memcpy(form, &read, sizeof read);
  return ok ? 1 : 0;
}

int SaveLayoutInformation(const char* path, const DC_FORM* form) {
  return BackupLayoutInformationForDocCate(path, form);
}

int LoadLayoutInformation(const char* path, DC_FORM* form) { return RestoreLayoutInformationForDocCate(path, form); }

}  // extern "C"
