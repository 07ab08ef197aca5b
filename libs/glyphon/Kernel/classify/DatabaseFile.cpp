/*
 * Opens a database file together with its length, tests reads against the bytes still left, and
 * copies class records from the file into a memory bank. A loader builds the path, opens a DbFile,
 * obtains a bank with makeBank and gives both to readRecords, which pages the file through one
 * 16,384-byte buffer. The read position is shared by the read methods, so values must be taken in
 * file order. Writing goes the other way through saveWhole, which replaces the target only after
 * the last byte is written.
 */
#include "libs/glyphon/Kernel/classify/DatabaseFile.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/ClassifierStartup.h"

#include "platform/files/PendingFile.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <vector>

namespace ocr::featuredb::detail {

constexpr int kPieceBytes = 16384;

std::string databasePath(const char* folder, const char* name)
{
    // The empty path makes the DbFile constructor stop early, so a missing folder looks like a
    // file that did not open.
    if (!folder || !name)
        return {};
    return std::string(folder) + name;
}

DbFile::DbFile(const std::string& path) : path_(path)
{
    if (path_.empty())
        return;
    file_ = OCR_fopen(path_.c_str(), "rb");
    if (!file_)
        return;
    // The length is found by seeking to the end and back. If a step fails the file is closed, so
    // isOpen also vouches for a known length.
    if (std::fseek(file_, 0, SEEK_END) != 0 || (size_ = std::ftell(file_)) < 0 ||
        std::fseek(file_, 0, SEEK_SET) != 0) {
        OCR_fclose(file_);
        file_ = nullptr;
        size_ = 0;
    }
}

DbFile::~DbFile()
{
    if (file_)
        OCR_fclose(file_);
}

long long DbFile::left() const
{
    if (!file_)
        return 0;
    long at = std::ftell(file_);
    return at < 0 ? 0 : size_ - at;
}

bool DbFile::int16s(int* out, int n)
{
    // The byte count is computed in 64 bits, so a large n from a damaged file cannot wrap into a
    // small size that passes the test.
    return n >= 0 && fits(2LL * n) && (n == 0 || OCR_fread_int16(out, n, file_) == n);
}

bool DbFile::longs(int32_t* out, int n)
{
    return n >= 0 && fits(4LL * n) && (n == 0 || OCR_fread_long(out, n, file_) == n);
}

bool DbFile::floats(float* out, int n)
{
    return n >= 0 && fits(4LL * n) && (n == 0 || OCR_fread_float(out, n, file_) == n);
}

bool DbFile::bytes(void* out, int n)
{
    return n >= 0 && fits(n) && (n == 0 || OCR_fread(out, 1, static_cast<size_t>(n), file_) == static_cast<size_t>(n));
}

bool DbFile::skip(long long n)
{
    return fits(n) && std::fseek(file_, static_cast<long>(n), SEEK_CUR) == 0;
}

int saveWhole(const std::string& path, const void* bytes, size_t size)
{
    if (path.empty())
        return -1;
    // Readable by everyone whatever the umask, as the databases beside it.
    suite::files::PendingFileOptions options;
    options.mode = 0644;
    options.lessUmask = false;
    suite::files::PendingFile pending(path, options);
    if (!pending.isOpen())
        return -1;
    const auto* p = static_cast<const uint8_t*>(bytes);
    size_t done = 0;
    // A write may accept fewer bytes than asked, so the loop resumes behind those already taken;
    // an incomplete total never reaches commit.
    while (done < size) {
        const ssize_t n = ::write(pending.descriptor(), p + done, size - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done == size && pending.commit() ? 1 : -1;
}

int makeBank(const char* name, int recordBytes, int count)
{
    if (recordBytes <= 0 || count < 0)
        return -1;
    int handle = mem_create_bank(name, recordBytes, count);
    if (handle <= 0)
        return -1;
    const MEM_BANK_INFO* info = mem_bank_info(handle);
    if (!info || info->nRecordSize < recordBytes || info->nRecordCount < count)
        return -1; // a bank of that name from elsewhere that is too small
    return handle;
}

bool readRecords(DbFile& file, int bank, int prefix, int dim, int count, const char* storeMessage)
{
    const int recordBytes = prefix + dim;
    if (count < 0 || prefix < 0 || dim <= 0 || recordBytes > kPieceBytes)
        return false;
    // The total is tested before the first store, so a file that is too short leaves the bank as
    // it was.
    if (!file.fits(static_cast<long long>(recordBytes) * count))
        return false;
    if (count == 0)
        return true;
    const MEM_BANK_INFO* info = mem_bank_info(bank);
    if (!info || info->nRecordSize < dim)
        return false;

    std::unique_ptr<uint8_t, void (*)(void*)> piece(static_cast<uint8_t*>(OCR_malloc(kPieceBytes)),
                                                   OCR_free);
    if (!piece)
        return false;
    // The bank copies whole (rounded) records: stage each one at that size.
    std::vector<uint8_t> staging(static_cast<size_t>(info->nRecordSize), 0);

    int fullPieces = 0, perPiece = 0, lastPiece = 0;
    rcg_get_buff_para(recordBytes, count, &fullPieces, &perPiece, &lastPiece);
    int index = 0;
    // The loop includes fullPieces itself: that final round reads the lastPiece records.
    for (int p = 0; p <= fullPieces; ++p) {
        const int n = p < fullPieces ? perPiece : lastPiece;
        if (!file.bytes(piece.get(), n * recordBytes))
            return false;
        // The index advances even for a record the bank refuses, so later records keep their own
        // class numbers.
        for (int r = 0; r < n; ++r, ++index) {
            const uint8_t* record = piece.get() + static_cast<size_t>(r) * recordBytes;
            std::memcpy(staging.data(), record + prefix, static_cast<size_t>(dim));
            if (!mem_store_bank(bank, index, staging.data(), 1) && storeMessage)
                recog_message(storeMessage, index);
        }
    }
    return true;
}

int32_t truncToInt(double value)
{
    // NaN fails both range comparisons below, and converting it to an integer would be undefined.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

} // namespace ocr::featuredb::detail
