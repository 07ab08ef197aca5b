// The kernel's INI reader: looks up the value of a key in a bracketed section
// of a text file. A line scanner with no cache and no comment syntax; section
// and key names ignore case; the first match wins.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Copies the default into out, then the value of key in [section] of the file
// at path when there is one. out holds size bytes: at most size - 1
// characters and a terminating NUL are written. The result is the number of
// characters copied from the file; 0 when the default was used (missing file,
// section or key) or the value is empty.
int OCR_GetProfileString(const char* section, const char* key, const char* defaultValue, char* out, int size,
                         const char* path);

#ifdef __cplusplus
}
#endif
