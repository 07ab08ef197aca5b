// A number of bytes as the Linux desktop shows it: "607 bytes", "4.1 kB",
// "1.6 GB" (units of 1000, one decimal), the same in every list, dialog and
// status line of the program.
#pragma once

#include <string>

// Nothing sensible (negative, not a number, infinite) reads as 0 bytes.
std::string dsByteSizeText(double bytes);
