// The post-processor's tables: connection tables, hidden and user
// dictionaries, single phrases and the kana trigram file. A loader either
// loads a table whole or leaves it empty.
#include "libs/glyphon/Kernel/Post/Post.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Lets the loaders return from any failed check without closing the file by hand; unique_ptr does
// not call it for a null pointer.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Counts from the current position to the end and puts the position back, so reading can go on
// where it was. A negative answer means that seeking or telling failed.
long remainingBytes(FILE* f)
{
    const long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(f);
    if (std::fseek(f, here, SEEK_SET) != 0)
        return -1;
    return end - here;
}

// Copies the vector into an array from new[] that the caller owns. The close functions free such
// arrays through unique_ptr<T[]>, so memory obtained in another way must not be stored in those
// fields.
template <typename T>
T* release(std::vector<T>& v)
{
    auto owned = std::make_unique<T[]>(v.size());
    std::copy(v.begin(), v.end(), owned.get());
    return owned.release();
}

// Shared by all calls of GetUserDictionary: the next call overwrites the name the last one
// returned.
char szDicNameBuff[POST_PATH_SIZE];
} // namespace

extern "C" {

// `nRows` has to be set before CnctTblLoad, which reads it to size the offset array and never sets
// it.
POST_CNCT Post_PostCnct, Post_SimCnct, Post_CnfuCnct;
HIDDIC MyHiddic;
int32_t iSingleNumber = 0;
uint8_t* SinglePhrase = nullptr;
FILE* fTri = nullptr;

// ---------------------------------------------------------------------------
// Connection tables

int CnctTblClose(POST_CNCT* table)
{
    if (!table)
        return 1;
    std::unique_ptr<uint32_t[]> offsets(table->pOffsets);
    std::unique_ptr<uint16_t[]> entries(table->pEntries);
    table->pOffsets = nullptr;
    table->pEntries = nullptr;
    return 1;
}

// The offsets must start the entries where they lie, never go back, keep
// each row within its limit and end exactly at the entries' end, so no row
// reaches outside them.
int CnctTblLoad(const char* path, POST_CNCT* table)
{
    if (!table)
        return -1;
    // Closing comes before the checks, so a failed load leaves an empty table instead of the
    // previous contents.
    CnctTblClose(table);
    if (!path)
        return -1;
    File f(std::fopen(path, "rb"));
    if (!f)
        return -1;
    if (table->nRows <= 0)
        return -1;
    const size_t rows = static_cast<size_t>(table->nRows);
    // One offset more than there are rows, since the end of a row is the start of the next.
    std::vector<uint8_t> raw((rows + 1) * 4);
    if (std::fread(raw.data(), 1, raw.size(), f.get()) != raw.size()) {
        ErrorMessage("Reading file failure (%s).", path);
        return -1;
    }
    std::vector<uint32_t> offsets(rows + 1);
    for (size_t i = 0; i <= rows; ++i)
        offsets[i] = mem2DWORD(raw.data() + 4 * i);
    for (size_t i = 0; i < rows; ++i) {
        const uint32_t a = offsets[i], b = offsets[i + 1];
        // `b < a` is tested first so that the unsigned differences cannot wrap. Offsets are in
        // bytes and count only relative to the first: 100, 106, 106, 110 describe rows of 3, 0 and
        // 2 two-byte entries.
        if (b < a || (a - offsets[0]) % 2 != 0 || (b - a) % 2 != 0 || (b - a) / 2 > POST_MAX_ROW_ENTRIES) {
            ErrorMessage("Reading file failure (%s).", path);
            return -1;
        }
    }
    const uint64_t bytes = offsets[rows] - offsets[0];
    const long left = remainingBytes(f.get());
    // Comparing with what the file still holds keeps a wrong offset from causing a huge
    // allocation. Bytes after the last entry are accepted and not read.
    if (left < 0 || bytes > static_cast<uint64_t>(left)) {
        ErrorMessage("Reading file failure (%s).", path);
        return -1;
    }
    std::vector<uint16_t> entries(static_cast<size_t>(bytes / 2));
    uint8_t staging[8192];
    for (size_t done = 0; done < entries.size();) {
        // The staging buffer holds 8192 bytes, thus 4096 entries a round.
        const size_t n = std::min<size_t>(4096, entries.size() - done);
        if (std::fread(staging, 2, n, f.get()) != n) {
            ErrorMessage("Reading file failure (%s).", path);
            return -1;
        }
        for (size_t k = 0; k < n; ++k)
            entries[done + k] = mem2WORD(staging + 2 * k);
        done += n;
    }
    // The table is filled only after the last read has succeeded. If all rows are empty,
    // `pEntries` still gets a one-element array, because a null pointer there means a table that
    // is not loaded.
    table->pOffsets = release(offsets);
    table->pEntries = entries.empty() ? std::make_unique<uint16_t[]>(1).release() : release(entries);
    return 1;
}

// `a` and `b` count from 1, the stored entries from 0: for a = 2 and b = 5 the second row is
// searched for 4. The binary search needs each row in ascending order in the file.
int word_connect(const POST_CNCT* table, int a, int b)
{
    if (!table || !table->pOffsets || !table->pEntries)
        return 0;
    const int i = a - 1, k = b - 1;
    if (i < 0 || k < 0 || i >= table->nRows || k >= table->nRows)
        return 0;
    const uint32_t* off = table->pOffsets;
    const uint16_t* row = table->pEntries + (off[i] - off[0]) / 2;
    const int n = static_cast<int>((off[i + 1] - off[i]) / 2);
    // Tests for an empty row before touching its last entry; a last entry below `k` spares the
    // search.
    if (n == 0 || row[n - 1] < k)
        return 0;
    int lo = 0, hi = n - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (row[mid] == k)
            return 1;
        if (row[mid] < k)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return 0;
}

// Returns the number of entries in row `a`, not just a yes or no. With offsets 100 and 106 at its
// start, row 1 gives 3.
int HasConnect(const POST_CNCT* table, int a)
{
    if (!table || !table->pOffsets || a < 1 || a > table->nRows)
        return 0;
    return static_cast<int>((table->pOffsets[a] - table->pOffsets[a - 1]) / 2);
}

// ---------------------------------------------------------------------------
// Hidden and user dictionaries

void HiddenDicInit(HIDDIC* dic)
{
    if (!dic)
        return;
    dic->pText = nullptr;
    dic->ppEntries = nullptr;
    dic->nCount = 0;
}

void FreeHiddenDic(HIDDIC* dic)
{
    if (!dic)
        return;
    // Both pointers are taken over before HiddenDicInit clears them. The entries point into the
    // text, so neither may outlive the other.
    std::unique_ptr<char[]> text(dic->pText);
    std::unique_ptr<char*[]> entries(dic->ppEntries);
    HiddenDicInit(dic);
}

// Entries are lines ended by CR, LF or CR LF; empty lines are skipped. At
// most POST_MAX_HIDDEN entries are kept. Without sorting, the file must
// already be in OCR_stricmp order, or the search would miss its words.
int LoadHiddenDic(HIDDIC* dic, const char* path, int sort)
{
    if (!dic)
        return -1;
    FreeHiddenDic(dic);
    if (!path || !*path)
        return -1;
    File f(std::fopen(path, "rb"));
    if (!f)
        return -1;
    const long length = remainingBytes(f.get());
    if (length < 0)
        return -1;
    // An empty file is a success and leaves an empty dictionary.
    if (length == 0)
        return 1;
    const size_t n = static_cast<size_t>(length);
    // The zeroed tail ends a last line that has no line break. In `ab`, CR, LF, `cd` the entries
    // start at 0 and 4, and the zero at 6 ends the second.
    auto text = std::make_unique<char[]>(n + 4096);
    std::memset(text.get(), 0, n + 4096);
    if (std::fread(text.get(), 1, n, f.get()) != n)
        return -1;
    std::vector<char*> entries;
    bool inEntry = false;
    for (size_t i = 0; i < n; ++i) {
        char& c = text[i];
        if (c == '\r' || c == '\n' || c == '\0') {
            c = '\0';
            inEntry = false;
        } else if (!inEntry) {
            inEntry = true;
            // Lines beyond the limit are dropped without an error.
            if (entries.size() < POST_MAX_HIDDEN)
                entries.push_back(&c);
        }
    }
    if (!sort)
        for (size_t i = 1; i < entries.size(); ++i)
            if (OCR_stricmp(entries[i - 1], entries[i]) > 0)
                return -1;
    dic->nCount = static_cast<uint16_t>(entries.size());
    dic->ppEntries = entries.empty() ? nullptr : release(entries);
    dic->pText = text.release();
    if (sort)
        SortHidDic(dic);
    return 1;
}

// Moves only the pointers, with the comparison Search_Hidden_Dic uses; the two must stay the same.
// Entries that compare equal keep their file order.
int SortHidDic(HIDDIC* dic)
{
    if (dic && dic->ppEntries)
        std::stable_sort(dic->ppEntries, dic->ppEntries + dic->nCount,
                         [](const char* a, const char* b) { return OCR_stricmp(a, b) < 0; });
    return 1;
}

int Search_Hidden_Dic(const HIDDIC* dic, const char* word)
{
    if (!dic || !word || dic->nCount == 0 || !dic->ppEntries)
        return 0;
    int lo = 0, hi = dic->nCount - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = OCR_stricmp(word, dic->ppEntries[mid]);
        if (c == 0)
            return 1;
        if (c < 0) {
            if (mid == 0)
                return 0;
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return 0;
}

const char* GetUserDictionary(int index)
{
    static const char* const kNames[4] = {"def_big.dic", "def_gb.dic", "def_jis.dic", "def_ksc.dic"};
    szDicNameBuff[0] = '\0';
    if (index >= 0 && index <= 3) {
        // Path and name are joined without a separator, so szMyCommPath must end with one. A name
        // that would be cut off is replaced by an empty string, as is the answer for an index
        // outside 0 to 3.
        const int n = std::snprintf(szDicNameBuff, sizeof szDicNameBuff, "%s%s", szMyCommPath, kNames[index]);
        if (n < 0 || n >= static_cast<int>(sizeof szDicNameBuff))
            szDicNameBuff[0] = '\0';
    }
    return szDicNameBuff;
}

// Stores the name only and loads nothing. Null leaves the name unchanged and so serves to query
// it; a path too long for the buffer is cut.
const char* SetUserDictionary(const char* path)
{
    if (path)
        std::snprintf(szUserDic, sizeof szUserDic, "%s", path);
    return szUserDic;
}

const char* GetHiddenDictionary(void) { return szHidDic; }

const char* SetHiddenDictionary(const char* path)
{
    if (path)
        std::snprintf(szHidDic, sizeof szHidDic, "%s", path);
    return szHidDic;
}

// ---------------------------------------------------------------------------
// Single phrases

int SingInit(void)
{
    iSingleNumber = 0;
    SinglePhrase = nullptr;
    return 1;
}

int SingClose(void)
{
    std::unique_ptr<uint8_t[]> bytes(SinglePhrase);
    return SingInit();
}

int SingLoad(void)
{
    SingClose();
    File f(std::fopen(szSingLut, "rb"));
    if (!f) {
        ErrorMessage("Can't open file (%s).", szSingLut);
        return -1;
    }
    uint8_t header[2];
    if (std::fread(header, 1, 2, f.get()) != 2) {
        ErrorMessage("Reading file failure (%s).", szSingLut);
        return -1;
    }
    // The header is the number of bytes that follow, not of phrases. Read as signed 16 bits, it
    // allows at most 32767, and a negative value is refused.
    const int16_t n = static_cast<int16_t>(mem2WORD(header));
    if (n < 0) {
        ErrorMessage("Reading file failure (%s).", szSingLut);
        return -1;
    }
    // The extra byte keeps the allocation from being empty when the count is 0.
    auto bytes = std::make_unique<uint8_t[]>(static_cast<size_t>(n) + 1);
    if (n > 0 && std::fread(bytes.get(), 1, static_cast<size_t>(n), f.get()) != static_cast<size_t>(n)) {
        ErrorMessage("Reading file failure (%s).", szSingLut);
        return -1;
    }
    SinglePhrase = bytes.release();
    iSingleNumber = n;
    return 1;
}

int is_single_phrase(int index)
{
    // iSingleNumber counts bytes, so the valid indexes end at eight times that number.
    if (index < 0 || !SinglePhrase || static_cast<int64_t>(index) >= 8 * static_cast<int64_t>(iSingleNumber))
        return 0;
    // The highest bit of a byte comes first: index 10 is byte 1, mask 128 >> 2 = 32.
    return (SinglePhrase[index / 8] & (128 >> (index % 8))) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Kana trigram file

int TriClose(void)
{
    if (fTri)
        std::fclose(fTri);
    fTri = nullptr;
    return 1;
}

// The rules seek to single bytes of the file; a file shorter than the whole
// bit array simply answers "no trigram" past its end.
int TriLoad(void)
{
    TriClose();
    // For other languages no file is opened and the load still succeeds; with fTri null each
    // trigram query answers 0.
    if (nMyRecogLanguage != 2)
        return 1;
    fTri = std::fopen(szTrig, "rb");
    if (!fTri) {
        ErrorMessage("Can't open file (%s).", szTrig);
        return -1;
    }
    return 1;
}

} // extern "C"
