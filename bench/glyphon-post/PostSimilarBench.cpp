// Characters per second of the post-processing passes on recognised pages of
// held-out text, with the post data of the build: the similar-character pass
// (process_similar_character, every character marked), the marking pass
// (PostMark, level 4) and the full correction after it (PostMarkAndChange),
// each beside classification (recognize_one_character) of the same pages and
// as a ratio to it.
//
//   glyphon_post_similar_bench [share folder] [characters]
#include "tools/postfixture/RecognisedPages.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostMark.h"
#include "libs/glyphon/Kernel/Post/PostSim.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace glyphon::postfixture;

int main(int argc, char** argv)
{
    const std::string share = argc > 1 ? argv[1] : DEFAULT_SHARE;
    RecogniseOptions options;
    options.share = share;
    options.characters = argc > 2 ? static_cast<size_t>(std::strtoul(argv[2], nullptr, 10)) : 2000;
    const char* const names[4] = {"big5", "gb", "jis", "ksc"};
    std::printf("%-5s %10s %14s %12s %7s %12s %7s %12s %7s   (characters per second)\n", "page", "characters",
                "classify", "similar", "ratio", "PostMark", "ratio", "MarkChange", "ratio");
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
        // Characters per second of a pass run on fresh copies of the pages
        // until half a second has gone by (and at least three times).
        const auto rate = [&](auto pass) {
            double seconds = 0;
            size_t passes = 0;
            while (seconds < 0.5 || passes < 3) {
                RecordPage p(fixture, true);
                auto record = std::make_unique<PAGEINFO>();
                record->lpBlock = p.first();
                seconds += pass(p, *record);
                ++passes;
            }
            return static_cast<double>(fixture.characters() * passes) / seconds;
        };
        const auto timed = [](auto f) {
            const auto t0 = std::chrono::steady_clock::now();
            f();
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        };
        const double similar = rate([&](RecordPage& p, PAGEINFO&) {
            return timed([&] { process_similar_character(p.first(), static_cast<signed char>(page)); });
        });
        const double mark = rate([&](RecordPage& p, PAGEINFO& r) {
            return timed([&] { PostMark(p.first(), nullptr, nullptr, &r, 4, 0); });
        });
        const double change = rate([&](RecordPage& p, PAGEINFO& r) {
            PostMark(p.first(), nullptr, nullptr, &r, 4, 0);
            return timed([&] { PostMarkAndChange(p.first(), szUserDic, nullptr, &r, 0, 0); });
        });
        PostClose();
        const double classifyRate = classify > 0 ? static_cast<double>(fixture.characters()) / classify : 0;
        const auto ratio = [&](double r) { return classifyRate > 0 ? r / classifyRate : 0.0; };
        std::printf("%-5s %10zu %14.0f %12.0f %6.0fx %12.0f %6.0fx %12.0f %6.0fx%s\n", names[page], fixture.characters(),
                    classifyRate, similar, ratio(similar), mark, ratio(mark), change, ratio(change),
                    loaded == 1 ? "" : "  (no post data)");
        std::fflush(stdout);
    }
    return 0;
}
