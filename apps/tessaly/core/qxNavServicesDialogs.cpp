/*
 * Runs the open-file choosers, decides which files they list and places the picture preview. The
 * Ask functions take the extensions from the tables below, pass them to run() and turn the paths
 * it answers into FSSpecs. The filter procs are for a chooser's list: they settle dot names and
 * folders through visibleOrFolder first, then judge a file by its ending or its type code. The
 * presenter is the one piece of state kept here; the preview's cache belongs to the context the
 * caller hands in.
 */
#include "apps/tessaly/core/qxNavServicesDialogs.h"

#include "libs/zelcore/QxImageKit.h"
#include "libs/zelcore/QxZel.h"
#include "platform/files/Files.h"
#include "platform/ui/Panels.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace qxNavServicesDialogs {

namespace {

struct Ending {
  const char* text;
  short format;
};
// Each text starts with its only dot, so a name can match just one entry and the order does not
// affect the lookup: "a.pict" ends in ".pict" but not in ".pic". Texts must be lower case, as they
// are compared with a lowered name.
constexpr std::array<Ending, 16> kImageEndings{{{".jpeg", 1}, {".jpg", 1}, {".tiff", 2}, {".tif", 2}, {".bmp", 3},
                                                {".pict", 4}, {".pic", 4}, {".pct", 4}, {".png", 5}, {".giff", 6},
                                                {".gif", 6}, {".tga", 7}, {".sgi", 8}, {".psd", 9}, {".exr", 10},
                                                {".jp2", 11}}};

// Packs four characters with the first in the top byte, so "WAVE" becomes 0x57415645. The array
// reference of five makes a literal of any other length a compile error, and the unsigned casts
// stop a byte above 0x7F from spreading its sign.
constexpr OSType code(const char (&c)[5]) {
  return static_cast<OSType>(static_cast<unsigned char>(c[0])) << 24 |
         static_cast<OSType>(static_cast<unsigned char>(c[1])) << 16 |
         static_cast<OSType>(static_cast<unsigned char>(c[2])) << 8 | static_cast<unsigned char>(c[3]);
}

struct MediaKind {
  const char* extension;  // lower case, with the dot
  OSType type;
};
constexpr std::array<MediaKind, 7> kMediaTypes{{{".wav", code("WAVE")}, {".mp3", code("Mp3 ")}, {".mov", code("MooV")},
                                                 {".mpg", code("MPEG")}, {".mpeg", code("MPEG")}, {".avi", code("VfW ")},
                                                 {".qt", code("MooV")}}};
// The extended attribute holding a file's four type bytes; MediaFileType prefers it to the
// extension.
constexpr const char* kTypeAttribute = "user.mac.type";

// Invisible items (dot names) are never listed; folders always are. Answers
// 1 listed, 0 not, -1 a file for the format check.
int visibleOrFolder(const std::string& path) {
  const std::string name = suite::files::fileName(path);
  // The name is tested before the disk is asked, so a folder with a dot name is left out as well.
  if (name.empty() || name.front() == '.') return 0;
  struct stat st{};
  // stat follows links: a link to a folder counts as a folder, and a link to nothing is not
  // listed.
  if (::stat(path.c_str(), &st) != 0) return 0;
  return S_ISDIR(st.st_mode) ? 1 : -1;
}

// Packs the codes again at run time because the list holds plain pointers, which code() cannot
// take. Each string must have at least four characters.
bool oneOf(OSType type, std::initializer_list<const char*> codes) {
  for (const char* c : codes) {
    const OSType want = static_cast<OSType>(static_cast<unsigned char>(c[0])) << 24 |
                        static_cast<OSType>(static_cast<unsigned char>(c[1])) << 16 |
                        static_cast<OSType>(static_cast<unsigned char>(c[2])) << 8 | static_cast<unsigned char>(c[3]);
    if (type == want) return true;
  }
  return false;
}

void toSpec(const std::string& path, FSSpec& out) {
  FSSpec spec{};
  FSPathMakeSpec(path.c_str(), &spec);
  out = spec;
}

// A local static is built on first use, so the order of static initialisation does not matter. It
// stays empty until SetChooserPresenter fills it.
ChooserPresenter& presenter() {
  static ChooserPresenter p;
  return p;
}

// A script (tests, the program's hooks) answers first; then the program's
// own chooser; else the panel service's open panel.
suite::ui::PanelResult run(ChooserKind kind, const std::vector<std::string>& extensions, bool multiple) {
  suite::ui::PanelRequest request;
  request.kind = suite::ui::PanelRequest::Kind::open;
  request.extensions = extensions;
  request.multipleSelection = multiple;
  if (auto scripted = suite::ui::PanelScript::answerFor(request)) return *scripted;
  // The presenter is told the kind and whether several files may be chosen, but not the
  // extensions; only the script and the panel receive those.
  if (presenter()) return presenter()(ChooserRequest{kind, multiple});
  return suite::ui::runPanel(request);
}

std::vector<std::string> imageExtensions() {
  std::vector<std::string> out;
  for (const Ending& e : kImageEndings)
    if (e.text) out.emplace_back(e.text + 1);
  return out;
}

// Every type other than WAVE and Mp3 counts as a movie, so a new sound type in the table must be
// named here too. The +1 drops the dot: true gives mov, mpg, mpeg, avi, qt and false gives wav,
// mp3.
std::vector<std::string> mediaExtensions(bool movies) {
  std::vector<std::string> out;
  for (const MediaKind& m : kMediaTypes) {
    const bool movie = !oneOf(m.type, {"WAVE", "Mp3 "});
    if (movie == movies) out.emplace_back(m.extension + 1);
  }
  return out;
}

}  // namespace

