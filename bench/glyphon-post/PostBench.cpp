// Post-processing data of the four CJK sets: whether PostLoad takes them,
// their row counts and sample words; the time of DUDO_load_database with and
// without post-processing; FindZirkBin lookups per second; and, on running
// text held out of the word lists (manpages-ja, manpages-zh, debian-faq-ko),
// the share of CJK characters inside a dictionary word of at least two
// characters (longest match) and the share of adjacent pairs the post table
// connects.
//
//   glyphon_post_bench [prefix]   (default: the build folder)
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/api/DeskewService.h"
#include "tools/postfixture/HeldOutText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace glyphon::postfixture;

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Set {
    const char* name;
    const char* recog;
    const char* common;
    const char* iconvName;
    const char* sample; // UTF-8
    int16_t language;   // DUDOInit's language
    std::vector<std::string> texts; // gzip files of held-out text
};

} // namespace

// The services reach the classifier and the checker by weak reference: name
// them here so that the static link brings them in.
int (*const volatile kLinked[])(OCR_DBS_CTRL*) = {init_recognizing_system, init_oecr_system};

int main(int argc, char** argv)
{
    const std::string prefix = argc > 1 ? argv[1] : DEFAULT_PREFIX;
    ::setenv("SUITE_PREFIX", prefix.c_str(), 1);
    const std::string dbase = prefix + "/share/glyphon/dbase";
    Set sets[4] = {
        {"big5", "dudo", "pccrcomm", "BIG5", "\xE4\xB8\xAD\xE5\x9C\x8B", 11, gzipFiles("/usr/share/man/zh_TW/man1", 400)},
        {"gb", "pscr", "pscrcomm", "GB2312", "\xE4\xB8\xAD\xE5\x9B\xBD", 12, gzipFiles("/usr/share/man/zh_CN/man1", 400)},
        {"jis", "pjcr", "pjcrcomm", "SHIFT_JIS", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 10, gzipFiles("/usr/share/man/ja/man1", 400)},
        {"ksc", "pkcr", "pkcrcomm", "EUC-KR", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", 13, {"/usr/share/doc/debian/FAQ/debian-faq.ko.txt.gz"}},
    };
    for (int page = 0; page < 4; ++page) {
        Set& s = sets[page];
        const std::string common = dbase + "/" + s.common + "/";
        // Start-up time of the engine (DUDOInit: the databases of the
        // language), with the post-processor's data and without it.
        // Best of three each, alternating, so that neither side pays for cold caches alone.
        double with = 1e9, without = 1e9;
        for (int round = 0; round < 6; ++round) {
            const int pass = 1 - round % 2;
            OCR_KERNEL_SERVICES services = *OCR_KernelServices();
            if (pass == 1) {
                services.PostInit = nullptr;
                services.PostLoad = nullptr;
                services.PostClose = nullptr;
                OCR_SetKernelServices(&services);
            }
            const auto start = std::chrono::steady_clock::now();
            const int loaded = DUDOInit(s.language);
            double& best = pass == 0 ? with : without;
            best = std::min(best, since(start) * 1000);
            DUDOTerm();
            OCR_SetKernelServices(nullptr);
            if (loaded != 1)
                std::printf("%s: DUDOInit answered %d\n", s.name, loaded);
        }

        SetCodeParameter(page, page);
        PostInit(common.c_str(), page);
        const auto loadStart = std::chrono::steady_clock::now();
        const int post = PostLoad();
        const double postMs = since(loadStart) * 1000;
        std::string sample;
        for (const auto& r : doubleByteRuns(s.sample, s.iconvName))
            for (uint16_t c : r)
                sample += static_cast<char>(c >> 8), sample += static_cast<char>(c & 0xFF);
        std::printf("%s: PostLoad %d (%.1f ms), kana.tri %s, rows %d/%d/%d, %s %s, %d similar groups\n", s.name, post,
                    postMs, fTri ? "open" : "closed", Post_PostCnct.nRows, Post_SimCnct.nRows, Post_CnfuCnct.nRows,
                    s.sample, FindZirkBin(pParamP_All, sample.c_str()) ? "found" : "NOT FOUND", similar_no);
        std::printf("%s: DUDO_load_database (DUDOInit) %.1f ms with post data, %.1f ms without, ratio %.2f\n", s.name, with,
                    without, without > 0 ? with / without : 0);

        // Held-out text.
        long cjk = 0, covered = 0, pairs = 0, connected = 0, lookups = 0;
        double lookupSeconds = 0;
        for (const std::string& f : s.texts) {
            for (const auto& r : doubleByteRuns(gunzip(f), s.iconvName)) {
                for (size_t i = 0; i + 1 < r.size(); ++i) {
                    const int a = Code_to_index(r[i]), b = Code_to_index(r[i + 1]);
                    if (isCjk(page, r[i]) && isCjk(page, r[i + 1])) {
                        ++pairs;
                        connected += word_connect(&Post_PostCnct, a, b);
                    }
                }
                std::vector<char> inWord(r.size(), 0);
                const auto start = std::chrono::steady_clock::now();
                for (size_t i = 0; i < r.size();) {
                    size_t best = 0;
                    for (size_t n = std::min<size_t>(15, r.size() - i); n >= 2 && !best; --n) {
                        std::string w;
                        for (size_t k = 0; k < n; ++k)
                            w += static_cast<char>(r[i + k] >> 8), w += static_cast<char>(r[i + k] & 0xFF);
                        ++lookups;
                        if (FindZirkBin(pParamP_All, w.c_str()))
                            best = n;
                    }
                    for (size_t k = 0; k < best; ++k)
                        inWord[i + k] = 1;
                    i += best ? best : 1;
                }
                lookupSeconds += since(start);
                for (size_t i = 0; i < r.size(); ++i)
                    if (isCjk(page, r[i])) {
                        ++cjk;
                        covered += inWord[i];
                    }
            }
        }
        std::printf("%s: held-out text %zu files, %ld CJK characters, %.1f%% inside a word of >= 2 characters; "
                    "post table connects %.1f%% of %ld adjacent pairs; %.0f FindZirkBin lookups/s\n",
                    s.name, s.texts.size(), cjk, cjk ? 100.0 * covered / cjk : 0, pairs ? 100.0 * connected / pairs : 0,
                    pairs, lookupSeconds > 0 ? lookups / lookupSeconds : 0);
        PostClose();
    }
    return 0;
}
