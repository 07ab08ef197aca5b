// Per-entry comments (the text a file manager shows in an entry's
// information window). A comment lives in the extended attribute
// "user.xdg.comment" of the entry itself, so it travels with the file. Where
// the file system refuses user attributes (symbolic links always do, and
// some file systems have none), the comment goes to a small store in the
// entry's folder, the hidden file ".xdg-comments", keyed by the entry's name.
//
// The entry is never followed: the comment of a symbolic link belongs to
// the link. Texts are UTF-8 and may hold any character but NUL.
#pragma once

#include "platform/files/MacTypes.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace suite::files {

inline constexpr const char* kCommentAttribute = "user.xdg.comment";
inline constexpr const char* kCommentStoreName = ".xdg-comments";

// The entry's comment; "" when it has none, the entry does not exist or the
// comment cannot be read.
std::string readComment(std::string_view path);

// The folder store's comment for the name in `path` ("" when none), without
// looking at the entry itself: a move or copy needs only this to learn
// whether a comment must follow the entry's name.
std::string readStoredComment(std::string_view path);

// Sets the comment (an empty one removes it). noErr, or fnfErr when there is
// no entry, paramErr for a NUL in the text or a path without a name,
// permErr/wrPermErr when neither place may be written, ioErr otherwise.
OSErr writeComment(std::string_view path, std::string_view comment);

// Removes the folder store's entry for the name in `path`, whether or not an
// entry of that name still exists (after the entry moved away). noErr when
// there is nothing to remove.
OSErr forgetStoredComment(std::string_view path);

// Length of a UTF-8 text in UTF-16 code units (each malformed byte counts as
// one unit).
// While one lives (on any thread), each folder store is read from the disk
// once and then served from memory, so an operation on thousands of entries
// of one folder does not reopen the store for each. Every store write of this
// process, on any thread, drops what was kept; changes other programs make
// meanwhile are seen only after the last one ends. Meant for the span of one
// file operation.
class CommentStoreCache {
 public:
  CommentStoreCache();
  ~CommentStoreCache();
  CommentStoreCache(const CommentStoreCache&) = delete;
  CommentStoreCache& operator=(const CommentStoreCache&) = delete;
};

// An entry this process moved away, removed or put in place: stores kept for
// folders inside it no longer stand there and are dropped.
void forgetKeptStoresUnder(std::string_view path);

std::size_t utf16Length(std::string_view utf8);

// The folder store's text form, for tests and tools: one line per entry,
// "<name> <comment>", each with '%', blank, control characters and DEL written
// as %XX. Lines that do not parse are skipped.
std::map<std::string, std::string> parseCommentStore(std::string_view text);
std::string formatCommentStore(const std::map<std::string, std::string>& entries);

}  // namespace suite::files
