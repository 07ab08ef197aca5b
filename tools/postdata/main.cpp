// postdata: writes the post-processing files of a CJK code page.
//
//   postdata --codepage big5|gb|jis|ksc --out COMMONFOLDER [--references RECOGFOLDER] [--limit N]
#include "tools/postdata/PostDataBuilder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace glyphon::postdata;

// Exit status: 0 when the files are written, 1 when the build fails, 2 when the arguments are not
// understood.
int main(int argc, char** argv)
{
    Options options;
    bool havePage = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that ends the command line has no value to take, so it falls through to the
        // last branch with the unknown ones: that clears havePage and ends the loop.
        const bool more = i + 1 < argc;
        if (a == "--codepage" && more)
            havePage = pageFromName(argv[++i], options.page);
        else if (a == "--out" && more)
            options.outFolder = argv[++i];
        else if (a == "--references" && more)
            options.referencesFolder = argv[++i];
        else if (a == "--limit" && more)
            options.wordLimit = std::atoi(argv[++i]);
        else
            havePage = false, i = argc;
    }
    if (!havePage || options.outFolder.empty()) {
        std::fprintf(stderr, "usage: postdata --codepage big5|gb|jis|ksc --out FOLDER [--references FOLDER] [--limit N]\n");
        return 2;
    }
    // Flushed line by line, so progress shows at once even when stdout is a pipe or a file.
    options.progress = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    const auto start = std::chrono::steady_clock::now();
    Report report;
    std::string error;
    if (buildPostData(options, report, error) != 1) {
        std::fprintf(stderr, "postdata: %s\n", error.c_str());
        return 1;
    }
    std::printf("post %s: %d words, %d files, %.1f s\n", pageName(options.page), report.words,
                static_cast<int>(report.files.size()),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
