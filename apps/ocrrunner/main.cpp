// The recognition helper program. Its requests arrive as events; until the
// event intake is in place the program only starts its driver and ends.
#include "apps/ocrrunner/core/OCRQXController.h"

int main() {
  OCRQXController controller;
  return 0;
}
