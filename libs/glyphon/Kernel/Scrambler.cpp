/*
 * Loads a file whole, permutes the bits of its bytes in memory and writes them to the target path.
 * Encoding and decoding share this one routine because the permutation undoes itself.
 */
#include "libs/glyphon/Kernel/Scrambler.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <new>
#include <vector>

namespace {

int transformFile(const char* source, const char* target)
{
    if (!source || !target)
        return 0;
    FILE* in = OCR_fopen(source, "rb");
    if (!in)
        return 0;
    long size = -1;
    if (OCR_fseek(in, 0, SEEK_END) == 0)
        size = OCR_ftell(in);
    if (size < 0 || OCR_fseek(in, 0, SEEK_SET) != 0) {
        OCR_fclose(in);
        return 0;
    }
    std::vector<uint8_t> buffer;
    try {
        // The extra room keeps the buffer non-empty even for an empty source, which yields an
        // empty target.
        buffer.resize(static_cast<size_t>(size) + 512);
    } catch (const std::bad_alloc&) {
        OCR_fclose(in);
        return 0;
    }
    size_t got = OCR_fread(buffer.data(), 1, static_cast<size_t>(size), in);
    OCR_fclose(in);
    // Only the bytes really read are transformed and written. The source is closed by now, so both
    // paths may name one file.
    ocr::scrambleBytes(buffer.data(), got);
    if (FILE* out = OCR_fopen(target, "wb+")) {
        OCR_fwrite(buffer.data(), 1, got, out);
        OCR_fclose(out);
    }
    return 1;
}

} // namespace

uint8_t Encoding(uint8_t b) { return ocr::scrambleByte(b); }
uint8_t Decoding(uint8_t b) { return ocr::scrambleByte(b); }
int EncodingFile(const char* source, const char* target) { return transformFile(source, target); }
int DecodingFile(const char* source, const char* target) { return transformFile(source, target); }
