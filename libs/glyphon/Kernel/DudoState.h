// Process-wide state of the kernel SDK layer that the page record reads.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Kernel code page byte: 0 Big5, 1 GB, 2 JIS, 3 KSC; 255 until databases are loaded.
extern uint8_t nDudoLanguage;

enum { DUDO_CODEPAGE_BIG5 = 0, DUDO_CODEPAGE_GB = 1, DUDO_CODEPAGE_JIS = 2, DUDO_CODEPAGE_KSC = 3 };

#ifdef __cplusplus
}
#endif
