// Pages of running English text for the folder-of-pictures test scanner,
// drawn with the toolkit's fonts (offscreen, in an application object made
// for them when the process has none), and the
// checks a recognised result is held to: its words, and how many of the
// expected ones it has in order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sanepages {

// Writes `count` Letter pages at `dotsPerInch` in grey as p000.png, p001.png
// … into `folder`; the words they carry, in order (empty when one could not
// be written).
std::vector<std::string> writeTextPages(const std::string& folder, int count, int dotsPerInch = 300);

// The words of a text, lower case, letters and digits only.
std::vector<std::string> wordsOf(const std::string& text);
// How many of `expected` appear in `found` in the same order.
std::size_t wordsInOrder(const std::vector<std::string>& expected, const std::vector<std::string>& found);

}  // namespace sanepages
