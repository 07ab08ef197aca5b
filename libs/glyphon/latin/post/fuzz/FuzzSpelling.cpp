// The correction lexicon's reader and the word checks on arbitrary input:
// the first part of the input (up to a byte 0) is read as a correction
// lexicon's text, the rest as words of 16-bit codes, each checked, changed
// and scored against the next in a session holding that lexicon. Nothing
// may read or write outside its buffers, and every answer must be one the
// service gives.
#include "libs/glyphon/latin/post/Spelling.h"
#include "libs/glyphon/latin/post/SpellingKit.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t textSize = end ? static_cast<size_t>(end - data) : size;
    const std::string text(reinterpret_cast<const char*>(data), textSize);
    const int session = SSCE_OpenSession();
    if (session < 0)
        return 0;
    glyphon::latin::post::openCorrectionText(session, text);
    // the rest: words of 16-bit codes, each ended by a 0 code
    std::vector<std::vector<uint16_t>> words(1);
    for (size_t i = textSize + 1; i + 1 < size; i += 2) {
        const auto c = static_cast<uint16_t>(data[i] | (data[i + 1] << 8));
        words.back().push_back(c);
        if (c == 0)
            words.emplace_back();
    }
    words.back().push_back(0);
    for (size_t k = 0; k < words.size(); ++k) {
        const uint16_t* w = words[k].data();
        uint16_t replacement[16];
        const int r = SSCE_CheckWord(session, w, replacement, static_cast<int>(words[k].size() % 16) + 1);
        if (r != SSCE_OK && r != SSCE_UNKNOWN && r != SSCE_REPLACEMENT)
            std::abort();
        const uint16_t* next = words[(k + 1) % words.size()].data();
        const int s = qxsp_str_similarity(w, next);
        if (s < 0 || s > 100)
            std::abort();
        std::vector<uint16_t> lcs(words[k].size() + 1);
        if (qxsp_longest_common_subsequence(w, next, lcs.data()) > static_cast<int>(words[k].size()))
            std::abort();
    }
    SSCE_CloseSession(session);
    return 0;
}
