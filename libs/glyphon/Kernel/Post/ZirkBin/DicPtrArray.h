// The word dictionary's container: the decompressed, unscrambled block and
// the tables of pointers to its word records and tags.
#pragma once

#include "libs/glyphon/Kernel/Post/ZirkBin/Language.h"
#include "libs/glyphon/Kernel/Post/ZirkBin/ZirkBin.h"

#include <cstdint>
#include <memory>
#include <vector>

enum { MAX_TAG_SIZE = 10 };
enum enumCommonTag : uint8_t { tagFrontTwo = 4 };

// The attribute bits of a word: bit b is bit b % 8 of byte b / 8.
class CTag {
public:
    CTag();
    explicit CTag(int bit);
    void MakeNull();
    void SetTag(int bit);
    int GetTag(int bit) const;
    void CopyTag(int id);
    void MemoryToObject(const uint8_t* address);
    CTag& operator=(const uint8_t* address);
    bool operator==(const CTag& other) const;
    bool operator==(int bit) const;
    CTag& operator&(const CTag& other) const;
    CTag& operator&(enumCommonTag bit) const;
    operator const uint8_t*() const { return m_bytes; }

    static int m_nTagSize;

private:
    uint8_t m_bytes[MAX_TAG_SIZE];
};

class CDicBuildPtrArray {
public:
    virtual ~CDicBuildPtrArray() = default;
    CLanguage& GetLanguage() { return m_Language; }
    int SetLanguage(int id) { return m_Language.SetLanguage(id); }
    // A bare key against a stored word record (its text after the length byte).
    static int Compare(const char* key, const uint8_t* record);

private:
    CLanguage m_Language;
};

class CDicBuildPtrArrayForOCR : public CDicBuildPtrArray {
public:
    int SetLanguage(int id) { return CDicBuildPtrArray::SetLanguage(id); }
};

class CDicBuildPtrArrayForOCRFaster : public CDicBuildPtrArrayForOCR {
public:
    int Load(_TypeDefLoadZirkBinParam* record, int checkOrder);
    int LoadCompressFile(const char* path);
    void Decrypt();
    void Encrypt() { Decrypt(); }
    int Find(const char* key) const;
    int Find(const char* key, int32_t* tagIndex, int32_t* value) const;
    void Sort();
    void RemoveAll();
    // Two stored word records.
    static int Compare(const uint8_t* a, const uint8_t* b);

    int wordCount() const { return m_nWords; }
    const uint8_t* word(int i) const { return m_words[static_cast<size_t>(i)]; }
    // The tag of word i, or null when its index names no tag.
    const uint8_t* tagOf(int i) const;
    int tagSize() const { return m_nTagSize; }

    int32_t m_bLoaded = 0;
    int32_t m_nLanguage = 0;
    int32_t m_nFormat = 0;

private:
    std::unique_ptr<uint8_t[]> m_pcBlock;
    int32_t m_nBlockSize = 0;
    int32_t m_nWords = 0;
    std::vector<const uint8_t*> m_words;
    int32_t m_nTagSize = 0;
    int32_t m_nTags = 0;
    std::vector<const uint8_t*> m_tags;
};
