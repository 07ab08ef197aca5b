// National codes <-> Unicode through per-code-page tables: pairs
// {national code, Unicode} in rising code order, ended by a pair whose code is
// 0xFFFF. The double-byte code pages' tables are files in the table folder
// (little-endian 16-bit values, made by tools/codetables); the Windows
// single-byte code pages 1250 to 1253 are built in. The reverse direction for
// the double-byte code pages goes through the C library's converters.
#include "libs/glyphon/Kernel/CodeConvert.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace {

#include "data/codetables/SingleByteTables.inc"

constexpr uint16_t kEndCode = 0xFFFF;
constexpr size_t kMaxPairs = 65536;                      // pairs before the end pair
constexpr size_t kMaxTableBytes = (kMaxPairs + 1) * 4;   // with the end pair

struct ConverterState {
    int useCount = 0;
    std::string folder;              // path prefix of the table files
    int codePage = 0;                // selected code page, 0 for none
    bool doubleByte = false;
    std::vector<uint16_t> fileTable; // pairs of a table loaded from a file
    std::span<const uint16_t> pairs; // selected table, flat: code, Unicode, code, ...
    size_t count = 0;                // pairs before the end pair
    // Code pages 932, 936, 949, 950, and Big5's Hong Kong characters.
    std::array<iconv_t, 5> toNational{reinterpret_cast<iconv_t>(-1), reinterpret_cast<iconv_t>(-1),
                                      reinterpret_cast<iconv_t>(-1), reinterpret_cast<iconv_t>(-1),
                                      reinterpret_cast<iconv_t>(-1)};
};

ConverterState& state()
{
    static ConverterState s;
    return s;
}

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

void releaseConverters()
{
    for (iconv_t& cd : state().toNational)
        if (cd != kNoConverter) {
            iconv_close(cd);
            cd = kNoConverter;
        }
}

const char* tableFile(int codePage)
{
    switch (codePage) {
    case 932: return "sjis.bin";
    case 936: return "gb.bin";
    case 949: return "ksc.bin";
    case 950: return "big5.bin";
    default: return nullptr;
    }
}

std::span<const uint16_t> builtInTable(int codePage)
{
    switch (codePage) {
    case 1250: return kCp1250Pairs;
    case 1251: return kCp1251Pairs;
    case 1252: return kCp1252Pairs;
    case 1253: return kCp1253Pairs;
    default: return {};
    }
}

// Pairs before the end pair, or -1 when the table has no end pair, holds more
// than 65,536 pairs, has anything behind its end pair or is not in rising
// code order (the lookup halves the range, so order matters).
long checkedPairCount(std::span<const uint16_t> flat, const char** why)
{
    size_t pairs = flat.size() / 2;
    size_t end = 0;
    while (end < pairs && flat[2 * end] != kEndCode)
        ++end;
    if (end == pairs) {
        *why = "no end pair";
        return -1;
    }
    if (end > kMaxPairs) {
        *why = "too many pairs";
        return -1;
    }
    if (end + 1 != pairs) {
        *why = "data behind the end pair";
        return -1;
    }
    for (size_t i = 1; i < end; ++i)
        if (flat[2 * i] <= flat[2 * (i - 1)]) {
            *why = "codes out of order";
            return -1;
        }
    return static_cast<long>(end);
}

// Reads a table file whole into little-endian 16-bit values.
bool loadTableFile(const std::string& path, std::vector<uint16_t>* out, const char** why)
{
    FILE* f = OCR_fopen(path.c_str(), "rb");
    if (!f) {
        *why = "cannot be opened";
        return false;
    }
    std::vector<uint8_t> bytes;
    std::array<uint8_t, 16384> chunk;
    size_t got;
    while ((got = OCR_fread(chunk.data(), 1, chunk.size(), f)) > 0) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<long>(got));
        if (bytes.size() > kMaxTableBytes)
            break;
    }
    bool readError = std::ferror(f) != 0;
    OCR_fclose(f);
    if (readError) {
        *why = "cannot be read";
        return false;
    }
    if (bytes.size() > kMaxTableBytes) {
        *why = "too large";
        return false;
    }
    if (bytes.empty() || bytes.size() % 4 != 0) {
        *why = "size is not a whole number of pairs";
        return false;
    }
    out->resize(bytes.size() / 2);
    for (size_t i = 0; i < out->size(); ++i)
        (*out)[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return true;
}

