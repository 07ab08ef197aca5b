// The template engine's five files of a code page (feature header, class
// codes, parameters, feature order, templates) in its common folder: printable
// ASCII for every set, kana on the Shift_JIS set, compatibility jamo on the
// KS C 5601 set, and about 500 ideographs of each double-byte code page, which
// the orientation detector reads from the same files. A template is the class
// mean of the build faces' renderings; the scale factors bring each raw
// feature's 99th percentile (ideographs left out) to 255, then shrink as one
// until nine in ten right readings of the search renderings lie below the
// detector's vote distance of 1000; the reject thresholds come from a
// deterministic search on renderings at sizes the templates are not made
// from, ideographs left out.
#pragma once

#include "tools/dbbuilder/ClassList.h"
#include "tools/dbbuilder/GlyphRenderer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace glyphon::dbbuilder {

struct TemplateOptions {
    CodePage page = CodePage::Big5;
    std::string tablesFolder;
    std::vector<FontSpec> latinFonts;  // empty: latinBuildFonts()
    std::vector<FontSpec> scriptFonts; // kana or jamo faces; empty: defaultFonts(page)
    std::vector<int> sizes{20, 26, 32, 40, 48};  // em sizes the templates are made from
    std::vector<int> searchSizes{23, 36, 44};    // em sizes of the threshold search (never built)
    bool variants = true;                        // heavy and light strokes beside the plain one
    std::vector<int32_t> validKanji;             // kernel codes for "ValidSet" (at most 127)
    // The orientation detector's set of both Chinese code pages ("gc" files)
    // instead of the page's own: the ideographs common to Big5 and GB, then
    // GB-only, then Big5-only, then Latin, each group a "Range" of the
    // parameters. Only for page Big5 or GB; no valid or city ideographs.
    bool multilingual = false;
};

struct TemplateReport {
    int classes = 0;
    int renderings = 0;
    int searchRenderings = 0;
    int thresholds[8] = {}; // ExpTh1, ExpTh2, ExpTh11, ExpTh12, ExpTh13, ExpTh21, ExpTh22, ExpTh23
    int cityKeywords = 0;
    double scaleFactor = 1.0; // the share of the 99th-percentile scale kept for the detector's distances
};

// The five file names of a code page (the Latin set takes the Big5 names):
// feature header, class codes, parameters, feature order, templates.
std::vector<std::string> templateFileNames(CodePage page);

// The kernel codes of the address-unit ideographs of the code page (empty
// for the Latin set).
std::vector<int32_t> cityKeywords(CodePage page, const std::string& tablesFolder);

// Writes the five files into folder (ending in '/'); files gets their names.
// 1, or -1 with a message.
int buildTemplateSet(const TemplateOptions& options, const std::string& folder, std::vector<std::string>& files,
                     TemplateReport& report, std::string& error,
                     const std::function<void(const std::string&)>& progress = {});

} // namespace glyphon::dbbuilder
