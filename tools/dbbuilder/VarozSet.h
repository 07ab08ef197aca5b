// The VAROZ sub-engine's three files (P slot 2), the same in every common
// folder: "groupp2.dbs" (clusters), "factorp2.dbs" (factors), "pc120p2.dbs"
// (templates in the groups "PUAC" capitals, "PLAC" small letters, "PDC"
// digits, each template's code its ASCII code). Several templates a class:
// the medoid of its renderings per build face and size band. Factors bring
// each feature's largest rendered value to at most 255; clusters are k-means
// over the templates from a deterministic start, each template a member of
// its three nearest clusters; a class's threshold is the 95th percentile of
// its renderings' distances to its own templates.
#pragma once

#include "tools/dbbuilder/GlyphRenderer.h"

#include <functional>
#include <string>
#include <vector>

namespace glyphon::dbbuilder {

struct VarozOptions {
    std::vector<FontSpec> fonts;                           // empty: latinBuildFonts()
    std::vector<int> sizes{20, 24, 28, 32, 36, 40, 44, 48}; // em sizes in pixels
    bool variants = true;                                  // heavy and light strokes beside the plain one
    int clusters = 32;
    std::string classes; // empty: A-Z, a-z, 0-9
};

struct VarozReport {
    int renderings = 0;
    int templates = 0;
    int clusters = 0;
    int largestCluster = 0; // members
    int checked = 0; // classes whose threshold may cut the candidate list
};

// The file names of the system's slot.
std::vector<std::string> varozFileNames();

// Writes the three files into folder (ending in '/'); files gets their names.
// 1, or -1 with a message.
int buildVarozSet(const VarozOptions& options, const std::string& folder, std::vector<std::string>& files,
                  VarozReport& report, std::string& error, const std::function<void(const std::string&)>& progress = {});

} // namespace glyphon::dbbuilder
