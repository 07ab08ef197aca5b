// The common database folder of a code page: the English checker's
// "feature.set" (the same for every code page) and, for the four CJK code
// pages, the font detector's class list, permutation, weights and per-font
// references.
#pragma once

#include "tools/dbbuilder/ClassList.h"
#include "tools/dbbuilder/GlyphRenderer.h"

#include <functional>
#include <string>
#include <vector>

namespace glyphon::dbbuilder {

// The Latin build faces (every Latin database and the checker are made from
// these; DejaVu and Liberation are held out for accuracy figures).
std::vector<FontSpec> latinBuildFonts();

struct CheckerOptions {
    std::vector<FontSpec> fonts;                               // empty: latinBuildFonts()
    std::vector<int> sizes{20, 24, 28, 32, 36, 40, 44, 48}; // em sizes in pixels
    bool variants = true; // heavy and light strokes beside the plain rendering
};

struct CheckerReport {
    int renderings = 0;
    int entries = 0; // cluster entries kept (statistic rows)
    int clusters = 0; // clusters holding at least one entry
};

// Renders printable ASCII, measures each rendering with the checker's own
// clusters and features and writes "feature.set" to path: per cluster its
// at most 32 most frequent classes (at most 350 in all), byte penalties
// -log P of each feature value, tolerance at the 99th percentile of the
// entry's training sums. 1, or -1 with a message.
int buildFeatureSet(const CheckerOptions& options, const std::string& path, CheckerReport& report,
                    std::string& error, const std::function<void(const std::string&)>& progress = {});

struct DetectorOptions {
    CodePage page = CodePage::GB;
    std::string tablesFolder;
    std::vector<FontSpec> fonts;  // one a style family (Ming, Hei, Kai); empty: detectorFonts(page)
    std::vector<int> sizes{28, 36, 48};
    bool variants = true;         // heavy and light strokes beside the plain rendering
    int classes = 600;            // ideographs in the detector's class list (the first drawable ones)
};

// One face per style family, in the order Ming, Hei, Kai (fonts not
// installed are skipped).
std::vector<FontSpec> detectorFonts(CodePage page);

// Writes the four detector files of the code page into folder (ending in
// '/'); the T permutation and weights are measured on the detector's own
// renderings. 1, or -1 with a message (also for the Latin set, which has no
// detector).
int buildFontDetector(const DetectorOptions& options, const std::string& folder, std::vector<std::string>& files,
                      std::string& error, const std::function<void(const std::string&)>& progress = {});

} // namespace glyphon::dbbuilder
