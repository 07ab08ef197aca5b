// The post-processor's data files on any bytes. The first input byte picks
// the file (word dictionary, SZDD data, connection table, hidden dictionary,
// similar groups, single phrases, kana trigram file) and the code page; the
// rest is the file. Its loader runs, a few lookups ask it, and everything is
// released again.
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/ZirkBin/ZirkKey.h"
#include "libs/glyphon/Kernel/fuzz/FuzzFiles.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string folder;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    if (folder.empty())
        folder = glyphonfuzz::scratchFolder("glyphon-post") + "/";
    const int kind = data[0] % 8;
    const int page = (data[0] >> 3) % 4;
    std::vector<uint8_t> body(data + 1, data + size);
    SetCodeParameter(page, page);
    PostInit(folder.c_str(), page);
    switch (kind) {
    case 0:   // a scrambled dictionary block, stored plain
    case 1: { // the same behind an SZDD header of the block's size
        ocr::post::zirkScramble(body.data(), body.size());
        std::vector<uint8_t> file = body;
        if (kind == 1) {
            const uint32_t n = static_cast<uint32_t>(body.size());
            const uint8_t header[14] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 0,
                                        uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
            file.assign(header, header + 14);
            // Literal groups: each flag byte 0xFF then eight bytes.
            for (size_t i = 0; i < body.size(); i += 8) {
                file.push_back(i % 16 ? 0xFF : 0x7F);
                file.insert(file.end(), body.begin() + long(i), body.begin() + long(std::min(body.size(), i + 8)));
            }
        }
        glyphonfuzz::writeFile(folder + "dic.bin", file);
        if (_TypeDefLoadZirkBinParam* dic = LoadZirkBin("dic.bin")) {
            FindZirkBin(dic, "ab");
            FindZirkBin(dic, "\xA4\xA4");
            FindBcrBin(dic, "abc");
            const char* word = nullptr;
            uint32_t tag = 0;
            int32_t value = 0;
            FindBcrBinWithAttribute(dic, "a", -1, &word, &tag, &value);
            FindBcrBinWithAttribute(dic, nullptr, 0, &word, &tag, &value);
            FreeZirkBin(dic);
        }
        break;
    }
    case 2: {
        glyphonfuzz::writeFile(szPostTbl, body);
        if (CnctTblLoad(szPostTbl, &Post_PostCnct) == 1)
            for (int a = 0; a < 40; ++a)
                word_connect(&Post_PostCnct, a, (a * 37) % 50), HasConnect(&Post_PostCnct, a);
        CnctTblClose(&Post_PostCnct);
        break;
    }
    case 3:
    case 4: {
        glyphonfuzz::writeFile(szHidDic, body);
        HIDDIC dic;
        HiddenDicInit(&dic);
        if (LoadHiddenDic(&dic, szHidDic, kind == 4) == 1) {
            Search_Hidden_Dic(&dic, "abc");
            Search_Hidden_Dic(&dic, "");
        }
        FreeHiddenDic(&dic);
        break;
    }
    case 5:
        glyphonfuzz::writeFile(szSimDat, body);
        SimlarLoad();
        SimlarClose();
        break;
    case 6:
        glyphonfuzz::writeFile(szSingLut, body);
        if (SingLoad() == 1)
            for (int i = -1; i < 70000; i += 97)
                is_single_phrase(i);
        SingClose();
        break;
    default: {
        // An SZDD stream of any bytes, decoded into a buffer of its header size.
        glyphonfuzz::writeFile(folder + "data.lz", body);
        uint32_t n = 0;
        int method = 0;
        if (LzGetFileInformation((folder + "data.lz").c_str(), &n, &method) && n <= (1u << 20)) {
            std::vector<uint8_t> out(n + 1);
            LZReadData((folder + "data.lz").c_str(), out.data(), n, method);
        }
        break;
    }
    }
    PostClose();
    return 0;
}