short ImageFormatOf(std::string_view name) {
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 0x80) return 0;
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Ending& e : kImageEndings) {
    // An array entry without an initialiser would have a null text, which strlen must not get.
    if (!e.text) continue;
    const std::size_t n = std::strlen(e.text);
    // The length test comes first because the subtraction is unsigned: for the name "a" and ".jpg"
    // it would wrap round.
    if (lower.size() >= n && lower.compare(lower.size() - n, n, e.text) == 0) return e.format;
  }
  return 0;
}

bool ImageFileFilterProc(const std::string& path, short chosenFormat) {
  const int v = visibleOrFolder(path);
  if (v >= 0) return v == 1;
  const short format = ImageFormatOf(suite::files::fileName(path));
  if (format == 0) return false;
  // No table entry has format 12, so kImageFormatNone needs no case of its own: it refuses every
  // file while folders still pass above.
  return chosenFormat == kImageFormatAll || format == chosenFormat;
}

OSType MediaFileType(const std::string& path) {
  char type[4];
  // A missing attribute, or one shorter or longer than four bytes, does not give 4 and the
  // extension decides instead.
  if (::getxattr(path.c_str(), kTypeAttribute, type, sizeof type) == 4)
    return static_cast<OSType>(static_cast<unsigned char>(type[0])) << 24 |
           static_cast<OSType>(static_cast<unsigned char>(type[1])) << 16 |
           static_cast<OSType>(static_cast<unsigned char>(type[2])) << 8 | static_cast<unsigned char>(type[3]);
  std::string ext = "." + suite::files::splitExtension(suite::files::fileName(path)).second;
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const MediaKind& m : kMediaTypes)
    if (ext == m.extension) return m.type;
  // This code is in none of the filters' lists, so a file of unknown type is not shown under any
  // format.
  return code("????");
}

bool AudioFileFilterProc(const std::string& path, short chosenFormat) {
  const int v = visibleOrFolder(path);
  if (v >= 0) return v == 1;
  const OSType type = MediaFileType(path);
  switch (chosenFormat) {
    case 1: return oneOf(type, {"WAVE"});
    // "Mp3f" is not in the extension table and can only come from a recorded type; the same holds
    // for "MPG ", "MPGf" and "VfWf" in the movie filter.
    case 3: return oneOf(type, {"Mp3 ", "Mp3f"});
    case kMediaFormatAll: return oneOf(type, {"WAVE", "Mp3 ", "Mp3f"});
    default: return false;
  }
}

bool VideoFileFilterProc(const std::string& path, short chosenFormat) {
  const int v = visibleOrFolder(path);
  if (v >= 0) return v == 1;
  const OSType type = MediaFileType(path);
  switch (chosenFormat) {
    case 1: return oneOf(type, {"MooV"});
    case 2: return oneOf(type, {"MPEG", "MPG ", "MPGf"});
    case 3: return oneOf(type, {"VfW ", "VfWf"});
    case kMediaFormatAll: return oneOf(type, {"MooV", "MPEG", "MPG ", "MPGf", "VfW ", "VfWf"});
    default: return false;
  }
}

