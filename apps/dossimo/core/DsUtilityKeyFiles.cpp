// Section key files: "<Section>" header lines, each followed by "key=value"
// lines, with CR line ends (LF is read as a line end too).
#include "apps/dossimo/core/DsUtility.h"

#include "platform/files/Files.h"

#include <sys/stat.h>

namespace {

constexpr char kCR = '\r';

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// The end of the line starting at `pos` (the index of its line-end character,
// or the text's size).
std::size_t lineEnd(const std::string& text, std::size_t pos) {
  while (pos < text.size() && !isLineEnd(text[pos])) ++pos;
  return pos;
}

// Index just past the header line "<name>" of the first section of that
// name, i.e. of the character after ">"; npos when there is none.
std::size_t findSection(const std::string& text, std::string_view name) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = lineEnd(text, pos);
    if (text[pos] == '<') {
      const std::size_t close = text.find('>', pos + 1);
      if (close != std::string::npos && close < end && std::string_view(text).substr(pos + 1, close - pos - 1) == name)
        return close + 1;
    }
    pos = end + 1;
  }
  return std::string::npos;
}

// The key of an entry line, when it is one.
std::optional<std::string_view> entryKey(std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return line.substr(0, eq);
}

}  // namespace

std::optional<std::string> DsUtility::MatchKeyStr(std::string_view line, std::string_view KeyStr) const {
  auto key = entryKey(line);
  if (!key || *key != KeyStr) return std::nullopt;
  std::string_view value = line.substr(key->size() + 1);
  if (value.empty()) return std::nullopt;
  return std::string(value);
}

bool DsUtility::MatchKeyStrAndReplace(std::string_view line, std::string_view KeyStr) const {
  auto key = entryKey(line);
  return key && *key == KeyStr;
}

std::optional<std::string> DsUtility::readFromFile(std::string_view section, std::string_view keyString,
                                                   std::string_view filepath) const {
  std::string text;
  if (suite::files::readFile(filepath, text) != noErr) return std::nullopt;
  if (text.empty() || text.back() != kCR) text += kCR;
  std::size_t pos = findSection(text, section);
  if (pos == std::string::npos) return std::nullopt;
  // The section's lines begin with the rest of its header line and run to the
  // next line that begins with "<".
  bool first = true;
  while (pos < text.size()) {
    if (!first && text[pos] == '<') break;
    first = false;
    const std::size_t end = lineEnd(text, pos);
    if (auto value = MatchKeyStr(std::string_view(text).substr(pos, end - pos), keyString)) return value;
    pos = end + 1;
  }
  return std::nullopt;
}

bool DsUtility::writeToFile(std::string_view section, std::string_view Keystr,
                            std::optional<std::string_view> replaceValue, std::string_view filepathView) const {
  const std::string filepath(filepathView);
  std::string text;
  if (suite::files::readFile(filepath, text) != noErr) return false;
  if (text.empty() || text.back() != kCR) text += kCR;
  const std::string entry = std::string(Keystr) + "=" + std::string(replaceValue.value_or(std::string_view{}));

  std::size_t pos = findSection(text, section);
  if (pos != std::string::npos) {
    // The lines begin after the header and the one line end that follows it.
    if (pos < text.size() && isLineEnd(text[pos])) ++pos;
    for (;;) {
      if (pos >= text.size()) {  // the end of the text: appended without a line end
        text += entry;
        break;
      }
      if (text[pos] == '<') {  // the next section: the entry goes before it
        text.insert(pos, entry + kCR);
        break;
      }
      const std::size_t end = lineEnd(text, pos);
      if (MatchKeyStrAndReplace(std::string_view(text).substr(pos, end - pos), Keystr)) {
        text.replace(pos, std::min(end + 1, text.size()) - pos, entry + kCR);
        break;
      }
      pos = end + 1;
    }
  } else {
    if (text != std::string(1, kCR)) text += std::string(6, kCR);
    text += "<" + std::string(section) + ">" + kCR + entry;
    if (!text.empty() && text[0] == kCR) text.erase(0, 1);
  }

  // The whole text goes back at once, so a reader never sees half a file;
  // the file keeps its permissions, and a link keeps pointing at it.
  const std::string target = suite::files::normalizePath(filepath);
  struct stat st{};
  unsigned mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  return suite::files::writeFileAtomically(target, text, mode) == noErr;
}
