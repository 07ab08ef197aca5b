// What one import read, carried and could not carry. Every road of the
// import (the version 8 export, the viewer export, the helpers' conversions
// and the PowerPC dump) notes here what it met; whatever it had to leave
// out is listed by name with its reason, so that the run is called whole
// only when nothing was left out, and the user is told what was.
//
// A helper runs in a process of its own: it writes its report into the
// work folder the importer gave it, and the importer takes it over.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace importer {

// The kinds of things an import carries.
enum class ImportThing { file, stack, memo, annotation, kindCount };

struct LeftOutItem {
  std::string item;    // what, by name ("Scans/page 2.jpg", "3 annotations of a.jpg")
  std::string reason;  // why, as a sentence ("The file is not there.")
  bool operator==(const LeftOutItem&) const = default;
};

class ImportReport {
 public:
  void read(ImportThing thing, std::size_t n = 1);
  void carried(ImportThing thing, std::size_t n = 1);
  void leftOut(std::string item, std::string reason);

  std::size_t readCount(ImportThing thing) const;
  std::size_t carriedCount(ImportThing thing) const;
  const std::vector<LeftOutItem>& leftOutItems() const { return leftOut_; }
  bool whole() const { return leftOut_.empty(); }

  // Adds another report's items left out (a helper's: what it carried is
  // counted again by the export that follows).
  void addLeftOut(const ImportReport& other);

  // The report's text, as its file holds it: the counts, then one line per
  // item left out ("<item>: <reason>"); fromText reads it back (lines it
  // cannot read are passed over).
  std::string text() const;
  static ImportReport fromText(std::string_view text);

  void clear() { *this = ImportReport{}; }

 private:
  static constexpr std::size_t kKinds = static_cast<std::size_t>(ImportThing::kindCount);
  std::size_t read_[kKinds] = {};
  std::size_t carried_[kKinds] = {};
  std::vector<LeftOutItem> leftOut_;
};

// The report of this process's import.
ImportReport& CurrentImportReport();

// The report file's name: beside the new library database, and in a
// helper's work folder.
inline constexpr const char* kImportReportName = "Import Report.txt";

}  // namespace importer
