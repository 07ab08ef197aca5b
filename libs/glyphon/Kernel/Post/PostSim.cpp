// The groups of similar characters: one text line per group, double-byte
// codes back to back, read into kernel character indices ended by -1.
#include "libs/glyphon/Kernel/Post/Post.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<int32_t[]> gSimilarBuffer;

} // namespace

extern "C" {

int32_t* similar[POST_MAX_SIMILAR];
int similar_no = 0;

int SimlarClose(void)
{
    gSimilarBuffer.reset();
    std::memset(similar, 0, sizeof similar);
    similar_no = 0;
    return 1;
}

// Lines past the table's 400 groups are not read.
int SimlarLoad(void)
{
    SimlarClose();
    FILE* raw = std::fopen(szSimDat, "rb");
    if (!raw) {
        ErrorMessage("Can't open file (%s).", szSimDat);
        return -1;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> f(raw, &std::fclose);
    if (std::fseek(f.get(), 0, SEEK_END) != 0)
        return -1;
    const long length = std::ftell(f.get());
    std::rewind(f.get());
    if (length < 0)
        return -1;
    // A line of m bytes (m >= 4) gives m / 2 + 1 values: never more than
    // the file's length in values.
    auto buffer = std::make_unique<int32_t[]>(static_cast<size_t>(length) + 1);
    size_t used = 0;
    char line[200];
    while (similar_no < POST_MAX_SIMILAR && std::fgets(line, 199, f.get())) {
        const size_t m = std::strlen(line);
        if (m < 4)
            break;
        int32_t* group = buffer.get() + used;
        size_t k = 0;
        for (size_t i = 0; i + 1 < m; i += 2, ++k) {
            const uint16_t code = static_cast<uint16_t>(static_cast<uint8_t>(line[i]) << 8 | static_cast<uint8_t>(line[i + 1]));
            group[k] = Code_to_index(code);
        }
        group[m / 2] = -1;
        used += m / 2 + 1;
        similar[similar_no++] = group;
    }
    gSimilarBuffer = std::move(buffer);
    return 1;
}

} // extern "C"
