/*
 * Reads and changes single values in a text file of bracketed sections holding key=value lines. A
 * read takes the whole text, splits it into lines and walks them to the section and then the key;
 * a write rebuilds the whole text around one new line. By default each call goes to the disk by
 * itself. After GetReadWriteFileData the text is held in preloaded_, later reads and writes use
 * that copy, and changes reach the disk only through WriteFileData. The free functions at the end
 * make a short-lived object for one call each, so they work without the held copy.
 */
#include "apps/tessaly/core/QXINIFileIO.h"

#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/powerplant/LException.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

// The lines of a text: split at CR, LF or CR LF; empty lines dropped;
// over-long lines dropped with a log line.
std::vector<std::string_view> linesOf(std::string_view text, const FSSpec& spec) {
  // The views point into the caller's text, so that string must stay alive and unchanged while the
  // lines are in use.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // Running one step past the last character closes a final line that has no line end.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    const std::string_view line = text.substr(start, i - start);
    if (line.size() > QXINIFileIO::kMaxLine) {
      suite::events::logLine(std::string("Tessaly: over-long line skipped in ") + spec.path);
    } else if (!line.empty()) {
      lines.push_back(line);
    }
    if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return lines;
}

bool isHeader(std::string_view line) { return line.size() > 1 && line[0] == '['; }

// A name (section or key) from `from`: leading spaces skipped, up to the
// first '=', ';', '#', "//", "/*", tab, or a ']' that ends the line.
std::string nameFrom(std::string_view line, std::size_t from) {
  while (from < line.size() && line[from] == ' ') ++from;
  // Spaces before the stopping character stay in the name: "Size =3" gives "Size " and does not
  // match the key "Size".
  std::size_t end = from;
  for (; end < line.size(); ++end) {
    const char c = line[end];
    if (c == '=' || c == ';' || c == '#' || c == '\t') break;
    if (c == '/' && end + 1 < line.size() && (line[end + 1] == '/' || line[end + 1] == '*')) break;
    if (c == ']' && end + 1 == line.size()) break;
  }
  return std::string(line.substr(from, end - from));
}

std::string sectionName(std::string_view header) { return nameFrom(header, 1); }

// A key line has '=' after its first character.
bool isKeyLine(std::string_view line) {
  const auto eq = line.find('=');
  return eq != std::string_view::npos && eq > 0;
}

std::string keyOf(std::string_view line) { return nameFrom(line, 0); }

// Needs a line with '='. Spaces after it are skipped and a tab ends the value, but ';' and '#' do
// not: "Size= 5;x" gives "5;x".
std::string valueOf(std::string_view line) {
  std::size_t from = line.find('=') + 1;
  while (from < line.size() && line[from] == ' ') ++from;
  std::size_t end = from;
  while (end < line.size() && line[end] != '\t' && line[end] != '\r' && line[end] != '\n') ++end;
  return std::string(line.substr(from, std::min(end - from, QXINIFileIO::kMaxValue)));
}

// Cuts the text to fit and ends it with a zero; the result is the length without that zero. With
// size 4, "hello" becomes "hel" and 3 is returned.
long copyOut(const std::string& text, char* buffer, long size) {
  if (!buffer || size <= 0) return 0;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return static_cast<long>(n);
}

}  // namespace

QXINIFileIO::QXINIFileIO(const FSSpec& spec) : LFile(spec), spec_(spec) {}

QXINIFileIO::~QXINIFileIO() = default;

bool bExistFile(const FSSpec& spec) {
  struct stat st{};
  // Only ENOENT counts as absent; a path that stat refuses for another reason is reported as
  // existing.
  return !(::stat(spec.path, &st) != 0 && errno == ENOENT);
}

bool QXINIFileIO::bHasINIFile() const { return bExistFile(spec_); }

std::optional<std::string> QXINIFileIO::ReadText() {
  // The held copy comes first, so a read sees changes that have not yet been written to the disk.
  if (preloaded_) return preloaded_;
  try {
    LFile file(spec_);
    file.OpenDataFork(fsRdPerm);
    std::string text = file.ReadDataFork();
    file.CloseDataFork();
    return text;
  } catch (const LException&) {
    return std::nullopt;
  }
}

long QXINIFileIO::GetPrivateProfile(int kind, const char* section, const char* key, int defaultValue,
                                    const char* defaultText, char* buffer, long size) {
  // For text the default is copied into the buffer at once, so every early return below leaves the
  // buffer filled; a value found later overwrites it.
  const long defaultResult =
      kind == kInteger ? defaultValue : copyOut(defaultText ? defaultText : "", buffer, size);
  if (!section || !key || !bHasINIFile()) return defaultResult;
  const auto text = ReadText();
  if (!text) return defaultResult;
  const auto lines = linesOf(*text, spec_);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!isHeader(lines[i]) || sectionName(lines[i]) != section) continue;
    std::size_t j = i + 1;
    for (; j < lines.size(); ++j) {
      // Any line without a usable '=' closes the section, not just a header, so keys below such a
      // line are not found.
      if (!isKeyLine(lines[j])) break;  // the section ends here; that line is passed over
      if (keyOf(lines[j]) != key) continue;
      const std::string value = valueOf(lines[j]);
      return kind == kInteger ? std::atoi(value.c_str()) : copyOut(value, buffer, size);
    }
    if (j >= lines.size()) return defaultResult;  // the section ran to the end
    i = j;  // go on after the line that ended it
  }
  return defaultResult;
}

