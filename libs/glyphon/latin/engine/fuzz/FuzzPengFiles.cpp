// The template recogniser's five files from the input: either one valid
// file replaced, overwritten or cut by it, or the input cut into all five.
// Every load answers 1 or -1; a loaded database reads a fixed image, and the
// parameter reader runs over the parameter file as written.
#include "libs/glyphon/Kernel/fuzz/FuzzFiles.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/engine/peng/PengFiles.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const kNames[5] = {"rcg_big.inf", "word_big.dbs", "info_big.ini", "farg_big.dat", "rcg_big.dbs"};

std::map<std::string, std::vector<uint8_t>> validFiles()
{
    peng::DatabaseContents db;
    db.grids = {6, 6, 4, 4, 0, 0}; // 44 features
    const int D = peng::featureCount(db.grids);
    db.weights.assign(static_cast<size_t>(D), 20.0f);
    for (int k = 0; k < D; ++k)
        db.order.push_back(static_cast<uint8_t>(D - 1 - k));
    for (int c = 0; c < 20; ++c) {
        db.codes.push_back(static_cast<int16_t>(-(65 + c)));
        std::vector<uint8_t> t(static_cast<size_t>(D));
        for (int k = 0; k < D; ++k)
            t[static_cast<size_t>(k)] = static_cast<uint8_t>((c * 37 + k * 11) & 0xFF);
        db.templates.push_back(t);
    }
    db.experts = true;
    db.exp_num1 = 20;
    db.thresholds = {300, 400, 100, 200, 300, 150, 250, 350};
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& [name, bytes] : peng::databaseFiles(db))
        out[name] = std::vector<uint8_t>(bytes.begin(), bytes.end());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = glyphonfuzz::scratchFolder("peng-files") + "/";
    static const auto valid = validFiles();
    if (size < 2)
        return 0;
    auto files = valid;
    if (data[0] & 0x80) {
        // Four lengths (4 bytes a unit) after the first byte, then the
        // five files one after another; the last takes what is left.
        size_t pos = std::min<size_t>(size, 6);
        for (int f = 0; f < 5; ++f) {
            const size_t want = f < 4 && static_cast<size_t>(f + 1) < size ? data[f + 1] * 4u : size;
            const size_t n = std::min(want, size - pos);
            files[kNames[f]].assign(data + pos, data + pos + n);
            pos += n;
        }
    } else {
        glyphonfuzz::mutate(files[kNames[data[0] % 5]], data[1], data + 2, size - 2);
    }
    for (const auto& [name, bytes] : files)
        glyphonfuzz::writeFile(folder + name, bytes);

    DUVAD_mem_init_bank();
    const int r = PENG_Init_System(0, folder.c_str());
    if (r != 1 && r != -1)
        std::abort();
    if (r == 1) {
        uint8_t img[2 * 12] = {};
        for (int y = 0; y < 12; ++y)
            img[y * 2] = static_cast<uint8_t>(0x3C | (y == 0 || y == 11 ? 0xFF : 0));
        int16_t code = 0;
        for (int expert : {0, 1, 3, 4})
            PENG_Recog_Char(img, 12, 12, 2, 16, expert, &code);
    }
    PENG_Term_System();
    DUVAD_mem_close_bank();

    const std::string ini = folder + "info_big.ini";
    char out[128];
    for (const char* key : {"feat_dim", "ExpTh11", "Loaded_eng", "SDF_Hno"})
        for (const char* section : {"Feature Dim", "Threshold", "Class No", "Section No"})
            ocn_OCR_GetProfileString(section, key, "0", out, 127, ini.c_str());
    return 0;
}
