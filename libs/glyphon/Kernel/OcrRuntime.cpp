#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

int32_t tmg_malloc_cnt = 0;
int32_t tmg_bank_cnt = 0;
int32_t Endian = 1;
int16_t OcrErrNo = 0;

namespace {

bool hostIsLittleEndian()
{
    unsigned char first = 0;
    std::memcpy(&first, &Endian, 1);
    return first == 1;
}

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Reads count elements of width bytes into out in one read and returns the
// number of whole elements read; a short read is reported.
size_t readElements(void* out, size_t width, int count, FILE* stream)
{
    if (!out || !stream || count <= 0)
        return 0;
    size_t got = std::fread(out, width, static_cast<size_t>(count), stream);
    if (got < static_cast<size_t>(count))
        ErrorMessage("Short read (%d of %d items)", static_cast<int>(got), count);
    return got;
}

float cleanFloat(uint32_t bits)
{
    uint32_t exponent = (bits >> 23) & 0xFFu;
    uint32_t sign = bits & 0x80000000u;
    if (exponent == 0)
        bits = sign | 0x00800000u;
    else if (exponent == 0xFFu)
        bits = sign | 0x7F7FFFFFu;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Reads up to count 16-bit little-endian values one at a time into out, each
// turned into its element by convert; a short read stops and is reported.
// Returns the number of values read.
template <typename T, typename Convert>
int readEach16(T* out, int count, FILE* stream, Convert convert)
{
    if (!out || !stream)
        return 0;
    int i = 0;
    for (; i < count; ++i) {
        uint8_t b[2];
        if (std::fread(b, 1, 2, stream) != 2) {
            ErrorMessage("Short read (%d of %d items)", i, count);
            break;
        }
        out[i] = convert(le16(b));
    }
    return i;
}

// Reads count little-endian elements of Width bytes in one read, then turns
// each element's bytes in place into its value with convert.
template <size_t Width, typename T, typename Convert>
int readInPlace(T* out, int count, FILE* stream, Convert convert)
{
    size_t got = readElements(out, Width, count, stream);
    for (size_t i = 0; i < got; ++i) {
        uint8_t b[Width];
        std::memcpy(b, &out[i], Width);
        out[i] = convert(b);
    }
    return static_cast<int>(got);
}

} // namespace

// ---------------------------------------------------------------------------
// Memory

void* OCR_malloc(int size)
{
    if (size < 0) {
        ErrorMessage("OCR_malloc Fail (size=%d)", size);
        return nullptr;
    }
    void* p = std::calloc(static_cast<size_t>(size), 1);
    if (!p) {
        if (size > 0)
            ErrorMessage("OCR_malloc Fail (size=%d)", size);
        return nullptr;
    }
    ++tmg_malloc_cnt;
    return p;
}

void OCR_free(void* block)
{
    if (!block)
        return;
    --tmg_malloc_cnt;
    std::free(block);
}

void* OCR_realloc(void* block, int size)
{
    if (size < 0) {
        ErrorMessage("OCR_realloc Fail (size=%d)", size);
        return nullptr;
    }
    void* p = block ? std::realloc(block, static_cast<size_t>(size)) : std::malloc(static_cast<size_t>(size));
    if (!p && size >= 1)
        ErrorMessage("OCR_realloc Fail (size=%d)", size);
    return p;
}

int get_unfreed_memory_buffer(int* banks, int* blocks)
{
    if (banks)
        *banks = tmg_bank_cnt;
    if (blocks)
        *blocks = tmg_malloc_cnt;
    return 1;
}

void report_unfreed_memory_buffer(void) {}

void* OCR_MemoryMap(const char* path, long offset)
{
    if (!path || offset < 0)
        return nullptr;
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return nullptr;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    std::fclose(f);
    if (size < 0 || offset >= size || size - offset > 0x7FFFFFFFL)
        return nullptr;
    int length = static_cast<int>(size - offset);
    void* buffer = OCR_malloc(length);
    if (!buffer)
        return nullptr;
    f = std::fopen(path, "rb");
    bool ok = f && std::fseek(f, offset, SEEK_SET) == 0 &&
              std::fread(buffer, 1, static_cast<size_t>(length), f) == static_cast<size_t>(length);
    if (f)
        std::fclose(f);
    if (!ok) {
        // The file changed under us: a partly filled buffer is no file image.
        OCR_free(buffer);
        return nullptr;
    }
    return buffer;
}

int OCR_FreeMemoryMap(void* buffer)
{
    if (!buffer)
        return 0;
    OCR_free(buffer);
    return 1;
}

// ---------------------------------------------------------------------------
// Files

FILE* OCR_fopen(const char* path, const char* mode) { return std::fopen(path, mode); }
int OCR_fclose(FILE* stream) { return std::fclose(stream); }
int OCR_fseek(FILE* stream, long offset, int origin) { return std::fseek(stream, offset, origin); }
long OCR_ftell(FILE* stream) { return std::ftell(stream); }
size_t OCR_fread(void* buffer, size_t size, size_t count, FILE* stream) { return std::fread(buffer, size, count, stream); }
size_t OCR_fwrite(const void* buffer, size_t size, size_t count, FILE* stream)
{
    return std::fwrite(buffer, size, count, stream);
}
char* OCR_fgets(char* buffer, int size, FILE* stream) { return std::fgets(buffer, size, stream); }

// ---------------------------------------------------------------------------
// Little-endian readers

int OCR_fread_int16(int* out, int count, FILE* stream)
{
    return readEach16(out, count, stream, [](uint16_t v) { return static_cast<int16_t>(v); });
}

int OCR_fread_uint16(unsigned* out, int count, FILE* stream)
{
    return readEach16(out, count, stream, [](uint16_t v) { return v; });
}

int OCR_fread_short(short* out, int count, FILE* stream)
{
    return readInPlace<2>(out, count, stream, [](const uint8_t* b) { return static_cast<short>(le16(b)); });
}

int OCR_fread_ushort(unsigned short* out, int count, FILE* stream)
{
    return readInPlace<2>(out, count, stream, [](const uint8_t* b) { return le16(b); });
}

int OCR_fread_long(int32_t* out, int count, FILE* stream)
{
    return readInPlace<4>(out, count, stream, [](const uint8_t* b) { return static_cast<int32_t>(le32(b)); });
}

int OCR_fread_float(float* out, int count, FILE* stream)
{
    return readInPlace<4>(out, count, stream, [](const uint8_t* b) { return cleanFloat(le32(b)); });
}

int OCR_fread_double(double* out, int count, FILE* stream)
{
    size_t got = readElements(out, 8, count, stream);
    if (!hostIsLittleEndian()) {
        for (size_t i = 0; i < got; ++i) {
            auto* b = reinterpret_cast<uint8_t*>(&out[i]);
            std::reverse(b, b + 8);
        }
    }
    return static_cast<int>(got);
}

int OCR_fwrite_int16(const int* in, int count, FILE* stream)
{
    if (!in || !stream)
        return 0;
    int i = 0;
    for (; i < count; ++i) {
        uint8_t b[2] = {static_cast<uint8_t>(in[i] & 0xFF), static_cast<uint8_t>((in[i] >> 8) & 0xFF)};
        if (std::fwrite(b, 1, 2, stream) != 2)
            break;
    }
    return i;
}

int OCR_BeLittleEndian(void) { return hostIsLittleEndian() ? 1 : 0; }

void OCR_swab(const void* source, void* target, int byteCount)
{
    if (!source || !target || byteCount <= 0)
        return;
    const auto* s = static_cast<const uint8_t*>(source);
    auto* t = static_cast<uint8_t*>(target);
    if (!hostIsLittleEndian()) {
        std::memmove(t, s, static_cast<size_t>(byteCount));
        return;
    }
    int pairs = byteCount / 2;
    for (int i = 0; i < pairs; ++i) {
        uint8_t a = s[2 * i];
        uint8_t b = s[2 * i + 1];
        t[2 * i] = b;
        t[2 * i + 1] = a;
    }
    if (byteCount % 2)
        t[byteCount - 1] = s[byteCount - 1];
}

uint32_t mem2int(const uint8_t* p) { return le32(p); }
uint32_t mem2DWORD(const uint8_t* p) { return le32(p); }
uint16_t mem2WORD(const uint8_t* p) { return le16(p); }

// ---------------------------------------------------------------------------
// Messages

int ErrorMessage(const char* format, ...)
{
    if (!format)
        return 0;
    std::array<char, 1024> message{};
    va_list args;
    va_start(args, format);
    std::vsnprintf(message.data(), message.size(), format, args);
    va_end(args);
    return 0;
}

int OCR_printf(const char* format, ...)
{
    (void)format;
    return 0;
}

int OCR_fprintf(FILE* stream, const char* format, ...)
{
    if (!stream || !format)
        return -1;
    // The whole argument list goes to vfprintf: handing arguments over one
    // 32-bit slot at a time would misread pointers and 64-bit values.
    va_list args;
    va_start(args, format);
    int result = std::vfprintf(stream, format, args);
    va_end(args);
    return result;
}

int GetPrintCommandAndDataType(const char** cursor, char* piece, int* kind)
{
    if (!cursor || !*cursor || !piece || !kind)
        return 0;
    const char* s = *cursor;
    size_t n = 0;
    *kind = 0;
    bool inConversion = false;
    while (*s) {
        char c = *s++;
        piece[n++] = c;
        if (!inConversion) {
            if (c == '%')
                inConversion = true;
            continue;
        }
        if (std::strchr("cdioux", c)) {
            *kind = 1;
            break;
        }
        if (std::strchr("efg", c)) {
            *kind = 2;
            break;
        }
        if (std::strchr("nps", c)) {
            *kind = 4;
            break;
        }
    }
    piece[n] = '\0';
    *cursor = s;
    return 1;
}

// ---------------------------------------------------------------------------
// Strings

void str_lower(char* s)
{
    if (!s)
        return;
    for (; *s; ++s)
        *s = static_cast<char>(std::tolower(static_cast<unsigned char>(*s)));
}

int OCR_stricmp(const char* a, const char* b)
{
    std::string x = a ? a : "";
    std::string y = b ? b : "";
    str_lower(x.data());
    str_lower(y.data());
    return std::strcmp(x.c_str(), y.c_str());
}

char* OCR_strrev(char* s)
{
    if (!s || !*s)
        return s;
    std::reverse(s, s + std::strlen(s));
    return s;
}

char* OCR_itoa(int value, char* buffer, int radix)
{
    if (!buffer || radix < 2 || radix > 36)
        return buffer;
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    bool negative = radix == 10 && value < 0;
    // Radix 10 writes the magnitude of a negative value; every other radix
    // writes the value's 32 bits as unsigned.
    uint32_t u = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    size_t n = 0;
    do {
        buffer[n++] = digits[u % static_cast<uint32_t>(radix)];
        u /= static_cast<uint32_t>(radix);
    } while (u);
    if (negative)
        buffer[n++] = '-';
    buffer[n] = '\0';
    return OCR_strrev(buffer);
}

// ---------------------------------------------------------------------------
// Error number and host queries

void set_OCR_error(int value) { OcrErrNo = static_cast<int16_t>(value & 0xFFFF); }
int get_OCR_error(void) { return OcrErrNo; }

int CheckFreeDiskSpace(char, unsigned long) { return 1; }
int MMX_Technology_Found(void) { return 0; }
int OCR_GetModuleFileName(void*, char*, int) { return 0; }
void* OCR_GetModuleHandle(const char*) { return nullptr; }
int OCR_GetTempPath(int, char*) { return 0; }
void OCR_GetFileVersion(const char*, char*) {}
uint32_t OCR_GetCurrentTime(void) { return 0; }
int OCR_Timer(int, const char*, int) { return 1; }
void TracePageInformation(const void*, int, int) {}
void Display_Image(const void*, int, int) {}
