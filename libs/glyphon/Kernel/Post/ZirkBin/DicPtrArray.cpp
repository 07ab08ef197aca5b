// The dictionary container and its tags. Every record read from a file is
// bounded by the block: the word count, each length byte and the tag table
// must fit and end exactly at the block's end.
#include "libs/glyphon/Kernel/Post/ZirkBin/DicPtrArray.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/Post/ZirkBin/ZirkKey.h"

#include <algorithm>
#include <cstring>

namespace {

// The last header field read by Load, the word count, takes bytes 22 to 25, so the first record
// starts at byte 26.
constexpr size_t kHeaderSize = 26;
constexpr size_t kRecordExtra = 10; // length byte, NUL, tag index, value

int32_t readInt(const uint8_t* p)
{
    int32_t v;
    GetFormatedDataFromString(&v, p, 4);
    return v;
}

const char* textOf(const uint8_t* record) { return reinterpret_cast<const char*>(record + 1); }

// Both & operators return a reference to this one object. A result must be used or copied before
// the next &, which overwrites it.
CTag gResultTag; // _oMyTag: the result of the & operators

} // namespace

// ---------------------------------------------------------------------------
// CTag

int CTag::m_nTagSize = 3;

// Clears the full array, while MakeNull clears just the first m_nTagSize bytes.
CTag::CTag() { std::memset(m_bytes, 0, sizeof m_bytes); }

CTag::CTag(int bit) : CTag() { SetTag(bit); }

void CTag::MakeNull() { std::memset(m_bytes, 0, static_cast<size_t>(m_nTagSize)); }

// Bits beyond the tag size are ignored without a report. With m_nTagSize at 3 the valid bits are 0
// to 23; bit 10 sets mask 4 in byte 1.
void CTag::SetTag(int bit)
{
    if (bit >= 0 && bit / 8 < m_nTagSize)
        m_bytes[bit / 8] = static_cast<uint8_t>(m_bytes[bit / 8] | (1u << (bit % 8)));
}

// Returns the bit's mask within its byte, not 1: a set bit 10 gives 4. Callers can test for
// nonzero only.
int CTag::GetTag(int bit) const
{
    if (bit < 0 || bit / 8 >= m_nTagSize)
        return 0;
    return m_bytes[bit / 8] & (1u << (bit % 8));
}

// Takes the bytes of id in the machine's memory order and cuts them to the tag size. With three
// tag bytes on a little-endian machine, 0x00030201 becomes 01 02 03.
void CTag::CopyTag(int id)
{
    uint8_t bytes[sizeof id];
    std::memcpy(bytes, &id, sizeof id);
    MakeNull();
    std::memcpy(m_bytes, bytes, std::min<size_t>(sizeof id, static_cast<size_t>(m_nTagSize)));
}

// A null address leaves the tag as it was. Otherwise CTag::m_nTagSize bytes must be readable
// there; that static is separate from the tag size a container reads from its block.
void CTag::MemoryToObject(const uint8_t* address)
{
    if (address)
        std::memcpy(m_bytes, address, static_cast<size_t>(m_nTagSize));
}

CTag& CTag::operator=(const uint8_t* address)
{
    MemoryToObject(address);
    return *this;
}

bool CTag::operator==(const CTag& other) const
{
    return std::memcmp(m_bytes, other.m_bytes, static_cast<size_t>(m_nTagSize)) == 0;
}

// True only when the given bit is the sole one set. A tag with bits 3 and 4 does not equal 4; use
// GetTag or & to ask whether a bit is included.
bool CTag::operator==(int bit) const { return *this == CTag(bit); }

CTag& CTag::operator&(const CTag& other) const
{
    for (int i = 0; i < m_nTagSize; ++i)
        gResultTag.m_bytes[i] = static_cast<uint8_t>(m_bytes[i] & other.m_bytes[i]);
    return gResultTag;
}

CTag& CTag::operator&(enumCommonTag bit) const { return *this & CTag(bit); }

// ---------------------------------------------------------------------------
// Containers

int CDicBuildPtrArray::Compare(const char* key, const uint8_t* record) { return std::strcmp(key, textOf(record)); }

// Uses the same strcmp order as the key comparison in Find, so an array sorted by this function
// can be searched with bare keys.
int CDicBuildPtrArrayForOCRFaster::Compare(const uint8_t* a, const uint8_t* b)
{
    return std::strcmp(textOf(a), textOf(b));
}

// The word and tag pointers point into the block, so they have to go together with it.
void CDicBuildPtrArrayForOCRFaster::RemoveAll()
{
    m_pcBlock.reset();
    m_words.clear();
    m_tags.clear();
    m_nBlockSize = 0;
    m_nWords = 0;
    m_nTags = 0;
}

// Encrypt calls this same function, so the pair relies on zirkScramble undoing itself. Load
// applies it once to each freshly read block.
void CDicBuildPtrArrayForOCRFaster::Decrypt()
{
    if (m_pcBlock && m_nBlockSize > 0)
        ocr::post::zirkScramble(m_pcBlock.get(), static_cast<size_t>(m_nBlockSize));
}

