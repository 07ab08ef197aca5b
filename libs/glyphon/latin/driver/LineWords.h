// What the letter passes ask the dictionary of a line's words.
#pragma once

#include <cstdint>
#include <vector>

namespace ocn {

// Whether `code` is a mark that stands before or after a word and is no part of it.
bool outerMark(uint16_t code);

// Whether the dictionary knows the word the codes spell, the marks around
// it left off; a word with an unread character or one longer than the
// dictionary takes is not known.
bool knownWord(const std::vector<uint16_t>& codes);

} // namespace ocn
