// The classifier's side files on any bytes: the English checker's
// "feature.set", a user-trained set "train0.dbs" and the Korean component
// table "KSC_CPNT.TBL". A valid file of each lies in a private folder; the
// first input byte picks one, the second how the rest changes it (replaces
// it, is written over it at an offset, or cuts it), and its reader runs.
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/EnglishChecker.h"
#include "libs/glyphon/Kernel/classify/FeatureDatabase.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"
#include "libs/glyphon/Kernel/classify/UserTraining.h"
#include "libs/glyphon/Kernel/fuzz/FuzzFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kClasses = 20;
std::string folder, commonFolder, trainFolder;
// recog_Cname points into this buffer for the rest of the process, so the vector must not be
// resized after start-up.
std::vector<int32_t> codes(kClasses + RECOG_USER_CODES);
OCR_DBS_CTRL ctrl{};

void put16(std::vector<uint8_t>& out, int v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Goes through the real writer and reads the file back, so the sample follows the writer's layout.
// It needs commonFolder to be set and the folder to exist.
std::vector<uint8_t> validFeatureSet()
{
    ocr::oecr::FeatureSet s;
    s.classPtr = 2;
    s.p.assign(2 * OECR_ROW_BYTES, 100);
    s.logP.assign(2 * OECR_ROW_BYTES, 3);
    s.logP1.assign(2 * OECR_ROW_BYTES, 5);
    s.classNumAl[0] = 2;
    s.oecrClass[0] = 'l';
    s.oecrClass[1] = '1';
    s.feaSet[1] = 1;
    s.tolerance[0] = s.tolerance[1] = 200;
    const std::string path = commonFolder + "feature.set";
    if (ocr::oecr::write_feature_set(path, s) != 1)
        std::abort();
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    // c is an int so that a data byte of 0xFF stays distinct from EOF.
    for (int c; (c = std::fgetc(f)) != EOF;)
        bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return bytes;
}

// Built by hand from 16-bit numbers, low byte first: 12 bytes of header, 4 for the next two
// numbers, 368 of filler and 12 for the last six numbers, 396 in all.
std::vector<uint8_t> validTrainingSet()
{
    std::vector<uint8_t> out;
    for (int v : {2, kClasses, 128, 3, 24, 32})
        put16(out, v);
    put16(out, 1500);
    put16(out, 1600);
    // 128 and 32 must agree with T_DIM and AUX_T_DIM as set at start-up, and all three lengths
    // with the header above.
    out.insert(out.end(), 2 * (24 + 128 + 32), 7);
    put16(out, 2);
    put16(out, kClasses);
    put16(out, kClasses + 1);
    put16(out, 0);
    put16(out, 1);
    put16(out, kClasses + 1);
    return out;
}

std::vector<uint8_t> validComponentTable()
{
    std::vector<uint8_t> out;
    // Each row is five numbers, 10 bytes, and the last is 0 in every third row. Row 4 holds
    // KSC_FIRST_SYLLABLE + 4, 5, 287, 317 and 287.
    for (int r = 0; r < KSC_SYLLABLES; ++r)
        for (int v : {KSC_FIRST_SYLLABLE + r, 1 + r % 5, 283 + r % 19, 313 + r % 21, r % 3 ? 283 + r % 27 : 0})
            put16(out, v);
    return out;
}

// read is a plain function pointer, so the lambdas stored in it can capture nothing and reach
// their state through globals.
struct Entry {
    std::string path;
    std::vector<uint8_t> valid;
    void (*read)();
};
std::vector<Entry> entries;

using glyphonfuzz::writeFile;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string made = glyphonfuzz::scratchFolder("classifysidefuzz");
    folder = made + "/pkcr/";
    commonFolder = made + "/pkcrcomm/";
    trainFolder = made + "/UserTrained/";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(commonFolder);
    std::filesystem::create_directories(trainFolder + "pkcr");
    // Static because recog_dbs_path keeps a pointer into this string after the function returns.
    static std::string dbs = folder;
    recog_dbs_path = dbs.data();
    OCR_CHAR_SET = kClasses;
    T_DIM = 128;
    clus_num = 3;
    AUX_T_DIM = 32;
    recog_clus_no = 3;
    recog_Cname = codes.data();
    std::snprintf(ctrl.szCommonPath, sizeof ctrl.szCommonPath, "%s", commonFolder.c_str());
    train_set_folder(trainFolder.c_str());
    // validFeatureSet writes into commonFolder, so the folders have to be made before this line.
    entries.push_back({commonFolder + "feature.set", validFeatureSet(), [] { init_oecr_system(&ctrl); }});
    entries.push_back({trainFolder + "pkcr/train0.dbs", validTrainingSet(), [] {
                           // The release comes before the read so that a set left by the previous
                           // input is not carried into this one.
                           free_training_system();
                           char list[4 * 256];
                           train_get_dbs(list, 256);
                       }});
    entries.push_back({folder + "KSC_CPNT.TBL", validComponentTable(), [] {
                           release_KSC_component_table();
                           Load_KSC_component_table();
                       }});
    // All files start out valid, so that an input disturbs only the one it picks.
    for (const Entry& e : entries)
        writeFile(e.path, e.valid);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const Entry& e = entries[data[0] % entries.size()];
    // The + 1 lets the offset reach the end of the file, which means a pure append or a cut that
    // removes nothing. For the 396-byte training set, bytes 90 01 give 400 % 397 = 3.
    const size_t at = (data[2] | (data[3] << 8)) % (e.valid.size() + 1);
    std::vector<uint8_t> bytes;
    switch (data[1] % 3) {
    case 0:
        // The offset is not used here, so its two bytes count as content and the new file has at
        // least two bytes.
        bytes.assign(data + 2, data + size);
        break;
    case 1:
        bytes = e.valid;
        // The file grows only when the payload runs past its end: 10 bytes at offset 390 of 396
        // make it 400 long, while a shorter payload leaves the tail as it was.
        if (bytes.size() < at + (size - 4))
            bytes.resize(at + (size - 4));
        std::copy(data + 4, data + size, bytes.begin() + static_cast<long>(at));
        break;
    default:
        bytes.assign(e.valid.begin(), e.valid.begin() + static_cast<long>(at));
        break;
    }
    writeFile(e.path, bytes);
    e.read();
    // Puts the valid file back, so the next input does not start from this one's damage.
    writeFile(e.path, e.valid);
    return 0;
}