ImageChooserContext::~ImageChooserContext() {
  if (cachedThumb) qxZelRelease(cachedThumb);
}

void Customize(ImageChooserContext& context, qd::Rect& area) {
  constexpr std::int32_t kAreaWidth = 320, kAreaHeight = 140, kInset = 10, kBoxWidth = 120;
  // Only an area with no right and bottom yet gets the default size. From a zero area the box
  // becomes top 10, left 190, bottom 130, right 310.
  if (area.right == 0 && area.bottom == 0) {
    area.right = area.left + kAreaWidth;
    area.bottom = area.top + kAreaHeight;
  }
  context.previewRect = {area.top + kInset, area.right - kInset - kBoxWidth, area.bottom - kInset, area.right - kInset};
}

ImagePreviewResult ImagePreview(ImageChooserContext& context, const std::vector<std::string>& selection) {
  ImagePreviewResult result;
  if (!context.previewFlag) return result;
  result.framed = true;
  if (selection.size() != 1) return result;
  FSSpec spec{};
  if (FSPathMakeSpec(selection.front().c_str(), &spec) != 0) return result;
  if (!context.cachedThumb || context.cachedFile != selection.front()) {
    QX_ZEL_TAG* thumb = nullptr;
    ++context.thumbnailsMade;
    // On failure the old thumbnail and its file name stay together as a valid pair, and the next
    // call tries the new file again.
    if (qxImageKitThumb(&spec, &thumb, kPreviewSide, kPreviewSide) != 0 || !thumb) return result;
    if (context.cachedThumb) qxZelRelease(context.cachedThumb);
    context.cachedThumb = thumb;
    context.cachedFile = selection.front();
  }
  const qd::Rect box{context.previewRect.top + 1, context.previewRect.left + 1, context.previewRect.bottom - 1,
                     context.previewRect.right - 1};
  QX_ZEL_TAG* p = context.cachedThumb;
  if (p->width <= 0 || p->height <= 0) return result;
  // The smaller ratio keeps the whole picture in the box, and small pictures are enlarged. In the
  // default box, 118 by 118 inside its frame, a 59 by 29 thumbnail doubles to 118 by 58 and lands
  // at top 41, left 191, bottom 99, right 309.
  const double scale = std::min(static_cast<double>(box.width()) / p->width, static_cast<double>(box.height()) / p->height);
  const auto w = static_cast<std::int32_t>(p->width * scale), h = static_cast<std::int32_t>(p->height * scale);
  const std::int32_t cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  result.picture = p;
  // The far edges are the near edges plus the full size, so halving an odd size loses no pixel.
  result.drawn = {cy - h / 2, cx - w / 2, cy - h / 2 + h, cx - w / 2 + w};
  return result;
}

ChooserPresenter SetChooserPresenter(ChooserPresenter next) {
  // After the swap `next` holds the former presenter. Passing an empty function brings the panel
  // service back.
  std::swap(presenter(), next);
  return next;
}

bool AskChooseOneImageFile(FSSpec& out) {
  const auto result = run(ChooserKind::image, imageExtensions(), false);
  // An accepted answer without a path counts as Cancel here; the multiple choosers return true for
  // it and append nothing.
  if (!result.ok || result.paths.empty()) return false;
  toSpec(result.paths.front(), out);
  return true;
}

bool AskChooseImageFile(LArray& out) {
  const auto result = run(ChooserKind::image, imageExtensions(), true);
  if (!result.ok) return false;
  for (const std::string& p : result.paths) {
    FSSpec spec{};
    toSpec(p, spec);
    out.AddItem(&spec);
  }
  return true;
}

bool AskChooseOneVideoFile(FSSpec& out) {
  const auto result = run(ChooserKind::video, mediaExtensions(true), false);
  if (!result.ok || result.paths.empty()) return false;
  toSpec(result.paths.front(), out);
  return true;
}

bool AskChooseVideoFile(LArray& out) {
  const auto result = run(ChooserKind::video, mediaExtensions(true), true);
  if (!result.ok) return false;
  for (const std::string& p : result.paths) {
    FSSpec spec{};
    toSpec(p, spec);
    out.AddItem(&spec);
  }
  return true;
}

bool AskChooseOneAudioFile(FSSpec& out) {
  const auto result = run(ChooserKind::audio, mediaExtensions(false), false);
  if (!result.ok || result.paths.empty()) return false;
  toSpec(result.paths.front(), out);
  return true;
}

}  // namespace qxNavServicesDialogs
