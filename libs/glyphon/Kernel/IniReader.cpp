/*
 * Looks up one key in one section of an INI text file in a single pass over its lines, opening the
 * file anew on each call. The caller's buffer gets the default first and is overwritten only when
 * the key is found, so a failed open or a missing key leaves the default there.
 */
#include "libs/glyphon/Kernel/IniReader.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <cstring>
#include <string>

namespace {

// Lines are read in pieces of at most 127 characters; a longer line is read as
// several lines.
constexpr int kLineBuffer = 128;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimRight(std::string s)
{
    while (!s.empty() && isSpace(s.back()))
        s.pop_back();
    return s;
}

int copyBounded(char* out, int size, const char* text)
{
    if (!out || size <= 0)
        return 0;
    size_t n = text ? std::strlen(text) : 0;
    // Keeps one byte for the terminator: size 4 and the text "abcdef" give "abc" and 3.
    if (n > static_cast<size_t>(size - 1))
        n = static_cast<size_t>(size - 1);
    if (n)
        std::memcpy(out, text, n);
    out[n] = '\0';
    return static_cast<int>(n);
}

} // namespace

int OCR_GetProfileString(const char* section, const char* key, const char* defaultValue, char* out, int size,
                         const char* path)
{
    // The length of this copy is dropped: a result of 0 can come with a default in the buffer.
    copyBounded(out, size, defaultValue);
    if (!section || !key || !path)
        return 0;
    FILE* f = OCR_fopen(path, "r");
    if (!f)
        return 0;

    char buffer[kLineBuffer];
    bool inSection = false;
    while (OCR_fgets(buffer, sizeof buffer, f)) {
        const char* p = buffer;
        while (*p && isSpace(*p))
            ++p;
        if (*p == '[') {
            ++p;
            const char* end = p;
            while (*end && *end != ']' && *end != '\r' && *end != '\n')
                ++end;
            std::string name(p, end);
            inSection = OCR_stricmp(name.c_str(), section) == 0;
            continue;
        }
        if (!inSection)
            continue;
        // The first '=' splits the line, so "a = b=c" gives key "a" and value "b=c"; a matching
        // key without '=' replaces the default with empty text.
        const char* eq = std::strchr(p, '=');
        std::string lineKey = trimRight(eq ? std::string(p, eq) : std::string(p));
        if (OCR_stricmp(lineKey.c_str(), key) != 0)
            continue;
        std::string value;
        if (eq) {
            const char* v = eq + 1;
            while (*v == ' ' || *v == '\t')
                ++v;
            value = trimRight(v);
        }
        OCR_fclose(f);
        return copyBounded(out, size, value.c_str());
    }
    OCR_fclose(f);
    return 0;
}
