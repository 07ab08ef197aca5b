// Recognition accuracy on faces held out of every database: each class of a
// code page that a held-out face draws, rendered at 40 px, is read by the
// Chinese recogniser from the installed (or the build's) databases; prints
// top-1 and top-10 rates and characters per second of each code page and
// face. For Korean it also runs the jamo pass (mode 0) over the syllables of
// the held-out sans face and counts the first readings it repairs and those
// it spoils. Last, per code page, the characters per second of the
// dispatching recogniser (recognize_one_character) on the sans face with
// only the first families (T and cosine) and with every family, and their ratio.
// Each face's line also gives the neural classifier's top-1 (the method the
// re-check sets on a character), split by class position in thousands, with
// its misses by cause (the truth not offered by the coarse step, or ranked
// below another class) and its top-1 counting a canonically equivalent
// character (a compatibility ideograph's twin) right, and
// each code page the characters per second
// of the neural and the T classifier on the same glyphs, and their ratio.
//
//   glyphon_accuracy_bench [share folder] [gb|big5|jis|ksc ...]
#include "tools/dbbuilder/ClassList.h"
#include "tools/dbbuilder/DescribedSet.h"
#include "tools/dbbuilder/GlyphRenderer.h"
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/classify/TemplateEngine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

using namespace glyphon::dbbuilder;

namespace {

struct Set {
    CodePage page;
    const char* folder;
    const char* common;
    std::vector<FontSpec> heldOut; // sans first
};

bool start(const std::string& share, const Set& s)
{
    return startDescribedSet(s.page, share + "/dbase/" + s.folder + "/", share + "/dbase/" + s.common + "/") == 1;
}

// The jamo pass over one syllable read by the classifier: its components
// come from the kernel's labelling of the glyph.
struct JamoPass {
    long syllables = 0, oneJamo = 0, repaired = 0, spoiled = 0;
    OCR_PAGE_PARAM param{};
    bool ready = false;

