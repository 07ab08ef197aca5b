/*
 * Turns gzip-compressed UTF-8 documents into runs of two-byte codes of one code page.
 * heldOutSource picks the files and the iconv name; a caller passes each file through gunzip and
 * its text, with that name, through doubleByteRuns, then sorts script from symbols with isCjk.
 * Nothing is kept between calls, and a file or folder that cannot be read yields empty results,
 * not an error.
 */
#include "tools/postfixture/HeldOutText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iconv.h>
#include <zlib.h>

namespace glyphon::postfixture {

std::string gunzip(const std::string& path)
{
    std::string out;
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f)
        return out;
    char buffer[65536];
    int n;
    // gzread gives 0 at the end and -1 on an error, so a damaged file yields the text read before
    // the damage.
    while ((n = gzread(f, buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    gzclose(f);
    return out;
}

std::vector<std::string> gzipFiles(const char* folder, size_t limit)
{
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code a missing folder gives an empty list instead of an exception.
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".gz")
            out.push_back(e.path().string());
    // Directory order is unspecified: sorting before the cut makes the limit keep the same files
    // each time.
    std::sort(out.begin(), out.end());
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

std::vector<std::vector<uint16_t>> doubleByteRuns(const std::string& utf8, const char* iconvName)
{
    // Starts with one empty run so that back() is valid; the last run may stay empty.
    std::vector<std::vector<uint16_t>> out(1);
    iconv_t cd = iconv_open(iconvName, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<uint8_t>(utf8[i]);
        // The length comes from the lead byte, cut to the bytes left so that a truncated last
        // character is not read past the end.
        const size_t len = std::min<size_t>(c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4, utf8.size() - i);
        char in[4], bytes[8];
        std::memcpy(in, utf8.data() + i, len);
        char* src = in;
        char* dst = bytes;
        size_t srcLeft = len, dstLeft = sizeof bytes;
        // Resets the converter, so a failed character leaves no state for the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1);
        // Only an exact two-byte result joins the run; an ASCII letter converts to one byte and
        // ends it.
        if (ok && sizeof bytes - dstLeft == 2)
            out.back().push_back(
                static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) << 8 | static_cast<uint8_t>(bytes[1])));
        else if (!out.back().empty())
            out.emplace_back();
        i += len;
    }
    iconv_close(cd);
    return out;
}

bool isCjk(int page, uint16_t c)
{
    switch (page) {
    case 0: return c >= 0xA440 && c <= 0xF9FE;
    case 1: return c >= 0xB0A1 && c <= 0xF7FE;
    case 2: return (c >= 0x829F && c <= 0x8396) || c >= 0x889F;
    default: return (c >= 0xB0A1 && c <= 0xC8FE) || c >= 0xCAA1;
    }
}

HeldOutSource heldOutSource(int page, size_t fileLimit)
{
    switch (page) {
    case 0: return {"BIG5", gzipFiles("/usr/share/man/zh_TW/man1", fileLimit)};
    case 1: return {"GB2312", gzipFiles("/usr/share/man/zh_CN/man1", fileLimit)};
    case 2: return {"SHIFT_JIS", gzipFiles("/usr/share/man/ja/man1", fileLimit)};
    default: return {"EUC-KR", {"/usr/share/doc/debian/FAQ/debian-faq.ko.txt.gz"}};
    }
}

} // namespace glyphon::postfixture
