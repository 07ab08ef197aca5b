// Test support: one template-engine data set (feature header, class codes,
// parameters, feature order, templates) written the way the readers expect
// it; cases change single fields before writing.
#pragma once

#include "tools/testkit/Sandbox.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace classifytest {

inline void put16(std::string& out, int v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

inline void putFloat(std::string& out, float f)
{
    char b[4];
    std::memcpy(b, &f, 4);
    out.append(b, 4);
}

// One template set of a code page, written the way the reader expects it;
// the cases change single fields before writing.
struct TemplateSet {
    int dim = 32; // contour directions on a 2 x 2 grid
    std::vector<int> codes = {-65, -66, 150, 200, 50, 150};
    std::vector<uint8_t> order;
    // INI values by "section/key"; an absent key is not written.
    std::map<std::string, std::string> ini = {
        {"Feature Dim/feat_dim", "32"}, {"Feature Dim/ExpStart1", "0"},  {"Feature Dim/ExpNum1", "28"},
        {"Class No/Loaded_eng", "6"},   {"Section No/SDF_Hno", "0"},     {"Section No/SDF_Vno", "0"},
        {"Section No/CLL_Hno", "0"},    {"Section No/CLL_Vno", "0"},     {"Section No/T_Hno", "2"},
        {"Section No/T_Vno", "2"},      {"Control Flag/UsePBA", "True"}, {"Control Flag/ExistExperts", "True"},
        {"Threshold/ExpTh1", "200"},    {"Threshold/ExpTh2", "1000"},    {"Threshold/ExpTh11", "200"},
        {"Threshold/ExpTh12", "300"},   {"Threshold/ExpTh13", "450"},    {"Threshold/ExpTh21", "2000"},
        {"Threshold/ExpTh22", "1500"},  {"Threshold/ExpTh23", "0"},
    };
    long long cutTemplates = 0; // bytes taken off the template file
    std::map<int, std::vector<uint8_t>> records; // templates of chosen classes (dim bytes)

    TemplateSet()
    {
        for (int i = 0; i < dim; ++i)
            order.push_back(static_cast<uint8_t>(i));
    }

    uint8_t templateByte(int c, int i) const { return static_cast<uint8_t>(c * 7 + i); }

    void write(const suite::test::Sandbox& box, const char* suffix, const std::string& folder = "comm/") const
    {
        const std::string s = suffix;
        std::string inf;
        put16(inf, dim);
        putFloat(inf, 0.0f);
        for (int i = 0; i < dim; ++i)
            putFloat(inf, 1.0f + static_cast<float>(i));
        box.write(folder + "rcg_" + s + ".inf", inf);
        std::string words;
        put16(words, 0);
        put16(words, static_cast<int>(codes.size()));
        for (int c : codes)
            put16(words, c);
        box.write(folder + "word_" + s + ".dbs", words);
        box.write(folder + "farg_" + s + ".dat", std::string(order.begin(), order.end()));
        std::string rcg;
        for (size_t c = 0; c < codes.size(); ++c) {
            rcg += "\xAA\xBB";
            const auto own = records.find(static_cast<int>(c));
            for (int i = 0; i < dim; ++i)
                rcg += static_cast<char>(own != records.end() ? own->second[static_cast<size_t>(i)]
                                                              : templateByte(static_cast<int>(c), i));
        }
        rcg.resize(rcg.size() - static_cast<size_t>(std::min<long long>(cutTemplates, static_cast<long long>(rcg.size()))));
        box.write(folder + "rcg_" + s + ".dbs", rcg);
        std::map<std::string, std::string> sections;
        for (const auto& [name, value] : ini) {
            const auto slash = name.find('/');
            sections[name.substr(0, slash)] += name.substr(slash + 1) + "=" + value + "\n";
        }
        std::string text;
        for (const auto& [section, lines] : sections)
            text += "[" + section + "]\n" + lines;
        box.write(folder + "info_" + s + ".ini", text);
    }
};

} // namespace classifytest