int CDicBuildPtrArrayForOCRFaster::LoadCompressFile(const char* path)
{
    uint32_t size = 0;
    int method = 0;
    if (!LzGetFileInformation(path, &size, &method) || size == 0 || size > 0x7FFFFFFFu)
        return 0;
    // Reading into a local block keeps the current one in place when the read fails.
    auto block = std::make_unique<uint8_t[]>(size);
    if (!LZReadData(path, block.get(), size, method))
        return 0;
    m_pcBlock = std::move(block);
    m_nBlockSize = static_cast<int32_t>(size);
    return 1;
}

// The tables are filled while the records are being checked, so only a return of 1 means that
// words and tags can be used.
int CDicBuildPtrArrayForOCRFaster::Load(_TypeDefLoadZirkBinParam* record, int checkOrder)
{
    if (!record || !LoadCompressFile(record->szPath))
        return 0;
    Decrypt();
    const uint8_t* block = m_pcBlock.get();
    const size_t size = static_cast<size_t>(m_nBlockSize);
    if (size < kHeaderSize || std::memcmp(block, "ZIRK_BIN", 8) != 0)
        return 0;
    record->nLanguage = readInt(block + 14);
    record->nFormat = readInt(block + 18);
    // In a block of 1000 bytes at most (1000 - 26) / 10 = 97 words are accepted, which also limits
    // the size of the pointer table allocated below.
    const int32_t count = readInt(block + 22);
    // Each record takes at least kRecordExtra bytes: a larger count cannot fit.
    if (count < 0 || static_cast<size_t>(count) > (size - kHeaderSize) / kRecordExtra)
        return 0;
    m_nWords = count;
    m_words.assign(static_cast<size_t>(count), nullptr);
    size_t pos = kHeaderSize;
    for (int32_t i = 0; i < count; ++i) {
        const size_t length = block[pos];
        if (pos + length + kRecordExtra > size)
            return 0;
        const uint8_t* rec = block + pos;
        // The word must be exactly length bytes before its NUL, or the
        // searches would compare something else than what was sorted.
        if (rec[1 + length] != 0 || std::memchr(rec + 1, 0, length) != nullptr)
            return 0;
        // Equal neighbours are refused too, so a checked file has no duplicate words. Without
        // checkOrder nothing is known about the order, and Find needs the words sorted.
        if (checkOrder && i > 0 && Compare(m_words[static_cast<size_t>(i) - 1], rec) >= 0) {
            ErrorMessage("File is not sorted");
            return 0;
        }
        m_words[static_cast<size_t>(i)] = rec;
        pos += length + kRecordExtra;
    }
    if (pos + 8 > size)
        return 0;
    const int32_t tags = readInt(block + pos), tagSize = readInt(block + pos + 4);
    pos += 8;
    // The product is formed in 64 bits because it could wrap in 32: 65536 tags of 65536 bytes
    // would come out as 0.
    if (tags < 0 || tagSize < 0 || static_cast<uint64_t>(tags) * static_cast<uint64_t>(tagSize) != size - pos)
        return 0;
    m_nTags = tags;
    m_nTagSize = tagSize;
    m_tags.assign(static_cast<size_t>(tags), nullptr);
    for (int32_t i = 0; i < tags; ++i, pos += static_cast<size_t>(tagSize))
        m_tags[static_cast<size_t>(i)] = block + pos;
    return pos == size ? 1 : 0;
}

// Binary search that returns the word's position, or -1. The outputs are written only on a hit,
// and either pointer may be null.
int CDicBuildPtrArrayForOCRFaster::Find(const char* key, int32_t* tagIndex, int32_t* value) const
{
    if (!key || m_words.empty())
        return -1;
    int lo = 0, hi = m_nWords - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const uint8_t* rec = m_words[static_cast<size_t>(mid)];
        const int c = CDicBuildPtrArray::Compare(key, rec);
        if (c == 0) {
            const size_t length = rec[0];
            // For "cat", length 3, the text is at bytes 1 to 3, the NUL at 4, the tag index at 5
            // and the value at 9.
            if (tagIndex)
                *tagIndex = readInt(rec + 2 + length);
            if (value)
                *value = readInt(rec + 6 + length);
            return mid;
        }
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

// Answers 1 or 0, not a position: 0 is a valid position, hence the test for >= 0.
int CDicBuildPtrArrayForOCRFaster::Find(const char* key) const { return Find(key, nullptr, nullptr) >= 0 ? 1 : 0; }

// Reorders only the pointers. Each record carries its own tag index, so tagOf stays correct, but
// positions returned earlier by Find may now name other words.
void CDicBuildPtrArrayForOCRFaster::Sort()
{
    std::sort(m_words.begin(), m_words.end(), [](const uint8_t* a, const uint8_t* b) { return Compare(a, b) < 0; });
    for (size_t i = 1; i < m_words.size(); ++i)
        if (Compare(m_words[i - 1], m_words[i]) > 0) {
            ErrorMessage("Sorting failed");
            return;
        }
}

const uint8_t* CDicBuildPtrArrayForOCRFaster::tagOf(int i) const
{
    if (i < 0 || i >= m_nWords)
        return nullptr;
    const uint8_t* rec = m_words[static_cast<size_t>(i)];
    // Load does not check the tag index of a record, so its range is tested here before it is
    // used.
    const int32_t index = readInt(rec + 2 + rec[0]);
    if (index < 0 || index >= m_nTags)
        return nullptr;
    return m_tags[static_cast<size_t>(index)];
}
