// The ideographs the statistical classifier of a just-built set reads most
// reliably: cutting keeps a pre-read ideograph only when it is among them.
#pragma once

#include "tools/dbbuilder/ClassList.h"
#include "tools/dbbuilder/GlyphRenderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glyphon::dbbuilder {

struct ValidKanjiOptions {
    CodePage page = CodePage::GB;
    std::string recognitionFolder;  // the set just written (ending in '/')
    int classes = 0;                // classes of its class table
    int expansionSets = 0;          // as its description says
    int groupNum = 3;
    std::vector<ClassEntry> candidates; // ideograph classes to try, in class order
    std::vector<FontSpec> fonts;        // build faces
    std::vector<int> sizes{32, 42};     // em sizes the set is not built from
    int limit = 127;
};

// Starts the classifier on the set (without the engines that need the common
// folder), reads every candidate in every face and size, and answers the
// codes of those read right every time, the widest margins first (at most
// `limit`, in that order). The classifier is closed again. Empty (with a
// message) when the set cannot be started.
std::vector<int32_t> reliableIdeographs(const ValidKanjiOptions& options, std::string& error);

} // namespace glyphon::dbbuilder
