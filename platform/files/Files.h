// File-system services on Linux with the Mac suite's meanings: the user's
// folders, one path normaliser for the whole suite, moves that never replace
// an existing file, atomic writes and unique names.
#pragma once

#include "platform/files/MacTypes.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace suite::files {

// The user's folders. Each honours its XDG variable and falls back to the
// freedesktop default under $HOME.
std::string homeFolder();
std::string preferencesFolder();   // $XDG_CONFIG_HOME, else ~/.config
std::string documentsFolder();     // XDG_DOCUMENTS_DIR from user-dirs.dirs, else ~/Documents
std::string desktopFolder();       // XDG_DESKTOP_DIR from user-dirs.dirs, else ~/Desktop
// Any of the user-dirs.dirs folders by its key ("XDG_PICTURES_DIR"), else
// $HOME/<fallbackName>. A value naming the home folder itself counts as unset.
std::string userFolder(std::string_view xdgKey, std::string_view fallbackName);
std::string cacheFolder();         // $XDG_CACHE_HOME, else ~/.cache
std::string dataFolder();          // $XDG_DATA_HOME, else ~/.local/share
std::string temporaryFolder();     // $TMPDIR, else /tmp

// The one normaliser: absolute (relative to the working folder), "." and ".."
// resolved, symbolic links resolved for the part of the path that exists,
// no trailing slash except for "/". Every path that enters the suite's
// records goes through it.
std::string normalizePath(std::string_view path);

// Path pieces, on normalised or plain paths.
std::string parentPath(std::string_view path);
std::string fileName(std::string_view path);
std::string joinPath(std::string_view folder, std::string_view name);
// "a.tar.gz" -> ("a.tar", "gz"); no dot or a leading dot only -> (name, "").
std::pair<std::string, std::string> splitExtension(std::string_view name);
// "file://" and the path with every byte outside letters, digits and "/-_.~"
// percent-encoded, so that a helper program reads it as one URL.
std::string fileURL(std::string_view path);

bool exists(std::string_view path);          // without following a final symlink
bool isDirectory(std::string_view path);     // following symlinks
bool isRegularFile(std::string_view path);   // following symlinks

// Volumes: "the same volume" is the same device number; a volume's name is
// the last component of its mount point ("/" for the root file system).
bool sameVolume(std::string_view a, std::string_view b);
std::string mountPoint(std::string_view path);
std::string volumeName(std::string_view path);

// Creates the folder and its missing parents. dupFNErr/errFSNotAFolder when a
// plain file stands in the way.
OSErr makeFolders(std::string_view path, unsigned mode = 0777);

// Moves or renames a file or folder. Never replaces an existing target:
// dupFNErr then, and both stay as they were. Across file systems the source is
// copied (contents, mode, times, user attributes and comment) and removed only
// after the copy is complete and the source is found unchanged; a source that
// changed meanwhile (a file still being written) keeps the move from
// happening: fBsyErr, the copy removed, the source as it is. The entry's
// AppleDouble sidecar moves with it.
OSErr moveNoReplace(std::string_view from, std::string_view to);

// A long copy's progress: told the bytes copied so far and the total of the
// files to copy, after each piece; answering false cancels it. A cancelled
// copy or move answers userCanceledErr, its partial copy removed and its
// source untouched.
using CopyProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;
// moveNoReplace with progress and cancel. Before a move across file systems
// removes its source, the copy (already flushed to disk) is read back and
// compared with the source, entry by entry and byte by byte: a difference
// calls the move off with ioErr, the copy removed, the source kept.
OSErr moveWithProgress(std::string_view from, std::string_view to, const CopyProgress& progress);

// Copies a file or a folder tree with its user attributes, comment and
// AppleDouble sidecar; fails with dupFNErr when the target exists. Links are
// copied as links.
OSErr copyNoReplace(std::string_view from, std::string_view to);
OSErr copyWithProgress(std::string_view from, std::string_view to, const CopyProgress& progress);
// The same, telling which entry of `from` could not be copied when it fails
// (the file itself, not the folder above it; "" when it did not fail).
OSErr copyWithProgress(std::string_view from, std::string_view to, const CopyProgress& progress,
                       std::string* failedEntry);

// Removes a file, or a folder with everything in it. A link, the entry
// itself or one inside the folder, is removed as a link: nothing it points
// at is touched.
OSErr removeAll(std::string_view path);

// The AppleDouble sidecar "._name" beside an entry, where the resource fork
// of a Mac file travels; "" for a name that has none (a sidecar itself).
std::string appleDoublePath(std::string_view path);

// Whole-file reads and writes. The write goes to a temporary file in the same
// folder, is flushed to disk and then renamed over the target, so a reader
// sees either the old or the new file, never a part. A link is written
// through to the file it names; a device or a pipe is written in place.
OSErr readFile(std::string_view path, std::string& bytes);
OSErr writeFileAtomically(std::string_view path, std::span<const std::uint8_t> bytes, unsigned mode = 0644);
OSErr writeFileAtomically(std::string_view path, std::string_view bytes, unsigned mode = 0644);

// Unique names: calls `candidate(n)` for n = first, first+1, ... and returns
// the first path that does not exist yet (nothing, not even a dangling
// symlink, stands there). Returns "" after `limit` tries.
std::string firstUnusedPath(const std::function<std::string(int)>& candidate, int first = 0, int limit = 100000);

// The document naming rule: the path itself when nothing stands there, else
// the path without its extension, "-", the first number N from 1 for which
// nothing stands there, "." and the extension ("b.jpg" -> "b-1.jpg"; a name
// without extension ends in the point: "c" -> "c-1."). The folder part is
// kept as given, so a relative path gives relative names. The path itself
// when every number up to 2^31-1 is taken.
std::string uniqueName(std::string_view path);

// A new empty folder with a unique name under `parent` (mkdtemp).
std::string makeTemporaryFolder(std::string_view parent, std::string_view prefix);

// Test seams: make every move take the copy path between file systems, run
// `hook` between the copy and the checks of source and copy, and fail writes:
// `failure` is asked before each write into a copy's file, and by each
// PendingFile's commit with its destination, and answers an errno to fail it
// with (0 lets it happen), as a full disk would. The kernel copies at
// most `bytes` of each file, as one that cannot copy the rest would
// (UINT64_MAX: no limit).
namespace seams {
void setForceCrossDevice(bool force);
void setAfterCrossDeviceCopy(std::function<void(const std::string& source)> hook);
void setWriteFailure(std::function<int(const std::string& target)> failure);
void setKernelCopyLimit(std::uint64_t bytes);
// The errno the write-failure seam gives for the target (0 without a seam).
int injectedWriteFailure(const std::string& target);
}  // namespace seams

}  // namespace suite::files
