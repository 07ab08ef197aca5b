// The word dictionary's C entry points: loading a dictionary of the
// post-processor's data folder and asking it for words.
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/ZirkBin/DicPtrArray.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The common gate of the lookups: a null record, a record without a dictionary and a dictionary
// not flagged as loaded all give null.
CDicBuildPtrArrayForOCRFaster* loadedDictionary(_TypeDefLoadZirkBinParam* record)
{
    if (!record || !record->pDic || !record->pDic->m_bLoaded)
        return nullptr;
    return record->pDic;
}

// The query in the dictionary's full-width form (unchanged when the
// dictionary's language is not double-byte or nothing maps).
std::string fullWidthQuery(CDicBuildPtrArrayForOCRFaster& dic, const char* word)
{
    CLanguage& language = dic.GetLanguage();
    if (language.SupportDBCS()) {
        // The first call passes no buffer and only asks for the size; the second call fills a
        // buffer of that size.
        const int n = language.MyLCMapString(LCMAP_FULLWIDTH, word, 0, nullptr, 0);
        if (n > 0) {
            MyCString scratch;
            char* buffer = scratch.GetBuffer(n);
            language.MyLCMapString(LCMAP_FULLWIDTH, word, 0, buffer, n);
            // Stops at a terminator within the n bytes, so the query carries no trailing zeros;
            // without one, all n bytes are taken.
            return std::string(buffer, strnlen(buffer, static_cast<size_t>(n)));
        }
    }
    // `word` must not be null here, which the callers check beforehand.
    return word;
}

// A word's tag as a CTag; a tag shorter than the class size reads as zeros
// past its end.
CTag tagOfWord(const CDicBuildPtrArrayForOCRFaster& dic, int index)
{
    CTag tag;
    if (const uint8_t* bytes = dic.tagOf(index)) {
        uint8_t copy[MAX_TAG_SIZE] = {};
        // The smaller of the two sizes is copied, so a longer tag cannot overrun the buffer and a
        // shorter one keeps the zeros.
        std::memcpy(copy, bytes, static_cast<size_t>(std::min(dic.tagSize(), static_cast<int>(MAX_TAG_SIZE))));
        tag = copy;
    }
    return tag;
}

} // namespace

