// The VAROZ sub-engine's three files (P slot 2), the same in every common
// folder: "groupp2.dbs" (clusters), "factorp2.dbs" (factors), "pc120p2.dbs"
// (templates in the groups "PUAC" capitals, "PLAC" small letters, "PDC"
// digits, each template's code its ASCII code). Several templates a class:
// the medoid of its renderings per build face and size band. Factors bring
// each feature's largest rendered value to at most 255; clusters are k-means
// over the templates from a deterministic start, each template a member of
// its three nearest clusters; a class's threshold is the 95th percentile of
// its renderings' distances to its own templates.
//
// The size bands and the cluster count were chosen on the build faces alone
// (glyphon_varoz_bench --validate): each of the six Latin build faces left
// out of a build from the other five and read at 22 to 46 px, sizes no build
// renders, 2604 characters over the six folds. Top-1, and the largest
// cluster of the full build:
//   bands a face   12 cl.   16 cl.   24 cl.   32 cl.   48 cl.   64 cl.
//   1              87.98    87.17    87.25    88.10    87.21    88.48
//   2              91.97    91.97    91.55    91.82    91.86    91.63
//   4              94.01    93.93    94.05    93.82    93.86    93.70
//   one a size     93.24*   94.70*   94.66    94.55    94.59    94.51
// (* a cluster reaches the matcher's 1200 members and templates fall out of
// it: 576 memberships lost at 12 clusters, 265 at 16.) One band a size with
// 24 clusters reads best with every cluster whole (largest 991 members).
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
    // Size bands a face's templates are taken over: 0 gives every size its
    // own band; n > 0 splits the sizes into n runs of neighbouring sizes.
    int bands = 0;
    int clusters = 24;
    std::string classes; // empty: A-Z, a-z, 0-9
};

struct VarozReport {
    int renderings = 0;
    int templates = 0;
    int clusters = 0;
    int largestCluster = 0; // members
    int dropped = 0;        // memberships refused because a cluster was full
    int checked = 0; // classes whose threshold may cut the candidate list
};

// The file names of the system's slot.
std::vector<std::string> varozFileNames();

// Writes the three files into folder (ending in '/'); files gets their names.
// 1, or -1 with a message.
int buildVarozSet(const VarozOptions& options, const std::string& folder, std::vector<std::string>& files,
                  VarozReport& report, std::string& error, const std::function<void(const std::string&)>& progress = {});

} // namespace glyphon::dbbuilder
