// Width and case conversion in the manner of LCMapString, and the language
// settings that choose its tables.
#include "libs/glyphon/Kernel/Post/ZirkBin/Language.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/ZirkBin/DicPtrArray.h"

#include <algorithm>
#include <cstring>
#include <vector>

using ocr::post::MappingSet;

namespace {

// The current tables (AssignRelativeMappingTable fills them before every
// conversion).
const uint16_t* gSingle = nullptr;
// The pointers above and below refer to tables owned by mappingSet. All conversions share this
// state, so each table choice must be followed by its own conversion before another choice is
// made.
int gSingleSize = 0;
const std::pair<uint16_t, uint16_t>* gPairs = nullptr;
int gPairCount = 0;
// Range of source codes in gPairs, used to skip the search for codes outside it.
uint16_t gMinimum = 0;
uint16_t gMaximum = 65535;

// Writes the high byte first: 0xA3C1 becomes A3 C1 and returns 2. The destination needs room for
// two bytes.
int writeCode(uint32_t code, uint8_t* destination)
{
    if (code < 256) {
        destination[0] = static_cast<uint8_t>(code);
        return 1;
    }
    destination[0] = static_cast<uint8_t>(code >> 8);
    destination[1] = static_cast<uint8_t>(code & 0xFF);
    return 2;
}

// No record means the application-wide language. A record without a dictionary gives null, which
// the callers turn into a return of 0.
CLanguage* languageOf(_TypeDefLoadZirkBinParam* record)
{
    if (!record)
        return &theApp.language();
    return record->pDic ? &record->pDic->GetLanguage() : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// MyCString, CLanguage, theApp

char* MyCString::GetBuffer(int n)
{
    // At least one byte is allocated, and make_unique zeroes it all. The earlier text is lost.
    buffer_ = std::make_unique<char[]>(static_cast<size_t>(std::max(n, 1)));
    return buffer_.get();
}

// Null is stored as an empty string. The old buffer is released before the copy, so text must not
// point into it.
MyCString& MyCString::operator=(const char* text)
{
    const size_t n = text ? std::strlen(text) : 0;
    buffer_ = std::make_unique<char[]>(n + 1);
    if (n)
        std::memcpy(buffer_.get(), text, n);
    buffer_[n] = '\0';
    return *this;
}

// Building the tables here also works for the global theApp, because mappingSet creates them on
// first call whatever the order of static initialization.
CLanguage::CLanguage() { InitOcrLCMapString(); }

CLanguage::~CLanguage() { TermOcrLCMapString(); }

int CLanguage::SetLanguage(int id)
{
    // A refused id clears m_bDBCS but keeps the previous m_nLanguage. Every id from 0 to 4 sets
    // the flag, including 3, for which mappingSet gives the English tables.
    const int answer = OcrSetLanguageID(id);
    m_bDBCS = answer;
    if (answer)
        m_nLanguage = id;
    return answer;
}

int CLanguage::MyLCMapString(uint32_t flags, const char* source, int length, char* destination, int size) const
{
    return OcrLCMapString(m_nLanguage, flags, source, length, destination, size);
}

const char* CLanguage::ConvertToFullLength(const char* text) const
{
    // One buffer serves all CLanguage objects, so the returned pointer is valid only until the
    // next call.
    static MyCString result;
    if (!m_bDBCS) {
        result = text;
        return result.Buffer();
    }
    // Length 0 converts up to the NUL and counts it in n, so the second call fills the buffer
    // exactly, terminator included. Null or empty text gives 0 and is stored unconverted.
    const int n = MyLCMapString(LCMAP_FULLWIDTH, text, 0, nullptr, 0);
    if (n <= 0) {
        result = text;
        return result.Buffer();
    }
    char* buffer = result.GetBuffer(n);
    MyLCMapString(LCMAP_FULLWIDTH, text, 0, buffer, n);
    return result.Buffer();
}

CCDicApp::CCDicApp() : language_(std::make_unique<CLanguage>()) {}

CCDicApp theApp;

// ---------------------------------------------------------------------------
// Tables

extern "C" {

// Counts the pairs up to a source code of 0 and widens the range over the source codes only. It
// runs only while *count is negative. The caller must seed the minimum high and the maximum low:
// {0xA3A1, 0x21, 0xA3A2, 0x22, 0, 0} then gives 2, 0xA3A1 and 0xA3A2.
void GetDoubleByteCnt(int* count, const uint16_t* list, uint16_t* minimum, uint16_t* maximum)
{
    if (!count || !list || !minimum || !maximum || *count >= 0)
        return;
    int n = 0;
    for (; list[2 * n] != 0; ++n) {
        *minimum = std::min(*minimum, list[2 * n]);
        *maximum = std::max(*maximum, list[2 * n]);
    }
    *count = n;
}

// Called only for its side effect: the first mappingSet call builds all tables.
void InitOcrLCMapString(void) { (void)ocr::post::mappingSet(0, LCMAP_FULLWIDTH); }

void TermOcrLCMapString(void) {}

// Only checks the id; nothing is stored.
int OcrSetLanguageID(int id) { return id >= 0 && id <= 4 ? 1 : 0; }

int AssignRelativeMappingTable(int id, uint32_t conversion)
{
    const MappingSet* set = ocr::post::mappingSet(id, conversion);
    if (!set) {
        // With both tables cleared, LCCharacterConverter copies each character unchanged.
        gSingle = nullptr;
        gSingleSize = 0;
        gPairs = nullptr;
        gPairCount = 0;
        gMinimum = 0;
        gMaximum = 65535;
        return 0;
    }
    gSingle = set->single.empty() ? nullptr : set->single.data();
    gSingleSize = static_cast<int>(set->single.size());
    gPairs = set->pairs.empty() ? nullptr : set->pairs.data();
    gPairCount = std::max(set->count, 0);
    gMinimum = set->minimum;
    gMaximum = set->maximum;
    return 1;
}

int GetTradChineseTable(uint32_t conversion) { return AssignRelativeMappingTable(OCR_LANG_TC, conversion); }
int GetSimpChineseTable(uint32_t conversion) { return AssignRelativeMappingTable(OCR_LANG_SC, conversion); }
int GetJapaneseTable(uint32_t conversion) { return AssignRelativeMappingTable(OCR_LANG_JPN, conversion); }
int GetKoreanTable(uint32_t conversion) { return AssignRelativeMappingTable(OCR_LANG_KSC, conversion); }
int GetEnglishTable(uint32_t conversion) { return AssignRelativeMappingTable(OCR_LANG_ENG, conversion); }

int LCCharacterConverter(const uint8_t* source, int length, uint8_t* destination)
{
    if (!source)
        return 0;
    if (!destination)
        return -1;
    // 65535 stands for "no mapping". A table value of 0 is a real result and writes a zero byte.
    uint32_t result = 65535;
    if (length == 1 && gSingle && gSingleSize == 256) {
        result = gSingle[source[0]];
    } else if (length == 2 && gPairs && gPairCount > 0) {
        const uint16_t code = static_cast<uint16_t>(source[0] << 8 | source[1]);
        if (code >= gMinimum && code <= gMaximum) {
            const auto* end = gPairs + gPairCount;
            // Needs the pairs in ascending order of source code, which makeSet guarantees.
            const auto* hit = std::lower_bound(gPairs, end, code, [](const auto& p, uint16_t c) { return p.first < c; });
            if (hit != end && hit->first == code)
                result = hit->second;
        }
    }
    if (result < 65535)
        return writeCode(result, destination);
    if (length <= 0)
        return 0;
    // A character without a mapping passes through as it is, so the return value does not tell
    // whether anything changed.
    std::memcpy(destination, source, static_cast<size_t>(length));
    return length;
}

// Text is walked character by character under the recognition code page's
// lead bytes, two-byte text included: two ASCII letters are two characters.
int LCStringConverter(const uint8_t* source, int length, uint8_t* destination, int addNul)
{
    if (length <= 0 || !source || !destination)
        return 0;
    int out = 0;
    for (int pos = 0; pos < length;) {
        // This tests the whole length, not the rest: an input of one byte is always one character,
        // even if it is a lead byte.
        const int n = (length > 1 && CChHigh(source[pos])) ? 2 : 1;
        // A lead byte at the end of longer text has no second byte and is dropped.
        if (pos + n > length)
            break;
        out += LCCharacterConverter(source + pos, n, destination + out);
        pos += n;
    }
    // The NUL is included in the returned count.
    if (addNul)
        destination[out++] = 0;
    return out;
}

int OcrLCMapString(int id, uint32_t flags, const char* source, int length, char* destination, int size)
{
    const bool half = flags & LCMAP_HALFWIDTH, full = flags & LCMAP_FULLWIDTH;
    const bool lower = flags & LCMAP_LOWERCASE, upper = flags & LCMAP_UPPERCASE;
    // Opposite flags cancel out: asking for both widths, or both cases, converts neither.
    const uint32_t width = half == full ? 0 : half ? LCMAP_HALFWIDTH : LCMAP_FULLWIDTH;
    const uint32_t caseConversion = lower == upper ? 0 : lower ? LCMAP_LOWERCASE : LCMAP_UPPERCASE;
    if (!source || (!width && !caseConversion))
        return 0;
    const bool whole = length <= 0;
    const int n = whole ? static_cast<int>(std::strlen(source)) : length;
    if (n == 0)
        return 0;
    // Every character grows at most to two bytes, in each of the two steps.
    const size_t room = n <= 1024 ? 4096 : 4 * static_cast<size_t>(n) + 32;
    std::vector<uint8_t> work(room, 0), second;
    // The answer is ignored: an id outside 0 to 4 is not refused but converted with the English
    // tables.
    OcrSetLanguageID(id);
    const auto* src = reinterpret_cast<const uint8_t*>(source);
    int answer = 0;
    if (width) {
        AssignRelativeMappingTable(id, width);
        answer = LCStringConverter(src, n, work.data(), whole);
        // Leaves the first step's NUL out of the second step, which appends its own.
        const int text = answer - (whole ? 1 : 0);
        if (caseConversion && text > 0) {
            second.assign(room, 0);
            AssignRelativeMappingTable(id, caseConversion);
            answer = LCStringConverter(work.data(), text, second.data(), whole);
            work.swap(second);
        }
    } else {
        AssignRelativeMappingTable(id, caseConversion);
        answer = LCStringConverter(src, n, work.data(), whole);
    }
    // The return value is the full length even when the copy is cut. "A1" made full-width with
    // length 0 needs 5 bytes; with size 3 just three are copied, without a NUL, and 5 is returned.
    if (destination && size > 0)
        std::memcpy(destination, work.data(), static_cast<size_t>(std::min(answer, size)));
    return answer;
}

int SetLanguage(_TypeDefLoadZirkBinParam* record, int id)
{
    if (!record)
        return theApp.language().SetLanguage(id);
    if (!record->pDic)
        return 0;
    return record->pDic->SetLanguage(id);
}

// Returns the byte length of the result, or 0 when nothing could be converted. Codes from 256 up
// count as wide already and return 2 before the language is looked at.
int ConvertToFullWidth(_TypeDefLoadZirkBinParam* record, uint16_t* ch)
{
    if (!ch)
        return 0;
    if (*ch >= 256)
        return 2;
    const CLanguage* language = languageOf(record);
    if (!language || !language->SupportDBCS() || *ch == 0)
        return 0;
    const char in = static_cast<char>(*ch);
    char out[4] = {};
    const int n = language->MyLCMapString(LCMAP_FULLWIDTH, &in, 1, out, 2);
    // Only a two-byte answer changes *ch: with the Simplified Chinese table 0x41 becomes 0xA3C1,
    // while 0x5C has no wide form there and returns 1.
    if (n == 2)
        *ch = static_cast<uint16_t>(static_cast<uint8_t>(out[0]) << 8 | static_cast<uint8_t>(out[1]));
    return n;
}

int ConvertToHalfWidth(_TypeDefLoadZirkBinParam* record, uint16_t* ch)
{
    if (!ch)
        return 0;
    if (*ch < 255)
        return 1;
    const CLanguage* language = languageOf(record);
    if (!language || !language->SupportDBCS())
        return 0;
    const char in[2] = {static_cast<char>(*ch >> 8), static_cast<char>(*ch & 0xFF)};
    char out[4] = {};
    const int n = language->MyLCMapString(LCMAP_HALFWIDTH, in, 2, out, 2);
    // An answer of 2 leaves *ch alone. That covers codes without a half-width form and voiced
    // katakana, whose narrow form is two characters: 0x834B maps to B6 DE.
    if (n == 1)
        *ch = static_cast<uint8_t>(out[0]);
    return n;
}

int ConvertToLowerCase(_TypeDefLoadZirkBinParam* record, uint16_t* ch)
{
    if (!ch)
        return 0;
    const CLanguage* language = languageOf(record);
    if (!language || !language->SupportDBCS())
        return 0;
    // The character is laid out as text bytes, high byte first, since the converter walks bytes
    // and not codes.
    char in[2];
    int n = 1;
    if (*ch < 256) {
        in[0] = static_cast<char>(*ch);
    } else {
        in[0] = static_cast<char>(*ch >> 8);
        in[1] = static_cast<char>(*ch & 0xFF);
        n = 2;
    }
    char out[4] = {};
    const int r = language->MyLCMapString(LCMAP_LOWERCASE, in, n, out, 2);
    if (r == 1)
        *ch = static_cast<uint8_t>(out[0]);
    else if (r == 2)
        *ch = static_cast<uint16_t>(static_cast<uint8_t>(out[0]) << 8 | static_cast<uint8_t>(out[1]));
    return r;
}

} // extern "C"
