// The VAROZ sub-engine's three files on any bytes. A valid set of the
// system's slot lies in a private folder; the first input byte picks the file
// (clusters, factors, templates), the second how the rest changes it
// (replaces it, is written over it at an offset, or cuts it); CreateEngine
// runs, a character is read when an engine came up, and FreeEngine releases
// everything.
#include "libs/glyphon/Kernel/classify/VarozEngine.h"
#include "libs/glyphon/Kernel/fuzz/FuzzFiles.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string folder;
std::vector<std::vector<uint8_t>> valid;
const char* const kNames[3] = {"groupp2.dbs", "factorp2.dbs", "pc120p2.dbs"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder = glyphonfuzz::scratchFolder("glyphon-varoz") + "/";
    using ocr::varoz::Template;
    std::vector<ocr::varoz::Group> groups = {{"PUAC", {Template{'A', 1, 40, std::vector<uint8_t>(TU_FEATURE_DIM, 3)}}},
                                             {"PDC", {Template{'0', 0, 40, std::vector<uint8_t>(TU_FEATURE_DIM, 9)},
                                                      Template{'1', 0, 40, std::vector<uint8_t>(TU_FEATURE_DIM, 1)}}}};
    const std::vector<uint8_t> centres(2 * TU_FEATURE_DIM, 4);
    ocr::varoz::write_clusters((folder + kNames[0]).c_str(), TU_FEATURE_DIM, centres, {{0, 1}, {1, 2}});
    ocr::varoz::write_factors((folder + kNames[1]).c_str(), std::vector<int32_t>(TU_FEATURE_DIM, 7));
    ocr::varoz::write_templates((folder + kNames[2]).c_str(), 1, groups);
    for (const char* n : kNames)
        valid.push_back(glyphonfuzz::readFile(folder + n));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    if (folder.empty())
        LLVMFuzzerInitialize(nullptr, nullptr);
    const int which = data[0] % 3;
    std::vector<uint8_t> file = valid[static_cast<size_t>(which)];
    const uint8_t* rest = data + 2;
    const size_t n = size - 2;
    glyphonfuzz::mutate(file, data[1], rest, n);
    for (int i = 0; i < 3; ++i)
        glyphonfuzz::writeFile(folder + kNames[i], i == which ? file : valid[static_cast<size_t>(i)]);
    if (CreateEngine(folder.c_str(), 0x20054) == 1) {
        uint8_t bits[40 * 4] = {};
        for (int y = 5; y < 35; ++y)
            bits[y * 4 + 1] = 0xF0;
        tagCHRIMG image{24, 40, 3, 4, bits};
        tagCANDIDATE out[3];
        ReadCharImage(&image, 0x20054, out, 3);
    }
    FreeEngine();
    return 0;
}