extern "C" {

// Copies a number stored with its low byte first into the machine's own byte order. The bytes 2A
// 00 00 00 become 42 on either kind of machine, because a big-endian one gets them reversed.
// Source and destination must not overlap.
void GetFormatedDataFromString(void* dest, const void* source, int n)
{
    if (!dest || !source || n <= 0)
        return;
    auto* d = static_cast<uint8_t*>(dest);
    const auto* s = static_cast<const uint8_t*>(source);
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(d, s, static_cast<size_t>(n));
    else
        for (int i = 0; i < n; ++i)
            d[i] = s[n - 1 - i];
}

_TypeDefLoadZirkBinParam* NEW_DefLoadZirkBinParam(void)
{
    auto record = std::make_unique<_TypeDefLoadZirkBinParam>();
    InitZirkBinParam(record.get());
    // The caller now owns the zeroed record and has to hand it back to DELETE_DefLoadZirkBinParam
    // or FreeZirkBin.
    return record.release();
}

void DELETE_DefLoadZirkBinParam(_TypeDefLoadZirkBinParam* record)
{
    // Deletes the record alone and accepts null. A dictionary it still points to must be freed
    // first, as FreeZirkBin does.
    std::unique_ptr<_TypeDefLoadZirkBinParam> owned(record);
}

void InitZirkBinParam(_TypeDefLoadZirkBinParam* record)
{
    // Also wipes pDic without freeing it, so use this only on a record that holds no dictionary.
    if (record)
        std::memset(record, 0, sizeof *record);
}

_TypeDefLoadZirkBinParam* LoadZirkBin(const char* name)
{
    if (!name)
        return nullptr;
    _TypeDefLoadZirkBinParam* record = NEW_DefLoadZirkBinParam();
    // The two parts are joined without a separator, so szMyCommPath has to end with one.
    const int written = std::snprintf(record->szPath, sizeof record->szPath, "%s%s", szMyCommPath, name);
    // A path that does not fit is treated as a failed load, so a truncated name is never opened.
    if (written < 0 || static_cast<size_t>(written) >= sizeof record->szPath || !_LoadZirkBin(record)) {
        DELETE_DefLoadZirkBinParam(record);
        return nullptr;
    }
    return record;
}

void FreeZirkBin(_TypeDefLoadZirkBinParam* record)
{
    if (!record)
        return;
    // The dictionary goes first, because its pointer is kept in the record that is deleted next.
    _FreeZirkBin(record);
    DELETE_DefLoadZirkBinParam(record);
}

int _LoadZirkBin(_TypeDefLoadZirkBinParam* record)
{
    if (!record)
        return 0;
    // Drops the old dictionary before loading, so after a failed reload the record has none. The
    // record must have been initialised, since its pDic is read here.
    _FreeZirkBin(record);
    return myLoadZirkBin(record);
}

// Overwrites pDic without freeing what it held; _LoadZirkBin has done that beforehand.
int myLoadZirkBin(_TypeDefLoadZirkBinParam* record)
{
    if (!record)
        return 0;
    auto dic = std::make_unique<CDicBuildPtrArrayForOCRFaster>();
    if (!dic->Load(record, 1)) {
        dic->RemoveAll();
        record->pDic = nullptr;
        return 0;
    }
    // Language and format are taken from the record only after Load; on the way from LoadZirkBin
    // they are still zero before it.
    dic->SetLanguage(record->nLanguage);
    dic->m_bLoaded = 1;
    dic->m_nLanguage = record->nLanguage;
    dic->m_nFormat = record->nFormat;
    record->pDic = dic.release();
    return 1;
}

void _FreeZirkBin(_TypeDefLoadZirkBinParam* record)
{
    if (!record || !record->pDic)
        return;
    std::unique_ptr<CDicBuildPtrArrayForOCRFaster> dic(record->pDic);
    dic->RemoveAll();
    dic->m_bLoaded = 0;
    // With the pointer cleared, a second call finds nothing to free.
    record->pDic = nullptr;
}

int FindZirkBin(_TypeDefLoadZirkBinParam* record, const char* word)
{
    CDicBuildPtrArrayForOCRFaster* dic = loadedDictionary(record);
    if (!dic || !word)
        return 0;
    if (dic->m_nFormat != fmtZIRK)
        return 0;
    // The query gets the same full-width conversion as in the other lookups. A dictionary of
    // another format has already been answered with 0, the same as a missing one.
    return dic->Find(fullWidthQuery(*dic, word).c_str());
}

int IsFrontTwo(_TypeDefLoadZirkBinParam* record, int index)
{
    CDicBuildPtrArrayForOCRFaster* dic = loadedDictionary(record);
    // An index out of range answers 1. FindBcrBinWithAttribute relies on this to stop at the end
    // of the word list.
    if (!dic || index < 0 || index >= dic->wordCount())
        return 1;
    return tagOfWord(*dic, index) == tagFrontTwo ? 1 : 0;
}

int HasFrontTwo(_TypeDefLoadZirkBinParam* record, int index)
{
    CDicBuildPtrArrayForOCRFaster* dic = loadedDictionary(record);
    if (!dic || index < 0 || index >= dic->wordCount())
        return 1;
    // Asks whether the tag contains tagFrontTwo, where IsFrontTwo compares the tag with it as a
    // whole.
    return tagOfWord(*dic, index).GetTag(tagFrontTwo) ? 1 : 0;
}

// Returns 0 for no match, -1 when the entry's tag equals tagFrontTwo, and 1 for any other entry.
// This form of Find gives an index, so 0 is a hit and a negative value a miss.
int FindBcrBin(_TypeDefLoadZirkBinParam* record, const char* word)
{
    CDicBuildPtrArrayForOCRFaster* dic = loadedDictionary(record);
    if (!dic || !word || dic->m_nFormat != fmtBCR)
        return 0;
    const int index = dic->Find(fullWidthQuery(*dic, word).c_str(), nullptr, nullptr);
    if (index < 0)
        return 0;
    return tagOfWord(*dic, index) == tagFrontTwo ? -1 : 1;
}

// A negative `start` looks `word` up; otherwise `word` is ignored and the entry after `start` is
// tried, so the returned index can be passed back to go on. Results are -2 for no dictionary, -3
// for one not loaded, -1 for no entry, or else the index. Outputs are written only on success, and
// each may be null.
int FindBcrBinWithAttribute(_TypeDefLoadZirkBinParam* record, const char* word, int start, const char** outWord,
                            uint32_t* outTag, int32_t* outValue)
{
    if (!record || !record->pDic)
        return -2;
    CDicBuildPtrArrayForOCRFaster* dic = loadedDictionary(record);
    if (!dic)
        return -3;
    if (dic->m_nFormat != fmtBCR)
        return -1;
    int index;
    if (start < 0) {
        if (!word)
            return -1;
        index = dic->Find(fullWidthQuery(*dic, word).c_str(), nullptr, nullptr);
        if (index < 0)
            return -1;
        // An entry tagged only as a front part is passed over for the one behind it: a hit at 12
        // tries 13, which fails if it is tagged the same or lies past the end.
        if (tagOfWord(*dic, index) == tagFrontTwo) {
            ++index;
            if (IsFrontTwo(record, index))
                return -1;
        }
    } else {
        index = start + 1;
        if (HasFrontTwo(record, index))
            return -1;
    }
    // *outWord will point into this record and is no copy, so it must not be used after the
    // dictionary is freed.
    const uint8_t* rec = dic->word(index);
    if (outWord)
        *outWord = reinterpret_cast<const char*>(rec + 1);
    if (outTag) {
        uint8_t bytes[4] = {};
        // At most four tag bytes are taken; a shorter or missing tag leaves zeros.
        if (const uint8_t* tag = dic->tagOf(index))
            std::memcpy(bytes, tag, static_cast<size_t>(std::min(dic->tagSize(), 4)));
        GetFormatedDataFromString(outTag, bytes, 4);
    }
    if (outValue)
        GetFormatedDataFromString(outValue, rec + 6 + rec[0], 4);
    return index;
}

int GetCurrentDatabaseLanguage(_TypeDefLoadZirkBinParam* record)
{
    if (!record || !record->pDic)
        return 0;
    return record->pDic->m_nLanguage;
}

} // extern "C"