int windowsCodePage(int parameter)
{
    switch (parameter) {
    case 1: return 936;
    case 2: return 932;
    case 3: return 949;
    default: return 950;
    }
}

} // namespace

int init_code_converter(void)
{
    ++state().useCount;
    return 1;
}

int close_code_converter(void)
{
    ConverterState& s = state();
    if (s.useCount > 0)
        --s.useCount;
    s.folder.clear();
    if (s.useCount == 0) {
        TermCodeConvert();
        releaseConverters();
    }
    return 1;
}

int set_code_converte_path(const char* folder)
{
    if (!folder || !*folder)
        return 0;
    state().folder = folder;
    return 1;
}

int InitCodeConvert(int codePage)
{
    ConverterState& s = state();
    if (s.codePage != 0 && s.codePage == codePage)
        return 1;
    TermCodeConvert();

    const char* why = nullptr;
    if (const char* file = tableFile(codePage)) {
        if (s.folder.empty()) {
            ErrorMessage("code table %s: no table folder set", file);
            return 0;
        }
        std::string path = s.folder + file;
        std::vector<uint16_t> table;
        if (!loadTableFile(path, &table, &why)) {
            ErrorMessage("code table %s: %s", path.c_str(), why);
            return 0;
        }
        long count = checkedPairCount(table, &why);
        if (count < 0) {
            ErrorMessage("code table %s: %s", path.c_str(), why);
            return 0;
        }
        s.fileTable = std::move(table);
        s.pairs = s.fileTable;
        s.count = static_cast<size_t>(count);
        s.doubleByte = true;
    } else {
        std::span<const uint16_t> table = builtInTable(codePage);
        if (table.empty())
            return 0;
        long count = checkedPairCount(table, &why);
        if (count < 0) {
            ErrorMessage("code table %d: %s", codePage, why);
            return 0;
        }
        s.pairs = table;
        s.count = static_cast<size_t>(count);
        s.doubleByte = false;
    }
    s.codePage = codePage;
    return 1;
}

void TermCodeConvert(void)
{
    ConverterState& s = state();
    s.fileTable.clear();
    s.fileTable.shrink_to_fit();
    s.pairs = {};
    s.count = 0;
    s.codePage = 0;
    s.doubleByte = false;
}

uint16_t Conv(uint16_t code)
{
    const ConverterState& s = state();
    if (s.pairs.empty())
        return 0;
    // Pairs 0 .. count, the end pair included.
    size_t low = 0, high = s.count + 1;
    while (low < high) {
        size_t mid = low + (high - low) / 2;
        uint16_t c = s.pairs[2 * mid];
        if (c == code)
            return s.pairs[2 * mid + 1];
        if (c < code)
            low = mid + 1;
        else
            high = mid;
    }
    return 0;
}

uint16_t ReConv(uint16_t unicode)
{
    const ConverterState& s = state();
    for (size_t i = 0; i < s.count; ++i)
        if (s.pairs[2 * i + 1] == unicode)
            return s.pairs[2 * i];
    return 0;
}

int OCR_mbstowcs(uint32_t* wide, const char* bytes, int n)
{
    if (!wide || !bytes)
        return -1;
    const auto* in = reinterpret_cast<const uint8_t*>(bytes);
    bool doubleByte = state().doubleByte;
    int count = 0;
    while (count < n) {
        if (*in == 0) {
            wide[count] = 0;
            return count;
        }
        uint16_t code;
        // A lead byte right before the end stands alone: the end is not its trail.
        if (doubleByte && CChHigh(in[0]) && in[1] != 0) {
            code = static_cast<uint16_t>(in[0] << 8 | in[1]);
            in += 2;
        } else {
            code = *in++;
        }
        wide[count++] = Conv(code);
    }
    return count;
}

