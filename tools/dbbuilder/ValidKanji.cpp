// Reliable ideographs of a set, read by the set's own classifier on build
// faces at sizes the set is not built from.
#include "tools/dbbuilder/ValidKanji.h"

#include "tools/dbbuilder/ClassifierAlone.h"
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace glyphon::dbbuilder {

// Classifies renderings of the candidate ideographs with the statistical classifier alone and
// returns the codes it read correctly every time, widest worst-case lead first, at most
// options.limit of them. One score per candidate gathers results across all fonts and sizes. The
// engine set and the recognizing system are shared state, replaced for the run; the previous
// engines come back on both exits that follow the switch. An empty result with error untouched
// means no input or no survivor.
std::vector<int32_t> reliableIdeographs(const ValidKanjiOptions& options, std::string& error)
{
    if (options.candidates.empty() || options.fonts.empty() || options.sizes.empty())
        return {};
    // Only the statistical classifier: the template and VAROZ engines read
    // the common folder, which is written after this.
    const RECOG_ENGINES* before = recog_engines();
    const RECOG_ENGINES engines = classifierOnly(*before);
    recog_set_engines(&engines);
    OCR_DBS_CTRL ctrl{};
    ctrl.nCodePage = ctrl.nDisplayCodePage = languageOf(options.page);
    ctrl.nCharSet = options.classes;
    ctrl.nFeatureDim = 128;
    ctrl.nExpandDBS = options.expansionSets;
    ctrl.nRecognitionSpeed = 5;
    ctrl.nGroupNum = options.groupNum;
    std::snprintf(ctrl.szRecogPath, sizeof ctrl.szRecogPath, "%s", options.recognitionFolder.c_str());
    std::snprintf(ctrl.szCommonPath, sizeof ctrl.szCommonPath, "%s", options.recognitionFolder.c_str());
    close_recognizing_system();
    if (init_recognizing_system(&ctrl) != 1) {
        close_recognizing_system();
        recog_set_engines(before);
        error = "the classifier does not start on " + options.recognitionFolder;
        return {};
    }

    struct Score {
        int32_t code;
        int right = 0, tried = 0;
        long margin = std::numeric_limits<long>::max(); // smallest lead over the second candidate
    };
    std::vector<Score> scores;
    // Scores run parallel to options.candidates, so index i below addresses the same ideograph in
    // both.
    for (const ClassEntry& e : options.candidates)
        scores.push_back({e.code});
    WorkPage page("dbbuilder-valid");
    for (const FontSpec& font : options.fonts) {
        GlyphRenderer renderer;
        std::string ignored;
        if (!renderer.open(font, ignored))
            continue;
        for (size_t i = 0; i < options.candidates.size(); ++i) {
            const ClassEntry& e = options.candidates[i];
            if (!renderer.hasGlyph(e.unicode))
                continue;
            for (int size : options.sizes) {
                BinaryGlyph glyph;
                RenderStyle style;
                style.pixels = size;
                // A rendering skipped here is not counted as tried, so it does not count against
                // the ideograph.
                if (!renderer.render(e.unicode, style, glyph) || !WorkPage::fits(glyph))
                    continue;
                OCR_CHAR ch = page.place(glyph);
                recognize_chinese_character(page.image(), &ch);
                Score& s = scores[i];
                // Counted before the answer is checked, so a reading without candidates is a miss.
                ++s.tried;
                if (ch.nCandidate >= 1 && ch.Code[0] == e.code) {
                    ++s.right;
                    // Distances 300 and 420 give a lead of 120; a lone candidate has no rival and
                    // gets 1048576. The minimum keeps the weakest reading.
                    const long lead = ch.nCandidate >= 2 ? long{ch.Distance[1]} - ch.Distance[0] : 1L << 20;
                    s.margin = std::min(s.margin, lead);
                }
            }
        }
    }
    close_recognizing_system();
    recog_set_engines(before);

    std::vector<Score> kept;
    // Eight right of nine drops out. Without the tried test, an ideograph never rendered would
    // pass as 0 == 0 and sort first on its untouched maximum margin.
    for (const Score& s : scores)
        if (s.tried > 0 && s.right == s.tried)
            kept.push_back(s);
    // Equal margins keep candidate order, which decides who survives the limit.
    std::stable_sort(kept.begin(), kept.end(), [](const Score& a, const Score& b) { return a.margin > b.margin; });
    std::vector<int32_t> out;
    for (const Score& s : kept) {
        if (static_cast<int>(out.size()) >= options.limit)
            break;
        out.push_back(s.code);
    }
    return out;
}

} // namespace glyphon::dbbuilder
