// "KSC_CPNT.TBL": the layout and jamo of each of the 2350 KSC syllables,
// from Unicode's Hangul decomposition.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace glyphon::dbbuilder {

// Rows of (kernel code, layout type, initial, vowel, final) for the
// syllables 1411..3760; false with a message when the code table cannot be read.
bool koreanComponentRows(const std::string& tablesFolder, std::vector<std::array<uint16_t, 5>>& rows,
                         std::string& error);
// Writes the table to path; 1, or -1 with a message.
int writeKoreanComponentTable(const std::string& tablesFolder, const std::string& path, std::string& error);

} // namespace glyphon::dbbuilder
