// The string check: which message keys a program's code looks up, and which
// of them its Localizable.strings lacks, since such a key would be shown to
// the user as it stands ("RotationMsg" on a button).
//
// Keys are found in the code as literal arguments of the lookups: the
// string functions (localizedString and the programs' wrappers of it), the
// alerts' keys (every literal argument of runAlertPanel and makeAlert), and
// the menu builders that take the lookup first (item(l, "Key", ...)). A
// literal followed by + is a prefix ("SizeList." + n): some key of the table
// must begin with it. A call of tr() is reported too: the suite's texts come
// from its own lookup, and inside a QObject class tr() is Qt's translation,
// which shows the key itself.
#pragma once

#include "platform/ui/Localizable.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace suite::stringcheck {

struct KeyUse {
  std::string key;
  std::string file;  // as given
  int line = 0;
  bool prefix = false;     // the key is the start of keys built at run time
  bool translate = false;  // found in a call of tr()
  std::string program;     // the program whose table it names, when it names one
};

// The keys one source text looks up.
std::vector<KeyUse> keysUsedIn(std::string_view source, const std::string& file);

// Every .cpp and .h under `folder`, except its tests/ and fuzz/ folders.
std::vector<std::string> programSources(const std::string& folder);

// The uses whose key the table lacks (for a prefix: no key begins with it),
// and every call of tr(). Keys in `neverShown` are not reported: a
// program's keys that are never shown (a menu bar's own title).
std::vector<KeyUse> missingKeys(const std::vector<KeyUse>& uses, const ui::StringsTable& table,
                                const std::set<std::string, std::less<>>& neverShown = {});

}  // namespace suite::stringcheck
