// Reading side of the classifier's database files: a file that knows its
// length, so that every count it announces is checked before anything is
// read, and the paged reading of class records into a memory bank.
#pragma once

#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <string>

namespace ocr::featuredb::detail {

// Folder + name, or "" when no folder is set (the file then counts as absent).
std::string databasePath(const char* folder, const char* name);

class DbFile {
public:
    explicit DbFile(const std::string& path);
    ~DbFile();
    DbFile(const DbFile&) = delete;
    DbFile& operator=(const DbFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }
    // Bytes between the read position and the end of the file.
    long long left() const;
    bool fits(long long bytes) const { return bytes >= 0 && bytes <= left(); }
    // Each reads exactly n values (false, nothing promised, when the file
    // holds fewer).
    bool int16s(int* out, int n);
    bool longs(int32_t* out, int n);
    bool floats(float* out, int n);
    bool bytes(void* out, int n);
    bool skip(long long n);
    FILE* file() { return file_; }

private:
    std::string path_;
    FILE* file_ = nullptr;
    long long size_ = 0;
};

// A bank of the name that holds at least count records of recordBytes bytes
// (an existing bank of that name is reused when large enough); -1 otherwise.
int makeBank(const char* name, int recordBytes, int count);

// Reads count records of prefix + dim bytes, in pieces of at most 16,384
// bytes, and stores the dim bytes behind each prefix at the record's index of
// the bank. storeMessage (a
// format with one %d) reports a record the bank refuses; loading goes on.
// False when the file is shorter than the records or memory is missing.
bool readRecords(DbFile& file, int bank, int prefix, int dim, int count, const char* storeMessage);

// Writes bytes to path through a temporary file beside it and a rename, so
// that a failed write leaves the old file whole. 1, or -1.
int saveWhole(const std::string& path, const void* bytes, size_t size);

// Float to int, truncating toward zero; NaN gives 0 and values outside the
// int range the nearest limit.
int32_t truncToInt(double value);

} // namespace ocr::featuredb::detail
