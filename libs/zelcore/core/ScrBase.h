// The library-wide display state read by the screen display.
#pragma once

#include <cstdint>

namespace zel {

struct QX_SCR_BASE_TAG {
  uint8_t gammaEnabled = 0;  // 1 turns gamma correction on
  int16_t gammaRed = 0;      // exponents in tenths (10 means 1.0)
  int16_t gammaGreen = 0;
  int16_t gammaBlue = 0;
};

// Null while the library is not started.
extern QX_SCR_BASE_TAG* gScrBasePtr;

}  // namespace zel