    static int jamoDifferences(int a, int b)
    {
        if (a < KSC_FIRST_SYLLABLE || a > KSC_LAST_SYLLABLE || b < KSC_FIRST_SYLLABLE || b > KSC_LAST_SYLLABLE)
            return 3;
        const uint16_t* x = KSC_COMPONENT_TBL[a - KSC_FIRST_SYLLABLE];
        const uint16_t* y = KSC_COMPONENT_TBL[b - KSC_FIRST_SYLLABLE];
        return (x[2] != y[2]) + (x[3] != y[3]) + (x[4] != y[4]);
    }
    void add(WorkPage& page, OCR_CHAR ch, int truth)
    {
        if (!ready) {
            ready = InitBlockParam(300, WorkPage::kRowBytes * 8, WorkPage::kRows, &param) == 1 &&
                    Load_KSC_component_table() == 1;
            if (!ready)
                return;
        }
        const OCR_COORDINATE& k = ch.ori_coord;
        seg_component* head = adjacent(page.image(), k.left, k.top, k.right, k.bottom, &param, 0, 0);
        if (SEG_FAILED(head))
            return;
        ch.lpCpnt = head->lpNext;
        const bool before = ch.Code[0] == truth;
        if (!before && jamoDifferences(ch.Code[0], truth) == 1)
            ++oneJamo;
        recognize_ksc_similar_character(page.image(), &ch, 0);
        const bool after = ch.Code[0] == truth;
        ++syllables;
        repaired += !before && after;
        spoiled += before && !after;
    }
};

char32_t unicodeOf(const std::vector<ClassEntry>& classes, int32_t code)
{
    const auto e = std::find_if(classes.begin(), classes.end(), [&](const ClassEntry& x) { return x.code == code; });
    return e == classes.end() ? 0 : e->unicode;
}

// A code page may hold one character under two codes: a compatibility
// ideograph (KSC's hanja of a second reading) and the unified ideograph it
// stands for, drawn alike. True when the code read is such a twin of the truth.
bool sameCharacter(const std::vector<ClassEntry>& classes, int32_t code, char32_t truth)
{
    const auto read = std::find_if(classes.begin(), classes.end(), [&](const ClassEntry& e) { return e.code == code; });
    if (read == classes.end())
        return false;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return false;
    auto normal = [&](char32_t c) { return nfc->normalize(icu::UnicodeString(static_cast<UChar32>(c)), status); };
    return normal(read->unicode) == normal(truth) && U_SUCCESS(status);
}

// Characters per second of the dispatching recogniser over the glyphs.
double dispatchSpeed(WorkPage& page, const std::vector<BinaryGlyph>& glyphs)
{
    double seconds = 0;
    for (const BinaryGlyph& g : glyphs) {
        OCR_CHAR ch = page.place(g);
        const auto t0 = std::chrono::steady_clock::now();
        recognize_one_character(page.image(), &ch, 0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    return seconds > 0 ? static_cast<double>(glyphs.size()) / seconds : 0.0;
}

// One character through the dispatcher with the recognition method given
// (0: the T classifier's flow, 2: the neural classifier).
OCR_CHAR readWithMethod(WorkPage& page, const BinaryGlyph& g, int method)
{
    OCR_CHAR ch = page.place(g);
    ch.nType = RECOG_TYPE_CHINESE;
    ch.recog_method = static_cast<uint8_t>(method);
    recognize_one_character(page.image(), &ch, 0);
    return ch;
}

// Characters per second of the neural and the T classifier on the same glyphs.
void neuralSpeed(const std::string& share, const Set& s, const std::vector<BinaryGlyph>& glyphs)
{
    if (glyphs.empty() || !start(share, s) || be_neural_engine_launched(1) != 1)
        return;
    WorkPage page("accuracy_bench_neural");
    double seconds[2] = {0, 0};
    for (int m = 0; m < 2; ++m)
        for (const BinaryGlyph& g : glyphs) {
            const auto t0 = std::chrono::steady_clock::now();
            readWithMethod(page, g, m == 0 ? 0 : 2);
            seconds[m] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
    const double t = seconds[0] > 0 ? glyphs.size() / seconds[0] : 0, n = seconds[1] > 0 ? glyphs.size() / seconds[1] : 0;
    std::printf("%-5s on %zu glyphs: neural %.0f chars/s, T %.0f chars/s, neural/T %.2f\n", codePageName(s.page),
                glyphs.size(), n, t, t > 0 ? n / t : 0.0);
    std::fflush(stdout);
}

// The first families' speed against every family's, on a copy of the set
// that keeps only the T and cosine files.
void speedRatio(const std::string& share, const Set& s, const std::vector<BinaryGlyph>& glyphs)
{
    namespace fs = std::filesystem;
    if (glyphs.empty() || !start(share, s))
        return;
    WorkPage page("accuracy_bench_speed");
    const double all = dispatchSpeed(page, glyphs);
    const fs::path copy = fs::temp_directory_path() / ("glyphon-accuracy-wave1-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(copy, ec);
    fs::create_directories(copy / "dbase", ec);
    fs::copy(fs::path(share) / "dbase" / s.folder, copy / "dbase" / s.folder, ec);
    fs::copy(fs::path(share) / "dbase" / s.common, copy / "dbase" / s.common, ec);
    for (const char* later : {"nt_trans.dat", "nt_recog.dbs", "clas_p.dbs", "clas_p.dat", "clas_p.fac", "clus_t.dbs",
                              "arecog_p.inf", "aux_arg.dat", "a_recog.dbs"})
        fs::remove(copy / "dbase" / s.folder / later, ec);
    double first = 0;
    if (!ec && start(copy.string(), s))
        first = dispatchSpeed(page, glyphs);
    close_recognizing_system();
    fs::remove_all(copy, ec);
    std::printf("%-5s recognize_one_character on %zu glyphs: %.0f chars/s with T and cosine, %.0f with all, ratio %.2f\n",
                codePageName(s.page), glyphs.size(), first, all, all > 0 ? first / all : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string share = argc > 1 ? argv[1] : DEFAULT_SHARE;
    // GLYPHON_ACCURACY_WRONG=1 lists every glyph the T or the neural classifier reads wrong.
    const bool listWrong = std::getenv("GLYPHON_ACCURACY_WRONG") != nullptr;
    // The engine table reaches the neural recogniser by a weak reference.
    int (*volatile neural)(OCR_PAGE_IMAGE*, OCR_CHAR*) = recognize_chinese_character_by_neural_engine;
    // The jamo pass reads components with the template engine's greedy flow,
    // also a weak reference.
    int (*volatile jamoReader)(OCR_CHAR_IMAGE*, OCR_CHAR*, int, int) = Recognize_kana_by_greedy_method;
    if (!neural || !jamoReader)
        return 1;
    const std::string droid = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
    const std::string hana = "/usr/share/fonts/truetype/hanazono/HanaMinA.ttf";
    const std::string unb = "/usr/share/fonts/truetype/unfonts-core/UnBatang.ttf";
    const std::string und = "/usr/share/fonts/truetype/unfonts-core/UnDotum.ttf"; // Droid draws no Hangul
    const std::vector<Set> sets = {{CodePage::GB, "pscr", "pscrcomm", {{droid, ""}, {hana, ""}}},
                                   {CodePage::Big5, "dudo", "pccrcomm", {{droid, ""}, {hana, ""}}},
                                   {CodePage::JIS, "pjcr", "pjcrcomm", {{droid, ""}, {hana, ""}}},
                                   {CodePage::KSC, "pkcr", "pkcrcomm", {{droid, ""}, {und, ""}, {unb, ""}}}};
    std::printf("%-5s %-28s %7s %7s %8s %10s %9s\n", "page", "held-out face", "glyphs", "top-1", "top-10", "chars/s",
                "NN top-1");
    for (const Set& s : sets) {
        bool wanted = argc <= 2;
        for (int i = 2; i < argc; ++i)
            wanted |= std::strcmp(argv[i], codePageName(s.page)) == 0;
        if (!wanted)
            continue;
        if (!start(share, s)) {
            std::printf("%-5s the databases in %s do not start\n", codePageName(s.page), share.c_str());
            continue;
        }
        std::vector<ClassEntry> classes;
        std::string error;
        if (!listClasses(s.page, share, classes, error)) {
            std::printf("%s\n", error.c_str());
            continue;
        }
        std::vector<int32_t> loaded(recog_Cname, recog_Cname + Loaded_class);
        std::vector<BinaryGlyph> speedGlyphs; // the sans face's first glyphs
        for (const FontSpec& face : s.heldOut) {
            GlyphRenderer renderer;
            if (!renderer.open(face, error)) {
                std::printf("%-5s %s\n", codePageName(s.page), error.c_str());
                continue;
            }
            WorkPage page("accuracy_bench");
            JamoPass jamo;
            long tried = 0, top1 = 0, top10 = 0, neural = 0, neuralSame = 0;
            // The neural top-1 by class position in thousands: the coarse
            // step hands it at most 3,000 classes in ascending order.
            long bucketTried[16] = {}, bucketRight[16] = {}, full = 0;
            // The neural misses by cause: the truth not among the classes the
            // coarse step offers, or offered and ranked below another class
            // (some of them past the matching stages' first 3,000).
            long missNotOffered = 0, missPast = 0, missRanked = 0;
            std::vector<int32_t> offered;
            const bool withNeural = be_neural_engine_launched(1) == 1;
            double seconds = 0;
            for (const ClassEntry& e : classes) {
                if (std::find(loaded.begin(), loaded.end(), e.code) == loaded.end())
                    continue;
                BinaryGlyph g;
                RenderStyle style;
                style.pixels = 40;
                if (!renderer.hasGlyph(e.unicode) || !renderer.render(e.unicode, style, g) || !WorkPage::fits(g))
                    continue;
                if (&face == &s.heldOut[0] && speedGlyphs.size() < 1000)
                    speedGlyphs.push_back(g);
                OCR_CHAR ch = page.place(g);
                const auto t0 = std::chrono::steady_clock::now();
                recognize_chinese_character(page.image(), &ch);
                seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                ++tried;
                top1 += ch.Code[0] == e.code;
                top10 += amongCandidates(ch, e.code, 10);
                if (listWrong && ch.Code[0] != e.code) {
                    int rank = -1;
                    for (int k = 0; k < OCR_MAX_CANDIDATES && rank < 0; ++k)
                        rank = ch.Code[k] == e.code ? k : -1;
                    std::printf("      wrong %s: class %d (code %d) read as %d, truth at %d\n",
                                std::filesystem::path(face.path).filename().c_str(),
                                static_cast<int>(std::find(loaded.begin(), loaded.end(), e.code) - loaded.begin()),
                                e.code, ch.Code[0], rank);
                }
                if (withNeural) {
                    const OCR_CHAR read = readWithMethod(page, g, 2);
                    const bool nok = read.Code[0] == e.code;
                    if (listWrong && !nok)
                        std::printf("      NN wrong %s: class %d (code %d, U+%04X) read as %d (U+%04X)\n",
                                    std::filesystem::path(face.path).filename().c_str(),
                                    static_cast<int>(std::find(loaded.begin(), loaded.end(), e.code) - loaded.begin()),
                                    e.code, static_cast<unsigned>(e.unicode), read.Code[0],
                                    static_cast<unsigned>(unicodeOf(classes, read.Code[0])));
                    neural += nok;
                    neuralSame += nok || sameCharacter(classes, read.Code[0], e.unicode);
                    // The neural read left the glyph in the work image.
                    glyphon::classify::groupingOffers(1, &char_image, offered);
                    full += offered.size() > size_t{RECOG_MAX_MIDDLE};
                    const long position = std::find(loaded.begin(), loaded.end(), e.code) - loaded.begin();
                    if (!nok) {
                        const auto at = std::find(offered.begin(), offered.end(), position);
                        if (at == offered.end())
                            ++missNotOffered;
                        else
                            ++missRanked;
                        missPast += at - offered.begin() >= RECOG_MAX_MIDDLE && at != offered.end();
                    }
                    const long at = std::min<long>(position, 15999);
                    bucketTried[at / 1000] += 1;
                    bucketRight[at / 1000] += nok;
                }
                if (s.page == CodePage::KSC && &face == &s.heldOut[1] && e.code >= KSC_FIRST_SYLLABLE &&
                    e.code <= KSC_LAST_SYLLABLE)
                    jamo.add(page, ch, e.code);
            }
            std::printf("%-5s %-28s %7ld %6.2f%% %7.2f%% %10.0f %8.2f%%\n", codePageName(s.page),
                        std::filesystem::path(face.path).filename().c_str(), tried,
                        tried ? 100.0 * top1 / tried : 0.0, tried ? 100.0 * top10 / tried : 0.0,
                        seconds > 0 ? tried / seconds : 0.0, tried && withNeural ? 100.0 * neural / tried : 0.0);
            if (withNeural) {
                std::printf("      NN top-1 %.2f%% counting a reading of a canonically equivalent character right "
                            "(%ld glyphs)\n",
                            tried ? 100.0 * neuralSame / tried : 0.0, neuralSame - neural);
                std::printf("      coarse step offers more than the matching stages' %d on %ld of %ld\n",
                            int{RECOG_MAX_MIDDLE}, full, tried);
                std::printf("      NN misses: %ld not offered by the coarse step, %ld offered and ranked lower (%ld of "
                            "them past the first %d)\n",
                            missNotOffered, missRanked, missPast, int{RECOG_MAX_MIDDLE});
            }
            for (int b = 0; b < 16; ++b)
                if (bucketTried[b])
                    std::printf("      NN top-1, classes %5d..%5d: %ld/%ld\n", b * 1000, b * 1000 + 999, bucketRight[b],
                                bucketTried[b]);
            std::fflush(stdout);
            if (jamo.syllables)
                std::printf("ksc   jamo pass (mode 0) on %s: %ld syllables, %ld read wrong by one jamo, %ld repaired, "
                            "%ld spoiled\n",
                            std::filesystem::path(face.path).filename().c_str(), jamo.syllables, jamo.oneJamo,
                            jamo.repaired, jamo.spoiled);
        }
        speedRatio(share, s, speedGlyphs);
        neuralSpeed(share, s, speedGlyphs);
    }
    close_recognizing_system();
    return 0;
}
