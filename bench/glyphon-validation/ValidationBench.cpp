// Choosing the builder's optional stages without looking at a held-out face:
// a code page's database is built from its build faces less one validation
// face (WenQuanYi Zen Hei, itself a build face), then every class that face
// draws is read at 40 px with each combination of the optional file
// families present (peripheral clusters, gradient clusters, auxiliary
// re-ranking). The held-out faces stay out of every choice. The set with
// every family also gives the neural classifier's top-1.
//
// GLYPHON_VALIDATION_FACE=<path>[|<family>] leaves another build face out;
// GLYPHON_VALIDATION_NEURAL=1 reads only with every family;
// GLYPHON_VALIDATION_WRONG=1 lists the T misses.
//
//   glyphon_validation_bench gb|big5|jis|ksc [work folder] [class step]
//
// A class step above 1 keeps every step-th class (a quicker, coarser look).
#include "tools/dbbuilder/ClassifierAlone.h"
#include "tools/dbbuilder/DatabaseBuilder.h"
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace glyphon::dbbuilder;
namespace fs = std::filesystem;

namespace {

// The value is split at its first bar: "a.ttc|Foo" gives path a.ttc and family Foo, while "a.ttc"
// alone leaves the family empty. An empty family also widens what main leaves out of the build.
FontSpec validationFace()
{
    // GLYPHON_VALIDATION_FACE=<path>[|<family>] leaves another build face out.
    const char* asked = std::getenv("GLYPHON_VALIDATION_FACE");
    if (!asked)
        return {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", "WenQuanYi Zen Hei"};
    const std::string s = asked;
    const size_t bar = s.find('|');
    return bar == std::string::npos ? FontSpec{s, ""} : FontSpec{s.substr(0, bar), s.substr(bar + 1)};
}
// Read once, before main runs, so the build's font list, the renderer and the printed name all
// refer to the same face.
const FontSpec kValidation = validationFace();
// The range holds 0xD7A3 - 0xAC00 + 1 = 11172 syllables, both ends included.
constexpr uint32_t kFirstSyllable = 0xAC00, kLastSyllable = 0xD7A3;

// A true flag keeps that family's files in the configuration's folder; a false one has them
// deleted before the classifier starts.
struct Config {
    const char* name;
    bool peripheral, gradient, auxiliary;
};

// Restarts the classifier on one configuration's folder, closing whatever ran before. classes has
// to be the count the build reported, because it is handed over as the size of the character set.
// Returns false unless initialisation answers exactly 1.
bool start(CodePage page, int classes, const std::string& folder)
{
    recog_set_engines(classifierAlone());
    OCR_DBS_CTRL ctrl{};
    ctrl.nCodePage = ctrl.nDisplayCodePage = languageOf(page);
    ctrl.nCharSet = classes;
    ctrl.nFeatureDim = 128;
    ctrl.nExpandDBS = 2;
    ctrl.nRecognitionSpeed = 5;
    ctrl.nGroupNum = 3;
    std::snprintf(ctrl.szRecogPath, sizeof ctrl.szRecogPath, "%s/", folder.c_str());
    std::snprintf(ctrl.szCommonPath, sizeof ctrl.szCommonPath, "%s/", folder.c_str());
    close_recognizing_system();
    return init_recognizing_system(&ctrl) == 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The engine table reaches the neural recogniser by a weak reference.
    int (*volatile neuralRecogniser)(OCR_PAGE_IMAGE*, OCR_CHAR*) = recognize_chinese_character_by_neural_engine;
    // The pointer is volatile so that the compiler must really read it and cannot settle this test
    // in advance.
    if (!neuralRecogniser)
        return 1;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s gb|big5|jis|ksc [work folder] [class step]\n", argv[0]);
        return 2;
    }
    CodePage page = CodePage::GB;
    // The GB value above is only a starting value: codePageFromName fills page in, and Latin is
    // refused even though it is a known name.
    if (!codePageFromName(argv[1], page) || page == CodePage::Latin) {
        std::fprintf(stderr, "unknown CJK code page %s\n", argv[1]);
        return 2;
    }
    // The work folder holds two subfolders: "all" with the complete build, and "config" with the
    // copy that is cut down for each combination.
    const std::string work =
        argc > 2 ? argv[2] : (fs::temp_directory_path() / ("glyphon-validation-" + std::string(argv[1]))).string();
    // Text that is not a number reads as 0 and is raised to 1, which keeps every class.
    const int step = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;

    BuildOptions o;
    o.page = page;
    o.outFolder = work + "/all";
    o.tablesFolder = DBBUILDER_TABLES;
    o.peripheral = o.gradient = o.auxiliary = true;
    o.neural = true;
    // The left-out face's other weights (its bold) are the same design: out too.
    const std::string leftOutStem = fs::path(kValidation.path).stem().string();
    for (const FontSpec& f : installedFonts(defaultFonts(page))) {
        const bool sameFile = f.path == kValidation.path;
        // With no family named, any face whose file stem begins with the left-out stem goes too:
        // leaving out Foo.ttf also drops Foo-Bold.ttf. With a family named, as in the default,
        // this is false.
        const bool sameDesign = kValidation.family.empty() && fs::path(f.path).stem().string().rfind(leftOutStem, 0) == 0;
        // A collection file can hold several families, so when one is named only the entry with
        // both that path and that family is left out, and its neighbours in the file stay in the
        // build.
        if ((!sameFile || (!kValidation.family.empty() && f.family != kValidation.family)) && !sameDesign)
            o.fonts.push_back(f);
    }
    std::vector<ClassEntry> all;
    std::string error;
    if (!listClasses(page, DBBUILDER_TABLES, all, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // A step of 3 keeps entries 0, 3, 6 and so on. The list all itself stays complete; the reading
    // loop later skips the classes that were not built.
    if (step > 1)
        for (size_t i = 0; i < all.size(); i += static_cast<size_t>(step))
            o.codes.push_back(all[i].code);
    o.progress = [](const std::string& line) {
        if (line.rfind("stage", 0) == 0)
            std::printf("  %s\n", line.c_str());
    };
    BuildReport report;
    const auto begin = std::chrono::steady_clock::now();
    // The database is built once with every family, and each combination is derived from it by
    // deleting files. The differences between rows therefore come from the optional files and not
    // from separate builds.
    if (buildDatabase(o, report, error) != 1) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %d classes from %zu faces without %s, built in %.0f s\n", codePageName(page), report.classes,
                o.fonts.size(), fs::path(kValidation.path).filename().c_str(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());

    // Three flags give 2 * 2 * 2 = 8 rows, so every combination is read once. The neural pass
    // depends on the row with all three set.
    const Config configs[] = {
        {"cosine only", false, false, false},          {"+ peripheral", true, false, false},
        {"+ gradient", false, true, false},            {"+ peripheral + gradient", true, true, false},
        {"+ auxiliary", false, false, true},           {"+ peripheral + auxiliary", true, false, true},
        {"+ gradient + auxiliary", false, true, true}, {"+ all three", true, true, true},
    };
    GlyphRenderer renderer;
    if (!renderer.open(kValidation, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // GLYPHON_VALIDATION_NEURAL=1: only the set with every family (and the neural classifier).
    const bool neuralOnly = std::getenv("GLYPHON_VALIDATION_NEURAL") != nullptr;
    // GLYPHON_VALIDATION_WRONG=1: every T miss with what it was read as.
    const bool listWrong = std::getenv("GLYPHON_VALIDATION_WRONG") != nullptr;
    for (const Config& c : configs) {
        if (neuralOnly && !(c.peripheral && c.gradient && c.auxiliary))
            continue;
        const std::string folder = work + "/config";
        // The previous combination's folder has lost files and must go first: fs::copy without
        // options reports an error when a target file already exists, and leftovers would mix two
        // combinations.
        fs::remove_all(folder);
        fs::copy(o.outFolder, folder);
        // fs::remove merely returns false for a file that does not exist, so a family the build
        // did not produce needs no special case.
        auto drop = [&](bool keep, std::initializer_list<const char*> names) {
            if (!keep)
                for (const char* n : names)
                    fs::remove(folder + "/" + n);
        };
        drop(c.peripheral, {"clas_p.dbs", "clas_p.dat", "clas_p.fac"});
        drop(c.gradient, {"clus_t.dbs"});
        drop(c.auxiliary, {"arecog_p.inf", "aux_arg.dat", "a_recog.dbs"});
        // A combination that does not start is reported and skipped, so the remaining rows still
        // run.
        if (!start(page, report.classes, folder)) {
            std::printf("%-26s the classifier does not start\n", c.name);
            continue;
        }
        // These are the class codes the started classifier holds, copied and sorted because the
        // binary search below needs them in order.
        std::vector<int32_t> codes(recog_Cname, recog_Cname + report.classes);
        std::sort(codes.begin(), codes.end());
        WorkPage work_page("validation_bench");
        int tried = 0, top1 = 0, top10 = 0, neural = 0;
        // The Korean syllables alone (a serif face's vowel strokes).
        int syllables = 0, syllableTop1 = 0, syllableNeural = 0;
        // The flags are tested first, so the neural engine is launched only for the full set. If
        // it does not answer 1, the row still gives its classifier figures without the neural
        // ones.
        const bool withNeural = c.peripheral && c.gradient && c.auxiliary && be_neural_engine_launched(1) == 1;
        double seconds = 0;
        for (const ClassEntry& e : all) {
            // Classes outside the built set or missing from the face are passed over before tried
            // is raised, as are glyphs that fail to render or fit. The percentages thus cover only
            // characters that were really read.
            if (!std::binary_search(codes.begin(), codes.end(), e.code) || !renderer.hasGlyph(e.unicode))
                continue;
            BinaryGlyph g;
            RenderStyle style;
            style.pixels = 40;
            if (!renderer.render(e.unicode, style, g) || !WorkPage::fits(g))
                continue;
            OCR_CHAR ch = work_page.place(g);
            // Only the recognition call is timed; rendering, placing the glyph and the neural pass
            // do not count towards the characters per second.
            const auto t = std::chrono::steady_clock::now();
            recognize_chinese_character(work_page.image(), &ch);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
            ++tried;
            top1 += ch.Code[0] == e.code;
            if (listWrong && ch.Code[0] != e.code) {
                // The code read is looked up in the full class list to print its Unicode value; a
                // code found nowhere there prints as U+0000.
                const auto read = std::find_if(all.begin(), all.end(), [&](const ClassEntry& x) { return x.code == ch.Code[0]; });
                std::printf("T miss U+%04X read U+%04X\n", static_cast<unsigned>(e.unicode),
                            read == all.end() ? 0u : static_cast<unsigned>(read->unicode));
            }
            const bool syllable = e.unicode >= kFirstSyllable && e.unicode <= kLastSyllable;
            syllables += syllable;
            syllableTop1 += syllable && ch.Code[0] == e.code;
            if (withNeural) {
                // The glyph is placed again to get a new record, so the neural reading does not
                // start from the candidates the classifier just wrote into ch, which is still
                // needed for the top-10 count.
                OCR_CHAR n = work_page.place(g);
                n.nType = RECOG_TYPE_CHINESE;
                n.recog_method = 2;
                recognize_one_character(work_page.image(), &n, 0);
                neural += n.Code[0] == e.code;
                syllableNeural += syllable && n.Code[0] == e.code;
            }
            top10 += amongCandidates(ch, e.code, 10);
        }
        // Closed before the next round deletes and refills the folder this classifier was started
        // from.
        close_recognizing_system();
        // The divisor is at least 1, so a row where nothing was read prints 0.00 % instead of
        // dividing by zero.
        std::printf("%-4s %-26s %5d glyphs: top-1 %6.2f %%, top-10 %6.2f %%, %6.0f chars/s\n", codePageName(page),
                    c.name, tried, 100.0 * top1 / std::max(tried, 1), 100.0 * top10 / std::max(tried, 1),
                    seconds > 0 ? tried / seconds : 0.0);
        if (withNeural)
            std::printf("%-4s %-26s %5d glyphs: neural top-1 %6.2f %%\n", codePageName(page), c.name, tried,
                        100.0 * neural / std::max(tried, 1));
        // Printed only when the page has Korean syllables, which also keeps the divisor above
        // zero. In rows without the neural pass its counter stays 0, so 0.00 % there means it was
        // not run.
        if (syllables > 0)
            std::printf("%-4s %-26s %5d syllables: top-1 %6.2f %%, neural top-1 %6.2f %%\n", codePageName(page), c.name,
                        syllables, 100.0 * syllableTop1 / syllables, 100.0 * syllableNeural / syllables);
        std::fflush(stdout);
    }
    fs::remove_all(work);
    return 0;
}
