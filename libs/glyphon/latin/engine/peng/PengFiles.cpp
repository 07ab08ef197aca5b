/*
 * Serialises a database into in-memory byte strings keyed by file name, touching no disk. D and C
 * come from the lengths of weights and codes alone, so order and each template must hold D
 * entries, and templates C. The local helpers append little-endian numbers whatever the host's
 * byte order.
 */
#include "libs/glyphon/latin/engine/peng/PengFiles.h"

#include <cstring>
#include <sstream>

namespace peng {
namespace {

// Keeps only the low 16 bits: -65 is appended as BF FF.
void i16(std::string& out, int v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void f32(std::string& out, float f)
{
    uint32_t u;
    // Takes the bit pattern, not the value: 1.0f goes out as 00 00 80 3F.
    std::memcpy(&u, &f, sizeof u);
    for (int k = 0; k < 4; ++k)
        out += static_cast<char>((u >> (8 * k)) & 0xFF);
}

} // namespace

std::map<std::string, std::string> databaseFiles(const DatabaseContents& db)
{
    const int D = static_cast<int>(db.weights.size());
    const int C = static_cast<int>(db.codes.size());
    std::map<std::string, std::string> files;
    // Stays valid while later files are added, as std::map never moves its elements.
    std::string& inf = files["rcg_big.inf"];
    i16(inf, D);
    f32(inf, 1.0f);
    for (float w : db.weights)
        f32(inf, w);
    std::string& word = files["word_big.dbs"];
    i16(word, 0);
    i16(word, C);
    for (int16_t c : db.codes)
        i16(word, c);
    std::ostringstream ini;
    const Grids& g = db.grids;
    ini << "[Feature Dim]\nfeat_dim=" << D << "\nExpStart1=" << db.exp_start1 << "\nExpNum1=" << db.exp_num1
        << "\n\n[Class No]\nLoaded_eng=" << C << "\n\n[Section No]\nSDF_Hno=" << g.sdf_h << "\nSDF_Vno=" << g.sdf_v
        << "\nCLL_Hno=" << g.cll_h << "\nCLL_Vno=" << g.cll_v << "\nT_Hno=" << g.t_h << "\nT_Vno=" << g.t_v
        << "\n\n[Control Flag]\nUsePBA=FALSE\nExistExperts=" << (db.experts ? "TRUE" : "FALSE") << "\n";
    if (db.experts) {
        // Runs parallel to thresholds: reordering one alone would mislabel values.
        static const char* const names[8] = {"ExpTh1",  "ExpTh2",  "ExpTh11", "ExpTh12",
                                             "ExpTh13", "ExpTh21", "ExpTh22", "ExpTh23"};
        ini << "\n[Threshold]\n";
        for (int k = 0; k < 8; ++k)
            ini << names[k] << "=" << db.thresholds[static_cast<size_t>(k)] << "\n";
    }
    files["info_big.ini"] = ini.str();
    files["farg_big.dat"] = std::string(db.order.begin(), db.order.end());
    std::string& dbs = files["rcg_big.dbs"];
    for (const auto& t : db.templates) {
        // Two zero bytes precede each template, making records of 2 + D bytes.
        i16(dbs, 0);
        dbs.append(t.begin(), t.end());
    }
    return files;
}

} // namespace peng
