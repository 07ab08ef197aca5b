// The desktop Trash, as the freedesktop Trash specification lays it out, so
// that the desktop's file manager lists, restores and empties what the suite
// throws away.
//
// A trash folder holds files/ (the trashed entries) and info/ (one
// <name>.trashinfo per entry, giving the original path and the deletion
// date). Files of the home file system go to the home trash,
// $XDG_DATA_HOME/Trash; files of another file system go to that file
// system's own trash ($topdir/.Trash/$uid or $topdir/.Trash-$uid), never
// across devices. Nothing here ever deletes a file for good.
#pragma once

#include "platform/files/MacTypes.h"

#include <ctime>
#include <string>
#include <string_view>

namespace suite::files {

// $XDG_DATA_HOME/Trash (default ~/.local/share/Trash). Not created here.
std::string homeTrashFolder();

// The trash folder that the entry at `path` goes to, with its files/ and
// info/ folders made when missing; "" when no usable trash exists for it.
std::string trashFolderFor(std::string_view path);

// The trash of a mounted file system whose mount point is `topdir`:
// $topdir/.Trash/$uid when $topdir/.Trash is a real folder with the sticky
// bit, else $topdir/.Trash-$uid (made with mode 0700). "" when neither can
// be used.
std::string topDirTrashFolder(std::string_view topdir);

// Moves the file or folder at `path` into its trash. On success
// `trashedPath` (when given) receives its new path under files/. On failure
// the entry is left where it was and no info file remains: fnfErr when
// nothing is there, dirNFErr when no trash can take it, else the error of
// the move.
// `originalPath`, when given, is recorded as the entry's original place
// instead of where it stands now (an entry parked in a holding folder).
OSErr moveToTrash(std::string_view path, std::string* trashedPath = nullptr, std::string_view originalPath = {});

// Path encoding of the Path= key: every byte but the unreserved characters
// of RFC 2396 and "/" is written as %XX.
std::string encodeTrashPath(std::string_view path);
// The reverse; a malformed escape is kept as it stands.
std::string decodeTrashPath(std::string_view encoded);

// The text of a .trashinfo file: "[Trash Info]", Path= and DeletionDate=
// (local time, YYYY-MM-DDThh:mm:ss).
std::string trashInfoText(std::string_view recordedPath, std::time_t deletedAt);

// Reads a .trashinfo file. `originalPath` gets the decoded Path value, made
// absolute against the trash's top folder when it was stored relative; the
// date text when asked. false when the file is missing or not an info file.
bool readTrashInfo(std::string_view infoPath, std::string& originalPath, std::string* deletionDate = nullptr);

}  // namespace suite::files
