// The template engine's loader and the INI reader on any bytes: a valid small
// template set lies in a private folder, the first input byte picks one of
// its five files, the second how the rest changes it (replaces it, is written
// over it at an offset, or cuts it); the set is loaded and its subsets and
// code lists are read back.
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/TemplateEngine.h"
#include "libs/glyphon/Kernel/fuzz/FuzzFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kDim = 32; // contour directions on a 2 x 2 grid
const char* const kNames[5] = {"rcg_jis.inf", "word_jis.dbs", "info_jis.ini", "farg_jis.dat", "rcg_jis.dbs"};
std::string folder;
std::vector<std::vector<uint8_t>> validBytes;
std::vector<int32_t> middle(RECOG_MAX_MIDDLE);


using glyphonfuzz::writeFile;


} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder = glyphonfuzz::scratchFolder("template-fuzz") + "/";
    const glyphonfuzz::TemplateSetBytes set = glyphonfuzz::templateSetBytes(kDim, {-65, -66, 150, 200, 50, 150});
    validBytes = {set.inf, set.words,
                  glyphonfuzz::text("[Feature Dim]\nfeat_dim=32\nExpStart1=0\nExpNum1=28\n[Class No]\nLoaded_eng=6\n"
                       "[Section No]\nSDF_Hno=0\nSDF_Vno=0\nCLL_Hno=0\nCLL_Vno=0\nT_Hno=2\nT_Vno=2\n"
                       "[Control Flag]\nUsePBA=True\nExistExperts=True\n[Threshold]\nExpTh1=200\nExpTh2=1000\n"
                       "ExpTh11=200\nExpTh12=300\nExpTh13=450\nExpTh21=2000\nExpTh22=1500\nExpTh23=0\n"
                       "[Valid Kanji]\nValidSet1=\x88\x9f\x88\xa0\n[City Kanji]\nCitySet1=\x8es\n"),
                  set.order, set.templates};
    std::strncpy(comm_path, folder.c_str(), sizeof comm_path - 1);
    recog_comm_path = comm_path;
    recog_language = 2;
    SetCodeParameter(2, 2);
    mid_class = middle.data();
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
            writeFile(folder + kNames[i], validBytes[i].data(), validBytes[i].size());
    std::vector<uint8_t> bytes = validBytes[which];
    const uint8_t* rest = data + 2;
    const size_t restSize = size - 2;
    glyphonfuzz::mutate(bytes, data[1], rest, restSize);
    writeFile(folder + kNames[which], bytes.data(), bytes.size());

    if (eng_load_database() == 1) {
        std::vector<int16_t> codes(ENG_MAX_CLASSES + 1);
        int32_t n = 0;
        for (int set = 10; set <= 17; ++set) {
            get_insterested_character_set(set);
            get_index_of_insterested_character_set(set, codes.data(), &n);
        }
        get_index_of_city_keyword_set(codes.data(), &n);
        valid_kanji_in_prercg(150);
    }
    return 0;
}
