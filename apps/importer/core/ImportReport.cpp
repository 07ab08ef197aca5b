/*
 * Keeps an import's tallies and its list of items left out, and converts them to and from a
 * line-based text. The writer and the reader share the same prefixes and separators, so a change
 * to one of those constants also makes older report files unreadable.
 */
#include "apps/importer/core/ImportReport.h"

#include <cstdlib>
#include <iterator>
#include <sstream>

namespace importer {

namespace {

constexpr const char* kThingNames[] = {"files", "stacks", "sound memos", "annotations"};
// Checks only how many names there are; their order must follow the enum by hand.
static_assert(std::size(kThingNames) == static_cast<std::size_t>(ImportThing::kindCount));
constexpr std::string_view kReadLine = "Read: ";
constexpr std::string_view kCarriedLine = "Carried: ";
constexpr std::string_view kLeftOutLine = "Left out: ";
constexpr std::string_view kItemMark = "- ";
constexpr std::string_view kReasonSeparator = ": ";

// Expects a real kind: kindCount would index past the arrays.
std::size_t index(ImportThing thing) { return static_cast<std::size_t>(thing); }

// "3 files, 0 stacks, ..." and back.
std::string counts(const std::size_t (&n)[4]) {
  std::string out;
  for (std::size_t k = 0; k < 4; ++k) out += (k ? ", " : "") + std::to_string(n[k]) + " " + kThingNames[k];
  return out;
}
void readCounts(std::string_view line, std::size_t (&n)[4]) {
  std::istringstream in{std::string(line)};
  for (std::size_t k = 0; k < 4; ++k) {
    std::string number, rest;
    // For "3 files, 0 stacks" this takes "3" up to the space and "files" up to the comma. The word
    // is not checked: position decides the kind. A line that ends early leaves the remaining
    // counts as they were.
    if (!std::getline(in, number, ' ') || !std::getline(in, rest, ',')) return;
    n[k] = static_cast<std::size_t>(std::strtoull(number.c_str(), nullptr, 10));
    in >> std::ws;
  }
}

// An item's name or reason on one line of the file.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

void ImportReport::read(ImportThing thing, std::size_t n) { read_[index(thing)] += n; }
void ImportReport::carried(ImportThing thing, std::size_t n) { carried_[index(thing)] += n; }
void ImportReport::leftOut(std::string item, std::string reason) {
  leftOut_.push_back({oneLine(std::move(item)), oneLine(std::move(reason))});
}
std::size_t ImportReport::readCount(ImportThing thing) const { return read_[index(thing)]; }
std::size_t ImportReport::carriedCount(ImportThing thing) const { return carried_[index(thing)]; }

void ImportReport::addLeftOut(const ImportReport& other) {
  leftOut_.insert(leftOut_.end(), other.leftOut_.begin(), other.leftOut_.end());
}

// The number after "Left out: " is for the reader; fromText ignores that line and rebuilds the
// list from the item lines.
std::string ImportReport::text() const {
  std::string out = std::string(kReadLine) + counts(read_) + "\n" + std::string(kCarriedLine) + counts(carried_) + "\n" +
                    std::string(kLeftOutLine) + std::to_string(leftOut_.size()) + "\n";
  for (const LeftOutItem& i : leftOut_) out += std::string(kItemMark) + i.item + std::string(kReasonSeparator) + i.reason + "\n";
  return out;
}

ImportReport ImportReport::fromText(std::string_view text) {
  ImportReport r;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    const std::string_view l(line);
    if (l.starts_with(kReadLine)) {
      readCounts(l.substr(kReadLine.size()), r.read_);
    } else if (l.starts_with(kCarriedLine)) {
      readCounts(l.substr(kCarriedLine.size()), r.carried_);
    } else if (l.starts_with(kItemMark)) {
      // The reason follows the last separator: names may hold ": " themselves.
      const std::string_view rest = l.substr(kItemMark.size());
      // "a: b.jpg: The file is not there." splits into "a: b.jpg" and the sentence. A reason must
      // therefore not contain ": " itself.
      const std::size_t at = rest.rfind(kReasonSeparator);
      if (at == std::string_view::npos) continue;
      r.leftOut_.push_back({std::string(rest.substr(0, at)), std::string(rest.substr(at + kReasonSeparator.size()))});
    }
  }
  return r;
}

// Built on first use and shared by the whole process; clear it before counting a second import.
ImportReport& CurrentImportReport() {
  static ImportReport report;
  return report;
}

}  // namespace importer
