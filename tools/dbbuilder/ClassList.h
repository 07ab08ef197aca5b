// The classes of a recognition database: for each code page the kernel
// character codes it classifies, in the kernel's index order, and the Unicode
// character each stands for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glyphon::dbbuilder {

// Latin: the set of the Latin-alphabet languages (single-byte letters,
// digits and punctuation), loaded under the Big5 code page.
enum class CodePage { Big5 = 0, GB = 1, JIS = 2, KSC = 3, Latin = 4 };

struct ClassEntry {
    int32_t code = 0;       // kernel character code (index of the double-byte table)
    char32_t unicode = 0;   // the character it stands for
};

// The language number the classifier uses for the code page (0..3).
inline int languageOf(CodePage page) { return page == CodePage::Latin ? 0 : static_cast<int>(page); }
// "big5", "gb", "jis", "ksc", "latin" (and back; false for another name).
const char* codePageName(CodePage page);
bool codePageFromName(const std::string& name, CodePage& page);

// Every class of the code page's database in the kernel's index order (the
// Latin set: the printable ASCII characters in character order, codes -33
// to -126). Codes
// without a Unicode character are left out. tablesFolder holds the code
// tables (big5.bin, gb.bin, sjis.bin, ksc.bin); answers false (with a
// message) when they cannot be read.
bool listClasses(CodePage page, const std::string& tablesFolder, std::vector<ClassEntry>& out, std::string& error);

// The classes a database holds besides those listClasses gives (Big5: 裏,
// 0xF9D8, beyond the frequently used ideographs), in index order; empty
// for the other code pages. Every other set built from the class list (the
// templates, the font detector, the shared orientation set) keeps to the
// listClasses classes, and the database's shared measures (weights,
// permutations, projections, cluster means) come from those alone: the
// added classes only get their own references and join the clusters they
// are nearest to. False (with a message) when the tables cannot be read.
bool listAddedClasses(CodePage page, const std::string& tablesFolder, std::vector<ClassEntry>& out,
                      std::string& error);

} // namespace glyphon::dbbuilder
