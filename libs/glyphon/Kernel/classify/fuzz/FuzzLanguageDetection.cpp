// The language-detection engine's loader and the INI reader on any bytes: a
// valid small detection set lies in a private folder, the first input byte
// picks one of its five files, the second how the rest changes it; the set is
// loaded afresh and, when it loads, a fixed character is read with it.
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/classify/LanguageDetection.h"
#include "libs/glyphon/Kernel/fuzz/FuzzFiles.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kDim = 36; // crossing counts and contour directions, 2 x 2 grids
const char* const kNames[5] = {"rcg_gc.inf", "word_gc.dbs", "info_gc.ini", "farg_gc.dat", "rcg_gc.dbs"};
std::string folder;
std::vector<std::vector<uint8_t>> validBytes;
OCR_CHAR_IMAGE image{};



} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder = glyphonfuzz::scratchFolder("detection-fuzz") + "/";
    const glyphonfuzz::TemplateSetBytes set = glyphonfuzz::templateSetBytes(kDim, {500, 501, -65, -79});
    validBytes = {set.inf, set.words,
                  glyphonfuzz::text("[Feature Dim]\nfeat_dim=36\nExpStart1=0\nExpNum1=4\n[Class No]\nLoaded_eng=4\n"
                       "[Section No]\nSDF_Hno=2\nSDF_Vno=2\nCLL_Hno=0\nCLL_Vno=0\nT_Hno=2\nT_Vno=2\n"
                       "[Control Flag]\nUsePBA=False\nExistExperts=True\n[Range]\nGC start=1\nGC end=1\n"
                       "ENG start=2\nENG end=3\n[Threshold]\nExpTh1=200\nExpTh2=1000\n"
                       "ExpTh11=200\nExpTh12=300\nExpTh13=450\nExpTh21=2000\nExpTh22=1500\nExpTh23=0\n"),
                  set.order, set.templates};
    // An L of 20 x 30 pixels.
    image.coord = OCR_COORDINATE{0, 0, 19, 29};
    image.row_bytes = 3;
    image.col_bytes = 4;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x)
            if (x < 5 || y > 24)
                image.bits[y * 3 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    mem_init_bank();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t which = data[0] % 5;
    for (size_t i = 0; i < 5; ++i)
        if (i != which)
            glyphonfuzz::writeFile(folder + kNames[i], validBytes[i].data(), validBytes[i].size());
    std::vector<uint8_t> bytes = validBytes[which];
    glyphonfuzz::mutate(bytes, data[1], data + 2, size - 2);
    glyphonfuzz::writeFile(folder + kNames[which], bytes.data(), bytes.size());

    term_LD_eng();
    if (init_LD_eng(3, folder.c_str()) == 1) {
        OCR_CHAR_IMAGE work = image;
        OCR_CHAR ch{};
        int codePage = 0, distance = 0, unsure = 0;
        Detect_codepage_by_greedy_method(&work, &ch, 4, &codePage, &distance, &unsure);
        GetCodePageByPosition(data[1]);
    }
    return 0;
}
