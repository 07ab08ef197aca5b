// Numbered file names: the scanners' pages are named by a prefix and a
// three-digit number, and a name that is taken moves on to the next number.
#pragma once

#include <string>

namespace scanhost {

// Digits a page number is written with at least.
inline constexpr int kNumberDigits = 3;

// The number written with leading zeros to at least three digits.
std::string paddedNumber(long long number);

// The next name after `path`: the last three characters of its base name
// (without extension) read as a number (leading digits after an optional
// sign; anything else reads 0), plus 1, replace those characters, padded to
// three digits; folder and extension stay. A base name shorter than three
// characters keeps all of them and gets the number appended.
//   Scan099.jpg -> Scan100.jpg, Scan999.jpg -> Scan1000.jpg, Report.pdf -> Rep001.pdf
std::string nextNumberedName(const std::string& path);

// `path` itself when nothing stands there; otherwise nextNumberedName
// repeated until a free name is found ("" when none is found in a long run).
std::string uniqueNumberedName(const std::string& path);

}  // namespace scanhost
