// The compressed-file reader: SZDD files (LZSS with a 4096-byte window that
// starts filled with spaces) and plain files, read whole into the caller's
// buffer of the size LzGetFileInformation reported.
#include "libs/glyphon/Kernel/Post/ZirkBin/ZirkBin.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The open file and its length; a null file when it cannot be opened or measured.
File openRead(const char* path, long& length)
{
    File f(std::fopen(path, "rb"));
    if (!f || std::fseek(f.get(), 0, SEEK_END) != 0 || (length = std::ftell(f.get())) < 0)
        return nullptr;
    std::rewind(f.get());
    return f;
}

} // namespace

extern "C" {

const char* SZDD_signature = "SZDD";
const uint8_t BitMask[9] = {0, 1, 2, 4, 8, 16, 32, 64, 128};
int Window_index_begin = Window_size - 16;

int CetCompressMethod(const uint8_t* header)
{
    if (!header)
        return 0;
    return std::memcmp(header, SZDD_signature, 4) == 0 ? LZ_METHOD_SZDD : LZ_METHOD_NONE;
}

int LzGetFileInformation(const char* path, uint32_t* size, int* method)
{
    if (!path || !size || !method)
        return 0;
    long length = 0;
    File f = openRead(path, length);
    if (!f)
        return 0;
    uint8_t header[LZ_HEADER_SIZE] = {};
    const size_t got = std::fread(header, 1, sizeof header, f.get());
    *method = got >= 4 ? CetCompressMethod(header) : LZ_METHOD_NONE;
    if (*method == LZ_METHOD_SZDD) {
        // A header cut before its size field tells nothing.
        if (got < LZ_HEADER_SIZE)
            return 0;
        *size = mem2DWORD(header + 10);
    } else {
        *size = static_cast<uint32_t>(length);
    }
    return 1;
}

// Decoding stops at exactly size bytes. Data that ends before the buffer is
// full is an error: the caller would otherwise read a block whose tail was
// never written.
int LZReadData(const char* path, uint8_t* buffer, uint32_t size, int method)
{
    if (!path || !buffer || (method != LZ_METHOD_NONE && method != LZ_METHOD_SZDD))
        return 0;
    long length = 0;
    File f = openRead(path, length);
    if (!f)
        return 0;
    if (method == LZ_METHOD_NONE)
        return std::fread(buffer, 1, size, f.get()) == size ? 1 : 0;

    if (length < LZ_HEADER_SIZE || std::fseek(f.get(), LZ_HEADER_SIZE, SEEK_SET) != 0)
        return 0;
    std::vector<uint8_t> in(static_cast<size_t>(length - LZ_HEADER_SIZE));
    if (!in.empty() && std::fread(in.data(), 1, in.size(), f.get()) != in.size())
        return 0;

    uint32_t out = 0;
    uint32_t p = static_cast<uint32_t>(Window_index_begin);
    size_t pos = 0;
    while (pos < in.size() && out < size) {
        const uint8_t flags = in[pos++];
        for (int bit = 1; bit <= 8 && out < size; ++bit) {
            if (flags & BitMask[bit]) {
                if (pos >= in.size())
                    break;
                buffer[out++] = in[pos++];
                ++p;
                continue;
            }
            if (pos + 2 > in.size()) {
                pos = in.size();
                break;
            }
            const uint32_t b0 = in[pos], b1 = in[pos + 1];
            pos += 2;
            const uint32_t w = b0 + 256 * (b1 >> 4);
            const uint32_t n = (b1 & 15) + 3;
            p &= Window_size_mask;
            // The slot about to be written holds the byte a whole window back.
            const uint32_t distance = p > w ? p - w : p + Window_size - w;
            for (uint32_t k = 0; k < n && out < size; ++k) {
                // Reaching before the output reads the initial window: spaces.
                buffer[out] = distance > out ? ' ' : buffer[out - distance];
                ++out;
            }
            p += n;
        }
    }
    return out == size ? 1 : 0;
}

int DumpDebugOutput(const char* folder, const void* data, int length, const char* name)
{
    if (!folder || !data)
        return 0;
    const std::string path = std::string(folder) + (name ? name : "");
    if (File f{std::fopen(path.c_str(), "wb")}; f && length > 0)
        std::fwrite(data, 1, static_cast<size_t>(length), f.get());
    return 1;
}

} // extern "C"
