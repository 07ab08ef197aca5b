/*
 * Turns one hand-written table of version 8 fields into rows that the declared databases can be
 * compared with, and derives the version 7 rows from the same table. The text is parsed anew on
 * each call, so the constant string is the only thing the functions share. Version 7 comes from
 * walking the version 8 rows in order and dropping, renaming, retyping or renumbering them, so an
 * edit to the version 8 text also reaches version 7 unless a rule there overrides it. Row order
 * counts, since the schema tests compare whole vectors.
 */
#include "apps/importer/tests/SchemaLayouts.h"

#include <sstream>

namespace importer::test {

namespace {
// Field names hold blanks, so each line is "table|pos|field|type|length".
const char* kVersion8 =
    "Object|1|FileName|string|256\nObject|2|StackIndex|long|0\nObject|3|My RecID|long|0\n"
    "Object|4|StackID|long|0\nObject|5|NextID|long|0\nObject|6|ParID|long|0\nObject|7|FileType|long|0\n"
    "Object|8|FileFormat|long|0\nObject|9|Object RefNum|long|0\nObject|10|Object ParID|long|0\n"
    "Object|11|SpecName|string|64\nObject|12|NameEncoding|long|0\nObject|13|NameLength|long|0\n"
    "Object|14|ImageW|long|0\nObject|15|ImageH|long|0\nObject|16|XDPI|long|0\nObject|17|YDPI|long|0\n"
    "Object|18|ImageType|long|0\nObject|19|ImageBitCt|long|0\nObject|20|Author|string|256\n"
    "Object|21|Keywords|string|256\nObject|22|Memo|string|256\nObject|23|ModifyDate|ulong|0\n"
    "Object|24|CreateDate|ulong|0\nObject|25|ZoomSize|long|0\nObject|26|HasAnno|bool|0\n"
    "Object|27|IsShowAnnon|bool|0\nObject|28|ThumbnailName|string|256\nObject|29|ThumbCreateDate|ulong|0\n"
    "Object|30|OCRFileName|string|256\nObject|31|AudioName|string|256\nObject|32|Category|string|256\n"
    "Object|33|BlankOne|string|256\nObject|34|BlankTwo|string|256\nObject|35|BlankThree|long|0\n"
    "Object|36|BlankFour|long|0\n"
    "AnnotationTable|1|File RecID|long|0\nAnnotationTable|2|File Page|long|0\nAnnotationTable|3|AnnoIndex|long|0\n"
    "AnnotationTable|4|AnnoKind|long|0\nAnnotationTable|5|AnnoScale|long|0\nAnnotationTable|6|Frame top|long|0\n"
    "AnnotationTable|7|Frame left|long|0\nAnnotationTable|8|Frame bottom|long|0\n"
    "AnnotationTable|9|Frame right|long|0\nAnnotationTable|10|AnnoColorR|long|0\n"
    "AnnotationTable|11|AnnoColorG|long|0\nAnnotationTable|12|AnnoColorB|long|0\nAnnotationTable|13|Size|long|0\n"
    "AnnotationTable|14|Style|long|0\nAnnotationTable|15|Text Font|long|0\nAnnotationTable|16|Text Color R|long|0\n"
    "AnnotationTable|17|Text Color G|long|0\nAnnotationTable|18|Text Color B|long|0\n"
    "AnnotationTable|19|Text Face|long|0\nAnnotationTable|20|Stamp|long|0\nAnnotationTable|21|Data|BLOB|0\n"
    "AnnotationTable|22|BlankOne|long|0\nAnnotationTable|23|BlankTwo|long|0\n"
    "AnnotationTable|24|BlankThree|string|255\n"
    "StampTable|1|Stamp Kind|long|0\nStampTable|2|Stamp Name|string|256\nStampTable|3|ImageRefNum|long|0\n"
    "StampTable|4|ImageParID|long|0\nStampTable|5|Image Name|string|256\nStampTable|6|Spec Name|string|64\n"
    "StampTable|7|NameEncoding|long|0\nStampTable|8|NameLength|long|0\nStampTable|9|Is Prefab|bool|0\n"
    "StampTable|10|Stamp Scale|long|0\nStampTable|11|Text Font|long|0\nStampTable|12|Text Size|long|0\n"
    "StampTable|13|Text Color R|long|0\nStampTable|14|Text Color G|long|0\nStampTable|15|Text Color B|long|0\n"
    "StampTable|16|Text Face|long|0\nStampTable|17|Stamp Data|BLOB|0\nStampTable|18|BlankOne|string|256\n"
    "StampTable|19|BlankTwo|long|0\n";
}  // namespace

// Cuts the text at line ends and each line at '|', so a blank inside a name such as "My RecID"
// survives. Empty text gives no rows.
std::vector<LayoutRow> ParseLayout(const std::string& text) {
  std::vector<LayoutRow> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> parts;
    std::istringstream fields(line);
    std::string part;
    while (std::getline(fields, part, '|')) parts.push_back(part);
    // A line with another number of parts is passed over without an error. A length has to be
    // written as 0 and not left empty: getline yields no part after a trailing '|', so such a line
    // would count four.
    if (parts.size() != 5) continue;
    rows.push_back({parts[0], std::stoi(parts[1]), parts[2], parts[3], std::stoi(parts[4])});
  }
  return rows;
}

std::vector<LayoutRow> Version8Layout() { return ParseLayout(kVersion8); }

std::vector<LayoutRow> Version7Layout() {
  std::vector<LayoutRow> out;
  for (const LayoutRow& r : Version8Layout()) {
    // The rules test the version 8 position in r and change only this copy, so a renumbered row
    // cannot set off a second rule.
    LayoutRow row = r;
    if (r.table == "Object") {
      if (r.position > 32) continue;
      if (r.position == 11) row.field = "FileSpecName";
      if (r.position == 12) row.field = "TextEncoding";
      if (r.position == 30) row.field = "OCRFile";
      if (r.position == 32) row.type = "long", row.length = 0;
    } else if (r.table == "AnnotationTable") {
      // No page field: "AnnoIndex" to "Stamp" move up by one.
      if (r.position == 2 || r.position > 21) continue;
      // "AnnoIndex" goes from 3 to 2 and "Stamp" from 20 to 19, which leaves 20 free.
      if (r.position >= 3 && r.position <= 20) row.position = r.position - 1;
      if (r.position == 21) {
        // The text column takes the free 20 and is pushed ahead of "Data", which stays at 21, so
        // positions still rise without a gap from 1 to 21.
        out.push_back({"AnnotationTable", 20, "Text String", "string", 256});
        row.position = 21;
      }
    } else if (r.position > 17) {
      continue;
    }
    out.push_back(row);
  }
  return out;
}

}  // namespace importer::test
