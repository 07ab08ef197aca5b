/*
 * Finds the text keys that C++ sources pass to known lookup functions and reports those a strings
 * table lacks. programSources gives paths, not contents, so a caller reads each file and hands its
 * text to keysUsedIn, whose uses then go to missingKeys. The scan is lexical: it knows comments,
 * quotes and names but no types or scopes.
 */
#include "tools/stringcheck/StringCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace suite::stringcheck {

namespace {

// Which arguments are keys: the first one, a run of literals from the first on, or the one that
// follows an argument spelled exactly l.
enum class Takes { firstKey, everyKey, keyAfterLookup };

struct Lookup {
  std::string_view name;
  Takes takes;
  // Set for tr: missingKeys reports such a use whatever the table holds.
  bool translate = false;
};

// The functions whose literal arguments are keys.
constexpr Lookup kLookups[] = {
    {"localizedString", Takes::firstKey},
    {"dsLocalized", Takes::firstKey},
    {"localized_", Takes::firstKey},
    {"qtLocalized", Takes::firstKey},
    {"text", Takes::firstKey},
    {"tr", Takes::firstKey, true},
    {"runAlertPanel", Takes::everyKey},
    {"makeAlert", Takes::everyKey},
    {"item", Takes::keyAfterLookup},
    {"sub", Takes::keyAfterLookup},
    {"menu", Takes::keyAfterLookup},
};

bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A cursor over the source text. Each take skips leading space and moves past what it matched; a
// failed one consumes nothing but that space, so another can be tried at the same place.
class Scanner {
 public:
  Scanner(std::string_view s, std::size_t at) : s_(s), at_(at) {}
  void skipSpace() {
    while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
  }
  bool take(char c) {
    skipSpace();
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // Matches whole words only: "l" is not taken from the start of "label".
  bool takeWord(std::string_view w) {
    skipSpace();
    if (s_.substr(at_, w.size()) != w || (at_ + w.size() < s_.size() && identChar(s_[at_ + w.size()]))) return false;
    at_ += w.size();
    return true;
  }
  // A string literal (adjacent literals joined); false when none is here.
  bool literal(std::string& out) {
    skipSpace();
    if (at_ >= s_.size() || s_[at_] != '"') return false;
    out.clear();
    while (at_ < s_.size() && s_[at_] == '"') {
      ++at_;
      while (at_ < s_.size() && s_[at_] != '"') {
        if (s_[at_] == '\\' && at_ + 1 < s_.size()) {
          // The character after a backslash is copied without being tested, so an escaped quote
          // does not end the literal.
          out += s_[at_ + 1];
          at_ += 2;
          continue;
        }
        out += s_[at_++];
      }
      ++at_;  // the closing quote
      skipSpace();
    }
    return true;
  }
  char peek() {
    skipSpace();
    return at_ < s_.size() ? s_[at_] : '\0';
  }

 private:
  std::string_view s_;
  std::size_t at_;
};

// Lines count from 1; the text is counted from its start on each call.
int lineOf(std::string_view s, std::size_t at) {
  return 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

}  // namespace

std::vector<KeyUse> keysUsedIn(std::string_view s, const std::string& file) {
  std::vector<KeyUse> uses;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Comments and the insides of literals call nothing.
    if (s.substr(i, 2) == "//") {
      // Stops on the newline, which the loop's own step then passes; a comment that ends the file
      // stops at its size.
      i = std::min(s.find('\n', i), s.size());
      continue;
    }
    if (s.substr(i, 2) == "/*") {
      i = std::min(s.find("*/", i + 2), s.size());
      ++i;
      continue;
    }
    if (s[i] == '"' || s[i] == '\'') {
      const char quote = s[i];
      for (++i; i < s.size() && s[i] != quote; ++i)
        if (s[i] == '\\') ++i;
      continue;
    }
    // Only the start of a name goes further, so "text" inside "mytext" is not a lookup.
    if (!identChar(s[i]) || (i > 0 && identChar(s[i - 1]))) continue;
    std::size_t end = i;
    while (end < s.size() && identChar(s[end])) ++end;
    const std::string_view name = s.substr(i, end - i);
    const auto lookup = std::find_if(std::begin(kLookups), std::end(kLookups), [&](const Lookup& l) { return l.name == name; });
    // A member's name (x.text(...), a->item(...)) is another function, but
    // suite::ui::localizedString and QObject::tr are the ones meant.
    const bool member = i > 0 && (s[i - 1] == '.' || (s[i - 1] == '>' && i > 1 && s[i - 2] == '-'));
    if (lookup == std::end(kLookups) || member) {
      // One short of the end, because the loop adds one.
      i = end - 1;
      continue;
    }
    Scanner sc(s, end);
    // The bracket must touch the name: text("a") counts, text ("a") does not.
    if (end >= s.size() || s[end] != '(' || !sc.take('(')) {
      i = end - 1;
      continue;
    }
    if (lookup->takes == Takes::keyAfterLookup && !(sc.takeWord("l") && sc.take(','))) {
      i = end - 1;
      continue;
    }
    // Runs once, or once per literal for everyKey: runAlertPanel("A", "B", x) gives A and B and
    // stops at x. A call whose key is a variable gives no use.
    for (std::string key; sc.literal(key);) {
      KeyUse use;
      use.key = key;
      use.file = file;
      // The line is that of the function's name, so keys further down in a long call share it.
      use.line = lineOf(s, i);
      // In "Page " + number only the start of the key is known, so it is matched as a prefix
      // later.
      use.prefix = sc.peek() == '+';
      use.translate = lookup->translate;
      // localizedString(key, "Program") reads another program's table.
      if (lookup->takes == Takes::firstKey && sc.take(',')) sc.literal(use.program);
      // An empty or blank key is a title with nothing to show.
      if (!std::all_of(key.begin(), key.end(), [](char c) { return c == ' '; }) || use.translate) uses.push_back(use);
      if (lookup->takes != Takes::everyKey || !sc.take(',')) break;
    }
    // Scanning resumes right after the name, not after the arguments, so lookups nested in them
    // are found too.
    i = end - 1;
  }
  return uses;
}

std::vector<std::string> programSources(const std::string& folder) {
  std::vector<std::string> files;
  namespace fs = std::filesystem;
  std::error_code ec;
  // An error ends the walk and leaves the files found so far; a folder that cannot be opened gives
  // an empty list.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name == "tests" || name == "fuzz")) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (it->is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(it->path().string());
  }
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

// Keeps the order of the uses, repeats included. The translate test comes first, so neverShown
// does not excuse a tr call. A use's program plays no part here: the caller picks the table.
std::vector<KeyUse> missingKeys(const std::vector<KeyUse>& uses, const ui::StringsTable& table,
                                const std::set<std::string, std::less<>>& neverShown) {
  std::vector<KeyUse> missing;
  for (const KeyUse& u : uses) {
    bool found = false;
    if (u.translate) {
      found = false;
    } else if (neverShown.count(u.key)) {
      found = true;
    } else if (u.prefix) {
      // The first key not below the prefix is the only one to test, as keys sharing it sort
      // together from there. For "Page ", landing on "Page 1" is a match and on "Paper" is not.
      const auto it = table.lower_bound(u.key);
      found = it != table.end() && it->first.starts_with(u.key);
    } else {
      found = table.count(u.key) > 0;
    }
    if (!found) missing.push_back(u);
  }
  return missing;
}

}  // namespace suite::stringcheck
