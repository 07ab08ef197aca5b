// Replacing a document so that its old content is never lost: the new
// content is written whole under a hidden name beside it and the two are
// exchanged in one step, the document's own entry staying where it is.
#pragma once

#include <functional>
#include <string>

namespace suite::files {

// The file operations the safe replace uses, replaceable so that tests can
// make each of them fail. Each answers 0 or sets errno and answers -1.
struct ReplaceOperations {
  std::function<int(const std::string& a, const std::string& b)> exchange;  // swap the two paths
  std::function<int(const std::string& from, const std::string& to)> move;  // never over an existing path
};
ReplaceOperations systemReplaceOperations();

// The hidden name beside the target that new content is written under:
// ".<pid>-<seconds since 2001>-<counter>.<extension>", the first one free.
std::string temporaryNameFor(const std::string& target);

// Writes new content for `target` through `write` (which makes a file or
// a document folder at the path it is given) and puts it in the target's
// place: straight there when nothing is at the target, else under the
// temporary name and then exchanged with the target (a target the user may
// not write is made writable for the exchange and closed again). The target
// keeps its permissions. When the exchange cannot be made, the old content is
// moved aside, the new moved in, and the old removed. True when the new
// content is at the target. On false the target holds its old content (or
// nothing, if it had none), and no temporary file is left.
bool replaceFileSafely(const std::string& target, const std::function<bool(const std::string& path)>& write,
                       const ReplaceOperations& operations = systemReplaceOperations());

}  // namespace suite::files