int OCR_wcstombs(char* bytes, const uint32_t* wide, int n)
{
    if (!bytes || !wide)
        return -1;
    if (state().doubleByte)
        return 0;
    int count = 0;
    while (count < n) {
        if (wide[count] == 0) {
            bytes[count] = '\0';
            return count;
        }
        bytes[count] = static_cast<char>(ReConv(static_cast<uint16_t>(wide[count] & 0xFFFF)));
        ++count;
    }
    return count;
}

int OCR_MultiByteToWideChar(int codePage, uint32_t /*flags*/, const char* bytes, int length, uint32_t* wide)
{
    if (!InitCodeConvert(codePage))
        return 0;
    return OCR_mbstowcs(wide, bytes, length);
}

int OCR_WideCharToMultiByte(int codePage, uint32_t /*flags*/, const uint32_t* wide, int wideLength, char* bytes,
                            int byteSize, const char* /*defaultChar*/, int* /*usedDefault*/)
{
    if (!InitCodeConvert(codePage))
        return 0;
    int n = byteSize;
    if (wideLength >= 0 && wideLength < n)
        n = wideLength;
    return OCR_wcstombs(bytes, wide, n);
}

uint16_t CodeToUnicode(uint16_t code, int codePage)
{
    char bytes[3] = {};
    if (code < 256) {
        bytes[0] = static_cast<char>(code);
    } else {
        bytes[0] = static_cast<char>(code >> 8);
        bytes[1] = static_cast<char>(code & 0xFF);
    }
    uint32_t wide[2] = {};
    OCR_MultiByteToWideChar(windowsCodePage(codePage), 0, bytes, 1, wide);
    return static_cast<uint16_t>(wide[0] & 0xFFFF);
}

namespace {

// One Unicode character through the converter in `slot` (opened on first
// use): its one- or two-byte code, or 0.
uint16_t encodeWith(size_t slot, const char* name, uint16_t unicode)
{
    iconv_t& cd = state().toNational[slot];
    if (cd == kNoConverter) {
        cd = iconv_open(name, "UTF-32LE");
        if (cd == kNoConverter) {
            ErrorMessage("no converter from Unicode to %s", name);
            return 0;
        }
    }
    uint8_t in[4] = {static_cast<uint8_t>(unicode & 0xFF), static_cast<uint8_t>(unicode >> 8), 0, 0};
    char out[8] = {};
    char* src = reinterpret_cast<char*>(in);
    size_t srcLeft = sizeof in;
    char* dst = out;
    size_t dstLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) ||
        iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1))
        return 0;
    auto* o = reinterpret_cast<uint8_t*>(out);
    switch (sizeof out - dstLeft) {
    case 1: return o[0];
    case 2: return static_cast<uint16_t>(o[0] << 8 | o[1]);
    default: return 0;
    }
}

} // namespace

uint16_t UnicodeToCode(uint16_t unicode, int codePage)
{
    if (unicode == 0)
        return 0;
    static constexpr int kPages[4] = {932, 936, 949, 950};
    static constexpr const char* kNames[4] = {"CP932", "CP936", "CP949", "CP950"};
    int page = windowsCodePage(codePage);
    size_t slot = 0;
    while (kPages[slot] != page)
        ++slot;
    const uint16_t code = encodeWith(slot, kNames[slot], unicode);
    if (code != 0 || page != 950)
        return code;
    // Code page 950 has nothing in the Big5 user area, where the engine keeps
    // its Hong Kong characters (0xFA40 on); codes elsewhere are not the engine's.
    const uint16_t hongKong = encodeWith(4, "BIG5-HKSCS", unicode);
    return hongKong >= 0xFA40 ? hongKong : 0;
}
