// Characters per second of the similar-character pass after recognition
// (process_similar_character, every character marked, with the post data of
// the build) beside those of classification (recognize_one_character) on the
// same recognised pages of held-out text, and their ratio.
//
//   glyphon_post_similar_bench [share folder] [characters]
#include "tools/postfixture/RecognisedPages.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostSim.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace glyphon::postfixture;

int main(int argc, char** argv)
{
    const std::string share = argc > 1 ? argv[1] : DEFAULT_SHARE;
    RecogniseOptions options;
    options.share = share;
    options.characters = argc > 2 ? static_cast<size_t>(std::strtoul(argv[2], nullptr, 10)) : 2000;
    const char* const names[4] = {"big5", "gb", "jis", "ksc"};
    std::printf("%-5s %10s %18s %22s %8s\n", "page", "characters", "classification/s", "similar pass/s", "ratio");
    for (int page = 0; page < 4; ++page) {
        options.page = page;
        Fixture fixture;
        double classify = 0;
        std::string error;
        if (!recognise(options, fixture, classify, error)) {
            std::printf("%-5s %s\n", names[page], error.c_str());
            continue;
        }
        SetCodeParameter(page, page);
        const std::string common = share + "/dbase/" + commonFolder(page) + "/";
        PostInit(common.c_str(), page);
        const int loaded = PostLoad();
        double seconds = 0;
        size_t passes = 0;
        while (seconds < 0.5 || passes < 3) {
            RecordPage p(fixture, true);
            const auto t0 = std::chrono::steady_clock::now();
            process_similar_character(p.first(), static_cast<signed char>(page));
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            ++passes;
        }
        PostClose();
        const double n = static_cast<double>(fixture.characters());
        const double classifyRate = classify > 0 ? n / classify : 0;
        const double passRate = seconds > 0 ? n * static_cast<double>(passes) / seconds : 0;
        std::printf("%-5s %10zu %18.0f %22.0f %8.1f%s\n", names[page], fixture.characters(), classifyRate, passRate,
                    classifyRate > 0 ? passRate / classifyRate : 0.0, loaded == 1 ? "" : "  (no post data)");
        std::fflush(stdout);
    }
    return 0;
}
