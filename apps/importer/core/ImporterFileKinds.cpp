// The kind of a file as a four-character type, and whether the library takes it.
#include "apps/importer/core/ImporterUtil.h"

#include "libs/zelcore/QxFile.h"
#include "libs/zelcore/QxZel.h"
#include "platform/files/Files.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace importer {

namespace {

// Works out what kind of file a path holds and whether the library takes it. IsSupportedFileType
// gets a four-character type from GetFileType and looks it up in kAccepted. GetFileType asks the
// imaging library first, then the extension through kExtensions, then the type and creator kept as
// extended attributes, which are checked against kPlainTypes and kCreatorTypes. A type of 0 stands
// for no usable kind throughout. The tables are constant, so the functions share no changing
// state.
struct ExtensionRow {
  const char* extension;
  OSType type;
};
// Tried in order; the first match wins.
const ExtensionRow kExtensions[] = {
    {"TXT", Code("TEXT")},  {"HTML", Code("TEXT")}, {"HTM", Code("TEXT")},  {"PDF", Code("PDF ")},
    {"RTF", Code("RTF ")},  {"DOC", Code("W8BN")},  {"XLS", Code("XLS8")},  {"PPT", Code("SLD8")},
    {"PPS", Code("PPSS")},  {"WAV", Code("WAVE")},  {"WAVE", Code("WAVE")}, {"AIF", Code("AIFF")},
    {"AIFF", Code("AIFF")}, {"MID", Code("Midi")},  {"MIDI", Code("Midi")}, {"MP3", Code("Mp3f")},
    {"MOV", Code("MooV")},  {"MPG", Code("MPEG")},  {"MPEG", Code("MPEG")}, {"VFW", Code("VfW ")},
    {"AVI", Code("VfW ")},  {"JPG", Code("JPEG")},  {"JPEG", Code("JPEG")}, {"BMP", Code("BMP ")},
    {"bmp", Code("BMP ")},  {"TIFF", Code("TIFF")}, {"tif", Code("TIFF")},  {"PICT", Code("PICT")},
    {"pct", Code("PICT")},  {"pcx", Code("PCX ")},  {"png", Code("PNG ")},  {"gif", Code("GIF ")},
};

// GetFileTypeByInfo passes these types whatever the creator is.
const OSType kPlainTypes[] = {Code("AIFF"), Code("MPEG"), Code("MPG "), Code("MPGf"), Code("Midi"),
                              Code("MooV"), Code("Mp3 "), Code("Mp3f"), Code("PDF "), Code("DsF "),
                              Code("RTF "), Code("TEXT"), Code("VfW "), Code("Vfwf")};
// A row with fewer than six types is filled up with 0, so a search has to skip the 0 entries.
struct CreatorRow {
  OSType creator;
  OSType types[6];
};
// These types count only with their own creator: W8BN needs MSWD, and with another creator or none
// stored GetFileTypeByInfo gives 0.
const CreatorRow kCreatorTypes[] = {
    {Code("XCEL"), {Code("BINA"), Code("XLS "), Code("XLS3"), Code("XLS4"), Code("XLS5"), Code("XLS8")}},
    {Code("PPT3"), {Code("PPSS"), Code("SLD8")}},
    {Code("MSWD"), {Code("W6BN"), Code("W7BN"), Code("W8BN"), Code("WDBN")}},
};

// 37 types ended by 0; the table holds at most 100.
constexpr int kAcceptedCapacity = 100;
const OSType kAccepted[kAcceptedCapacity] = {
    Code("JPEG"), Code("PICT"), Code("TIFF"), Code("BMP "), Code("BMPf"), Code("GIF "), Code("GIFf"), Code("PCX "),
    Code("TEXT"), Code("HTML"), Code("PDF "), Code("RTF "), Code("WDBN"), Code("W6BN"), Code("W7BN"), Code("W8BN"),
    Code("XLS "), Code("XLS3"), Code("XLS4"), Code("XLS5"), Code("XLS8"), Code("BINA"), Code("SLD8"), Code("PPSS"),
    Code("WAVE"), Code("AIFF"), Code("Midi"), Code("Mp3 "), Code("Mp3f"), Code("MooV"), Code("MPG "), Code("MPEG"),
    Code("MPGf"), Code("VfW "), Code("VfWf"), Code("DsF "), Code("PNG "), 0};

// A picture under one inch wide or high is checked by reading a thumbnail of this size.
constexpr int kSmallImageThumbnail = 200;

// Counts the bytes that do not continue a UTF-8 character, so a two-byte "é" counts as 1.
std::size_t countCharacters(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool readCode(const char* path, const char* attribute, OSType* code) {
  char c[4];
  // An attribute longer than four bytes makes the call fail and a shorter one returns a smaller
  // count, so both are refused and *code keeps the caller's value.
  if (::getxattr(path, attribute, c, sizeof c) != 4) return false;
  *code = FourCharCode(c);
  return true;
}

}  // namespace

// Takes what follows the last dot: "a.tar.gz" gives "gz" and ".pdf" gives "pdf". On a negative
// result ext is left empty.
std::int32_t GetExtensionName(const std::string& name, std::string& ext) {
  ext.clear();
  if (countCharacters(name) < 2) return -1;
  if (name.back() == '.') return -2;
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return -3;
  ext = name.substr(dot + 1);
  return 0;
}

OSType GetFileTypeByExtension(const FSSpec& spec) {
  std::string ext;
  if (GetExtensionName(suite::files::fileName(spec.path), ext) != 0) return 0;
  for (const ExtensionRow& row : kExtensions)
    if (strcasecmp(row.extension, ext.c_str()) == 0) return row.type;
  return 0;
}

OSType GetFileTypeByInfo(const FSSpec& spec) {
  if (IsEmptySpec(spec) || !suite::files::exists(spec.path)) return 0;
  OSType type = 0, creator = 0;
  // Where the file system keeps no type, the extension stands for it.
  if (!readCode(spec.path, kTypeAttribute, &type)) type = GetFileTypeByExtension(spec);
  // The result is not checked: without the attribute the creator stays 0, which matches no row of
  // kCreatorTypes.
  readCode(spec.path, kCreatorAttribute, &creator);
  if (type == 0) return 0;
  for (OSType t : kPlainTypes)
    if (t == type) return type;
  for (const CreatorRow& row : kCreatorTypes)
    for (OSType t : row.types)
      if (t != 0 && t == type) return creator == row.creator ? type : 0;
  // A type in neither table, such as JPEG, ends here as 0.
  return 0;
}

// BMPf and GIFf differ from the "BMP " and "GIF " that the extension table gives; kAccepted lists
// both forms, and has to keep both for either route to work.
OSType TypeOfFormatCode(int code) {
  switch (code) {
    case 1: return Code("BMPf");
    case 2: return Code("JPEG");
    case 3: return Code("GIFf");
    case 5: return Code("TIFF");
    case 6: return Code("PICT");
    case 10: return Code("PCX ");
    default: return 0;
  }
}

const OSType* AcceptedFileTypes() { return kAccepted; }

OSType GetFileType(const FSSpec& spec) {
  if (IsEmptySpec(spec)) return 0;
  FSSpec file = spec;
  QX_IMAGE_INFO_TAG info{};
  // Once the imaging library reads the file, its answer is final: an unlisted format code returns
  // 0 and the extension is not tried.
  if (qxGetFileInfo(&file, &info) == 0) {
    OSType type = TypeOfFormatCode(info.format);
    // A resolution of 0 says nothing of the size in inches: the format code
    // alone types the file then (dividing by it would end the program).
    if (type != 0 && info.xResolution != 0 && info.yResolution != 0) {
      // Whole-number division, so anything under one inch becomes 0: 71 pixels at 72 per inch give
      // 0, 144 give 2.
      std::uint32_t inchesWide = info.width / info.xResolution;
      std::uint32_t inchesHigh = info.height / info.yResolution;
      if (inchesWide == 0 || inchesHigh == 0) {
        QX_ZEL_TAG* thumb = nullptr;
        if (qxGetThumbnailFromFile(&file, &thumb, kSmallImageThumbnail, kSmallImageThumbnail) != 0 || !thumb)
          return 0;
        // Only the fact that the thumbnail could be read matters, so it is released at once.
        qxZelRelease(thumb);
      }
    }
    return type;
  }
  // The extension goes before the stored type, so a name ending in ".doc" gives W8BN without its
  // creator being looked at.
  if (OSType t = GetFileTypeByExtension(spec); t != 0) return t;
  return GetFileTypeByInfo(spec);
}

bool IsSupportedFileType(const FSSpec& spec) {
  std::string name = suite::files::fileName(spec.path);
  if (name.empty() || name[0] == '.') return false;
  OSType type = GetFileType(spec);
  if (type == Code("TEXT")) {
    // Opened only to learn whether the text can be read. O_NONBLOCK keeps the call from waiting
    // when the name belongs to a pipe with no writer.
    int fd = ::open(spec.path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    ::close(fd);
  }
  if (type == 0) return false;
  for (int i = 0; i < kAcceptedCapacity && kAccepted[i] != 0; ++i)
    if (kAccepted[i] == type) return true;
  return false;
}

}  // namespace importer
