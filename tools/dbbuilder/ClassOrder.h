// The order of a recognition database's classes. Positions are the
// builder's to choose, and they matter: the coarse step hands at most 3,000
// classes on, the lowest positions first, so a class placed late is lost
// whenever more survive. The characters a page needs most come first (the
// builder leaves the Simplified set in the kernel's order).
#pragma once

#include "tools/dbbuilder/ClassList.h"

#include <map>
#include <string>
#include <vector>

namespace glyphon::dbbuilder {

// Orders the classes: first the script's own letters (the kana of Shift_JIS,
// the Hangul syllables of KS C 5601) before the ideographs, then within each
// group the characters that occur more often in counts before the rarer ones,
// equal counts by kernel code. The same list and counts give the same order.
void orderByNeed(CodePage page, std::vector<ClassEntry>& classes, const std::map<char32_t, long>& counts);

// The counts of the page's post-processing dictionary sources (the word lists
// of Debian's packages under sourceRoot). 1, or -1 with a message.
int dictionaryCounts(CodePage page, const std::string& sourceRoot, const std::string& workFolder,
                     std::map<char32_t, long>& counts, std::string& error);

} // namespace glyphon::dbbuilder
