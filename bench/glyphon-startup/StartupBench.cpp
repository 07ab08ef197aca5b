// Starts the engine from an installed (or the build's) share/glyphon for each
// of the 13 recognition languages, through the deskew service's DUDOInit and
// the recognise command of glyphonMain on a blank page, and prints each
// answer, whether the English checker and the font detector came up, and the
// time of each start.
//
//   glyphon_startup_bench [prefix]      (default: the build folder)
#include "libs/glyphon/Kernel/classify/EnglishChecker.h"
#include "libs/glyphon/Kernel/classify/FeatureDatabase.h"
#include "libs/glyphon/api/DeskewService.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/tests/WhiteBitmap.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

int main(int argc, char** argv)
{
    const std::string prefix = argc > 1 ? argv[1] : DEFAULT_PREFIX;
    ::setenv("SUITE_PREFIX", prefix.c_str(), 1);
    char folder[] = "/tmp/glyphon-startup-XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    const std::string page = std::string(folder) + "/page.bmp";
    std::ofstream(page, std::ios::binary) << resulttest::bitmapBytes(64, 48);
    FSSpec spec{};
    FSPathMakeSpec(page.c_str(), &spec);
    int failures = 0;
    std::printf("language  DUDOInit  checker  detector  load s   recognise\n");
    for (int16_t language = 1; language <= 13; ++language) {
        const auto start = std::chrono::steady_clock::now();
        const int loaded = DUDOInit(language);
        const int checker = ocr::oecr::loaded();
        const int detector = FontFaceIdActive;
        DUDOTerm();
        const double seconds = since(start);
        OCR_Input input{};
        input.imageSpec = &spec;
        input.language = language;
        int16_t status = 0, finished = 0;
        const int recognised = glyphonMain(OCR_CMD_RECOGNIZE, &input, &status);
        glyphonMain(OCR_CMD_FINISH, nullptr, &finished);
        std::printf("%8d  %8d  %7d  %8d  %6.2f   %d (status %d)\n", language, loaded, checker, detector, seconds,
                    recognised, status);
        failures += loaded != 1 || recognised != 0;
    }
    std::remove(page.c_str());
    ::rmdir(folder);
    std::printf("%d of 13 languages failed to start\n", failures);
    return failures ? 1 : 0;
}
