// The VAROZ sub-engine's three files (P slot 2), the same in every common
// folder: "groupp2.dbs" (clusters), "factorp2.dbs" (factors), "pc120p2.dbs"
// (templates in the groups "PUAC" capitals, "PLAC" small letters, "PDC"
// digits, each template's code its ASCII code). Several templates a class:
// the medoid of its renderings per build face and size band. Factors bring
// each feature's largest rendered value to at most 255; clusters are k-means
// over the templates from a deterministic start, each template a member of
// its three nearest clusters; a class's threshold is the 60th percentile of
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
//
// The threshold percentile and the check margin were chosen on the same
// six folds (glyphon_varoz_bench --validate levels), 2604 characters, 139
// wrong, 123 of them between shapes drawn alike (0 O o, 1 l I, and C P S V
// W X Z in either case), which the ink box cannot tell apart:
//   percentile   right at level >= 2   wrong at level 3 (twins, others)
//   40           55.17                 32.37 (45 of 123, 0 of 16)
//   50           82.43                 59.71 (81, 2)
//   56           91.36                 65.47 (89, 2)
//   60           95.58                 69.78 (95, 2)
//   70           99.39                 84.89 (111, 7)
//   95          100.00                100.00 (123, 16)
// Below 40 the threshold is a medoid's own distance 0, held as 1, and
// almost nothing reaches level 2. The 60th percentile is the lowest keeping
// 95% of right answers at level 2 or more, five points above the 90% asked,
// as a left-out face keeps a near sibling among the build faces (FreeSans
// and Nimbus Sans) that a foreign face lacks. Margins of 4, 1 and 0 gave
// the same figures at every percentile but 40 (right at level >= 2 55.17
// against 55.13): the cut acts only on slots behind the nearest; 4 stays,
// the matcher's own cut, so no checked class loses a slot nearer than its
// nearest other class.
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
    // A class's threshold: this percentile of its renderings' distances to
    // their nearest own template. The class is checked (its far templates cut
    // from the candidate list) when its nearest other class's template lies
    // more than checkMargin thresholds away; 0 checks every class.
    int thresholdPercentile = 60;
    int checkMargin = 4;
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
