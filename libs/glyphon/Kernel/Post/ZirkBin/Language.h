// Language settings of the post-processor and its dictionaries, and the
// width and case conversion tables behind OcrLCMapString (ZirkBin.h).
#pragma once

#include "libs/glyphon/Kernel/Post/ZirkBin/ZirkBin.h"

#include <cstdint>
#include <memory>
#include <vector>

// A minimal owned string.
class MyCString {
public:
    MyCString() = default;
    const char* Buffer() const { return buffer_.get(); }
    char* GetBuffer(int n);
    void ReleaseBuffer() {}
    MyCString& operator=(const char* text);

private:
    std::unique_ptr<char[]> buffer_;
};

class CLanguage {
public:
    CLanguage();
    ~CLanguage();
    int SetLanguage(int id);
    int SupportDBCS() const { return m_bDBCS; }
    int GetLanguageID() const { return m_nLanguage; }
    int MyLCMapString(uint32_t flags, const char* source, int length, char* destination, int size) const;
    const char* ConvertToFullLength(const char* text) const;

private:
    int32_t m_bDBCS = 0;
    int32_t m_nLanguage = -1;
};

// The application object: owns the application-wide language.
class CCDicApp {
public:
    CCDicApp();
    CLanguage& language() { return *language_; }

private:
    std::unique_ptr<CLanguage> language_;
};
extern CCDicApp theApp;

namespace ocr::post {

// One conversion set of one language.
struct MappingSet {
    std::vector<uint16_t> single;                 // 256 values, or empty
    std::vector<std::pair<uint16_t, uint16_t>> pairs; // ascending source codes
    int count = -1;
    uint16_t minimum = 65535;
    uint16_t maximum = 0;
};

// The set of a language id (English for ids other than 0, 1, 2, 4) and one
// conversion flag; null for any other flag.
const MappingSet* mappingSet(int id, uint32_t conversion);

} // namespace ocr::post
