// Shared ground of the engine's file fuzz targets: a private scratch folder
// made once, and the whole-file reads and writes each run does in it. Any
// failure here is the harness's own, so it aborts rather than letting a run
// go on against a file that was never written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

namespace glyphonfuzz {

// A new private folder (no trailing slash) in the caller's temporary folder,
// else a memory-backed one when there is one: every run rewrites a file.
inline std::string scratchFolder(const char* prefix)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp == '/'                ? tmp
                                    : ::access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                                                      : "/tmp") +
                        "/" + prefix + "-XXXXXX";
    const char* made = ::mkdtemp(templ.data());
    if (!made)
        std::abort();
    return made;
}

inline void put16(std::vector<uint8_t>& out, int v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

inline std::vector<uint8_t> text(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

// The four binary files of a small template set of `dim` features (the
// information, the class codes, the feature order and one template per class,
// each template's bytes c * 7 + i), in the order the engine's file names list
// them around the INI file.
struct TemplateSetBytes {
    std::vector<uint8_t> inf, words, order, templates;
};

inline TemplateSetBytes templateSetBytes(int dim, std::initializer_list<int> codes)
{
    TemplateSetBytes b;
    put16(b.inf, dim);
    for (int i = 0; i < 4 * (dim + 1); ++i)
        b.inf.push_back(i % 4 == 3 ? 0x3F : 0);
    put16(b.words, 0);
    put16(b.words, static_cast<int>(codes.size()));
    for (int c : codes)
        put16(b.words, c);
    for (int i = 0; i < dim; ++i)
        b.order.push_back(static_cast<uint8_t>(i));
    for (int c = 0; c < static_cast<int>(codes.size()); ++c) {
        put16(b.templates, 0);
        for (int i = 0; i < dim; ++i)
            b.templates.push_back(static_cast<uint8_t>(c * 7 + i));
    }
    return b;
}

inline std::vector<uint8_t> readFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        std::abort();
    int c;
    while ((c = std::fgetc(f)) != EOF)
        bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return bytes;
}

inline void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    writeFile(path, bytes.data(), bytes.size());
}

// Changes a valid file by the input: mode 0 replaces it with the rest, 1
// writes the rest from its second byte on over it at the offset its first
// byte picks (growing it past the end), 2 cuts it at that offset.
inline void mutate(std::vector<uint8_t>& file, uint8_t mode, const uint8_t* rest, size_t n)
{
    switch (mode % 3) {
    case 0:
        file.assign(rest, rest + n);
        break;
    case 1: {
        const size_t at = n ? rest[0] % (file.size() + 1) : 0;
        for (size_t i = 1; i < n; ++i) {
            if (at + i - 1 < file.size())
                file[at + i - 1] = rest[i];
            else
                file.push_back(rest[i]);
        }
        break;
    }
    default:
        file.resize(n ? rest[0] % (file.size() + 1) : 0);
        break;
    }
}

} // namespace glyphonfuzz
