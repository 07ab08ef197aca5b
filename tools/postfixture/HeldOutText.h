// Running text held out of every word list the post-processing data is made
// from: Debian's translated manual pages (manpages-ja, manpages-zh) and the
// Korean Debian FAQ (debian-faq-ko), read as runs of the double-byte
// characters of a code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace glyphon::postfixture {

// The contents of a gzip file (empty when it cannot be read).
std::string gunzip(const std::string& path);
// The first `limit` .gz files of a folder, sorted by name.
std::vector<std::string> gzipFiles(const char* folder, size_t limit);
// The double-byte characters of UTF-8 text in the code page (an iconv name),
// runs split by anything else.
std::vector<std::vector<uint16_t>> doubleByteRuns(const std::string& utf8, const char* iconvName);
// An ideograph, kana or Hangul syllable of the code page (0 Big5, 1 GB2312,
// 2 Shift_JIS, 3 KS C 5601).
bool isCjk(int page, uint16_t code);

// The held-out sources of a code page and its iconv name.
struct HeldOutSource {
    const char* iconvName;
    std::vector<std::string> files;
};
HeldOutSource heldOutSource(int page, size_t fileLimit);

} // namespace glyphon::postfixture