int QXINIFileIO::GetPrivateProfileInt(const char* section, const char* key, int defaultValue) {
  return static_cast<int>(GetPrivateProfile(kInteger, section, key, defaultValue, nullptr, nullptr, 0));
}

long QXINIFileIO::GetPrivateProfileString(const char* section, const char* key, const char* defaultText,
                                          char* buffer, long size) {
  return GetPrivateProfile(kText, section, key, 0, defaultText, buffer, size);
}

short QXINIFileIO::GetReadWriteFileData() {
  if (!bHasINIFile()) return fnfErr;
  const auto text = ReadText();
  if (!text) return ioErr;
  preloaded_ = *text;
  return noErr;
}

// Replaces the key's line where it stands, adds it at the end of its section, or appends a new
// section. Returns the length of the text value, or 0 for an integer.
long QXINIFileIO::WritePrivateProfile(int kind, const char* section, const char* key, int value, const char* text) {
  if (!section || !key) return 0;
  const std::string valueText = kind == kInteger ? std::to_string(value) : std::string(text ? text : "");
  const std::string newLine = std::string(key) + "=" + valueText + "\r";
  // A file that is not there yet counts as empty text, so the first write creates it. The string
  // is named because the lines below are views into it.
  const std::string source = ReadText().value_or("");
  const auto lines = linesOf(source, spec_);

  std::string out;
  bool done = false, inSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (inSection && !done) {
      if (isKeyLine(line) && line.substr(0, line.find('=')) == key) {
        out += newLine;
        done = true;
        inSection = false;
        continue;
      }
      if (!isKeyLine(line)) {
        // The section ends without the key: the new line goes before its end.
        out += newLine;
        done = true;
        inSection = false;
        out += std::string(line) + "\r";
        continue;
      }
    }
    if (isHeader(line)) {
      // The splitting dropped blank lines, so one is put back before the header; as it is dropped
      // again next time, blank lines do not pile up over repeated writes.
      out += "\r";
      if (!done && !inSection && line.size() >= 2 && line.substr(1, line.size() - 2) == section) inSection = true;
    }
    out += std::string(line) + "\r";
  }
  // The section was the last in the text, so no following line closed it inside the loop.
  if (!done && inSection) {
    out += newLine;
    done = true;
  }
  if (!done) {
    // The line of one space is not empty, so it survives later splitting and, having no '=',
    // closes the section above. Writing Size=3 under Main into empty text skips it and gives
    // "[Main]", then "Size=3".
    if (!out.empty()) out += " \r";
    out += "[" + std::string(section) + "]\r" + newLine;
  }
  if (preloaded_) {
    preloaded_ = out;
  } else {
    SaveFile(out);
  }
  return kind == kInteger ? 0 : static_cast<long>(valueText.size());
}

long QXINIFileIO::WritePrivateProfileInt(const char* section, const char* key, int value) {
  return WritePrivateProfile(kInteger, section, key, value, nullptr);
}

long QXINIFileIO::WritePrivateProfileString(const char* section, const char* key, const char* value) {
  return WritePrivateProfile(kText, section, key, 0, value);
}

short QXINIFileIO::WriteFileData() {
  if (!preloaded_) return kNothingToWrite;
  return SaveFile(*preloaded_);
}

short QXINIFileIO::SaveFile(const std::string& text) {
  // Empty text leaves the file untouched. Otherwise the last character is left off: in text built
  // by WritePrivateProfile it is the final carriage return, which the line splitting does not
  // need.
  if (text.empty()) return kNothingToWrite;
  // Through a temporary file renamed over the old one: a stop halfway
  // leaves the old file or the new one, never half of either.
  return suite::files::writeFileAtomically(spec_.path, std::string_view(text).substr(0, text.size() - 1));
}

// Position of the first match, or -1 for null text or no match; the terminating zero itself is
// never found.
short iStringFind(const char* text, char c, bool ignoreCase) {
  if (!text) return -1;
  // toupper is undefined for negative values other than EOF, so bytes above 127 must pass through
  // unsigned char first.
  const auto up = [&](char x) { return ignoreCase ? static_cast<char>(std::toupper(static_cast<unsigned char>(x))) : x; };
  for (short i = 0; text[i]; ++i)
    if (up(text[i]) == up(c)) return i;
  return -1;
}

int QX_GetIniProfileInt(const char* section, const char* key, int defaultValue, const FSSpec& spec) {
  return QXINIFileIO(spec).GetPrivateProfileInt(section, key, defaultValue);
}

long QX_GetIniProfileString(const char* section, const char* key, const char* defaultText, char* buffer, long size,
                            const FSSpec& spec) {
  return QXINIFileIO(spec).GetPrivateProfileString(section, key, defaultText, buffer, size);
}

// Each call reads and rewrites the whole file; for several changes, one object with
// GetReadWriteFileData before them and WriteFileData after them writes once.
void QX_WriteIniProfileInt(const char* section, const char* key, int value, const FSSpec& spec) {
  QXINIFileIO(spec).WritePrivateProfileInt(section, key, value);
}

void QX_WriteIniProfileString(const char* section, const char* key, const char* value, const FSSpec& spec) {
  QXINIFileIO(spec).WritePrivateProfileString(section, key, value);
}
