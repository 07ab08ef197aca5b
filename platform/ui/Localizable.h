// The programs' texts: Localizable.strings files ("key" = "value"; lines
// with /* */ and // comments, UTF-8 or UTF-16 with a byte-order mark), kept
// in share/<program>/ beside the program's other resources.
//
// A key without an entry reads as the key itself, as the message keys do on
// the Mac (so a title " " stays " "). With SUITE_MISSING_STRINGS naming a
// file, each such key is added to it once ("program<TAB>key"): what a run
// of a program could have shown as a raw key.
#pragma once

#include "platform/files/MacTypes.h"

#include <map>
#include <string>
#include <string_view>

namespace suite::ui {

using StringsTable = std::map<std::string, std::string, std::less<>>;

// Parses the text of a .strings file. A malformed text gives paramErr and
// `errorOffset` (a byte offset into the decoded UTF-8 text); the entries
// before the fault are kept in `table`.
OSErr parseStrings(std::string_view bytes, StringsTable& table, std::size_t* errorOffset = nullptr);
// Reads a file; fnfErr when it is missing.
OSErr readStrings(const std::string& path, StringsTable& table);

// The program whose texts localizedString() reads (set once at start, e.g.
// by the application shell): share/<program>/Localizable.strings.
void setProgramName(std::string_view program);
std::string programName();

// The text of `key` for the current program (or for `program`).
std::string localizedString(std::string_view key);
std::string localizedString(std::string_view key, std::string_view program);

// The text of `key` for the current program, or `fallback` (the English
// text) when the program's table has none.
std::string localizedStringOr(std::string_view key, std::string_view fallback);

// Forgets the files read so far (tests that change the prefix).
void clearLocalizedStrings();

}  // namespace suite::ui
